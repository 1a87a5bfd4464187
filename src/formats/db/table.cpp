/*
 * Table adds to the DataSet cursor several things: reaching rows by database and table name,
 * keeping names and flags fixed while the table is open, a key order, master–detail filtering, key
 * ranges and key search. open() resolves the location to a backend, attaches the row store and
 * then calls applyOrder, which sets the order fields, refreshes and moves to the first row.
 * computeWindow, the DataSet override, narrows the visible rows first to the master's key and then
 * to the range. Masters and details point at each other through master_ and details_, and the
 * destructor and setMasterSource keep both sides in step. setKey, setRangeStart and setRangeEnd
 * enter a SetKey state whose buffer is saved when a later search or range call leaves that state.
 */
#include "formats/db/table.h"

#include <algorithm>

#include "formats/db/session.h"

namespace lestra::formats::db {

Table::Table() = default;

Table::Table(std::string databaseName, std::string tableName)
    : databaseName_(std::move(databaseName)), tableName_(std::move(tableName)) {}

// Closes first, so a pending edit is posted while the links still exist. It then removes this
// table from its master's detail list and clears each detail's master pointer, so neither side
// keeps a pointer to a destroyed table.
Table::~Table() {
  try {
    close();
  } catch (...) {
    // A destructor cannot report; close() has already tried to post.
  }
  if (master_) {
    auto& d = master_->details_;
    d.erase(std::remove(d.begin(), d.end(), this), d.end());
  }
  for (Table* d : details_) d->master_ = nullptr;
}

// Guards the setters that may only run while the table is closed.
void Table::checkClosed(const char* what) const {
  if (active())
    throw EngineError(EngineErrorCode::General, tableName_,
                      std::string("Cannot change ") + what + " of an open table");
}

void Table::setDatabaseName(const std::string& name) {
  checkClosed("the database name");
  databaseName_ = name;
}

void Table::setTableName(const std::string& name) {
  checkClosed("the table name");
  tableName_ = name;
}

void Table::setExclusive(bool on) {
  checkClosed("the exclusive flag");
  options_.exclusive = on;
}

void Table::setReadOnly(bool on) {
  checkClosed("the read-only flag");
  options_.readOnly = on;
}

// Examples: no database name with "data/x.db" gives {"data", "x.db"}; "/x.db" gives {"/", "x.db"};
// a bare "x.db" gives {".", "x.db"}.
std::pair<std::string, std::string> Table::location() const {
  // A table name with a directory and no database name stands for itself.
  if (databaseName_.empty()) {
    auto slash = tableName_.find_last_of('/');
    if (slash != std::string::npos)
      return {slash == 0 ? "/" : tableName_.substr(0, slash), tableName_.substr(slash + 1)};
    return {".", tableName_};
  }
  return {databaseName_, tableName_};
}

ConnectionBackend& Table::backend() { return backendFor(location().first); }

void Table::open() {
  if (active()) return;
  auto [database, name] = location();
  ConnectionBackend* b = nullptr;
  try {
    // Only for a table given by its path is NotConnected turned into TableNotFound; any other
    // error is passed on unchanged.
    b = &backendFor(database);
  } catch (const EngineError& e) {
    // A table given by its path: a missing directory is a missing table.
    if (databaseName_.empty() && e.code() == EngineErrorCode::NotConnected)
      throw EngineError(EngineErrorCode::TableNotFound, tableName_, "Table does not exist");
    throw;
  }
  std::unique_ptr<RowStore> store = b->openTable(name, options_);
  orderReady_ = false;  // a linked detail shows nothing until its order is known
  attach(std::move(store));
  // The table registers with the connection found for databaseName_, when there is one, and
  // close() unregisters it.
  if ((connection_ = findConnection(databaseName_))) connection_->attachTable(this);
  // If the order cannot be set up, for example because of an unknown index name, the table is
  // closed again so open() leaves nothing half open.
  try {
    applyOrder();
  } catch (...) {
    close();
    throw;
  }
}

// The order of steps matters. An edit is posted, and its exception is kept until the cursor is
// closed and the details are told. So a failed post still leaves this table closed and its details
// refreshed, and the error comes out last.
void Table::close() {
  if (!active()) return;
  if (connection_) {
    connection_->detachTable(this);
    connection_ = nullptr;
  }
  std::exception_ptr pending;
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
    try {
      post();
    } catch (...) {
      pending = std::current_exception();
    }
  }
  keyTarget_ = KeyTarget::None;
  rangeApplied_ = false;
  DataSet::close();
  for (Table* d : details_) d->masterMoved();
  if (pending) std::rethrow_exception(pending);
}

bool Table::exists() {
  auto [database, name] = location();
  return backendFor(database).tableExists(name);
}

void Table::addDefinition(const std::string& name, FieldType type, int size) {
  definitions_.push_back({name, type, size, false});
}

void Table::createTable() {
  checkClosed("the definition");
  auto [database, name] = location();
  backendFor(database).createTable(name, definitions_, {});
}

void Table::addIndex(const std::string& name, const std::string& fields, bool primary,
                     bool unique) {
  // A primary index is always unique.
  IndexDef def{name, splitFieldList(fields), primary, unique || primary};
  // While the table is open, indexes can only be added in Browse. The order is then applied again,
  // because the new index may be the one named by indexName_.
  if (active()) {
    if (state_ != DataSetState::Browse)
      throw EngineError(EngineErrorCode::NotEditing, tableName_, "Table is being edited");
    store().addIndex(def);
    applyOrder();
    return;
  }
  auto [database, n] = location();
  // With the table closed, the store is opened only for this change and then closed again.
  TableOpenOptions exclusive{true, false};
  std::unique_ptr<RowStore> store = backendFor(database).openTable(n, exclusive);
  store->addIndex(def);
  store->close();
}

void Table::emptyTable() {
  if (active()) {
    // An edit in progress is cancelled, not posted, before the rows are removed.
    if (state_ != DataSetState::Browse) cancel();
    store().empty();
    refresh(std::nullopt);
    first();
    return;
  }
  auto [database, n] = location();
  std::unique_ptr<RowStore> store = backendFor(database).openTable(n, options_);
  store->empty();
  store->close();
}

void Table::setIndexName(const std::string& name) {
  indexName_ = name;
  indexFieldNames_.clear();
  if (active()) applyOrder();
}

void Table::setIndexFieldNames(const std::string& fields) {
  indexFieldNames_ = fields;
  indexName_.clear();
  if (active()) applyOrder();
}

// Resolution order: indexFieldNames_ wins. Next comes an index of the store with the name
// indexName_. Failing that, the name itself is read as a field list, and each of its fields must
// exist. With no name at all, the first keyFieldCount() fields are used. For example, indexName_
// "VAZBA;ID" that is not among the store's indexes orders by VAZBA, then ID.
void Table::applyOrder() {
  std::vector<std::string> names;
  if (!indexFieldNames_.empty()) {
    names = splitFieldList(indexFieldNames_);
  } else if (!indexName_.empty()) {
    bool found = false;
    for (const IndexDef& ix : store().indexes())
      if (sameName(ix.name, indexName_)) {
        names = ix.fields;
        found = true;
        break;
      }
    if (!found) {
      // An index that this engine did not keep: its name is its field list.
      names = splitFieldList(indexName_);
      for (const auto& n : names)
        if (!findField(n))
          throw EngineError(EngineErrorCode::IndexNotFound, tableName_,
                            "Index '" + indexName_ + "' not found");
    }
  }
  std::vector<std::size_t> fields;
  for (const auto& n : names) fields.push_back(fieldByName(n).index());
  if (names.empty())  // no index named: the primary key, when there is one
    for (std::size_t i = 0; i < store().keyFieldCount(); ++i) fields.push_back(i);
  setOrderFields(std::move(fields));
  orderReady_ = true;
  refresh(std::nullopt);
  first();
}

// The table is unlinked from its old master first, so it never sits in two detail lists.
// masterMoved then refreshes it at once.
void Table::setMasterSource(Table* master, const std::string& masterFields) {
  if (master_) {
    auto& d = master_->details_;
    d.erase(std::remove(d.begin(), d.end(), this), d.end());
  }
  master_ = master;
  masterFields_ = master ? splitFieldList(masterFields) : std::vector<std::string>{};
  if (master_) master_->details_.push_back(this);
  masterMoved();
}

void Table::masterMoved() {
  // A detail that is being edited or inserted keeps its current row and is not refreshed.
  if (!active() || state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
  refresh(std::nullopt);
  first();
}

// Each move of this cursor refreshes all of its details.
void Table::cursorMoved() {
  for (Table* d : details_) d->masterMoved();
}

// On entry hi still holds the previous window's end, and it serves as the search hint for the
// range start.
void Table::computeWindow(std::size_t& lo, std::size_t& hi) {
  // Callers step a range along its index (a storey's proposals, one storey
  // after another): the next range is sought from where the last one ended.
  const std::size_t lastEnd = hi;
  lo = 0;
  hi = orderedCount();
  if (master_) {
    // A detail shows no rows while its order is not set, or while its master is closed, empty or
    // inserting a new row.
    if (!orderReady_ || !master_->active() || master_->isEmpty() ||
        master_->state() == DataSetState::Insert) {
      lo = hi = 0;
      return;
    }
    // The master's link fields are matched against the leading order fields, so the order needs at
    // least that many fields.
    if (orderFields().size() < masterFields_.size())
      throw EngineError(EngineErrorCode::IndexNotFound, tableName_,
                        "A detail table needs an index on its link fields");
    std::vector<Value> key;
    for (const auto& f : masterFields_) key.push_back(master_->fieldByName(f).value());
    // Example: master ID = 5 with detail order VAZBA, ID narrows the window to the detail rows
    // with VAZBA = 5. A range then narrows it further inside that window.
    lo = lowerBound(key, lo, hi);
    hi = upperBound(key, lo, hi);
  }
  if (rangeApplied_) {
    lo = lowerBoundNear(rangeStart_, lo, hi, lastEnd);
    hi = upperBoundNear(rangeEnd_, lo, hi, lo);
  }
}

// The key stops at the first null value, so a partly filled buffer gives a key on the leading
// fields only. With order (VAZBA, ID), VAZBA = 5 and ID left null, the key is {5}.
std::vector<Value> Table::keyFromBuffer(const std::vector<Value>& buffer) const {
  std::vector<Value> key;
  const auto& order = orderFields();
  if (order.empty())
    throw EngineError(EngineErrorCode::IndexNotFound, tableName_,
                      "Key search and ranges need an index");
  for (std::size_t f : order) {
    if (f >= buffer.size() || isNull(buffer[f])) break;
    key.push_back(buffer[f]);
  }
  return key;
}

// A pending edit is posted, and an earlier SetKey is left with its buffer saved. The new buffer
// starts as all nulls, one per field.
void Table::enterSetKey(KeyTarget target) {
  checkActive();
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) post();
  if (state_ == DataSetState::SetKey) leaveSetKey();
  keyBuffer_.assign(fieldDefs().size(), std::monostate{});
  keyTarget_ = target;
  state_ = DataSetState::SetKey;
}

// The buffer is copied to the slot chosen by enterSetKey, so each of the three targets keeps its
// own values.
void Table::leaveSetKey() {
  if (state_ != DataSetState::SetKey) return;
  switch (keyTarget_) {
    case KeyTarget::Search: searchBuffer_ = keyBuffer_; break;
    case KeyTarget::RangeStart: rangeStartBuffer_ = keyBuffer_; break;
    case KeyTarget::RangeEnd: rangeEndBuffer_ = keyBuffer_; break;
    case KeyTarget::None: break;
  }
  keyTarget_ = KeyTarget::None;
  state_ = DataSetState::Browse;
}

void Table::setRangeStart() { enterSetKey(KeyTarget::RangeStart); }
void Table::setRangeEnd() { enterSetKey(KeyTarget::RangeEnd); }

// The buffers become keys only here, using the order that is current at the time of the call.
void Table::applyRange() {
  checkActive();
  leaveSetKey();
  rangeStart_ = keyFromBuffer(rangeStartBuffer_);
  rangeEnd_ = keyFromBuffer(rangeEndBuffer_);
  rangeApplied_ = true;
  refresh(std::nullopt);
  first();
}

// The keys are taken as given, in index order, with no buffer involved.
void Table::setRange(const std::vector<Value>& start, const std::vector<Value>& end) {
  checkActive();
  leaveSetKey();
  if (orderFields().empty())
    throw EngineError(EngineErrorCode::IndexNotFound, tableName_, "Ranges need an index");
  rangeStart_ = start;
  rangeEnd_ = end;
  rangeApplied_ = true;
  refresh(std::nullopt);
  first();
}

void Table::cancelRange() {
  checkActive();
  leaveSetKey();
  rangeApplied_ = false;
  refresh(std::nullopt);
  first();
}

void Table::setKey() { enterSetKey(KeyTarget::Search); }

bool Table::gotoKey() {
  checkActive();
  leaveSetKey();
  return findKey(keyFromBuffer(searchBuffer_));
}

void Table::gotoNearest() {
  checkActive();
  leaveSetKey();
  findNearest(keyFromBuffer(searchBuffer_));
}

// The search runs only inside the current window lo_..hi_, so a master link or a range limits what
// can be found. When there is no exact match the cursor does not move.
bool Table::findKey(const std::vector<Value>& key) {
  checkActive();
  leaveSetKey();
  if (orderFields().empty())
    throw EngineError(EngineErrorCode::IndexNotFound, tableName_, "Key search needs an index");
  std::size_t p = lowerBound(key, lo_, hi_);
  if (p < hi_ && compareKey(p, key) == 0) {
    setPosition(p);
    return true;
  }
  return false;
}

void Table::findNearest(const std::vector<Value>& key) {
  checkActive();
  leaveSetKey();
  if (orderFields().empty())
    throw EngineError(EngineErrorCode::IndexNotFound, tableName_, "Key search needs an index");
  // When every row in the window is below the key, the cursor goes to the last row.
  std::size_t p = lowerBound(key, lo_, hi_);
  if (p < hi_) {
    setPosition(p);
  } else {
    last();
  }
}

void Table::syncToDisk() {
  if (active()) store().sync();
}

}  // namespace lestra::formats::db
