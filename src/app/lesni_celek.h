#pragma once
// The session of one forest management unit. Every operation works through it:
// it holds the unit header (one compartment at a time), the code lists, the
// management-set holder, the open data modules of the stored forms and the
// column lists of the exchange-file export. Forest elements below it find the
// code lists and the column list by walking up their owners.
#include <cstdint>
#include <memory>
#include <string>

#include "forest/lesni_mnozina.h"
#include "forest/obecny_lesni_prvek.h"

namespace lestra::framework {
class TStringListElement;
}
namespace lestra::forest {
class TCiselNemor;
class TLHC;
class TLesniStringListElement;
class TTransforDleMajiteleMN;
class tciselnik;
}  // namespace lestra::forest
namespace lestra::formats::vorg97 {
class TOvr;
}
namespace lestra::formats::vorg98 {
class TOvr98;
}
namespace lestra::formats::idc {
class TFU_DTB_LES;
class TFOraLCR;
}  // namespace lestra::formats::idc

namespace lestra::app {

using forest::TLesniStringListElement;

inline constexpr const char* kVorg97Paradox = "Vorg97-Paradox";
inline constexpr const char* kVorg98Paradox = "Vorg98-Paradox";
// The source name of a session that has taken no source yet.
inline constexpr const char* kNoSource = "Pěkná blbost";
inline constexpr const char* kUnknownLoadKind = "Nevím jak byl načten lesní celek.";

// The stand-group → map-block pairs; empty while no map project is linked.
class TOddDilPorSkABlokMapy : public forest::TObecnyLesniPrvek {
  LESTRA_CLASS(TOddDilPorSkABlokMapy, forest::TObecnyLesniPrvek)
  std::string OddDilPorSk, BlokMapy;
};
class TOddDilPorSkABlokMapyMN : public forest::TLesniMnozina {
  LESTRA_CLASS(TOddDilPorSkABlokMapyMN, forest::TLesniMnozina)
  TOddDilPorSkABlokMapyMN();
};

class TLesniCelek : public forest::TObecnyLesniPrvek {
  LESTRA_CLASS(TLesniCelek, forest::TObecnyLesniPrvek)
  TLesniCelek();
  ~TLesniCelek() override;

  // Created on first access, as children.
  forest::TLHC* LHC();
  forest::tciselnik* GetCiselnik();
  forest::TCiselNemor* GetCiselNemor();
  framework::TOwnerEntity* GetKatDleMaj();
  // The grouping as it stands, nullptr when none was built.
  framework::TOwnerEntity* KatDleMaj() const;

  // Overrides: the session answers for everything below it.
  forest::tciselnik* Ciselnik() override { return GetCiselnik(); }
  framework::TOwnerEntity* ciselNemorOwnEnt() override;
  TLesniStringListElement* SeznamExportStandard() override { return GetSeznamExportStandard(); }

  const std::string& GetJakBylNacten() const { return jakBylNacten_; }
  void SetJakBylNacten(const std::string& v) { jakBylNacten_ = v; }
  const std::string& GetAdresarStandardu() const { return adresarStandardu_; }
  void SetAdresarStandardu(const std::string& v) { adresarStandardu_ = v; }
  std::string GetAdresarIshulu() const;
  const std::string& GetAdrStandardIniFile() const { return adrStandardIniFile_; }
  void SetAdrStandardIniFile(const std::string& v) { adrStandardIniFile_ = v; }
  std::string GetAdresarTabulky_TBSepMaj();
  std::string GetZdrojNazev() const;
  std::string GetPHSNazev() const;
  forest::TTransforDleMajiteleMN* GetTransforDleMajiteleMN();
  const std::string& GetAdresarMapy() const { return adresarMapy_; }
  void SetAdresarMapy(const std::string& v) { adresarMapy_ = v; }
  std::int32_t GetstareOddeleni();
  framework::TStringListElement* GetOddeleniABlokMapy();
  TOddDilPorSkABlokMapyMN* GetOddDilPorSkABlokMapy();

  // Column lists, built once on first access.
  TLesniStringListElement* GetSeznamExportStandard();
  TLesniStringListElement* GetSeznamStandardPP_FST();
  TLesniStringListElement* GetSeznamStandardCPP_FST();
  TLesniStringListElement* GetSeznamStandardCPJ_FST();
  TLesniStringListElement* GetSeznamStandardCPB_FST();
  TLesniStringListElement* GetSeznamStandardBZL_FST();
  TLesniStringListElement* GetSeznamStandardJP_FST();
  TLesniStringListElement* GetSeznamStandardOST_FST();
  TLesniStringListElement* GetSeznamStandardLHC_FST();

  // Data modules, each made on first use and owned by the session.
  formats::vorg97::TOvr* GetOvr();
  formats::vorg98::TOvr98* GetOvr98();
  formats::idc::TFU_DTB_LES* GetDtbLes();
  formats::idc::TFOraLCR* GetOraLCR();
  // The module held now, without making one.
  formats::vorg97::TOvr* Ovr() const { return ovr_.get(); }
  formats::vorg98::TOvr98* Ovr98() const { return ovr98_.get(); }
  formats::idc::TFU_DTB_LES* DtbLes() const { return dtbLes_.get(); }
  // Hands the session another module (or none); the held one is freed unless
  // it is the same object.
  void SetOvr(std::unique_ptr<formats::vorg97::TOvr> module);
  void SetOvr98(std::unique_ptr<formats::vorg98::TOvr98> module);
  void SetDtbLes(std::unique_ptr<formats::idc::TFU_DTB_LES> module);
  // Gives up the held module without freeing it (the caller takes it).
  std::unique_ptr<formats::vorg98::TOvr98> ZapomenOvr98();
  std::unique_ptr<formats::vorg97::TOvr> ZapomenOvr();
  std::unique_ptr<formats::idc::TFU_DTB_LES> ZapomenDtbLes();

  // Taking a source: the unit header and the code lists from the module.
  void InicializujZVorg97();
  void InicializujZVorg98();

  // The IS HÚL exports: the source taken, AdresarIshulu made, the files
  // written. False when the export did not finish (the user was told why).
  bool ExportDoStandardu97();
  bool ExportDoStandardu97Na99();
  bool ExportDoStandardu98();
  bool ExportDoStandardu2000();

  // Row counts over the whole open source, for the exchange files.
  std::int32_t PocetRadkuPP();
  std::int32_t PocetRadkuBZL();
  std::int32_t PocetRadkuJP();
  std::int32_t PocetRadkuOST();
  std::int32_t PocetRadkuCPP();
  std::int32_t PocetRadkuCPB();
  std::int32_t PocetRadkuCPJ();
  std::int32_t PocetRadkuMAJ();

  // The load-whole-compartment flag handed to every Vorg 98 load and save.
  std::uint8_t NacitatCeleOddeleni() const { return nacitatCele_; }
  void SetNacitatCeleOddeleni(std::uint8_t v) { nacitatCele_ = v; }
  // Whether status texts reach a status line (the window's, the console's).
  bool MaStavovyRadek() const { return statusLine_; }
  void SetMaStavovyRadek(bool on) { statusLine_ = on; }

  // Whether column (upper-cased) is in the master list with "ANO", or at all.
  bool AktualniJeVSeznamuAMaAno(const std::string& column);
  bool AktualniJeVSeznamu(const std::string& column);

 private:
  TLesniStringListElement* columnList(const char* property, const char* section, bool reportUnknown);
  // Every compartment of the open source, one at a time in the header's set.
  template <class Visit>
  void forEachCompartment(Visit visit);
  struct Counts;
  const Counts& counts();
  bool exportStandard(int generation, bool fromVorg97);

  std::string jakBylNacten_, adresarObecnychDatLHP_, adresarStandardu_, adrStandardIniFile_,
      adresarMapy_;
  std::uint8_t nacitatCele_ = 1;
  bool statusLine_ = false;
  std::unique_ptr<formats::vorg97::TOvr> ovr_;
  std::unique_ptr<formats::vorg98::TOvr98> ovr98_;
  std::unique_ptr<formats::idc::TFU_DTB_LES> dtbLes_;
  std::unique_ptr<formats::idc::TFOraLCR> oraLcr_;
  std::unique_ptr<Counts> counts_;
  framework::ElementRef katDleMaj_;
};

// Whether the ini file's name is "LCR.INI" (any case); the stored path keeps
// its case, since on this system another case names another file.
bool JmenujeLcrIni(const std::string& path);

// The status-line operation: the text reaches the status line when the
// session has one; pending events run in any case.
void StavovyRadek(TLesniCelek& session, const std::string& text);

// Registers the session's classes (once).
void RegisterAppClasses();

}  // namespace lestra::app
