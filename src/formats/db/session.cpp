/*
 * Keeps process-wide database settings in one static state built on first use: table passwords,
 * the default code page, registered connections and a cache of backends for plain directories.
 * backendFor prefers a registered connection with a matching name, else opens one STANDARD backend
 * per normalized directory path. Connections enter and leave the list through the detail
 * functions.
 */
#include "formats/db/session.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <system_error>

#include "formats/db/engine_error.h"
#include "platform/file_system.h"

namespace lestra::formats::db {

namespace {

struct SessionState {
  std::set<std::string> passwords;
  platform::CodePage codePage = platform::CodePage::Windows1250;
  std::vector<Connection*> connections;
  std::map<std::string, std::unique_ptr<ConnectionBackend>> directories;  // implicit
};

SessionState& state() {
  static SessionState s;
  return s;
}

}  // namespace

void addTablePassword(const std::string& password) { state().passwords.insert(password); }
bool hasTablePassword(const std::string& password) { return state().passwords.count(password) > 0; }
bool hasAnyTablePassword() { return !state().passwords.empty(); }
void clearTablePasswords() { state().passwords.clear(); }

platform::CodePage defaultCodePage() { return state().codePage; }
void setDefaultCodePage(platform::CodePage cp) { state().codePage = cp; }

Connection* findConnection(const std::string& databaseName) {
  // An empty name never matches a connection; backendFor then falls back to the current directory.
  if (databaseName.empty()) return nullptr;
  for (Connection* c : state().connections)
    if (sameName(c->databaseName(), databaseName)) return c;
  return nullptr;
}

ConnectionBackend& backendFor(const std::string& databaseName) {
  if (Connection* c = findConnection(databaseName)) return c->backend();
  std::string dir = databaseName.empty() ? "." : platform::normalizePath(databaseName);
  auto& cache = state().directories;
  auto it = cache.find(dir);
  if (it != cache.end()) return *it->second;
  // The directory is checked only when first met; a cached backend is returned even if the
  // directory has since gone.
  if (!platform::directoryExists(dir))
    throw EngineError(EngineErrorCode::NotConnected, databaseName, "Unknown database");
  ConnectionSettings settings;
  settings.databaseName = dir;
  settings.driverName = "STANDARD";
  settings.params.push_back("PATH=" + dir);
  auto backend = createBackend(settings);
  // The reference is taken before the move empties backend; the cache then owns the object for the
  // rest of the process.
  ConnectionBackend& ref = *backend;
  cache.emplace(dir, std::move(backend));
  return ref;
}

namespace detail {
void registerConnection(Connection* c) { state().connections.push_back(c); }
void unregisterConnection(Connection* c) {
  auto& v = state().connections;
  v.erase(std::remove(v.begin(), v.end(), c), v.end());
}
}  // namespace detail

}  // namespace lestra::formats::db
