/*
 * Turns a table into a browsable list of elements. Source() resolves the data source lazily: first
 * the wrapper's own table file opened through OpenTableFile, then the bound holder's code-list
 * table. RowElement moves the cursor to row i and fills one reused TVirtualElement with that row's
 * name and key text. Setting the path, type, source or binding calls Reset, so the next use opens
 * the source afresh. CurrentColumn reads the row last positioned, and TDatabaseMel_DrevClass
 * builds its species and forest-type texts from it.
 */
#include "forest/database_class.h"

#include <array>

#include "forest/ciselnik.h"
#include "framework/text_helpers.h"
#include "platform/ui_port.h"

namespace lestra::forest {
namespace {

// The ";"-separated key columns, blanks around each dropped.
std::vector<std::string> KeyColumns(std::string_view fields) {
  std::vector<std::string> keys;
  std::size_t start = 0;
  // The loop runs while start equals the size too, so a trailing piece is handled: " A ; ;B" gives
  // {"A","B"}, and "" gives an empty list.
  while (start <= fields.size()) {
    std::size_t end = fields.find(';', start);
    if (end == std::string_view::npos) end = fields.size();
    std::string key = framework::TrimSpacesAndNuls(fields.substr(start, end - start));
    if (!key.empty()) keys.push_back(std::move(key));
    start = end + 1;
  }
  return keys;
}

}  // namespace

const framework::EnumInfo& TDSTypeEnum() {
  // The names are in the order of TDSType's values, so a value's integer is its name's index.
  static constexpr std::array<std::string_view, 4> kNames = {"dsTable", "dsQuery", "dsLiveQuery",
                                                             "dsODBCText"};
  static const framework::EnumInfo info{"TDSType", kNames};
  return info;
}

// ------------------------------------------------------------ TVirtualElement

LESTRA_PROPERTIES(TVirtualElement) {
  using T = TVirtualElement;
  c.Field<&T::adress_>("ElementAdress");
  c.Computed<&T::PropertyCount>("PropertyCount");
}

// ------------------------------------------------------------- TDatabaseClass

LESTRA_PROPERTIES(TDatabaseClass) {
  using T = TDatabaseClass;
  c.Computed<&T::DataSourcePath, &T::SetDataSourcePath>("DataSourcePath",
                                                        framework::Saving::Saved);
  c.Computed<&T::DataSourceType, &T::SetDataSourceType>("DataSourceType",
                                                        framework::Saving::Saved);
  c.Computed<&T::DataSource, &T::SetDataSource>("DataSource", framework::Saving::Saved);
  c.Field<&T::adressField_>("AdressField");
  c.Field<&T::nameField_>("NameField");
  c.Computed<&T::PropertyCount>("PropertyCount");
  c.Computed<&T::RecordSize>("RecordSize");
}

TDatabaseClass::TDatabaseClass() = default;

TDatabaseClass::~TDatabaseClass() {
  // The reused row element is ours unless somebody else took it.
  if (TElement* e = reused_.get()) {
    // The row element is deleted only when this wrapper was its last owner. A caller that added
    // itself as owner keeps it alive.
    e->RemoveOwner(this);
    if (e->HasNoOwners()) delete e;
  }
}

void TDatabaseClass::SetDataSourcePath(std::string path) {
  path_ = std::move(path);
  Reset();
}

void TDatabaseClass::SetDataSourceType(TDSType type) {
  type_ = type;
  Reset();
}

void TDatabaseClass::SetDataSource(std::string source) {
  source_ = std::move(source);
  Reset();
}

void TDatabaseClass::BindCodeList(tciselnik& holder, int list) {
  holder_ = &holder;
  list_ = list;
  Reset();
}

// A changed source is opened afresh at its next use.
void TDatabaseClass::Reset() {
  // Dropping own_ and clearing tried_ makes Source() try again. Setting lastRow_ to -1 makes the
  // next RowElement start from First().
  own_.reset();
  tried_ = false;
  lastRow_ = -1;
}

TTable* TDatabaseClass::ListTable() const {
  auto* holder = holder_.get();
  // Without a bound holder there is no list table, so this gives nullptr.
  return holder != nullptr ? static_cast<tciselnik*>(holder)->Table(list_) : nullptr;
}

TTable* TDatabaseClass::Source() {
  // Once the wrapper's own table is open, it always wins over the holder's list.
  if (own_) return own_.get();
  // After one attempt, a failed own table is not retried until Reset. The list table is returned
  // if there is one; otherwise nullptr comes back with no second message.
  if (TTable* list = ListTable(); list != nullptr && tried_) return list;
  if (tried_) return nullptr;
  tried_ = true;
  TTable* list = ListTable();
  // A list that had no table when the wrapper was made names its file now.
  if (list != nullptr && path_.empty() && source_.empty()) {
    path_ = list->DatabaseName();
    source_ = list->TableName();
  }
  // The component name only labels the message. For example, a wrapper named "Mel" of type dsQuery
  // reports "Mel_SQL".
  std::string component = Name() + "_DB";
  if (type_ == TDSType::dsODBCText) component = Name() + "_ODBC";
  if (type_ == TDSType::dsQuery || type_ == TDSType::dsLiveQuery) component = Name() + "_SQL";
  // Queries need an SQL connection, which the forest model does not hold.
  if ((type_ == TDSType::dsTable || type_ == TDSType::dsODBCText) && !source_.empty())
    own_ = OpenTableFile(std::filesystem::path(path_) / source_);
  if (own_) {
    try {
      // A CodeTableError from Open discards the own table, so the code falls through to the list
      // table or the message.
      if (!own_->Active()) own_->Open();
      return own_.get();
    } catch (const CodeTableError&) {
      own_.reset();
    }
  }
  if (list != nullptr) return list;
  platform::ui().beep();
  platform::ui().error("Není k dispozici zdroj dat " + component + ": " +
                       (std::filesystem::path(path_) / source_).string());
  return nullptr;
}

std::int32_t TDatabaseClass::PropertyCount() {
  TTable* t = Source();
  // ColumnCount defaults to 0 for tables that cannot tell.
  return t != nullptr ? t->ColumnCount() : 0;
}

std::int32_t TDatabaseClass::RecordSize() {
  TTable* t = Source();
  if (t == nullptr) return 0;
  try {
    if (!t->Active()) t->Open();
    return t->RowCount();
  } catch (const CodeTableError&) {
    return 0;
  }
}

framework::TElement* TDatabaseClass::GetElement(int index) const {
  // RowElement moves the cursor and updates the cached row, hence the const_cast from this const
  // override.
  return const_cast<TDatabaseClass*>(this)->RowElement(index);
}

TVirtualElement* TDatabaseClass::RowElement(int index) {
  if (index < 0) return nullptr;
  TTable* t = Source();
  if (t == nullptr) return nullptr;
  try {
    if (!t->Active()) t->Open();
    // The cursor may be shared (a holder's list) or the rows rewritten: move by
    // difference only while it still stands on the row this wrapper left it.
    const bool onLastRow = lastRow_ >= 0 && lastRow_ <= index &&
                           t->DataVersion() == lastVersion_ && !t->Eof() &&
                           t->GetBookmark() == lastBookmark_;
    // Example: row 5 was visited last and row 7 is asked for with the cursor still on row 5's
    // bookmark, so two Next() calls follow. If row 3 is asked for, lastRow_ exceeds index, so the
    // cursor goes to First() and takes three Next() calls.
    int row = onLastRow ? lastRow_ : 0;
    if (!onLastRow) t->First();
    for (; row < index && !t->Eof(); ++row) t->Next();
    // Reaching Eof before index means the row is past the end. The cache is dropped so the next
    // call starts from First().
    if (t->Eof()) {
      lastRow_ = -1;
      return nullptr;
    }
    lastRow_ = index;
    lastBookmark_ = t->GetBookmark();
    lastVersion_ = t->DataVersion();

    auto* element = static_cast<TVirtualElement*>(reused_.get());
    // The single element is overwritten on every call. Only if someone else has become an owner is
    // it released to them and a fresh one made.
    if (element == nullptr || element->OwnersCount() > 1) {
      if (element != nullptr) element->RemoveOwner(this);  // its other owner keeps it
      element = new TVirtualElement;
      element->AddOwner(this);
      reused_ = element;
    }
    element->SetName(nameField_.empty() ? std::string() : t->Column(nameField_));
    std::string adress;
    // Each key column's value is followed by ";". With AdressField "CKOD;NKOD" and values BK and
    // 12, the address is "BK;12;".
    for (const std::string& key : KeyColumns(adressField_)) adress += t->Column(key) + ";";
    element->SetElementAdress(std::move(adress));
    element->SetPropertyCount(t->ColumnCount());
    return element;
  } catch (const CodeTableError& e) {
    platform::ui().error(Name() + ": " + e.what());
    // A failed read leaves no trusted position, so the next move starts again from First().
    lastRow_ = -1;
    return nullptr;
  }
}

std::string TDatabaseClass::CurrentColumn(const std::string& column) {
  TTable* t = Source();
  if (t == nullptr) return {};
  try {
    // When no row has been visited yet, the cursor is placed on row 0 first; with no row 0 the
    // result is "".
    if (lastRow_ < 0 && RowElement(0) == nullptr) return {};
    // The cursor may be shared with others, so it is moved back to the row this wrapper last
    // filled before reading.
    if (t->GetBookmark() != lastBookmark_) t->GotoBookmark(lastBookmark_);
    if (t->Eof() || !t->HasColumn(column)) return {};
    return t->Column(column);
  } catch (const CodeTableError&) {
    return {};
  }
}

// ---------------------------------------------------- TDatabaseMel_DrevClass

LESTRA_PROPERTIES(TDatabaseMel_DrevClass) {
  using T = TDatabaseMel_DrevClass;
  c.Computed<&T::DR_ZKR>("DR_ZKR");
  c.Computed<&T::LT_SLT>("LT_SLT");
}

std::string TDatabaseMel_DrevClass::DR_ZKR() {
  // Mel_DR1 is taken as it is, even when blank. Later columns are tested trimmed but appended
  // untrimmed: BK, SM and a blank third give "BK&SM".
  std::string species = CurrentColumn("Mel_DR1");
  for (int i = 2; i <= 10; ++i) {
    std::string next = CurrentColumn("Mel_DR" + std::to_string(i));
    if (!framework::TrimSpacesAndNuls(next).empty()) species += "&" + next;
  }
  return species;
}

std::string TDatabaseMel_DrevClass::LT_SLT() { return ForestTypesOfMixture(CurrentColumn("LT")); }

std::string ForestTypesOfMixture(std::string_view lt) {
  std::string text = framework::TrimSpacesAndNuls(lt);
  // Drops the last character, not its last byte.
  while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
  if (!text.empty()) text.pop_back();
  text = framework::TrimSpacesAndNuls(text);
  std::string joined;
  // Example: "  3K 5B 1 " trims to "3K 5B 1" and loses its last character, giving "3K 5B", which
  // becomes "3K&5B". A run of spaces yields a single "&".
  for (char ch : text) {
    if (ch == ' ') {
      if (!joined.empty() && joined.back() == '&') continue;
      joined += '&';
    } else {
      joined += ch;
    }
  }
  return joined;
}

}  // namespace lestra::forest
