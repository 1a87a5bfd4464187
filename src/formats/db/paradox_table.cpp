/*
 * Reads and edits Paradox table files (.DB) behind the RowStore interface; pxlib is used only to
 * create headers and to convert BCD values. The constructor parses and checks the header, then
 * walks the doubly linked chain of data blocks into memory, where rows_ maps each row position to
 * a block and slot and ids_ gives each row a stable id. Every edit changes the in-memory block
 * first and then writes the touched block, record or header counters back with pwrite, enciphering
 * whole blocks for protected tables. Keyed tables keep rows in key byte order, and the primary
 * index (.PX) is rebuilt from the block chain on sync or close whenever indexDirty_ is set. Blob
 * fields are read from the .MB companion file, but only blobs that fit in the record are written.
 */
#include "formats/db/paradox_table.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <paradox.h>  // pxlib declares no C linkage itself

// Block ciphers of protected tables; exported by libpx, not in its header.
void px_encrypt_db_block(unsigned char* src, unsigned char* dest, unsigned long encryption,
                         unsigned long blocksize, unsigned long blockno);
void px_decrypt_db_block(unsigned char* src, unsigned char* dest, unsigned long encryption,
                         unsigned long blocksize, unsigned long blockno);
}

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "formats/db/engine_error.h"
#include "formats/db/session.h"
#include "platform/codepage.h"
#include "platform/file_system.h"

namespace lestra::formats::db {

namespace fs = std::filesystem;

namespace {

// ---- pxlib glue: errors are recorded, never printed, never fatal ----

thread_local std::string pxLastError;

// Installed by newPxDoc for every pxlib document: warnings are dropped, and the text of any other
// error is kept per thread in pxLastError so a caller can put it into the EngineError it throws.
void pxErrorHandler(pxdoc_t*, int level, const char* msg, void*) {
  if (level == PX_Warning) return;
  pxLastError = msg ? msg : "pxlib error";
}
// A zero size is raised to one byte so the allocator never hands pxlib the null pointer that
// malloc(0) may return.
void* pxAlloc(pxdoc_t*, size_t size, const char*) { return std::malloc(size ? size : 1); }
// Same rule as pxAlloc: realloc to size 0 may free the block and return null, so at least one byte
// is kept.
void* pxRealloc(pxdoc_t*, void* mem, size_t size, const char*) {
  return std::realloc(mem, size ? size : 1);
}
void pxFree(pxdoc_t*, void* mem) { std::free(mem); }

// Each call gives a fresh document wired to the handlers above; the caller owns it and ends it
// with PX_delete, and writePrimaryIndex and createParadoxTable check for a null result.
pxdoc_t* newPxDoc() { return PX_new3(pxErrorHandler, pxAlloc, pxRealloc, pxFree, nullptr); }

// ---- little helpers ----

std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// Little-endian decoding used for header and block-header fields, e.g. bytes 10 02 00 00 give
// 0x210 = 528.
std::uint32_t le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
// Writes the low 16 bits of v; callers pass negative offsets through it, so (0 - 1) * 20 = -20
// lands as the two's complement bytes EC FF.
void putLe16(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
void putLe32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// All-zero bytes are how an empty (null) value is stored; encodeInt and encodeDouble never produce
// them for a real number, because each turns the top bit of zero into 0x80.
bool allZero(const unsigned char* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (p[i]) return false;
  return true;
}

// Paradox numbers are big-endian with the sign bit flipped (negative values
// fully inverted), so that their bytes sort like their values.
std::int64_t decodeInt(const unsigned char* p, int n) {
  // Worked example for n = 2: bytes 80 05 give 0x8005, and flipping bit 15 leaves 5; bytes 7F FB
  // give 0x7FFB, flipping gives 0xFFFB with the sign set, and extension to 64 bits yields -5.
  std::uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  // The sign is the top bit of the n-byte width, bit 8n - 1: bit 15 for shorts, bit 31 for longs.
  std::uint64_t sign = std::uint64_t{1} << (8 * n - 1);
  v ^= sign;
  // (sign << 1) - 1 masks the n bytes; every bit above them is set so the two's complement value
  // carries over to 64 bits.
  if (v & sign) v |= ~((sign << 1) - 1);  // sign-extend
  return static_cast<std::int64_t>(v);
}
// Inverse of decodeInt: the two's complement value with the top bit of the n-byte width flipped,
// written big-endian; bits above the width are dropped, so the value must fit n bytes (n = 2: 5
// becomes 80 05, -5 becomes 7F FB).
void encodeInt(unsigned char* p, int n, std::int64_t value) {
  std::uint64_t v = static_cast<std::uint64_t>(value);
  v ^= std::uint64_t{1} << (8 * n - 1);
  for (int i = n - 1; i >= 0; --i) {
    p[i] = static_cast<unsigned char>(v);
    v >>= 8;
  }
}
// A set top bit marks a stored non-negative number, whose IEEE bits are the bytes with that bit
// cleared; a clear top bit marks a negative number stored fully inverted. Example: 1.0 is stored
// as BF F0 00 ... and read back as the bits 3F F0 00 ....
double decodeDouble(const unsigned char* p) {
  unsigned char b[8];
  std::memcpy(b, p, 8);
  if (b[0] & 0x80)
    b[0] &= 0x7F;
  else
    for (auto& c : b) c = static_cast<unsigned char>(~c);
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits = (bits << 8) | b[i];
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}
// Stores the IEEE bits big-endian, then sets the top bit of non-negative values and inverts
// negative ones, so an unsigned byte comparison orders stored values like the numbers; key checks
// and compare rely on this.
void encodeDouble(unsigned char* p, double d) {
  // Negative zero would be stored inverted as 7F FF ..., unlike 0.0 at 80 00 ...; folding it into
  // 0.0 keeps equal values byte-equal for key comparisons.
  if (d == 0) d = 0;  // no negative zero
  std::uint64_t bits;
  std::memcpy(&bits, &d, 8);
  for (int i = 7; i >= 0; --i) {
    p[i] = static_cast<unsigned char>(bits);
    bits >>= 8;
  }
  if (p[0] & 0x80)
    for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(~p[i]);
  else
    p[0] |= 0x80;
}

// Timestamps are stored as a double count of milliseconds and split with this into a day number
// and a time of day.
constexpr std::int64_t kMsPerDay = 86400000;

// ---- field types ----

struct RawField {
  // Type code as read from the header's two-byte field entry; length and offset place the field in
  // a record, offsets being running sums of the lengths in field order.
  unsigned char type = 0;
  int infoSize = 0;  // as in the header (BCD: digits)
  int length = 0;    // bytes in the record
  int offset = 0;
};

// BCD fields always take 17 bytes in a record whatever their digit count; every other type takes
// exactly the size its header entry gives.
int storageLength(unsigned char type, int infoSize) {
  return type == pxfBCD ? 17 : infoSize;
}

// Blob-like fields keep a leader of inline bytes followed by a 10-byte tail that points into the
// .MB file; see decodeBlob.
bool isBlobType(unsigned char t) {
  return t == pxfMemoBLOb || t == pxfBLOb || t == pxfFmtMemoBLOb || t == pxfOLE ||
         t == pxfGraphic;
}

// Checks a field type and its header size; empty when fine.
std::string checkFieldType(unsigned char type, int size) {
  // Fixed-width types must match their byte width exactly; blob sizes 10 to 250 are a 0 to 240
  // byte leader plus the 10-byte tail; BCD sizes count decimals, not bytes. An unknown type
  // rejects the whole header.
  switch (type) {
    case pxfAlpha:
    case pxfBytes:
      return size >= 1 && size <= 255 ? "" : "bad size";
    case pxfDate:
    case pxfLong:
    case pxfTime:
    case pxfAutoInc:
      return size == 4 ? "" : "bad size";
    case pxfShort:
      return size == 2 ? "" : "bad size";
    case pxfCurrency:
    case pxfNumber:
    case pxfTimestamp:
      return size == 8 ? "" : "bad size";
    case pxfLogical:
      return size == 1 ? "" : "bad size";
    case pxfMemoBLOb:
    case pxfBLOb:
    case pxfFmtMemoBLOb:
    case pxfOLE:
    case pxfGraphic:
      return size >= 10 && size <= 250 ? "" : "bad size";
    case pxfBCD:
      return size >= 0 && size <= 32 ? "" : "bad size";
    default:
      return "unknown type";
  }
}

// Unknown codes never arrive here from a parsed header because checkFieldType rejects them;
// pxfBytes has no case of its own and maps through the default.
FieldType fieldTypeOf(unsigned char t) {
  switch (t) {
    case pxfAlpha: return FieldType::String;
    case pxfDate: return FieldType::Date;
    case pxfShort: return FieldType::SmallInt;
    case pxfLong: return FieldType::Integer;
    case pxfCurrency: return FieldType::Currency;
    case pxfNumber: return FieldType::Float;
    case pxfLogical: return FieldType::Boolean;
    case pxfMemoBLOb: return FieldType::Memo;
    case pxfBLOb: return FieldType::Blob;
    case pxfFmtMemoBLOb: return FieldType::FmtMemo;
    case pxfOLE: return FieldType::Ole;
    case pxfGraphic: return FieldType::Graphic;
    case pxfTime: return FieldType::Time;
    case pxfTimestamp: return FieldType::DateTime;
    case pxfAutoInc: return FieldType::AutoInc;
    case pxfBCD: return FieldType::Bcd;
    default: return FieldType::Bytes;
  }
}

// Paradox type and header size for a field definition.
std::pair<unsigned char, int> paradoxTypeOf(const FieldDef& f, const std::string& object) {
  // bad always throws; its pair return type only lets it stand in a return statement, as at the
  // end of the switch.
  auto bad = [&](const std::string& why) -> std::pair<unsigned char, int> {
    throw EngineError(EngineErrorCode::InvalidValue, object, "Field " + f.name + ": " + why);
  };
  // Blob header size is the requested leader plus the 10-byte tail, with size 0 taking a 10-byte
  // leader: size 0 gives 20 and size 240 gives 250, inside the 10 to 250 range checkFieldType
  // accepts.
  auto leader = [&]() {
    int n = f.size == 0 ? 10 : f.size;
    if (n < 1 || n > 240) bad("blob size must be 1 to 240");
    return n + 10;
  };
  // The header size returned here is what parseHeader later reads back: the byte count for strings
  // and bytes, the decimals for BCD, the byte width for fixed types.
  switch (f.type) {
    case FieldType::String:
      if (f.size < 1 || f.size > 255) bad("string size must be 1 to 255");
      return {pxfAlpha, f.size};
    case FieldType::Bytes:
      if (f.size < 1 || f.size > 255) bad("bytes size must be 1 to 255");
      return {pxfBytes, f.size};
    case FieldType::SmallInt: return {pxfShort, 2};
    case FieldType::Integer: return {pxfLong, 4};
    case FieldType::AutoInc: return {pxfAutoInc, 4};
    case FieldType::Float: return {pxfNumber, 8};
    case FieldType::Currency: return {pxfCurrency, 8};
    case FieldType::Bcd:
      if (f.size < 0 || f.size > 32) bad("BCD decimals must be 0 to 32");
      return {pxfBCD, f.size};
    case FieldType::Date: return {pxfDate, 4};
    case FieldType::Time: return {pxfTime, 4};
    case FieldType::DateTime: return {pxfTimestamp, 8};
    case FieldType::Boolean: return {pxfLogical, 1};
    case FieldType::Memo: return {pxfMemoBLOb, leader()};
    case FieldType::FmtMemo: return {pxfFmtMemoBLOb, leader()};
    case FieldType::Blob: return {pxfBLOb, leader()};
    case FieldType::Graphic: return {pxfGraphic, leader()};
    case FieldType::Ole: return {pxfOLE, leader()};
  }
  // Reached only by a FieldType value outside the listed enumerators.
  return bad("unknown type");
}

// ---- header ----

struct Header {
  // Values as stored in the fixed part of the header; fileBlocks, firstBlock and lastBlock seed
  // loadBlocks, which keeps its own working copies.
  int recordSize = 0;
  int headerSize = 0;
  int fileType = 0;
  int maxTableSize = 0;
  std::uint32_t numRecords = 0;
  int fileBlocks = 0;
  int firstBlock = 0;
  int lastBlock = 0;
  int numFields = 0;
  int keyFields = 0;
  int versionId = 0;
  int codePage = 0;
  std::uint32_t encryption = 0;  // 0: not protected
  std::vector<RawField> fields;
  std::vector<std::string> names;  // bytes of the table's code page
  // maxTableSize is the block size in kilobytes, one of 1, 2, 4, 8, 16 or 32 after parseHeader; 2
  // means 2048-byte blocks.
  int blockSize() const { return maxTableSize * 1024; }
};

// Every format fault found while reading raises this, naming the table or the memo file as the
// object.
[[noreturn]] void corrupt(const std::string& object, const std::string& text) {
  throw EngineError(EngineErrorCode::Corrupt, object, text);
}

// Loops because pread may return fewer bytes than asked; an interruption by a signal is retried,
// while an error or end of file before n bytes returns false.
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

// Reads and checks everything pxlib would trust: sizes, types, names.
Header parseHeader(int fd, std::uint64_t fileSize, const std::string& object) {
  Header h;
  // 0x58 bytes is the smallest header parsed here, the start of field info in older versions; a
  // shorter file is rejected before any field is read.
  if (fileSize < 0x58) corrupt(object, "file too short for a Paradox header");
  unsigned char fixed[0x78] = {};
  // The buffer is zero-filled so that a file between 0x58 and 0x78 bytes long leaves the unread
  // tail as zeros.
  std::size_t fixedLen = std::min<std::uint64_t>(fileSize, sizeof fixed);
  if (!readAll(fd, fixed, fixedLen, 0)) corrupt(object, "cannot read the header");
  h.recordSize = le16(fixed + 0x00);
  h.headerSize = le16(fixed + 0x02);
  h.fileType = fixed[0x04];
  h.maxTableSize = fixed[0x05];
  h.numRecords = le32(fixed + 0x06);
  h.fileBlocks = le16(fixed + 0x0C);
  h.firstBlock = le16(fixed + 0x0E);
  h.lastBlock = le16(fixed + 0x10);
  // Counts are read as signed so that a corrupt large value turns negative and fails the range
  // checks below instead of wrapping.
  h.numFields = static_cast<std::int16_t>(le16(fixed + 0x21));
  h.keyFields = static_cast<std::int16_t>(le16(fixed + 0x23));
  h.versionId = fixed[0x39];
  if (h.fileType != pxfFileTypIndexDB && h.fileType != pxfFileTypNonIndexDB)
    corrupt(object, "not a Paradox table (file type " + std::to_string(h.fileType) + ")");
  if (h.versionId < 3 || h.versionId > 12)
    corrupt(object, "unknown Paradox file version " + std::to_string(h.versionId));
  const int sizes[] = {1, 2, 4, 8, 16, 32};
  if (std::find(std::begin(sizes), std::end(sizes), h.maxTableSize) == std::end(sizes))
    corrupt(object, "bad block size " + std::to_string(h.maxTableSize));
  // From version 5 on a data header precedes the field info, moving it from 0x58 to 0x78, moving
  // the encryption key and adding the code page; older headers leave codePage at 0.
  bool dataHeader = h.versionId >= 5;
  std::size_t infoStart = dataHeader ? 0x78 : 0x58;
  if (h.numFields < 1 || h.numFields > 255)
    corrupt(object, "bad field count " + std::to_string(h.numFields));
  if (h.keyFields < 0 || h.keyFields > h.numFields)
    corrupt(object, "bad key field count " + std::to_string(h.keyFields));
  // headerSize must cover at least the start of the field info and lie inside the file, so that
  // the whole header can be read into head below.
  if (h.headerSize < static_cast<int>(infoStart) || static_cast<std::uint64_t>(h.headerSize) > fileSize)
    corrupt(object, "header size " + std::to_string(h.headerSize) + " does not fit the file");
  std::vector<unsigned char> head(static_cast<std::size_t>(h.headerSize));
  if (!readAll(fd, head.data(), head.size(), 0)) corrupt(object, "cannot read the header");
  if (dataHeader) {
    h.codePage = le16(head.data() + 0x6A);
    h.encryption = le32(head.data() + 0x5C);
  } else {
    h.encryption = le32(head.data() + 0x25);
  }
  // After infoStart come two bytes per field (type, size), four bytes, four bytes per field, the
  // table name (79 or 261 bytes), then the NUL-terminated field names. Example with 3 fields,
  // version 7: 0x78 + 6 + 4 + 12 + 79 = 221.
  std::size_t tableNameLen = h.versionId >= 12 ? 261 : 79;
  std::size_t pos = infoStart;
  std::size_t namesStart = pos + h.numFields * 2 + 4 + h.numFields * 4 + tableNameLen;
  if (namesStart > head.size()) corrupt(object, "header too short for its fields");
  int offset = 0;
  for (int i = 0; i < h.numFields; ++i) {
    RawField f;
    f.type = head[pos + 2 * i];
    f.infoSize = head[pos + 2 * i + 1];
    std::string why = checkFieldType(f.type, f.infoSize);
    if (!why.empty())
      corrupt(object, "field " + std::to_string(i + 1) + ": " + why + " (type " +
                          std::to_string(f.type) + ", size " + std::to_string(f.infoSize) + ")");
    f.length = storageLength(f.type, f.infoSize);
    f.offset = offset;
    offset += f.length;
    h.fields.push_back(f);
  }
  // The field lengths must add up to the stored record size exactly, or computed record offsets
  // would not match the records in the file.
  if (offset != h.recordSize)
    corrupt(object, "record size " + std::to_string(h.recordSize) +
                        " does not match its fields (" + std::to_string(offset) + ")");
  // Each block has a 6-byte header and must hold at least one record, which keeps recsPerBlock_ at
  // one or more; with 1 KB blocks records may be up to 1018 bytes.
  if (h.recordSize + 6 > h.blockSize())
    corrupt(object, "record size " + std::to_string(h.recordSize) + " exceeds the block size");
  pos = namesStart;
  for (int i = 0; i < h.numFields; ++i) {
    // Each name must end in a NUL inside the header; names are kept as raw bytes and converted
    // later with the table's code page.
    auto end = std::find(head.begin() + static_cast<std::ptrdiff_t>(pos), head.end(), 0);
    if (end == head.end()) corrupt(object, "field name " + std::to_string(i + 1) + " runs past the header");
    h.names.emplace_back(reinterpret_cast<const char*>(head.data() + pos),
                         static_cast<std::size_t>(end - head.begin()) - pos);
    pos = static_cast<std::size_t>(end - head.begin()) + 1;
  }
  // Only whole blocks count: a file holding headerSize plus 2.5 blocks holds 2, so a header
  // declaring 3 is refused; more blocks than declared are allowed and handled in loadBlocks.
  std::uint64_t dataBytes = fileSize - static_cast<std::uint64_t>(h.headerSize);
  std::uint64_t present = dataBytes / static_cast<std::uint64_t>(h.blockSize());
  if (static_cast<std::uint64_t>(h.fileBlocks) > present)
    corrupt(object, "file is truncated: the header declares " + std::to_string(h.fileBlocks) +
                        " blocks, the file holds " + std::to_string(present));
  return h;
}

// ---- the store ----

struct Block {
  std::vector<unsigned char> data;  // whole block, 6-byte block header first
  // count records fill slots 0 to count - 1 with no gaps; prev and next are block numbers with 0
  // ending the chain; inChain is false for blocks outside the chain, which releaseBlock will not
  // move.
  int count = 0;
  int prev = 0, next = 0;
  bool inChain = false;
};

// rows_[i] names the block number and slot of row i; rows are listed in chain order, and place,
// remove and releaseBlock keep these in step with the blocks.
struct RowRef {
  std::uint32_t block;
  std::uint32_t slot;
};

// Holds every data block of the table in memory for its lifetime; reads are served from memory and
// each write goes through to the file at once, in an order meant to keep the on-disk chain linked.
class ParadoxStore final : public RowStore {
 public:
  ParadoxStore(const fs::path& path, const TableOpenOptions& options);
  ~ParadoxStore() override;

  const std::string& objectName() const override { return name_; }
  const std::vector<FieldDef>& fieldDefs() const override { return defs_; }
  std::size_t rowCount() const override { return rows_.size(); }
  Value read(std::size_t row, std::size_t field) const override;
  // ids_ runs parallel to rows_; a row's id stays with it when other rows are inserted or removed
  // and when update moves it to a new key position.
  std::uint64_t rowId(std::size_t row) const override { return ids_[row]; }
  std::size_t insert(const std::vector<Value>& row) override;
  std::size_t update(std::size_t row, const std::vector<Value>& values) override;
  void remove(std::size_t row) override;
  void empty() override;
  bool readOnly() const override { return readOnly_; }
  // Key fields are always the leading keyFieldCount fields, the only form parseHeader and addIndex
  // allow.
  std::size_t keyFieldCount() const override { return static_cast<std::size_t>(h_.keyFields); }
  // False when the loaded rows were not in strictly ascending key byte order; findKeyBytes then
  // scans every row.
  bool keyOrdered() const override { return keyOrdered_; }
  std::vector<IndexDef> indexes() const override;
  void addIndex(const IndexDef& index) override;
  int compare(std::size_t field, const Value& a, const Value& b) const override;
  // Returns nullopt for the id of a removed row; ids are never reused because nextId_ only grows.
  std::optional<std::size_t> rowOfId(std::uint64_t id) const override {
    // Ids grow with insertion; a scan is short next to a write.
    for (std::size_t i = 0; i < ids_.size(); ++i)
      if (ids_[i] == id) return i;
    return std::nullopt;
  }
  std::uint64_t version() const override { return version_; }
  // flock on the already locked descriptor converts its shared lock to exclusive; LOCK_NB makes a
  // conflicting holder fail at once instead of waiting.
  void lockExclusive() override {
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0)
      throw EngineError(EngineErrorCode::Locked, name_, "Table is in use; exclusive access refused");
  }
  void sync() override;
  void close() override;

 private:
  // Records start after the 6-byte block header, slot s at 6 + s * recordSize; with 30-byte
  // records slot 2 begins at byte 66.
  const unsigned char* record(std::size_t row) const {
    const RowRef& r = rows_[row];
    return blocks_[r.block].data.data() + 6 + static_cast<std::size_t>(r.slot) * h_.recordSize;
  }
  unsigned char* recordIn(int block, int slot) {
    return blocks_[block].data.data() + 6 + static_cast<std::size_t>(slot) * h_.recordSize;
  }
  void loadBlocks(std::uint64_t fileSize);
  void checkWritable() const;
  std::string encode(const std::vector<Value>& values, bool assignAutoInc);
  void encodeField(std::size_t i, const Value& v, unsigned char* out);
  Value decodeBlob(std::size_t i, const unsigned char* p) const;
  int compareKeyBytes(const unsigned char* a, const unsigned char* b) const {
    return std::memcmp(a, b, keyLength_);
  }
  std::size_t keyLowerBound(const unsigned char* rec) const;
  bool findKeyBytes(const unsigned char* rec, std::size_t except) const;
  std::size_t place(std::size_t pos, const std::string& rec);
  int allocateBlock();
  void setBlockHeader(int b);
  void writeBlock(int b);
  void writeBlockHeader(int b);
  void writeRecord(int b, int slot);
  void writeCounters();
  void writeAt(off_t offset, const void* data, std::size_t n);
  // Block numbers start at 1, so block 1 follows the header directly: with a 2048-byte header and
  // 4 KB blocks, block 3 is at 2048 + 2 * 4096 = 10240.
  off_t blockOffset(int b) const {
    return static_cast<off_t>(h_.headerSize) + static_cast<off_t>(b - 1) * h_.blockSize();
  }
  void releaseBlock(int b);
  void rewriteFile();
  void writePrimaryIndex();
  fs::path siblingPath(const char* upperExt) const;
  void openBlobFile() const;

  fs::path path_;
  std::string name_;
  int fd_ = -1;
  bool readOnly_ = false;
  Header h_;
  // Copy of the whole header; writeCounters and rewriteFile patch fields in it and write them
  // back, so bytes this class does not parse are kept.
  std::vector<unsigned char> headerBytes_;
  std::vector<FieldDef> defs_;
  platform::CodePage cp_ = platform::CodePage::Windows1250;
  // Records per block, (blockSize - 6) / recordSize: 2 KB blocks of 100-byte records hold 20.
  int recsPerBlock_ = 0;
  // Total bytes of the leading key fields; key comparisons are memcmp over this prefix of each
  // record, and 0 means the table has no key.
  std::size_t keyLength_ = 0;
  std::vector<Block> blocks_;  // by block number; 0 unused
  std::vector<RowRef> rows_;
  std::vector<std::uint64_t> ids_;
  std::uint64_t nextId_ = 1;
  // fileBlocks_ is the highest block number in use and so the number of blocks the file should
  // hold; firstBlock_ and lastBlock_ are the chain ends, 0 for an empty table.
  int fileBlocks_ = 0;
  int firstBlock_ = 0, lastBlock_ = 0;
  // autoInc_ is the last number handed out for auto-increment fields; the saved copies record what
  // the file holds, so writeCounters writes those fields only when they change.
  std::uint32_t autoInc_ = 0;
  int savedFileBlocks_ = -1;
  std::uint32_t savedAutoInc_ = 0;
  // Set by every change to a keyed table's rows; sync writes the .PX file only while it is set.
  bool indexDirty_ = false;
  bool closed_ = false;
  // Increased by every change to rows or keys.
  std::uint64_t version_ = 1;
  bool keyOrdered_ = true;
  std::vector<IndexDef> extraIndexes_;
  // The memo file, opened on first use.
  mutable std::string mbName_;
  mutable int mbFd_ = -1;
  mutable std::uint64_t mbSize_ = 0;
  // blobTried_ makes openBlobFile run once; a failure stays in blobError_ and is raised again for
  // each blob read. These are mutable because blobs are read from the const read path.
  mutable bool blobTried_ = false;
  mutable std::string blobError_;
};

// Opens with write access unless asked not to, takes a nonblocking shared lock (exclusive when
// asked), parses the header, builds the field definitions and loads the whole block chain; any
// failure closes the descriptor before the error leaves.
ParadoxStore::ParadoxStore(const fs::path& path, const TableOpenOptions& options)
    : path_(path), name_(path.string()), readOnly_(options.readOnly) {
  fd_ = ::open(path.c_str(), (readOnly_ ? O_RDONLY : O_RDWR) | O_CLOEXEC);
  // Only permission and read-only-filesystem errors fall back to a read-only open; other errors
  // such as ENOENT go straight to the checks below.
  if (fd_ < 0 && !readOnly_ && (errno == EACCES || errno == EROFS)) {
    // A file we may not write is still readable.
    readOnly_ = true;
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd_ < 0) {
    if (errno == ENOENT)
      throw EngineError(EngineErrorCode::TableNotFound, name_, "Table does not exist");
    throw EngineError(EngineErrorCode::Io, name_, std::strerror(errno));
  }
  try {
    // flock locks are advisory and belong to the open descriptor, so they conflict with other
    // openers that also use flock, and closing fd_ releases them.
    if (::flock(fd_, (options.exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0)
      throw EngineError(EngineErrorCode::Locked, name_,
                        options.exclusive ? "Table is in use; exclusive access refused"
                                          : "Table is opened exclusively by another user");
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throw EngineError(EngineErrorCode::Io, name_, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) throw EngineError(EngineErrorCode::Corrupt, name_, "not a regular file");
    std::uint64_t fileSize = static_cast<std::uint64_t>(st.st_size);
    h_ = parseHeader(fd_, fileSize, name_);
    // A protected table opens once its password is registered; its blocks are
    // enciphered with a key kept in the header, so any registered password serves.
    if (h_.encryption != 0 && !hasAnyTablePassword())
      throw EngineError(EngineErrorCode::PasswordRequired, name_,
                        "Table is password-protected and no table password is registered");
    headerBytes_.resize(static_cast<std::size_t>(h_.headerSize));
    readAll(fd_, headerBytes_.data(), headerBytes_.size(), 0);
    // The header's code page when it is known, else the session default; field names, strings and
    // memos are converted with it.
    if (auto cp = platform::codePageFromNumber(h_.codePage))
      cp_ = *cp;
    else
      cp_ = defaultCodePage();
    for (int i = 0; i < h_.numFields; ++i) {
      FieldDef d;
      d.name = platform::toUtf8(h_.names[i], cp_);
      d.type = fieldTypeOf(h_.fields[i].type);
      const RawField& f = h_.fields[i];
      // size follows paradoxTypeOf in reverse: a blob of header size 20 reports its 10-byte
      // leader, BCD reports its decimals, fixed types report 0.
      d.size = f.type == pxfAlpha || f.type == pxfBytes ? f.infoSize
               : isBlobType(f.type)                     ? f.infoSize - 10
               : f.type == pxfBCD                       ? f.infoSize
                                                        : 0;
      defs_.push_back(d);
    }
    // The key is the byte prefix formed by the first keyFields fields, since fields are laid out
    // in order.
    for (int i = 0; i < h_.keyFields; ++i) keyLength_ += static_cast<std::size_t>(h_.fields[i].length);
    recsPerBlock_ = (h_.blockSize() - 6) / h_.recordSize;
    // The auto-increment counter sits at 0x49 in the header; writeCounters updates it there.
    autoInc_ = le32(headerBytes_.data() + 0x49);
    savedAutoInc_ = autoInc_;
    loadBlocks(fileSize);
    savedFileBlocks_ = fileBlocks_;
    // A table written under another collation (or damaged) is not in byte
    // order; searches then sort for themselves and writes check keys one by one.
    for (std::size_t i = 1; keyLength_ > 0 && i < rows_.size() && keyOrdered_; ++i)
      keyOrdered_ = compareKeyBytes(record(i - 1), record(i)) < 0;
  } catch (...) {
    ::close(fd_);
    fd_ = -1;
    throw;
  }
}

ParadoxStore::~ParadoxStore() {
  try {
    close();
  } catch (...) {
  }
}

void ParadoxStore::loadBlocks(std::uint64_t fileSize) {
  int blockSize = h_.blockSize();
  // Blocks a killed writer added after the last header update still count.
  int present = static_cast<int>(std::min<std::uint64_t>(
      (fileSize - static_cast<std::uint64_t>(h_.headerSize)) / static_cast<std::uint64_t>(blockSize),
      65535));
  // Blocks past the declared count stay in range so the chain may reach them; blocks_ is sized for
  // whichever count is larger.
  fileBlocks_ = std::max(h_.fileBlocks, 0);
  blocks_.assign(static_cast<std::size_t>(std::max(present, fileBlocks_)) + 1, Block{});
  firstBlock_ = lastBlock_ = 0;
  // Walks the chain from the header's first block; each block must lie inside the file and appear
  // once, so a damaged chain cannot loop or read past the end.
  int b = h_.firstBlock;
  int prev = 0;
  std::set<int> seen;
  while (b != 0) {
    if (b < 1 || b > present)
      corrupt(name_, "block chain points to block " + std::to_string(b) + " outside the file");
    if (!seen.insert(b).second) corrupt(name_, "block chain loops at block " + std::to_string(b));
    Block& blk = blocks_[b];
    blk.data.resize(static_cast<std::size_t>(blockSize));
    if (!readAll(fd_, blk.data.data(), blk.data.size(), blockOffset(b)))
      corrupt(name_, "cannot read block " + std::to_string(b));
    // Protected tables are deciphered in place right after reading, keyed by block number, so
    // blocks_ always holds plain data.
    if (h_.encryption)
      px_decrypt_db_block(blk.data.data(), blk.data.data(), h_.encryption,
                          static_cast<unsigned long>(blockSize), static_cast<unsigned long>(b));
    int next = le16(blk.data.data());
    // The block header holds next, prev and the offset of the last record, (count - 1) *
    // recordSize, so -recordSize means an empty block; 40 with 20-byte records means 3 records.
    int addDataSize = static_cast<std::int16_t>(le16(blk.data.data() + 4));
    int count = 0;
    // The upper bound keeps count at most recsPerBlock_.
    if (addDataSize >= -h_.recordSize && addDataSize <= (recsPerBlock_ - 1) * h_.recordSize) {
      if ((addDataSize + h_.recordSize) % h_.recordSize != 0)
        corrupt(name_, "block " + std::to_string(b) + " has a bad record count");
      count = addDataSize / h_.recordSize + 1;
    }
    // A size beyond the block marks a block without valid records, as other
    // readers take it.
    blk.count = count;
    blk.prev = prev;
    blk.next = next;
    blk.inChain = true;
    // A chained block beyond the declared count raises fileBlocks_, so allocateBlock never hands
    // out its number again.
    if (b > fileBlocks_) fileBlocks_ = b;
    for (int s = 0; s < count; ++s) {
      rows_.push_back({static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(s)});
      ids_.push_back(nextId_++);
    }
    if (firstBlock_ == 0) firstBlock_ = b;
    lastBlock_ = b;
    prev = b;
    b = next;
  }
  // Drops entries past the highest block in use, so whole blocks at the end of the file that are
  // neither declared nor chained are left out of blocks_.
  blocks_.resize(static_cast<std::size_t>(fileBlocks_) + 1);
}

// Decodes one field of one row from the in-memory record; stored all-zero bytes, or a zero first
// byte for logical and BCD values, read as null (std::monostate).
Value ParadoxStore::read(std::size_t row, std::size_t field) const {
  const RawField& f = h_.fields[field];
  const unsigned char* p = record(row) + f.offset;
  switch (f.type) {
    case pxfAlpha: {
      std::size_t n = 0;
      while (n < static_cast<std::size_t>(f.length) && p[n]) ++n;
      if (n == 0) return std::monostate{};
      bool ascii = true;
      // Bytes below 0x80 are copied as they are; only text with higher bytes goes through the code
      // page conversion.
      for (std::size_t i = 0; i < n && ascii; ++i) ascii = p[i] < 0x80;
      std::string_view bytes(reinterpret_cast<const char*>(p), n);
      return ascii ? std::string(bytes) : platform::toUtf8(bytes, cp_);
    }
    case pxfShort:
      if (allZero(p, 2)) return std::monostate{};
      return decodeInt(p, 2);
    case pxfLong:
    case pxfAutoInc:
      if (allZero(p, 4)) return std::monostate{};
      return decodeInt(p, 4);
    case pxfDate:
      if (allZero(p, 4)) return std::monostate{};
      // Dates are a day count, turned into a Date by dateFromDays.
      return dateFromDays(decodeInt(p, 4));
    case pxfTime:
      if (allZero(p, 4)) return std::monostate{};
      // Time values are milliseconds since midnight.
      return TimeOfDay{static_cast<int>(decodeInt(p, 4))};
    case pxfNumber:
    case pxfCurrency:
      if (allZero(p, 8)) return std::monostate{};
      return decodeDouble(p);
    case pxfTimestamp: {
      if (allZero(p, 8)) return std::monostate{};
      double ms = decodeDouble(p);
      // Values beyond 4e14 ms (about 4.6 million days) or not finite read as null rather than
      // overflow the day and time conversion.
      if (!std::isfinite(ms) || std::fabs(ms) > 4e14) return std::monostate{};
      auto total = static_cast<std::int64_t>(std::floor(ms));
      // Splits into whole days and the rest of the day; C++ division truncates toward zero, so a
      // negative rest moves one day back: -1 ms gives days 0, rest -1, corrected to day -1 at
      // 86399999 ms.
      std::int64_t days = total / kMsPerDay, rest = total % kMsPerDay;
      if (rest < 0) {
        rest += kMsPerDay;
        --days;
      }
      return DateTime{dateFromDays(days), TimeOfDay{static_cast<int>(rest)}};
    }
    case pxfLogical:
      if (p[0] == 0) return std::monostate{};
      // The writer stores 0x80 for false and 0x81 for true; any nonzero low seven bits read as
      // true.
      return (p[0] & 0x7F) != 0;
    case pxfBCD: {
      if (p[0] == 0) return std::monostate{};
      // Digits per nibble after a sign/scale byte: pxlib decodes them. pxlib
      // leaks its buffer when the scale disagrees with the field, so that is
      // checked first.
      if ((p[0] & 0x3F) != f.infoSize)
        corrupt(name_, "row " + std::to_string(row + 1) + ", field " + defs_[field].name +
                           ": malformed BCD value");
      // One pxlib document serves every BCD read; it is created on first use and kept for the life
      // of the process.
      static pxdoc_t* doc = newPxDoc();
      char* text = nullptr;
      unsigned char copy[17];
      // pxlib gets a copy of the 17 bytes, so the in-memory record stays untouched.
      std::memcpy(copy, p, 17);
      if (PX_get_data_bcd(doc, copy, f.infoSize, &text) <= 0 || !text) return std::monostate{};
      std::string s(text);
      // The text was allocated through the document's handlers, so it goes back through the
      // document's free, which is pxFree here.
      doc->free(doc, text);
      // Commas are turned into dots before parseFloat reads the number.
      for (char& c : s)
        if (c == ',') c = '.';
      if (auto d = parseFloat(s)) return *d;
      return std::monostate{};
    }
    case pxfBytes:
      if (allZero(p, static_cast<std::size_t>(f.length))) return std::monostate{};
      // Bytes values always have the full field length, trailing zeros included.
      return Bytes{std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(f.length))};
    default:
      if (isBlobType(f.type)) return decodeBlob(field, p);
      return std::monostate{};
  }
}

// Uses an existing companion file of the same stem when findInDirectory finds one; otherwise
// builds the name, lowercasing the extension when the table's extension starts with a lowercase
// letter: orders.db gives orders.px, ORDERS.DB gives ORDERS.PX.
fs::path ParadoxStore::siblingPath(const char* upperExt) const {
  std::string stem = path_.stem().string();
  if (auto found = platform::findInDirectory(path_.parent_path(), stem + upperExt)) return *found;
  // New companion files follow the letter case of the table's extension.
  std::string ext = path_.extension().string();
  // ext includes the dot, so ext[1] is its first letter.
  bool lower = !ext.empty() && ext[1] >= 'a' && ext[1] <= 'z';
  std::string e = upperExt;
  if (lower)
    for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return path_.parent_path() / (stem + e);
}

// The .MB file is opened read-only, and only when a blob does not fit its record; on success
// blobError_ stays empty and mbFd_ stays open until close.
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
  mbSize_ = static_cast<std::uint64_t>(st.st_size);
  // Files under 4096 bytes are refused, in line with decodeBlob, which rejects every blob pointer
  // below offset 4096.
  if (mbSize_ < 4096) blobError_ = "memo file " + mbName_ + " is truncated";
}

// Blob bytes beyond the record's leader live in the .MB file: a block of type 2
// holds one blob after a 9-byte head (17 for graphics), a block of type 3 holds
// up to 64 small blobs found through a table of 5-byte entries at offset 12.
// pxlib 0.6.8 aborts (stack smashing) while opening every .MB file we tried, so
// the blocks are read here, after checking every pointer against the file size.
Value ParadoxStore::decodeBlob(std::size_t field, const unsigned char* p) const {
  const RawField& f = h_.fields[field];
  // The last 10 bytes of the field are its tail: a 4-byte pointer at leader, the 4-byte blob size
  // at leader + 4, and two bytes not read here.
  int leader = f.length - 10;
  std::uint32_t size = le32(p + leader + 4);
  if (size == 0) return std::monostate{};
  bool graphic = f.type == pxfGraphic;
  // Sizes of graphic blobs count 8 extra bytes, so a stored size of 8 or less means no picture
  // data.
  std::int64_t blobSize = graphic ? static_cast<std::int64_t>(size) - 8 : size;
  auto deliver = [&](std::string bytes) -> Value {
    if (f.type == pxfMemoBLOb || f.type == pxfFmtMemoBLOb) {
      // Memo text ends at a NUL when the writer padded it.
      auto nul = bytes.find('\0');
      if (nul != std::string::npos) bytes.resize(nul);
      return platform::toUtf8(bytes, cp_);
    }
    return Bytes{std::move(bytes)};
  };
  if (blobSize <= 0) return std::monostate{};
  // A blob no longer than the leader is read from the record itself without touching the .MB file;
  // a 10-byte leader holding a 6-byte memo returns those 6 bytes.
  if (size <= static_cast<std::uint32_t>(leader))
    return deliver(std::string(reinterpret_cast<const char*>(p), size));
  // Blob blocks of protected tables are not deciphered here, so their .MB data is refused rather
  // than returned as ciphered bytes.
  if (h_.encryption)
    throw EngineError(EngineErrorCode::NotSupported, name_,
                      "memo files of password-protected tables cannot be read");
  auto bad = [&](const std::string& why) {
    corrupt(mbName_.empty() ? name_ : mbName_, "blob of field " + defs_[field].name + ": " + why);
  };
  openBlobFile();
  if (!blobError_.empty()) corrupt(name_, blobError_);
  // The top three bytes of the pointer give the block's file offset, a multiple of 256, and the
  // low byte the entry index: 0x00002003 points at offset 0x2000, entry 3.
  std::uint32_t ptr = le32(p + leader);
  std::uint64_t offset = ptr & 0xFFFFFF00u;
  unsigned index = ptr & 0xFFu;
  // These checks against the file size come before any read, so a bad pointer cannot make the
  // reads below run off the file.
  if (offset < 4096 || offset + 12 > mbSize_ || size > mbSize_) bad("pointer outside the memo file");
  unsigned char head[17];
  if (!readAll(mbFd_, head, 12, static_cast<off_t>(offset))) bad("cannot read the memo file");
  std::uint64_t start = 0, length = 0;
  // A type 2 block holds one blob: the index byte must be 0xFF and the size in the block head must
  // match the record's.
  if (head[0] == 2) {
    if (index != 0xFF) bad("bad blob index");
    if (le32(head + 3) != size) bad("blob size mismatch");
    start = offset + (graphic ? 17 : 9);
    length = static_cast<std::uint64_t>(blobSize);
  } else if (head[0] == 3) {
    unsigned char entry[5];
    std::uint64_t at = offset + 12 + index * 5u;
    if (index >= 64 || at + 5 > mbSize_ || !readAll(mbFd_, entry, 5, static_cast<off_t>(at)))
      bad("bad blob index");
    if (static_cast<std::uint64_t>((static_cast<int>(entry[1]) - 1) * 16 + entry[4]) != size)
      bad("blob size mismatch");
    start = offset + entry[0] * 16u + (graphic ? 8 : 0);
    length = static_cast<std::uint64_t>(blobSize);
  } else {
    bad("pointer to a block of type " + std::to_string(head[0]));
  }
  // A final bound check on the computed range, since start is built from bytes in the file.
  if (start + length > mbSize_) bad("blob runs past the end of the memo file");
  std::string bytes(static_cast<std::size_t>(length), '\0');
  if (!readAll(mbFd_, bytes.data(), bytes.size(), static_cast<off_t>(start))) bad("cannot read the memo file");
  return deliver(std::move(bytes));
}

// Every mutating entry point calls this first; addIndex does so only for a primary index.
void ParadoxStore::checkWritable() const {
  if (closed_) throw EngineError(EngineErrorCode::NotConnected, name_, "Table is closed");
  if (readOnly_) throw EngineError(EngineErrorCode::ReadOnly, name_, "Table is read only");
}

// Writes value v of field i in its stored form; the field is zeroed first, so a null value stays
// all-zero bytes, which read treats as null. v must already hold the type coerceValue gives the
// field, or std::get throws std::bad_variant_access.
void ParadoxStore::encodeField(std::size_t i, const Value& v, unsigned char* p) {
  const RawField& f = h_.fields[i];
  std::memset(p, 0, static_cast<std::size_t>(f.length));
  if (isNull(v)) return;
  switch (f.type) {
    case pxfAlpha: {
      std::string bytes = platform::fromUtf8(std::get<std::string>(v), cp_);
      // Strings longer than the field are cut to its length with no terminator, which read
      // accepts.
      std::memcpy(p, bytes.data(), std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(f.length)));
      return;
    }
    case pxfShort: encodeInt(p, 2, std::get<std::int64_t>(v)); return;
    case pxfLong:
    case pxfAutoInc: encodeInt(p, 4, std::get<std::int64_t>(v)); return;
    case pxfDate: encodeInt(p, 4, daysFromDate(std::get<Date>(v))); return;
    case pxfTime: encodeInt(p, 4, std::get<TimeOfDay>(v).milliseconds); return;
    case pxfNumber:
    case pxfCurrency: encodeDouble(p, std::get<double>(v)); return;
    case pxfTimestamp: {
      const DateTime& t = std::get<DateTime>(v);
      // Timestamps are stored as milliseconds counted from the day number: day 1 at 12:00 gives
      // 86400000 + 43200000 = 129600000.
      encodeDouble(p, static_cast<double>(daysFromDate(t.date) * kMsPerDay + t.time.milliseconds));
      return;
    }
    // A stored 0 means null, so false is 0x80 and true 0x81, matching read.
    case pxfLogical: p[0] = std::get<bool>(v) ? 0x81 : 0x80; return;
    case pxfBCD: {
      char text[64];
      // The value is printed with exactly infoSize decimals, the scale pxlib encodes into the
      // first byte that read checks; 2.5 with 2 decimals becomes the text 2.50.
      std::snprintf(text, sizeof text, "%.*f", f.infoSize, std::get<double>(v));
      static pxdoc_t* doc = newPxDoc();
      PX_put_data_bcd(doc, reinterpret_cast<char*>(p), f.infoSize, text);
      return;
    }
    case pxfBytes: {
      const std::string& b = std::get<Bytes>(v).data;
      std::memcpy(p, b.data(), std::min<std::size_t>(b.size(), static_cast<std::size_t>(f.length)));
      return;
    }
    default: {
      // Blobs that fit the record's leader stay in the record.
      std::string bytes = f.type == pxfMemoBLOb || f.type == pxfFmtMemoBLOb
                              ? platform::fromUtf8(std::get<std::string>(v), cp_)
                              : std::get<Bytes>(v).data;
      int leader = f.length - 10;
      // An empty memo or blob leaves size 0 in the tail, which read returns as null.
      if (bytes.empty()) return;
      if (static_cast<int>(bytes.size()) > leader)
        throw EngineError(EngineErrorCode::NotSupported, name_,
                          "Field " + defs_[i].name + ": blobs longer than " +
                              std::to_string(leader) + " bytes cannot be written");
      std::memcpy(p, bytes.data(), bytes.size());
      // Only the size is set; the pointer stays zero because the data lies wholly in the leader,
      // the case decodeBlob reads without the .MB file.
      putLe32(p + leader + 4, static_cast<std::uint32_t>(bytes.size()));
      return;
    }
  }
}

// Builds a whole record from values in field order; values missing at the end count as null, and a
// conversion failure throws before any block changes.
std::string ParadoxStore::encode(const std::vector<Value>& values, bool assignAutoInc) {
  std::string rec(static_cast<std::size_t>(h_.recordSize), '\0');
  for (std::size_t i = 0; i < defs_.size(); ++i) {
    Value v = i < values.size() ? values[i] : Value{};
    // With assignAutoInc, a null auto-increment field takes the next counter value and a larger
    // explicit value moves the counter up: counter 7 gives 8 for null, and an explicit 12 makes
    // the next null get 13.
    if (h_.fields[i].type == pxfAutoInc && assignAutoInc) {
      if (isNull(v))
        v = static_cast<std::int64_t>(++autoInc_);
      else if (auto n = std::get_if<std::int64_t>(&v); n && *n > static_cast<std::int64_t>(autoInc_))
        autoInc_ = static_cast<std::uint32_t>(*n);
    }
    // coerceValue converts to the field's type or throws, so encodeField sees only the alternative
    // it expects.
    Value c = coerceValue(v, defs_[i], name_);
    encodeField(i, c, reinterpret_cast<unsigned char*>(rec.data() + h_.fields[i].offset));
  }
  return rec;
}

// Whether a row other than `except` holds this key.
bool ParadoxStore::findKeyBytes(const unsigned char* rec, std::size_t except) const {
  // Unordered tables are scanned in full; ordered ones are searched from the lower bound over the
  // run of equal keys. Passing rows_.size() as except excludes no row, as insert does.
  if (!keyOrdered_) {
    for (std::size_t i = 0; i < rows_.size(); ++i)
      if (i != except && compareKeyBytes(record(i), rec) == 0) return true;
    return false;
  }
  for (std::size_t i = keyLowerBound(rec); i < rows_.size() && compareKeyBytes(record(i), rec) == 0; ++i)
    if (i != except) return true;
  return false;
}

// Binary search for the first row whose key bytes are not less than rec's, valid only while rows
// are in key order; keys 10, 20, 20, 30 and key 20 give position 1.
std::size_t ParadoxStore::keyLowerBound(const unsigned char* rec) const {
  std::size_t lo = 0, hi = rows_.size();
  while (lo < hi) {
    std::size_t mid = lo + (hi - lo) / 2;
    if (compareKeyBytes(record(mid), rec) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// Encodes first, so a bad value throws before any row changes; keyed tables find the row's place
// by key and refuse a duplicate, other tables append. Returns the position where the row now is.
std::size_t ParadoxStore::insert(const std::vector<Value>& row) {
  checkWritable();
  ++version_;
  std::string rec = encode(row, true);
  std::size_t pos = rows_.size();
  if (keyLength_ > 0) {
    auto* r = reinterpret_cast<const unsigned char*>(rec.data());
    pos = keyLowerBound(r);
    if (findKeyBytes(r, rows_.size()))
      throw EngineError(EngineErrorCode::KeyViolation, name_, "Key violation");
    indexDirty_ = true;
  }
  pos = place(pos, rec);
  // The new row gets a fresh id at its position, keeping ids_ parallel to rows_.
  ids_.insert(ids_.begin() + static_cast<std::ptrdiff_t>(pos), nextId_++);
  // The header counters are written after the blocks.
  writeCounters();
  return pos;
}

// Encodes the full new record, auto-increment included; a changed key moves the row through remove
// and place, keeping its id, while an unchanged key overwrites the record where it is.
std::size_t ParadoxStore::update(std::size_t row, const std::vector<Value>& values) {
  checkWritable();
  ++version_;
  std::string rec = encode(values, true);
  auto* r = reinterpret_cast<const unsigned char*>(rec.data());
  // Comparing against the old record's key decides between moving the row and rewriting it in
  // place.
  if (keyLength_ > 0 && compareKeyBytes(record(row), r) != 0) {
    if (findKeyBytes(r, row))
      throw EngineError(EngineErrorCode::KeyViolation, name_, "Key violation");
    // The key moved: the row leaves its place and is inserted at the new one.
    std::uint64_t id = ids_[row];
    // remove may release the row's block, renumbering blocks and slots, so the new position is
    // searched only after it.
    remove(row);
    std::size_t pos = place(keyLowerBound(r), rec);
    ids_.insert(ids_.begin() + static_cast<std::ptrdiff_t>(pos), id);
    indexDirty_ = true;
    writeCounters();
    return pos;
  }
  const RowRef ref = rows_[row];
  std::memcpy(recordIn(static_cast<int>(ref.block), static_cast<int>(ref.slot)), rec.data(), rec.size());
  writeRecord(static_cast<int>(ref.block), static_cast<int>(ref.slot));
  writeCounters();
  return row;
}

// Puts a record at row position pos; returns the position (unchanged).
std::size_t ParadoxStore::place(std::size_t pos, const std::string& rec) {
  // Five cases, tried in order: a new block at the end, room at the end of the last block, the end
  // of the previous block when inserting before a block's first record, a shift inside a block
  // with room, and a split of a full block followed by another try.
  auto put = [&](int b, int slot) {
    std::memcpy(recordIn(b, slot), rec.data(), rec.size());
  };
  // Empty table, or an append while the last block is full: a new block is chained after the last
  // one.
  if (rows_.empty() || (pos == rows_.size() && blocks_[lastBlock_].count >= recsPerBlock_)) {
    int b = allocateBlock();
    Block& nb = blocks_[b];
    nb.inChain = true;
    nb.prev = lastBlock_;
    nb.next = 0;
    nb.count = 1;
    put(b, 0);
    writeBlock(b);  // the new block first; linking it publishes it
    if (lastBlock_) {
      blocks_[lastBlock_].next = b;
      writeBlockHeader(lastBlock_);
    } else {
      firstBlock_ = b;
    }
    lastBlock_ = b;
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(pos), RowRef{static_cast<std::uint32_t>(b), 0});
    return pos;
  }
  // An append to a last block with room writes just the record and the block header holding the
  // new count.
  if (pos == rows_.size()) {
    int b = lastBlock_;
    int slot = blocks_[b].count++;
    put(b, slot);
    writeRecord(b, slot);
    writeBlockHeader(b);
    rows_.push_back({static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(slot)});
    return pos;
  }
  RowRef at = rows_[pos];
  int b = static_cast<int>(at.block);
  int s = static_cast<int>(at.slot);
  // Inserting before the first record of a block: every record of the previous block has a smaller
  // key, so the new record can go at its end when it has room, and no records move.
  if (s == 0 && blocks_[b].prev && blocks_[blocks_[b].prev].count < recsPerBlock_) {
    int p = blocks_[b].prev;
    int slot = blocks_[p].count++;
    put(p, slot);
    writeRecord(p, slot);
    writeBlockHeader(p);
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(pos),
                 RowRef{static_cast<std::uint32_t>(p), static_cast<std::uint32_t>(slot)});
    return pos;
  }
  Block& blk = blocks_[b];
  // Room in this block: records from slot s up shift one slot, the whole block is written, and
  // later rows of this block get their slot numbers raised.
  if (blk.count < recsPerBlock_) {
    std::memmove(recordIn(b, s + 1), recordIn(b, s),
                 static_cast<std::size_t>(blk.count - s) * h_.recordSize);
    put(b, s);
    ++blk.count;
    writeBlock(b);
    for (std::size_t i = pos; i < rows_.size() && rows_[i].block == at.block; ++i) ++rows_[i].slot;
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(pos), at);
    return pos;
  }
  // Full block: split it, moving its upper half into a new block after it.
  int nbNum = allocateBlock();
  Block& full = blocks_[b];
  Block& nb = blocks_[nbNum];
  // The first half stays: of 5 records, 2 stay and 3 move to slots 0 to 2 of the new block. The
  // new block is written before the old one points to it, and the block after it learns its new
  // prev last.
  int half = full.count / 2;
  int moved = full.count - half;
  std::memcpy(recordIn(nbNum, 0), recordIn(b, half), static_cast<std::size_t>(moved) * h_.recordSize);
  std::memset(recordIn(b, half), 0, static_cast<std::size_t>(moved) * h_.recordSize);
  nb.count = moved;
  nb.inChain = true;
  nb.prev = b;
  nb.next = full.next;
  full.count = half;
  full.next = nbNum;
  writeBlock(nbNum);
  writeBlock(b);
  if (nb.next) {
    blocks_[nb.next].prev = nbNum;
    writeBlockHeader(nb.next);
  } else {
    lastBlock_ = nbNum;
  }
  // Rows at slots half and up of the old block now live in the new block, their slots reduced by
  // half.
  std::size_t first = pos - static_cast<std::size_t>(s);
  for (std::size_t i = first + static_cast<std::size_t>(half);
       i < rows_.size() && rows_[i].block == at.block; ++i)
    rows_[i] = {static_cast<std::uint32_t>(nbNum), rows_[i].slot - static_cast<std::uint32_t>(half)};
  // Runs the placement again now that rows_ points into the split blocks.
  return place(pos, rec);
}

// Takes the number after the highest in use; block numbers are 16-bit in block and file headers,
// hence the 65535 limit. The new block is zeroed and not yet in the chain.
int ParadoxStore::allocateBlock() {
  int b = ++fileBlocks_;
  if (b > 65535) {
    --fileBlocks_;
    throw EngineError(EngineErrorCode::General, name_, "Table is full");
  }
  blocks_.resize(static_cast<std::size_t>(b) + 1);
  blocks_[b] = Block{};
  blocks_[b].data.assign(static_cast<std::size_t>(h_.blockSize()), 0);
  return b;
}

// Writes next, prev and the last-record offset (count - 1) * recordSize into the block's 6 header
// bytes; an empty block gets -recordSize, as loadBlocks reads it back.
void ParadoxStore::setBlockHeader(int b) {
  Block& blk = blocks_[b];
  putLe16(blk.data.data(), static_cast<std::uint32_t>(blk.next));
  putLe16(blk.data.data() + 2, static_cast<std::uint32_t>(blk.prev));
  putLe16(blk.data.data() + 4, static_cast<std::uint32_t>((blk.count - 1) * h_.recordSize));
}

// Same loop as readAll, for writes; a failed or zero-byte write throws an Io error with errno's
// text.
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

// Writes a whole block after refreshing its header bytes; protected tables get a ciphered copy
// while blocks_ keeps the plain data.
void ParadoxStore::writeBlock(int b) {
  setBlockHeader(b);
  if (h_.encryption) {
    // A protected table is enciphered block by block: the whole block is written.
    std::vector<unsigned char> out(blocks_[b].data.size());
    px_encrypt_db_block(blocks_[b].data.data(), out.data(), h_.encryption,
                        static_cast<unsigned long>(out.size()), static_cast<unsigned long>(b));
    writeAt(blockOffset(b), out.data(), out.size());
    return;
  }
  writeAt(blockOffset(b), blocks_[b].data.data(), blocks_[b].data.size());
}

// Writes only the 6 header bytes of a plain table; a ciphered block cannot be patched in part, so
// protected tables write the whole block.
void ParadoxStore::writeBlockHeader(int b) {
  if (h_.encryption) return writeBlock(b);
  setBlockHeader(b);
  writeAt(blockOffset(b), blocks_[b].data.data(), 6);
}

// Writes one record in place; protected tables rewrite the whole block for the same reason.
void ParadoxStore::writeRecord(int b, int slot) {
  if (h_.encryption) return writeBlock(b);
  writeAt(blockOffset(b) + 6 + static_cast<off_t>(slot) * h_.recordSize, recordIn(b, slot),
          static_cast<std::size_t>(h_.recordSize));
}

// Refreshes the record count and the block numbers at 0x06 to 0x11 in one write, lastBlock_ going
// both to 0x0A and 0x10. The copy of the block count at 0x3A and the counter at 0x49 are written
// only when they differ from the file.
void ParadoxStore::writeCounters() {
  unsigned char* c = headerBytes_.data();
  putLe32(c + 0x06, static_cast<std::uint32_t>(rows_.size()));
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

// Closes the gap by moving later records of the block down one slot and zeroing the freed last
// slot, so unused slots stay zero; a block left empty is released from the chain.
void ParadoxStore::remove(std::size_t row) {
  checkWritable();
  ++version_;
  RowRef at = rows_[row];
  int b = static_cast<int>(at.block);
  int s = static_cast<int>(at.slot);
  Block& blk = blocks_[b];
  std::memmove(recordIn(b, s), recordIn(b, s + 1), static_cast<std::size_t>(blk.count - s - 1) * h_.recordSize);
  --blk.count;
  std::memset(recordIn(b, blk.count), 0, static_cast<std::size_t>(h_.recordSize));
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
  ids_.erase(ids_.begin() + static_cast<std::ptrdiff_t>(row));
  // Rows after the removed one in the same block moved down a slot.
  for (std::size_t i = row; i < rows_.size() && rows_[i].block == at.block; ++i) --rows_[i].slot;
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
  // Relinks b's neighbours on disk first, so the chain skips b before its place is reused.
  Block& blk = blocks_[b];
  if (blk.prev) {
    blocks_[blk.prev].next = blk.next;
    writeBlockHeader(blk.prev);
  } else {
    firstBlock_ = blk.next;
  }
  if (blk.next) {
    blocks_[blk.next].prev = blk.prev;
    writeBlockHeader(blk.next);
  } else {
    lastBlock_ = blk.prev;
  }
  blk.inChain = false;
  blk.count = 0;
  writeCounters();  // the chain no longer reaches b
  // The block with the highest number moves into b's place, so the file can be cut by one block.
  int last = fileBlocks_;
  if (last != b) {
    // Leaving here keeps fileBlocks_ and the file size unchanged, with b left as an unchained
    // block.
    if (!blocks_[last].inChain) return;  // a free block of another writer stays where it is
    Block& moved = blocks_[last];
    // A copy of the moved block; its neighbours are pointed at b and written after b's data, so no
    // header on disk points at b before b holds the block.
    blocks_[b] = moved;
    if (moved.prev) {
      blocks_[moved.prev].next = b;
    } else {
      firstBlock_ = b;
    }
    if (moved.next) {
      blocks_[moved.next].prev = b;
    } else {
      lastBlock_ = b;
    }
    writeBlock(b);
    if (blocks_[b].prev) writeBlockHeader(blocks_[b].prev);
    if (blocks_[b].next) writeBlockHeader(blocks_[b].next);
    // Rows that lived in the moved block now name b; their slots are unchanged.
    for (auto& r : rows_)
      if (static_cast<int>(r.block) == last) r.block = static_cast<std::uint32_t>(b);
  }
  --fileBlocks_;
  blocks_.resize(static_cast<std::size_t>(fileBlocks_) + 1);
  writeCounters();
  // blockOffset(fileBlocks_ + 1) is the end of the last kept block.
  if (::ftruncate(fd_, blockOffset(fileBlocks_ + 1)) != 0)
    throw EngineError(EngineErrorCode::Io, name_, std::strerror(errno));
}

// Drops every row and truncates the file to its header, writing the zeroed counters before the
// cut; keyed tables mark the index for rewriting as an empty one.
void ParadoxStore::empty() {
  checkWritable();
  ++version_;
  rows_.clear();
  ids_.clear();
  blocks_.assign(1, Block{});
  fileBlocks_ = firstBlock_ = lastBlock_ = 0;
  writeCounters();
  if (::ftruncate(fd_, h_.headerSize) != 0)
    throw EngineError(EngineErrorCode::Io, name_, std::strerror(errno));
  if (keyLength_ > 0) indexDirty_ = true;
}

// The primary index is reported from the header's key count over the leading fields, followed by
// the secondary indexes added in this session.
std::vector<IndexDef> ParadoxStore::indexes() const {
  std::vector<IndexDef> out;
  if (h_.keyFields > 0) {
    IndexDef primary{"", {}, true, true};
    for (int i = 0; i < h_.keyFields; ++i) primary.fields.push_back(defs_[i].name);
    out.push_back(primary);
  }
  out.insert(out.end(), extraIndexes_.begin(), extraIndexes_.end());
  return out;
}

// A secondary index only checks that its fields exist and is remembered; a primary index must name
// the table's leading fields in order and rebuilds the whole table in key order.
void ParadoxStore::addIndex(const IndexDef& index) {
  if (!index.primary) {
    // Secondary index files are not written; the order is kept for this session.
    for (const auto& f : index.fields) {
      bool found = false;
      for (const auto& d : defs_) found = found || sameName(d.name, f);
      if (!found) throw EngineError(EngineErrorCode::FieldNotFound, name_, "Field '" + f + "' not found");
    }
    extraIndexes_.push_back(index);
    return;
  }
  checkWritable();
  if (index.fields.empty() || index.fields.size() > defs_.size())
    throw EngineError(EngineErrorCode::InvalidValue, name_, "A primary index needs fields");
  for (std::size_t i = 0; i < index.fields.size(); ++i)
    if (!sameName(defs_[i].name, index.fields[i]))
      throw EngineError(EngineErrorCode::NotSupported, name_,
                        "The fields of a primary index must be the leading fields of the table, in order");
  // Blob and logical fields are refused as key fields.
  for (std::size_t i = 0; i < index.fields.size(); ++i)
    if (isBlobType(h_.fields[i].type) || h_.fields[i].type == pxfLogical)
      throw EngineError(EngineErrorCode::InvalidValue, name_, "Field " + defs_[i].name + " cannot be a key");
  std::size_t keyLength = 0;
  for (std::size_t i = 0; i < index.fields.size(); ++i) keyLength += static_cast<std::size_t>(h_.fields[i].length);
  // Order the rows by the new key; duplicates are refused before anything is written.
  std::vector<std::string> recs;
  recs.reserve(rows_.size());
  for (std::size_t i = 0; i < rows_.size(); ++i)
    recs.emplace_back(reinterpret_cast<const char*>(record(i)), static_cast<std::size_t>(h_.recordSize));
  // Sorted by the key byte prefix, the order memcmp comparisons keep elsewhere; equal keys end up
  // next to each other for the check below.
  std::stable_sort(recs.begin(), recs.end(), [&](const std::string& a, const std::string& b) {
    return std::memcmp(a.data(), b.data(), keyLength) < 0;
  });
  for (std::size_t i = 1; i < recs.size(); ++i)
    if (std::memcmp(recs[i - 1].data(), recs[i].data(), keyLength) == 0)
      throw EngineError(EngineErrorCode::KeyViolation, name_, "Key violation");
  // Nothing has changed before this point, so a key violation leaves table and file as they were.
  ++version_;
  h_.keyFields = static_cast<int>(index.fields.size());
  keyOrdered_ = true;
  h_.fileType = pxfFileTypIndexDB;
  keyLength_ = keyLength;
  headerBytes_[0x04] = pxfFileTypIndexDB;
  putLe16(headerBytes_.data() + 0x23, static_cast<std::uint32_t>(h_.keyFields));
  // Lay the rows out afresh in key order.
  rows_.clear();
  // Blocks are packed full, recsPerBlock_ records each, numbered again from 1, and rewriteFile
  // writes them to a new file.
  blocks_.assign(1, Block{});
  fileBlocks_ = firstBlock_ = lastBlock_ = 0;
  for (const auto& r : recs) {
    if (rows_.empty() || blocks_[lastBlock_].count >= recsPerBlock_) {
      int b = allocateBlock();
      blocks_[b].inChain = true;
      blocks_[b].prev = lastBlock_;
      if (lastBlock_) blocks_[lastBlock_].next = b;
      else firstBlock_ = b;
      lastBlock_ = b;
    }
    int slot = blocks_[lastBlock_].count++;
    std::memcpy(recordIn(lastBlock_, slot), r.data(), r.size());
    rows_.push_back({static_cast<std::uint32_t>(lastBlock_), static_cast<std::uint32_t>(slot)});
  }
  rewriteFile();
  indexDirty_ = true;
  writePrimaryIndex();
}

// Writes header and blocks into a new file and puts it in place of the old one.
void ParadoxStore::rewriteFile() {
  // The counters are set in the header copy first, as writeCounters would set them, because the
  // whole header goes to the new file.
  putLe32(headerBytes_.data() + 0x06, static_cast<std::uint32_t>(rows_.size()));
  putLe16(headerBytes_.data() + 0x0A, static_cast<std::uint32_t>(lastBlock_));
  putLe16(headerBytes_.data() + 0x0C, static_cast<std::uint32_t>(fileBlocks_));
  putLe16(headerBytes_.data() + 0x0E, static_cast<std::uint32_t>(firstBlock_));
  putLe16(headerBytes_.data() + 0x10, static_cast<std::uint32_t>(lastBlock_));
  putLe16(headerBytes_.data() + 0x3A, static_cast<std::uint32_t>(fileBlocks_));
  putLe32(headerBytes_.data() + 0x49, autoInc_);
  // The temporary file sits next to the table, so the rename below replaces it within one
  // directory.
  fs::path tmp = path_;
  tmp += ".lestra-tmp";
  int fd = ::open(tmp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw EngineError(EngineErrorCode::Io, tmp.string(), std::strerror(errno));
  // fd_ is swapped so writeBlock writes, and enciphers, into the new file; on any failure the old
  // descriptor comes back and the temporary file is removed.
  int old = fd_;
  fd_ = fd;
  try {
    writeAt(0, headerBytes_.data(), headerBytes_.size());
    for (int b = 1; b <= fileBlocks_; ++b) writeBlock(b);
    if (::fsync(fd_) != 0) throw EngineError(EngineErrorCode::Io, tmp.string(), std::strerror(errno));
    // The new file is locked exclusively before it takes the table's name, since the old
    // descriptor's lock ends when it is closed.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0)
      throw EngineError(EngineErrorCode::Locked, name_, "Table is in use");
    if (::rename(tmp.c_str(), path_.c_str()) != 0)
      throw EngineError(EngineErrorCode::Io, name_, std::strerror(errno));
  } catch (...) {
    ::close(fd_);
    fd_ = old;
    ::unlink(tmp.c_str());
    throw;
  }
  ::close(old);
  // The header just written holds these values, so writeCounters compares against them from now
  // on.
  savedFileBlocks_ = fileBlocks_;
  savedAutoInc_ = autoInc_;
}

// pxlib writes addresses of its own memory (and the time of creation) into a
// new header: they are zeroed, so the same layout gives the same bytes.
bool clearVolatileHeaderBytes(int fd, int fieldCount, bool dataFile) {
  // Zeroes eight bytes at 0x30, four at 0x60 in data files, and the area after the two-byte field
  // entries, four bytes plus four per field in data files, four in index files, the same area
  // parseHeader skips. Returns false when a write falls short.
  const std::size_t pointers = 4 + (dataFile ? static_cast<std::size_t>(fieldCount) * 4 : 0);
  const std::vector<unsigned char> zeros(pointers + 8, 0);
  const off_t fieldInfo = dataFile ? 0x78 : 0x58;
  return ::pwrite(fd, zeros.data(), 8, 0x30) == 8 && (!dataFile || ::pwrite(fd, zeros.data(), 4, 0x60) == 4) &&
         ::pwrite(fd, zeros.data(), pointers, fieldInfo + 2 * fieldCount) == static_cast<ssize_t>(pointers);
}

// The primary index: one entry per data block (key of its first record, block
// number, record count); upper levels likewise point to index blocks; the root
// is block 1.
void ParadoxStore::writePrimaryIndex() {
  // A table without key fields has no primary index to write.
  if (h_.keyFields <= 0) return;
  struct Entry {
    std::string key;
    int child;
    int count;
  };
  // Level 0 has one entry per non-empty data block in chain order, keyed by the block's first
  // record.
  std::vector<std::vector<Entry>> levels(1);
  for (int b = firstBlock_; b != 0; b = blocks_[b].next)
    if (blocks_[b].count > 0)
      levels[0].push_back({std::string(reinterpret_cast<const char*>(recordIn(b, 0)), keyLength_), b,
                           blocks_[b].count});
  int maxTable = h_.maxTableSize;
  // Each index entry is the key followed by three 2-byte numbers: child block, record count and a
  // zero.
  int recSize = static_cast<int>(keyLength_) + 6;
  int perBlock = (maxTable * 1024 - 6) / recSize;
  // At least two entries must fit a block or the levels would never shrink to one root; the block
  // size doubles up to 32 KB until they do.
  while (perBlock < 2 && maxTable < 32) {
    maxTable *= 2;
    perBlock = (maxTable * 1024 - 6) / recSize;
  }
  // Group each level into blocks, building the next level until one root block.
  std::vector<std::vector<std::vector<Entry>>> groups;
  while (true) {
    const auto& level = levels.back();
    std::vector<std::vector<Entry>> g;
    for (std::size_t i = 0; i < level.size(); i += static_cast<std::size_t>(perBlock))
      g.emplace_back(level.begin() + static_cast<std::ptrdiff_t>(i),
                     level.begin() + static_cast<std::ptrdiff_t>(std::min(level.size(), i + static_cast<std::size_t>(perBlock))));
    groups.push_back(std::move(g));
    // A level that fits in one block is the root; otherwise each of its blocks becomes an entry of
    // the next level, keyed by its first key and counting every record below it. 250 data blocks
    // at 100 entries per block give leaf groups of 100, 100 and 50 and a root of 3 entries.
    if (groups.back().size() <= 1) break;
    std::vector<Entry> up;
    for (const auto& block : groups.back()) {
      int total = 0;
      for (const auto& e : block) total += e.count;
      up.push_back({block.front().key, 0, total});
    }
    levels.push_back(std::move(up));
  }
  // Number the index blocks from the root down.
  std::vector<std::vector<int>> numbers(groups.size());
  int next = 1;
  // Numbering runs from the top level down, the root being 1 and each level's blocks following
  // left to right; in the example the root is 1 and the leaf blocks are 2, 3 and 4.
  for (std::size_t l = groups.size(); l-- > 0;)
    for (std::size_t g = 0; g < groups[l].size(); ++g) numbers[l].push_back(next++);
  // Entry e of group g at level l stands for group g * perBlock + e of the level below, whose
  // number becomes its child.
  for (std::size_t l = 1; l < groups.size(); ++l)
    for (std::size_t g = 0; g < groups[l].size(); ++g)
      for (std::size_t e = 0; e < groups[l][g].size(); ++e)
        groups[l][g][e].child = numbers[l - 1][g * static_cast<std::size_t>(perBlock) + e];
  // An empty table gives no entries and no blocks, and the header then names no root.
  int totalBlocks = next - 1;
  int totalEntries = 0;
  for (const auto& level : levels) totalEntries += static_cast<int>(level.size());

  fs::path target = siblingPath(".PX");
  fs::path tmp = target;
  tmp += ".lestra-tmp";
  std::FILE* fp = std::fopen(tmp.c_str(), "w+b");
  if (!fp) throw EngineError(EngineErrorCode::Io, tmp.string(), std::strerror(errno));
  pxdoc_t* doc = newPxDoc();
  // The key fields are described to pxlib so it writes a matching index header; the names stay in
  // the table's code page.
  auto* fields = static_cast<pxfield_t*>(std::calloc(static_cast<std::size_t>(h_.keyFields), sizeof(pxfield_t)));
  for (int i = 0; i < h_.keyFields; ++i) {
    fields[i].px_fname = strdup(h_.names[i].c_str());
    fields[i].px_ftype = static_cast<char>(h_.fields[i].type);
    fields[i].px_flen = h_.fields[i].length;
    fields[i].px_fdc = h_.fields[i].type == pxfBCD ? h_.fields[i].infoSize : 0;
  }
  bool ok = doc && PX_create_fp(doc, fields, h_.keyFields, fp, pxfFileTypPrimIndex) == 0;
  if (ok) {
    // Counts and block size are set directly in pxlib's header struct.
    pxhead_t* ph = doc->px_head;
    ph->px_maxtablesize = maxTable;
    ph->px_numrecords = totalEntries;
    ph->px_fileblocks = static_cast<unsigned>(totalBlocks);
    ph->px_firstblock = totalBlocks ? 1 : 0;
    ph->px_lastblock = static_cast<unsigned>(totalBlocks);
    ph->px_indexroot = totalBlocks ? 1 : 0;
    ph->px_numindexlevels = totalBlocks ? static_cast<int>(groups.size()) : 0;
    ph->px_doscodepage = platform::codePageNumber(cp_);
    // Setting the table name makes pxlib write the header again with these values.
    ok = PX_set_parameter(doc, "tablename", path_.filename().c_str()) == 0 && std::fflush(fp) == 0;
  }
  int headerSize = ok ? doc->px_head->px_headersize : 0;
  if (doc) PX_delete(doc);  // frees fields
  else std::free(fields);
  int fd = ::fileno(fp);
  auto fail = [&](const std::string& why) {
    std::fclose(fp);
    ::unlink(tmp.c_str());
    throw EngineError(EngineErrorCode::Io, target.string(), why);
  };
  // From here on every failure closes and removes the temporary file before throwing.
  if (!ok) fail("pxlib cannot create the index: " + pxLastError);
  if (!clearVolatileHeaderBytes(fd, h_.keyFields, false)) fail(std::strerror(errno));
  // 0x25 is where parseHeader reads the key of a header without a data header.
  if (h_.encryption) {
    // pxlib keeps the key of an index header only in memory: it goes where an
    // index header holds it.
    unsigned char key[4];
    putLe32(key, h_.encryption);
    if (::pwrite(fd, key, 4, 0x25) != 4) fail(std::strerror(errno));
  }
  int blockSize = maxTable * 1024;
  std::vector<unsigned char> block(static_cast<std::size_t>(blockSize));
  for (std::size_t l = groups.size(); l-- > 0;)
    for (std::size_t g = 0; g < groups[l].size(); ++g) {
      int num = numbers[l][g];
      const auto& entries = groups[l][g];
      std::fill(block.begin(), block.end(), 0);
      // Index blocks are chained in number order: next is num + 1 except for the last block, prev
      // is num - 1, which is 0 for the root.
      putLe16(block.data(), static_cast<std::uint32_t>(num < totalBlocks ? num + 1 : 0));
      putLe16(block.data() + 2, static_cast<std::uint32_t>(num - 1));
      // The same last-entry offset rule as data blocks, counted in entry sizes.
      putLe16(block.data() + 4, static_cast<std::uint32_t>((static_cast<int>(entries.size()) - 1) * recSize));
      unsigned char* p = block.data() + 6;
      for (const auto& e : entries) {
        std::memcpy(p, e.key.data(), e.key.size());
        // Child and count use the Paradox integer encoding, as short fields do.
        encodeInt(p + keyLength_, 2, e.child);
        encodeInt(p + keyLength_ + 2, 2, e.count);
        encodeInt(p + keyLength_ + 4, 2, 0);
        p += recSize;
      }
      if (h_.encryption)
        px_encrypt_db_block(block.data(), block.data(), h_.encryption, static_cast<unsigned long>(blockSize),
                            static_cast<unsigned long>(num));
      // Index block num sits at headerSize + (num - 1) * blockSize, as data blocks do.
      off_t at = headerSize + static_cast<off_t>(num - 1) * blockSize;
      if (::pwrite(fd, block.data(), block.size(), at) != static_cast<ssize_t>(block.size()))
        fail(std::strerror(errno));
    }
  // Cuts the file to exactly the written blocks and flushes it to disk before the rename makes it
  // the table's index.
  if (::ftruncate(fd, headerSize + static_cast<off_t>(totalBlocks) * blockSize) != 0 || ::fsync(fd) != 0)
    fail(std::strerror(errno));
  std::fclose(fp);
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    ::unlink(tmp.c_str());
    throw EngineError(EngineErrorCode::Io, target.string(), std::strerror(errno));
  }
  indexDirty_ = false;
}

// Orders two values as field `field` orders them in the table: both are encoded like stored fields
// and their bytes compared. Values that cannot be coerced to the field's type, and a field index
// past the fields, fall back to compareValues.
int ParadoxStore::compare(std::size_t field, const Value& a, const Value& b) const {
  if (field >= defs_.size()) return compareValues(a, b);
  // Compare in the table's own encoding, the order its key blocks keep.
  auto* self = const_cast<ParadoxStore*>(this);
  std::size_t n = static_cast<std::size_t>(h_.fields[field].length);
  std::vector<unsigned char> x(n), y(n);
  try {
    self->encodeField(field, coerceValue(a, defs_[field], name_), x.data());
    self->encodeField(field, coerceValue(b, defs_[field], name_), y.data());
  } catch (const EngineError&) {
    return compareValues(a, b);
  }
  int c = std::memcmp(x.data(), y.data(), n);
  // Normalised to -1, 0 or 1, since memcmp may return any magnitude.
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// A closed or read-only store has nothing to flush; otherwise a pending index is rebuilt first and
// the table file is fsynced after it.
void ParadoxStore::sync() {
  if (closed_ || readOnly_) return;
  if (indexDirty_) writePrimaryIndex();
  if (::fsync(fd_) != 0) throw EngineError(EngineErrorCode::Io, name_, std::strerror(errno));
}

// An error of the final sync is held until both descriptors are closed and closed_ is set, so a
// failed close still releases the files and a second close does nothing.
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

}  // namespace

// The store opens, locks and loads the table at once; failures arrive as EngineError from this
// call.
std::unique_ptr<RowStore> openParadoxTable(const fs::path& file, const TableOpenOptions& options) {
  return std::make_unique<ParadoxStore>(file, options);
}

// Validates all definitions, turns them into pxlib field descriptions and lets pxlib write the
// empty table header, then zeroes the header bytes that change from run to run; a keyed table is
// then reopened once to write its empty primary index.
void createParadoxTable(const fs::path& file, const std::vector<FieldDef>& defs, std::size_t keyFields) {
  std::string object = file.string();
  if (defs.empty() || defs.size() > 255)
    throw EngineError(EngineErrorCode::InvalidValue, object, "A table needs 1 to 255 fields");
  if (keyFields > defs.size())
    throw EngineError(EngineErrorCode::InvalidValue, object, "More key fields than fields");
  platform::CodePage cp = defaultCodePage();
  int recordSize = 0;
  auto* fields = static_cast<pxfield_t*>(std::calloc(defs.size(), sizeof(pxfield_t)));
  for (std::size_t i = 0; i < defs.size(); ++i) {
    // Names are compared with sameName, not byte equality; on any early error the names copied so
    // far and the array are freed before throwing.
    for (std::size_t j = 0; j < i; ++j)
      if (sameName(defs[i].name, defs[j].name)) {
        for (std::size_t k = 0; k < i; ++k) std::free(fields[k].px_fname);
        std::free(fields);
        throw EngineError(EngineErrorCode::InvalidValue, object, "Duplicate field name " + defs[i].name);
      }
    std::pair<unsigned char, int> t;
    try {
      t = paradoxTypeOf(defs[i], object);
    } catch (...) {
      for (std::size_t k = 0; k < i; ++k) std::free(fields[k].px_fname);
      std::free(fields);
      throw;
    }
    fields[i].px_fname = strdup(platform::fromUtf8(defs[i].name, cp).c_str());
    fields[i].px_ftype = static_cast<char>(t.first);
    fields[i].px_flen = storageLength(t.first, t.second);
    fields[i].px_fdc = t.first == pxfBCD ? t.second : 0;
    recordSize += fields[i].px_flen;
  }
  // Companion files of a replaced table would no longer match it.
  for (const char* ext : {".PX", ".MB"})
    if (auto old = platform::findInDirectory(file.parent_path(), file.stem().string() + ext))
      ::unlink(old->c_str());
  // w+b truncates an existing table file of that name.
  std::FILE* fp = std::fopen(file.c_str(), "w+b");
  if (!fp) {
    for (std::size_t k = 0; k < defs.size(); ++k) std::free(fields[k].px_fname);
    std::free(fields);
    throw EngineError(EngineErrorCode::Io, object, std::strerror(errno));
  }
  pxdoc_t* doc = newPxDoc();
  // Cleared so that the error text below comes from this creation only.
  pxLastError.clear();
  bool ok = doc && PX_create_fp(doc, fields, static_cast<int>(defs.size()), fp,
                                keyFields ? pxfFileTypIndexDB : pxfFileTypNonIndexDB) == 0;
  if (ok) {
    pxhead_t* ph = doc->px_head;
    // Block size: 2 KB as usual, larger for wide records.
    int maxTable = 2;
    while (maxTable < 32 && (maxTable * 1024 - 6) / recordSize < 4) maxTable *= 2;
    // Example of the block size rule: 600-byte records fit 3 to a 2 KB block, so 4 KB blocks
    // holding 6 are chosen.
    ph->px_maxtablesize = maxTable;
    ph->px_primarykeyfields = static_cast<int>(keyFields);
    ph->px_doscodepage = platform::codePageNumber(cp);
    // Setting the table name makes pxlib write its header again with the values set above, as in
    // writePrimaryIndex.
    ok = PX_set_parameter(doc, "tablename", file.filename().c_str()) == 0 && std::fflush(fp) == 0;
  }
  // PX_delete also frees the field array given to PX_create_fp; without a document the array is
  // freed here.
  if (doc) PX_delete(doc);
  else {
    for (std::size_t k = 0; k < defs.size(); ++k) std::free(fields[k].px_fname);
    std::free(fields);
  }
  // The stream is flushed before the header bytes are zeroed through the descriptor, so buffered
  // bytes cannot overwrite them afterwards.
  ok = ok && std::fflush(fp) == 0 && clearVolatileHeaderBytes(::fileno(fp), static_cast<int>(defs.size()), true);
  bool synced = ::fsync(::fileno(fp)) == 0;
  std::fclose(fp);
  // A failed creation removes the file, so no partial table is left behind.
  if (!ok || !synced) {
    ::unlink(file.c_str());
    throw EngineError(EngineErrorCode::Io, object, "cannot create the table: " + pxLastError);
  }
  // Let the key order start with a valid (empty) primary index.
  if (keyFields) {
    // addIndex on the fresh store writes the key count into the header, rewrites the empty table
    // file and builds its .PX file.
    ParadoxStore store(file, TableOpenOptions{true, false});
    IndexDef primary;
    primary.primary = true;
    for (std::size_t i = 0; i < keyFields; ++i) primary.fields.push_back(defs[i].name);
    store.addIndex(primary);
    store.close();
  }
}

}  // namespace lestra::formats::db
