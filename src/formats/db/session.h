#pragma once
// Process-wide engine settings: named connections, table passwords and the
// code page of tables that declare none.
#include <string>

#include "formats/db/connection.h"
#include "platform/codepage.h"

namespace lestra::formats::db {

// Registers the password of protected Paradox tables ("jw"); tables opened
// afterwards may use it.
void addTablePassword(const std::string& password);
bool hasTablePassword(const std::string& password);
bool hasAnyTablePassword();
void clearTablePasswords();

// The code page of Paradox and dBASE tables that declare none (default
// Windows-1250); set from --codepage.
platform::CodePage defaultCodePage();
void setDefaultCodePage(platform::CodePage cp);

// The connection registered under a database name (case-insensitive), or null.
Connection* findConnection(const std::string& databaseName);

// The backend a table or query with this database name uses: a registered
// connection (connected on demand), else a directory path taken as a STANDARD
// connection. EngineError(NotConnected) when neither.
ConnectionBackend& backendFor(const std::string& databaseName);

namespace detail {
void registerConnection(Connection* c);
void unregisterConnection(Connection* c);
}  // namespace detail

}  // namespace lestra::formats::db
