/*
 * Opens dBASE files as RowStores through shapelib. The header is checked byte by byte before
 * shapelib reads it. Text uses the code page from a .cpg file, else the header's language driver
 * byte, else the default. The rows not marked deleted are listed by record number. Reads turn
 * shapelib's text into typed Values; writes go back as text, raise a version count and update the
 * header. A separate read-only descriptor holds a shared or exclusive flock until close().
 * createDbaseTable builds an empty file whose column widths read back as the same field types.
 */
#include "formats/db/dbase_table.h"

#include <fcntl.h>
#include <shapefil.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

#include "formats/db/engine_error.h"
#include "formats/db/session.h"
#include "platform/codepage.h"
#include "platform/file_system.h"

namespace lestra::formats::db {

namespace fs = std::filesystem;

namespace {

// Every structural fault found while opening is reported as Corrupt, with the file name as the
// object.
[[noreturn]] void corrupt(const std::string& object, const std::string& text) {
  throw EngineError(EngineErrorCode::Corrupt, object, text);
}

// Language driver ids of the dBASE header and the code pages they name.
struct Ldid {
  int id;
  int codePage;
};
constexpr Ldid kLdids[] = {{0x01, 437}, {0x02, 850}, {0x03, 1252}, {0x64, 852}, {0xC8, 1250}};

// Only the first line of the .cpg file next to the table is read, and all its digits are joined.
// No digits, or more than five, give no code page, and the caller then falls back to the header
// byte.
std::optional<platform::CodePage> codePageFromCpg(const fs::path& dbf) {
  auto cpg = platform::findInDirectory(dbf.parent_path(), dbf.stem().string() + ".cpg");
  if (!cpg) return std::nullopt;
  std::ifstream in(*cpg);
  std::string text;
  std::getline(in, text);
  // "1250", "CP1250", "ANSI 1250", "windows-1250": the digits name the page.
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  return platform::codePageFromNumber(std::stoi(digits));
}

// Checks the header before shapelib trusts it.
void validate(int fd, std::uint64_t fileSize, const std::string& object) {
  if (fileSize < 32) corrupt(object, "file too short for a dBASE header");
  unsigned char h[32];
  if (::pread(fd, h, 32, 0) != 32) corrupt(object, "cannot read the header");
  // The record count is in bytes 4 to 7, the header length in bytes 8 and 9, and the record length
  // in bytes 10 and 11, all little-endian.
  std::uint32_t records = h[4] | (h[5] << 8) | (h[6] << 16) | (static_cast<std::uint32_t>(h[7]) << 24);
  unsigned headerLength = h[8] | (h[9] << 8);
  unsigned recordLength = h[10] | (h[11] << 8);
  if (headerLength < 33 || headerLength > fileSize)
    corrupt(object, "header length " + std::to_string(headerLength) + " does not fit the file");
  if (recordLength < 1) corrupt(object, "record length is zero");
  // Each descriptor takes 32 bytes after the 32-byte header. For example, a header length of 97
  // gives (97 − 32) / 32 = 2 slots; the integer division drops the odd terminator byte.
  unsigned fields = (headerLength - 32) / 32;
  std::string desc(static_cast<std::size_t>(headerLength - 32), '\0');
  if (::pread(fd, desc.data(), desc.size(), 32) != static_cast<ssize_t>(desc.size()))
    corrupt(object, "cannot read the field descriptors");
  unsigned sum = 1;  // the deletion flag
  unsigned count = 0;
  for (unsigned i = 0; i < fields; ++i) {
    const unsigned char* f = reinterpret_cast<const unsigned char*>(desc.data()) + 32 * i;
    if (f[0] == 0x0D) break;  // end of descriptors
    ++count;
    char type = static_cast<char>(f[11]);
    // std::strchr also matches the string's terminating NUL, so a type byte of 0 would pass
    // without the second test.
    if (!std::strchr("CNFLDM@IB+OTY0GPV", type) || type == 0)
      corrupt(object, "field " + std::to_string(i + 1) + " has unknown type");
    // The width is byte 16 of the descriptor; the decimal count is not checked here.
    unsigned width = f[16];
    if (width == 0) corrupt(object, "field " + std::to_string(i + 1) + " has width 0");
    sum += width;
  }
  if (count == 0) corrupt(object, "no fields");
  // The widths plus the flag byte must equal the record length. For example, fields of width 10
  // and 8 need a record length of 19.
  if (sum != recordLength)
    corrupt(object, "record length " + std::to_string(recordLength) + " does not match its fields (" +
                        std::to_string(sum) + ")");
  // The sum is computed in 64 bits so a large record count cannot wrap. For example, 97 + 100 × 19
  // = 1997 bytes must be present.
  std::uint64_t needed = headerLength + static_cast<std::uint64_t>(records) * recordLength;
  if (needed > fileSize)
    corrupt(object, "file is truncated: the header declares " + std::to_string(records) + " records");
}

class DbaseStore final : public RowStore {
 public:
  DbaseStore(const fs::path& path, const TableOpenOptions& options)
      : path_(path), name_(path.string()), readOnly_(options.readOnly) {
    // This descriptor exists to hold the flock; shapelib opens its own stream, so the lock lasts
    // until close() closes lockFd_.
    lockFd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (lockFd_ < 0) {
      if (errno == ENOENT) throw EngineError(EngineErrorCode::TableNotFound, name_, "Table does not exist");
      throw EngineError(EngineErrorCode::Io, name_, std::strerror(errno));
    }
    try {
      // The lock is non-blocking: a conflicting lock held elsewhere fails at once with Locked
      // instead of waiting.
      if (::flock(lockFd_, (options.exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0)
        throw EngineError(EngineErrorCode::Locked, name_, "Table is in use");
      struct stat st {};
      ::fstat(lockFd_, &st);
      if (!S_ISREG(st.st_mode)) corrupt(name_, "not a regular file");
      validate(lockFd_, static_cast<std::uint64_t>(st.st_size), name_);
      // A table the process may not write is opened read-only instead of failing.
      if (!readOnly_ && ::access(path.c_str(), W_OK) != 0) readOnly_ = true;
      h_ = DBFOpen(path.c_str(), readOnly_ ? "rb" : "rb+");
      if (!h_) corrupt(name_, "shapelib cannot open the table");
      // Byte 29 is the language driver id; it is read only after validate() has proved the file
      // holds 32 header bytes.
      unsigned char ldid = 0;
      ::pread(lockFd_, &ldid, 1, 29);
      cp_ = defaultCodePage();
      // A .cpg file takes precedence over the header byte. An id missing from kLdids keeps the
      // default page.
      if (auto cp = codePageFromCpg(path)) {
        cp_ = *cp;
      } else {
        for (const auto& l : kLdids)
          if (l.id == ldid) cp_ = *platform::codePageFromNumber(l.codePage);
      }
      int n = DBFGetFieldCount(h_);
      for (int i = 0; i < n; ++i) {
        // The buffer is zero-initialised and one byte longer than shapelib's read length, which
        // leaves room for a terminator.
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0, decimals = 0;
        DBFFieldType t = DBFGetFieldInfo(h_, i, name, &width, &decimals);
        FieldDef d;
        d.name = platform::toUtf8(name, cp_);
        switch (t) {
          case FTInteger: d.type = FieldType::Integer; break;
          case FTDouble: d.type = FieldType::Float; break;
          case FTLogical: d.type = FieldType::Boolean; break;
          case FTDate: d.type = FieldType::Date; break;
          // Every other shapelib type, including unknown ones, is read as a string as wide as its
          // column.
          default: d.type = FieldType::String; d.size = width; break;
        }
        if (t == FTInteger && width > 9) d.type = FieldType::Float;  // beyond 32 bits
        defs_.push_back(d);
      }
      // rows_ maps row positions to record numbers, so deleted records stay in the file but are
      // never visible.
      int records = DBFGetRecordCount(h_);
      for (int r = 0; r < records; ++r)
        if (!DBFIsRecordDeleted(h_, r)) {
          rows_.push_back(r);
        }
    } catch (...) {
      if (h_) DBFClose(h_);
      ::close(lockFd_);
      throw;
    }
  }

  // close() can throw from sync(); a destructor must not, so the error is dropped.
  ~DbaseStore() override {
    try {
      close();
    } catch (...) {
    }
  }

  const std::string& objectName() const override { return name_; }
  const std::vector<FieldDef>& fieldDefs() const override { return defs_; }
  std::size_t rowCount() const override { return rows_.size(); }
  // The id is the record number plus one, so it is never 0 and does not change when other rows are
  // deleted.
  std::uint64_t rowId(std::size_t row) const override { return static_cast<std::uint64_t>(rows_[row]) + 1; }
  bool readOnly() const override { return readOnly_; }
  bool storesText(std::string_view utf8) const override { return platform::fitsCodePage(utf8, cp_); }

  Value read(std::size_t row, std::size_t field) const override {
    int r = rows_[row], f = static_cast<int>(field);
    // A field that shapelib reports as null gives a null Value before any text is parsed.
    if (DBFIsAttributeNULL(h_, r, f)) return std::monostate{};
    const char* raw = DBFReadStringAttribute(h_, r, f);
    if (!raw) return std::monostate{};
    std::string text(raw);
    switch (defs_[field].type) {
      case FieldType::Integer:
        // Integer text that does not parse as an integer is tried as a float and rounded by
        // std::nearbyint in the current rounding mode. For example, "12.5" gives 12 under the
        // default ties-to-even mode.
        if (auto i = parseInteger(text)) return *i;
        if (auto d = parseFloat(text)) return static_cast<std::int64_t>(std::nearbyint(*d));
        return std::monostate{};
      case FieldType::Float:
        if (auto d = parseFloat(text)) return *d;
        return std::monostate{};
      case FieldType::Boolean: {
        // Empty text becomes '?', which is in neither set, so it reads as null like any other
        // unknown flag.
        char c = text.empty() ? '?' : text[0];
        if (std::strchr("TtYy", c)) return true;
        if (std::strchr("FfNn", c)) return false;
        return std::monostate{};
      }
      case FieldType::Date: {
        // A date is 8 characters: year in the first four, then month, then day. Other lengths and
        // impossible dates read as null.
        if (text.size() != 8) return std::monostate{};
        Date d{std::atoi(text.substr(0, 4).c_str()), std::atoi(text.substr(4, 2).c_str()),
               std::atoi(text.substr(6, 2).c_str())};
        if (!isValidDate(d)) return std::monostate{};
        return d;
      }
      default:
        // Strings and all unmapped types are converted from the table's code page to UTF-8.
        return platform::toUtf8(text, cp_);
    }
  }

  std::size_t insert(const std::vector<Value>& row) override {
    checkWritable();
    // version_ is raised before the file is touched, so syncing data sets see a change even when
    // the write then throws.
    ++version_;
    // The new record goes at the file's record count, after any deleted records, and its row
    // position is the end of rows_.
    int r = DBFGetRecordCount(h_);
    writeRecord(r, row);
    rows_.push_back(r);
    return rows_.size() - 1;
  }

  std::size_t update(std::size_t row, const std::vector<Value>& values) override {
    checkWritable();
    ++version_;
    writeRecord(rows_[row], values);
    return row;
  }

  void remove(std::size_t row) override {
    checkWritable();
    ++version_;
    // Deleting only sets the record's deletion flag. The record is then dropped from rows_, so
    // every later position shifts down by one.
    if (!DBFMarkRecordDeleted(h_, rows_[row], 1))
      throw EngineError(EngineErrorCode::Io, name_, "cannot delete the record");
    DBFUpdateHeader(h_);
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
  }

  void empty() override {
    checkWritable();
    ++version_;
    // shapelib names what it creates "<base>.dbf".
    fs::path tmp = path_.parent_path() / (path_.stem().string() + ".lestra-tmp.dbf");
    DBFHandle fresh = DBFCloneEmpty(h_, tmp.c_str());
    if (!fresh) throw EngineError(EngineErrorCode::Io, name_, "cannot empty the table");
    DBFClose(fresh);
    // Both handles are closed before the rename so the new file is complete on disk and the old
    // stream writes no more.
    DBFClose(h_);
    h_ = nullptr;
    if (::rename(tmp.c_str(), path_.c_str()) != 0)
      throw EngineError(EngineErrorCode::Io, name_, std::strerror(errno));
    // The table is reopened for writing because empty() is only reached after checkWritable().
    h_ = DBFOpen(path_.c_str(), "rb+");
    if (!h_) throw EngineError(EngineErrorCode::Io, name_, "cannot reopen the table");
    rows_.clear();
  }

  std::uint64_t version() const override { return version_; }
  // The existing lock on lockFd_ is converted to exclusive; it fails at once while another shared
  // holder remains.
  void lockExclusive() override {
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0)
      throw EngineError(EngineErrorCode::Locked, name_, "Table is in use; exclusive access refused");
  }

  // Non-primary indexes are only kept in memory and reported back by indexes(); nothing is written
  // to the file.
  void addIndex(const IndexDef& index) override {
    if (index.primary)
      throw EngineError(EngineErrorCode::NotSupported, name_, "dBASE tables have no primary index");
    extra_.push_back(index);
  }
  std::vector<IndexDef> indexes() const override { return extra_; }

  void sync() override {
    // An unchanged table is left as it is (shapelib would stamp a new date).
    if (!h_ || readOnly_ || version_ == 1) return;
    DBFUpdateHeader(h_);
    if (::fsync(::fileno(reinterpret_cast<FILE*>(h_->fp))) != 0)
      throw EngineError(EngineErrorCode::Io, name_, std::strerror(errno));
  }

  void close() override {
    // A second close does nothing, including the one from the destructor.
    if (!h_) return;
    // A sync failure is held until the handle and the lock are released, then rethrown, so a
    // failed flush never leaves the file open or locked.
    std::exception_ptr pending;
    try {
      sync();
    } catch (...) {
      pending = std::current_exception();
    }
    DBFClose(h_);
    h_ = nullptr;
    ::close(lockFd_);
    if (pending) std::rethrow_exception(pending);
  }

 private:
  void checkWritable() const {
    if (!h_) throw EngineError(EngineErrorCode::NotConnected, name_, "Table is closed");
    if (readOnly_) throw EngineError(EngineErrorCode::ReadOnly, name_, "Table is read only");
  }

  // Writes every field of record r. If values is shorter than the field list, the remaining fields
  // are written as null, and each value is first coerced to its field's type.
  void writeRecord(int r, const std::vector<Value>& values) {
    // ok collects failures so every field is tried before a single InvalidValue is thrown.
    bool ok = true;
    for (std::size_t i = 0; i < defs_.size(); ++i) {
      int f = static_cast<int>(i);
      Value v = coerceValue(i < values.size() ? values[i] : Value{}, defs_[i], name_);
      if (isNull(v)) {
        ok = DBFWriteNULLAttribute(h_, r, f) && ok;
        continue;
      }
      switch (defs_[i].type) {
        case FieldType::Integer:
          // The value is narrowed to int because Integer columns are at most 9 wide; wider ones
          // are opened as Float.
          ok = DBFWriteIntegerAttribute(h_, r, f, static_cast<int>(std::get<std::int64_t>(v))) && ok;
          break;
        case FieldType::Float:
          ok = DBFWriteDoubleAttribute(h_, r, f, std::get<double>(v)) && ok;
          break;
        case FieldType::Boolean:
          ok = DBFWriteLogicalAttribute(h_, r, f, std::get<bool>(v) ? 'T' : 'F') && ok;
          break;
        case FieldType::Date: {
          const Date& d = std::get<Date>(v);
          char text[16];
          std::snprintf(text, sizeof text, "%04d%02d%02d", d.year, d.month, d.day);
          // shapelib formats a date field like a number; the raw text is written as is.
          ok = DBFWriteAttributeDirectly(h_, r, f, text) && ok;
          break;
        }
        default:
          // Text is converted into the table's code page; storesText lets a caller check
          // beforehand whether every character fits.
          ok = DBFWriteStringAttribute(h_, r, f, platform::fromUtf8(std::get<std::string>(v), cp_).c_str()) && ok;
      }
    }
    if (!ok) throw EngineError(EngineErrorCode::InvalidValue, name_, "a value does not fit its field");
    // Writes the record and the header and flushes them to the operating system.
    DBFUpdateHeader(h_);
  }

  fs::path path_;
  std::string name_;
  bool readOnly_;
  int lockFd_ = -1;
  DBFHandle h_ = nullptr;
  platform::CodePage cp_ = platform::CodePage::Windows1250;
  std::vector<FieldDef> defs_;
  std::vector<int> rows_;  // record numbers of the rows not marked deleted
  std::vector<IndexDef> extra_;
  std::uint64_t version_ = 1;
};

}  // namespace

// Every failure while opening comes out of the constructor as an EngineError.
std::unique_ptr<RowStore> openDbaseTable(const fs::path& file, const TableOpenOptions& options) {
  return std::make_unique<DbaseStore>(file, options);
}

void createDbaseTable(const fs::path& file, const std::vector<FieldDef>& fields) {
  std::string object = file.string();
  // A language driver id is written only when the default code page appears in kLdids; otherwise
  // shapelib gets no code page argument.
  int cp = platform::codePageNumber(defaultCodePage());
  std::string ldid;
  for (const auto& l : kLdids)
    if (l.codePage == cp) ldid = "LDID/" + std::to_string(l.id);
  // shapelib names what it creates "<base>.dbf"; the file is renamed after.
  fs::path made = file.parent_path() / (file.stem().string() + ".dbf");
  // For example, a target "orders.DBF" is created as "orders.dbf" and renamed at the end.
  DBFHandle h = DBFCreateEx(made.c_str(), ldid.empty() ? nullptr : ldid.c_str());
  if (!h) throw EngineError(EngineErrorCode::Io, object, "cannot create the table");
  for (const auto& f : fields) {
    std::string name = platform::fromUtf8(f.name, defaultCodePage());
    int rc = -1;
    switch (f.type) {
      case FieldType::String:
      case FieldType::Memo:
        // Memo fields become plain string columns; a size of 0 or less gives width 10.
        rc = DBFAddField(h, name.c_str(), FTString, f.size > 0 ? f.size : 10, 0);
        break;
      case FieldType::SmallInt:
      case FieldType::Integer:
      case FieldType::AutoInc:
        // Width 9 keeps the column an Integer when it is read back, since wider integer columns
        // open as Float.
        rc = DBFAddField(h, name.c_str(), FTInteger, 9, 0);
        break;
      case FieldType::Float:
      case FieldType::Currency:
      case FieldType::Bcd:
        // Floating columns are 19 wide with 8 decimals.
        rc = DBFAddField(h, name.c_str(), FTDouble, 19, 8);
        break;
      case FieldType::Boolean:
        // Logical and date columns use their native type letters with the fixed widths 1 and 8.
        rc = DBFAddNativeFieldType(h, name.c_str(), 'L', 1, 0);
        break;
      case FieldType::Date:
        rc = DBFAddNativeFieldType(h, name.c_str(), 'D', 8, 0);
        break;
      default:
        // The partial file is closed and deleted before throwing, so no half-built table is left.
        // A failed field addition below does the same.
        DBFClose(h);
        ::unlink(made.c_str());
        throw EngineError(EngineErrorCode::NotSupported, object,
                          "Field " + f.name + ": type " + std::string(fieldTypeName(f.type)) +
                              " cannot be stored in a dBASE table");
    }
    if (rc < 0) {
      DBFClose(h);
      ::unlink(made.c_str());
      throw EngineError(EngineErrorCode::InvalidValue, object, "Field " + f.name + " cannot be created");
    }
  }
  // The header is written and synced before closing, so the empty table is on disk before any
  // rename.
  DBFUpdateHeader(h);
  int fd = ::fileno(reinterpret_cast<FILE*>(h->fp));
  ::fsync(fd);
  DBFClose(h);
  // When the created name already equals the target, no rename is done.
  if (made != file && ::rename(made.c_str(), file.c_str()) != 0)
    throw EngineError(EngineErrorCode::Io, object, std::strerror(errno));
}

}  // namespace lestra::formats::db
