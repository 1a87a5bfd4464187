// The primary key of a Paradox table: laying rows out in key order and the
// primary index file (.PX).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "formats/db/paradox_pxlib.h"
#include "formats/db/paradox_store.h"
#include "platform/file_system.h"

namespace lestra::formats::db::paradox {

namespace fs = std::filesystem;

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
  for (std::size_t i = 0; i < index.fields.size(); ++i)
    if (isBlobType(h_.fields[i].type) || h_.fields[i].type == kLogical)
      throw EngineError(EngineErrorCode::InvalidValue, name_, "Field " + defs_[i].name + " cannot be a key");
  std::size_t keyLength = 0;
  for (std::size_t i = 0; i < index.fields.size(); ++i) keyLength += static_cast<std::size_t>(h_.fields[i].length);
  // Order the rows by the new key; duplicates are refused before anything is written.
  struct Row {
    std::string rec;
    std::uint64_t id;
  };
  std::vector<Row> rows;
  rows.reserve(rowCount());
  for (std::size_t i = 0; i < rowCount(); ++i)
    rows.push_back({std::string(reinterpret_cast<const char*>(record(i)), static_cast<std::size_t>(h_.recordSize)),
                    rowId(i)});
  std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
    return std::memcmp(a.rec.data(), b.rec.data(), keyLength) < 0;
  });
  for (std::size_t i = 1; i < rows.size(); ++i)
    if (std::memcmp(rows[i - 1].rec.data(), rows[i].rec.data(), keyLength) == 0)
      throw EngineError(EngineErrorCode::KeyViolation, name_, "Key violation");
  ++version_;
  h_.keyFields = static_cast<int>(index.fields.size());
  keyOrdered_ = true;
  h_.fileType = kIndexedTable;
  keyLength_ = keyLength;
  headerBytes_[0x04] = kIndexedTable;
  putLe16(headerBytes_.data() + 0x23, static_cast<std::uint32_t>(h_.keyFields));
  // Lay the rows out afresh in key order, blocks numbered in chain order.
  chain_.clear();
  forgetIds();
  located_ = {};
  fileBlocks_ = firstBlock_ = lastBlock_ = 0;
  const auto per = static_cast<std::size_t>(recsPerBlock_);
  std::vector<std::string> records;
  records.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); i += per) {
    int b = ++fileBlocks_;
    const std::size_t n = std::min(per, rows.size() - i);
    chain_.insertAfter(lastBlock_, b, 0, 0);
    for (std::size_t k = 0; k < n; ++k) {
      chain_.insertRow(b, static_cast<int>(k), rows[i + k].id);
      records.push_back(std::move(rows[i + k].rec));
    }
    if (!firstBlock_) firstBlock_ = b;
    lastBlock_ = b;
  }
  rewriteFile(records);
  indexDirty_ = true;
  writePrimaryIndex();
}

// Writes header and blocks (the records in chain order, recsPerBlock_ a block)
// into a new file and puts it in place of the old one.
void ParadoxStore::rewriteFile(const std::vector<std::string>& records) {
  setTableCounters(headerBytes_, static_cast<std::uint32_t>(rowCount()), firstBlock_, lastBlock_, fileBlocks_,
                   autoInc_);
  fs::path tmp = path_;
  tmp += ".lestra-tmp";
  int fd = ::open(tmp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw EngineError(EngineErrorCode::Io, tmp.string(), std::strerror(errno));
  int old = fd_;
  fd_ = fd;
  cache_.reset(static_cast<std::size_t>(h_.blockSize()));
  try {
    writeAt(0, headerBytes_.data(), headerBytes_.size());
    std::vector<unsigned char> data(static_cast<std::size_t>(h_.blockSize()));
    std::size_t next = 0;
    for (int b = 1; b <= fileBlocks_; ++b) {
      std::fill(data.begin(), data.end(), 0);
      for (int slot = 0, n = count(b); slot < n; ++slot, ++next)
        std::memcpy(data.data() + kBlockHeaderSize +
                        static_cast<std::size_t>(slot) * static_cast<std::size_t>(h_.recordSize),
                    records[next].data(), records[next].size());
      writeBlockBytes(b, data.data());
    }
    if (::fsync(fd_) != 0) throw EngineError(EngineErrorCode::Io, tmp.string(), std::strerror(errno));
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) throw EngineError(EngineErrorCode::Locked, name_, "Table is in use");
    if (::rename(tmp.c_str(), path_.c_str()) != 0) throw EngineError(EngineErrorCode::Io, name_, std::strerror(errno));
  } catch (...) {
    ::close(fd_);
    fd_ = old;
    ::unlink(tmp.c_str());
    throw;
  }
  ::close(old);
  savedFileBlocks_ = fileBlocks_;
  savedAutoInc_ = autoInc_;
}

std::string ParadoxStore::firstKey(int b) const {
  // A cached (or enciphered) block is read from the cache, the others from the file.
  if (h_.encryption || cache_.find(b))
    return std::string(reinterpret_cast<const char*>(recordIn(b, 0)), keyLength_);
  std::string key(keyLength_, '\0');
  if (!readAll(fd_, key.data(), key.size(), blockOffset(b) + static_cast<off_t>(kBlockHeaderSize)))
    throw EngineError(EngineErrorCode::Corrupt, name_, "cannot read block " + std::to_string(b));
  return key;
}

// The primary index: one entry per data block (key of its first record, block
// number, record count); upper levels likewise point to index blocks; the root
// is block 1. pxlib lays out the header; the shape and the blocks are written here.
void ParadoxStore::writePrimaryIndex() {
  if (h_.keyFields <= 0) return;
  IndexShape shape;
  shape.maxTableSize = h_.maxTableSize;
  int recSize = static_cast<int>(keyLength_) + 6;
  int perBlock = (shape.maxTableSize * 1024 - 6) / recSize;
  while (perBlock < 2 && shape.maxTableSize < 32) {
    shape.maxTableSize *= 2;
    perBlock = (shape.maxTableSize * 1024 - 6) / recSize;
  }
  const auto per = static_cast<std::size_t>(perBlock);
  // The data blocks holding records, in chain order, `per` to a leaf block of
  // the index. The leaves are made as the chain is walked (twice: once for the
  // levels above, once to write them), so only the levels above are kept.
  auto forEachLeaf = [&](auto visit) {
    std::vector<IndexEntry> leaf;
    leaf.reserve(per);
    for (int b = firstBlock_; b != 0; b = chain_.next(b)) {
      if (count(b) <= 0) continue;
      leaf.push_back({firstKey(b), b, count(b)});
      if (leaf.size() == per) {
        visit(leaf);
        leaf.clear();
      }
    }
    if (!leaf.empty()) visit(leaf);
  };
  std::vector<IndexEntry> level;  // one entry per leaf: its first key and rows
  std::uint32_t entries = 0;
  forEachLeaf([&](const std::vector<IndexEntry>& leaf) {
    int total = 0;
    for (const auto& e : leaf) total += e.count;
    level.push_back({leaf.front().key, 0, total});
    entries += static_cast<std::uint32_t>(leaf.size());
  });
  const std::size_t leaves = level.size();
  // The levels above the leaves, lowest first, each grouped into blocks,
  // until one root block.
  std::vector<std::vector<std::vector<IndexEntry>>> groups;
  while (leaves > 1) {
    std::vector<std::vector<IndexEntry>> g;
    for (std::size_t i = 0; i < level.size(); i += per)
      g.emplace_back(level.begin() + static_cast<std::ptrdiff_t>(i),
                     level.begin() + static_cast<std::ptrdiff_t>(std::min(level.size(), i + per)));
    entries += static_cast<std::uint32_t>(level.size());
    groups.push_back(std::move(g));
    if (groups.back().size() <= 1) break;
    std::vector<IndexEntry> up;
    for (const auto& blk : groups.back()) {
      int total = 0;
      for (const auto& e : blk) total += e.count;
      up.push_back({blk.front().key, 0, total});
    }
    level = std::move(up);
  }
  // Number the index blocks from the root down; the leaves come last.
  std::vector<std::vector<int>> numbers(groups.size());
  int next = 1;
  for (std::size_t l = groups.size(); l-- > 0;)
    for (std::size_t g = 0; g < groups[l].size(); ++g) numbers[l].push_back(next++);
  const int firstLeaf = next;
  next += static_cast<int>(leaves);
  for (std::size_t l = 0; l < groups.size(); ++l)
    for (std::size_t g = 0; g < groups[l].size(); ++g)
      for (std::size_t e = 0; e < groups[l][g].size(); ++e)
        groups[l][g][e].child = l == 0 ? firstLeaf + static_cast<int>(g * per + e) : numbers[l - 1][g * per + e];
  shape.blocks = next - 1;
  shape.levels = static_cast<int>(groups.size()) + 1;
  shape.entries = entries;

  fs::path target = siblingPath(".PX");
  fs::path tmp = target;
  tmp += ".lestra-tmp";
  std::FILE* fp = std::fopen(tmp.c_str(), "w+b");
  if (!fp) throw EngineError(EngineErrorCode::Io, tmp.string(), std::strerror(errno));
  pxdoc_t* doc = newPxDoc();
  auto* fields = static_cast<pxfield_t*>(std::calloc(static_cast<std::size_t>(h_.keyFields), sizeof(pxfield_t)));
  for (int i = 0; i < h_.keyFields; ++i) {
    const RawField& f = h_.fields[static_cast<std::size_t>(i)];
    fields[i].px_fname = strdup(h_.names[static_cast<std::size_t>(i)].c_str());
    fields[i].px_ftype = static_cast<char>(f.type);
    fields[i].px_flen = f.length;
    fields[i].px_fdc = f.type == kBcd ? f.infoSize : 0;
  }
  clearPxLastError();
  const bool fits = platform::writeFits();
  bool ok = fits && doc && PX_create_fp(doc, fields, h_.keyFields, fp, pxfFileTypPrimIndex) == 0;
  if (doc && fits) {
    PX_delete(doc);  // frees fields
  } else {
    if (doc) PX_delete(doc);
    for (int i = 0; i < h_.keyFields; ++i) std::free(fields[i].px_fname);
    std::free(fields);
  }
  int fd = ::fileno(fp);
  auto fail = [&](const std::string& why) {
    std::fclose(fp);
    ::unlink(tmp.c_str());
    throw EngineError(EngineErrorCode::Io, target.string(), why);
  };
  if (!fits) fail(std::strerror(ENOSPC));
  if (!ok || std::fflush(fp) != 0) fail("pxlib cannot create the index: " + pxLastError());
  unsigned char fixed[4];
  if (!readAll(fd, fixed, 4, 0)) fail("pxlib wrote no index header");
  std::vector<unsigned char> header(le16(fixed + 2));
  if (header.size() < 0x78 || !readAll(fd, header.data(), header.size(), 0)) fail("pxlib wrote no index header");
  setIndexLayout(header, shape, path_.filename().string());
  // pxlib keeps the key of an index header only in memory: it goes where an
  // index header holds it.
  if (h_.encryption) putLe32(header.data() + 0x25, h_.encryption);
  if (::pwrite(fd, header.data(), header.size(), 0) != static_cast<ssize_t>(header.size())) fail(std::strerror(errno));
  int blockSize = shape.maxTableSize * 1024;
  std::vector<unsigned char> buffer(static_cast<std::size_t>(blockSize));
  auto writeIndexBlock = [&](int num, const std::vector<IndexEntry>& blockEntries) {
    encodeIndexBlock(buffer, num, shape.blocks, blockEntries, keyLength_);
    if (h_.encryption)
      px_encrypt_db_block(buffer.data(), buffer.data(), h_.encryption, static_cast<unsigned long>(blockSize),
                          static_cast<unsigned long>(num));
    off_t at = static_cast<off_t>(header.size()) + static_cast<off_t>(num - 1) * blockSize;
    if (!platform::writeFits()) fail(std::strerror(errno));
    if (::pwrite(fd, buffer.data(), buffer.size(), at) != static_cast<ssize_t>(buffer.size()))
      fail(std::strerror(errno));
  };
  for (std::size_t l = groups.size(); l-- > 0;)
    for (std::size_t g = 0; g < groups[l].size(); ++g) writeIndexBlock(numbers[l][g], groups[l][g]);
  int leafNumber = firstLeaf;
  forEachLeaf([&](const std::vector<IndexEntry>& leaf) { writeIndexBlock(leafNumber++, leaf); });
  if (::ftruncate(fd, static_cast<off_t>(header.size()) + static_cast<off_t>(shape.blocks) * blockSize) != 0 ||
      ::fsync(fd) != 0)
    fail(std::strerror(errno));
  std::fclose(fp);
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    ::unlink(tmp.c_str());
    throw EngineError(EngineErrorCode::Io, target.string(), std::strerror(errno));
  }
  indexDirty_ = false;
}

}  // namespace lestra::formats::db::paradox
