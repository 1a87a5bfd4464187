/*
 * Implements the byte reader. Otevri resolves and opens a file and resets the block state. Dalsi
 * and Nahled in the header take bytes from a buffer of kVelikostBloku bytes, which Nacti refills,
 * and Zavri releases the handle. zacatekBloku_ adds up the sizes of the blocks already used, so
 * Pozice stays a file offset across refills. The file also holds the test for bytes foreign to
 * code page 852 and the location text for messages.
 */
#include "formats/standard/prenasec_znaky.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "platform/file_system.h"

namespace lestra::formats::standard {

PrenasecZnaky::~PrenasecZnaky() { Zavri(); }

bool PrenasecZnaky::Otevri(const std::string& path) {
  // Any earlier file is closed first, so a reused reader keeps no old handle. cesta_ takes the
  // asked path before resolving, so Cesta still names it when opening fails.
  Zavri();
  cesta_ = path;
  auto resolved = platform::resolvePath(platform::normalizePath(path));
  if (!resolved) return false;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(*resolved, ec)) return false;
  cesta_ = resolved->string();
  file_ = std::fopen(cesta_.c_str(), "rb");
  if (file_ == nullptr) return false;
  velikost_ = std::filesystem::file_size(*resolved, ec);
  // A size that cannot be read becomes 0 rather than failing the open; bytes still come through
  // Dalsi, and only Velikost is affected.
  if (ec) velikost_ = 0;
  buffer_.resize(kVelikostBloku);
  fill_ = pos_ = 0;
  zacatekBloku_ = zaKoncem_ = 0;
  // posledniPlny_ starts true so that the first Nacti may read; fill_ is 0 then, so zacatekBloku_
  // stays 0 for the first block.
  posledniPlny_ = true;
  radek_ = 1;
  return true;
}

void PrenasecZnaky::Zavri() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  fill_ = pos_ = 0;
}

// The next block follows only a full one: a short block was the file's end.
bool PrenasecZnaky::Nacti() {
  if (file_ == nullptr || !posledniPlny_) return false;
  // Example: fill_ is 0 on the first call, so zacatekBloku_ stays 0. After two full blocks it is
  // 80000 when the third is read, so Pozice of that block's first byte is 80000.
  zacatekBloku_ += fill_;
  pos_ = 0;
  fill_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  // A short read marks the end, so the next Nacti returns false without calling fread again.
  posledniPlny_ = fill_ == buffer_.size();
  return fill_ > 0;
}

void PrenasecZnaky::PreskocRadek() {
  for (int c = Dalsi(); c >= 0 && c != '\n'; c = Dalsi()) {
  }
}

bool CiziZnakCp852(unsigned char c) {
  // The lambda builds the table once, on the first call. An unsigned char index always falls
  // within its 256 entries.
  static const std::array<bool, 256> table = [] {
    std::array<bool, 256> t{};
    // Control bytes below 0x20 count as foreign, except tab, CR and LF, which ordinary text lines
    // hold.
    for (int i = 0; i < 0x20; ++i) t[i] = true;
    t['\t'] = false;
    t['\r'] = false;
    t['\n'] = false;
    t[0x7F] = true;
    // Shades, box-drawing lines and blocks of the DOS Latin-2 page.
    for (int i : {0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB9, 0xBA, 0xBB, 0xBC, 0xBF, 0xC0, 0xC1, 0xC2,
                  0xC3, 0xC4, 0xC5, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xD9, 0xDA, 0xDB,
                  0xDC, 0xDF})
      t[i] = true;
    return t;
  }();
  return table[c];
}

std::string PrenasecZnaky::Misto(std::int32_t radek, std::string_view sloupec) const {
  std::string text = "soubor \"" + cesta_ + "\", řádek " + std::to_string(radek);
  // An empty sloupec leaves out the column part, so a caller with no column passes nothing.
  if (!sloupec.empty()) text.append(", sloupec ").append(sloupec);
  return text;
}

}  // namespace lestra::formats::standard
