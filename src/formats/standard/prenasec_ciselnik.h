#pragma once
// The reader of one IS HÚL code-list file (cis_0NN.FST): name line, column
// count, column names, separator line, row count, then the rows. Values are
// decoded from code page 852. A row with the wrong number of values is
// reported and not valid; the end of the file ends the row and the list.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/standard/prenasec_znaky.h"
#include "framework/element.h"
#include "framework/string_list.h"

namespace lestra::formats::standard {

class TPrenasecZeStandarduCiselnik : public framework::TOwnerEntity {
  LESTRA_CLASS(TPrenasecZeStandarduCiselnik, framework::TOwnerEntity)
  TPrenasecZeStandarduCiselnik();
  explicit TPrenasecZeStandarduCiselnik(const std::string& path);
  ~TPrenasecZeStandarduCiselnik() override;

  // Opens the file and reads its header; a file that cannot be opened is read
  // as empty without a message, a damaged header is reported.
  void Otevri(const std::string& path);
  const std::string& Cesta() const { return znaky_.Cesta(); }
  void NactiRadek();
  bool RadekPlatny() const { return radekPlatny_; }
  std::int32_t RadekSouboru() const { return radekSouboru_; }

  bool GetKonec() const { return cisloRadku_ > pocetRadku_ || konecSouboru_; }
  int PocetSloupcu() const { return static_cast<int>(hodnoty_.size()); }
  const std::string& JmenoSloupce(int i) const { return jmena_[static_cast<std::size_t>(i)]; }
  const std::string& HodnotaSloupce(int i) const { return hodnoty_[static_cast<std::size_t>(i)]->Value(); }

  const std::string& GetJmenoCiselniku() const { return jmenoCiselniku_; }
  const std::string& GetOddelovacPropert() const { return oddelovac_; }
  std::int32_t GetPocetHodnotHlavicky() const { return pocetHodnot_; }
  std::int32_t GetPocetDatovychRadku() const { return pocetRadku_; }
  std::int32_t GetCisloNactenehoRadku() const { return cisloRadku_; }
  framework::TStringListElement* GetNosicHlavicka() const { return nosic_; }
  const std::string& GetCtenyStr() const { return ctenyStr_; }
  std::string GetCtenyChar() const { return ctenyChar_ < 0 ? std::string() : std::string(1, static_cast<char>(ctenyChar_)); }

 private:
  bool CtiRadek(std::string& radek, bool posledni);
  void PoskozenaHlavicka(const std::string& duvod);
  std::string Misto(std::int32_t radek, std::string_view sloupec = {}) const;

  PrenasecZnaky znaky_;
  framework::TStringListElement* nosic_ = nullptr;
  std::vector<framework::TStringElement*> hodnoty_;
  std::vector<std::string> jmena_;
  std::string jmenoCiselniku_, oddelovac_;
  char sep_ = '@';
  std::int32_t pocetHodnot_ = 0, pocetRadku_ = -1, cisloRadku_ = 0, radekSouboru_ = 0;
  std::string ctenyStr_, surova_;
  int ctenyChar_ = -1;
  bool radekPlatny_ = false, konecSouboru_ = false;
};

}  // namespace lestra::formats::standard
