#pragma once
// The IS HÚL import: the unit's code lists into the management-set holder, the
// rows of PP.FST, BZL.FST and JP.FST merged by compartment number into one
// compartment at a time, each saved to the endpoint. One merge serves every
// generation; what differs between them is a parameter.
#include <string>

namespace lestra::app {

class TLesniCelek;

// The marker that lets the user pick the directory in the dialog.
inline constexpr const char* kVyberSiSam = "Vyber si sam.";

struct GeneraceImportu {
  bool cis055Always = false;     // "Cis_055.FST" read even when missing
  bool emptyDestination = true;  // the Vorg 98 destination is emptied
  std::string puvodDatPP;        // PUVOD_DAT of the PP rows
  std::string puvodDatOthers;    // of the BZL, JP and LHC rows
  bool readLhcFst = true;        // LHC.FST positioned at once
  std::string savedStatus = "Ulozeno oddeleni ";
};
GeneraceImportu generace98();

// Endpoint 98: a destination Vorg 98 directory chosen (or made) in its dialog.
// True when at least one compartment was saved.
bool ZeStandardu(TLesniCelek& session, const GeneraceImportu& generace, const std::string& directory);
bool ZeStandardu98(TLesniCelek& session, const std::string& directory);

}  // namespace lestra::app
