/*
 * Connects the engine's field and value model to SQL in two directions. A directory provider lets
 * the local SQL engine read, replace and restructure the tables of a connection by opening a fresh
 * store per call. The "SQL" driver does the reverse: it presents SQLite and PostgreSQL tables as
 * row stores that load the whole table into memory, write each change to the database first and
 * only then mirror it in memory. Query results from either side become read-only memory stores
 * through resultStore. Values cross via toSqlValue and fromSqlValue, and every SqlError is
 * rethrown as an EngineError carrying the object's name.
 */
#include "formats/db/sql_table_binding.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <mutex>

#include "formats/db/engine_error.h"
#include "formats/db/memory_store.h"
#include "formats/db/sql_aliases.h"
#include "platform/codepage.h"

namespace lestra::formats::db {
namespace {

// Each part is zero-padded to its width, giving year-month-day joined by hyphens.
std::string isoDate(const Date& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

// Milliseconds are cut to whole seconds, not rounded: 3,723,500 ms gives s = 3723, which prints as
// 01:02:03.
std::string isoTime(const TimeOfDay& t) {
  char buf[16];
  const int s = t.milliseconds / 1000;
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
  return buf;
}

// Memo and FmtMemo both become Memo, so the mapping loses information; restructure relies on this
// when it keeps old definitions. Bcd gets a fixed size of 32 and carries the field's size as its
// decimals, and any type not listed becomes Blob.
LocalField localField(const FieldDef& def) {
  switch (def.type) {
    case FieldType::String: return {def.name, LocalFieldType::Alpha, def.size, 0};
    case FieldType::SmallInt: return {def.name, LocalFieldType::Short, 0, 0};
    case FieldType::Integer: return {def.name, LocalFieldType::Long, 0, 0};
    case FieldType::AutoInc: return {def.name, LocalFieldType::AutoInc, 0, 0};
    case FieldType::Float: return {def.name, LocalFieldType::Number, 0, 0};
    case FieldType::Currency: return {def.name, LocalFieldType::Money, 0, 0};
    case FieldType::Bcd: return {def.name, LocalFieldType::Bcd, 32, def.size};
    case FieldType::Date: return {def.name, LocalFieldType::Date, 0, 0};
    case FieldType::Time: return {def.name, LocalFieldType::Time, 0, 0};
    case FieldType::DateTime: return {def.name, LocalFieldType::Timestamp, 0, 0};
    case FieldType::Boolean: return {def.name, LocalFieldType::Logical, 0, 0};
    case FieldType::Memo:
    case FieldType::FmtMemo: return {def.name, LocalFieldType::Memo, 0, 0};
    default: return {def.name, LocalFieldType::Blob, 0, 0};
  }
}

// Inverse of localField where it can be: Bcd decimals go back into the size, and a memo always
// comes back as plain Memo.
FieldDef fieldDef(const LocalField& f) {
  switch (f.type) {
    case LocalFieldType::Alpha: return {f.name, FieldType::String, f.size};
    case LocalFieldType::Short: return {f.name, FieldType::SmallInt, 0};
    case LocalFieldType::Long: return {f.name, FieldType::Integer, 0};
    case LocalFieldType::AutoInc: return {f.name, FieldType::AutoInc, 0};
    case LocalFieldType::Number: return {f.name, FieldType::Float, 0};
    case LocalFieldType::Money: return {f.name, FieldType::Currency, 0};
    case LocalFieldType::Bcd: return {f.name, FieldType::Bcd, f.decimals};
    case LocalFieldType::Date: return {f.name, FieldType::Date, 0};
    case LocalFieldType::Time: return {f.name, FieldType::Time, 0};
    case LocalFieldType::Timestamp: return {f.name, FieldType::DateTime, 0};
    case LocalFieldType::Logical: return {f.name, FieldType::Boolean, 0};
    case LocalFieldType::Memo: return {f.name, FieldType::Memo, 0};
    case LocalFieldType::Blob: return {f.name, FieldType::Blob, 0};
  }
  // Reached only for a value outside the listed enumerators.
  return {f.name, FieldType::String, f.size};
}

// Each method opens the table it needs and closes it before returning, so no store is held between
// calls.
class DirectoryProvider final : public LocalTableProvider {
 public:
  DirectoryProvider(ConnectionBackend& directory, std::string name) : dir_(directory), name_(std::move(name)) {}

  // Returns the reference unchanged; only its existence is checked.
  std::string resolveTable(const std::string& reference) override {
    if (!dir_.tableExists(reference)) {
      throw SqlError("Table does not exist: " + reference + " (in " + name_ + ")");
    }
    return reference;
  }

  std::vector<LocalField> fields(const std::string& table) override {
    std::vector<LocalField> out;
    for (const FieldDef& def : definitions(table)) out.push_back(localField(def));
    return out;
  }

  // Opens read-only and copies every cell, addressed by row index and field index, into the
  // engine's value form.
  std::vector<LocalRow> readRows(const std::string& table) override {
    auto store = open(table, true);
    const std::size_t n = store->fieldDefs().size();
    std::vector<LocalRow> rows(store->rowCount());
    for (std::size_t r = 0; r < rows.size(); ++r) {
      rows[r].reserve(n);
      for (std::size_t f = 0; f < n; ++f) rows[r].push_back(toSqlValue(store->read(r, f)));
    }
    store->close();
    return rows;
  }

  // The conversion runs before empty(), so a refused value or duplicate key throws while the table
  // is still intact. The writable open is exclusive.
  void replaceRows(const std::string& table, const std::vector<LocalRow>& rows) override {
    auto store = open(table, false);
    const auto values = convert(store->objectName(), store->fieldDefs(), rows, store->keyFieldCount(), *store);
    store->empty();
    for (const auto& row : values) store->insert(row);
    store->close();
  }

  // The order matters: old definitions and surviving indexes are read, the key layout is checked,
  // every row is converted, and only then is the table recreated and refilled.
  void restructure(const std::string& table, const std::vector<LocalField>& fields,
                   const std::vector<LocalRow>& rows) override {
    // Fields that stay keep their exact definition (memo kinds, byte sizes).
    const std::vector<FieldDef> old = definitions(table);
    std::vector<FieldDef> defs;
    for (const LocalField& f : fields) {
      // A field is kept when its local mapping equals the requested one, so an FmtMemo asked for
      // as Memo stays FmtMemo.
      auto same = std::find_if(old.begin(), old.end(), [&](const FieldDef& d) { return localField(d) == f; });
      defs.push_back(same != old.end() ? *same : fieldDef(f));
    }
    std::vector<IndexDef> indexes;
    std::size_t keys = 0;
    {
      auto store = open(table, true);
      keys = store->keyFieldCount();
      for (const IndexDef& ix : store->indexes()) {
        // An index survives only when each of its fields still exists, compared with sameName.
        const bool kept = std::all_of(ix.fields.begin(), ix.fields.end(), [&](const std::string& name) {
          return std::any_of(defs.begin(), defs.end(), [&](const FieldDef& d) { return sameName(d.name, name); });
        });
        if (kept) indexes.push_back(ix);
      }
      store->close();
    }
    // The key fields lead the table; a layout that moves or drops one is refused.
    for (std::size_t k = 0; k < keys; ++k) {
      // With keys = 2, a layout whose second field is no longer the old second field throws, as
      // does a layout with fewer than two fields.
      if (k >= defs.size() || !sameName(defs[k].name, old[k].name)) {
        throw SqlError("Table " + table + ": the key field " + old[k].name + " cannot be dropped or moved");
      }
    }
    // When no primary index survived, one is rebuilt from the leading key fields and put first;
    // both flags are set, so it is primary either way.
    if (keys > 0 && std::none_of(indexes.begin(), indexes.end(), [](const IndexDef& ix) { return ix.primary; })) {
      IndexDef primary{"", {}, true, true};
      for (std::size_t k = 0; k < keys; ++k) primary.fields.push_back(defs[k].name);
      indexes.insert(indexes.begin(), primary);
    }
    std::vector<std::vector<Value>> values;
    {
      // The old table is opened here only as a comparison order for the key check, which still
      // applies because the key fields keep their positions.
      auto store = open(table, true);
      values = convert(store->objectName(), defs, rows, keys, *store);
      store->close();
    }
    // Recreated only after all rows converted; a failure above leaves the old table untouched.
    dir_.createTable(table, defs, indexes);
    auto store = open(table, false);
    for (const auto& row : values) store->insert(row);
    store->close();
  }

 private:
  // A writable open is always exclusive; a read-only one never is.
  std::unique_ptr<RowStore> open(const std::string& table, bool readOnly) {
    TableOpenOptions options;
    options.readOnly = readOnly;
    options.exclusive = !readOnly;
    return dir_.openTable(table, options);
  }

  std::vector<FieldDef> definitions(const std::string& table) {
    auto store = open(table, true);
    std::vector<FieldDef> defs = store->fieldDefs();
    store->close();
    return defs;
  }

  // Every row converted before the table is touched, and no key twice, so that
  // a refused value never leaves a half-written table.
  static std::vector<std::vector<Value>> convert(const std::string& object, const std::vector<FieldDef>& defs,
                                                 const std::vector<LocalRow>& rows, std::size_t keys,
                                                 const RowStore& order) {
    std::vector<std::vector<Value>> out;
    out.reserve(rows.size());
    for (const LocalRow& row : rows) {
      // Cells the row lacks keep a default-constructed Value, and cells beyond the definitions are
      // ignored.
      std::vector<Value> values(defs.size());
      for (std::size_t f = 0; f < defs.size() && f < row.size(); ++f) {
        values[f] = coerceValue(fromSqlValue(row[f]), defs[f], object);
      }
      out.push_back(std::move(values));
    }
    // Duplicates are found by sorting pointers to the rows by their key fields in the store's
    // order and comparing neighbours: keys 5, 3, 5 sort to 3, 5, 5 and the equal pair throws
    // KeyViolation.
    if (keys > 0) {
      std::vector<const std::vector<Value>*> sorted;
      for (const auto& r : out) sorted.push_back(&r);
      auto cmp = [&](const std::vector<Value>* a, const std::vector<Value>* b) {
        for (std::size_t k = 0; k < keys; ++k) {
          const int c = order.compare(k, (*a)[k], (*b)[k]);
          if (c != 0) return c;
        }
        return 0;
      };
      std::sort(sorted.begin(), sorted.end(), [&](auto a, auto b) { return cmp(a, b) < 0; });
      for (std::size_t i = 1; i < sorted.size(); ++i) {
        if (cmp(sorted[i - 1], sorted[i]) == 0) {
          throw EngineError(EngineErrorCode::KeyViolation, object, "Key violation: two rows would have one key");
        }
      }
    }
    return out;
  }

  ConnectionBackend& dir_;
  std::string name_;
};

// A query result as a read-only store; text columns are as wide as their longest value.
std::unique_ptr<RowStore> resultStore(const std::string& name, const SqlResult& result) {
  // Only Integer and Float columns keep a numeric type; every other column becomes a String field
  // that starts at width 1.
  std::vector<FieldDef> defs;
  for (int c = 0; c < result.columnCount(); ++c) {
    const SqlColumn& col = result.column(c);
    FieldDef def{col.name, FieldType::String, 1};
    if (col.type == SqlType::Integer) def = {col.name, FieldType::Integer, 0};
    if (col.type == SqlType::Float) def = {col.name, FieldType::Float, 0};
    defs.push_back(def);
  }
  std::vector<std::vector<Value>> rows;
  rows.reserve(result.rowCount());
  for (const auto& row : result.rows()) {
    std::vector<Value> values;
    values.reserve(row.size());
    for (std::size_t c = 0; c < row.size(); ++c) {
      values.push_back(fromSqlValue(row[c]));
      // The width grows to the longest text seen, counted in bytes: values "ab" and "abcde" give
      // size 5. A numeric column never widens, even if a row holds text.
      if (auto s = std::get_if<std::string>(&values.back()); s && defs[c].type == FieldType::String) {
        defs[c].size = std::max<int>(defs[c].size, static_cast<int>(s->size()));
      }
    }
    rows.push_back(std::move(values));
  }
  // Built read-only, as the comment above states; rows are moved in after the definitions reached
  // their final widths.
  auto store = std::make_unique<MemoryRowStore>(name, std::move(defs), true);
  for (auto& row : rows) store->addRow(std::move(row));
  return store;
}

SqlParameters sqlParameters(const std::vector<QueryParam>& params) {
  SqlParameters out;
  // Parameters are passed by name rather than position.
  for (const QueryParam& p : params) out.set(p.name, toSqlValue(p.value));
  return out;
}

class LocalSqlQuery final : public QueryBackend {
 public:
  // The members are built in declaration order: the backend over the directory with the STANDARD
  // driver, the provider over the backend, the engine over the provider. Each holds a reference to
  // the one before, so the field order must not change.
  explicit LocalSqlQuery(const std::string& directory)
      : name_(directory),
        backend_(createBackend(ConnectionSettings{directory, "", "STANDARD", {"PATH=" + directory}})),
        provider_(directoryTableProvider(*backend_, directory)),
        engine_(*provider_) {}

  // Engine errors are reported under the directory name.
  std::unique_ptr<RowStore> open(const std::string& sql, const std::vector<QueryParam>& params) override {
    try {
      return resultStore(name_, engine_.query(sql, sqlParameters(params)));
    } catch (const SqlError& e) {
      throw engineErrorFrom(e, name_);
    }
  }

  std::int64_t execute(const std::string& sql, const std::vector<QueryParam>& params) override {
    try {
      return engine_.execute(sql, sqlParameters(params));
    } catch (const SqlError& e) {
      throw engineErrorFrom(e, name_);
    }
  }

 private:
  std::string name_;
  std::unique_ptr<ConnectionBackend> backend_;
  std::unique_ptr<LocalTableProvider> provider_;
  LocalSqlEngine engine_;
};

// ---- the driver "SQL": tables and queries on SQLite and PostgreSQL -----

// Table and column names go into statements as they are, so only plain names pass.
const std::string& checkedName(const std::string& name, const std::string& what) {
  // The first character must not be a digit and every character must be a letter, digit or
  // underscore: "order_2" passes, "2nd" and "my-table" fail, and an empty name fails.
  const bool plain = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0])) &&
                     std::all_of(name.begin(), name.end(), [](char c) {
                       return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
                     });
  if (!plain) throw EngineError(EngineErrorCode::General, name, "Not a valid " + what + " name");
  // Returns the same reference so callers can check a name inline while building a statement.
  return name;
}

std::string upperCopy(const std::string& s) { return platform::utf8Upper(s); }

// A column's declared SQL type as a field definition.
FieldDef fieldFromSqlType(const std::string& name, const std::string& declared, int length, int scale) {
  // Matching below works on the upper-cased declared type, so case does not matter.
  const std::string t = upperCopy(declared);
  auto has = [&](const char* word) { return t.find(word) != std::string::npos; };
  // Length and scale are read from the brackets only when the caller gave no length:
  // "NUMERIC(8,2)" yields length 8 and scale 2, "VARCHAR(40)" yields 40.
  if (length <= 0) {
    // "VARCHAR(40)", "NUMERIC(8,2)"
    if (auto open = t.find('('); open != std::string::npos) {
      length = std::atoi(t.c_str() + open + 1);
      if (auto comma = t.find(',', open); comma != std::string::npos) scale = std::atoi(t.c_str() + comma + 1);
    }
  }
  // Tests are substring matches, so their order decides: SMALLINT before INT, and TIMESTAMP and
  // DATETIME before DATE and TIME.
  if (has("SMALLINT") || has("INT2")) return {name, FieldType::SmallInt, 0};
  if (has("INT")) return {name, FieldType::Integer, 0};
  // Text without a known length gets width 255.
  if (has("CHAR") || has("TEXT") || has("CLOB")) return {name, FieldType::String, length > 0 ? length : 255};
  if (has("BOOL")) return {name, FieldType::Boolean, 0};
  if (has("TIMESTAMP") || has("DATETIME")) return {name, FieldType::DateTime, 0};
  if (has("DATE")) return {name, FieldType::Date, 0};
  if (has("TIME")) return {name, FieldType::Time, 0};
  if (has("BLOB") || has("BYTEA")) return {name, FieldType::Blob, 0};
  // A NUMERIC or DECIMAL with a length and scale 0 becomes Integer, so NUMERIC(10) is Integer and
  // NUMERIC(8,2) falls through to Float.
  if ((has("NUMERIC") || has("DECIMAL")) && length > 0 && scale == 0) return {name, FieldType::Integer, 0};
  // Every type not matched above, REAL and DOUBLE included, becomes Float.
  return {name, FieldType::Float, 0};
}

std::string sqlTypeOf(const FieldDef& def, SqlBackend backend) {
  switch (def.type) {
    // String width is at least 1; AutoInc is written as a plain INTEGER column.
    case FieldType::String: return "VARCHAR(" + std::to_string(std::max(def.size, 1)) + ")";
    case FieldType::SmallInt: return "SMALLINT";
    case FieldType::Integer:
    case FieldType::AutoInc: return "INTEGER";
    case FieldType::Date: return "DATE";
    case FieldType::Time: return "TIME";
    case FieldType::DateTime: return "TIMESTAMP";
    case FieldType::Boolean: return "BOOLEAN";
    case FieldType::Memo:
    case FieldType::FmtMemo: return "TEXT";
    case FieldType::Blob:
    case FieldType::Graphic:
    case FieldType::Ole:
    // Binary kinds use BYTEA on PostgreSQL and BLOB on SQLite; the remaining types, Float,
    // Currency and Bcd included, become DOUBLE PRECISION.
    case FieldType::Bytes: return backend == SqlBackend::Postgres ? "BYTEA" : "BLOB";
    default: return "DOUBLE PRECISION";
  }
}

class SqlTableStore final : public RowStore {
 public:
  // The table name is checked before it is placed in any statement. The constructor loads
  // definitions, then every row, so the store is a snapshot of the table at open.
  SqlTableStore(std::shared_ptr<SqlDatabase> db, const std::string& table, bool readOnly)
      : db_(std::move(db)), name_(checkedName(table, "table")), readOnly_(readOnly) {
    // ids_ keeps the database's own row identifier for WHERE clauses, while serials_ keeps this
    // store's bookmarks; ids_, rows_ and serials_ are parallel and always share length and index.
    rowIdColumn_ = db_->backend() == SqlBackend::Postgres ? "ctid" : "rowid";
    readDefinitions();
    std::string select = "SELECT " + rowIdColumn_;
    for (const FieldDef& d : defs_) select += ", " + d.name;
    SqlResult r = db_->query(select + " FROM " + name_);
    for (const auto& row : r.rows()) {
      ids_.push_back(row[0]);
      std::vector<Value> values;
      // Column 0 of each result row is the row identifier, so field f is read from column f + 1.
      for (std::size_t f = 0; f < defs_.size(); ++f) values.push_back(coerceValue(fromSqlValue(row[f + 1]), defs_[f], name_));
      rows_.push_back(std::move(values));
      serials_.push_back(++lastSerial_);
    }
  }

  const std::string& objectName() const override { return name_; }
  const std::vector<FieldDef>& fieldDefs() const override { return defs_; }
  std::size_t rowCount() const override { return rows_.size(); }
  // at() throws std::out_of_range for an index past the snapshot.
  Value read(std::size_t row, std::size_t field) const override { return rows_.at(row).at(field); }
  // Returns the bookmark serial, not the database identifier, so it stays fixed when an update
  // changes the identifier.
  std::uint64_t rowId(std::size_t row) const override { return serials_.at(row); }
  bool readOnly() const override { return readOnly_; }

  // The database is written first and the snapshot only after the statement succeeded, so a
  // failure leaves memory unchanged. The new row is appended and its index returned.
  std::size_t insert(const std::vector<Value>& row) override {
    checkWritable();
    const std::vector<Value> values = coerced(row);
    std::string sql = "INSERT INTO " + name_ + " (";
    std::string marks;
    SqlParameters params;
    for (std::size_t f = 0; f < defs_.size(); ++f) {
      sql += (f ? ", " : "") + defs_[f].name;
      marks += f ? ", ?" : "?";
      params.add(toSqlValue(values[f]));
    }
    SqlResult r = run(sql + ") VALUES (" + marks + ") RETURNING " + rowIdColumn_, params);
    // The identifier comes from RETURNING; if no row came back a null value is stored.
    ids_.push_back(r.rowCount() ? r.rows()[0][0] : SqlValue());
    rows_.push_back(values);
    serials_.push_back(++lastSerial_);
    return rows_.size() - 1;
  }

  std::size_t update(std::size_t row, const std::vector<Value>& newValues) override {
    checkWritable();
    const std::vector<Value> values = coerced(newValues);
    std::string sql = "UPDATE " + name_ + " SET ";
    SqlParameters params;
    for (std::size_t f = 0; f < defs_.size(); ++f) {
      sql += (f ? ", " : "") + defs_[f].name + " = ?";
      params.add(toSqlValue(values[f]));
    }
    // The identifier is the last parameter, matching the placeholder in the WHERE clause.
    params.add(ids_.at(row));
    SqlResult r = run(sql + " WHERE " + rowIdColumn_ + " = " + idPlaceholder() + " RETURNING " + rowIdColumn_, params);
    // Zero rows means the stored identifier no longer matches any row, for example after another
    // session deleted it.
    if (r.rowCount() != 1) throw EngineError(EngineErrorCode::General, name_, "The row was changed or deleted by someone else");
    // The identifier is refreshed because a PostgreSQL ctid changes on update; the serial stays,
    // so bookmarks still hold.
    ids_[row] = r.rows()[0][0];
    rows_[row] = values;
    return row;
  }

  // Erasing the same index from the parallel vectors shifts later rows down by one: after removing
  // row 2 of 5, the former row 3 is row 2.
  void remove(std::size_t row) override {
    checkWritable();
    SqlResult r = run("DELETE FROM " + name_ + " WHERE " + rowIdColumn_ + " = " + idPlaceholder() + " RETURNING " +
                          rowIdColumn_,
                      SqlParameters().add(ids_.at(row)));
    if (r.rowCount() != 1) throw EngineError(EngineErrorCode::General, name_, "The row was changed or deleted by someone else");
    ids_.erase(ids_.begin() + static_cast<std::ptrdiff_t>(row));
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
    serials_.erase(serials_.begin() + static_cast<std::ptrdiff_t>(row));
  }

  void empty() override {
    checkWritable();
    // Runs without RETURNING, so it goes through execute rather than query.
    run("DELETE FROM " + name_, {}, false);
    ids_.clear();
    rows_.clear();
    serials_.clear();
  }

  // The index name is the table name plus a suffix: an unnamed primary index on orders becomes
  // orders_pk, one named byDate becomes orders_byDate. Primary and unique indexes both become a
  // UNIQUE INDEX, not a PRIMARY KEY constraint.
  void addIndex(const IndexDef& index) override {
    std::string columns;
    for (const std::string& f : index.fields) columns += (columns.empty() ? "" : ", ") + checkedName(f, "field");
    const std::string indexName =
        name_ + "_" + (index.name.empty() ? std::string(index.primary ? "pk" : "ix") : checkedName(index.name, "index"));
    run(std::string(index.primary || index.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") + indexName + " ON " +
            name_ + " (" + columns + ")",
        {}, false);
  }

 private:
  void readDefinitions() {
    // SQLite reports only the declared type, so fieldFromSqlType parses length and scale out of
    // it.
    if (db_->backend() == SqlBackend::Sqlite) {
      SqlResult r = db_->query("SELECT name, type FROM pragma_table_info(?)", SqlParameters().add(name_));
      for (const auto& row : r.rows()) defs_.push_back(fieldFromSqlType(row[0].asText(), row[1].asText(), 0, 0));
    } else {
      // PostgreSQL stores unquoted names in lower case, so the table is matched against lower(?)
      // and each column name is upper-cased.
      SqlResult r = db_->query(
          "SELECT column_name, data_type, character_maximum_length, numeric_precision, numeric_scale "
          "FROM information_schema.columns WHERE table_schema = ANY (current_schemas(false)) "
          "AND table_name = lower(?) ORDER BY ordinal_position",
          SqlParameters().add(name_));
      for (const auto& row : r.rows()) {
        const bool numeric = upperCopy(row[1].asText()) == "NUMERIC";
        // For NUMERIC the precision serves as the length; for other types the character length is
        // used.
        const int length = static_cast<int>(numeric ? row[3].asInteger() : row[2].asInteger());
        defs_.push_back(fieldFromSqlType(upperCopy(row[0].asText()), row[1].asText(), length,
                                         static_cast<int>(row[4].asInteger())));
      }
    }
    // A table with no columns is reported as missing.
    if (defs_.empty()) throw EngineError(EngineErrorCode::TableNotFound, name_, "Table does not exist");
  }

  // PostgreSQL needs the bound text cast to tid to compare it with ctid.
  std::string idPlaceholder() const { return db_->backend() == SqlBackend::Postgres ? "?::tid" : "?"; }

  void checkWritable() const {
    if (readOnly_) throw EngineError(EngineErrorCode::ReadOnly, name_, "The table is open read-only");
  }

  // Cells the row lacks keep a default-constructed Value; extra cells are ignored, the same rule
  // as convert.
  std::vector<Value> coerced(const std::vector<Value>& row) const {
    std::vector<Value> out(defs_.size());
    for (std::size_t f = 0; f < defs_.size() && f < row.size(); ++f) out[f] = coerceValue(row[f], defs_[f], name_);
    return out;
  }

  // returnsRows picks query or execute; the count from execute is discarded and an empty result
  // returned.
  SqlResult run(const std::string& sql, const SqlParameters& params, bool returnsRows = true) {
    try {
      if (returnsRows) return db_->query(sql, params);
      db_->execute(sql, params);
      return {};
    } catch (const SqlError& e) {
      throw engineErrorFrom(e, name_);
    }
  }

  std::shared_ptr<SqlDatabase> db_;
  std::string name_;
  bool readOnly_;
  std::string rowIdColumn_;
  std::vector<FieldDef> defs_;
  std::vector<SqlValue> ids_;
  std::vector<std::vector<Value>> rows_;
  std::vector<std::uint64_t> serials_;
  std::uint64_t lastSerial_ = 0;  // bookmarks: rows numbered as they come
};

class SqlQuery final : public QueryBackend {
 public:
  // Shares the connection's database, so its statements run in the same session and transaction.
  explicit SqlQuery(std::shared_ptr<SqlDatabase> db, std::string name) : db_(std::move(db)), name_(std::move(name)) {}

  std::unique_ptr<RowStore> open(const std::string& sql, const std::vector<QueryParam>& params) override {
    try {
      return resultStore(name_, db_->query(sql, sqlParameters(params)));
    } catch (const SqlError& e) {
      throw engineErrorFrom(e, name_);
    }
  }

  std::int64_t execute(const std::string& sql, const std::vector<QueryParam>& params) override {
    try {
      return db_->execute(sql, sqlParameters(params));
    } catch (const SqlError& e) {
      throw engineErrorFrom(e, name_);
    }
  }

 private:
  std::shared_ptr<SqlDatabase> db_;
  std::string name_;
};

class SqlConnectionBackend final : public ConnectionBackend {
 public:
  // The target comes from the CONNECT parameter; a missing one or a failed connection is reported
  // as NotConnected.
  explicit SqlConnectionBackend(const ConnectionSettings& settings) : name_(settings.databaseName) {
    const std::string target = settings.param("CONNECT");
    if (target.empty()) throw EngineError(EngineErrorCode::NotConnected, name_, "The SQL driver needs a CONNECT= parameter");
    try {
      db_ = SqlDatabase::connect(target, sqlOptionsFromParameterLines(settings.params));
    } catch (const SqlError& e) {
      throw EngineError(EngineErrorCode::NotConnected, name_, e.what());
    }
  }

  bool tableExists(const std::string& tableName) override {
    try {
      // SQLite matches names without regard to case on both sides; PostgreSQL matches the catalog
      // against the lower-cased name.
      const std::string sql = db_->backend() == SqlBackend::Sqlite
                                  ? "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)"
                                  : "SELECT count(*) FROM information_schema.tables WHERE table_schema = ANY "
                                    "(current_schemas(false)) AND table_name = lower(?)";
      return db_->query(sql, SqlParameters().add(tableName)).value(0).asInteger() > 0;
    } catch (const SqlError& e) {
      throw engineErrorFrom(e, name_);
    }
  }

  std::unique_ptr<RowStore> openTable(const std::string& tableName, const TableOpenOptions& options) override {
    // The name is checked first, so an invalid name raises a General error rather than
    // TableNotFound.
    if (!tableExists(checkedName(tableName, "table"))) {
      throw EngineError(EngineErrorCode::TableNotFound, tableName, "Table does not exist");
    }
    try {
      return std::make_unique<SqlTableStore>(db_, tableName, options.readOnly);
    } catch (const SqlError& e) {
      throw engineErrorFrom(e, tableName);
    }
  }

  void createTable(const std::string& tableName, const std::vector<FieldDef>& fields,
                   const std::vector<IndexDef>& indexes) override {
    // All names are checked while the statement is built, before anything is dropped.
    std::string sql = "CREATE TABLE " + checkedName(tableName, "table") + " (";
    for (std::size_t f = 0; f < fields.size(); ++f) {
      sql += (f ? ", " : "") + checkedName(fields[f].name, "field") + " " + sqlTypeOf(fields[f], db_->backend());
    }
    try {
      // An existing table of the same name is dropped, with its rows, before the new one is
      // created.
      if (tableExists(tableName)) db_->execute("DROP TABLE " + tableName);
      db_->execute(sql + ")");
    } catch (const SqlError& e) {
      throw engineErrorFrom(e, tableName);
    }
    if (!indexes.empty()) {
      // Indexes go through a temporary writable store, which reads the freshly created, empty
      // table.
      SqlTableStore store(db_, tableName, false);
      for (const IndexDef& ix : indexes) store.addIndex(ix);
    }
  }

  std::unique_ptr<QueryBackend> createQuery() override { return std::make_unique<SqlQuery>(db_, name_); }

  bool supportsTransactions() const override { return true; }
  // Each transaction call goes through guard so a SqlError reaches callers as an EngineError.
  void startTransaction() override { guard([&] { db_->startTransaction(); }); }
  void commit() override { guard([&] { db_->commit(); }); }
  void rollback() override { guard([&] { db_->rollback(); }); }
  bool inTransaction() const override { return db_->inTransaction(); }

 private:
  // Rethrows a SqlError raised by run as an EngineError under the connection name; other
  // exceptions pass unchanged.
  template <class Run>
  void guard(Run run) {
    try {
      run();
    } catch (const SqlError& e) {
      throw engineErrorFrom(e, name_);
    }
  }

  std::string name_;
  std::shared_ptr<SqlDatabase> db_;
};

}  // namespace

// Booleans become integers 1 and 0, dates and times become text, a DateTime joins date and time
// with one space, and an empty value becomes SQL null.
SqlValue toSqlValue(const Value& value) {
  struct Visitor {
    SqlValue operator()(std::monostate) const { return {}; }
    SqlValue operator()(const std::string& s) const { return SqlValue(s); }
    SqlValue operator()(std::int64_t i) const { return SqlValue(i); }
    SqlValue operator()(double d) const { return SqlValue(d); }
    SqlValue operator()(bool b) const { return SqlValue(b ? 1 : 0); }
    SqlValue operator()(const Date& d) const { return SqlValue(isoDate(d)); }
    SqlValue operator()(const TimeOfDay& t) const { return SqlValue(isoTime(t)); }
    SqlValue operator()(const DateTime& t) const { return SqlValue(isoDate(t.date) + " " + isoTime(t.time)); }
    SqlValue operator()(const Bytes& b) const { return SqlValue(b.data); }
  };
  return std::visit(Visitor{}, value);
}

// Only null, integer, float and text come back; dates read back as text and become typed only when
// coerceValue is applied, as SqlTableStore does.
Value fromSqlValue(const SqlValue& value) {
  switch (value.type()) {
    case SqlType::Null: return std::monostate{};
    case SqlType::Integer: return value.asInteger();
    case SqlType::Float: return value.asFloat();
    case SqlType::Text: return value.asText();
  }
  return std::monostate{};
}

EngineError engineErrorFrom(const SqlError& error, const std::string& object) {
  // Every SQL failure gets the Sql code and keeps the driver's message.
  return EngineError(EngineErrorCode::Sql, object, error.what());
}

std::unique_ptr<LocalTableProvider> directoryTableProvider(ConnectionBackend& directory, std::string name) {
  return std::make_unique<DirectoryProvider>(directory, std::move(name));
}

// Installs three hooks once: the local-SQL query factory, the "SQL" driver and the alias resolver.
// The flag has no lock, so the first call must not race another.
void registerSqlBackends() {
  static bool registered = false;  // connections are made on one thread
  if (registered) return;
  registered = true;
  {
    setLocalSqlFactory([](const std::string& directory) -> std::unique_ptr<QueryBackend> {
      return std::make_unique<LocalSqlQuery>(directory);
    });
    registerDriver("SQL", [](const ConnectionSettings& settings) -> std::unique_ptr<ConnectionBackend> {
      return std::make_unique<SqlConnectionBackend>(settings);
    });
    setAliasResolver([](const std::string& alias) -> std::optional<ConnectionSettings> {
      try {
        // An alias that resolves becomes settings for the SQL driver with a single CONNECT line; a
        // SqlError from resolving yields nullopt instead of an exception.
        return ConnectionSettings{"", "", "SQL", {"CONNECT=" + resolveSqlAlias(alias)}};
      } catch (const SqlError&) {
        return std::nullopt;  // not an alias of ours
      }
    });
  }
}

}  // namespace lestra::formats::db
