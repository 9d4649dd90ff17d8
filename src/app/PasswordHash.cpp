/*
 * Hashes passwords into libsodium's Argon2id string form and checks a typed password against a
 * stored value. Stored values without the "$argon2id$" prefix are compared as plain text instead.
 * Both hashing and verifying first make sure libsodium has been initialised.
 */
#include "PasswordHash.h"

#include <sodium.h>

namespace PasswordHash {

static bool ready()
{
    // sodium_init runs only on first use, and the result is remembered. If initialisation fails,
    // every later hash returns empty and every later verify of a hash returns false.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

bool isHash(const QString &stored) { return stored.startsWith(QLatin1String("$argon2id$")); }

QString hash(const QString &password)
{
    if (!ready())
        return {};
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // Interactive limits: about a tenth of a second and 64 MiB, acceptable at logon.
    if (crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return {};
    return QString::fromLatin1(out);
}

bool verify(const QString &password, const QString &stored)
{
    if (!isHash(stored))
        return password == stored;
    if (!ready())
        return false;
    const QByteArray utf8 = password.toUtf8();
    const QByteArray hashText = stored.toLatin1();
    // The stored string carries its own salt and cost limits, so verifying needs no parameters.
    return crypto_pwhash_str_verify(hashText.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

} // namespace PasswordHash
