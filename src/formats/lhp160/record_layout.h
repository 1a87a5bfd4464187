#pragma once
// The fixed-width LHP 160 record: 65 fields D1 to D65 over 160 columns, and the
// names of the files around a record file (the companion description file, the
// dBASE form).
#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace lestra::formats::lhp160 {

inline constexpr int kFieldCount = 65;
inline constexpr std::size_t kRecordLength = 160;

// Where a field lies in a record line: first column (from 0) and width.
struct FieldSpan {
  std::size_t start;
  std::size_t length;
};

// Field n (1 to 65) is at index n - 1.
const std::array<FieldSpan, kFieldCount>& recordLayout();
// "D1" ... "D65".
const std::string& fieldName(int cislo);

// Whether the file is read as a dBASE table: its own name (not the folders on
// the way to it), upper-cased, contains ".DBF".
bool isDbaseFile(const std::filesystem::path& soubor);

// The companion description file of a record file: in the same folder, the
// file's own name up to its first dot, the two characters after that dot and
// ".tlh" ("UNIT.01v" gives "UNIT01.tlh"; a name without a dot gets ".tlh").
std::filesystem::path companionFile(const std::filesystem::path& soubor);

// Companion records: 801 bytes, nine stored lines of 89 bytes (a length byte
// and up to 88 characters); the first line heads the record, the other eight
// are the stand's description.
inline constexpr std::size_t kCompanionRecordLength = 801;
inline constexpr std::size_t kCompanionLineLength = 89;
inline constexpr int kCompanionLineCount = 9;

// The caption a description line (2 to 9) gets in the stand's text.
std::string_view descriptionCaption(int radek);

}  // namespace lestra::formats::lhp160
