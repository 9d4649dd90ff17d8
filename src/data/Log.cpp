#include "Log.h"

Q_LOGGING_CATEGORY(lcData, "zuva.data")
Q_LOGGING_CATEGORY(lcApp, "zuva.app")
