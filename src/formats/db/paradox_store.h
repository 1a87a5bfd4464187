#pragma once
// The row store of one open Paradox table. Shared by the files that read it
// (paradox_store.cpp), write its blocks (paradox_write.cpp) and build its
// primary index (paradox_index.cpp); other code opens tables through
// paradox_table.h.
#include <sys/file.h>
#include <sys/types.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "formats/db/connection.h"
#include "formats/db/engine_error.h"
#include "formats/db/paradox_chain.h"
#include "formats/db/paradox_format.h"
#include "formats/db/row_store.h"
#include "platform/codepage.h"

namespace lestra::formats::db::paradox {

struct Block {
  std::vector<unsigned char> data;  // whole block, 6-byte block header first
  std::vector<std::uint64_t> ids;   // row id of each record
  int count = 0;
  int prev = 0, next = 0;
  bool inChain = false;
};

class ParadoxStore final : public RowStore {
 public:
  ParadoxStore(const std::filesystem::path& path, const TableOpenOptions& options);
  ~ParadoxStore() override;

  const std::string& objectName() const override { return name_; }
  const std::vector<FieldDef>& fieldDefs() const override { return defs_; }
  std::size_t rowCount() const override { return chain_.rowCount(); }
  Value read(std::size_t row, std::size_t field) const override;
  std::uint64_t rowId(std::size_t row) const override;
  std::optional<std::size_t> rowOfId(std::uint64_t id) const override;
  std::size_t insert(const std::vector<Value>& row) override;
  std::size_t update(std::size_t row, const std::vector<Value>& values) override;
  void remove(std::size_t row) override;
  void empty() override;
  bool readOnly() const override { return readOnly_; }
  std::size_t keyFieldCount() const override { return static_cast<std::size_t>(h_.keyFields); }
  bool keyOrdered() const override { return keyOrdered_; }
  std::vector<IndexDef> indexes() const override;
  void addIndex(const IndexDef& index) override;
  int compare(std::size_t field, const Value& a, const Value& b) const override;
  std::uint64_t version() const override { return version_; }
  void lockExclusive() override {
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0)
      throw EngineError(EngineErrorCode::Locked, name_, "Table is in use; exclusive access refused");
  }
  void sync() override;
  void close() override;

 private:
  struct Slot {
    int block;
    int slot;
  };
  // The block and slot of a row; sequential reads step along the chain.
  Slot locate(std::size_t row) const {
    if (located_.block && row >= located_.first &&
        row - located_.first < static_cast<std::size_t>(block(located_.block).count))
      return {located_.block, static_cast<int>(row - located_.first)};
    return locateAnew(row);
  }
  Slot locateAnew(std::size_t row) const;
  const unsigned char* record(std::size_t row) const {
    Slot s = locate(row);
    return blocks_[static_cast<std::size_t>(s.block)].data.data() + kBlockHeaderSize +
           static_cast<std::size_t>(s.slot) * static_cast<std::size_t>(h_.recordSize);
  }
  unsigned char* recordIn(int block, int slot) {
    return blocks_[static_cast<std::size_t>(block)].data.data() + kBlockHeaderSize +
           static_cast<std::size_t>(slot) * static_cast<std::size_t>(h_.recordSize);
  }
  const unsigned char* recordIn(int block, int slot) const {
    return const_cast<ParadoxStore*>(this)->recordIn(block, slot);
  }
  Block& block(int b) { return blocks_[static_cast<std::size_t>(b)]; }
  const Block& block(int b) const { return blocks_[static_cast<std::size_t>(b)]; }
  void setCount(int b, int count) {
    block(b).count = count;
    chain_.setCount(b, count);
    located_ = {};
  }
  void loadBlocks(std::uint64_t fileSize);
  void checkWritable() const;
  std::string encode(const std::vector<Value>& values, bool assignAutoInc);
  void encodeValue(std::size_t i, const Value& v, unsigned char* out) const;
  Value decodeBlob(std::size_t i, const unsigned char* p) const;
  int compareKeyBytes(const unsigned char* a, const unsigned char* b) const {
    return std::memcmp(a, b, keyLength_);
  }
  std::size_t keyLowerBound(const unsigned char* rec) const;
  bool findKeyBytes(const unsigned char* rec, std::size_t except) const;
  std::size_t place(std::size_t pos, const std::string& rec, std::uint64_t id);
  int allocateBlock();
  void linkAfter(int after, int b);
  void setBlockHeader(int b);
  void writeBlock(int b);
  void writeBlockHeader(int b);
  void writeRecord(int b, int slot);
  void writeCounters();
  void writeAt(off_t offset, const void* data, std::size_t n);
  off_t blockOffset(int b) const {
    return static_cast<off_t>(h_.headerSize) + static_cast<off_t>(b - 1) * h_.blockSize();
  }
  void releaseBlock(int b);
  void rewriteFile();
  void writePrimaryIndex();
  std::filesystem::path siblingPath(const char* upperExt) const;
  void openBlobFile() const;

  std::filesystem::path path_;
  std::string name_;
  int fd_ = -1;
  bool readOnly_ = false;
  Header h_;
  std::vector<unsigned char> headerBytes_;
  std::vector<FieldDef> defs_;
  platform::Codec cp_;
  int recsPerBlock_ = 0;
  std::size_t keyLength_ = 0;
  std::vector<Block> blocks_;  // by block number; 0 unused
  BlockChain chain_;           // the blocks in chain order with their counts
  // The block of each row id: made on the first lookup by id (a scan needs
  // none), then kept up to date by the writes.
  mutable std::unordered_map<std::uint64_t, int> blockOfId_;
  mutable bool idsMapped_ = false;
  void noteBlockOf(std::uint64_t id, int b) {
    if (idsMapped_) blockOfId_[id] = b;
  }
  void forgetIds() {
    blockOfId_.clear();
    idsMapped_ = false;
  }
  mutable BlockChain::Place located_;  // the block of the last row looked up
  std::uint64_t nextId_ = 1;
  int fileBlocks_ = 0;
  int firstBlock_ = 0, lastBlock_ = 0;
  std::uint32_t autoInc_ = 0;
  int savedFileBlocks_ = -1;
  std::uint32_t savedAutoInc_ = 0;
  bool indexDirty_ = false;
  bool closed_ = false;
  std::uint64_t version_ = 1;
  bool keyOrdered_ = true;
  std::vector<IndexDef> extraIndexes_;
  // The memo file, opened on first use.
  mutable std::string mbName_;
  mutable int mbFd_ = -1;
  mutable std::uint64_t mbSize_ = 0;
  mutable bool blobTried_ = false;
  mutable std::string blobError_;
};

// Reads n bytes at offset; false on a short read or an error.
bool readAll(int fd, void* buf, std::size_t n, off_t offset);

}  // namespace lestra::formats::db::paradox
