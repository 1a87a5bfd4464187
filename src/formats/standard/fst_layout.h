#pragma once
// The byte layout of IS HÚL exchange files (*.FST): code page 852, CR LF after
// every line, "@" between values, "&" between the parts of one value, numbers
// with "." as decimal point whatever the user's separator. A file is assembled
// beside its target and renamed over it, so a target holds its old or its new
// bytes, never a part.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lestra::formats::standard {

namespace fs = std::filesystem;

inline constexpr std::string_view kOddelovacHodnot = "@";
inline constexpr std::string_view kOddelovacCasti = "&";
inline constexpr std::string_view kKonecRadku = "\r\n";

// A value in code page 852. "@", CR and LF become blanks in every value, since
// any of them would shift the row for a reader; with blanked, "&" too.
// Characters without a byte in the page become "?".
std::string FstText(std::string_view utf8, bool blanked);
// The same, appended to out.
void AppendFstText(std::string& out, std::string_view utf8, bool blanked);
// How many texts FstText and AppendFstText have written with a "?" for a
// character code page 852 lacks, on this thread so far: a writer compares the
// count before and after a value to tell that the value lost characters.
std::size_t FstTextsWithLostCharacters();
// The text with every blank removed (codes such as "LES_OBL" and "PSK").
std::string BezMezer(std::string_view text);

// A decimal integer with an optional minus sign.
std::string FstInteger(std::int64_t value);
void AppendFstInteger(std::string& out, std::int64_t value);
// Fixed notation with 2 decimals and "." after rounding to `precision`
// significant digits (6; 8 for the unit's MVYCH_DO40).
std::string FstDecimal(double value, int precision = 6);

// The existing entry of that name in dir, matched ignoring case (an old
// "pp.fst" is the file "PP.FST" overwrites), else dir/name.
fs::path FstPath(const fs::path& dir, std::string_view name);

// Writes the target in one step: the header lines, each ended by CR LF, then
// the bytes of rowsFile (already ended by CR LF) when it is not empty, then
// rows. The file is built beside the target, synced and renamed over it.
// Throws std::runtime_error naming the file on any failure; the old target
// then stays as it was.
void WriteFstFile(const fs::path& target, const std::vector<std::string>& headerLines,
                  const fs::path& rowsFile = {}, std::string_view rows = {});

// The lines of a data-file header: "@", "&", N, the N names, R.
std::vector<std::string> DataFileHeader(const std::vector<std::string>& names, std::int64_t rows);

// One catalogue row of a file: "name,size,d.m.yyyy" (the last-write date in local time).
std::string KatalogRow(const std::string& name, std::uintmax_t size, std::time_t modified);

// The "*.FST" files of dir except KATALOG.FST, in name order ignoring case.
struct FstFile {
  std::string name;
  std::uintmax_t size = 0;
  std::time_t modified = 0;
};
std::vector<FstFile> FstFilesForKatalog(const fs::path& dir);

// KATALOG.FST: the year line ("1999", "2000"; none when year is empty), ",",
// the number of files, then one catalogue row per file of FstFilesForKatalog.
// Written last, so it describes the directory as the export leaves it.
// Throws std::runtime_error naming the file on failure.
void WriteKatalog(const fs::path& dir, std::string_view year);

}  // namespace lestra::formats::standard
