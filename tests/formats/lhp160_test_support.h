#pragma once
// LHP 160 records made for the tests from the field layout: record lines, record
// files, companion description records and the dBASE form.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "formats/db/table.h"
#include "formats/lhp160/record_layout.h"
#include "platform/codepage.h"

namespace lestra::formats::lhp160::test {

// A record line of 160 blanks into which fields are put (text in UTF-8).
class Veta {
 public:
  Veta() : pole_(kFieldCount) {
    for (int i = 1; i <= kFieldCount; ++i) pole_[static_cast<std::size_t>(i - 1)] = Prazdne(i);
  }
  // Left-aligned text, blank-padded (cut to the width).
  Veta& Text(int field, const std::string& value) {
    const std::size_t width = Sirka(field);
    std::string v = platform::utf8Left(value, width);
    v += std::string(width - platform::utf8Length(v), ' ');
    pole_[static_cast<std::size_t>(field - 1)] = v;
    return *this;
  }
  // Exactly these characters (they must fill the width).
  Veta& Raw(int field, const std::string& value) {
    pole_[static_cast<std::size_t>(field - 1)] = value;
    return *this;
  }
  // Right-aligned number, blank-padded.
  Veta& Num(int field, std::int64_t value) {
    std::string v = std::to_string(value);
    pole_[static_cast<std::size_t>(field - 1)] = std::string(Sirka(field) - v.size(), ' ') + v;
    return *this;
  }
  const std::string& Pole(int field) const { return pole_[static_cast<std::size_t>(field - 1)]; }
  // The whole line, 160 characters.
  std::string Radek() const {
    std::string out;
    for (const auto& p : pole_) out += p;
    return out;
  }

  static std::size_t Sirka(int field) { return recordLayout()[static_cast<std::size_t>(field - 1)].length; }
  static std::string Prazdne(int field) { return std::string(Sirka(field), ' '); }

 private:
  std::vector<std::string> pole_;
};

// A storey record with a value in every field the converter uses: unit
// 123456 "Brdy", compartment 5, sub-compartment a, storey 1, spruce.
inline Veta ZakladniVeta() {
  Veta v;
  v.Text(1, "Brdy").Raw(2, "1").Raw(3, "23").Raw(4, "45").Raw(5, "6").Raw(6, "12").Num(7, 5);
  v.Text(8, "a").Text(9, "10").Raw(10, "123").Text(13, "2").Text(14, "A").Text(16, "1");
  v.Raw(17, "0250").Num(18, 85).Num(19, 245).Num(20, 11020).Text(21, "3K1").Num(22, 9);
  v.Text(23, "SM").Num(24, 70).Num(25, 175).Num(26, 28).Num(27, 32).Num(28, 30).Num(30, 450);
  v.Raw(31, "045").Num(32, 788).Num(33, 4).Num(34, 3).Num(35, 12).Num(36, 1).Num(37, 1);
  v.Raw(38, "11").Num(39, 120).Num(40, 150).Num(42, 50).Num(44, 20).Text(45, "B").Num(46, 1);
  v.Num(47, 30).Text(48, "BK").Text(49, "1").Num(50, 40).Text(51, "JD").Text(52, "2").Num(53, 15);
  v.Raw(59, "1").Raw(60, "03").Text(61, "2").Text(62, "2").Raw(64, "07");
  return v;
}

// The lines in Windows-1250, each ended by CR LF.
inline std::string SouborVet(const std::vector<Veta>& vety,
                             platform::CodePage cp = platform::CodePage::Windows1250) {
  std::string out;
  for (const auto& v : vety) out += platform::fromUtf8(v.Radek(), cp) + "\r\n";
  return out;
}

inline void Zapis(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// One companion record: the head line (compartment number in characters 9 to
// 11, then the sub-compartment letter) and up to eight description lines.
inline std::string ZaznamPopisu(int odd, char dil, const std::vector<std::string>& radky) {
  std::string out;
  auto radek = [&out](const std::string& text) {
    std::string bytes = platform::fromUtf8(text, platform::CodePage::Windows1250);
    if (bytes.size() > kCompanionLineLength - 1) bytes.resize(kCompanionLineLength - 1);
    std::string stored(kCompanionLineLength, ' ');
    stored[0] = static_cast<char>(bytes.size());
    stored.replace(1, bytes.size(), bytes);
    out += stored;
  };
  std::string hlava = "POPIS   " + std::string(3 - std::to_string(odd).size(), ' ') + std::to_string(odd) + dil;
  radek(hlava);
  for (int i = 0; i < kCompanionLineCount - 1; ++i)
    radek(i < static_cast<int>(radky.size()) ? radky[static_cast<std::size_t>(i)] : std::string());
  return out;
}

// The dBASE form: columns D1 to D65, character columns as wide as the fields
// (numberColumns: those made number columns instead).
inline void ZapisDbf(const std::filesystem::path& file, const std::vector<Veta>& vety,
                     const std::vector<int>& numberColumns = {}) {
  std::filesystem::create_directories(file.parent_path());
  auto isNumber = [&](int i) {
    for (int n : numberColumns)
      if (n == i) return true;
    return false;
  };
  {
    db::Table t(file.parent_path().string(), file.filename().string());
    for (int i = 1; i <= kFieldCount; ++i) {
      if (isNumber(i))
        t.addDefinition(fieldName(i), db::FieldType::Integer);
      else
        t.addDefinition(fieldName(i), db::FieldType::String, static_cast<int>(Veta::Sirka(i)));
    }
    t.createTable();
  }
  db::Table t(file.parent_path().string(), file.filename().string());
  t.open();
  for (const auto& v : vety) {
    t.append();
    for (int i = 1; i <= kFieldCount; ++i) {
      std::string value = v.Pole(i);
      std::size_t b = value.find_first_not_of(' ');
      if (b == std::string::npos) continue;
      if (isNumber(i))
        t.fieldByName(fieldName(i)).setAsInteger(std::stoll(value.substr(b)));
      else
        t.fieldByName(fieldName(i)).setAsString(value);
    }
    t.post();
  }
  t.close();
}

}  // namespace lestra::formats::lhp160::test
