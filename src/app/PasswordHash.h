#pragma once

#include <QString>

// Passwords are stored as Argon2id hashes ("$argon2id$..."), never as typed.
namespace PasswordHash {

// A new hash of `password`; empty when hashing failed (out of memory).
QString hash(const QString &password);

// Whether `password` matches `stored`. A stored value that is not a hash is an old plain-text
// password and is compared as text (the caller then rehashes it).
bool verify(const QString &password, const QString &stored);

bool isHash(const QString &stored);

} // namespace PasswordHash
