#pragma once
// The importer of one IS HÚL data row into the forest tree of a unit header:
// a positioning pass (Nastavuj true) finds or creates the compartment,
// sub-compartment, stand, stand group, storey, species row, non-forest land
// and other land that the row's key columns name, always in that order
// whatever the order of the header; a value pass (Nastavuj false) writes every
// other column into the current members. A row the reader did not read whole
// is not applied.
//
// A strict integer column holding no number stops the import: DoIt throws
// ChybaImportuStandardu carrying the message (file, line, column, value); the
// caller shows it.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/identity.h"
#include "framework/recursor.h"

namespace lestra::forest {
class TLHC;
class TOddeleni;
}  // namespace lestra::forest

namespace lestra::formats::standard {

class TPrenasecZeStandarduData;

class ChybaImportuStandardu : public std::runtime_error {
 public:
  explicit ChybaImportuStandardu(const std::string& text) : std::runtime_error(text) {}
};

class TImportStandardPP_FST : public framework::TRecursor {
  LESTRA_CLASS(TImportStandardPP_FST, framework::TRecursor)
  TImportStandardPP_FST();
  ~TImportStandardPP_FST() override;

  // The unit header that receives the rows (not owned).
  forest::TLHC* LHC() const;
  void SetLHC(forest::TLHC* lhc);
  // The session's kind of data: with 3, owners of other land go to the stand too.
  std::int32_t DruhDat() const { return druhDat_; }
  void SetDruhDat(std::int32_t value) { druhDat_ = value; }

  const std::string& GetOddelovac() const { return oddelovac_; }
  void SetOddelovac(const std::string& value) { oddelovac_ = value; }
  const std::string& GetJmenoTextFile() const { return jmenoTextFile_; }
  void SetJmenoTextFile(const std::string& value);
  const std::string& GetPUVOD_DAT_PP() const { return puvodDat_; }
  void SetPUVOD_DAT_PP(const std::string& value) { puvodDat_ = value; }
  bool GetNastavuj() const { return nastavuj_; }
  void SetNastavuj(bool value) { nastavuj_ = value; }
  bool GetNevytvaretNoveOddeleni() const { return nevytvaretNoveOddeleni_; }
  void SetNevytvaretNoveOddeleni(bool value) { nevytvaretNoveOddeleni_ = value; }

  // Applies the reader's current row (the input) in the pass Nastavuj names.
  void DoIt() override;
  // Every entry is visited.
  bool GoInside(framework::TElement*) override { return true; }
  bool Before(framework::TElement*) override { return true; }
  // One column entry of the input's NosicHlavicka, by its name, in the pass
  // Nastavuj names (positioning takes the key columns in their fixed order in
  // DoIt, so here only unit columns).
  void Action(framework::TElement* element) override;

  enum class Soubor { Jiny, PP, PSK, BZL, JP, OST, LHC };

 private:
  struct Cile;
  Cile AktualniCile();
  void Nastav(TPrenasecZeStandarduData& reader);
  void Hodnoty(TPrenasecZeStandarduData& reader);
  void SloupecJednotky(int kod, const std::string& hodnota, std::string_view sloupec);
  void SloupecHodnoty(int kod, const std::string& hodnota, std::string_view sloupec, Cile& cile);
  void TextSkupiny(Cile& cile, bool etaz, const std::string& hodnota);
  std::int32_t Presne(const std::string& hodnota, std::string_view sloupec) const;
  double Desetinne(const std::string& hodnota, std::string_view sloupec) const;
  std::string Misto(std::string_view sloupec) const;
  const std::vector<int>& Kody(TPrenasecZeStandarduData& reader);

  framework::ElementRef lhc_;
  std::int32_t druhDat_ = 0;
  std::string oddelovac_ = "&";
  std::string jmenoTextFile_;
  Soubor soubor_ = Soubor::Jiny;
  std::string puvodDat_;
  bool nastavuj_ = true;
  bool nevytvaretNoveOddeleni_ = false;
  TPrenasecZeStandarduData* reader_ = nullptr;  // while DoIt runs

  // Column codes of the reader's header, resolved once per reader.
  framework::ElementRef kodyCteni_;
  std::vector<int> kody_;

  // The group texts of the compartment in hand: the PSK_TEXT value and the
  // text of each storey once, in the order the storeys came.
  struct TextyEtazi {
    framework::ElementRef skupina;
    std::string zaklad;
    std::vector<std::pair<framework::ElementRef, std::string>> etaze;
  };
  framework::ElementRef textyOddeleni_;
  std::vector<TextyEtazi> texty_;
};

}  // namespace lestra::formats::standard
