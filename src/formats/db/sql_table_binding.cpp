#include "formats/db/sql_table_binding.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "formats/db/engine_error.h"
#include "formats/db/sql_aliases.h"

namespace lestra::formats::db {
namespace {

std::string isoDate(const Date& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

std::string isoTime(const TimeOfDay& t) {
  char buf[16];
  const int s = t.milliseconds / 1000;
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
  return buf;
}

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
  return {f.name, FieldType::String, f.size};
}

class DirectoryProvider final : public LocalTableProvider {
 public:
  DirectoryProvider(ConnectionBackend& directory, std::string name) : dir_(directory), name_(std::move(name)) {}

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

  void replaceRows(const std::string& table, const std::vector<LocalRow>& rows) override {
    auto store = open(table, false);
    const auto values = convert(store->objectName(), store->fieldDefs(), rows, store->keyFieldCount(), *store);
    store->empty();
    for (const auto& row : values) store->insert(row);
    store->close();
  }

  void restructure(const std::string& table, const std::vector<LocalField>& fields,
                   const std::vector<LocalRow>& rows) override {
    // Fields that stay keep their exact definition (memo kinds, byte sizes).
    const std::vector<FieldDef> old = definitions(table);
    std::vector<FieldDef> defs;
    for (const LocalField& f : fields) {
      auto same = std::find_if(old.begin(), old.end(), [&](const FieldDef& d) { return localField(d) == f; });
      defs.push_back(same != old.end() ? *same : fieldDef(f));
    }
    std::vector<IndexDef> indexes;
    std::size_t keys = 0;
    {
      auto store = open(table, true);
      keys = store->keyFieldCount();
      for (const IndexDef& ix : store->indexes()) {
        const bool kept = std::all_of(ix.fields.begin(), ix.fields.end(), [&](const std::string& name) {
          return std::any_of(defs.begin(), defs.end(), [&](const FieldDef& d) { return sameName(d.name, name); });
        });
        if (kept) indexes.push_back(ix);
      }
      store->close();
    }
    // The key fields lead the table; a layout that moves or drops one is refused.
    for (std::size_t k = 0; k < keys; ++k) {
      if (k >= defs.size() || !sameName(defs[k].name, old[k].name)) {
        throw SqlError("Table " + table + ": the key field " + old[k].name + " cannot be dropped or moved");
      }
    }
    if (keys > 0 && std::none_of(indexes.begin(), indexes.end(), [](const IndexDef& ix) { return ix.primary; })) {
      IndexDef primary{"", {}, true, true};
      for (std::size_t k = 0; k < keys; ++k) primary.fields.push_back(defs[k].name);
      indexes.insert(indexes.begin(), primary);
    }
    std::vector<std::vector<Value>> values;
    {
      auto store = open(table, true);
      values = convert(store->objectName(), defs, rows, keys, *store);
      store->close();
    }
    dir_.createTable(table, defs, indexes);
    auto store = open(table, false);
    for (const auto& row : values) store->insert(row);
    store->close();
  }

 private:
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
      std::vector<Value> values(defs.size());
      for (std::size_t f = 0; f < defs.size() && f < row.size(); ++f) {
        values[f] = coerceValue(fromSqlValue(row[f]), defs[f], object);
      }
      out.push_back(std::move(values));
    }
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

// A query result held in memory.
class ResultStore final : public RowStore {
 public:
  ResultStore(std::string name, const SqlResult& result) : name_(std::move(name)) {
    for (int c = 0; c < result.columnCount(); ++c) {
      const SqlColumn& col = result.column(c);
      FieldDef def{col.name, FieldType::String, 1};
      if (col.type == SqlType::Integer) def = {col.name, FieldType::Integer, 0};
      if (col.type == SqlType::Float) def = {col.name, FieldType::Float, 0};
      defs_.push_back(def);
    }
    rows_.reserve(result.rowCount());
    for (const auto& row : result.rows()) {
      std::vector<Value> values;
      values.reserve(row.size());
      for (std::size_t c = 0; c < row.size(); ++c) {
        values.push_back(fromSqlValue(row[c]));
        if (defs_[c].type == FieldType::String) {
          if (auto s = std::get_if<std::string>(&values.back())) {
            defs_[c].size = std::max<int>(defs_[c].size, static_cast<int>(s->size()));
          }
        }
      }
      rows_.push_back(std::move(values));
    }
  }

  const std::string& objectName() const override { return name_; }
  const std::vector<FieldDef>& fieldDefs() const override { return defs_; }
  std::size_t rowCount() const override { return rows_.size(); }
  Value read(std::size_t row, std::size_t field) const override { return rows_.at(row).at(field); }
  std::uint64_t rowId(std::size_t row) const override { return row + 1; }
  std::size_t insert(const std::vector<Value>&) override { refuse(); }
  std::size_t update(std::size_t, const std::vector<Value>&) override { refuse(); }
  void remove(std::size_t) override { refuse(); }
  void empty() override { refuse(); }
  bool readOnly() const override { return true; }
  void addIndex(const IndexDef&) override { refuse(); }

 private:
  [[noreturn]] void refuse() const {
    throw EngineError(EngineErrorCode::ReadOnly, name_, "The result of a query cannot be changed");
  }
  std::string name_;
  std::vector<FieldDef> defs_;
  std::vector<std::vector<Value>> rows_;
};

SqlParameters sqlParameters(const std::vector<QueryParam>& params) {
  SqlParameters out;
  for (const QueryParam& p : params) out.set(p.name, toSqlValue(p.value));
  return out;
}

class LocalSqlQuery final : public QueryBackend {
 public:
  explicit LocalSqlQuery(const std::string& directory)
      : name_(directory),
        backend_(createBackend(ConnectionSettings{directory, "", "STANDARD", {"PATH=" + directory}})),
        provider_(directoryTableProvider(*backend_, directory)),
        engine_(*provider_) {}

  std::unique_ptr<RowStore> open(const std::string& sql, const std::vector<QueryParam>& params) override {
    try {
      return std::make_unique<ResultStore>(name_, engine_.query(sql, sqlParameters(params)));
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

}  // namespace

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
  return EngineError(EngineErrorCode::Sql, object, error.what());
}

std::unique_ptr<LocalTableProvider> directoryTableProvider(ConnectionBackend& directory, std::string name) {
  return std::make_unique<DirectoryProvider>(directory, std::move(name));
}

void registerSqlBackends() {
  static std::once_flag once;
  std::call_once(once, [] {
    setLocalSqlFactory([](const std::string& directory) -> std::unique_ptr<QueryBackend> {
      return std::make_unique<LocalSqlQuery>(directory);
    });
  });
}

}  // namespace lestra::formats::db
