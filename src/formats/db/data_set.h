#pragma once
// A cursor over the rows of a RowStore: navigation, fields, the edit buffer
// and bookmarks. Table adds indexes, ranges, master–detail and key search;
// Query fills the store from SQL.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/db/engine_error.h"
#include "formats/db/row_store.h"
#include "formats/db/value.h"

namespace lestra::formats::db {

class DataSet;

enum class DataSetState { Inactive, Browse, Edit, Insert, SetKey };

class Field {
 public:
  Field(DataSet& owner, std::size_t index) : owner_(&owner), index_(index) {}

  const FieldDef& def() const;
  const std::string& name() const { return def().name; }
  FieldType type() const { return def().type; }
  int size() const { return def().size; }  // defined size (characters of a string field)
  std::size_t index() const { return index_; }

  Value value() const;
  void setValue(const Value& v);
  bool isNull() const;
  void clear();

  std::string asString() const;
  void setAsString(std::string_view text);
  // Whether the table keeps every character of the text (a table in a code
  // page stores a character the page lacks as "?").
  bool storesText(std::string_view utf8) const;
  std::int64_t asInteger() const;  // null gives 0; floats round ties to even
  void setAsInteger(std::int64_t v);
  double asFloat() const;  // null gives 0
  void setAsFloat(double v);
  // The same two for a value already read from this field (one decoding
  // where a reader also asks whether it is null).
  std::int64_t asInteger(const Value& v) const;
  double asFloat(const Value& v) const;
  bool asBoolean() const;  // null gives false
  void setAsBoolean(bool v);
  Date asDate() const;  // null gives {0,0,0}
  void setAsDate(const Date& d);

 private:
  DataSet* owner_;
  std::size_t index_;
};

using Bookmark = std::uint64_t;  // 0 is no bookmark

class DataSet {
 public:
  DataSet();
  virtual ~DataSet();
  DataSet(const DataSet&) = delete;
  DataSet& operator=(const DataSet&) = delete;

  bool active() const { return store_ != nullptr; }
  DataSetState state() const { return state_; }
  virtual void close();

  // Navigation. first() sets bof, last() sets eof (as loops expect).
  void first();
  void last();
  void next();
  void prior();
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  bool isEmpty() const {
    syncStore();
    return hi_ == lo_;
  }
  // Rows visible through the current range or master link.
  std::size_t recordCount() const {
    syncStore();
    return hi_ - lo_;
  }
  // The store's count of writes (0 when closed or when the store counts none).
  std::uint64_t storeVersion() const;
  // 1-based position of the current row among the visible rows, 0 when none.
  std::size_t recNo() const { return isEmpty() ? 0 : pos_ - lo_ + 1; }

  // Fields.
  std::size_t fieldCount() const { return fields_.size(); }
  Field& field(std::size_t i);
  Field& fieldByName(std::string_view name);  // EngineError(FieldNotFound) when missing
  Field* findField(std::string_view name);     // nullptr when missing
  const std::vector<FieldDef>& fieldDefs() const;

  // Editing. post() is allowed only in Edit or Insert state.
  void insert();
  void append();
  void edit();
  void post();
  void cancel();
  void remove();  // deletes the current row

  Bookmark bookmark() const;
  void gotoBookmark(Bookmark b);  // EngineError when the row no longer exists
  bool bookmarkValid(Bookmark b) const;

  // Called by Field.
  Value currentValue(std::size_t field) const;
  void setCurrentValue(std::size_t field, const Value& v);
  const std::string& objectName() const;
  bool storesText(std::string_view utf8) const { return store().storesText(utf8); }

 protected:
  // Takes the store of an opened data set.
  void attach(std::unique_ptr<RowStore> store);
  RowStore& store() const;
  void checkActive() const;

  // The order in which rows are visited: fields of the store (empty: the
  // store's own order).
  void setOrderFields(std::vector<std::size_t> fields);
  const std::vector<std::size_t>& orderFields() const { return orderFields_; }
  std::size_t orderedCount() const;
  std::size_t storeRow(std::size_t orderPos) const;
  // First order position whose leading order fields compare >= (or >) key.
  std::size_t lowerBound(const std::vector<Value>& key, std::size_t lo, std::size_t hi) const;
  std::size_t upperBound(const std::vector<Value>& key, std::size_t lo, std::size_t hi) const;
  // The same two searched outward from near, where the answer is expected:
  // a few comparisons when it is close, about twice a binary search at worst.
  std::size_t lowerBoundNear(const std::vector<Value>& key, std::size_t lo, std::size_t hi,
                             std::size_t near) const;
  std::size_t upperBoundNear(const std::vector<Value>& key, std::size_t lo, std::size_t hi,
                             std::size_t near) const;
  int compareKey(std::size_t orderPos, const std::vector<Value>& key) const;

  // Visible window [lo, hi) of order positions; Table narrows it.
  virtual void computeWindow(std::size_t& lo, std::size_t& hi);
  // After every change of the current row (details follow their master).
  virtual void cursorMoved() {}
  // Recomputes order and window, keeping the cursor on the given store row
  // when it stays visible.
  void refresh(std::optional<std::size_t> keepStoreRow);
  void setPosition(std::size_t orderPos);
  // Follows writes made through another data set on the same store.
  void syncStore() const;
  void noteCurrent();

  DataSetState state_ = DataSetState::Inactive;
  std::vector<Value> keyBuffer_;  // SetKey state
  std::size_t lo_ = 0, hi_ = 0, pos_ = 0;
  bool bof_ = true, eof_ = true;

 private:
  void buildFields();
  void ensureOrder() const;
  void checkBrowse(const char* operation) const;
  std::optional<std::size_t> orderPosOf(std::size_t storeRow) const;

  std::unique_ptr<RowStore> store_;
  std::vector<std::unique_ptr<Field>> fields_;
  // Field index + 1 by folded name hash (open addressing); empty when a field
  // name is not ASCII.
  std::vector<std::uint32_t> nameSlots_;
  std::vector<std::size_t> orderFields_;
  mutable std::vector<std::size_t> order_;  // empty: identity
  mutable bool orderDirty_ = false;
  bool identityOrder_ = true;
  std::vector<Value> buffer_;  // Edit / Insert state
  std::uint64_t editId_ = 0;     // row being edited
  std::uint64_t currentId_ = 0;  // the current row, found again after others' writes
  std::uint64_t seenVersion_ = 0;
  std::size_t insertReturnPos_ = 0;
};

}  // namespace lestra::formats::db
