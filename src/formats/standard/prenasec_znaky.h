#pragma once
// The character source of the IS HÚL readers: a file read in blocks of 40000
// bytes (a data file is never held whole), one byte at a time, with the line
// (from 1) of the next byte for messages. Nothing is ever written.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace lestra::formats::standard {

inline constexpr std::size_t kVelikostBloku = 40000;

class PrenasecZnaky {
 public:
  PrenasecZnaky() = default;
  ~PrenasecZnaky();
  PrenasecZnaky(const PrenasecZnaky&) = delete;
  PrenasecZnaky& operator=(const PrenasecZnaky&) = delete;

  // Opens the file read-only, its name matched without regard to case; false
  // when it cannot be opened.
  bool Otevri(const std::string& path);
  void Zavri();
  bool Otevreno() const { return file_ != nullptr; }
  // The path opened (as resolved), or the one asked for.
  const std::string& Cesta() const { return cesta_; }
  // "soubor \"…\", řádek n[, sloupec C]": the place a message names.
  std::string Misto(std::int32_t radek, std::string_view sloupec = {}) const;

  // The next byte (0..255), or -1 past the end of the file; the position still
  // advances past the end.
  int Dalsi() {
    if (pos_ >= fill_ && !Nacti()) {
      ++zaKoncem_;
      return -1;
    }
    const unsigned char c = static_cast<unsigned char>(buffer_[pos_++]);
    if (c == '\n') ++radek_;
    return c;
  }
  // The next byte without taking it; -1 at the end.
  int Nahled() {
    if (pos_ >= fill_ && !Nacti()) return -1;
    return static_cast<unsigned char>(buffer_[pos_]);
  }
  // File offset of the next byte (past the end it goes on counting).
  std::uint64_t Pozice() const { return zacatekBloku_ + pos_ + zaKoncem_; }
  std::uint64_t Velikost() const { return velikost_; }
  bool NaKonci() { return Nahled() < 0; }
  // Line (from 1) of the next byte.
  std::int32_t Radek() const { return radek_; }
  // Takes bytes up to and including the next LF (or to the end).
  void PreskocRadek();

 private:
  bool Nacti();

  std::FILE* file_ = nullptr;
  std::string cesta_;
  std::vector<char> buffer_;
  std::size_t fill_ = 0, pos_ = 0;
  std::uint64_t zacatekBloku_ = 0, velikost_ = 0, zaKoncem_ = 0;
  bool posledniPlny_ = true;
  std::int32_t radek_ = 1;
};

// Whether a byte is a control, box-drawing or block character in code page
// 852: no IS HÚL text holds one, so a file holding them was saved in another
// code page (Windows-1250, UTF-8).
bool CiziZnakCp852(unsigned char c);

}  // namespace lestra::formats::standard
