/*
 * Converts between Paradox's on-disk bytes and engine values: header integers are little-endian,
 * while field values are big-endian with the sign bit flipped so that bytes compare in numeric
 * order and all-zero bytes can mean null. parseHeader validates a table header and derives field
 * offsets; setTableLayout, setIndexLayout and setTableCounters patch headers that pxlib wrote, and
 * block heads store a record count as a byte offset. decodeField and encodeField move one field
 * between a record and a Value, and pxlib is called only for BCD digits through one shared
 * document.
 */
#include "formats/db/paradox_format.h"

extern "C" {
#include <paradox.h>  // BCD conversion; pxlib declares no C linkage itself
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "formats/db/engine_error.h"

namespace lestra::formats::db::paradox {

// pxlib's type and file-type constants must equal this code's, so type bytes read from headers
// mean the same to this code and to pxlib.
static_assert(kAlpha == pxfAlpha && kDate == pxfDate && kShort == pxfShort && kLong == pxfLong &&
              kCurrency == pxfCurrency && kNumber == pxfNumber && kLogical == pxfLogical &&
              kMemoBlob == pxfMemoBLOb && kBlob == pxfBLOb && kFmtMemoBlob == pxfFmtMemoBLOb &&
              kOle == pxfOLE && kGraphic == pxfGraphic && kTime == pxfTime &&
              kTimestamp == pxfTimestamp && kAutoInc == pxfAutoInc && kBcd == pxfBCD &&
              kBytes == pxfBytes);
static_assert(kIndexedTable == pxfFileTypIndexDB && kPrimaryIndex == pxfFileTypPrimIndex &&
              kPlainTable == pxfFileTypNonIndexDB);

namespace {

[[noreturn]] void corrupt(const std::string& object, const std::string& text) {
  throw EngineError(EngineErrorCode::Corrupt, object, text);
}

bool allZero(const unsigned char* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (p[i]) return false;
  return true;
}

void pxError(pxdoc_t*, int, const char*, void*) {}
// Size 0 is raised to 1 so malloc and realloc are never asked for zero bytes.
void* pxAlloc(pxdoc_t*, size_t size, const char*) { return std::malloc(size ? size : 1); }
void* pxRealloc(pxdoc_t*, void* mem, size_t size, const char*) { return std::realloc(mem, size ? size : 1); }
void pxFree(pxdoc_t*, void* mem) { std::free(mem); }

// pxlib's BCD functions need a document only for its allocator.
pxdoc_t* bcdDoc() {
  // Created on first use and kept for the life of the process; its error handler discards every
  // message.
  static pxdoc_t* doc = PX_new3(pxError, pxAlloc, pxRealloc, pxFree, nullptr);
  return doc;
}

}  // namespace

// Header integers are little-endian: bytes 0x34 0x12 read as 0x1234.
std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
// Only the low 16 bits of v are stored.
void putLe16(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
void putLe32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Field integers are big-endian with the top bit inverted: with n = 2, bytes 0x80 0x05 give 5 and
// 0x7F 0xFF give -1, so all-zero bytes would be the lowest value, which callers read as null
// instead.
std::int64_t decodeInt(const unsigned char* p, int n) {
  std::uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  std::uint64_t sign = std::uint64_t{1} << (8 * n - 1);
  v ^= sign;
  if (v & sign) v |= ~((sign << 1) - 1);  // sign-extend
  return static_cast<std::int64_t>(v);
}
// Inverse of decodeInt: the value's low n bytes, top bit inverted, most significant first; 0
// becomes 0x80 0x00, so a stored zero stays distinct from null.
void encodeInt(unsigned char* p, int n, std::int64_t value) {
  std::uint64_t v = static_cast<std::uint64_t>(value);
  v ^= std::uint64_t{1} << (8 * n - 1);
  for (int i = n - 1; i >= 0; --i) {
    p[i] = static_cast<unsigned char>(v);
    v >>= 8;
  }
}
double decodeDouble(const unsigned char* p) {
  unsigned char b[8];
  std::memcpy(b, p, 8);
  // A set top bit marks a positive value, which only loses that bit; otherwise every byte is
  // inverted back.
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
void encodeDouble(unsigned char* p, double d) {
  if (d == 0) d = 0;  // no negative zero
  std::uint64_t bits;
  std::memcpy(&bits, &d, 8);
  for (int i = 7; i >= 0; --i) {
    p[i] = static_cast<unsigned char>(bits);
    bits >>= 8;
  }
  // Positive values get the top bit set and negative values are inverted whole, so unsigned byte
  // order follows numeric order and 0.0 is stored as 0x80 followed by zeros, not as null.
  if (p[0] & 0x80)
    for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(~p[i]);
  else
    p[0] |= 0x80;
}

// A BCD field's info size counts decimals, while its stored value always takes 17 bytes.
int storageLength(unsigned char type, int infoSize) { return type == kBcd ? 17 : infoSize; }

bool isBlobType(unsigned char t) {
  return t == kMemoBlob || t == kBlob || t == kFmtMemoBlob || t == kOle || t == kGraphic;
}

// Answers an empty string for a valid pair, else the reason; blob sizes are the in-record leader
// plus 10.
std::string checkFieldType(unsigned char type, int size) {
  switch (type) {
    case kAlpha:
    case kBytes:
      return size >= 1 && size <= 255 ? "" : "bad size";
    case kDate:
    case kLong:
    case kTime:
    case kAutoInc:
      return size == 4 ? "" : "bad size";
    case kShort:
      return size == 2 ? "" : "bad size";
    case kCurrency:
    case kNumber:
    case kTimestamp:
      return size == 8 ? "" : "bad size";
    case kLogical:
      return size == 1 ? "" : "bad size";
    case kMemoBlob:
    case kBlob:
    case kFmtMemoBlob:
    case kOle:
    case kGraphic:
      return size >= 10 && size <= 250 ? "" : "bad size";
    case kBcd:
      return size >= 0 && size <= 32 ? "" : "bad size";
    default:
      return "unknown type";
  }
}

FieldType fieldTypeOf(unsigned char t) {
  switch (t) {
    case kAlpha: return FieldType::String;
    case kDate: return FieldType::Date;
    case kShort: return FieldType::SmallInt;
    case kLong: return FieldType::Integer;
    case kCurrency: return FieldType::Currency;
    case kNumber: return FieldType::Float;
    case kLogical: return FieldType::Boolean;
    case kMemoBlob: return FieldType::Memo;
    case kBlob: return FieldType::Blob;
    case kFmtMemoBlob: return FieldType::FmtMemo;
    case kOle: return FieldType::Ole;
    case kGraphic: return FieldType::Graphic;
    case kTime: return FieldType::Time;
    case kTimestamp: return FieldType::DateTime;
    case kAutoInc: return FieldType::AutoInc;
    case kBcd: return FieldType::Bcd;
    // Unknown type bytes read as raw bytes.
    default: return FieldType::Bytes;
  }
}

std::pair<unsigned char, int> paradoxTypeOf(const FieldDef& f, const std::string& object) {
  // bad always throws; its declared return type lets the function's last line return its call.
  auto bad = [&](const std::string& why) -> std::pair<unsigned char, int> {
    throw EngineError(EngineErrorCode::InvalidValue, object, "Field " + f.name + ": " + why);
  };
  auto leader = [&]() {
    // A blob's size is its leader, 10 when unset, and the field takes 10 more bytes after it, so a
    // memo of size 0 gets a length of 20.
    int n = f.size == 0 ? 10 : f.size;
    if (n < 1 || n > 240) bad("blob size must be 1 to 240");
    return n + 10;
  };
  switch (f.type) {
    case FieldType::String:
      if (f.size < 1 || f.size > 255) bad("string size must be 1 to 255");
      return {kAlpha, f.size};
    case FieldType::Bytes:
      if (f.size < 1 || f.size > 255) bad("bytes size must be 1 to 255");
      return {kBytes, f.size};
    case FieldType::SmallInt: return {kShort, 2};
    case FieldType::Integer: return {kLong, 4};
    case FieldType::AutoInc: return {kAutoInc, 4};
    case FieldType::Float: return {kNumber, 8};
    case FieldType::Currency: return {kCurrency, 8};
    case FieldType::Bcd:
      if (f.size < 0 || f.size > 32) bad("BCD decimals must be 0 to 32");
      return {kBcd, f.size};
    case FieldType::Date: return {kDate, 4};
    case FieldType::Time: return {kTime, 4};
    case FieldType::DateTime: return {kTimestamp, 8};
    case FieldType::Boolean: return {kLogical, 1};
    case FieldType::Memo: return {kMemoBlob, leader()};
    case FieldType::FmtMemo: return {kFmtMemoBlob, leader()};
    case FieldType::Blob: return {kBlob, leader()};
    case FieldType::Graphic: return {kGraphic, leader()};
    case FieldType::Ole: return {kOle, leader()};
  }
  return bad("unknown type");
}

// Versions 12 and above keep a 261-byte table name, earlier ones 79.
std::size_t tableNameLength(int versionId) { return versionId >= 12 ? 261 : 79; }

std::size_t tableNameOffset(int versionId, int numFields) {
  // The name follows the two-byte type entries, 4 more bytes and 4 bytes per field: version 7 with
  // 3 fields gives 0x78 + 6 + 4 + 12 = 142.
  std::size_t infoStart = versionId >= 5 ? 0x78 : 0x58;
  return infoStart + static_cast<std::size_t>(numFields) * 2 + 4 + static_cast<std::size_t>(numFields) * 4;
}

Header parseHeader(std::span<const unsigned char> bytes, std::uint64_t fileSize, const std::string& object) {
  Header h;
  // Both the file and the bytes given must hold the 0x58 fixed bytes before any of them is read.
  if (fileSize < 0x58 || bytes.size() < 0x58) corrupt(object, "file too short for a Paradox header");
  const unsigned char* fixed = bytes.data();
  h.recordSize = le16(fixed + 0x00);
  h.headerSize = le16(fixed + 0x02);
  h.fileType = fixed[0x04];
  h.maxTableSize = fixed[0x05];
  h.numRecords = le32(fixed + 0x06);
  h.fileBlocks = le16(fixed + 0x0C);
  h.firstBlock = le16(fixed + 0x0E);
  h.lastBlock = le16(fixed + 0x10);
  h.numFields = static_cast<std::int16_t>(le16(fixed + 0x21));
  h.keyFields = static_cast<std::int16_t>(le16(fixed + 0x23));
  h.versionId = fixed[0x39];
  if (h.fileType != kIndexedTable && h.fileType != kPlainTable)
    corrupt(object, "not a Paradox table (file type " + std::to_string(h.fileType) + ")");
  if (h.versionId < 3 || h.versionId > 12)
    corrupt(object, "unknown Paradox file version " + std::to_string(h.versionId));
  const int sizes[] = {1, 2, 4, 8, 16, 32};
  if (std::find(std::begin(sizes), std::end(sizes), h.maxTableSize) == std::end(sizes))
    corrupt(object, "bad block size " + std::to_string(h.maxTableSize));
  bool dataHeader = h.versionId >= 5;
  std::size_t infoStart = dataHeader ? 0x78 : 0x58;
  if (h.numFields < 1 || h.numFields > 255) corrupt(object, "bad field count " + std::to_string(h.numFields));
  if (h.keyFields < 0 || h.keyFields > h.numFields)
    corrupt(object, "bad key field count " + std::to_string(h.keyFields));
  // From here every read stays inside head: headerSize is at least the field info start and no
  // more than the file or the bytes.
  if (h.headerSize < static_cast<int>(infoStart) || static_cast<std::uint64_t>(h.headerSize) > fileSize ||
      static_cast<std::size_t>(h.headerSize) > bytes.size())
    corrupt(object, "header size " + std::to_string(h.headerSize) + " does not fit the file");
  std::span<const unsigned char> head = bytes.first(static_cast<std::size_t>(h.headerSize));
  if (dataHeader) {
    // Code page and encryption sit at different offsets in headers of version 5 and later.
    h.codePage = le16(head.data() + 0x6A);
    h.encryption = le32(head.data() + 0x5C);
  } else {
    h.encryption = le32(head.data() + 0x25);
  }
  h.autoInc = le32(head.data() + 0x49);
  std::size_t pos = infoStart;
  std::size_t namesStart = tableNameOffset(h.versionId, h.numFields) + tableNameLength(h.versionId);
  // The field types and the table name must lie inside the header before they are read.
  if (namesStart > head.size()) corrupt(object, "header too short for its fields");
  int offset = 0;
  for (int i = 0; i < h.numFields; ++i) {
    RawField f;
    f.type = head[pos + 2 * static_cast<std::size_t>(i)];
    f.infoSize = head[pos + 2 * static_cast<std::size_t>(i) + 1];
    std::string why = checkFieldType(f.type, f.infoSize);
    if (!why.empty())
      corrupt(object, "field " + std::to_string(i + 1) + ": " + why + " (type " + std::to_string(f.type) +
                          ", size " + std::to_string(f.infoSize) + ")");
    f.length = storageLength(f.type, f.infoSize);
    // Fields lie back to back in declaration order: an alpha of 10, a long and a BCD get offsets
    // 0, 10 and 14 and a record of 31 bytes.
    f.offset = offset;
    offset += f.length;
    h.fields.push_back(f);
  }
  if (offset != h.recordSize)
    corrupt(object, "record size " + std::to_string(h.recordSize) + " does not match its fields (" +
                        std::to_string(offset) + ")");
  // One record and the block header must fit in a block.
  if (h.recordSize + static_cast<int>(kBlockHeaderSize) > h.blockSize())
    corrupt(object, "record size " + std::to_string(h.recordSize) + " exceeds the block size");
  pos = namesStart;
  for (int i = 0; i < h.numFields; ++i) {
    // Field names follow the table name one after another, each ending at a zero byte inside the
    // header.
    auto end = std::find(head.begin() + static_cast<std::ptrdiff_t>(pos), head.end(), 0);
    if (end == head.end()) corrupt(object, "field name " + std::to_string(i + 1) + " runs past the header");
    std::size_t endPos = static_cast<std::size_t>(end - head.begin());
    h.names.emplace_back(reinterpret_cast<const char*>(head.data() + pos), endPos - pos);
    pos = endPos + 1;
  }
  // headerSize was checked to be at most fileSize, so this cannot wrap; only whole blocks after
  // the header count as present.
  std::uint64_t dataBytes = fileSize - static_cast<std::uint64_t>(h.headerSize);
  std::uint64_t present = dataBytes / static_cast<std::uint64_t>(h.blockSize());
  if (static_cast<std::uint64_t>(h.fileBlocks) > present)
    corrupt(object, "file is truncated: the header declares " + std::to_string(h.fileBlocks) +
                        " blocks, the file holds " + std::to_string(present));
  return h;
}

namespace {
void putName(std::span<unsigned char> header, std::size_t at, std::size_t room, std::string_view name) {
  // A slot that would run past the header is left untouched; otherwise it is cleared and keeps at
  // least one trailing zero byte.
  if (at + room > header.size()) return;
  std::fill_n(header.begin() + static_cast<std::ptrdiff_t>(at), room, 0);
  std::copy_n(name.begin(), std::min(name.size(), room - 1), header.begin() + static_cast<std::ptrdiff_t>(at));
}

void zero(std::span<unsigned char> header, std::size_t at, std::size_t count) {
  if (at + count <= header.size()) std::fill_n(header.begin() + static_cast<std::ptrdiff_t>(at), count, 0);
}

// A header made by pxlib holds addresses of its memory (and, in a table, the
// time of creation): they are zeroed, so the same layout gives the same bytes.
void clearVolatileBytes(std::span<unsigned char> header, bool table) {
  const std::size_t fields = le16(header.data() + 0x21);
  zero(header, 0x30, 8);
  zero(header, 0x55, 1);  // left unset by pxlib; a new file has no referential integrity
  if (table) zero(header, 0x60, 4);
  const std::size_t fieldInfo = table ? 0x78 : 0x58;
  zero(header, fieldInfo + 2 * fields, 4 + (table ? fields * 4 : 0));
}
}  // namespace

// Applied to a header pxlib produced: block size, key count, the code page (version 5 and later)
// and the table name at its version's slot are set, then the volatile bytes cleared.
void setTableLayout(std::span<unsigned char> header, int maxTableSize, int keyFields, int codePage,
                    std::string_view tableName) {
  header[0x05] = static_cast<unsigned char>(maxTableSize);
  putLe16(header.data() + 0x23, static_cast<std::uint32_t>(keyFields));
  int version = header[0x39];
  if (version >= 5) putLe16(header.data() + 0x6A, static_cast<std::uint32_t>(codePage));
  int numFields = le16(header.data() + 0x21);
  putName(header, tableNameOffset(version, numFields), tableNameLength(version), tableName);
  clearVolatileBytes(header, true);
}

void setIndexLayout(std::span<unsigned char> header, const IndexShape& shape,
                    std::string_view tableName) {
  header[0x05] = static_cast<unsigned char>(shape.maxTableSize);
  putLe32(header.data() + 0x06, shape.entries);
  for (std::size_t at : {0x0A, 0x0C, 0x10, 0x3A}) putLe16(header.data() + at, static_cast<std::uint32_t>(shape.blocks));
  // An index with no blocks records first block and root as 0 and a level count of 0.
  putLe16(header.data() + 0x0E, shape.blocks ? 1 : 0);
  putLe16(header.data() + 0x1E, shape.blocks ? 1 : 0);  // the root
  header[0x20] = static_cast<unsigned char>(shape.blocks ? shape.levels : 0);
  // An index header has no field names: the table name follows the field types.
  std::size_t at = 0x58 + static_cast<std::size_t>(le16(header.data() + 0x21)) * 2 + 4;
  putName(header, at, tableNameLength(header[0x39]), tableName);
  clearVolatileBytes(header, false);
}

void setTableCounters(std::span<unsigned char> header, std::uint32_t rows, int firstBlock, int lastBlock,
                      int fileBlocks, std::uint32_t autoInc) {
  putLe32(header.data() + 0x06, rows);
  putLe16(header.data() + 0x0A, static_cast<std::uint32_t>(lastBlock));
  putLe16(header.data() + 0x0C, static_cast<std::uint32_t>(fileBlocks));
  putLe16(header.data() + 0x0E, static_cast<std::uint32_t>(firstBlock));
  putLe16(header.data() + 0x10, static_cast<std::uint32_t>(lastBlock));
  putLe16(header.data() + 0x3A, static_cast<std::uint32_t>(fileBlocks));
  putLe32(header.data() + 0x49, autoInc);
}

BlockHead decodeBlockHead(const unsigned char* p, int recordSize, int recordsPerBlock, int block,
                          const std::string& object) {
  BlockHead head;
  head.next = le16(p);
  head.prev = le16(p + 2);
  // Bytes 4–5 hold (count - 1) × recordSize as a signed value: with 31-byte records, 62 means 3
  // records and -31 an empty block. A value outside -recordSize … (recordsPerBlock - 1) ×
  // recordSize leaves head.count at its initial value, and one inside that range that is not a
  // multiple of recordSize is corrupt.
  int addDataSize = static_cast<std::int16_t>(le16(p + 4));
  if (addDataSize >= -recordSize && addDataSize <= (recordsPerBlock - 1) * recordSize) {
    if ((addDataSize + recordSize) % recordSize != 0)
      corrupt(object, "block " + std::to_string(block) + " has a bad record count");
    head.count = addDataSize / recordSize + 1;
  }
  return head;
}

void encodeBlockHead(unsigned char* p, const BlockHead& head, int recordSize) {
  putLe16(p, static_cast<std::uint32_t>(head.next));
  putLe16(p + 2, static_cast<std::uint32_t>(head.prev));
  // An empty block stores -recordSize, written as its 16-bit two's complement.
  putLe16(p + 4, static_cast<std::uint32_t>((head.count - 1) * recordSize));
}

bool decodeField(const RawField& f, const unsigned char* p, const platform::Codec& cp, const std::string& object,
                 std::size_t row, const std::string& fieldName, Value& out) {
  // Answers true with out set, or left null for empty stored values; false only for a blob whose
  // stored size exceeds its leader.
  if (!isNull(out)) out = std::monostate{};
  auto set = [&out](auto&& value) {
    out = std::forward<decltype(value)>(value);
    return true;
  };
  switch (f.type) {
    case kAlpha: {
      std::size_t n = 0;
      while (n < static_cast<std::size_t>(f.length) && p[n]) ++n;
      if (n == 0) return true;
      // When the codec reports itself ASCII-transparent and every byte is below 0x80, conversion
      // is skipped.
      bool ascii = cp.asciiTransparent();
      for (std::size_t i = 0; i < n && ascii; ++i) ascii = p[i] < 0x80;
      std::string_view bytes(reinterpret_cast<const char*>(p), n);
      return set(ascii ? std::string(bytes) : cp.toUtf8(bytes));
    }
    case kShort:
      if (allZero(p, 2)) return true;
      return set(decodeInt(p, 2));
    case kLong:
    case kAutoInc:
      if (allZero(p, 4)) return true;
      return set(decodeInt(p, 4));
    case kDate:
      if (allZero(p, 4)) return true;
      return set(dateFromDays(decodeInt(p, 4)));
    case kTime:
      if (allZero(p, 4)) return true;
      return set(TimeOfDay{static_cast<int>(decodeInt(p, 4))});
    case kNumber:
    case kCurrency:
      if (allZero(p, 8)) return true;
      return set(decodeDouble(p));
    case kTimestamp: {
      if (allZero(p, 8)) return true;
      double ms = decodeDouble(p);
      // Stored as milliseconds in a double; a non-finite value or one beyond 4e14 in magnitude
      // reads as null.
      if (!std::isfinite(ms) || std::fabs(ms) > 4e14) return true;
      auto total = static_cast<std::int64_t>(std::floor(ms));
      std::int64_t days = total / kMsPerDay, rest = total % kMsPerDay;
      // The division rounds toward zero, so a negative remainder moves into the previous day:
      // total -1 gives day -1 and kMsPerDay - 1 ms.
      if (rest < 0) {
        rest += kMsPerDay;
        --days;
      }
      return set(DateTime{dateFromDays(days), TimeOfDay{static_cast<int>(rest)}});
    }
    case kLogical:
      if (p[0] == 0) return true;
      // Bit 0x80 marks a stored value and the rest hold it, matching the 0x81 and 0x80 that
      // encodeField writes.
      return set((p[0] & 0x7F) != 0);
    case kBcd: {
      if (p[0] == 0) return true;
      // Digits per nibble after a sign/scale byte: pxlib decodes them. pxlib
      // leaks its buffer when the scale disagrees with the field, so that is
      // checked first.
      if ((p[0] & 0x3F) != f.infoSize)
        corrupt(object, "row " + std::to_string(row + 1) + ", field " + fieldName + ": malformed BCD value");
      pxdoc_t* doc = bcdDoc();
      char* text = nullptr;
      unsigned char copy[17];
      // pxlib reads from a private copy of the 17 bytes.
      std::memcpy(copy, p, 17);
      if (PX_get_data_bcd(doc, copy, f.infoSize, &text) <= 0 || !text) return true;
      std::string s(text);
      doc->free(doc, text);
      // Commas become dots so parseFloat sees a dot as the decimal separator; text parseFloat
      // rejects reads as null.
      for (char& c : s)
        if (c == ',') c = '.';
      if (auto d = parseFloat(s)) return set(*d);
      return true;
    }
    case kBytes:
      if (allZero(p, static_cast<std::size_t>(f.length))) return true;
      return set(Bytes{std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(f.length))});
    default:
      break;
  }
  if (!isBlobType(f.type)) return true;
  // A blob field is its leader bytes followed by 10 more, of which bytes 4–7 hold the stored size
  // in little-endian order.
  int leader = f.length - 10;
  std::uint32_t size = le32(p + leader + 4);
  // For a graphic the size is reduced by 8 before the emptiness test, so a stored size of 8 or
  // less reads as null.
  std::int64_t blobSize = f.type == kGraphic ? static_cast<std::int64_t>(size) - 8 : size;
  if (size == 0 || blobSize <= 0) return true;
  // Data longer than the leader is not in the record; out stays null and false is answered.
  if (size > static_cast<std::uint32_t>(leader)) return false;
  std::string bytes(reinterpret_cast<const char*>(p), size);
  if (f.type == kMemoBlob || f.type == kFmtMemoBlob) {
    // Memo text ends at a NUL when the writer padded it.
    auto nul = bytes.find('\0');
    if (nul != std::string::npos) bytes.resize(nul);
    return set(cp.toUtf8(bytes));
  }
  return set(Bytes{std::move(bytes)});
}

void encodeField(const RawField& f, const Value& v, unsigned char* p, const platform::Codec& cp,
                 const std::string& object, const std::string& fieldName) {
  // Clearing first means a null value is written as all-zero bytes, which decodeField reads back
  // as null.
  std::memset(p, 0, static_cast<std::size_t>(f.length));
  if (isNull(v)) return;
  switch (f.type) {
    case kAlpha: {
      std::string bytes = cp.fromUtf8(std::get<std::string>(v));
      // Text is converted to the code page and cut at the field length; a value that fills the
      // field has no terminating zero.
      std::memcpy(p, bytes.data(), std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(f.length)));
      return;
    }
    case kShort: encodeInt(p, 2, std::get<std::int64_t>(v)); return;
    case kLong:
    case kAutoInc: encodeInt(p, 4, std::get<std::int64_t>(v)); return;
    case kDate: encodeInt(p, 4, daysFromDate(std::get<Date>(v))); return;
    case kTime: encodeInt(p, 4, std::get<TimeOfDay>(v).milliseconds); return;
    case kNumber:
    case kCurrency: encodeDouble(p, std::get<double>(v)); return;
    case kTimestamp: {
      const DateTime& t = std::get<DateTime>(v);
      // Days times kMsPerDay plus the time of day, as decodeField splits it again.
      encodeDouble(p, static_cast<double>(daysFromDate(t.date) * kMsPerDay + t.time.milliseconds));
      return;
    }
    case kLogical: p[0] = std::get<bool>(v) ? 0x81 : 0x80; return;
    case kBcd: {
      char text[64];
      // Formatted with exactly the field's decimals before pxlib packs the digits into the 17
      // bytes.
      std::snprintf(text, sizeof text, "%.*f", f.infoSize, std::get<double>(v));
      PX_put_data_bcd(bcdDoc(), reinterpret_cast<char*>(p), f.infoSize, text);
      return;
    }
    case kBytes: {
      const std::string& b = std::get<Bytes>(v).data;
      std::memcpy(p, b.data(), std::min<std::size_t>(b.size(), static_cast<std::size_t>(f.length)));
      return;
    }
    default: {
      // Blobs that fit the record's leader stay in the record.
      std::string bytes = f.type == kMemoBlob || f.type == kFmtMemoBlob ? cp.fromUtf8(std::get<std::string>(v))
                                                                         : std::get<Bytes>(v).data;
      int leader = f.length - 10;
      // An empty blob stays all zero, which decodes as null.
      if (bytes.empty()) return;
      if (static_cast<int>(bytes.size()) > leader)
        throw EngineError(EngineErrorCode::NotSupported, object,
                          "Field " + fieldName + ": blobs longer than " + std::to_string(leader) +
                              " bytes cannot be written");
      std::memcpy(p, bytes.data(), bytes.size());
      // The size goes where decodeField reads it, 4 bytes into the 10 after the leader.
      putLe32(p + leader + 4, static_cast<std::uint32_t>(bytes.size()));
      return;
    }
  }
}

void encodeIndexBlock(std::span<unsigned char> block, int number, int totalBlocks,
                      const std::vector<IndexEntry>& entries, std::size_t keyLength) {
  // Each entry is the key padded with zeros to keyLength, then three two-byte field integers:
  // child block, count and 0, so keyLength 10 gives 16-byte entries.
  std::size_t recSize = keyLength + 6;
  std::fill(block.begin(), block.end(), 0);
  // Blocks are chained by number: block 3 of 5 points on to 4 and back to 2, the last has no next,
  // and block 1's previous is 0.
  putLe16(block.data(), static_cast<std::uint32_t>(number < totalBlocks ? number + 1 : 0));
  putLe16(block.data() + 2, static_cast<std::uint32_t>(number - 1));
  // The count uses the table block convention, (entries - 1) × entry size, as decodeBlockHead
  // reads it.
  putLe16(block.data() + 4, static_cast<std::uint32_t>((static_cast<int>(entries.size()) - 1) * static_cast<int>(recSize)));
  unsigned char* p = block.data() + kBlockHeaderSize;
  for (const auto& e : entries) {
    std::memcpy(p, e.key.data(), std::min(e.key.size(), keyLength));
    encodeInt(p + keyLength, 2, e.child);
    encodeInt(p + keyLength + 2, 2, e.count);
    encodeInt(p + keyLength + 4, 2, 0);
    p += recSize;
  }
}

}  // namespace lestra::formats::db::paradox
