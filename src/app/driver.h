#pragma once
// The conversion driver: the frames every procedure follows. A frame opens a
// source and a destination, writes the unit header, then walks the source one
// compartment at a time: load, transform, save, report on the status line.
// Whatever happens, both modules are released and the session holds neither.
#include <functional>
#include <string>

namespace lestra::forest {
class TOddeleni;
class TLHC;
}  // namespace lestra::forest

namespace lestra::app {

class TLesniCelek;

inline constexpr const char* kSameDirectory =
    "Zdrojový adresář musí být různý od adresáře do kterého se bude ukládat.";

// Places a compartment into the header's compartment set (which frees the
// previous one).
void VlozDoLHC(forest::TLHC& header, forest::TOddeleni* compartment);

// A procedure's own work on one compartment, with the session switched to the
// destination module.
using Transformace = std::function<void(TLesniCelek&, forest::TOddeleni&)>;

struct RamecVorg98Options {
  bool clearLoadFlag = false;  // the status colours are not read
  bool loadManagementSets = false;  // the source's PHS tables into the holder
  Transformace transformace;   // none: a plain copy
};

// Vorg 98 → Vorg 98. False when it stopped before the compartments (same
// directory, emptying declined, no compartments): the user has been told.
bool RamecVorg98DoVorg98(TLesniCelek& session, const RamecVorg98Options& options);

// Vorg 97 → Vorg 98.
bool ZVorg97DoVorg98(TLesniCelek& session);
// The session's Vorg 98 module (no dialog) → Vorg 97.
bool ZVorg98DoVorg97(TLesniCelek& session);
// One IDC unit ("KOD", "KOD_ID") → the session's Vorg 98 module.
bool ZIDCDoVorg98(TLesniCelek& session, const std::string& kod, const std::string& kodId);
// Vorg 97 → IDC, the session's IDC module logged in already.
bool ZVorg97DoIDC(TLesniCelek& session);

}  // namespace lestra::app
