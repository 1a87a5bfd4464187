/*
 * Reads an IS HÚL data file such as PP.FST or MAJ.FST one row at a time. Otevri resets all state
 * and CtiHlavicku parses the separators, column count, column names and row count, makes one
 * string entry per column in NosicHlavicka and records in pozice_ where the nine key columns
 * stand, by exact uppercase name. Each NactiRadek then fills the entries from the next non-empty
 * line, decoding CP852 and marking the row invalid when its value count, bytes or the end of the
 * file disagree with the header. The data end at the end of the file or a 0x1A byte at a row's
 * start; the header's row count only feeds messages unless konecJenDleRadku is set. With
 * cistJenPoODD a row is read only up to its ODD value.
 */
#include "formats/standard/prenasec_data.h"

#include <charconv>
#include <cstdio>
#include <limits>

#include "framework/name_compare.h"
#include "framework/number_text.h"
#include "framework/text_helpers.h"
#include "platform/codepage.h"
#include "platform/ui_port.h"

namespace lestra::formats::standard {

namespace {

// Indexed by the KlicovySloupec value, so the order must stay that of the enum.
constexpr std::array<std::string_view, kPocetKlicovychSloupcu> kKlicove = {
    "ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR", "BZL", "JP", "OST"};

std::string Dekoduj(std::string_view bajty) {
  return platform::toUtf8(bajty, platform::CodePage::Cp852);
}

// Trims only spaces and tabs; CR, LF and NUL bytes stay.
std::string BezMezerKolem(std::string_view text) {
  std::size_t a = 0, b = text.size();
  while (a < b && (text[a] == ' ' || text[a] == '\t')) ++a;
  while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
  return std::string(text.substr(a, b - a));
}

// The files whose rows belong to compartments: without ODD they would land in
// whichever compartment is in hand.
bool PotrebujeODD(const std::string& path) {
  // The added slash lets AfterLast handle a bare file name too: "pp.fst" becomes "/pp.fst", then
  // "pp.fst", then "PP.FST".
  std::string jmeno = framework::upperCaseText(framework::AfterLast("/" + path, '/'));
  return jmeno == "PP.FST" || jmeno == "BZL.FST" || jmeno == "JP.FST" || jmeno == "OST.FST";
}

}  // namespace

std::string_view JmenoKlicovehoSloupce(KlicovySloupec sloupec) {
  return kKlicove[static_cast<std::size_t>(sloupec)];
}

std::int32_t CisloZCislic(std::string_view text) {
  std::int64_t n = 0;
  bool cislice = false;
  // Signs and other characters are skipped: "a1b2" gives 12, "-5" gives 5, "" gives -1. Clamping
  // after each digit keeps n within int64, as the largest step is 2147483647 × 10 + 9.
  for (char c : text) {
    if (c < '0' || c > '9') continue;
    cislice = true;
    n = n * 10 + (c - '0');
    if (n > std::numeric_limits<std::int32_t>::max()) n = std::numeric_limits<std::int32_t>::max();
  }
  return cislice ? static_cast<std::int32_t>(n) : -1;
}

TPrenasecZeStandarduData::TPrenasecZeStandarduData() {
  nosic_ = new framework::TStringListElement();
  nosic_->SetName("NosicHlavicka");
  SetNextElement(nosic_);
  // No key column is known until a header has been read.
  pozice_.fill(-1);
}

TPrenasecZeStandarduData::TPrenasecZeStandarduData(const std::string& path)
    : TPrenasecZeStandarduData() {
  Otevri(path);
}

TPrenasecZeStandarduData::~TPrenasecZeStandarduData() = default;

std::string TPrenasecZeStandarduData::Misto(std::int32_t radek, std::string_view sloupec) const {
  return znaky_.Misto(radek, sloupec);
}

void TPrenasecZeStandarduData::Otevri(const std::string& path) {
  nosic_->FreeAll();
  hodnoty_.clear();
  jmena_.clear();
  pozice_.fill(-1);
  pocetHodnot_ = 0;
  pocetRadku_ = -1;
  cisloRadku_ = 0;
  konecSouboru_ = false;
  radekPlatny_ = false;
  cizeZnakyHlaseny_ = false;
  maPosledniOddeleni_ = false;
  hlavickaPlatna_ = false;
  radekPrvnihoNavic_ = 0;
  if (!znaky_.Otevri(path)) return;  // read as empty, no message
  CtiHlavicku();
}

// A header line ends at CR LF or at a bare LF; a CR followed by anything else
// ends nothing and the character after it is dropped.
bool TPrenasecZeStandarduData::CtiRadekHlavicky(std::string& radek, bool posledni) {
  radek.clear();
  for (;;) {
    int c = znaky_.Dalsi();
    if (c < 0) return posledni && !radek.empty();
    if (c == '\n') return true;
    if (c == '\r') {
      int n = znaky_.Dalsi();
      if (n == '\n') return true;
      if (n < 0) return posledni && !radek.empty();
      continue;
    }
    radek.push_back(static_cast<char>(c));
  }
}

// hlavickaPlatna_ stays false as Otevri set it, so GetKonec reports the end before any row is
// read.
void TPrenasecZeStandarduData::PoskozenaHlavicka(const std::string& duvod) {
  platform::ui().message("Poškozená hlavička: " + duvod + "; soubor se čte jako prázdný (" +
                         Misto(znaky_.Radek()) + ").");
  nosic_->FreeAll();
  hodnoty_.clear();
  jmena_.clear();
  pozice_.fill(-1);
  pocetHodnot_ = 0;
  pocetRadku_ = -1;
  znaky_.Zavri();
}

void TPrenasecZeStandarduData::CtiHlavicku() {
  std::string radek;
  const char* konci = "soubor končí uvnitř hlavičky";
  if (!CtiRadekHlavicky(radek, false)) return PoskozenaHlavicka(konci);
  // An editor's byte-order mark is no part of the separator line.
  oddelovac_ = std::string(platform::withoutUtf8Bom(radek)).substr(0, 1);
  if (!CtiRadekHlavicky(radek, false)) return PoskozenaHlavicka(konci);
  // The second line gives the separator between multiple values and may be empty; an empty first
  // separator is reported only after this line is read, so a file ending here counts as an early
  // end.
  oddelovacNasobnych_ = radek.substr(0, 1);
  if (oddelovac_.empty()) return PoskozenaHlavicka("první řádek neuvádí oddělovač hodnot");
  sep_ = oddelovac_[0];
  if (!CtiRadekHlavicky(radek, false)) return PoskozenaHlavicka(konci);
  // Only digits count, so "12 sloupců" gives 12; a line without any digit gives -1.
  std::int32_t n = CisloZCislic(radek);
  if (n < 0) return PoskozenaHlavicka("řádek s počtem sloupců neobsahuje číslice");
  // Every column name takes a line of at least a character and its line end.
  if (static_cast<std::uint64_t>(n) * 2 > znaky_.Velikost() - znaky_.Pozice())
    return PoskozenaHlavicka("počet sloupců " + std::to_string(n) + " je větší, než soubor pojme");
  jmena_.reserve(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t radekJmena = znaky_.Radek();
    if (!CtiRadekHlavicky(radek, false)) return PoskozenaHlavicka(konci);
    // A name holding the value separator is a data row: the column count
    // promises more names than the header lists.
    if (radek.find(sep_) != std::string::npos)
      return PoskozenaHlavicka("hlavička uvádí " + std::to_string(n) + " sloupců, ale na řádku " +
                               std::to_string(radekJmena) + ", kde má být jméno sloupce " + std::to_string(i + 1) +
                               ", je řádek dat s oddělovačem \"" + oddelovac_ + "\"; jmen sloupců je méně");
    // The test runs on the raw bytes trimmed of spaces and tabs, so a name made only of blanks is
    // rejected.
    if (BezMezerKolem(radek).empty())
      return PoskozenaHlavicka("jméno sloupce " + std::to_string(i + 1) + " na řádku " +
                               std::to_string(radekJmena) + " je prázdné");
    // Names are trimmed and uppercased, which the exact-match key lookup below relies on.
    jmena_.push_back(platform::utf8Upper(BezMezerKolem(Dekoduj(radek))));
  }
  if (!CtiRadekHlavicky(radek, true)) return PoskozenaHlavicka(konci);
  std::int32_t r = CisloZCislic(radek);
  // The separator test comes before the digit test, so a data row standing where the count belongs
  // is reported as a wrong column count even though it holds digits.
  if (radek.find(sep_) != std::string::npos)
    return PoskozenaHlavicka("místo počtu řádků dat následuje za " + std::to_string(n) +
                             " jmény sloupců řádek s oddělovačem hodnot; souhlasí počet sloupců v hlavičce?");
  if (r < 0)
    return PoskozenaHlavicka("řádek s počtem řádků neobsahuje číslice (\"" + Dekoduj(radek.substr(0, 40)) +
                             "\"; není jmen sloupců víc než " + std::to_string(n) + ", kolik uvádí hlavička?)");
  for (const std::string& jmeno : jmena_) hodnoty_.push_back(nosic_->AddEntry(jmeno, ""));
  // With duplicate names the first such column wins, as the inner loop stops at it.
  for (std::size_t k = 0; k < kKlicove.size(); ++k)
    for (std::size_t i = 0; i < jmena_.size(); ++i)
      if (jmena_[i] == kKlicove[k]) {
        pozice_[k] = static_cast<int>(i);
        break;
      }
  // For example, a BZL.FST whose header lacks ODD is read as empty.
  if (Pozice(KlicovySloupec::ODD) < 0 && PotrebujeODD(znaky_.Cesta()))
    return PoskozenaHlavicka("chybí sloupec ODD");
  pocetHodnot_ = n;
  pocetRadku_ = r;
  hlavickaPlatna_ = true;
}

bool TPrenasecZeStandarduData::GetKonec() const {
  // The end of the file ends the data; it is found when a row would start
  // there, so a last row without a line end is still read whole. The header's
  // row count ends the data only with konecJenDleRadku.
  if (!hlavickaPlatna_ || konecSouboru_) return true;
  return konecJenDleRadku_ && cisloRadku_ > pocetRadku_;
}

std::int32_t TPrenasecZeStandarduData::GetCisloOddeleni() const {
  // At the end the value lies above every valid compartment number of a unit.
  if (GetKonec()) return kOddeleniZaKoncem;
  int i = Pozice(KlicovySloupec::ODD);
  if (i < 0) return 0;
  // After RemoveSpaces the whole text must parse as an int32; an empty value or "12a" gives 0, as
  // does a missing ODD column.
  std::string text = framework::RemoveSpaces(hodnoty_[static_cast<std::size_t>(i)]->Value());
  std::int32_t n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size()) return 0;
  return n;
}

const std::string& TPrenasecZeStandarduData::HodnotaSloupce(int i) const {
  return hodnoty_[static_cast<std::size_t>(i)]->Value();
}

std::string TPrenasecZeStandarduData::Hodnota(KlicovySloupec sloupec) const {
  int i = Pozice(sloupec);
  return i < 0 ? std::string() : HodnotaSloupce(i);
}

std::string TPrenasecZeStandarduData::Hodnota(std::string_view sloupec) const {
  // A key name is answered through pozice_ and returns there even when that column is missing, so
  // the second scan never looks for key columns.
  for (std::size_t k = 0; k < kKlicove.size(); ++k)
    if (framework::SameAsciiIgnoringCase(sloupec, kKlicove[k]))
      return Hodnota(static_cast<KlicovySloupec>(k));
  for (std::size_t i = 0; i < jmena_.size(); ++i)
    if (platform::equalsIgnoreCase(jmena_[i], sloupec)) return hodnoty_[i]->Value();
  return {};
}

void TPrenasecZeStandarduData::NastavHodnotu(int i, std::string_view bajty) {
  ctenyStr_ = Dekoduj(bajty);
  hodnoty_[static_cast<std::size_t>(i)]->SetAsString(ctenyStr_);
}

void TPrenasecZeStandarduData::HlasCiziZnak(std::int32_t radek, int sloupec) {
  // The flag is reset only by Otevri, so the warning appears at most once per opened file.
  if (cizeZnakyHlaseny_) return;
  cizeZnakyHlaseny_ = true;
  platform::ui().warning(
      "Soubor obsahuje řídicí, rámečkové nebo blokové znaky kódové stránky 852; nejspíš byl "
      "uložen v jiné kódové stránce (Windows-1250, UTF-8). Hodnoty se čtou jako CP852 (" +
      Misto(radek, jmena_[static_cast<std::size_t>(sloupec)]) + ").");
}

namespace {
// Bytes no IS HÚL value holds: a NUL, or 0xFF (which would read as a blank).
bool NeplatnyBajt(int c) { return c == 0x00 || c == 0xFF; }
}  // namespace

void TPrenasecZeStandarduData::NactiRadek() {
  radekPlatny_ = false;
  // Empty lines between rows are no rows.
  while (znaky_.Nahled() == '\r' || znaky_.Nahled() == '\n') znaky_.Dalsi();
  // Empty lines are consumed before the position and line are taken, so SeekRadku and RadekSouboru
  // point at the row's first byte.
  seekRadku_ = znaky_.Pozice();
  radekSouboru_ = znaky_.Radek();
  ++cisloRadku_;
  if (GetKonec()) return;
  const int n = static_cast<int>(hodnoty_.size());
  if (znaky_.NaKonci() || znaky_.Nahled() == 0x1A) {
    konecSouboru_ = true;
    // cisloRadku_ was raised for a row that is not there, hence the minus one: with a count of 10,
    // 8 rows read give a message, and 12 give a warning citing the line of row 11.
    const std::int32_t precteno = cisloRadku_ - 1;
    if (precteno < pocetRadku_)
      platform::ui().message("Soubor končí po " + std::to_string(precteno) +
                             " řádcích dat, hlavička jich uvádí " + std::to_string(pocetRadku_) + " (" +
                             Misto(radekSouboru_) + ").");
    else if (precteno > pocetRadku_)
      platform::ui().warning("Hlavička uvádí " + std::to_string(pocetRadku_) + " řádků dat, soubor jich má " +
                             std::to_string(precteno) + "; " + std::to_string(precteno - pocetRadku_) +
                             " řádků za tímto počtem se čte také (" + Misto(radekPrvnihoNavic_) + ").");
    // Values are cleared so the last row's values do not remain after the end.
    for (int i = 0; i < n; ++i) hodnoty_[static_cast<std::size_t>(i)]->SetAsString("");
    return;
  }
  // The 64-bit sum keeps a count clamped to the int32 maximum from overflowing; the line kept here
  // is the one the warning above cites.
  if (static_cast<std::int64_t>(cisloRadku_) == static_cast<std::int64_t>(pocetRadku_) + 1)
    radekPrvnihoNavic_ = radekSouboru_;
  // A header of 0 columns gives rows without values: each line is skipped and left invalid.
  if (n == 0) {
    znaky_.PreskocRadek();
    return;
  }
  auto jmeno = [&](int i) -> const std::string& { return jmena_[static_cast<std::size_t>(i)]; };
  // Clears the values a broken-off row never reached, so they do not keep the previous row's text.
  auto vyprazdniOd = [&](int od) {
    for (int j = od; j < n; ++j) hodnoty_[static_cast<std::size_t>(j)]->SetAsString("");
  };
  const int odd = Pozice(KlicovySloupec::ODD);
  bool platny = true;
  int spatnySloupec = -1, spatnyBajt = 0;
  for (int i = 0; i < n; ++i) {
    const bool posledni = i == n - 1;
    surova_.clear();
    bool zkraceno = false, konecRadku = false;
    int c;
    for (;;) {
      c = znaky_.Dalsi();
      if (c < 0 || c == sep_) break;
      if (c == '\r' || c == '\n') {
        konecRadku = true;
        // The last value ends at the line end; so does a first value: a line
        // without any separator holds no row.
        if (posledni || i == 0) break;
        continue;
      }
      // zkraceno is per value, so the message shows once per long value; bytes past the limit are
      // dropped, but a separator or line end still ends the value.
      if (surova_.size() >= kNejdelsiHodnota) {
        if (!zkraceno)
          platform::ui().message("Hodnota delší než " + std::to_string(kNejdelsiHodnota) +
                                 " znaků je zkrácena; zbytek hodnoty se vynechává (" +
                                 Misto(radekSouboru_, jmeno(i)) + ").");
        zkraceno = true;
        continue;
      }
      // The bad byte is dropped, and only the first one in the row is kept for the message given
      // after the row.
      if (NeplatnyBajt(c)) {
        if (spatnySloupec < 0) {
          spatnySloupec = i;
          spatnyBajt = c;
        }
        continue;
      }
      // The byte is still kept; the check only triggers the warning.
      if (CiziZnakCp852(static_cast<unsigned char>(c))) HlasCiziZnak(radekSouboru_, i);
      surova_.push_back(static_cast<char>(c));
    }
    NastavHodnotu(i, surova_);
    if (c == '\r' && znaky_.Nahled() == '\n') znaky_.Dalsi();
    // The remaining values are cleared; the next call then meets the end of the file and ends the
    // data.
    if (c < 0 && !posledni) {
      platform::ui().message("Soubor končí uvnitř řádku; řádek se nepoužije (" +
                             Misto(radekSouboru_, jmeno(i)) + ").");
      platny = false;
      vyprazdniOd(i + 1);
      break;
    }
    // For example, with 5 columns a line "ABC" lands here; its line end is already read, so the
    // next line becomes the next row.
    if (konecRadku && i == 0 && !posledni) {
      platform::ui().message("Řádek nemá " + std::to_string(n) +
                             " hodnot, jak uvádí hlavička: neobsahuje žádný oddělovač \"" + oddelovac_ +
                             "\"; řádek se nepoužije, čtení pokračuje dalším řádkem (" +
                             Misto(radekSouboru_, jmeno(i)) + ").");
      platny = false;
      vyprazdniOd(i + 1);
      break;
    }
    if (c == sep_ && posledni) {
      // The last value ends at a separator: the row holds more values than the
      // header names, or an earlier line ended too soon.
      platform::ui().message("Řádek nemá " + std::to_string(n) +
                             " hodnot, jak uvádí hlavička; řádek se nepoužije, čtení pokračuje "
                             "dalším řádkem (" +
                             Misto(radekSouboru_, jmeno(i)) + ").");
      znaky_.PreskocRadek();
      platny = false;
      break;
    }
    if (cistJenPoODD_ && i == odd) {
      // A non-last ODD value ended at a separator, so the rest of its line is skipped; the row
      // stays valid with the later values cleared.
      if (!posledni && c != '\r' && c != '\n') znaky_.PreskocRadek();
      vyprazdniOd(i + 1);
      break;
    }
  }
  // The byte is reported only for a row not already rejected, so a row gets one message; "0x%02X"
  // writes a NUL as 0x00.
  if (platny && spatnySloupec >= 0) {
    char kod[12];
    std::snprintf(kod, sizeof kod, "0x%02X", static_cast<unsigned>(spatnyBajt) & 0xFFu);
    platform::ui().message("Hodnota obsahuje bajt " + std::string(kod) +
                           ", který žádná hodnota IS HÚL nemá; řádek se nepoužije (" +
                           Misto(radekSouboru_, jmeno(spatnySloupec)) + ").");
    platny = false;
  }
  radekPlatny_ = platny;
  // Order is checked only on valid rows and only warned about: ODD 5 followed by 3 warns, and 3
  // becomes the new reference, so a following 4 passes.
  if (platny && odd >= 0) {
    std::int32_t cislo = GetCisloOddeleni();
    if (maPosledniOddeleni_ && cislo < posledniOddeleni_)
      platform::ui().warning("Oddělení " + std::to_string(cislo) + " následuje po oddělení " +
                             std::to_string(posledniOddeleni_) +
                             "; řádky souboru nejsou seřazeny podle oddělení (" +
                             Misto(radekSouboru_, "ODD") + ").");
    maPosledniOddeleni_ = true;
    posledniOddeleni_ = cislo;
  }
}

LESTRA_PROPERTIES(TPrenasecZeStandarduData) {
  using T = TPrenasecZeStandarduData;
  c.Field<&T::konecJenDleRadku_>("konecJenDleRadku");
  c.Field<&T::cistJenPoODD_>("cistJenPoODD");
  c.Computed<&T::GetOddelovacPropert>("OddelovacPropert");
  c.Computed<&T::GetOddelovacMeziNasobnymiHodnotami>("OddelovacMeziNasobnymiHodnotami");
  c.Computed<&T::GetPocetHodnotHlavicky>("PocetHodnotHlavicky");
  c.Computed<&T::GetPocetDatovychRadku>("PocetDatovychRadku");
  c.Computed<&T::GetCisloNactenehoRadku>("CisloNactenehoRadku");
  c.Computed<&T::GetNosicHlavicka>("NosicHlavicka");
  c.Computed<&T::GetCtenyStr>("CtenyStr");
  c.Computed<&T::GetSeekRadku>("SeekRadku");
  c.Computed<&T::GetKonec>("Konec");
  c.Computed<&T::GetCisloOddeleni>("CisloOddeleni");
}

}  // namespace lestra::formats::standard
