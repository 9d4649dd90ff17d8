/*
 * Defines the logging category that the catalogue's debug messages are written to.
 */
#include "CatalogueLog.h"

Q_LOGGING_CATEGORY(lcCatalogue, "zuva.catalogue")
