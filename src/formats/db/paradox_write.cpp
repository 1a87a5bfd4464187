// Writing a Paradox table: records into blocks in key order, block splits and
// releases. Every write goes to the operating system (pwrite) before the call
// returns; a new block is written before a link publishes it.
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "formats/db/paradox_pxlib.h"
#include "formats/db/paradox_store.h"

namespace lestra::formats::db::paradox {

void ParadoxStore::checkWritable() const {
  if (closed_) throw EngineError(EngineErrorCode::NotConnected, name_, "Table is closed");
  if (readOnly_) throw EngineError(EngineErrorCode::ReadOnly, name_, "Table is read only");
}

void ParadoxStore::encodeValue(std::size_t i, const Value& v, unsigned char* out) const {
  encodeField(h_.fields[i], v, out, cp_, name_, defs_[i].name);
}

std::string ParadoxStore::encode(const std::vector<Value>& values, bool assignAutoInc) {
  std::string rec(static_cast<std::size_t>(h_.recordSize), '\0');
  for (std::size_t i = 0; i < defs_.size(); ++i) {
    Value v = i < values.size() ? values[i] : Value{};
    if (h_.fields[i].type == kAutoInc && assignAutoInc) {
      if (isNull(v))
        v = static_cast<std::int64_t>(++autoInc_);
      else if (auto n = std::get_if<std::int64_t>(&v); n && *n > static_cast<std::int64_t>(autoInc_))
        autoInc_ = static_cast<std::uint32_t>(*n);
    }
    Value c = coerceValue(v, defs_[i], name_);
    encodeValue(i, c, reinterpret_cast<unsigned char*>(rec.data() + h_.fields[i].offset));
  }
  return rec;
}

// Whether a row other than `except` holds this key.
bool ParadoxStore::findKeyBytes(const unsigned char* rec, std::size_t except) const {
  std::size_t n = rowCount();
  if (!keyOrdered_) {
    for (std::size_t i = 0; i < n; ++i)
      if (i != except && compareKeyBytes(record(i), rec) == 0) return true;
    return false;
  }
  for (std::size_t i = keyLowerBound(rec); i < n && compareKeyBytes(record(i), rec) == 0; ++i)
    if (i != except) return true;
  return false;
}

// The first row whose key is not below rec: the block by the keys of block
// starts, then the slot inside it.
std::size_t ParadoxStore::keyLowerBound(const unsigned char* rec) const {
  std::size_t n = rowCount();
  if (n == 0) return 0;
  int b = chain_.lastWhere([&](int x) { return block(x).count > 0 && compareKeyBytes(recordIn(x, 0), rec) < 0; });
  std::size_t pos = 0;
  if (b) {
    int lo = 0, hi = block(b).count;
    while (lo < hi) {
      int mid = lo + (hi - lo) / 2;
      if (compareKeyBytes(recordIn(b, mid), rec) < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    pos = chain_.rowsBefore(b) + static_cast<std::size_t>(lo);
  }
  bool fits = (pos == 0 || compareKeyBytes(record(pos - 1), rec) < 0) &&
              (pos == n || compareKeyBytes(record(pos), rec) >= 0);
  if (fits) return pos;
  // Blocks left without records by a damaged file break the search by block: by row.
  std::size_t lo = 0, hi = n;
  while (lo < hi) {
    std::size_t mid = lo + (hi - lo) / 2;
    if (compareKeyBytes(record(mid), rec) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

std::size_t ParadoxStore::insert(const std::vector<Value>& row) {
  checkWritable();
  ++version_;
  std::string rec = encode(row, true);
  std::size_t pos = rowCount();
  if (keyLength_ > 0) {
    auto* r = reinterpret_cast<const unsigned char*>(rec.data());
    if (keyOrdered_) {
      pos = keyLowerBound(r);
      if (pos < rowCount() && compareKeyBytes(record(pos), r) == 0)
        throw EngineError(EngineErrorCode::KeyViolation, name_, "Key violation");
    } else {
      pos = keyLowerBound(r);
      if (findKeyBytes(r, rowCount())) throw EngineError(EngineErrorCode::KeyViolation, name_, "Key violation");
    }
    indexDirty_ = true;
  }
  pos = place(pos, rec, nextId_++);
  writeCounters();
  return pos;
}

std::size_t ParadoxStore::update(std::size_t row, const std::vector<Value>& values) {
  checkWritable();
  ++version_;
  std::string rec = encode(values, true);
  auto* r = reinterpret_cast<const unsigned char*>(rec.data());
  if (keyLength_ > 0 && compareKeyBytes(record(row), r) != 0) {
    if (findKeyBytes(r, row)) throw EngineError(EngineErrorCode::KeyViolation, name_, "Key violation");
    // The key moved: the row leaves its place and is inserted at the new one.
    std::uint64_t id = rowId(row);
    remove(row);
    std::size_t pos = place(keyLowerBound(r), rec, id);
    indexDirty_ = true;
    writeCounters();
    return pos;
  }
  Slot at = locate(row);
  std::memcpy(recordIn(at.block, at.slot), rec.data(), rec.size());
  writeRecord(at.block, at.slot);
  writeCounters();
  return row;
}

// Puts a record with its row id at row position pos; returns the position (unchanged).
std::size_t ParadoxStore::place(std::size_t pos, const std::string& rec, std::uint64_t id) {
  // Puts the record at slot, before the block's count is raised.
  auto put = [&](int b, int slot) {
    std::memcpy(recordIn(b, slot), rec.data(), rec.size());
    block(b).insertId(slot, id);
    noteBlockOf(id, b);
  };
  std::size_t n = rowCount();
  if (n == 0 || (pos == n && block(lastBlock_).count >= recsPerBlock_)) {
    int b = allocateBlock();
    Block& nb = block(b);
    nb.inChain = true;
    nb.prev = lastBlock_;
    nb.next = 0;
    put(b, 0);
    nb.count = 1;
    writeBlock(b);  // the new block first; linking it publishes it
    if (lastBlock_) {
      block(lastBlock_).next = b;
      writeBlockHeader(lastBlock_);
    } else {
      firstBlock_ = b;
    }
    linkAfter(lastBlock_, b);
    lastBlock_ = b;
    return pos;
  }
  if (pos == n) {
    int b = lastBlock_;
    int slot = block(b).count;
    put(b, slot);
    setCount(b, slot + 1);
    writeRecord(b, slot);
    writeBlockHeader(b);
    return pos;
  }
  Slot at = locate(pos);
  int b = at.block;
  int s = at.slot;
  if (s == 0 && block(b).prev && block(block(b).prev).count < recsPerBlock_) {
    int p = block(b).prev;
    int slot = block(p).count;
    put(p, slot);
    setCount(p, slot + 1);
    writeRecord(p, slot);
    writeBlockHeader(p);
    return pos;
  }
  if (block(b).count < recsPerBlock_) {
    std::memmove(recordIn(b, s + 1), recordIn(b, s),
                 static_cast<std::size_t>(block(b).count - s) * static_cast<std::size_t>(h_.recordSize));
    put(b, s);
    setCount(b, block(b).count + 1);
    writeBlock(b);
    return pos;
  }
  // Full block: split it, moving its upper half into a new block after it.
  int nbNum = allocateBlock();
  Block& full = block(b);
  Block& nb = block(nbNum);
  int half = full.count / 2;
  int moved = full.count - half;
  std::memcpy(recordIn(nbNum, 0), recordIn(b, half), static_cast<std::size_t>(moved) * static_cast<std::size_t>(h_.recordSize));
  std::memset(recordIn(b, half), 0, static_cast<std::size_t>(moved) * static_cast<std::size_t>(h_.recordSize));
  full.moveIdsTo(half, nb);
  nb.count = moved;
  nb.inChain = true;
  nb.prev = b;
  nb.next = full.next;
  full.next = nbNum;
  writeBlock(nbNum);
  setCount(b, half);
  writeBlock(b);
  linkAfter(b, nbNum);
  if (int next = block(nbNum).next) {
    block(next).prev = nbNum;
    writeBlockHeader(next);
  } else {
    lastBlock_ = nbNum;
  }
  return place(pos, rec, id);
}

void ParadoxStore::linkAfter(int after, int b) {
  chain_.insertAfter(after, b, block(b).count);
  located_ = {};
}

int ParadoxStore::allocateBlock() {
  int b = ++fileBlocks_;
  if (b > 65535) {
    --fileBlocks_;
    throw EngineError(EngineErrorCode::General, name_, "Table is full");
  }
  blocks_.resize(static_cast<std::size_t>(b) + 1);
  block(b) = Block{};
  // The new block lives in the cache until it is written.
  cache_.forget(b);
  cache_.take(b, [this](int fresh, unsigned char* bytes) { writeBlockBytes(fresh, bytes); });
  cache_.markFresh(b, true);
  return b;
}

void ParadoxStore::writeAt(off_t offset, const void* data, std::size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t w = ::pwrite(fd_, p, n, offset);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) throw EngineError(EngineErrorCode::Io, name_, std::strerror(errno));
    p += w;
    n -= static_cast<std::size_t>(w);
    offset += w;
  }
}

void ParadoxStore::writeBlock(int b) {
  writeBlockBytes(b, blockData(b));
  cache_.markFresh(b, false);
}

// Writes the bytes of block b with its head as the store knows it.
void ParadoxStore::writeBlockBytes(int b, unsigned char* data) {
  const Block& blk = block(b);
  encodeBlockHead(data, BlockHead{blk.next, blk.prev, blk.count}, h_.recordSize);
  const auto size = static_cast<std::size_t>(h_.blockSize());
  if (h_.encryption) {
    // A protected table is enciphered block by block: the whole block is written.
    std::vector<unsigned char> out(size);
    px_encrypt_db_block(data, out.data(), h_.encryption, static_cast<unsigned long>(size),
                        static_cast<unsigned long>(b));
    writeAt(blockOffset(b), out.data(), out.size());
    return;
  }
  writeAt(blockOffset(b), data, size);
}

// The head alone: the block's records need not be read for it.
void ParadoxStore::writeBlockHeader(int b) {
  if (h_.encryption) return writeBlock(b);
  const Block& blk = block(b);
  unsigned char head[kBlockHeaderSize];
  encodeBlockHead(head, BlockHead{blk.next, blk.prev, blk.count}, h_.recordSize);
  if (unsigned char* cached = cache_.find(b)) std::memcpy(cached, head, kBlockHeaderSize);
  writeAt(blockOffset(b), head, kBlockHeaderSize);
}

void ParadoxStore::writeRecord(int b, int slot) {
  if (h_.encryption) return writeBlock(b);
  writeAt(blockOffset(b) + static_cast<off_t>(kBlockHeaderSize) + static_cast<off_t>(slot) * h_.recordSize,
          recordIn(b, slot), static_cast<std::size_t>(h_.recordSize));
}

void ParadoxStore::writeCounters() {
  unsigned char* c = headerBytes_.data();
  putLe32(c + 0x06, static_cast<std::uint32_t>(rowCount()));
  putLe16(c + 0x0A, static_cast<std::uint32_t>(lastBlock_));
  putLe16(c + 0x0C, static_cast<std::uint32_t>(fileBlocks_));
  putLe16(c + 0x0E, static_cast<std::uint32_t>(firstBlock_));
  putLe16(c + 0x10, static_cast<std::uint32_t>(lastBlock_));
  writeAt(0x06, c + 0x06, 12);
  if (fileBlocks_ != savedFileBlocks_) {
    putLe16(c + 0x3A, static_cast<std::uint32_t>(fileBlocks_));
    writeAt(0x3A, c + 0x3A, 2);
    savedFileBlocks_ = fileBlocks_;
  }
  if (autoInc_ != savedAutoInc_) {
    putLe32(c + 0x49, autoInc_);
    writeAt(0x49, c + 0x49, 4);
    savedAutoInc_ = autoInc_;
  }
}

void ParadoxStore::remove(std::size_t row) {
  checkWritable();
  ++version_;
  Slot at = locate(row);
  int b = at.block;
  int s = at.slot;
  Block& blk = block(b);
  std::memmove(recordIn(b, s), recordIn(b, s + 1),
               static_cast<std::size_t>(blk.count - s - 1) * static_cast<std::size_t>(h_.recordSize));
  blk.eraseId(s);
  setCount(b, blk.count - 1);
  std::memset(recordIn(b, blk.count), 0, static_cast<std::size_t>(h_.recordSize));
  if (keyLength_ > 0) indexDirty_ = true;
  if (blk.count > 0)
    writeBlock(b);
  else
    releaseBlock(b);
  writeCounters();
}

// Unlinks an empty block and keeps the file dense by moving the last block
// of the file into its place.
void ParadoxStore::releaseBlock(int b) {
  Block& blk = block(b);
  if (blk.prev) {
    block(blk.prev).next = blk.next;
    writeBlockHeader(blk.prev);
  } else {
    firstBlock_ = blk.next;
  }
  if (blk.next) {
    block(blk.next).prev = blk.prev;
    writeBlockHeader(blk.next);
  } else {
    lastBlock_ = blk.prev;
  }
  blk.inChain = false;
  blk.count = 0;
  chain_.erase(b);
  located_ = {};
  writeCounters();  // the chain no longer reaches b
  int last = fileBlocks_;
  cache_.forget(b);
  if (last != b) {
    if (!block(last).inChain) return;  // a free block of another writer stays where it is
    blockData(last);
    cache_.renumber(last, b);
    block(b) = std::move(block(last));
    Block& moved = block(b);
    if (moved.prev)
      block(moved.prev).next = b;
    else
      firstBlock_ = b;
    if (moved.next)
      block(moved.next).prev = b;
    else
      lastBlock_ = b;
    writeBlock(b);
    if (moved.prev) writeBlockHeader(moved.prev);
    if (moved.next) writeBlockHeader(moved.next);
    chain_.renumber(last, b);
  }
  --fileBlocks_;
  blocks_.resize(static_cast<std::size_t>(fileBlocks_) + 1);
  writeCounters();
  if (::ftruncate(fd_, blockOffset(fileBlocks_ + 1)) != 0)
    throw EngineError(EngineErrorCode::Io, name_, std::strerror(errno));
}

void ParadoxStore::empty() {
  checkWritable();
  ++version_;
  chain_.clear();
  forgetIds();
  located_ = {};
  blocks_.clear();
  blocks_.resize(1);
  cache_.reset(static_cast<std::size_t>(h_.blockSize()));
  fileBlocks_ = firstBlock_ = lastBlock_ = 0;
  writeCounters();
  if (::ftruncate(fd_, h_.headerSize) != 0) throw EngineError(EngineErrorCode::Io, name_, std::strerror(errno));
  if (keyLength_ > 0) indexDirty_ = true;
}

}  // namespace lestra::formats::db::paradox
