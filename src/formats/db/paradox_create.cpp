// Creating a Paradox table: pxlib lays out the header, Lestra sets its block
// size, key and code page, and a keyed table starts with an empty primary index.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "formats/db/paradox_pxlib.h"
#include "formats/db/paradox_store.h"
#include "formats/db/paradox_table.h"
#include "formats/db/session.h"
#include "platform/file_system.h"

namespace lestra::formats::db {

namespace fs = std::filesystem;
using namespace paradox;

// Checks the definitions, picks a block size, lets pxlib write the file, then patches and rewrites
// its header in place; the first keyFields definitions form the key, and a failure between opening
// and syncing removes the file before throwing.
void createParadoxTable(const fs::path& file, const std::vector<FieldDef>& defs, std::size_t keyFields) {
  std::string object = file.string();
  if (defs.empty() || defs.size() > 255)
    throw EngineError(EngineErrorCode::InvalidValue, object, "A table needs 1 to 255 fields");
  if (keyFields > defs.size()) throw EngineError(EngineErrorCode::InvalidValue, object, "More key fields than fields");
  platform::Codec cp = defaultCodePage();
  int recordSize = 0;
  std::vector<std::pair<unsigned char, int>> types;
  for (std::size_t i = 0; i < defs.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j)
      if (sameName(defs[i].name, defs[j].name))
        throw EngineError(EngineErrorCode::InvalidValue, object, "Duplicate field name " + defs[i].name);
    types.push_back(paradoxTypeOf(defs[i], object));
    // recordSize drives the block size chosen below: a 600-byte record fits 3 times in a 2 KB
    // block (2042 / 600), fewer than 4, so 4 KB is chosen, which holds 6.
    recordSize += storageLength(types.back().first, types.back().second);
  }
  // Block size: 2 KB as usual, larger for wide records.
  int maxTable = 2;
  while (maxTable < 32 && (maxTable * 1024 - 6) / recordSize < 4) maxTable *= 2;
  // Companion files of a replaced table would no longer match it.
  for (const char* ext : {".PX", ".MB"})
    if (auto old = platform::findInDirectory(file.parent_path(), file.stem().string() + ext)) ::unlink(old->c_str());
  std::FILE* fp = std::fopen(file.c_str(), "w+b");
  if (!fp) throw EngineError(EngineErrorCode::Io, object, std::strerror(errno));
  auto* fields = static_cast<pxfield_t*>(std::calloc(defs.size(), sizeof(pxfield_t)));
  for (std::size_t i = 0; i < defs.size(); ++i) {
    fields[i].px_fname = strdup(cp.fromUtf8(defs[i].name).c_str());
    fields[i].px_ftype = static_cast<char>(types[i].first);
    fields[i].px_flen = storageLength(types[i].first, types[i].second);
    fields[i].px_fdc = types[i].first == kBcd ? types[i].second : 0;
  }
  pxdoc_t* doc = newPxDoc();
  clearPxLastError();
  const bool fits = platform::writeFits();
  bool ok = fits && doc && PX_create_fp(doc, fields, static_cast<int>(defs.size()), fp,
                                keyFields ? pxfFileTypIndexDB : pxfFileTypNonIndexDB) == 0;
  if (doc && fits) {
    PX_delete(doc);  // frees fields
  } else {
    // Without a document or room pxlib never received the field array, so it and its strdup'd
    // names are released here.
    if (doc) PX_delete(doc);
    for (std::size_t k = 0; k < defs.size(); ++k) std::free(fields[k].px_fname);
    std::free(fields);
  }
  // When writeFits fails the reason reported is the text for ENOSPC.
  std::string why = fits ? pxLastError() : std::strerror(ENOSPC);
  int fd = ::fileno(fp);
  std::vector<unsigned char> header;
  if (ok && std::fflush(fp) == 0) {
    unsigned char fixed[4];
    // Bytes 2–3 of the new file hold the header size; the whole header is then read back, and
    // fewer than 0x78 bytes counts as failure.
    if (readAll(fd, fixed, 4, 0)) header.resize(le16(fixed + 2));
    ok = header.size() >= 0x78 && readAll(fd, header.data(), header.size(), 0);
    if (!ok) why = "pxlib wrote no header";
  } else {
    ok = false;
  }
  if (ok) {
    // The patched header is written back over the same bytes at offset 0.
    setTableLayout(header, maxTable, static_cast<int>(keyFields), cp.number(), file.filename().string());
    ok = ::pwrite(fd, header.data(), header.size(), 0) == static_cast<ssize_t>(header.size());
    if (!ok) why = std::strerror(errno);
  }
  // The file is synced and closed on every path; a failed step or sync unlinks it.
  bool synced = ::fsync(fd) == 0;
  std::fclose(fp);
  if (!ok || !synced) {
    ::unlink(file.c_str());
    throw EngineError(EngineErrorCode::Io, object, "cannot create the table: " + why);
  }
  // Let the key order start with a valid (empty) primary index.
  if (keyFields) {
    // The table is reopened as a store so the primary index over the first keyFields fields is
    // written through addIndex.
    ParadoxStore store(file, TableOpenOptions{true, false});
    IndexDef primary;
    primary.primary = true;
    for (std::size_t i = 0; i < keyFields; ++i) primary.fields.push_back(defs[i].name);
    store.addIndex(primary);
    store.close();
  }
}

}  // namespace lestra::formats::db
