/*
 * Keeps rows as value vectors in insertion order behind the RowStore interface, with rows_ and
 * ids_ indexed in step so each mutation changes both at the same position. Ids come from a counter
 * that starts at 1 and only grows, so a removed row's id is never handed out again. The writing
 * overrides throw through checkWritable on a read-only store; addRow and addIndex do not check.
 */
#pragma once
// Rows held in memory: the result of a query, materialized by an SQL backend,
// or a scratch table. Not keyed; the rows stay in insertion order.
#include <string>
#include <vector>

#include "formats/db/engine_error.h"
#include "formats/db/row_store.h"

namespace lestra::formats::db {

class MemoryRowStore : public RowStore {
 public:
  MemoryRowStore(std::string name, std::vector<FieldDef> fields, bool readOnly = false)
      : name_(std::move(name)), fields_(std::move(fields)), readOnly_(readOnly) {}

  // Adds a row as given (values already of the field types).
  void addRow(std::vector<Value> row) {
    // Gives every row exactly one value per field: short rows get default-constructed values
    // appended, long rows are cut.
    row.resize(fields_.size());
    rows_.push_back(std::move(row));
    ids_.push_back(nextId_++);
  }

  const std::string& objectName() const override { return name_; }
  const std::vector<FieldDef>& fieldDefs() const override { return fields_; }
  std::size_t rowCount() const override { return rows_.size(); }
  Value read(std::size_t row, std::size_t field) const override { return rows_[row][field]; }
  std::uint64_t rowId(std::size_t row) const override { return ids_[row]; }
  bool readOnly() const override { return readOnly_; }

  std::size_t insert(const std::vector<Value>& row) override {
    checkWritable();
    addRow(row);
    return rows_.size() - 1;
  }
  std::size_t update(std::size_t row, const std::vector<Value>& values) override {
    checkWritable();
    // The row keeps its position and its id; only its values change, padded or cut as in addRow.
    rows_[row] = values;
    rows_[row].resize(fields_.size());
    return row;
  }
  void remove(std::size_t row) override {
    checkWritable();
    // Later rows move down one position, and their ids move with them.
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
    ids_.erase(ids_.begin() + static_cast<std::ptrdiff_t>(row));
  }
  void empty() override {
    checkWritable();
    rows_.clear();
    ids_.clear();
  }
  void addIndex(const IndexDef& index) override { indexes_.push_back(index); }
  std::vector<IndexDef> indexes() const override { return indexes_; }

 private:
  void checkWritable() const {
    if (readOnly_) throw EngineError(EngineErrorCode::ReadOnly, name_, "Result is read only");
  }

  std::string name_;
  std::vector<FieldDef> fields_;
  bool readOnly_;
  std::vector<std::vector<Value>> rows_;
  std::vector<std::uint64_t> ids_;
  std::uint64_t nextId_ = 1;
  std::vector<IndexDef> indexes_;
};

}  // namespace lestra::formats::db
