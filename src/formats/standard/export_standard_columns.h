#pragma once
// The columns of the IS HÚL data files: each row is made of parts (unit,
// compartment, sub-compartment, stand, …), each part has a fixed column order,
// and a file's column lists choose which of them are written. The header of a
// file is built from the same columns its rows carry, so the two always agree.
#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/class_info.h"
#include "framework/element.h"

namespace lestra::forest {
class TLesniStringListElement;
}

// The row-part internals of the writers live in their own namespace: the
// stored form's reader has columns of its own.
namespace lestra::formats::standard::zapis {

// How a column's value is written.
enum class Format : std::uint8_t {
  Int,      // decimal integer
  Blanked,  // text in code page 852 with "@" and "&" as blanks
  AsIs,     // the stored text
  Text,     // the property's text
  Dec2,     // fixed, 2 decimals, "."
  Dec2P8,   // the same after rounding to 8 significant digits
};

// Values not read from one property of the element.
enum class Special : std::uint8_t {
  None,
  OrgUrovne,   // the stand's organisation levels joined by "&"
  Kategorie,   // the stand's categories joined by "&"
  BezMezer,    // the property without blanks
  PorText,     // all description lines of the stand, without line breaks
  ZalDruh,     // ZAL_DRUH of the storey's current afforestation row
  ZalP,        // ZAL_P summed over the afforestation rows
  ZalDr,       // ZAL_DR of the afforestation rows joined by "&"
  ZalDrP,      // ZAL_DR_P of the afforestation rows joined by "&"
  PoskozD,     // POSKOZ_D of the species row's damage joined by "&"
  PoskozR,     // POSKOZ_R10 of the damage joined by "&"
};

struct Column {
  std::string_view name;      // the column name of the file
  std::string_view property;  // the published property read
  Format format;
  Special special = Special::None;
};

enum class Part : std::uint8_t {
  Unit,            // TLHC
  Compartment,     // ODD; always after the unit part
  SubCompartment,  // DIL
  Stand,           // TPorost
  StandText,       // POR_TEXT
  StandGroup,      // TPorostniSkupina
  StandGroupText,  // PSK_TEXT
  Storey,          // TEtaz
  Species,         // TDrevina
  NonForest,       // TBezlesi
  OtherLand,       // TJinyPozemek
  OtherLandJp,     // the three other-land columns of JP.FST only
  OtherArea,       // TOstatni
  Parcel,          // TCastParcely
};
inline constexpr std::size_t kPartCount = static_cast<std::size_t>(Part::Parcel) + 1;

std::span<const Column> ColumnsOf(Part part);

// A file's columns: which column of each part passes, and the header names.
struct FileLayout {
  std::vector<Part> parts;
  std::array<std::vector<bool>, kPartCount> passes;
  // The passing columns in row order, each named as the file's list names it.
  std::vector<std::string> header;
  // Names of the file's list (and of the master list) that no part produces.
  std::vector<std::string> unknown;
  // The file's list names its columns in another order than the rows carry them.
  bool reordered = false;

  bool Passes(Part part, std::size_t column) const {
    const auto& p = passes[static_cast<std::size_t>(part)];
    return column < p.size() && p[column];
  }
};

// A column passes when both the master list and the file's list name it
// (ignoring case); either list may be null.
FileLayout MakeLayout(std::span<const Part> parts, const forest::TLesniStringListElement* master,
                      const forest::TLesniStringListElement* fileList);

// Sets every master-list value to "ANO" when the file's list names the entry,
// else "NE" (the column test of the forest elements then answers for this file).
void MarkMasterList(forest::TLesniStringListElement* master,
                    const forest::TLesniStringListElement* fileList);

// Builds the text of row parts for one file: every passing column's value
// followed by "@". Properties are resolved once per class.
class PartBuilder {
 public:
  // file: the name the warnings give.
  explicit PartBuilder(const FileLayout& layout, std::string file = {}) : layout_(&layout), file_(std::move(file)) {}
  // The element's values of the part's columns that pass. The first value of
  // each column that loses characters to the code page is reported, naming
  // the column and the element.
  std::string Build(Part part, framework::TElement& element);

 private:
  const std::vector<const framework::PropertyInfo*>& Properties(Part part,
                                                                const framework::ClassInfo& c);
  void ReportLostCharacters(std::string_view column, framework::TElement& element);
  const FileLayout* layout_;
  std::string file_;
  std::set<std::string, std::less<>> lossReported_;
  std::array<std::vector<std::pair<const framework::ClassInfo*,
                                   std::vector<const framework::PropertyInfo*>>>,
             kPartCount>
      cache_;
};

// A row from its parts: the last "@" dropped.
std::string JoinRow(std::initializer_list<std::string_view> parts);

// The live child set of that name (ignoring case), nullptr when the element has
// none; never creates one. Deleted sets ("Smazany…") are other children.
framework::TEntity* LiveSet(framework::TElement* owner, std::string_view name);
// Whether the element is a set of deleted members ("Smazany…"), whose rows are
// neither counted nor written.
bool IsDeletedSet(const framework::TElement* element);

// The share balancing of a storey's species rows (ZAST) and afforestation rows
// (ZAL_DR_P): the row with the largest share (the last of equal ones) gives 1 to
// every row with share 0, but only while it keeps at least 1 itself.
void BalanceShares(std::vector<std::int32_t>& shares);

}  // namespace lestra::formats::standard::zapis
