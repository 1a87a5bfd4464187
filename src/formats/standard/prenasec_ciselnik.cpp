/*
 * Reads an IS HÚL code-list file. Otevri parses the header (name, column count, column names,
 * separator, row count) and makes one string entry per column in the NosicHlavicka list; each
 * NactiRadek then splits the next line into those entries. Bytes come one at a time from the
 * PrenasecZnaky source and are decoded from CP852. The header's row count ends the data, as does
 * the end of the file. A damaged header clears the column state and closes the source, so the
 * reader acts as an empty file; row problems are reported and leave that row invalid.
 */
#include "formats/standard/prenasec_ciselnik.h"

#include <charconv>
#include <optional>

#include "framework/text_helpers.h"
#include "platform/codepage.h"
#include "platform/ui_port.h"

namespace lestra::formats::standard {

namespace {

std::string Dekoduj(std::string_view bajty) {
  return platform::toUtf8(bajty, platform::CodePage::Cp852);
}

// A whole decimal integer, blanks around it allowed.
std::optional<std::int32_t> PresneCislo(std::string_view text) {
  std::string t = framework::TrimSpacesAndNuls(text);
  std::int32_t n = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  // The emptiness test is needed because from_chars on an empty range only reports an error; " 12
  // " gives 12, "12a" fails the end check, "-3" parses and is left for the caller to reject.
  if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return n;
}

}  // namespace

TPrenasecZeStandarduCiselnik::TPrenasecZeStandarduCiselnik() {
  nosic_ = new framework::TStringListElement();
  nosic_->SetName("NosicHlavicka");
  SetNextElement(nosic_);
}

TPrenasecZeStandarduCiselnik::TPrenasecZeStandarduCiselnik(const std::string& path)
    : TPrenasecZeStandarduCiselnik() {
  Otevri(path);
}

TPrenasecZeStandarduCiselnik::~TPrenasecZeStandarduCiselnik() = default;

std::string TPrenasecZeStandarduCiselnik::Misto(std::int32_t radek, std::string_view sloupec) const {
  return znaky_.Misto(radek, sloupec);
}

// A text-file line: LF ends it, CR is dropped.
bool TPrenasecZeStandarduCiselnik::CtiRadek(std::string& radek, bool posledni) {
  radek.clear();
  for (;;) {
    int c = znaky_.Dalsi();
    // Only the row-count line is read with posledni set, so only it may end at the end of the file
    // without an LF.
    if (c < 0) return posledni && !radek.empty();
    if (c == '\n') return true;
    if (c != '\r') radek.push_back(static_cast<char>(c));
  }
}

void TPrenasecZeStandarduCiselnik::PoskozenaHlavicka(const std::string& duvod) {
  platform::ui().message("Poškozená hlavička: " + duvod + "; soubor se čte jako prázdný (" +
                         Misto(znaky_.Radek()) + ").");
  nosic_->FreeAll();
  hodnoty_.clear();
  jmena_.clear();
  pocetHodnot_ = 0;
  // With pocetRadku_ at -1 the first NactiRadek raises cisloRadku_ to 1, which GetKonec sees as
  // past the end.
  pocetRadku_ = -1;
  znaky_.Zavri();
}

void TPrenasecZeStandarduCiselnik::Otevri(const std::string& path) {
  nosic_->FreeAll();
  hodnoty_.clear();
  jmena_.clear();
  pocetHodnot_ = 0;
  pocetRadku_ = -1;
  cisloRadku_ = 0;
  konecSouboru_ = false;
  radekPlatny_ = false;
  // A file that cannot be opened leaves pocetRadku_ at -1, so the data end at once, and no message
  // is shown.
  if (!znaky_.Otevri(path)) return;
  std::string radek;
  const char* konci = "soubor končí uvnitř hlavičky";
  if (!CtiRadek(radek, false)) return PoskozenaHlavicka(konci);
  jmenoCiselniku_ = Dekoduj(radek);
  if (!CtiRadek(radek, false)) return PoskozenaHlavicka(konci);
  auto n = PresneCislo(radek);
  if (!n || *n < 0) return PoskozenaHlavicka("řádek s počtem sloupců \"" + Dekoduj(radek) + "\" není číslo");
  // Every column name takes at least a byte and its LF: 1000 columns need 2000 bytes after the
  // position, so with 500 left the header is rejected before any name is read.
  if (static_cast<std::uint64_t>(*n) * 2 > znaky_.Velikost() - znaky_.Pozice())
    return PoskozenaHlavicka("počet sloupců " + std::to_string(*n) + " je větší, než soubor pojme");
  for (std::int32_t i = 0; i < *n; ++i) {
    if (!CtiRadek(radek, false)) return PoskozenaHlavicka(konci);
    jmena_.push_back(platform::utf8Upper(framework::TrimSpacesAndNuls(Dekoduj(radek))));
  }
  if (!CtiRadek(radek, false)) return PoskozenaHlavicka(konci);
  oddelovac_ = radek.substr(0, 1);
  if (oddelovac_.empty()) return PoskozenaHlavicka("řádek oddělovače je prázdný");
  sep_ = oddelovac_[0];
  if (!CtiRadek(radek, true)) return PoskozenaHlavicka(konci);
  auto r = PresneCislo(radek);
  if (!r) return PoskozenaHlavicka("řádek s počtem řádků \"" + Dekoduj(radek) + "\" není číslo");
  for (const std::string& jmeno : jmena_) hodnoty_.push_back(nosic_->AddEntry(jmeno, ""));
  pocetHodnot_ = *n;
  pocetRadku_ = *r;
}

void TPrenasecZeStandarduCiselnik::NactiRadek() {
  // The counter rises before the end test: with a row count of 3, the fourth call sees 4 > 3 and
  // reads nothing.
  ++cisloRadku_;
  radekPlatny_ = false;
  radekSouboru_ = znaky_.Radek();
  if (GetKonec()) return;
  const int n = static_cast<int>(hodnoty_.size());
  if (znaky_.NaKonci()) {
    konecSouboru_ = true;
    platform::ui().message("Soubor končí po " + std::to_string(cisloRadku_ - 1) +
                           " řádcích dat, hlavička jich uvádí " + std::to_string(pocetRadku_) +
                           " (" + Misto(radekSouboru_) + ").");
    return;
  }
  if (n == 0) {
    znaky_.PreskocRadek();
    return;
  }
  bool platny = true;
  for (int i = 0; i < n; ++i) {
    const bool posledni = i == n - 1;
    surova_.clear();
    int c;
    for (;;) {
      c = znaky_.Dalsi();
      if (c < 0 || c == sep_ || c == '\r') break;
      if (c == '\n') break;  // a bare LF ends the line as well
      surova_.push_back(static_cast<char>(c));
    }
    ctenyChar_ = c;
    // A CR LF pair is taken as one line end; ctenyChar_ then holds the LF.
    if (c == '\r' && znaky_.Nahled() == '\n') ctenyChar_ = znaky_.Dalsi();
    ctenyStr_ = Dekoduj(surova_);
    hodnoty_[static_cast<std::size_t>(i)]->SetAsString(ctenyStr_);
    const bool konecRadku = c == '\r' || c == '\n';
    if (c < 0) {
      // The end of the file ends the row and the list.
      konecSouboru_ = true;
      // A file ending inside the last value still leaves the row valid; ending before it does not.
      if (!posledni) {
        platform::ui().message("Chybná délka řádku \"" + ctenyStr_ + "\" (" +
                               Misto(znaky_.Radek(), jmena_[static_cast<std::size_t>(i)]) + ").");
        platny = false;
      }
      break;
    }
    // The line end has already been consumed, so the message cites the line before the current one
    // and the next call starts on the following line.
    if (konecRadku && !posledni) {
      platform::ui().message("Chybná délka řádku \"" + ctenyStr_ + "\" (" +
                             Misto(znaky_.Radek() - 1, jmena_[static_cast<std::size_t>(i)]) + ").");
      platny = false;
      break;
    }
    // The last value ended at a separator, so the line holds extra values; the rest of it is
    // skipped.
    if (!konecRadku && posledni) {
      platform::ui().message("Chybná délka řádku \"" + ctenyStr_ + "\" (" +
                             Misto(znaky_.Radek(), jmena_[static_cast<std::size_t>(i)]) + ").");
      znaky_.PreskocRadek();
      platny = false;
    }
  }
  radekPlatny_ = platny;
}

LESTRA_PROPERTIES(TPrenasecZeStandarduCiselnik) {
  using T = TPrenasecZeStandarduCiselnik;
  c.Computed<&T::GetJmenoCiselniku>("JmenoCiselniku");
  c.Computed<&T::GetOddelovacPropert>("OddelovacPropert");
  c.Computed<&T::GetPocetHodnotHlavicky>("PocetHodnotHlavicky");
  c.Computed<&T::GetPocetDatovychRadku>("PocetDatovychRadku");
  c.Computed<&T::GetCisloNactenehoRadku>("CisloNactenehoRadku");
  c.Computed<&T::GetNosicHlavicka>("NosicHlavicka");
  c.Computed<&T::GetCtenyStr>("CtenyStr");
  c.Computed<&T::GetCtenyChar>("CtenyChar");
  c.Computed<&T::GetKonec>("Konec");
}

}  // namespace lestra::formats::standard
