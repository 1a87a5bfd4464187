#pragma once
// The reader of one IS HÚL data file (LHC, PP, BZL, JP, MAJ.FST ...): the
// header (separators, column count, column names, row count) and then one row
// at a time into the values of NosicHlavicka. Values are decoded from code
// page 852. A damaged file is reported (file, line, column) and never shifts
// values into other columns: a row with the wrong number of values is not
// valid and reading goes on after its line end.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/standard/prenasec_znaky.h"
#include "framework/element.h"
#include "framework/string_list.h"

namespace lestra::formats::standard {

// The columns that place a row in the forest tree, in the order positioning
// takes them.
enum class KlicovySloupec { ODD, DIL, POR, PSK, ETAZ, DR_ZKR, BZL, JP, OST };
inline constexpr int kPocetKlicovychSloupcu = 9;
std::string_view JmenoKlicovehoSloupce(KlicovySloupec sloupec);

// The longest value a row keeps; the rest of a longer one is skipped.
inline constexpr std::size_t kNejdelsiHodnota = 2000;
// CisloOddeleni at the end of the data: above every compartment number.
inline constexpr std::int32_t kOddeleniZaKoncem = 32000;
// Whether a compartment number can be one of a unit (1 … 31999).
inline constexpr bool PlatneOddeleni(std::int64_t cislo) { return cislo >= 1 && cislo < kOddeleniZaKoncem; }

class TPrenasecZeStandarduData : public framework::TOwnerEntity {
  LESTRA_CLASS(TPrenasecZeStandarduData, framework::TOwnerEntity)
  TPrenasecZeStandarduData();
  // Opens the file and reads its header (Otevri).
  explicit TPrenasecZeStandarduData(const std::string& path);
  ~TPrenasecZeStandarduData() override;

  // Opens the file and reads its header. A file that cannot be opened is read
  // as empty without a message; a damaged header is reported and the file
  // read as empty. PP, BZL, JP and OST files must carry the column ODD.
  void Otevri(const std::string& path);
  // Whether the file was opened and its header read whole.
  bool HlavickaPlatna() const { return hlavickaPlatna_; }
  const std::string& Cesta() const { return znaky_.Cesta(); }

  // The next row into the values of NosicHlavicka. A row ends at the line end
  // (LF or CR LF) after its last value; a line break inside an earlier value
  // is dropped, except in the first value: a line without any separator is a
  // damaged row of its own. Empty lines between rows are skipped. The data
  // end at the end of the file (or at a DOS end-of-file byte); rows beyond
  // the count the header declares are read and reported once at the end.
  void NactiRadek();
  // Whether the row read last was read whole and may be applied.
  bool RadekPlatny() const { return radekPlatny_; }
  // Line of the file (from 1) at which the row read last starts.
  std::int32_t RadekSouboru() const { return radekSouboru_; }

  bool GetKonec() const;
  std::int32_t GetCisloOddeleni() const;
  // Value of a column of the current row by name (ignoring case); empty when
  // the file has no such column.
  std::string Hodnota(std::string_view sloupec) const;
  std::string Hodnota(KlicovySloupec sloupec) const;
  // Position of a key column, -1 when the file lacks it.
  int Pozice(KlicovySloupec sloupec) const { return pozice_[static_cast<int>(sloupec)]; }
  int PocetSloupcu() const { return static_cast<int>(hodnoty_.size()); }
  const std::string& JmenoSloupce(int i) const { return jmena_[static_cast<std::size_t>(i)]; }
  const std::string& HodnotaSloupce(int i) const;

  framework::TStringListElement* GetNosicHlavicka() const { return nosic_; }
  const std::string& GetOddelovacPropert() const { return oddelovac_; }
  const std::string& GetOddelovacMeziNasobnymiHodnotami() const { return oddelovacNasobnych_; }
  std::int32_t GetPocetHodnotHlavicky() const { return pocetHodnot_; }
  std::int32_t GetPocetDatovychRadku() const { return pocetRadku_; }
  std::int32_t GetCisloNactenehoRadku() const { return cisloRadku_; }
  std::int32_t GetSeekRadku() const { return static_cast<std::int32_t>(seekRadku_); }
  bool GetKonecJenDleRadku() const { return konecJenDleRadku_; }
  void SetKonecJenDleRadku(bool value) { konecJenDleRadku_ = value; }
  bool GetCistJenPoODD() const { return cistJenPoODD_; }
  void SetCistJenPoODD(bool value) { cistJenPoODD_ = value; }
  const std::string& GetCtenyStr() const { return ctenyStr_; }

  // "soubor \"PP.FST\", řádek 12, sloupec ODD": where a message points.
  std::string Misto(std::int32_t radek, std::string_view sloupec = {}) const;

 private:
  void CtiHlavicku();
  // One header line (CR LF ends it); false when the file ends before it does.
  bool CtiRadekHlavicky(std::string& radek, bool posledni);
  void PoskozenaHlavicka(const std::string& duvod);
  void NastavHodnotu(int i, std::string_view bajty);
  void HlasCiziZnak(std::int32_t radek, int sloupec);

  PrenasecZnaky znaky_;
  framework::TStringListElement* nosic_ = nullptr;  // owned as a child
  std::vector<framework::TStringElement*> hodnoty_;
  std::vector<std::string> jmena_;
  std::array<int, kPocetKlicovychSloupcu> pozice_{};
  std::string oddelovac_, oddelovacNasobnych_;
  char sep_ = '@';
  std::int32_t pocetHodnot_ = 0;
  std::int32_t pocetRadku_ = -1;
  std::int32_t cisloRadku_ = 0;
  std::uint64_t seekRadku_ = 0;
  std::int32_t radekSouboru_ = 0;
  std::string ctenyStr_;
  std::string surova_;  // bytes of the value being read
  bool konecJenDleRadku_ = false;
  bool cistJenPoODD_ = false;
  bool radekPlatny_ = false;
  bool konecSouboru_ = false;  // the data ended before R rows
  bool cizeZnakyHlaseny_ = false;
  bool hlavickaPlatna_ = false;
  std::int32_t radekPrvnihoNavic_ = 0;  // line of the first row beyond the header's count
  bool maPosledniOddeleni_ = false;
  std::int32_t posledniOddeleni_ = 0;
};

// The number formed by the decimal digits of a text (every other character
// ignored); nullopt-like -1 when it holds no digit. Clamped to the int32 range.
std::int32_t CisloZCislic(std::string_view text);

}  // namespace lestra::formats::standard
