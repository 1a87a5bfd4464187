#pragma once
// Paradox .DB tables. pxlib lays out new table and index headers and converts
// BCD values; this layer sets its own header entries, validates every file
// before use, reads the data blocks and memo blocks itself, keeps the records
// of a keyed table in key order across the data blocks, writes every post
// straight to the operating system (pwrite) and rewrites the primary index
// (.PX) at close and at sync. Text is in the code page the table declares
// (any page iconv knows), else in the session's default page.
//
// Files: paradox_format (byte layout: header, fields, block heads, index
// blocks), paradox_chain (blocks in chain order), paradox_store (open, read,
// memo blobs), paradox_write (posts, block splits), paradox_index (primary key
// and .PX), paradox_create (new tables), paradox_pxlib (what pxlib provides).
//
// Key order is the order of the stored bytes (numbers are stored so that their
// bytes sort like their values; text sorts by its code-page bytes, which is the
// "ascii" sort order). Secondary indexes are kept for the session only; memo
// and blob values are written when they fit the record's leader. A
// password-protected table opens once a table password is registered; its
// blocks go through pxlib's block cipher (its memo file is not read).
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/db/connection.h"
#include "formats/db/row_store.h"

namespace lestra::formats::db {

// Opens an existing .DB file. EngineError naming the file: TableNotFound when
// it does not exist, Corrupt when its header or blocks are malformed, Locked
// when another process holds it exclusively.
std::unique_ptr<RowStore> openParadoxTable(const std::filesystem::path& file,
                                           const TableOpenOptions& options);

// Creates (replaces) a .DB file; the first keyFields fields form the primary key.
void createParadoxTable(const std::filesystem::path& file, const std::vector<FieldDef>& fields,
                        std::size_t keyFields);

}  // namespace lestra::formats::db
