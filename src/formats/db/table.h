#pragma once
// A table of a connection: ".DB" Paradox or ".DBF" dBASE in a directory, or a
// bare name on an SQL connection. Adds to the cursor: opening by name, create,
// indexes, empty, master–detail link, key ranges and key search.
#include <string>
#include <vector>

#include "formats/db/connection.h"
#include "formats/db/data_set.h"

namespace lestra::formats::db {

class Table : public DataSet {
 public:
  Table();
  Table(std::string databaseName, std::string tableName);
  ~Table() override;

  const std::string& databaseName() const { return databaseName_; }
  void setDatabaseName(const std::string& name);  // only while closed
  const std::string& tableName() const { return tableName_; }
  void setTableName(const std::string& name);  // only while closed
  bool exclusive() const { return options_.exclusive; }
  void setExclusive(bool on);
  bool readOnly() const { return options_.readOnly; }
  void setReadOnly(bool on);

  // EngineError(TableNotFound) when the table does not exist.
  void open();
  void close() override;
  bool exists();

  // Field definitions used by createTable.
  std::vector<FieldDef>& definitions() { return definitions_; }
  void addDefinition(const std::string& name, FieldType type, int size = 0);
  // Creates the table from definitions(); replaces an existing one. The table
  // stays closed.
  void createTable();
  // Adds an index: "VAZBA;ID". A primary index makes these leading fields the key.
  void addIndex(const std::string& name, const std::string& fields, bool primary,
                bool unique = false);
  void emptyTable();

  // Order of the rows: an index by name (a primary index, one added here, or a
  // field list), or a field list. Empty: the table's own (key) order.
  void setIndexName(const std::string& name);
  const std::string& indexName() const { return indexName_; }
  void setIndexFieldNames(const std::string& fields);
  const std::string& indexFieldNames() const { return indexFieldNames_; }

  // Master–detail: this table shows only rows whose leading index fields equal
  // the master's fields (e.g. master "ID", index "VAZBA"). Null master unlinks.
  void setMasterSource(Table* master, const std::string& masterFields);
  Table* masterSource() const { return master_; }

  // Key ranges over the leading index fields, inclusive at both ends.
  void setRangeStart();  // fields assigned next set the start values
  void setRangeEnd();    // fields assigned next set the end values
  void applyRange();
  void cancelRange();
  void setRange(const std::vector<Value>& start, const std::vector<Value>& end);

  // Key search on the leading index fields.
  void setKey();      // fields assigned next form the search key
  bool gotoKey();     // exact match; the cursor stays when none
  void gotoNearest(); // first row >= key
  bool findKey(const std::vector<Value>& key);
  void findNearest(const std::vector<Value>& key);

  // Forces posted rows to the storage device (a safe point); also at close.
  void syncToDisk();

 protected:
  void computeWindow(std::size_t& lo, std::size_t& hi) override;
  void cursorMoved() override;

 private:
  enum class KeyTarget { None, Search, RangeStart, RangeEnd };
  void applyOrder();
  std::vector<Value> keyFromBuffer(const std::vector<Value>& buffer) const;
  void enterSetKey(KeyTarget target);
  void leaveSetKey();
  void checkClosed(const char* what) const;
  void masterMoved();
  ConnectionBackend& backend();
  std::pair<std::string, std::string> location() const;  // database, table

  std::string databaseName_;
  std::string tableName_;
  TableOpenOptions options_;
  std::vector<FieldDef> definitions_;
  std::string indexName_;
  std::string indexFieldNames_;

  Table* master_ = nullptr;
  std::vector<std::string> masterFields_;
  std::vector<Table*> details_;

  KeyTarget keyTarget_ = KeyTarget::None;
  std::vector<Value> searchBuffer_, rangeStartBuffer_, rangeEndBuffer_;
  bool rangeApplied_ = false;
  bool orderReady_ = false;  // false while open() has not set the key order yet
  std::vector<Value> rangeStart_, rangeEnd_;  // in index order

  Connection* connection_ = nullptr;  // the named connection, when there is one
  friend class Connection;
};

}  // namespace lestra::formats::db
