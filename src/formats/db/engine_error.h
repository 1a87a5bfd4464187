#pragma once
// The one exception class of the table-access layer. Callers tell failures
// apart by code (a missing table is created only on TableNotFound).
#include <stdexcept>
#include <string>

namespace lestra::formats::db {

enum class EngineErrorCode {
  General,
  TableNotFound,    // the table file (or SQL table) does not exist
  FieldNotFound,
  IndexNotFound,
  KeyViolation,     // a keyed table already holds a row with this key
  NotEditing,       // post or field write outside edit/insert state
  ReadOnly,         // a write on a table opened read-only
  Locked,           // another process holds the table exclusively
  PasswordRequired, // a protected table and no table password registered
  Corrupt,          // malformed file: header, blocks or records
  InvalidValue,     // a value that does not fit the field
  NotSupported,     // an operation this backend does not offer
  NotConnected,     // connection or data set not open
  Io,               // the operating system refused a read or write
  Sql,              // an SQL statement failed
};

class EngineError : public std::runtime_error {
 public:
  // object: the file, table or connection the error is about (may be empty);
  // text: the engine's own description.
  EngineError(EngineErrorCode code, std::string object, std::string text);

  EngineErrorCode code() const { return code_; }
  const std::string& object() const { return object_; }
  const std::string& text() const { return text_; }

 private:
  EngineErrorCode code_;
  std::string object_;
  std::string text_;
};

}  // namespace lestra::formats::db
