/*
 * Reads LHP 160 records one at a time, from a fixed-width text file or, when isDbaseFile says so,
 * from a dBASE table, and holds the current record's 65 fields as views in pole_. Open ends in
 * First, which rewinds and reads the first record; each Next reads one more until konec_ is set at
 * the end or on a read error, which is reported and clears the fields. The views point into the
 * read block, a converted line or copied table values, so they last only until the next read or
 * Close. Beside a text file, a companion file is followed to give the stand's description lines.
 */
#include "formats/lhp160/univ_stare_lhp.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <utility>

#include "formats/db/engine_error.h"
#include "formats/db/table.h"
#include "framework/name_compare.h"
#include "platform/file_system.h"
#include "platform/ui_port.h"

namespace lestra::formats::lhp160 {

namespace {

// A file ends at a DOS end-of-file mark.
constexpr char kKonecSouboru = '\x1A';

// What a line holds beyond blanks: nothing, only ASCII, or other bytes too.
enum class Obsah { Prazdny, Ascii, Jiny };

// A line of only blanks, or an empty line, is Prazdny; a tab counts as content.
Obsah obsahRadku(std::string_view text) {
  if (text.find_first_not_of(' ') == std::string_view::npos) return Obsah::Prazdny;
  // Eight bytes at a time: any byte with its high bit set is not ASCII.
  std::uint64_t vysoke = 0;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t slovo;
    // memcpy avoids an unaligned load, and byte order does not matter because the mask tests the
    // high bit of every byte.
    std::memcpy(&slovo, text.data() + i, 8);
    vysoke |= slovo;
  }
  for (; i < text.size(); ++i) vysoke |= static_cast<unsigned char>(text[i]);
  return (vysoke & 0x8080808080808080ULL) != 0 ? Obsah::Jiny : Obsah::Ascii;
}

// The compartment number of a record for the companion key: the digits of the
// field, 0 when it holds anything else.
std::int64_t cisloOddeleni(std::string_view text) {
  // " 12 " gives 12, while "1a" or a blank field gives 0.
  std::size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  std::int64_t n = 0;
  if (b == e) return 0;
  for (std::size_t i = b; i < e; ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    n = n * 10 + (text[i] - '0');
  }
  return n;
}

// Where reading failed, for "chyba TUnivStareLHP.Next " + step.
enum Krok { kCteniVety = 1, kRozdeleniVety = 2, kCteniPopisu = 3 };

class ChybaCteni : public std::runtime_error {
 public:
  // The step is carried so that the message names where reading failed, even when a deeper call
  // throws.
  ChybaCteni(int krok, const std::string& what) : std::runtime_error(what), krok_(krok) {}
  int krok() const { return krok_; }

 private:
  int krok_;
};

}  // namespace

TUnivStareLHP::TUnivStareLHP() { sloupce_.fill(-1); }

TUnivStareLHP::~TUnivStareLHP() { Close(); }

void TUnivStareLHP::SetFileName(const std::string& soubor) {
  if (!otevren_) soubor_ = soubor;
}

bool TUnivStareLHP::Open() {
  // Closing first lets a reopen start clean; on failure, Close again resets whatever was half
  // opened.
  Close();
  std::string duvod;
  const bool ok = isDbaseFile(soubor_) ? OpenTable(duvod) : OpenText();
  if (!ok) {
    platform::ui().message("Nemohu otevřít soubor LHP160 \"" + soubor_ + "\"");
    if (!duvod.empty()) platform::ui().message(duvod);
    Close();
    return false;
  }
  otevren_ = true;
  // Only text files have a companion. After First, the current record is the first one, or the
  // reader is at its end.
  if (!IsTable()) OpenCompanion();
  First();
  return true;
}

bool TUnivStareLHP::OpenText() {
  auto cesta = platform::resolvePath(soubor_);
  if (!cesta || !std::filesystem::is_regular_file(*cesta)) return false;
  text_.open(*cesta, std::ios::in | std::ios::binary);
  return text_.is_open();
}

bool TUnivStareLHP::OpenTable(std::string& duvod) {
  try {
    auto tabulka = std::make_unique<db::Table>();
    tabulka->setTableName(soubor_);
    tabulka->setReadOnly(true);
    tabulka->open();
    const auto& definice = tabulka->fieldDefs();
    for (int i = 0; i < kFieldCount; ++i) {
      sloupce_[static_cast<std::size_t>(i)] = -1;
      for (std::size_t s = 0; s < definice.size(); ++s)
        if (framework::SameAsciiIgnoringCase(definice[s].name, fieldName(i + 1)))
          sloupce_[static_cast<std::size_t>(i)] = static_cast<int>(s);
    }
    bool anyField = false;
    for (int sloupec : sloupce_) anyField = anyField || sloupec >= 0;
    if (!anyField) {
      duvod = "Tabulka \"" + soubor_ + "\" nemá žádný ze sloupců D1 až D65.";
      return false;
    }
    // A column the table lacks reads empty, like a field past a short line.
    tabulka_ = std::move(tabulka);
    return true;
  } catch (const std::exception& e) {
    duvod = e.what();
    return false;
  }
}

void TUnivStareLHP::OpenCompanion() {
  const std::filesystem::path jmeno = companionFile(soubor_);
  auto nalezeny = platform::findInDirectory(jmeno.parent_path().empty() ? "." : jmeno.parent_path(),
                                            jmeno.filename().string());
  if (!nalezeny) return;  // no companion: the stands get no text
  std::error_code ec;
  // A directory of that name is not opened and is reported like an unreadable file.
  if (!std::filesystem::is_directory(*nalezeny, ec)) popis_.open(*nalezeny, std::ios::in | std::ios::binary);
  if (!popis_.is_open()) {
    platform::ui().message("Nemohu otevřít textový soubor \"" + jmeno.string() + "\"");
    return;
  }
  souborPopisu_ = *nalezeny;
}

void TUnivStareLHP::Close() {
  if (text_.is_open()) text_.close();
  if (popis_.is_open()) popis_.close();
  text_.clear();
  popis_.clear();
  blok_.clear();
  pozice_ = 0;
  konecSouboru_ = false;
  tabulka_.reset();
  souborPopisu_.clear();
  otevren_ = false;
  // Setting konec_ to true keeps Next from reading until First runs after a new Open.
  konec_ = true;
  radek_ = 0;
  ClearFields();
  radkyPopisu_.clear();
}

void TUnivStareLHP::First() {
  if (!otevren_) return;
  radek_ = 0;
  konec_ = false;
  if (IsTable()) {
    tabulka_->first();
  } else {
    text_.clear();
    text_.seekg(0);
    blok_.clear();
    pozice_ = 0;
    konecSouboru_ = false;
  }
  // prvniKlic_ makes the first record always read a companion record, and popisCitelny_ is set
  // again even if an earlier pass gave up on the companion.
  prvniKlic_ = true;
  radkyPopisu_.clear();
  popisCitelny_ = popis_.is_open();
  if (popisCitelny_) {
    popis_.clear();
    popis_.seekg(0);
  }
  ReadRecord();
}

void TUnivStareLHP::Next() {
  if (!otevren_ || konec_) return;
  // The table is stepped here; a text file is stepped inside ReadTextLine.
  if (IsTable()) tabulka_->next();
  ReadRecord();
}

void TUnivStareLHP::ReadRecord() {
  // serial_ counts every read attempt, including the one that finds the end.
  ++serial_;
  int krok = kCteniVety;
  try {
    if (IsTable()) {
      ReadTableRow();
    } else if (!ReadTextLine()) {
      konec_ = true;
      ClearFields();
      return;
    } else {
      krok = kRozdeleniVety;
      SplitLine();
    }
    // ReadTableRow sets konec_ at the table's end, so no companion record is read then.
    if (konec_) return;
    krok = kCteniPopisu;
    FollowCompanion();
  } catch (const ChybaCteni& e) {
    platform::ui().message("chyba TUnivStareLHP.Next " + std::to_string(e.krok()));
    konec_ = true;
    ClearFields();
  } catch (const std::exception&) {
    platform::ui().message("chyba TUnivStareLHP.Next " + std::to_string(krok));
    konec_ = true;
    ClearFields();
  }
}

// Blank lines carry no record and are passed over.
bool TUnivStareLHP::ReadTextLine() {
  while (NextLine()) {
    // radek_ counts blank lines too, so it stays the line number in the file.
    ++radek_;
    if (!surovy_.empty() && surovy_.back() == '\r') surovy_.remove_suffix(1);
    // A line starting with the end-of-file mark ends the records, even if more bytes follow.
    if (!surovy_.empty() && surovy_.front() == kKonecSouboru) return false;
    obsah_ = static_cast<int>(obsahRadku(surovy_));
    if (obsah_ != static_cast<int>(Obsah::Prazdny)) return true;
  }
  return false;
}

// The file is read in blocks; a line lies in the block when it can, else it
// is gathered in a string of its own.
bool TUnivStareLHP::NextLine() {
  constexpr std::size_t kBlok = 1 << 16;
  pokracovani_.clear();
  for (;;) {
    const char* zacatek = blok_.data() + pozice_;
    const std::size_t zbyva = blok_.size() - pozice_;
    if (const void* nl = std::memchr(zacatek, '\n', zbyva)) {
      const std::size_t delka = static_cast<std::size_t>(static_cast<const char*>(nl) - zacatek);
      pozice_ += delka + 1;
      if (pokracovani_.empty()) {
        // This view points into blok_, so it is valid only until the next block is read.
        surovy_ = std::string_view(zacatek, delka);
      } else {
        pokracovani_.append(zacatek, delka);
        surovy_ = pokracovani_;
      }
      return true;
    }
    pokracovani_.append(zacatek, zbyva);
    pozice_ = blok_.size();
    if (konecSouboru_) break;
    blok_.resize(kBlok);
    text_.read(blok_.data(), static_cast<std::streamsize>(kBlok));
    // A read shorter than the block means the file is done; the loop then takes one more pass to
    // hand out what is left.
    blok_.resize(static_cast<std::size_t>(text_.gcount()));
    pozice_ = 0;
    if (text_.bad()) throw ChybaCteni(kCteniVety, "read error");
    if (blok_.size() < kBlok) konecSouboru_ = true;
  }
  // The last line needs no line end.
  surovy_ = pokracovani_;
  return !pokracovani_.empty();
}

void TUnivStareLHP::SplitLine() {
  const auto& rozlozeni = recordLayout();
  std::string_view radek = surovy_;
  // Columns count characters: a line with other than ASCII bytes is converted
  // whole and the field boundaries found by counting its characters.
  std::array<std::size_t, kFieldCount + 1> hranice{};
  // Fast path: an ASCII line that the codec leaves unchanged and that is at least 160 long is cut
  // by column straight from the raw text. Columns past 160 are ignored.
  if (obsah_ == static_cast<int>(Obsah::Ascii) && codec_.asciiTransparent() && radek.size() >= kRecordLength) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(kFieldCount); ++i)
      pole_[i] = std::string_view(radek.data() + rozlozeni[i].start, rozlozeni[i].length);
    return;
  }
  if (obsah_ == static_cast<int>(Obsah::Ascii) && codec_.asciiTransparent()) {
    for (int i = 0; i < kFieldCount; ++i) hranice[static_cast<std::size_t>(i)] = rozlozeni[static_cast<std::size_t>(i)].start;
    hranice[kFieldCount] = kRecordLength;
    // A shorter ASCII line has its boundaries cut to its length, so a 100-character line leaves
    // D40 onward empty and shortens any field that crosses the end.
    for (auto& h : hranice) h = std::min(h, radek.size());
  } else {
    utf8_ = codec_.toUtf8(surovy_);
    radek = utf8_;
    std::size_t znak = 0, pole = 0;
    // Otherwise the line is converted whole and walked byte by byte. Continuation bytes are
    // skipped, and when the character count reaches the next field's start, that byte offset
    // becomes its boundary. A two-byte character in D1 puts D2, at character 5, at byte 6.
    for (std::size_t b = 0; b < radek.size() && pole <= static_cast<std::size_t>(kFieldCount); ++b) {
      if ((static_cast<unsigned char>(radek[b]) & 0xC0) == 0x80) continue;  // inside a character
      const std::size_t zacatek = pole < static_cast<std::size_t>(kFieldCount) ? rozlozeni[pole].start : kRecordLength;
      if (znak == zacatek) hranice[pole++] = b;
      ++znak;
    }
    // Boundaries the walk never reached get the line's length, so those fields are empty.
    for (; pole <= static_cast<std::size_t>(kFieldCount); ++pole) hranice[pole] = radek.size();
  }
  for (std::size_t i = 0; i < static_cast<std::size_t>(kFieldCount); ++i)
    pole_[i] = std::string_view(radek.data() + hranice[i], hranice[i + 1] - hranice[i]);
}

void TUnivStareLHP::ReadTableRow() {
  if (tabulka_->eof()) {
    konec_ = true;
    ClearFields();
    return;
  }
  ++radek_;
  hodnoty_.assign(kFieldCount, std::string());
  for (int i = 0; i < kFieldCount; ++i) {
    const int sloupec = sloupce_[static_cast<std::size_t>(i)];
    if (sloupec >= 0)
      hodnoty_[static_cast<std::size_t>(i)] = tabulka_->field(static_cast<std::size_t>(sloupec)).asString();
  }
  // The values are kept in hodnoty_ so the views stay valid; a missing column stays empty.
  for (std::size_t i = 0; i < hodnoty_.size(); ++i) pole_[i] = hodnoty_[i];
}

// The companion moves on to its next record whenever the key compartment
// number * 100 + the code of the first character of D8 changes.
void TUnivStareLHP::FollowCompanion() {
  if (!popisCitelny_) return;
  char32_t znak = 0;
  const std::string_view d8 = Field(8);
  if (!d8.empty()) platform::decodeUtf8OrByte(d8, 0, znak);
  // Compartment 12 with D8 "A" gives 12 * 100 + 65 = 1265; records with the same key share one
  // description.
  const std::int64_t klic = cisloOddeleni(Field(7)) * 100 + static_cast<std::int64_t>(znak);
  if (!prvniKlic_ && klic == klic_) return;
  prvniKlic_ = false;
  klic_ = klic;
  std::string zaznam(kCompanionRecordLength, '\0');
  // Companion records are read in order, one per change of key, so they must follow the same
  // grouping as the records.
  const std::streamoff odkud = popis_.tellg();
  popis_.read(zaznam.data(), static_cast<std::streamsize>(zaznam.size()));
  if (popis_.gcount() != static_cast<std::streamsize>(zaznam.size())) {
    // Told once: the records after it have no description either.
    const std::string cislo = odkud >= 0 ? std::to_string(odkud / static_cast<std::streamoff>(kCompanionRecordLength) + 1) : "?";
    platform::ui().message("Nešel načíst popis \"" + souborPopisu_.string() + "\": záznam " + cislo +
                           (popis_.gcount() == 0 ? " chybí." : " je neúplný."));
    popisCitelny_ = false;
    radkyPopisu_.clear();
    return;
  }
  radkyPopisu_.clear();
  for (int r = 0; r < kCompanionLineCount; ++r) {
    const std::size_t zacatek = static_cast<std::size_t>(r) * kCompanionLineLength;
    std::size_t delka = static_cast<unsigned char>(zaznam[zacatek]);
    // A length byte above 88 is held to 88, so a line never runs into the next one.
    if (delka > kCompanionLineLength - 1) delka = kCompanionLineLength - 1;
    radkyPopisu_.push_back(codec_.toUtf8(std::string_view(zaznam).substr(zacatek + 1, delka)));
  }
}

void TUnivStareLHP::ClearFields() {
  pole_.fill(std::string_view());
  utf8_.clear();
  hodnoty_.clear();
}

// ---------------------------------------------------------------- properties

namespace {

template <int N>
std::string CtiPole(TUnivStareLHP& r) {
  // The view is copied, so a property value outlives the next read.
  return std::string(r.Field(N));
}
// Fields are read from the records; writing them changes nothing.
template <int N>
void ZapisPole(TUnivStareLHP&, const std::string&) {}

template <int... N>
void DeklarujPole(framework::ClassBuilder<TUnivStareLHP>& c, std::integer_sequence<int, N...>) {
  (c.Computed<&CtiPole<N + 1>, &ZapisPole<N + 1>>(fieldName(N + 1), framework::Saving::NotSaved), ...);
}

}  // namespace

LESTRA_PROPERTIES(TUnivStareLHP) { DeklarujPole(c, std::make_integer_sequence<int, kFieldCount>{}); }

}  // namespace lestra::formats::lhp160
