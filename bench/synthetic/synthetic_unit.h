#pragma once
// Synthetic Vorg 98 units for benchmarks and tests: a data directory and its
// management-set directory filled through the table layer alone, with the
// fan-out and the values of real units, in the form the Vorg 98 writer itself
// produces (so a unit read and written again comes back byte for byte).
// The same options give the same table files.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "formats/vorg98/vorg98_layout.h"

namespace lestra::synthetic {

// Which layout the data directory has.
enum class Layout { Vorg98, Vorg97 };

struct UnitOptions {
  int compartments = 10;
  std::uint64_t seed = 1;
  formats::vorg98::Variant variant = formats::vorg98::Variant::Base;
  // Vorg97: the older layout with the same rows as far as its columns go, in
  // the form the Vorg 97 writer produces (other land on the compartment, note
  // rows numbered by the counter, one empty note row for no text).
  Layout layout = Layout::Vorg98;
};

// Rows written, by table file ("DREVINA.DB" → 1234).
using RowCounts = std::map<std::string, std::size_t>;

// Creates dir as a new Vorg 98 data directory (with "PHS" beside it, whose
// phs.ini switches the variant on) and fills it. Raises std::runtime_error
// when dir already holds tables.
RowCounts writeUnit(const std::filesystem::path& dir, const UnitOptions& options);

// "base", "narodni-park", "ceske-svycarsko"; nullopt-like false when unknown.
bool parseVariant(const std::string& text, formats::vorg98::Variant& out);
// "vorg98", "vorg97"; false when unknown.
bool parseLayout(const std::string& text, Layout& out);

}  // namespace lestra::synthetic
