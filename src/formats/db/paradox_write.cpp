// Writing a Paradox table: records into blocks in key order, block splits and
// releases. Every write goes to the operating system (pwrite) before the call
// returns; a new block is written before a link publishes it.
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "formats/db/paradox_pxlib.h"
#include "formats/db/paradox_store.h"
#include "platform/file_system.h"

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
  int b = chain_.lastWhere([&](int x) { return count(x) > 0 && compareKeyBytes(recordIn(x, 0), rec) < 0; });
  std::size_t pos = 0;
  if (b) {
    int lo = 0, hi = count(b);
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
    // The key moved: the row is put at its new place before it leaves the
    // old one, so that a writer killed in between leaves it twice, never
    // not at all.
    std::uint64_t id = rowId(row);
    const std::size_t target = keyLowerBound(r);
    place(target, rec, id);
    const std::size_t old = target <= row ? row + 1 : row;
    removeRow(old);
    indexDirty_ = true;
    writeCounters();
    return target <= row ? target : target - 1;
  }
  Slot at = locate(row);
  std::memcpy(recordIn(at.block, at.slot), rec.data(), rec.size());
  writeRecord(at.block, at.slot);
  writeCounters();
  return row;
}

// Puts a record with its row id at row position pos; returns the position (unchanged).
std::size_t ParadoxStore::place(std::size_t pos, const std::string& rec, std::uint64_t id) {
  // Puts the record at slot of block b and counts it.
  auto put = [&](int b, int slot) {
    std::memcpy(recordIn(b, slot), rec.data(), rec.size());
    chain_.insertRow(b, slot, id);
    noteBlockOf(id, b);
    located_ = {};
  };
  std::size_t n = rowCount();
  if (n == 0 || (pos == n && count(lastBlock_) >= recsPerBlock_)) {
    int b = allocateBlock();
    const int prev = lastBlock_;
    std::memcpy(recordIn(b, 0), rec.data(), rec.size());
    chain_.insertAfter(prev, b, 1, id);
    noteBlockOf(id, b);
    chainChanged();
    writeBlock(b);  // the new block first; linking it publishes it
    if (prev) writeBlockHeader(prev);
    return pos;
  }
  if (pos == n) {
    int b = lastBlock_;
    int slot = count(b);
    put(b, slot);
    writeRecord(b, slot);
    writeBlockHeader(b);
    return pos;
  }
  Slot at = locate(pos);
  int b = at.block;
  int s = at.slot;
  if (int p = chain_.prev(b); s == 0 && p && count(p) < recsPerBlock_) {
    int slot = count(p);
    put(p, slot);
    writeRecord(p, slot);
    writeBlockHeader(p);
    return pos;
  }
  if (count(b) < recsPerBlock_) {
    std::memmove(recordIn(b, s + 1), recordIn(b, s),
                 static_cast<std::size_t>(count(b) - s) * static_cast<std::size_t>(h_.recordSize));
    put(b, s);
    writeBlock(b);
    return pos;
  }
  // Full block whose next block has room: its last row moves to the front of
  // that block (written there first), so that blocks near the end, where
  // rows are put and moved most, stay full.
  if (int nx = chain_.next(b); nx && count(nx) < recsPerBlock_) {
    const int last = count(b) - 1;
    const std::uint64_t lastId = chain_.idAt(b, last);
    std::memmove(recordIn(nx, 1), recordIn(nx, 0),
                 static_cast<std::size_t>(count(nx)) * static_cast<std::size_t>(h_.recordSize));
    std::memcpy(recordIn(nx, 0), recordIn(b, last), static_cast<std::size_t>(h_.recordSize));
    chain_.insertRow(nx, 0, lastId);
    noteBlockOf(lastId, nx);
    writeBlock(nx);
    std::memset(recordIn(b, last), 0, static_cast<std::size_t>(h_.recordSize));
    chain_.eraseRow(b, last);
    located_ = {};
    writeBlock(b);
    return place(pos, rec, id);
  }
  // Full block: split it, moving its upper half into a new block after it.
  // The last block of the chain gives up only its last row: rows are put
  // near the end far more often than in between, and the blocks before the
  // last then stay full.
  int nbNum = allocateBlock();
  int half = b == lastBlock_ && count(b) > 1 ? count(b) - 1 : count(b) / 2;
  int moved = count(b) - half;
  std::memcpy(recordIn(nbNum, 0), recordIn(b, half), static_cast<std::size_t>(moved) * static_cast<std::size_t>(h_.recordSize));
  std::memset(recordIn(b, half), 0, static_cast<std::size_t>(moved) * static_cast<std::size_t>(h_.recordSize));
  chain_.splitInto(b, half, nbNum);
  chainChanged();
  writeBlock(nbNum);
  writeBlock(b);
  if (int next = chain_.next(nbNum)) writeBlockHeader(next);
  return place(pos, rec, id);
}

int ParadoxStore::allocateBlock() {
  int b = ++fileBlocks_;
  if (b > 65535) {
    --fileBlocks_;
    throw EngineError(EngineErrorCode::General, name_, "Table is full");
  }
  // The new block lives in the cache until it is written.
  cache_.forget(b);
  cache_.take(b, [this](int fresh, unsigned char* bytes) { writeBlockBytes(fresh, bytes); });
  cache_.markFresh(b, true);
  return b;
}

void ParadoxStore::writeAt(off_t offset, const void* data, std::size_t n) {
  const char* p = static_cast<const char*>(data);
  if (!platform::writeFits()) throw EngineError(EngineErrorCode::Io, name_, std::strerror(errno));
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
  encodeBlockHead(data, BlockHead{chain_.next(b), chain_.prev(b), count(b)}, h_.recordSize);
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
  unsigned char head[kBlockHeaderSize];
  encodeBlockHead(head, BlockHead{chain_.next(b), chain_.prev(b), count(b)}, h_.recordSize);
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
  removeRow(row);
  writeCounters();
}

// Takes the row out of its block. A block just before the last one is
// filled up again from the last, so that only the last block of the chain is
// partly filled when rows are taken out and put back near the end; the moved
// row is written into its new block before it leaves the last one.
void ParadoxStore::removeRow(std::size_t row) {
  Slot at = locate(row);
  int b = at.block;
  int s = at.slot;
  const int before = count(b);
  std::memmove(recordIn(b, s), recordIn(b, s + 1),
               static_cast<std::size_t>(before - s - 1) * static_cast<std::size_t>(h_.recordSize));
  std::memset(recordIn(b, before - 1), 0, static_cast<std::size_t>(h_.recordSize));
  if (keyLength_ > 0) indexDirty_ = true;
  if (before == 1) {
    releaseBlock(b);
    return;
  }
  chain_.eraseRow(b, s);
  located_ = {};
  // Near the end of the chain the gap moves on to the last block: each block
  // takes the first row of the next one.
  constexpr int kNearEnd = 4;
  int steps = 0;
  for (int x = chain_.next(b); x && x != lastBlock_; x = chain_.next(x))
    if (++steps >= kNearEnd) break;
  if (steps >= kNearEnd) {
    writeBlock(b);
    return;
  }
  for (int cur = b;;) {
    const int nx = chain_.next(cur);
    const int n = count(cur);
    if (nx == 0 || count(nx) == 0 || n >= recsPerBlock_) {
      writeBlock(cur);
      return;
    }
    const std::uint64_t movedId = chain_.idAt(nx, 0);
    std::memcpy(recordIn(cur, n), recordIn(nx, 0), static_cast<std::size_t>(h_.recordSize));
    chain_.insertRow(cur, n, movedId);
    noteBlockOf(movedId, cur);
    writeBlock(cur);
    const int left = count(nx);
    if (left == 1) {
      releaseBlock(nx);
      return;
    }
    std::memmove(recordIn(nx, 0), recordIn(nx, 1),
                 static_cast<std::size_t>(left - 1) * static_cast<std::size_t>(h_.recordSize));
    std::memset(recordIn(nx, left - 1), 0, static_cast<std::size_t>(h_.recordSize));
    chain_.eraseRow(nx, 0);
    located_ = {};
    cur = nx;
  }
}

// Unlinks an empty block and keeps the file dense by moving the last block
// of the file into its place.
void ParadoxStore::releaseBlock(int b) {
  const int prev = chain_.prev(b);
  const int next = chain_.next(b);
  chain_.erase(b);
  chainChanged();
  if (prev) writeBlockHeader(prev);
  if (next) writeBlockHeader(next);
  writeCounters();  // the chain no longer reaches b
  int last = fileBlocks_;
  cache_.forget(b);
  if (last != b) {
    if (!chain_.contains(last)) return;  // a free block of another writer stays where it is
    blockData(last);
    cache_.renumber(last, b);
    chain_.renumber(last, b);
    chainChanged();
    writeBlock(b);
    if (int p = chain_.prev(b)) writeBlockHeader(p);
    if (int n = chain_.next(b)) writeBlockHeader(n);
  }
  --fileBlocks_;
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
  cache_.reset(static_cast<std::size_t>(h_.blockSize()));
  fileBlocks_ = firstBlock_ = lastBlock_ = 0;
  writeCounters();
  if (::ftruncate(fd_, h_.headerSize) != 0) throw EngineError(EngineErrorCode::Io, name_, std::strerror(errno));
  if (keyLength_ > 0) indexDirty_ = true;
}

}  // namespace lestra::formats::db::paradox
