// Opening a Paradox table, reading its blocks, records and memo blobs.
#include "formats/db/paradox_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "formats/db/paradox_pxlib.h"
#include "formats/db/paradox_table.h"
#include "formats/db/session.h"
#include "platform/codepage.h"
#include "platform/file_system.h"

namespace lestra::formats::db {

std::unique_ptr<RowStore> openParadoxTable(const std::filesystem::path& file, const TableOpenOptions& options) {
  return std::make_unique<paradox::ParadoxStore>(file, options);
}

}  // namespace lestra::formats::db

namespace lestra::formats::db::paradox {

namespace fs = std::filesystem;

namespace {

// Every structural check of the table or memo file fails through here, as an EngineError with the
// Corrupt code naming the object.
[[noreturn]] void corrupt(const std::string& object, const std::string& text) {
  throw EngineError(EngineErrorCode::Corrupt, object, text);
}

}  // namespace

// pread may return fewer bytes than asked, so this loops until all n bytes have arrived. An
// interrupted call is retried. End of file (a return of 0) counts as failure just like an error,
// so a true result always means a completely filled buffer.
bool readAll(int fd, void* buf, std::size_t n, off_t offset) {
  auto* p = static_cast<char*>(buf);
  while (n > 0) {
    ssize_t r = ::pread(fd, p, n, offset);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= static_cast<std::size_t>(r);
    offset += r;
  }
  return true;
}

ParadoxStore::ParadoxStore(const fs::path& path, const TableOpenOptions& options)
    : path_(path), name_(path.string()), readOnly_(options.readOnly) {
  fd_ = ::open(path.c_str(), (readOnly_ ? O_RDONLY : O_RDWR) | O_CLOEXEC);
  // Only a permission or read-only-filesystem refusal falls back to read-only; any other failure
  // is reported below.
  if (fd_ < 0 && !readOnly_ && (errno == EACCES || errno == EROFS)) {
    // A file we may not write is still readable.
    readOnly_ = true;
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd_ < 0) {
    if (errno == ENOENT) throw EngineError(EngineErrorCode::TableNotFound, name_, "Table does not exist");
    throw EngineError(EngineErrorCode::Io, name_, std::strerror(errno));
  }
  // From here on fd_ is open; a constructor that throws gets no destructor call, so the catch
  // below closes the descriptor before rethrowing.
  try {
    // The lock is non-blocking: a busy table fails at once with Locked rather than waiting. Shared
    // locks let several readers in, and an exclusive request fails while anyone else holds either
    // kind.
    if (::flock(fd_, (options.exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0)
      throw EngineError(EngineErrorCode::Locked, name_,
                        options.exclusive ? "Table is in use; exclusive access refused"
                                          : "Table is opened exclusively by another user");
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throw EngineError(EngineErrorCode::Io, name_, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) throw EngineError(EngineErrorCode::Corrupt, name_, "not a regular file");
    std::uint64_t fileSize = static_cast<std::uint64_t>(st.st_size);
    // A header is at most 64 KB (its size is a 16-bit number).
    std::vector<unsigned char> start(static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, 0xFFFF)));
    // A file shorter than 64 KB is read whole; parseHeader gets the real file size to check the
    // header against it.
    if (!readAll(fd_, start.data(), start.size(), 0)) corrupt(name_, "cannot read the header");
    h_ = parseHeader(start, fileSize, name_);
    // A protected table opens once its password is registered; its blocks are
    // enciphered with a key kept in the header, so any registered password serves.
    if (h_.encryption != 0 && !hasAnyTablePassword())
      throw EngineError(EngineErrorCode::PasswordRequired, name_,
                        "Table is password-protected and no table password is registered");
    headerBytes_.assign(start.begin(), start.begin() + h_.headerSize);
    // A table that declares no code page is read in the session's default one.
    if (h_.codePage == 0) {
      cp_ = defaultCodePage();
    } else if (auto cp = platform::Codec::forNumber(h_.codePage)) {
      cp_ = *cp;
    } else {
      throw EngineError(EngineErrorCode::NotSupported, name_,
                        "unknown code page " + std::to_string(h_.codePage));
    }
    for (int i = 0; i < h_.numFields; ++i) {
      FieldDef d;
      d.name = cp_.toUtf8(h_.names[static_cast<std::size_t>(i)]);
      const RawField& f = h_.fields[static_cast<std::size_t>(i)];
      // Alpha and Bytes report their declared size and BCD its info size. Blob fields report their
      // size minus 10, because the last 10 bytes of the field hold the memo pointer and length
      // (see decodeBlob): infoSize 30 gives 20. Every other type reports 0.
      d.type = fieldTypeOf(f.type);
      d.size = f.type == kAlpha || f.type == kBytes ? f.infoSize
               : isBlobType(f.type)                 ? f.infoSize - 10
               : f.type == kBcd                     ? f.infoSize
                                                    : 0;
      defs_.push_back(d);
    }
    // Key fields are the leading fields, so the key is one byte prefix of the record: key fields
    // of lengths 4 and 10 give a 14-byte key.
    for (int i = 0; i < h_.keyFields; ++i)
      keyLength_ += static_cast<std::size_t>(h_.fields[static_cast<std::size_t>(i)].length);
    recsPerBlock_ = h_.recordsPerBlock();
    autoInc_ = h_.autoInc;
    savedAutoInc_ = autoInc_;
    // The cache must know the block size before any blockData call; loadBlocks reads through
    // readBlock and leaves the cache alone.
    cache_.reset(static_cast<std::size_t>(h_.blockSize()));
    loadBlocks(fileSize);
    savedFileBlocks_ = fileBlocks_;
  } catch (...) {
    ::close(fd_);
    fd_ = -1;
    throw;
  }
}

// A destructor must not throw, so a failing sync is swallowed here; call close() explicitly to see
// it.
ParadoxStore::~ParadoxStore() {
  try {
    close();
  } catch (...) {
  }
}

// Walks the chain once: the place and record count of every block, and
// whether the keys are in byte order. The records stay in the file.
void ParadoxStore::loadBlocks(std::uint64_t fileSize) {
  int blockSize = h_.blockSize();
  // Blocks a killed writer added after the last header update still count.
  int present = static_cast<int>(std::min<std::uint64_t>(
      (fileSize - static_cast<std::uint64_t>(h_.headerSize)) / static_cast<std::uint64_t>(blockSize), 65535));
  fileBlocks_ = std::max(h_.fileBlocks, 0);
  chain_.clear();
  firstBlock_ = lastBlock_ = 0;
  int b = h_.firstBlock;
  // Each chain step rejects b above present before indexing, so present + 1 entries always suffice
  // and block numbers can be used directly as indexes.
  std::vector<bool> seen(static_cast<std::size_t>(std::max(present, fileBlocks_)) + 1, false);
  std::vector<unsigned char> data(static_cast<std::size_t>(blockSize));
  // A table written under another collation (or damaged) is not in byte
  // order; searches then sort for themselves and writes check keys one by one.
  std::string lastKey(keyLength_, '\0');
  bool haveKey = false;
  // Across the whole chain each key must be strictly greater than the one before it. An equal or
  // smaller key clears keyOrdered_ for good, and the loop below stops checking once it is false.
  auto ordered = [&](const unsigned char* rec) {
    if (haveKey && std::memcmp(lastKey.data(), rec, keyLength_) >= 0) keyOrdered_ = false;
    std::memcpy(lastKey.data(), rec, keyLength_);
    haveKey = true;
  };
  while (b != 0) {
    // A next-block number of 0 ends the chain; anything else must name a block that lies wholly
    // inside the file.
    if (b < 1 || b > present)
      corrupt(name_, "block chain points to block " + std::to_string(b) + " outside the file");
    if (seen[static_cast<std::size_t>(b)]) corrupt(name_, "block chain loops at block " + std::to_string(b));
    seen[static_cast<std::size_t>(b)] = true;
    readBlock(b, data.data());
    BlockHead head = decodeBlockHead(data.data(), h_.recordSize, recsPerBlock_, b, name_);
    if (keyLength_ > 0 && keyOrdered_)
      for (int i = 0; i < head.count; ++i)
        ordered(data.data() + kBlockHeaderSize + static_cast<std::size_t>(i) * static_cast<std::size_t>(h_.recordSize));
    if (b > fileBlocks_) fileBlocks_ = b;
    // The block's records take ids starting at nextId_, so a first block of 3 records holds ids 1
    // to 3 and the next block starts at 4.
    chain_.insertAfter(lastBlock_, b, head.count, nextId_);
    nextId_ += static_cast<std::uint64_t>(head.count);
    if (firstBlock_ == 0) firstBlock_ = b;
    lastBlock_ = b;
    b = head.next;
  }
}

// Reads straight from the file, bypassing the cache. Protected tables are deciphered in place, and
// the cipher is given the block number as well as the block bytes.
void ParadoxStore::readBlock(int b, unsigned char* out) const {
  const auto blockSize = static_cast<std::size_t>(h_.blockSize());
  if (!readAll(fd_, out, blockSize, blockOffset(b))) corrupt(name_, "cannot read block " + std::to_string(b));
  if (h_.encryption)
    px_decrypt_db_block(out, out, h_.encryption, static_cast<unsigned long>(blockSize), static_cast<unsigned long>(b));
}

// Const, yet it fills the cache. The slot taken may evict a block that was never written, and the
// flush callback writes that block first, hence the const_cast. If the read fails, the slot is
// forgotten so its zeroed bytes never pass for block b.
unsigned char* ParadoxStore::blockData(int b) const {
  if (unsigned char* data = cache_.find(b)) return data;
  auto* self = const_cast<ParadoxStore*>(this);
  unsigned char* data =
      cache_.take(b, [self](int fresh, unsigned char* bytes) { self->writeBlockBytes(fresh, bytes); });
  try {
    readBlock(b, data);
  } catch (...) {
    cache_.forget(b);
    throw;
  }
  return data;
}

// Sequential reads step forward through up to 4 following blocks before falling back to a full
// chain search. Example: located_ covers rows 100 to 149 (first 100, count 50); row 160 moves to
// the next block, first 150, and if that block holds 20 rows the result is slot 10.
ParadoxStore::Slot ParadoxStore::locateAnew(std::size_t row) const {
  Located& at = located_;
  if (at.block && row >= at.first) {
    if (row < at.first + static_cast<std::size_t>(at.count)) return {at.block, static_cast<int>(row - at.first)};
    // The next rows of a scan are in the next blocks of the chain.
    for (int b = chain_.next(at.block), steps = 0; b && steps < 4; b = chain_.next(b), ++steps) {
      at.first += static_cast<std::size_t>(at.count);
      at.block = b;
      at.count = count(b);
      if (row < at.first + static_cast<std::size_t>(at.count)) return {b, static_cast<int>(row - at.first)};
    }
  }
  BlockChain::Place p = chain_.find(row);
  // When no block holds the row, located_ is left with block 0 and count 0.
  at = {p.block, p.first, p.block ? count(p.block) : 0};
  return {at.block, static_cast<int>(row - at.first)};
}

std::uint64_t ParadoxStore::rowId(std::size_t row) const {
  Slot s = locate(row);
  std::uint64_t id = chain_.idAt(s.block, s.slot);
  noteBlockOf(id, s.block);
  return id;
}

// Ids start at 1, so 0 never names a row. The lookup tries the hinted block, then the block looked
// up last, then a search of the whole chain.
std::optional<std::size_t> ParadoxStore::rowOfId(std::uint64_t id) const {
  if (id == 0) return std::nullopt;
  auto rowIn = [&](int b) -> std::optional<std::size_t> {
    // A hinted block may since have been released or left the chain, so it is checked before use.
    if (b <= 0 || b > fileBlocks_ || !chain_.contains(b)) return std::nullopt;
    int slot = chain_.slotOf(b, id);
    if (slot < 0) return std::nullopt;
    noteBlockOf(id, b);
    return chain_.rowsBefore(b) + static_cast<std::size_t>(slot);
  };
  // Ids share slots modulo 256: ids 44 and 300 both use slot 44, hence the comparison with the
  // stored id.
  const auto& hint = idHints_[id % kIdHints];
  if (hint.first == id)
    if (auto row = rowIn(hint.second)) return row;
  if (located_.block)
    if (auto row = rowIn(located_.block)) return row;
  return chain_.rowOfId(id);
}

Value ParadoxStore::read(std::size_t row, std::size_t field) const {
  const RawField& f = h_.fields[field];
  const unsigned char* p = record(row) + f.offset;
  Value v;
  // decodeField returns false for a field whose bytes are not all in the record; those are read
  // from the memo file.
  if (decodeField(f, p, cp_, name_, row, defs_[field].name, v)) return v;
  return decodeBlob(field, p);
}

fs::path ParadoxStore::siblingPath(const char* upperExt) const {
  std::string stem = path_.stem().string();
  if (auto found = platform::findInDirectory(path_.parent_path(), stem + upperExt)) return *found;
  // New companion files follow the letter case of the table's extension.
  std::string ext = path_.extension().string();
  // ext[1] is the first letter after the dot: for orders.db, ".PX" becomes orders.px.
  bool lower = !ext.empty() && ext[1] >= 'a' && ext[1] <= 'z';
  return path_.parent_path() / (stem + (lower ? platform::utf8Lower(upperExt) : std::string(upperExt)));
}

// Tried only once. A failure is kept in blobError_ and reported on every later blob read, so
// non-blob fields of a table with a missing or bad .MB file still read.
void ParadoxStore::openBlobFile() const {
  if (blobTried_) return;
  blobTried_ = true;
  auto mb = platform::findInDirectory(path_.parent_path(), path_.stem().string() + ".MB");
  if (!mb) {
    blobError_ = "memo file (.MB) is missing";
    return;
  }
  mbName_ = mb->string();
  mbFd_ = ::open(mb->c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (mbFd_ < 0 || ::fstat(mbFd_, &st) != 0) {
    blobError_ = "cannot open the memo file " + mbName_;
    return;
  }
  if (!S_ISREG(st.st_mode)) {
    blobError_ = "memo file " + mbName_ + " is not a regular file";
    return;
  }
  mbSize_ = static_cast<std::uint64_t>(st.st_size);
  // No valid blob offset lies below 4096, so a smaller file cannot hold any blob.
  if (mbSize_ < 4096) blobError_ = "memo file " + mbName_ + " is truncated";
}

// Blob bytes beyond the record's leader live in the .MB file: a block of type 2
// holds one blob after a 9-byte head (17 for graphics), a block of type 3 holds
// up to 64 small blobs found through a table of 5-byte entries at offset 12.
// pxlib 0.6.8 aborts (stack smashing) while opening every .MB file we tried, so
// the blocks are read here, after checking every pointer against the file size.
Value ParadoxStore::decodeBlob(std::size_t field, const unsigned char* p) const {
  const RawField& f = h_.fields[field];
  // The last 10 bytes of the field hold the memo file pointer, at leader, and the blob length, at
  // leader + 4.
  int leader = f.length - 10;
  std::uint32_t size = le32(p + leader + 4);
  bool graphic = f.type == kGraphic;
  // The stored length of a graphic blob counts 8 bytes that are not returned: size 108 yields 100
  // bytes.
  std::int64_t blobSize = graphic ? static_cast<std::int64_t>(size) - 8 : size;
  if (h_.encryption)
    throw EngineError(EngineErrorCode::NotSupported, name_, "memo files of password-protected tables cannot be read");
  auto bad = [&](const std::string& why) {
    corrupt(mbName_.empty() ? name_ : mbName_, "blob of field " + defs_[field].name + ": " + why);
  };
  openBlobFile();
  if (!blobError_.empty()) corrupt(name_, blobError_);
  std::uint32_t ptr = le32(p + leader);
  // The low byte is a slot index and the upper 24 bits are an offset in steps of 256: 0x00012305
  // gives offset 0x12300 and index 5.
  std::uint64_t offset = ptr & 0xFFFFFF00u;
  unsigned index = ptr & 0xFFu;
  if (offset < 4096 || offset + 12 > mbSize_ || size > mbSize_) bad("pointer outside the memo file");
  unsigned char head[17];
  if (!readAll(mbFd_, head, 12, static_cast<off_t>(offset))) bad("cannot read the memo file");
  std::uint64_t start = 0, length = 0;
  // A single-blob block must carry index 0xFF and repeat the blob size at byte 3 of its head.
  if (head[0] == 2) {
    if (index != 0xFF) bad("bad blob index");
    if (le32(head + 3) != size) bad("blob size mismatch");
    start = offset + (graphic ? 17 : 9);
    length = static_cast<std::uint64_t>(blobSize);
  } else if (head[0] == 3) {
    unsigned char entry[5];
    // Entry byte 0 times 16 is the blob's offset inside the block. Bytes 1 and 4 give its length:
    // (entry[1] - 1) * 16 + entry[4], so entry[1] = 3 with entry[4] = 5 means 37 bytes.
    std::uint64_t at = offset + 12 + index * 5u;
    if (index >= 64 || at + 5 > mbSize_ || !readAll(mbFd_, entry, 5, static_cast<off_t>(at))) bad("bad blob index");
    if (static_cast<std::uint64_t>((static_cast<int>(entry[1]) - 1) * 16 + entry[4]) != size)
      bad("blob size mismatch");
    start = offset + entry[0] * 16u + (graphic ? 8 : 0);
    length = static_cast<std::uint64_t>(blobSize);
  } else {
    bad("pointer to a block of type " + std::to_string(head[0]));
  }
  // Both branches have set start and length by now; this checks that the blob ends inside the
  // file.
  if (start + length > mbSize_) bad("blob runs past the end of the memo file");
  std::string bytes(static_cast<std::size_t>(length), '\0');
  if (!readAll(mbFd_, bytes.data(), bytes.size(), static_cast<off_t>(start))) bad("cannot read the memo file");
  if (f.type == kMemoBlob || f.type == kFmtMemoBlob) {
    // Memo text ends at a NUL when the writer padded it.
    auto nul = bytes.find('\0');
    if (nul != std::string::npos) bytes.resize(nul);
    return cp_.toUtf8(bytes);
  }
  return Bytes{std::move(bytes)};
}

// The primary index, unnamed and built from the leading key fields, comes first and only when the
// table has key fields; extraIndexes_ follow it.
std::vector<IndexDef> ParadoxStore::indexes() const {
  std::vector<IndexDef> out;
  if (h_.keyFields > 0) {
    IndexDef primary{"", {}, true, true};
    for (int i = 0; i < h_.keyFields; ++i) primary.fields.push_back(defs_[static_cast<std::size_t>(i)].name);
    out.push_back(primary);
  }
  out.insert(out.end(), extraIndexes_.begin(), extraIndexes_.end());
  return out;
}

// Both values are encoded as the field's stored bytes and compared with memcmp, the order the key
// blocks keep. An out-of-range field, or a value that cannot be coerced or encoded, falls back to
// compareValues. The result is always -1, 0 or 1.
int ParadoxStore::compare(std::size_t field, const Value& a, const Value& b) const {
  if (field >= defs_.size()) return compareValues(a, b);
  // Compare in the table's own encoding, the order its key blocks keep.
  std::size_t n = static_cast<std::size_t>(h_.fields[field].length);
  std::vector<unsigned char> x(n), y(n);
  try {
    encodeValue(field, coerceValue(a, defs_[field], name_), x.data());
    encodeValue(field, coerceValue(b, defs_[field], name_), y.data());
  } catch (const EngineError&) {
    return compareValues(a, b);
  }
  int c = std::memcmp(x.data(), y.data(), n);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void ParadoxStore::sync() {
  if (closed_ || readOnly_) return;
  // The index is written before fsync so the flush covers it too.
  if (indexDirty_) writePrimaryIndex();
  if (::fsync(fd_) != 0) throw EngineError(EngineErrorCode::Io, name_, std::strerror(errno));
}

// Both descriptors are closed even when sync throws, and the error is rethrown afterwards. closed_
// is set first, so a later call, such as the one from the destructor, does nothing.
void ParadoxStore::close() {
  if (closed_) return;
  std::exception_ptr pending;
  try {
    sync();
  } catch (...) {
    pending = std::current_exception();
  }
  closed_ = true;
  if (mbFd_ >= 0) ::close(mbFd_);
  mbFd_ = -1;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (pending) std::rethrow_exception(pending);
}

}  // namespace lestra::formats::db::paradox
