#pragma once
// Byte-level layout of Paradox files: the table header, record fields, data
// block headers and primary-index blocks. Pure functions over byte buffers,
// with no file or store behind them, so that each can be tested and fuzzed on
// its own. Malformed input gives an EngineError (Corrupt) naming the object.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

#include "formats/db/value.h"
#include "platform/codepage.h"

namespace lestra::formats::db::paradox {

// Field types as stored in the header.
enum FieldCode : unsigned char {
  kAlpha = 0x01,
  kDate = 0x02,
  kShort = 0x03,
  kLong = 0x04,
  kCurrency = 0x05,
  kNumber = 0x06,
  kLogical = 0x09,
  kMemoBlob = 0x0C,
  kBlob = 0x0D,
  kFmtMemoBlob = 0x0E,
  kOle = 0x0F,
  kGraphic = 0x10,
  kTime = 0x14,
  kTimestamp = 0x15,
  kAutoInc = 0x16,
  kBcd = 0x17,
  kBytes = 0x18,
};

// File types in the header.
enum FileType : unsigned char { kIndexedTable = 0, kPrimaryIndex = 1, kPlainTable = 2 };

constexpr std::int64_t kMsPerDay = 86400000;
constexpr std::size_t kBlockHeaderSize = 6;

std::uint16_t le16(const unsigned char* p);
std::uint32_t le32(const unsigned char* p);
void putLe16(unsigned char* p, std::uint32_t v);
void putLe32(unsigned char* p, std::uint32_t v);

// Numbers are big-endian with the sign bit flipped (negative values fully
// inverted), so that their bytes sort like their values.
std::int64_t decodeInt(const unsigned char* p, int n);
void encodeInt(unsigned char* p, int n, std::int64_t value);
double decodeDouble(const unsigned char* p);
void encodeDouble(unsigned char* p, double d);

struct RawField {
  unsigned char type = 0;
  int infoSize = 0;  // as in the header (BCD: digits)
  int length = 0;    // bytes in the record
  int offset = 0;
};

int storageLength(unsigned char type, int infoSize);
bool isBlobType(unsigned char type);
// Checks a field type and its header size; empty when fine.
std::string checkFieldType(unsigned char type, int size);
FieldType fieldTypeOf(unsigned char type);
// Paradox type and header size for a field definition; InvalidValue when it cannot be stored.
std::pair<unsigned char, int> paradoxTypeOf(const FieldDef& f, const std::string& object);

struct Header {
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
  int codePage = 0;              // 0: none declared
  std::uint32_t encryption = 0;  // 0: not protected
  std::uint32_t autoInc = 0;
  std::vector<RawField> fields;
  std::vector<std::string> names;  // bytes of the table's code page
  int blockSize() const { return maxTableSize * 1024; }
  int recordsPerBlock() const { return (blockSize() - static_cast<int>(kBlockHeaderSize)) / recordSize; }
};

// Parses and checks a table header: sizes, types, names, and that the file
// holds the blocks it declares. `bytes` is the start of the file (its whole
// header or the whole file when shorter); fileSize is the size of the file.
Header parseHeader(std::span<const unsigned char> bytes, std::uint64_t fileSize, const std::string& object);

// Where the table name starts in a header of this version and field count.
std::size_t tableNameOffset(int versionId, int numFields);
std::size_t tableNameLength(int versionId);

// Lestra's own entries in a header laid out by pxlib: block size (in KB),
// key fields, code page and table name of a table (version 5 and later) ...
void setTableLayout(std::span<unsigned char> header, int maxTableSize, int keyFields, int codePage,
                    std::string_view tableName);
// ... and the shape of a primary index (.PX).
struct IndexShape {
  int maxTableSize = 2;
  std::uint32_t entries = 0;  // in all levels
  int blocks = 0;
  int levels = 0;
};
void setIndexLayout(std::span<unsigned char> header, const IndexShape& shape,
                    std::string_view tableName);
// Row count and block chain of a table header.
void setTableCounters(std::span<unsigned char> header, std::uint32_t rows, int firstBlock, int lastBlock,
                      int fileBlocks, std::uint32_t autoInc);

// Block links and record count in the 6-byte head of a data block.
struct BlockHead {
  int next = 0;
  int prev = 0;
  int count = 0;
};
// Count of valid records: a size beyond the block marks a block without valid
// records; a size that is not a whole number of records is Corrupt.
BlockHead decodeBlockHead(const unsigned char* p, int recordSize, int recordsPerBlock, int block,
                          const std::string& object);
void encodeBlockHead(unsigned char* p, const BlockHead& head, int recordSize);

// Record fields. Text converts through the table's code page; a blob field
// only when its value fits the record's leader: decodeField returns false for
// a blob stored in the memo file. Errors name the object, the row (counted
// from 0) and the field.
bool decodeField(const RawField& f, const unsigned char* p, const platform::Codec& cp, const std::string& object,
                 std::size_t row, const std::string& fieldName, Value& out);
// Writes a coerced value; InvalidValue or NotSupported naming the field when it does not fit.
void encodeField(const RawField& f, const Value& v, unsigned char* p, const platform::Codec& cp,
                 const std::string& object, const std::string& fieldName);

// One entry of a primary-index block: first key of a block below, that
// block's number (0 until numbered) and the records under it.
struct IndexEntry {
  std::string key;
  int child = 0;
  int count = 0;
};
// Fills one index block: links to its neighbours in the index file, then the entries.
void encodeIndexBlock(std::span<unsigned char> block, int number, int totalBlocks,
                      const std::vector<IndexEntry>& entries, std::size_t keyLength);

}  // namespace lestra::formats::db::paradox
