/*
 * Adapts the module's db::Table objects to forest::TTable as TDbTable, turning engine errors into
 * CodeTableError. openCodeTableFile, installed by installCodeTableOpener, opens a separate
 * code-list file read-only. CodeListBinding goes through the holder's list sources and maps each
 * to a module file, with moduleFileOf applying the older-layout and switch rules. It wraps each
 * open table and assigns it to the holder. On destruction it withdraws only the tables that are
 * still assigned.
 */
#include "formats/vorg98/code_table.h"

#include <charconv>

#include "formats/db/engine_error.h"
#include "formats/vorg98/ovr98.h"
#include "framework/number_text.h"

namespace lestra::formats::vorg98 {
namespace {

// A key value given as text, typed as the column: an empty text is null.
db::Value keyValue(const db::Field& field, const std::string& text) {
  // An empty text gives a null Value, whatever the column type.
  if (text.empty()) return db::Value{};
  switch (field.type()) {
    case db::FieldType::SmallInt:
    case db::FieldType::Integer:
    case db::FieldType::AutoInc: {
      std::int64_t v = 0;
      // from_chars must take the whole text: "12" gives 12, while "12a", " 12" or a number beyond
      // the int64 range throws.
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
      if (ec != std::errc() || end != text.data() + text.size())
        throw forest::CodeTableError(field.name() + ": not a whole number: " + text);
      return v;
    }
    case db::FieldType::Float:
    case db::FieldType::Currency:
      return framework::ParseFloatText(text);
    // Other column types get the text unchanged.
    default:
      return text;
  }
}

// Table-layer errors reach the forest model as code-table errors.
template <typename F>
auto guarded(F&& f) -> decltype(f()) {
  try {
    // Only db::EngineError is converted, keeping its what() text; other exceptions pass through
    // unchanged.
    return f();
  } catch (const db::EngineError& e) {
    throw forest::CodeTableError(e.what());
  }
}

}  // namespace

LESTRA_PROPERTIES(TDbTable) {}

TDbTable::TDbTable(db::Table& shared) : table_(&shared) {}
// own_ keeps the table alive and table_ points at it, so callers use table_ with either
// constructor.
TDbTable::TDbTable(std::unique_ptr<db::Table> own) : own_(std::move(own)), table_(own_.get()) {}
TDbTable::~TDbTable() = default;

bool TDbTable::Active() const { return table_->active(); }

void TDbTable::Open() {
  guarded([&] { table_->open(); });
  // openings_ grows only after a successful open; an exception from open leaves it unchanged.
  ++openings_;
}

void TDbTable::Close() {
  table_->close();
  // Closing counts as well, so DataVersion changes across a close and a reopen even when the rows
  // are the same.
  ++openings_;
}

void TDbTable::First() { guarded([&] { table_->first(); }); }
void TDbTable::Next() { guarded([&] { table_->next(); }); }
// An inactive table reads as being at its end, so loops over it stop at once.
bool TDbTable::Eof() const { return !table_->active() || table_->eof(); }

bool TDbTable::HasColumn(std::string_view column) {
  return table_->active() && table_->findField(column) != nullptr;
}

std::string TDbTable::Column(std::string_view column) {
  // Column throws when the table is inactive or lacks the column, where HasColumn answers false.
  db::Field* f = table_->active() ? table_->findField(column) : nullptr;
  if (f == nullptr)
    throw forest::CodeTableError(table_->tableName() + ": no column " + std::string(column));
  return guarded([&] { return f->asString(); });
}

// 0 stands for no bookmark; GotoBookmark ignores 0 and bookmarks that are no longer valid.
TDbTable::Bookmark TDbTable::GetBookmark() { return table_->active() ? table_->bookmark() : 0; }

void TDbTable::GotoBookmark(Bookmark bookmark) {
  if (bookmark != 0 && table_->active() && table_->bookmarkValid(bookmark))
    guarded([&] { table_->gotoBookmark(bookmark); });
}

void TDbTable::SetRange(const std::string& keyColumns, const std::vector<std::string>& low,
                        const std::vector<std::string>& high) {
  guarded([&] {
    // The index changes only when it is not already on these columns.
    if (table_->indexFieldNames() != keyColumns) table_->setIndexFieldNames(keyColumns);
    std::vector<db::Value> start, end;
    const std::vector<std::string> names = db::splitFieldList(keyColumns);
    // Only as many key columns are bounded as all three lists cover. Example: three key columns
    // with two low and two high values set a range on the first two only.
    for (std::size_t i = 0; i < names.size() && i < low.size() && i < high.size(); ++i) {
      const db::Field& f = table_->fieldByName(names[i]);
      start.push_back(keyValue(f, low[i]));
      end.push_back(keyValue(f, high[i]));
    }
    table_->setRange(start, end);
  });
}

void TDbTable::CancelRange() {
  if (!table_->active()) return;
  guarded([&] { table_->cancelRange(); });
}

std::uint64_t TDbTable::DataVersion() const {
  // Openings and the rows' own count of writes; the row count too, since a
  // store that does not count its writes still shows inserts and deletes.
  const std::uint64_t rows = table_->active() ? table_->recordCount() : 0;
  // Example: openings_ 2, storeVersion 5 and 7 rows give (2 << 40) ^ (5 << 20) ^ 7. The three
  // parts sit in separate bits while storeVersion and the row count stay below 2^20.
  return (openings_ << 40) ^ (table_->storeVersion() << 20) ^ rows;
}

std::string TDbTable::DatabaseName() const { return table_->databaseName(); }
std::string TDbTable::TableName() const { return table_->tableName(); }

std::int32_t TDbTable::ColumnCount() {
  return table_->active() ? static_cast<std::int32_t>(table_->fieldCount()) : 0;
}

std::int32_t TDbTable::RowCount() {
  return table_->active() ? static_cast<std::int32_t>(table_->recordCount()) : 0;
}

std::unique_ptr<forest::TTable> openCodeTableFile(const std::filesystem::path& file) {
  // The path is split into a directory and a file name for the table.
  auto table = std::make_unique<db::Table>(file.parent_path().string(), file.filename().string());
  table->setReadOnly(true);
  try {
    table->open();
  } catch (const db::EngineError&) {
    // A file that cannot be opened gives nullptr instead of an exception.
    return nullptr;
  }
  return std::make_unique<TDbTable>(std::move(table));
}

void installCodeTableOpener() { forest::SetTableFileOpener(&openCodeTableFile); }

namespace {

// The module's file of a list, nullptr when the module does not hold it.
const char* moduleFileOf(const TOvr98& module, const forest::CodeListSource& source) {
  const std::string_view property = source.property;
  // This switch sends tb_TeTy1 to TechnTyp.db in either layout, so it is checked before the
  // older-layout rule.
  if (module.switches().slpvUrUru && property == "tb_TeTy1") return "TechnTyp.db";
  if (!module.profile().older) return source.moduleFile;
  if (property == "tb_LeOb99") return "CIS_LEOB.DB";
  if (property == "tb_imise99") return "IMISE.DB";
  for (const char* absent : {"Tb_PorZvlSt", "Tb_OrgUr3", "TB_ODVOZ_TEZ", "Tb_RustTab"})
    if (property == absent) return nullptr;
  return source.moduleFile;
}

}  // namespace

CodeListBinding::CodeListBinding(TOvr98& module, forest::tciselnik& holder) : holder_(&holder) {
  const auto sources = forest::tciselnik::Sources();
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const char* file = moduleFileOf(module, sources[i]);
    if (file == nullptr) continue;
    db::Table* t = module.codeList(file);
    // Lists the module does not hold are skipped, and the holder's slot for them is left as it
    // was.
    if (t == nullptr) continue;
    tables_.push_back(std::make_unique<TDbTable>(*t));
    // lists_ runs parallel to tables_: lists_[i] is the source index that tables_[i] was assigned
    // to.
    lists_.push_back(static_cast<int>(i));
    holder.SetTable(static_cast<int>(i), tables_.back().get());
  }
}

CodeListBinding::~CodeListBinding() {
  framework::TElement* e = holder_.get();
  auto* holder = e != nullptr ? e->As<forest::tciselnik>() : nullptr;
  // The holder may be gone by now, and then there is nothing to withdraw.
  if (holder == nullptr) return;
  for (std::size_t i = 0; i < lists_.size(); ++i)
    if (holder->AssignedTable(lists_[i]) == tables_[i].get()) holder->SetTable(lists_[i], nullptr);
}

}  // namespace lestra::formats::vorg98
