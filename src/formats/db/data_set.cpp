/*
 * Gives a cursor over a RowStore: DataSet keeps a position inside a window [lo_, hi_) of ordered
 * positions, an optional sort order, and an edit buffer, and each Field reads and writes one
 * column through its owning DataSet. Reads and moves first call syncStore, which compares the
 * store's version with the one last seen and, when they differ, rebuilds the window and finds the
 * current row again by its id. Changes go into buffer_ in Edit or Insert state, or into keyBuffer_
 * in SetKey state, and reach the store only when post runs; post then refreshes onto the written
 * row. A sort on a prefix of the primary key uses the store's own order, and any other sort uses a
 * permutation built on demand. Field names are found through a small hash table, with a linear
 * search as fallback.
 */
#include "formats/db/data_set.h"

#include <algorithm>
#include <cmath>

namespace lestra::formats::db {

std::vector<std::string> splitFieldList(const std::string& list) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // The <= lets the text after the last ';' be examined, even when it is empty. Empty and
  // all-space parts are dropped, so "a; ;b;" gives {"a", "b"} and "" gives nothing.
  while (start <= list.size()) {
    std::size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    std::string part = list.substr(start, end - start);
    while (!part.empty() && part.front() == ' ') part.erase(part.begin());
    while (!part.empty() && part.back() == ' ') part.pop_back();
    if (!part.empty()) out.push_back(part);
    start = end + 1;
  }
  return out;
}


// ---- Field ----

const FieldDef& Field::def() const { return owner_->fieldDefs()[index_]; }

// Reading goes through the owner, so in Edit or Insert state this returns the buffered, not yet
// posted, value.
Value Field::value() const { return owner_->currentValue(index_); }
void Field::setValue(const Value& v) { owner_->setCurrentValue(index_, v); }
bool Field::isNull() const { return db::isNull(value()); }
void Field::clear() { setValue(std::monostate{}); }

std::string Field::asString() const { return valueToString(value()); }
void Field::setAsString(std::string_view text) { setValue(std::string(text)); }
bool Field::storesText(std::string_view utf8) const { return owner_->storesText(utf8); }

std::int64_t Field::asInteger() const { return asInteger(value()); }

std::int64_t Field::asInteger(const Value& v) const {
  if (db::isNull(v)) return 0;
  if (auto i = std::get_if<std::int64_t>(&v)) return *i;
  // std::nearbyint uses the current rounding mode; under the default one, 2.5 becomes 2 and 3.5
  // becomes 4.
  if (auto d = std::get_if<double>(&v)) return static_cast<std::int64_t>(std::nearbyint(*d));
  if (auto b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  // A Date converts to its day number from daysFromDate, not to text.
  if (auto d = std::get_if<Date>(&v)) return daysFromDate(*d);
  // Any other type is turned into text and parsed, first as an integer and then as a float; "7.6"
  // gives 8.
  std::string s = valueToString(v);
  if (auto i = parseInteger(s)) return *i;
  if (auto d = parseFloat(s)) return static_cast<std::int64_t>(std::nearbyint(*d));
  throw EngineError(EngineErrorCode::InvalidValue, owner_->objectName(),
                    "'" + s + "' is not a valid integer value in field " + name());
}
void Field::setAsInteger(std::int64_t v) { setValue(v); }

double Field::asFloat() const { return asFloat(value()); }

double Field::asFloat(const Value& v) const {
  if (db::isNull(v)) return 0;
  if (auto d = std::get_if<double>(&v)) return *d;
  if (auto i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  if (auto b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  // There is no Date case here, so a Date goes through its text form and usually fails to parse.
  std::string s = valueToString(v);
  if (auto d = parseFloat(s)) return *d;
  throw EngineError(EngineErrorCode::InvalidValue, owner_->objectName(),
                    "'" + s + "' is not a valid floating point value in field " + name());
}
void Field::setAsFloat(double v) { setValue(v); }

bool Field::asBoolean() const {
  Value v = value();
  if (db::isNull(v)) return false;
  if (auto b = std::get_if<bool>(&v)) return *b;
  if (auto i = std::get_if<std::int64_t>(&v)) return *i != 0;
  // A double is not special-cased; it goes through its text form and parseBoolean.
  std::string s = valueToString(v);
  if (auto b = parseBoolean(s)) return *b;
  throw EngineError(EngineErrorCode::InvalidValue, owner_->objectName(),
                    "'" + s + "' is not a valid logical value in field " + name());
}
void Field::setAsBoolean(bool v) { setValue(v); }

Date Field::asDate() const {
  Value v = value();
  // A null value gives a default-constructed Date rather than an error.
  if (db::isNull(v)) return {};
  if (auto d = std::get_if<Date>(&v)) return *d;
  if (auto t = std::get_if<DateTime>(&v)) return t->date;
  std::string s = valueToString(v);
  if (auto d = parseDate(s)) return *d;
  throw EngineError(EngineErrorCode::InvalidValue, owner_->objectName(),
                    "'" + s + "' is not a valid date in field " + name());
}
void Field::setAsDate(const Date& d) { setValue(d); }

// ---- DataSet ----

DataSet::DataSet() = default;
DataSet::~DataSet() = default;

void DataSet::attach(std::unique_ptr<RowStore> store) {
  // Attaching resets state to Browse, drops any sort order back to the store's own, and discards
  // edits, before moving to the first row.
  store_ = std::move(store);
  state_ = DataSetState::Browse;
  buildFields();
  orderFields_.clear();
  identityOrder_ = true;
  order_.clear();
  orderDirty_ = false;
  buffer_.clear();
  editId_ = 0;
  seenVersion_ = store_->version();
  refresh(std::nullopt);
  first();
}

void DataSet::close() {
  if (store_) {
    // The store is moved out and every member reset before store->close() runs, so the data set is
    // already inactive if that close throws.
    std::unique_ptr<RowStore> store = std::move(store_);
    store_.reset();
    fields_.clear();
    nameSlots_.clear();
    state_ = DataSetState::Inactive;
    lo_ = hi_ = pos_ = 0;
    bof_ = eof_ = true;
    order_.clear();
    store->close();
  }
  state_ = DataSetState::Inactive;
}

RowStore& DataSet::store() const {
  checkActive();
  return *store_;
}

void DataSet::checkActive() const {
  if (!store_) throw EngineError(EngineErrorCode::NotConnected, {}, "Data set is not open");
}

const std::string& DataSet::objectName() const {
  // A static empty string lets a reference be returned while no store is attached.
  static const std::string none;
  return store_ ? store_->objectName() : none;
}

namespace {
// FNV-1a of a name with its ASCII letters folded to upper case; false when a
// byte is not ASCII (such names are compared one by one).
bool foldedHash(std::string_view name, std::uint32_t& h) {
  h = 2166136261u;
  for (char ch : name) {
    auto c = static_cast<unsigned char>(ch);
    // Any byte at 0x80 or above ends hashing, and the caller then falls back to comparing names
    // one by one.
    if (c >= 0x80) return false;
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    h = (h ^ c) * 16777619u;
  }
  return true;
}
}  // namespace

void DataSet::buildFields() {
  fields_.clear();
  nameSlots_.clear();
  const auto& defs = store_->fieldDefs();
  for (std::size_t i = 0; i < defs.size(); ++i) fields_.push_back(std::make_unique<Field>(*this, i));
  // Names are looked up by their folded hash when every name is ASCII; the
  // first field of a name is met first, as in a search in field order.
  std::size_t size = 8;
  while (size < 2 * defs.size()) size *= 2;
  // The table is a power of two of at least 8 and at least twice the field count, e.g. 16 for 5
  // fields. At most half of it fills, so a probe always reaches an empty slot.
  std::vector<std::uint32_t> slots(size, 0);
  for (std::size_t i = 0; i < defs.size(); ++i) {
    std::uint32_t h = 0;
    // If any name is not ASCII, nameSlots_ stays empty and findField searches linearly.
    if (!foldedHash(defs[i].name, h)) return;
    std::size_t at = h & (size - 1);
    while (slots[at] != 0) at = (at + 1) & (size - 1);
    // Slots hold index + 1, so 0 can mean empty; with duplicate names, the earlier field takes the
    // earlier slot on the probe path.
    slots[at] = static_cast<std::uint32_t>(i + 1);
  }
  nameSlots_ = std::move(slots);
}

const std::vector<FieldDef>& DataSet::fieldDefs() const { return store().fieldDefs(); }

Field& DataSet::field(std::size_t i) {
  checkActive();
  if (i >= fields_.size())
    throw EngineError(EngineErrorCode::FieldNotFound, objectName(),
                      "Field index " + std::to_string(i) + " out of range");
  return *fields_[i];
}

Field* DataSet::findField(std::string_view name) {
  std::uint32_t h = 0;
  if (!nameSlots_.empty() && foldedHash(name, h)) {
    const std::size_t mask = nameSlots_.size() - 1;
    // Linear probing stops at the first empty slot. Different names can share a hash, so each
    // candidate is checked with sameName.
    for (std::size_t at = h & mask;; at = (at + 1) & mask) {
      const std::uint32_t slot = nameSlots_[at];
      if (slot == 0) return nullptr;
      Field* f = fields_[slot - 1].get();
      if (sameName(f->name(), name)) return f;
    }
  }
  // Fallback when the table is empty or the sought name has a non-ASCII byte.
  for (auto& f : fields_)
    if (sameName(f->name(), name)) return f.get();
  return nullptr;
}

Field& DataSet::fieldByName(std::string_view name) {
  checkActive();
  if (Field* f = findField(name)) return *f;
  throw EngineError(EngineErrorCode::FieldNotFound, objectName(),
                    "Field '" + std::string(name) + "' not found");
}

// ---- order and window ----

void DataSet::setOrderFields(std::vector<std::size_t> fields) {
  orderFields_ = std::move(fields);
  // A prefix of the primary key is the store's own order.
  std::size_t keys = store().keyFieldCount();
  // With an empty list, or with key-ordered storage and the fields 0, 1, …, m−1 for m up to the
  // key count, the store's order is used. With keys=2, {0} and {0,1} qualify, but {1} and {0,1,2}
  // do not.
  identityOrder_ = orderFields_.size() <= keys && (orderFields_.empty() || store().keyOrdered());
  for (std::size_t i = 0; identityOrder_ && i < orderFields_.size(); ++i)
    identityOrder_ = orderFields_[i] == i;
  order_.clear();
  // Only a non-store order needs building, and that is deferred to ensureOrder.
  orderDirty_ = !identityOrder_;
}

void DataSet::ensureOrder() const {
  if (identityOrder_ || !orderDirty_) return;
  // Builds the permutation from scratch: it starts from the identity and stable-sorts it, so rows
  // with equal keys keep their store order.
  std::size_t n = store_->rowCount();
  order_.resize(n);
  for (std::size_t i = 0; i < n; ++i) order_[i] = i;
  // Read the sort keys once; comparisons then stay in memory.
  std::size_t k = orderFields_.size();
  // The keys are stored row by row: key j of row i sits at i*k + j. This costs n*k reads instead
  // of a read on every comparison.
  std::vector<Value> keys(n * k);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < k; ++j) keys[i * k + j] = store_->read(i, orderFields_[j]);
  std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
    for (std::size_t j = 0; j < k; ++j) {
      int c = store_->compare(orderFields_[j], keys[a * k + j], keys[b * k + j]);
      if (c != 0) return c < 0;
    }
    return false;
  });
  orderDirty_ = false;
}

std::size_t DataSet::orderedCount() const { return store_ ? store_->rowCount() : 0; }

std::size_t DataSet::storeRow(std::size_t orderPos) const {
  if (identityOrder_) return orderPos;
  ensureOrder();
  return order_[orderPos];
}

std::optional<std::size_t> DataSet::orderPosOf(std::size_t row) const {
  if (identityOrder_) return row;
  // With a custom order this is a linear scan of order_, O(n) for each lookup.
  ensureOrder();
  for (std::size_t i = 0; i < order_.size(); ++i)
    if (order_[i] == row) return i;
  return std::nullopt;
}

int DataSet::compareKey(std::size_t orderPos, const std::vector<Value>& key) const {
  std::size_t row = storeRow(orderPos);
  // Only the first min(key.size(), order field count) fields are compared, so a shorter key
  // matches every row that shares its prefix, and an empty key matches every row.
  for (std::size_t j = 0; j < key.size() && j < orderFields_.size(); ++j) {
    int c = store_->compare(orderFields_[j], store_->read(row, orderFields_[j]), key[j]);
    if (c != 0) return c;
  }
  return 0;
}

namespace {
// The first position of [lo, hi) that is not before the sought place; every
// position before it is.
template <class Before>
std::size_t firstNotBefore(std::size_t lo, std::size_t hi, Before before) {
  // before must be true for a leading run of [lo, hi) and false after it; the loop halves the
  // range until lo marks the first false.
  while (lo < hi) {
    std::size_t mid = lo + (hi - lo) / 2;
    if (before(mid))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// The same, probing outward from near in steps of 1, 2, 4 … before the
// binary search: an answer d positions away costs about 2·log2(d) comparisons.
template <class Before>
std::size_t firstNotBeforeNear(std::size_t lo, std::size_t hi, std::size_t near, Before before) {
  // Upward case: when near is before the sought place, the answer lies above it. Probes go to
  // near+1, near+2, near+4, … until one is not before, and the search then narrows between the
  // last two probes. With near=10 and the answer 13, the probes are 11, 12 and 14, and the search
  // in [13, 14) gives 13.
  near = std::clamp(near, lo, hi);
  if (near < hi && before(near)) {
    std::size_t from = near + 1;
    for (std::size_t step = 1;; step *= 2) {
      if (hi - near <= step) return firstNotBefore(from, hi, before);
      const std::size_t probe = near + step;
      if (!before(probe)) return firstNotBefore(from, probe, before);
      from = probe + 1;
    }
  }
  // Downward case: near is hi or not before, so the answer is at most near. Probes go to near−1,
  // near−2, …, and if every position down to lo is not before, the answer is lo.
  std::size_t to = near;
  for (std::size_t step = 1;; step *= 2) {
    if (near - lo < step) return firstNotBefore(lo, to, before);
    const std::size_t probe = near - step;
    if (before(probe)) return firstNotBefore(probe + 1, to, before);
    to = probe;
  }
}
}  // namespace

std::size_t DataSet::lowerBound(const std::vector<Value>& key, std::size_t lo,
                                std::size_t hi) const {
  // The first position whose key is not less than key; paired with upperBound, [lower, upper)
  // holds the rows equal to key.
  return firstNotBefore(lo, hi, [&](std::size_t p) { return compareKey(p, key) < 0; });
}

std::size_t DataSet::upperBound(const std::vector<Value>& key, std::size_t lo,
                                std::size_t hi) const {
  // The first position whose key is greater than key, because the predicate also skips equal rows.
  return firstNotBefore(lo, hi, [&](std::size_t p) { return compareKey(p, key) <= 0; });
}

std::size_t DataSet::lowerBoundNear(const std::vector<Value>& key, std::size_t lo, std::size_t hi,
                                    std::size_t near) const {
  return firstNotBeforeNear(lo, hi, near, [&](std::size_t p) { return compareKey(p, key) < 0; });
}

std::size_t DataSet::upperBoundNear(const std::vector<Value>& key, std::size_t lo, std::size_t hi,
                                    std::size_t near) const {
  return firstNotBeforeNear(lo, hi, near, [&](std::size_t p) { return compareKey(p, key) <= 0; });
}

// The window here spans every ordered position, i.e. [0, rowCount).
void DataSet::computeWindow(std::size_t& lo, std::size_t& hi) {
  lo = 0;
  hi = orderedCount();
}

void DataSet::syncStore() const {
  if (!store_ || store_->version() == seenVersion_) return;
  // Called from const readers, so it casts away const to refresh the cursor after another writer
  // changes the store.
  auto* self = const_cast<DataSet*>(this);
  std::optional<std::size_t> keep;
  if (hi_ > lo_ && state_ != DataSetState::Insert) {
    // The current row, found again by its id: other writers move rows.
    std::uint64_t id = state_ == DataSetState::Edit ? editId_ : currentId_;
    if (id) keep = store_->rowOfId(id);
  }
  self->refresh(keep);
}

void DataSet::refresh(std::optional<std::size_t> keepStoreRow) {
  if (!store_) return;
  seenVersion_ = store_->version();
  // A store change can reorder rows, so a custom order is rebuilt on next use.
  if (!identityOrder_) orderDirty_ = true;
  std::size_t oldPos = pos_;
  computeWindow(lo_, hi_);
  std::optional<std::size_t> p;
  if (keepStoreRow) p = orderPosOf(*keepStoreRow);
  if (p && *p >= lo_ && *p < hi_) {
    pos_ = *p;
  } else {
    // The old position is clamped into the window: pos 7 in [0, 5) becomes 4. An empty window puts
    // pos_ at lo_ with both bof_ and eof_ set.
    pos_ = std::clamp(oldPos, lo_, hi_ > lo_ ? hi_ - 1 : lo_);
  }
  bof_ = eof_ = (hi_ == lo_);
  noteCurrent();
  cursorMoved();
}

void DataSet::setPosition(std::size_t orderPos) {
  pos_ = orderPos;
  bof_ = eof_ = false;
  if (hi_ == lo_) bof_ = eof_ = true;
  noteCurrent();
  cursorMoved();
}

void DataSet::noteCurrent() {
  // currentId_ is 0 when the window is empty, and syncStore then keeps no row.
  currentId_ = hi_ > lo_ ? store_->rowId(storeRow(pos_)) : 0;
}

// ---- navigation ----

void DataSet::checkBrowse(const char* operation) const {
  checkActive();
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
    throw EngineError(EngineErrorCode::NotEditing, objectName(),
                      std::string("Cannot ") + operation + " while a row is being edited");
}

std::uint64_t DataSet::storeVersion() const { return store_ ? store_->version() : 0; }

void DataSet::first() {
  checkActive();
  syncStore();
  // Moving the cursor posts any pending edit first, so an edit left open is written, and a failing
  // post stops the move.
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) post();
  pos_ = lo_;
  bof_ = true;
  eof_ = hi_ == lo_;
  noteCurrent();
  cursorMoved();
}

void DataSet::last() {
  checkActive();
  syncStore();
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) post();
  pos_ = hi_ > lo_ ? hi_ - 1 : lo_;
  eof_ = true;
  bof_ = hi_ == lo_;
  noteCurrent();
  cursorMoved();
}

void DataSet::next() {
  checkActive();
  syncStore();
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) post();
  // At the last row next sets eof_ without moving and without calling cursorMoved; prior behaves
  // the same at the first row.
  if (pos_ + 1 < hi_) {
    ++pos_;
    bof_ = eof_ = false;
    noteCurrent();
    cursorMoved();
  } else {
    eof_ = true;
  }
}

void DataSet::prior() {
  checkActive();
  syncStore();
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) post();
  if (pos_ > lo_ && hi_ > lo_) {
    --pos_;
    bof_ = eof_ = false;
    noteCurrent();
    cursorMoved();
  } else {
    bof_ = true;
  }
}

// ---- values ----

Value DataSet::currentValue(std::size_t field) const {
  checkActive();
  syncStore();
  // A field index past the end reads as null instead of throwing.
  if (field >= store_->fieldDefs().size()) return std::monostate{};
  switch (state_) {
    case DataSetState::Edit:
    case DataSetState::Insert:
      return buffer_[field];
    case DataSetState::SetKey:
      // keyBuffer_ grows only when a key value is set, so a field not set yet reads as null.
      return field < keyBuffer_.size() ? keyBuffer_[field] : Value{};
    default:
      if (hi_ == lo_) return std::monostate{};
      return store_->read(storeRow(pos_), field);
  }
}

void DataSet::setCurrentValue(std::size_t field, const Value& v) {
  checkActive();
  // at() throws std::out_of_range for a bad index, and the value is then coerced to the field's
  // type before being stored.
  const FieldDef& def = store_->fieldDefs().at(field);
  Value coerced = coerceValue(v, def, objectName());
  if (auto s = std::get_if<std::string>(&coerced);
      s && def.type == FieldType::String && def.size > 0) {
    // Fixed-size text keeps its first characters.
    std::size_t chars = 0, i = 0;
    // Counts UTF-8 characters by lead byte. With size 3, "añox" keeps "año", 4 bytes, because 'ñ'
    // takes two.
    while (i < s->size() && chars < static_cast<std::size_t>(def.size)) {
      unsigned char c = static_cast<unsigned char>((*s)[i]);
      i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      ++chars;
    }
    if (i < s->size()) s->resize(i);
  }
  switch (state_) {
    case DataSetState::Edit:
    case DataSetState::Insert:
      buffer_[field] = std::move(coerced);
      return;
    case DataSetState::SetKey:
      if (keyBuffer_.size() < store_->fieldDefs().size())
        keyBuffer_.resize(store_->fieldDefs().size());
      keyBuffer_[field] = std::move(coerced);
      return;
    default:
      throw EngineError(EngineErrorCode::NotEditing, objectName(),
                        "Dataset not in edit or insert mode");
  }
}

// ---- editing ----

void DataSet::insert() {
  checkBrowse("insert");
  if (store_->readOnly())
    throw EngineError(EngineErrorCode::ReadOnly, objectName(), "Table is read only");
  syncStore();
  // A new row starts with every field null; the cursor does not move, and insertReturnPos_ records
  // where cancel returns to.
  buffer_.assign(store_->fieldDefs().size(), std::monostate{});
  editId_ = 0;
  insertReturnPos_ = pos_;
  state_ = DataSetState::Insert;
}

void DataSet::append() { insert(); }

void DataSet::edit() {
  checkActive();
  // Calling edit while already editing or inserting keeps the current buffer.
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
  if (store_->readOnly())
    throw EngineError(EngineErrorCode::ReadOnly, objectName(), "Table is read only");
  syncStore();
  if (hi_ == lo_) {
    insert();  // editing an empty data set starts a new row
    return;
  }
  std::size_t row = storeRow(pos_);
  buffer_.resize(store_->fieldDefs().size());
  for (std::size_t i = 0; i < buffer_.size(); ++i) buffer_[i] = store_->read(row, i);
  // The row's id is kept, not its position, so post can find the row even if other writers moved
  // it.
  editId_ = store_->rowId(row);
  state_ = DataSetState::Edit;
}

void DataSet::post() {
  checkActive();
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
    throw EngineError(EngineErrorCode::NotEditing, objectName(),
                      "Dataset not in edit or insert mode");
  std::size_t row;
  if (state_ == DataSetState::Insert) {
    // The store returns the row it wrote, and refresh uses it to put the cursor there.
    row = store_->insert(buffer_);
  } else {
    auto at = store_->rowOfId(editId_);
    if (!at)
      throw EngineError(EngineErrorCode::General, objectName(),
                        "Record was deleted by another cursor");
    row = store_->update(*at, buffer_);
  }
  // State changes only after the store call succeeds; if insert or update throws, the data set
  // stays in Edit or Insert with its buffer intact.
  state_ = DataSetState::Browse;
  buffer_.clear();
  editId_ = 0;
  refresh(row);
}

void DataSet::cancel() {
  checkActive();
  if (state_ == DataSetState::Insert) {
    // Clamped in case the window shrank while inserting.
    pos_ = std::min(insertReturnPos_, hi_ > lo_ ? hi_ - 1 : lo_);
    noteCurrent();
  }
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert ||
      state_ == DataSetState::SetKey)
    state_ = DataSetState::Browse;
  buffer_.clear();
  editId_ = 0;
  cursorMoved();
}

void DataSet::remove() {
  checkActive();
  // An unposted insert has no stored row, so removing it only discards it.
  if (state_ == DataSetState::Insert) {
    cancel();
    return;
  }
  // Pending edits are discarded before the row is deleted.
  if (state_ == DataSetState::Edit) cancel();
  if (store_->readOnly())
    throw EngineError(EngineErrorCode::ReadOnly, objectName(), "Table is read only");
  syncStore();
  if (hi_ == lo_)
    throw EngineError(EngineErrorCode::General, objectName(), "Cannot perform this operation on an empty dataset");
  std::size_t row = storeRow(pos_);
  store_->remove(row);
  // Without a kept row, the old position is clamped, which lands on the row that took its place,
  // or on the last row when the last was deleted.
  refresh(std::nullopt);
}

// ---- bookmarks ----

Bookmark DataSet::bookmark() const {
  checkActive();
  syncStore();
  // 0 is the "no bookmark" value; bookmarkValid and gotoBookmark reject it.
  if (hi_ == lo_) return 0;
  return store_->rowId(storeRow(pos_));
}

bool DataSet::bookmarkValid(Bookmark b) const {
  if (!store_ || b == 0) return false;
  syncStore();
  auto row = store_->rowOfId(b);
  if (!row) return false;
  auto p = orderPosOf(*row);
  // A bookmark is valid only while its row exists and its position lies inside the current window.
  return p && *p >= lo_ && *p < hi_;
}

void DataSet::gotoBookmark(Bookmark b) {
  // Unlike first or next, this refuses to run during an edit instead of posting it.
  checkBrowse("go to a bookmark");
  syncStore();
  if (auto row = b ? store_->rowOfId(b) : std::nullopt) {
    auto p = orderPosOf(*row);
    if (p && *p >= lo_ && *p < hi_) {
      setPosition(*p);
      return;
    }
  }
  throw EngineError(EngineErrorCode::General, objectName(), "Record not found (bookmark)");
}

}  // namespace lestra::formats::db
