#pragma once

#include "Result.h"

#include <QString>

// What the user sees when a statement or the transaction fails. Most operations say the
// first; taking an order number, adding an order line and removing an order entry line say
// the second.
inline const QString DataProcessingError = QStringLiteral("数据处理错误，请重试");
inline const QString DataProcessingFailed = QStringLiteral("数据处理失败，请重试");

// A failure, made where it happens: logs the detail once (zuva.data) and returns the error the
// user sees. Pass an error on upwards as it is, or with Error::withMessage; never through here
// again.
Error loggedError(ErrorKind kind, const QString &message, const QString &detail);

// A failed statement or transaction (ErrorKind::Database).
inline Error databaseFailure(const QString &message, const QString &detail)
{
    return loggedError(ErrorKind::Database, message, detail);
}
inline Error databaseFailure(const QString &detail) { return databaseFailure(DataProcessingError, detail); }
