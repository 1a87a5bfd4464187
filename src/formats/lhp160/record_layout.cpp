/*
 * Derives each field's start column from the widths at compile time, and holds the small naming
 * rules for record and companion files.
 */
#include "formats/lhp160/record_layout.h"

#include <vector>

#include "framework/text_helpers.h"

namespace lestra::formats::lhp160 {

namespace {

// Widths of D1 to D65 in column order.
constexpr std::array<std::size_t, kFieldCount> kSirky = {
    5, 1, 2, 2, 1, 2, 3, 1, 2, 3,  // D1-D10
    2, 2, 1, 1, 5, 3, 4, 3, 3, 5,  // D11-D20
    3, 2, 3, 3, 4, 2, 2, 2, 1, 4,  // D21-D30
    3, 5, 2, 2, 2, 2, 1, 2, 4, 5,  // D31-D40
    3, 4, 2, 4, 2, 1, 4, 2, 1, 4,  // D41-D50
    2, 1, 4, 2, 1, 4, 2, 2, 1, 2,  // D51-D60
    1, 1, 2, 2, 1,                 // D61-D65
};

// Each start is the running sum of the widths before it: D1 at 0, D2 at 5, D3 at 6, D4 at 8.
constexpr std::array<FieldSpan, kFieldCount> spocitejRozlozeni() {
  std::array<FieldSpan, kFieldCount> out{};
  std::size_t zacatek = 0;
  for (int i = 0; i < kFieldCount; ++i) {
    out[static_cast<std::size_t>(i)] = {zacatek, kSirky[static_cast<std::size_t>(i)]};
    zacatek += kSirky[static_cast<std::size_t>(i)];
  }
  return out;
}

constexpr std::array<FieldSpan, kFieldCount> kRozlozeni = spocitejRozlozeni();
// Changing one width without another breaks the build here, because the last field must end at
// column 160.
static_assert(kRozlozeni[kFieldCount - 1].start + kRozlozeni[kFieldCount - 1].length == kRecordLength,
              "the fields fill the 160 columns");

}  // namespace

const std::array<FieldSpan, kFieldCount>& recordLayout() { return kRozlozeni; }

const std::string& fieldName(int cislo) {
  static const std::vector<std::string> jmena = [] {
    std::vector<std::string> out;
    for (int i = 1; i <= kFieldCount; ++i) out.push_back(std::string(1, 'D').append(std::to_string(i)));
    return out;
  }();
  // at throws std::out_of_range for a number outside 1 to 65.
  return jmena.at(static_cast<std::size_t>(cislo - 1));
}

bool isDbaseFile(const std::filesystem::path& soubor) {
  // The match may lie anywhere in the name, so "A.DBF.BAK" counts too.
  return framework::upperCaseText(soubor.filename().string()).find(".DBF") != std::string::npos;
}

std::filesystem::path companionFile(const std::filesystem::path& soubor) {
  const std::string jmeno = soubor.filename().string();
  const std::size_t tecka = jmeno.find('.');
  std::string popis = jmeno.substr(0, tecka);
  // substr clamps, so "A.B" gives "AB.tlh".
  if (tecka != std::string::npos) popis += jmeno.substr(tecka + 1, 2);
  popis += ".tlh";
  return soubor.parent_path() / popis;
}

std::string_view descriptionCaption(int radek) {
  switch (radek) {
    case 2: return "Popis porostu: ";
    case 5: return "Zdravotní stav: ";
    case 6: return "Plán hosp.opatření: ";
    case 8: return "Perspektivní záměr: ";
    default: return "                      ";  // 22 blanks: the paragraph goes on
  }
}

}  // namespace lestra::formats::lhp160
