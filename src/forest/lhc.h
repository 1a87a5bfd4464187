#pragma once
// The header of the forest management unit: it holds one compartment at a time.
#include <cstdint>
#include <string>

#include "forest/lesni_prvek.h"

namespace lestra::forest {

class TOddeleni;

class TLHC : public TLesniSlozenyPrvek {
  LESTRA_CLASS(TLHC, TLesniSlozenyPrvek)

  // The compartment set, created on first use; it keeps only its newest member,
  // so a unit never holds more than one compartment in memory.
  TOddeleniMN* OddeleniMN();
  // The current compartment, nullptr when there is none.
  TOddeleni* Oddeleni();

  std::int32_t GetLHC_KOD() const { return lhcKod_; }
  void SetLHC_KOD(std::int32_t value) { lhcKod_ = value; }
  // The unit code for the IS HÚL export: translated between the state and the
  // LČR numbering through the tables of the home's "ciselnik" folder.
  std::int32_t GetLHC_KOD_XML();
  const std::string& GetLHC_NAZ() const { return lhcNaz_; }
  void SetLHC_NAZ(const std::string& value) { lhcNaz_ = value; }
  const std::string& GetPUVOD_DAT() const { return puvodDat_; }
  void SetPUVOD_DAT(const std::string& value) { puvodDat_ = value; }
  // "0" for an empty code.
  std::string GetUHUL_KOD() const { return uhulKod_.empty() ? "0" : uhulKod_; }
  void SetUHUL_KOD(const std::string& value) { uhulKod_ = value; }
  double GetMVYCH_DO40() const { return mvychDo40_; }
  void SetMVYCH_DO40(double value) { mvychDo40_ = value; }
  double GetVYCH_DO40() const { return vychDo40_; }
  void SetVYCH_DO40(double value) { vychDo40_ = value; }
  // "%.2f" with a decimal point; written texts are read tolerantly (0 when unreadable).
  std::string GetMVYCH_DO40_XML() const;
  void SetMVYCH_DO40_XML(const std::string& value);
  std::string GetVYCH_DO40_XML() const;
  void SetVYCH_DO40_XML(const std::string& value);
  bool GetVerzeProPark1() const { return verzeProPark1_; }
  void SetVerzeProPark1(bool value) { verzeProPark1_ = value; }
  bool GetVerzeProSLPVururu() const { return verzeProSLPVururu_; }
  void SetVerzeProSLPVururu(bool value) { verzeProSLPVururu_ = value; }
  bool GetVerzeProDizir() const { return verzeProDizir_; }
  void SetVerzeProDizir(bool value) { verzeProDizir_ = value; }
  bool GetVerzeProCesSvyc1() const { return verzeProCesSvyc1_; }
  void SetVerzeProCesSvyc1(bool value) { verzeProCesSvyc1_ = value; }
  std::int32_t GetETAT_TO() const { return etatTo_; }
  bool GetVypMzdDleTirsaly1() const { return vypMzdDleTirsaly1_; }
  bool GetMzdNezavisleNaHS() const { return mzdNezavisleNaHS_; }
  bool GetExportProLCR() const { return exportProLCR_; }
  void SetExportProLCR(bool value) { exportProLCR_ = value; }
  // "A" or "N": "A" only for a written "A" (blanks removed, any case).
  const std::string& GetLHO() const { return lho_; }
  void SetLHO(const std::string& value);

 private:
  std::int32_t lhcKod_ = 0;
  std::int32_t lhcKodId_ = 0;
  std::string lhcNaz_;
  std::string lhpOd_, lhpDo_;
  std::string uhulKod_;
  std::string puvodDat_;
  std::int32_t etatTo_ = 0, etatTv_ = 0, etat_ = 0, etatTvyb_ = 0;
  std::string lhpZOd_, lhpZDo_, lhpVorg_, lhpZVorg_, lhpLic_, lhpZLic_;
  double mvychDo40_ = 0, vychDo40_ = 0;
  std::int32_t tezProc_ = 0, norPas_ = 0, lhcPnPro_ = 0, lhcInd_ = 0, lhcIndTv_ = 0,
               lhcIndTo_ = 0, lhcMax_ = 0, lhpNezdar_ = 0;
  std::string kuDatum_;
  bool verzeProPark1_ = false, verzeProSLPVururu_ = false, verzeProDizir_ = false,
       verzeProCesSvyc1_ = false;
  bool vypMzdDleTirsaly1_ = true;
  bool mzdNezavisleNaHS_ = false;
  bool exportProLCR_ = false;
  std::string lho_ = "N";
};

// The name under which model files carry the unit header.
class TLHCMoje : public TLHC {
  LESTRA_CLASS(TLHCMoje, TLHC)
};

// The message shown when the unit code cannot be translated for the export.
inline constexpr std::string_view kLhcKodXmlChyba =
    "V tabulce \"\\ciselnik\\LHC_LCR.DB\" není uveden LHC_KOD A LHC_KOD_LCR exportovaného LHC. "
    "V XML bude uveden LHC_KOD pro státní správu.";

}  // namespace lestra::forest
