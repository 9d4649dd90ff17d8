#pragma once

#include "Result.h"

class TDataModule1;

namespace Schema {

// The schema version this program writes and understands.
int currentVersion();

// The version recorded in the database; 0 for a database without tables; -1 when it cannot be read.
int storedVersion(TDataModule1 &db);

// Runs every step above the stored version, each in its own transaction, so a new database takes
// the same path as an old one. A database newer than the program is refused and left untouched.
Status migrate(TDataModule1 &db);

} // namespace Schema
