#include "Failure.h"

#include "Log.h"

Error loggedError(ErrorKind kind, const QString &message, const QString &detail)
{
    qCWarning(lcData).noquote() << detail;
    return Error{message, detail, kind};
}
