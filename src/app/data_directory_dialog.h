#pragma once
// The data-directory dialog of Vorg directories, as one procedure over the
// user-interface port: the recent-sources list kept in "ZdrojeAdr.Nem", a new
// directory prepared from the empty templates, the choice recorded.
#include <cstdint>
#include <functional>
#include <string>

#include "forest/lesni_mnozina.h"
#include "forest/obecny_lesni_prvek.h"
#include "platform/ui_port.h"

namespace lestra::app {

inline constexpr const char* kRecentSourcesFile = "ZdrojeAdr.Nem";
inline constexpr std::size_t kMaxRecentSources = 9;

// One recent source.
class TZdroje : public forest::TObecnyLesniPrvek {
  LESTRA_CLASS(TZdroje, forest::TObecnyLesniPrvek)
  std::int32_t LHC_KOD = 0;
  std::string LHC_NAZ;
  std::string ZDROJ_ADR;
  double MDateTime = 0;  // days since 1899-12-30
  // d.m.yyyy hh:mm:ss
  std::string GetSDateTime() const;
  double GetDateTimeJakoMinusFloat() const { return -MDateTime; }
};

class TZdrojeMN : public forest::TLesniMnozina {
  LESTRA_CLASS(TZdrojeMN, forest::TLesniMnozina)
  TZdrojeMN();
};

struct DataDirectoryDialogOptions {
  platform::DialogPurpose purpose = platform::DialogPurpose::Generic;
  std::string caption;
  std::string initial;
  std::string mask = "*.DB";
  bool offerNewDirectory = false;
  bool showRecent = true;
  bool showAlias = false;
  // A directory the run may not use (inside or around its source): chosen
  // as a new one, it is not made, and the run refuses it.
  std::function<bool(const std::string&)> refused;
};

// The chosen directory, "ALIAS", or "NicSeNavybralo" when the user left.
std::string TS_VyhlSoub1(const DataDirectoryDialogOptions& options);

// Records a directory in the recent-sources list: the entry of the same
// directory, else a new one while there are fewer than nine, else the least
// recently used. Saved only when the directory holds "LHC.DB".
void ZapisDoZdroju(const std::string& directory);

// Makes the Vorg 98 modules ask through TS_VyhlSoub1.
void installDataDirectoryDialog();

}  // namespace lestra::app
