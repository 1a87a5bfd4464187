/*
 * Implements the byte-level helpers for FST files. They convert UTF-8 values to code page 852 with
 * separators blanked, format integers and decimals, and write a whole file through a temporary
 * beside its target. They also build data-file headers and the KATALOG.FST listing. WriteFstFile
 * is the single writer: DataFileHeader and WriteKatalog produce lines that it ends with CR LF
 * before copying an optional rows file and trailing bytes. A thread-local counter records texts
 * that lost characters in conversion.
 */
#include "formats/standard/fst_layout.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "framework/number_text.h"
#include "platform/codepage.h"
#include "platform/file_system.h"

namespace lestra::formats::standard {

namespace {

// "&" counts as a separator only for blanked values.
bool IsSeparatorByte(char c, bool blanked) {
  return c == '@' || c == '\r' || c == '\n' || (blanked && c == '&');
}

std::string Reason() { return std::strerror(errno); }

// This counter is never reset, so callers compare its value before and after a text.
thread_local std::size_t gTextsWithLostCharacters = 0;

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f != nullptr) std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

// The first scan decides the path: pure ASCII is appended directly, and a second pass over the
// appended bytes runs only when a separator was seen.
void AppendFstText(std::string& out, std::string_view utf8, bool blanked) {
  bool ascii = true;
  bool clean = true;
  for (char c : utf8) {
    if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    if (IsSeparatorByte(c, blanked)) clean = false;
  }
  if (ascii) {
    const std::size_t from = out.size();
    out.append(utf8);
    if (!clean)
      for (std::size_t i = from; i < out.size(); ++i)
        if (IsSeparatorByte(out[i], blanked)) out[i] = ' ';
    return;
  }
  // Non-ASCII text is copied so that CR and LF can be blanked before the codec converts it.
  std::string text(utf8);
  // The codec blanks "@" and "&" itself; CR and LF are blanked here for both variants.
  for (char& c : text)
    if (IsSeparatorByte(c, blanked)) c = ' ';
  const std::size_t from = out.size();
  out += platform::fromUtf8(text, platform::CodePage::Cp852, blanked);
  // The codec puts "?" only for what the page lacks: more of them than the text had is a loss.
  if (std::count(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), '?') >
      std::count(text.begin(), text.end(), '?'))
    ++gTextsWithLostCharacters;
}

std::size_t FstTextsWithLostCharacters() { return gTextsWithLostCharacters; }

std::string FstText(std::string_view utf8, bool blanked) {
  std::string out;
  AppendFstText(out, utf8, blanked);
  return out;
}

// Removes only the space character; tabs and other blanks stay.
std::string BezMezer(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}

void AppendFstInteger(std::string& out, std::int64_t value) {
  // 24 bytes exceed the 20 characters of the longest int64 with its sign, so to_chars cannot fail
  // here.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, static_cast<std::size_t>(end - digits));
}

std::string FstInteger(std::int64_t value) { return std::to_string(value); }

std::string FstDecimal(double value, int precision) {
  return framework::formatFloat(value, framework::FloatFormat::Fixed, precision, 2, '.', 0);
}

// Falls back to dir/name when no entry matches, so a new file gets the exact name given.
fs::path FstPath(const fs::path& dir, std::string_view name) {
  if (auto found = platform::findInDirectory(dir, std::string(name))) return *found;
  return dir / std::string(name);
}

void WriteFstFile(const fs::path& target, const std::vector<std::string>& headerLines,
                  const fs::path& rowsFile, std::string_view rows) {
  const std::string shown = target.filename().string();
  // The work file sits in the target's directory, for example ".PP.FST.novy-1234", so the final
  // replace stays within one directory and the process id keeps concurrent processes apart.
  const fs::path work =
      target.parent_path() / ("." + shown + ".novy-" + std::to_string(::getpid()));
  // Every failure removes the partial work file before throwing, which leaves the target
  // untouched.
  auto fail = [&](const std::string& what) {
    std::error_code ec;
    fs::remove(work, ec);
    throw std::runtime_error(what);
  };
  {
    FilePtr out(std::fopen(work.c_str(), "wb"));
    if (!out) fail("Soubor " + target.string() + " nelze vytvořit: " + Reason());
    std::string head;
    for (const std::string& line : headerLines) {
      head += line;
      head += kKonecRadku;
    }
    // Empty chunks are skipped; a short fwrite means a write error.
    auto put = [&](std::string_view bytes) {
      if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out.get()) != bytes.size())
        fail("Chyba zápisu do souboru " + target.string() + ": " + Reason());
    };
    put(head);
    if (!rowsFile.empty()) {
      FilePtr in(std::fopen(rowsFile.c_str(), "rb"));
      if (!in) fail("Soubor " + rowsFile.string() + " nelze otevřít: " + Reason());
      std::vector<char> buffer(1 << 16);
      std::size_t got = 0;
      // The rows file is copied in 64 KiB chunks; ferror afterwards tells a read error apart from
      // end of file.
      while ((got = std::fread(buffer.data(), 1, buffer.size(), in.get())) > 0)
        put(std::string_view(buffer.data(), got));
      if (std::ferror(in.get()))
        fail("Chyba čtení souboru " + rowsFile.string() + ": " + Reason());
    }
    put(rows);
    // Buffered bytes may fail only on flush or close, so both results are checked.
    if (std::fflush(out.get()) != 0)
      fail("Chyba zápisu do souboru " + target.string() + ": " + Reason());
    // Released first, so the FileCloser does not close the file a second time after fclose.
    std::FILE* f = out.release();
    if (std::fclose(f) != 0) fail("Chyba zápisu do souboru " + target.string() + ": " + Reason());
  }
  try {
    // A failure of the replace becomes a runtime_error after the work file is removed.
    platform::replaceFile(work, target);
  } catch (const std::exception& e) {
    fail(e.what());
  }
}

// For names {"A","B"} and 5 rows, the lines are "@", "&", "2", "A", "B", "5". Names are blanked of
// "&" as well.
std::vector<std::string> DataFileHeader(const std::vector<std::string>& names, std::int64_t rows) {
  std::vector<std::string> lines;
  lines.reserve(names.size() + 4);
  lines.emplace_back(kOddelovacHodnot);
  lines.emplace_back(kOddelovacCasti);
  lines.push_back(FstInteger(static_cast<std::int64_t>(names.size())));
  for (const std::string& name : names) lines.push_back(FstText(name, true));
  lines.push_back(FstInteger(rows));
  return lines;
}

std::string KatalogRow(const std::string& name, std::uintmax_t size, std::time_t modified) {
  std::tm local{};
  // Day and month carry no zero padding; the month is tm_mon + 1 and the year is tm_year + 1900.
  localtime_r(&modified, &local);
  return FstText(name, false) + "," + std::to_string(size) + "," + std::to_string(local.tm_mday) +
         "." + std::to_string(local.tm_mon + 1) + "." + std::to_string(local.tm_year + 1900);
}

std::vector<FstFile> FstFilesForKatalog(const fs::path& dir) {
  std::vector<FstFile> files;
  for (const platform::FileEntry& e : platform::listFiles(dir, "*.FST")) {
    // Directories and the catalogue itself, matched in any case, are left out.
    if (e.isDirectory || platform::equalsIgnoreCase(e.name, "KATALOG.FST")) continue;
    files.push_back({e.name, e.size, e.modified});
  }
  // The stable sort keeps the listing order of names that are equal ignoring case.
  std::stable_sort(files.begin(), files.end(), [](const FstFile& a, const FstFile& b) {
    return platform::compareIgnoreCase(a.name, b.name) < 0;
  });
  return files;
}

void WriteKatalog(const fs::path& dir, std::string_view year) {
  const std::vector<FstFile> files = FstFilesForKatalog(dir);
  std::vector<std::string> lines;
  if (!year.empty()) lines.emplace_back(year);
  lines.emplace_back(",");
  lines.push_back(FstInteger(static_cast<std::int64_t>(files.size())));
  for (const FstFile& f : files) lines.push_back(KatalogRow(f.name, f.size, f.modified));
  // KATALOG.FST is excluded from its own listing by FstFilesForKatalog, even when it already
  // exists.
  WriteFstFile(FstPath(dir, "KATALOG.FST"), lines);
}

}  // namespace lestra::formats::standard
