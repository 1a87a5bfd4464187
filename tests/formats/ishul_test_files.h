#pragma once
// Small IS HÚL files written inside the tests: a data file from column names
// and rows (texts in UTF-8, written in code page 852 with CR LF line ends).
#include <string>
#include <vector>

#include "platform/codepage.h"

namespace lestra::test {

inline std::string Cp852(const std::string& utf8) {
  return platform::fromUtf8(utf8, platform::CodePage::Cp852);
}

// The header of a data file and its rows, each row's values joined by "@".
inline std::string DatovySoubor(const std::vector<std::string>& sloupce,
                                const std::vector<std::vector<std::string>>& radky,
                                int pocetRadku = -1) {
  std::string s = "@\r\n&\r\n" + std::to_string(sloupce.size()) + "\r\n";
  for (const auto& sloupec : sloupce) s += sloupec + "\r\n";
  s += std::to_string(pocetRadku < 0 ? static_cast<int>(radky.size()) : pocetRadku) + "\r\n";
  for (const auto& radek : radky) {
    for (std::size_t i = 0; i < radek.size(); ++i) s += (i ? "@" : "") + radek[i];
    s += "\r\n";
  }
  return Cp852(s);
}

}  // namespace lestra::test
