#pragma once
// Binds the SQL side to the table layer: SQL text on a directory of Paradox and
// dBASE tables runs in the local-SQL engine, the driver "SQL" reaches SQLite and
// PostgreSQL through SqlDatabase, and the aliases LHP and LCR resolve to it.
#include <memory>
#include <string>

#include "formats/db/connection.h"
#include "formats/db/engine_error.h"
#include "formats/db/local_sql.h"
#include "formats/db/sql_database.h"

namespace lestra::formats::db {

// Registers the local-SQL engine, the driver "SQL" and the alias resolver with the
// table layer; more calls do nothing.
void registerSqlBackends();

// The tables of a directory connection as the local-SQL engine sees them.
std::unique_ptr<LocalTableProvider> directoryTableProvider(ConnectionBackend& directory, std::string name);

// Values between the two layers: dates and times travel as ISO texts.
SqlValue toSqlValue(const Value& value);
Value fromSqlValue(const SqlValue& value);

// An SqlError as the table layer's error about object.
EngineError engineErrorFrom(const SqlError& error, const std::string& object);

}  // namespace lestra::formats::db
