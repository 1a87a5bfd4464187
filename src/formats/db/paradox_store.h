#pragma once
// The row store of one open Paradox table. Shared by the files that read it
// (paradox_store.cpp), write its blocks (paradox_write.cpp) and build its
// primary index (paradox_index.cpp); other code opens tables through
// paradox_table.h.
#include <sys/file.h>
#include <sys/types.h>

#include <array>
#include <cstring>
#include <memory>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/db/connection.h"
#include "formats/db/engine_error.h"
#include "formats/db/paradox_chain.h"
#include "formats/db/paradox_format.h"
#include "formats/db/row_store.h"
#include "platform/codepage.h"

namespace lestra::formats::db::paradox {

// The blocks read last, least recently used first out. Writes go to the file
// as they are made, so a cached block is the file's block (deciphered) except
// a block just allocated, which is written before it leaves the cache. A key
// search touches the same few blocks near the middle of the table again and
// again, so the cache holds a few dozen.
class BlockCache {
 public:
  static constexpr std::size_t kSlots = 32;
  void reset(std::size_t blockSize) {
    blockSize_ = blockSize;
    for (auto& s : slots_) s = Slot{};
    blockOf_.fill(0);
    last_ = 0;
  }
  // The cached data of block b, nullptr when it is not cached.
  unsigned char* find(int b) {
    const int i = slotOf(b);
    if (i < 0) return nullptr;
    Slot& s = slots_[static_cast<std::size_t>(i)];
    s.used = ++clock_;
    return s.data.data();
  }
  // A zeroed slot for block b: the least recently used one, whose block (when
  // it was never written) is handed to flush first.
  template <typename Flush>
  unsigned char* take(int b, Flush flush) {
    std::size_t victim = 0;
    for (std::size_t i = 0; i < kSlots; ++i) {
      if (blockOf_[i] == 0) {
        victim = i;
        break;
      }
      if (slots_[i].used < slots_[victim].used) victim = i;
    }
    Slot& s = slots_[victim];
    if (blockOf_[victim] != 0 && s.fresh) flush(blockOf_[victim], s.data.data());
    blockOf_[victim] = b;
    last_ = victim;
    s.used = ++clock_;
    s.fresh = false;
    s.data.assign(blockSize_, 0);
    return s.data.data();
  }
  void markFresh(int b, bool fresh) {
    if (const int i = slotOf(b); i >= 0) slots_[static_cast<std::size_t>(i)].fresh = fresh;
  }
  void forget(int b) {
    const int i = slotOf(b);
    if (i < 0) return;
    slots_[static_cast<std::size_t>(i)] = Slot{};
    blockOf_[static_cast<std::size_t>(i)] = 0;
  }
  // Block `from` is now block `to` (the file was made dense).
  void renumber(int from, int to) {
    forget(to);
    if (const int i = slotOf(from); i >= 0) blockOf_[static_cast<std::size_t>(i)] = to;
  }

 private:
  // The slot holding block b, -1 when none; the slot found last is tried first.
  int slotOf(int b) {
    if (b == 0) return -1;
    if (blockOf_[last_] == b) return static_cast<int>(last_);
    for (std::size_t i = 0; i < kSlots; ++i)
      if (blockOf_[i] == b) {
        last_ = i;
        return static_cast<int>(i);
      }
    return -1;
  }
  struct Slot {
    bool fresh = false;
    std::uint64_t used = 0;
    std::vector<unsigned char> data;
  };
  std::array<Slot, kSlots> slots_{};
  std::array<int, kSlots> blockOf_{};  // 0: the slot is free
  std::size_t last_ = 0;
  std::size_t blockSize_ = 0;
  std::uint64_t clock_ = 0;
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
  bool storesText(std::string_view utf8) const override { return cp_.fits(utf8); }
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
    if (located_.block && row >= located_.first && row - located_.first < static_cast<std::size_t>(located_.count))
      return {located_.block, static_cast<int>(row - located_.first)};
    return locateAnew(row);
  }
  Slot locateAnew(std::size_t row) const;
  const unsigned char* record(std::size_t row) const {
    Slot s = locate(row);
    return recordIn(s.block, s.slot);
  }
  // The block's bytes, read into the cache when not there; valid until the
  // cache has taken kSlots - 1 other blocks.
  unsigned char* blockData(int b) const;
  unsigned char* recordIn(int block, int slot) {
    return blockData(block) + kBlockHeaderSize +
           static_cast<std::size_t>(slot) * static_cast<std::size_t>(h_.recordSize);
  }
  const unsigned char* recordIn(int block, int slot) const {
    return const_cast<ParadoxStore*>(this)->recordIn(block, slot);
  }
  int count(int b) const { return chain_.count(b); }
  void loadBlocks(std::uint64_t fileSize);
  void readBlock(int b, unsigned char* out) const;
  void writeBlockBytes(int b, unsigned char* data);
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
  // The chain changed: its ends and the last place looked up are read anew.
  void chainChanged() {
    firstBlock_ = chain_.first();
    lastBlock_ = chain_.last();
    located_ = {};
  }
  void writeBlock(int b);
  void writeBlockHeader(int b);
  void writeRecord(int b, int slot);
  void writeCounters();
  void writeAt(off_t offset, const void* data, std::size_t n);
  off_t blockOffset(int b) const {
    return static_cast<off_t>(h_.headerSize) + static_cast<off_t>(b - 1) * h_.blockSize();
  }
  void removeRow(std::size_t row);
  void releaseBlock(int b);
  void rewriteFile(const std::vector<std::string>& records);
  void writePrimaryIndex();
  // The key bytes of the first record of block b.
  std::string firstKey(int b) const;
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
  BlockChain chain_;  // the blocks in chain order with their counts and row ids
  mutable BlockCache cache_;
  // The block of the ids handed out last (rowId, inserts): a hint that a
  // lookup by id checks before it walks the chain.
  static constexpr std::size_t kIdHints = 256;
  mutable std::array<std::pair<std::uint64_t, int>, kIdHints> idHints_{};
  void noteBlockOf(std::uint64_t id, int b) const { idHints_[id % kIdHints] = {id, b}; }
  void forgetIds() { idHints_.fill({0, 0}); }
  // The block of the last row looked up, the rows before it and its count.
  struct Located {
    int block = 0;
    std::size_t first = 0;
    int count = 0;
  };
  mutable Located located_;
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
