#pragma once
// One table file opened by several data sets of this process (the views of a
// table, a table open in two modules) is one store: every data set sees the
// others' posts, and no two in-memory copies write the same file. Each data
// set holds a handle with its own read-only flag.
#include <memory>

#include "formats/db/engine_error.h"
#include "formats/db/row_store.h"

namespace lestra::formats::db {

class SharedStore final : public RowStore {
 public:
  SharedStore(std::shared_ptr<RowStore> inner, bool readOnly)
      : inner_(std::move(inner)), readOnly_(readOnly) {}
  ~SharedStore() override {
    try {
      close();
    } catch (...) {
    }
  }

  const std::string& objectName() const override { return inner_->objectName(); }
  const std::vector<FieldDef>& fieldDefs() const override { return inner_->fieldDefs(); }
  std::size_t rowCount() const override { return inner_->rowCount(); }
  Value read(std::size_t row, std::size_t field) const override { return inner_->read(row, field); }
  std::uint64_t rowId(std::size_t row) const override { return inner_->rowId(row); }
  std::optional<std::size_t> rowOfId(std::uint64_t id) const override { return inner_->rowOfId(id); }
  std::uint64_t version() const override { return inner_->version(); }
  std::size_t insert(const std::vector<Value>& row) override {
    checkWritable();
    return inner_->insert(row);
  }
  std::size_t update(std::size_t row, const std::vector<Value>& values) override {
    checkWritable();
    return inner_->update(row, values);
  }
  void remove(std::size_t row) override {
    checkWritable();
    inner_->remove(row);
  }
  void empty() override {
    checkWritable();
    inner_->empty();
  }
  bool readOnly() const override { return readOnly_ || inner_->readOnly(); }
  bool storesText(std::string_view utf8) const override { return inner_->storesText(utf8); }
  std::size_t keyFieldCount() const override { return inner_->keyFieldCount(); }
  bool keyOrdered() const override { return inner_->keyOrdered(); }
  std::vector<IndexDef> indexes() const override { return inner_->indexes(); }
  void addIndex(const IndexDef& index) override {
    if (index.primary) checkWritable();
    inner_->addIndex(index);
  }
  int compare(std::size_t field, const Value& a, const Value& b) const override {
    return inner_->compare(field, a, b);
  }
  void lockExclusive() override { inner_->lockExclusive(); }
  void sync() override {
    if (inner_) inner_->sync();
  }
  // The file is closed with its last handle.
  void close() override {
    if (!inner_) return;
    std::shared_ptr<RowStore> last = std::move(inner_);
    inner_.reset();
    if (last.use_count() == 1) last->close();
  }

 private:
  void checkWritable() const {
    if (readOnly()) throw EngineError(EngineErrorCode::ReadOnly, objectName(), "Table is read only");
  }

  std::shared_ptr<RowStore> inner_;
  bool readOnly_;
};

}  // namespace lestra::formats::db
