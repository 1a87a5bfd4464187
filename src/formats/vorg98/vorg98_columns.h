#pragma once
// Which column of a Vorg 98 table travels to which published property of a
// forest class, and how its value is changed on the way. The tables are data:
// the reader and writer resolve them against the class registry once per run
// (see property_binding.h) and walk them for every row.
#include <cstdint>
#include <span>
#include <string_view>

#include "formats/vorg98/vorg98_layout.h"

namespace lestra::formats::vorg98 {

// Which way a column travels.
enum class Flow : std::uint8_t { Both, ReadOnly, WriteOnly };

// How a value changes between column and property beyond plain text and
// number conversion (the functions are in vorg98_values.h).
enum class Norm : std::uint8_t {
  None,
  PuvDat,        // read: empty or "0" is "VORG 98"
  TerTyp,        // read: "0" (blanks aside) is empty; write: its digits only
  DigitsToInt,   // write: the integer of the text's digits
  ReadDigitsToInt,  // read: the integer of the text's digits
  Round2Away,    // write: two decimals, halves away from zero
  Round2,        // write: two decimals, ties to even
  TwoDigitYear,  // Rok_zjisteni_zasoby: 98 reads 1998, 3 reads 2003, 0 reads 0; 2003 writes 3
  Imise,         // write: "0/1" is "01"
  NoBlanks,      // write: the text without blanks
  Trimmed,       // write: the text trimmed
  DigitsText,    // write: the text's digits only
  OrgLevel,      // ORG_UROVEN1..3: a level at or below 0 is no member; an empty one is not written
  Float6,        // read: six decimals (every float column gets it; listed for the tests)
};

struct ColumnRule {
  std::string_view column;
  std::string_view property;
  Flow flow = Flow::Both;
  Norm norm = Norm::None;
  bool optional = false;       // travels only when the table has the column
  bool variantOnly = false;    // travels only in the variant of its table (see TableRules)
  bool guarded = false;        // read inside the guarded block (a failure leaves the rest unread)
  bool olderOnly = false;      // travels only in the older (Vorg 97) layout of its table
};

struct ColourRule {
  std::string_view column;
  std::string_view property;   // "^NAME": the property of the owning element
  Flow flow = Flow::Both;
  bool optional = false;
};

// The rows of one table or one kind of NAVRH rows.
enum class Mapping : std::uint8_t {
  LHC, ODDELENI, DILEC, POROST, POR_POZN, PREKRYV, ZvlSt, PS, PS_POZN, ETAZ,
  NavrhVychova,     // kind 12, the storey's tending row
  NavrhProbirka,    // kind 11, the storey's values (first row)
  NavrhTezba,       // kind 10, the storey's values (first row)
  NavrhZalesneni,   // kinds 0 to 7, one afforestation row
  DREVINA,
  NavrhDrevinaTV,   // kind 11, the species row
  NavrhDrevinaTO,   // kind 10, the species row
  POSKOZ, BEZLESI, JINE_POZ, OST_POZ,
};
inline constexpr int kMappingCount = 21;

struct TableRules {
  Mapping mapping;
  std::string_view file;        // "POROST.DB"
  std::string_view className;   // "TPorost"
  Variant variant;              // the variant of the variantOnly columns
  std::span<const ColumnRule> columns;
  std::span<const ColourRule> colours;
};

const TableRules& rules(Mapping m);
std::span<const TableRules> allRules();

}  // namespace lestra::formats::vorg98
