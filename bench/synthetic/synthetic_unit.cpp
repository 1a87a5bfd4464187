/*
 * Writes a synthetic forest-management unit as database tables. writeUnit creates the data
 * directory in the Vorg 98 or Vorg 97 layout. For a Vorg 98 variant other than the base one, it
 * also recreates the tables that take extra columns and sets a flag in PHS/phs.ini beside the
 * directory. Generator then opens one Sink per data table and writes an LHC row followed by the
 * hierarchy: compartment, part, stand, stand group, storey, species row, each with its side
 * tables, and each child's VAZBA holding its parent's ID. All randomness comes from one splitmix64
 * Rng seeded from the options, so a seed reproduces the unit only while the order of draws stays
 * the same. Any added, removed or moved r_ call shifts every later value. IDs come from
 * per-counter sequences, whose last values go to ID.DB at the end.
 */
#include "synthetic_unit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "forest/growth/felling.h"
#include "forest/growth/rounding.h"
#include "forest/growth/site_class.h"
#include "forest/growth/species_groups.h"
#include "formats/db/table.h"
#include "formats/vorg97/ovr.h"
#include "formats/vorg97/vorg97_layout.h"
#include "formats/vorg98/ovr98.h"
#include "platform/ini_file.h"

namespace lestra::synthetic {
namespace {

namespace fs = std::filesystem;
namespace db = formats::db;
namespace v98 = formats::vorg98;
namespace growth = forest::growth;

// splitmix64: the same numbers on every platform and library (the standard
// distributions are not fixed across implementations).
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  // The state advances by a fixed odd step, then passes through two xor-shift-multiply rounds and
  // a final xor-shift.
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [lo, hi].
  int range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1)); }
  // true with probability n / d.
  bool chance(int n, int d) { return range(1, d) <= n; }
  // Uniform over positions, so repeated items weigh more: "SM" is three of kSpecies' 16 entries, a
  // 3/16 chance.
  template <class T, std::size_t N>
  const T& pick(const std::array<T, N>& items) {
    return items[static_cast<std::size_t>(range(0, static_cast<int>(N) - 1))];
  }
  // A two-decimal area in [lo, hi] hundredths.
  double area(int lo, int hi) { return range(lo, hi) / 100.0; }

 private:
  std::uint64_t state_;
};

// Status codes as the writer stores them: mostly 0 and 1, some 2 and 5.
int colour(Rng& r) {
  // x is in 1..20: 1 to 10 give 0 (50%), 11 to 17 give 1 (35%), 18 and 19 give 2 (10%), 20 gives 5
  // (5%).
  const int x = r.range(1, 20);
  return x <= 10 ? 0 : x <= 17 ? 1 : x <= 19 ? 2 : 5;
}

// One table being filled: rows are appended and posted one by one. A sink of
// the older layout leaves out the columns its table lacks and converts values
// between text and number columns.
class Sink {
 public:
  // The table is opened exclusively for the sink's whole life and closed by the destructor, which
  // runs when Generator::run clears its map.
  Sink(const fs::path& dir, const std::string& file, bool older = false)
      : table_(dir.string(), file), older_(older) {
    table_.setExclusive(true);
    table_.open();
  }
  ~Sink() { table_.close(); }
  void begin() { table_.append(); }
  void set(std::string_view column, const db::Value& v) {
    // Null values and empty texts leave the column unset, so a blank picked from an array comes
    // out as null.
    if (db::isNull(v)) return;
    if (auto s = std::get_if<std::string>(&v); s && s->empty()) return;  // empty text is stored as null
    // In the current layout the column is looked up by name. In the older layout a column missing
    // from the table is dropped without error.
    if (!older_) return table_.fieldByName(column).setValue(v);
    db::Field* f = table_.findField(column);
    if (f == nullptr) return;
    const bool text = f->type() == db::FieldType::String;
    // In the older layout, text goes into a number column through setAsString, and an integer goes
    // into a text column as decimal text. Anything else is set unchanged.
    if (auto s = std::get_if<std::string>(&v); s && !text) return f->setAsString(*s);
    if (auto i = std::get_if<std::int64_t>(&v); i && text) return f->setAsString(std::to_string(*i));
    f->setValue(v);
  }
  // The int overload widens to int64, so integers take the integer branch above.
  void set(std::string_view column, int v) { set(column, db::Value{std::int64_t{v}}); }
  void set(std::string_view column, double v) { set(column, db::Value{v}); }
  void set(std::string_view column, const char* v) { set(column, db::Value{std::string(v)}); }
  void set(std::string_view column, const std::string& v) { set(column, db::Value{v}); }
  // Colour columns: "NAME" takes a status code, "-NAME" is a column whose
  // property keeps no status (the writer stores -1 there).
  void colours(Rng& r, std::initializer_list<std::string_view> columns) {
    // A "-" column is set to -1 with no draw, so only the other columns consume a random number,
    // one each, in list order.
    for (std::string_view c : columns) {
      if (c.front() == '-')
        set(c.substr(1), -1);
      else
        set(c, colour(r));
    }
  }
  // rows_ counts posted rows for the RowCounts that run returns.
  void post() {
    table_.post();
    ++rows_;
  }
  std::size_t rows() const { return rows_; }

 private:
  db::Table table_;
  bool older_;
  std::size_t rows_ = 0;
};

constexpr std::array<const char*, 16> kSpecies = {"SM", "SM", "SM", "BO", "MD", "JD", "DB", "BK",
                                                  "BK", "JS", "BR", "OL", "HB", "DG", "JV", "LP"};

// Shares of k rows summing to 100, in steps of 5 where k allows, largest first.
std::vector<int> shares(Rng& r, int k) {
  // Picks k-1 distinct cut points among 5, 10 ... 95 and takes the gaps, e.g. k = 3 with cuts {30,
  // 75} gives 30, 45, 25, sorted to 45, 30, 25. k = 1 gives {100}. With more than 20 rows there
  // are not enough cut points and the loop would not end; callers use at most 6.
  std::vector<int> cuts;
  while (static_cast<int>(cuts.size()) < k - 1) {
    int c = r.range(1, 19) * 5;
    if (std::find(cuts.begin(), cuts.end(), c) == cuts.end()) cuts.push_back(c);
  }
  std::sort(cuts.begin(), cuts.end());
  std::vector<int> out;
  int prev = 0;
  for (int c : cuts) {
    out.push_back(c - prev);
    prev = c;
  }
  out.push_back(100 - prev);
  std::sort(out.rbegin(), out.rend());
  return out;
}

// k distinct species abbreviations.
std::vector<std::string> distinctSpecies(Rng& r, int k) {
  // kSpecies has 13 distinct abbreviations, so the loop ends only for k up to 13; callers ask for
  // at most 6.
  std::vector<std::string> out;
  while (static_cast<int>(out.size()) < k) {
    std::string s = r.pick(kSpecies);
    if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
  }
  return out;
}

// The numeric form of a main category: "32a" → 321, "10" → 100.
int categoryNumber(const std::string& k) {
  // The first two digits times ten, plus the letter's alphabet position after upper-casing: "31c"
  // → 310 + 3 = 313.
  int n = std::stoi(k.substr(0, 2)) * 10;
  if (k.size() == 3) n += std::toupper(static_cast<unsigned char>(k[2])) - 64;
  return n;
}

// Splits a two-decimal total into n two-decimal parts that add up to it.
std::vector<double> splitArea(Rng& r, double total, int n) {
  // Works in whole hundredths. Each part but the last takes 30 to 60% of what remains, at least
  // one hundredth, and the last takes the rest. E.g. 5.00 in 3 with draws 40 and 50 gives 2.00,
  // 1.50 and 1.50.
  const int hundredths = static_cast<int>(std::lround(total * 100));
  std::vector<int> parts(static_cast<std::size_t>(n), 0);
  int left = hundredths;
  for (int i = 0; i < n - 1; ++i) {
    int share = std::max(1, left * r.range(30, 60) / 100);
    parts[static_cast<std::size_t>(i)] = share;
    left -= share;
  }
  parts.back() = left;
  std::vector<double> out;
  for (int p : parts) out.push_back(p / 100.0);
  return out;
}

class Generator {
 public:
  Generator(const fs::path& dir, const UnitOptions& o) : dir_(dir), o_(o), r_(o.seed) {}

  // Order matters here. Counts are read before sinks_ is cleared, because clearing destroys the
  // sinks and closes their tables. ID.DB is written by counters, not by a sink, so it is missing
  // from the counts.
  RowCounts run() {
    open();
    lhc();
    for (int odd = 1; odd <= o_.compartments; ++odd) oddeleni(odd);
    RowCounts counts;
    for (auto& [file, sink] : sinks_) counts[file] = sink->rows();
    counters();
    sinks_.clear();
    return counts;
  }

 private:
  void open() {
    // ID.DB and KLIC.DB get no sink: ID.DB is written by counters and KLIC.DB is left as created.
    for (const auto& layout : older() ? formats::vorg97::dataTables() : v98::dataTables())
      if (layout.file != "ID.DB" && layout.file != "KLIC.DB")
        sinks_[layout.file] = std::make_unique<Sink>(dir_, layout.file, older());
  }
  bool older() const { return o_.layout == Layout::Vorg97; }
  // at throws std::out_of_range for a file that has no open sink.
  Sink& t(const std::string& file) { return *sinks_.at(file); }
  // Counters start at zero in the map, so each sequence begins at 1.
  int newId(const std::string& counter) { return ++ids_[counter]; }
  bool np() const { return o_.variant == v98::Variant::NationalPark; }
  bool cs() const { return o_.variant == v98::Variant::CeskeSvycarsko; }

  void lhc() {
    Sink& s = t("LHC.DB");
    s.begin();
    s.set("ID", 1);
    s.set("LHC_KOD", r_.range(1000, 9999));
    s.set("LHC_KOD_ID", r_.range(1, 500));
    s.set("LHC_NAZ", std::string("Lesní úsek Žďár ").append(std::to_string(o_.seed % 100)));
    s.set("LHP_OD", "1.1.2021");
    s.set("LHP_DO", "31.12.2030");
    s.set("Puv_Dat", older() ? "VORG 97" : "VORG 98");
    for (const char* c : {"ETAT_TO", "ETAT_TV", "ETAT", "ETAT_TVYB"}) s.set(c, r_.range(0, 90000));
    s.set("LHP_Z_OD", "1.1.2011");
    s.set("LHP_Z_DO", "31.12.2020");
    s.set("LHP_Z_VORG", "ÚHÚL Brandýs");
    s.set("LHP_VORG", "Lesprojekt");
    for (const char* c : {"TEZ_PROC", "NOR_PAS", "LHC_PN_PRO", "LHC_IND", "LHC_IND_TV", "LHC_IND_TO",
                          "LHC_MAX", "LHP_NEZDAR"})
      s.set(c, r_.range(0, 120));
    s.set("LHP_LIC", std::string("L").append(std::to_string(r_.range(100, 999))));
    s.set("LHP_Z_LIC", std::string("L").append(std::to_string(r_.range(100, 999))));
    s.set("MVYCH_DO40", r_.area(0, 90000));
    // Days up to 28 are valid in every month.
    s.set("KU_DATUM", db::Value{db::Date{2020, r_.range(1, 12), r_.range(1, 28)}});
    s.set("LHO", r_.chance(1, 4) ? "A" : "N");
    s.post();
  }

  void oddeleni(int odd) {
    Sink& s = t("ODDELENI.DB");
    s.begin();
    const int id = newId("ODDELENI");
    // Kept so that, in the older layout, a stand can hang its other lands and areas on this
    // compartment.
    odd_ = id;
    s.set("ID", id);
    s.set("VAZBA", 1);
    s.set("ODD", odd);
    s.colours(r_, {"ODD_br"});
    s.post();
    // 2 to 6 parts, lettered "a" onward.
    const int dily = r_.range(2, 6);
    for (int i = 0; i < dily; ++i) dilec(id, std::string(1, static_cast<char>('a' + i)));
  }

  void dilec(int vazba, const std::string& dil) {
    Sink& s = t("DILEC.DB");
    s.begin();
    const int id = newId("DILEC");
    s.set("ID", id);
    s.set("VAZBA", vazba);
    s.set("DIL", dil);
    s.colours(r_, {"DIL_br"});
    s.post();
    const int n = r_.range(1, 3);
    for (int i = 1; i <= n; ++i) porost(id, std::to_string(i));
  }

  void porost(int vazba, const std::string& por) {
    const int id = newId("POROST");
    static constexpr std::array<const char*, 5> kKategorie = {"10", "32a", "31c", "21b", "32e"};
    static constexpr std::array<const char*, 5> kStatut = {"1", "5", "12", "29", "40"};
    std::vector<std::string> kategorie, statuty;
    // The first category goes into KATEGORIE as a number and every category gets a PREKRYV row.
    // The first status goes into ZVL_STATUS and every status gets a ZvlSt row in the current
    // layout.
    const int nk = r_.range(1, 2);
    while (static_cast<int>(kategorie.size()) < nk) {
      std::string k = r_.pick(kKategorie);
      if (std::find(kategorie.begin(), kategorie.end(), k) == kategorie.end()) kategorie.push_back(k);
    }
    const int ns = r_.range(0, 2);
    while (static_cast<int>(statuty.size()) < ns) {
      std::string k = r_.pick(kStatut);
      if (std::find(statuty.begin(), statuty.end(), k) == statuty.end()) statuty.push_back(k);
    }

    Sink& s = t("POROST.DB");
    s.begin();
    s.set("ID", id);
    s.set("VAZBA", vazba);
    s.set("POR", por);
    s.set("KATEGORIE", categoryNumber(kategorie.front()));
    static constexpr std::array<const char*, 4> kPasOhr = {"A", "B", "C", "D"};
    s.set("PAS_OHR", r_.pick(kPasOhr));
    static constexpr std::array<const char*, 5> kLesObl = {"40", "41", "16", "29", " 5"};
    s.set("LES_OBL", r_.pick(kLesObl));
    // The blank entry leaves LES_PODOBL null.
    static constexpr std::array<const char*, 4> kPodobl = {"40a", "41b", "16c", ""};
    s.set("LES_PODOBL", r_.pick(kPodobl));
    s.set("KAT_SPEC", r_.range(0, 3));
    s.set("Cil_HS", r_.range(0, 9));
    if (!statuty.empty()) s.set("ZVL_STATUS", statuty.front());
    s.set("MAJ_KOD", r_.range(1, 999));
    s.set("MAJ_DRUH", r_.range(1, 5));
    // The level count decides how many of ORG_UROVEN1 to 3 are set.
    const int levels = r_.range(1, 3);
    s.set("ORG_UROVEN1", r_.range(1, 9));
    if (levels >= 2) s.set("ORG_UROVEN2", r_.range(1, 40));
    if (levels >= 3) s.set("ORG_UROVEN3", r_.range(1, 99));
    static constexpr std::array<const char*, 3> kSdr = {"1", "2", "3"};
    s.set("SDR_POR", r_.pick(kSdr));
    static constexpr std::array<const char*, 3> kDruhPoz = {"10", "11", "2"};
    s.set("DRUH_POZ", r_.pick(kDruhPoz));
    s.set("OLH", r_.range(1, 60));
    if (np()) {
      static constexpr std::array<const char*, 3> kZona = {"A", "B", "C"};
      s.set("ZONACE", r_.pick(kZona));
      s.set("CISLO_ZONY", r_.range(1, 4));
    }
    s.colours(r_, {"POR_br", "-KATEGORIE_br", "PAS_OHR_br", "LES_OBL_br", "LES_PODOBL_br", "KAT_SPEC_br",
                   "Cil_HS_br", "ZVL_STATUT_br", "MAJ_KOD_br", "-OLH_br", "MAJ_DRUH_br", "-KTG_STR_br",
                   "ORG_UROVEN1_br", "ORG_UROVEN2_br", "ORG_UROVEN3_br", "SDR_POR_br", "DRUH_POZ_br"});
    s.post();

    // The note lines carry their line number as ID and one colour.
    const int lines = r_.range(0, 3);
    // One colour shared by all note lines of the stand.
    const int noteColour = colour(r_);
    static constexpr std::array<const char*, 4> kNotes = {
        "Porost s přirozenou obnovou buku.", "Hranice upřesněna v terénu.", "Škody zvěří na okraji.",
        "Ponechat výstavky modřínu."};
    // The older layout always writes at least one line. With no notes drawn, that line carries
    // only the colour, since POZNAMKA is set only for i below lines. IDs come from a counter in
    // the older layout and are the line number from 0 in the current one.
    for (int i = 0; i < (older() ? std::max(lines, 1) : lines); ++i) {
      Sink& n = t("POR_POZN.DB");
      n.begin();
      n.set("ID", older() ? newId("POR_POZN") : i);
      n.set("VAZBA", id);
      const std::string note = r_.pick(kNotes);
      if (i < lines) n.set("POZNAMKA", note);
      n.set("Poznamka_br", noteColour);
      n.post();
    }
    for (const auto& k : kategorie) {
      Sink& p = t("PREKRYV.DB");
      p.begin();
      p.set("ID", newId("PREKRYV"));
      p.set("VAZBA", id);
      p.set("KTG_STR", k);
      p.colours(r_, {"KTG_STR_br"});
      p.post();
    }
    // Statuses are drawn in both layouts, but only the current layout gets ZvlSt rows.
    for (const auto& z : older() ? std::vector<std::string>{} : statuty) {
      Sink& p = t("ZvlSt.DB");
      p.begin();
      // Passed as double, so these columns are written through the floating-point overload.
      p.set("ID", static_cast<double>(newId("ZVL_STATUT")));
      p.set("VAZBA", static_cast<double>(id));
      p.set("ZVL_STATUT", z);
      p.colours(r_, {"ZVL_STATUT_BR"});
      p.post();
    }
    land(id, "BEZLESI.DB", "BZL");
    const int skupiny = r_.range(1, 4);
    // Group keys are padded with a space on each side: " 1 ", " 2 ".
    for (int i = 1; i <= skupiny; ++i) ps(id, std::string(" ").append(std::to_string(i)).append(" "));
    // The older layout hangs other land and other areas on the compartment.
    land(older() ? odd_ : id, "JINE_POZ.DB", "JP");
    land(older() ? odd_ : id, "OST_POZ.DB", "OST");
  }

  // 0 to 2 non-forest areas, other lands or other areas of a stand.
  void land(int vazba, const std::string& file, const std::string& p) {
    // Each key adds 1 to 4 to the last, so keys within one call strictly increase, e.g. draws 2
    // and 3 give keys 2 and 5.
    const int n = r_.range(0, 2);
    int key = 0;
    for (int i = 0; i < n; ++i) {
      key += r_.range(1, 4);
      Sink& s = t(file);
      s.begin();
      // The counter is the file name before the dot, e.g. "BEZLESI".
      s.set("ID", newId(file.substr(0, file.find('.'))));
      s.set("VAZBA", vazba);
      s.set(p, key);
      s.set("MAJ_KOD", r_.range(1, 999));
      s.set("MAJ_DRUH", r_.range(1, 5));
      s.set("KU_KOD", r_.range(600000, 799999));
      s.set("LES_URAD", 200000 + r_.range(3101, 3130));
      s.set("KVAL_P", r_.range(0, 3));
      s.set("POT_VLAST", r_.range(1, 5));
      // _P0 and _P share one drawn area; _V is drawn separately.
      const double plocha = r_.area(1, 300);
      s.set(p + "_P0", plocha);
      s.set(p + "_P", plocha);
      s.set(p + "_V", r_.area(1, 300));
      static constexpr std::array<const char*, 4> kVyuz = {"cesta", "louka u potoka", "skládka dřeva", ""};
      s.set(p + "_VYUZ", r_.pick(kVyuz));
      // The empty alternative leaves the column null, two times in three.
      s.set("SKUPPARC", r_.chance(1, 3) ? std::string("P").append(std::to_string(r_.range(1, 9))) : std::string());
      s.set("INV_CIS", r_.chance(1, 2) ? std::to_string(r_.range(100, 999999)) : std::string());
      s.set("CISLO_TEL", "0");
      static constexpr std::array<const char*, 4> kDruh = {"1", "2", "5", "8"};
      if (p == "BZL") {
        s.set("BZL_DRUH", r_.pick(kDruh));
        s.colours(r_, {"BZL_br", "MAJ_KOD_br", "MAJ_DRUH_br", "KU_KOD_br", "LES_URAD_br", "-BZL_P0_br",
                       "BZL_P_br", "BZL_V_br", "KVAL_P_br", "BZL_VYUZ_br", "POT_VLAST_br", "SKUPPARC_br",
                       "BZL_DRUH_br", "INV_CIS_br"});
      } else if (p == "JP") {
        s.set("JP_DRUH", r_.pick(kDruh));
        s.set("JP_PUPFL", r_.chance(1, 2) ? "A" : "N");
        s.set("DRUH_POZ", r_.chance(1, 2) ? "10" : "11");
        s.colours(r_, {"JP_br", "MAJ_KOD_br", "MAJ_DRUH_br", "KU_KOD_br", "LES_URAD_br", "-JP_P0_br", "JP_P_br",
                       "JP_V_br", "KVAL_P_br", "JP_VYUZ_br", "POT_VLAST_br", "SKUPPARC_br", "JP_DRUH_br",
                       "-JP_PUPFL_br", "DRUH_POZ_br", "INV_CIS_br"});
      } else {
        s.set("DRUH_POZ", r_.chance(1, 2) ? "10" : "11");
        s.set("Vyuziti", r_.pick(kDruh));
        s.colours(r_, {"OST_br", "MAJ_KOD_br", "MAJ_DRUH_br", "KU_KOD_br", "LES_URAD_br", "-OST_P0_br",
                       "OST_P_br", "OST_V_br", "KVAL_P_br", "OST_VYUZ_br", "POT_VLAST_br", "SKUPPARC_br",
                       "DRUH_POZ_br", "VYUZITI_br", "INV_CIS_br"});
      }
      s.post();
    }
  }

  void ps(int vazba, const std::string& psk) {
    const int id = newId("PS");
    // One area feeds PSK_P, PSK_P0 three times in four, and the split among the storeys.
    const double plocha = r_.area(20, 800);
    Sink& s = t("PS.DB");
    s.begin();
    s.set("ID", id);
    s.set("VAZBA", vazba);
    s.set("PSK", psk);
    s.set("PSK_P", plocha);
    s.set("PSK_P0", r_.chance(3, 4) ? plocha : r_.area(20, 800));
    s.set("PSK_V", r_.area(20, 800));
    s.set("LES_URAD", 200000 + r_.range(3101, 3130));
    s.set("KU_KOD", r_.range(600000, 799999));
    static constexpr std::array<const char*, 5> kLt = {"4B", "5S", "3K", "6V", "4D"};
    const std::string lt = r_.pick(kLt);
    s.set("LT", lt);
    s.set("SLT", lt);
    s.set("PRIB_VZD", r_.range(0, 4));
    s.set("HOSP_TVAR", r_.chance(9, 10) ? "V" : "N");
    static constexpr std::array<const char*, 4> kTerTyp = {"11", "12", "21", ""};
    s.set("TER_TYP", r_.pick(kTerTyp));
    s.set("Terenni_skupina", r_.chance(1, 2) ? "1" : "2");
    s.set("Uzivatel", r_.range(0, 3));
    s.set("HOSP_ZP", r_.range(1, 4));
    s.set("KVAL_P", r_.range(0, 3));
    s.set("POT_VLAST", r_.range(1, 5));
    s.set("SKUPPARC", r_.chance(1, 3) ? std::string("P1") : std::string());
    static constexpr std::array<const char*, 4> kDan = {"A", "B", "C", "D"};
    s.set("DAN", r_.pick(kDan));
    s.set("CISLO_TEL", r_.chance(4, 5) ? std::string("0") : std::to_string(r_.range(1, 99)));
    // E.g. the key " 2 " gives "1 2 ".
    if (r_.chance(1, 5)) s.set("StareOzn", std::string("1").append(psk));
    if (r_.chance(1, 10)) s.set("Face", "S");
    if (r_.chance(1, 10)) s.set("BotanLok", "ano");
    if (r_.chance(1, 10)) s.set("SegmVyv", "2");
    if (cs()) s.set("TYPMANAG", r_.chance(1, 2) ? "bezzasahova" : "rizena");
    s.colours(r_, {"PSK_br", "PSK_P_br", "-PSK_P0_br", "PSK_V_br", "KU_KOD_br", "LES_URAD_br", "LT_br", "SLT_br",
                   "PRIB_VZD_br", "-HOSP_TVAR_br", "HOSP_ZP_br", "TER_TYP_br", "Terenni_skupina_br",
                   "Uzivatel_br", "KVAL_P_br", "POT_VLAST_br", "SKUPPARC_br", "DAN_br", "StareOzn_br"});
    s.post();

    Sink& n = t("PS_POZN.DB");
    n.begin();
    n.set("ID", newId("PS_POZN"));
    n.set("VAZBA", id);
    static constexpr std::array<const char*, 4> kText = {"", "NMD: dosadba jedle", "Poznámka k výchově.",
                                                         "DTO: zajištění kultury"};
    // A blank text leaves POZNAMKA null, but the row is still posted with its colour.
    n.set("POZNAMKA", r_.pick(kText));
    n.colours(r_, {"Poznamka_br"});
    n.post();

    const int etaze = r_.range(1, 3);
    // The storey areas add up exactly to the group area in hundredths.
    const auto pp = splitArea(r_, plocha, etaze);
    for (int i = 0; i < etaze; ++i) etaz(id, std::string(" ").append(std::to_string(i + 1)).append(" "), pp[static_cast<std::size_t>(i)], i);
  }

  // Figures of one written species row that its storey's felling proposals reuse.
  struct Druh {
    std::string zkr;
    int tv = 0, procentoTv = 0, objemHaTv = 0, to = 0;
    std::string zpZadTv, zpZadTo;
    int toColour = 0;
  };

  void etaz(int vazba, const std::string& key, double pp, int index) {
    const int id = newId("ETAZ");
    // The first storey is 20 to 140 years old; any later storey is 5 to 40.
    const int vek = index == 0 ? r_.range(20, 140) : r_.range(5, 40);
    const int zakm = r_.range(4, 10);
    // Proposals on half the storeys.
    bool pro = false, tv = false, to = false;
    if (r_.chance(1, 2)) {
      pro = r_.chance(1, 3);
      tv = r_.chance(1, 2);
      to = r_.chance(1, 3);
      // A storey chosen for proposals gets at least one kind, the thinning by default.
      if (!pro && !tv && !to) tv = true;
    }
    Sink& s = t("ETAZ.DB");
    s.begin();
    s.set("ID", id);
    s.set("VAZBA", vazba);
    s.set("ETAZ", key);
    static constexpr std::array<int, 4> kHs = {1, 3, 5, 7};
    s.set("HS", r_.pick(kHs));
    s.set("ETAZ_PP", pp);
    s.set("ETAZ_PS", pp);
    static constexpr std::array<int, 4> kObmyti = {100, 110, 120, 130};
    const int obmyti = r_.pick(kObmyti);
    s.set("OBMYTI", obmyti);
    const int obnDoba = r_.range(2, 4) * 10;
    s.set("OBN_DOBA", obnDoba);
    s.set("POC_OBNOVY", r_.range(0, 3) * 10);
    // The felling percentage as the program writes it: from age, rotation and
    // regeneration period.
    s.set("PROC_HS", lestra::forest::growth::PROC_HS(obnDoba, vek, obmyti));
    s.set("VEK", vek);
    s.set("ZAKM", zakm);
    s.set("Metoda_zjisteni_zasoby", r_.range(1, 4));
    s.set("KVAL_HS", r_.range(0, 3));
    // The year is either 1 to 20 or 90 to 99, nine storeys in ten.
    if (r_.chance(9, 10)) s.set("Rok_zjisteni_zasoby", r_.chance(1, 2) ? r_.range(1, 20) : r_.range(90, 99));
    if (r_.chance(1, 3)) s.set("MZD", std::to_string(r_.range(1, 6) * 5));
    static constexpr std::array<const char*, 3> kHospTv = {"P", "N", "V"};
    s.set("HOSP_TV", r_.pick(kHospTv));
    static constexpr std::array<const char*, 4> kZpusob = {"", "1", "2", "3"};
    // A felling manner belongs to a regeneration felling: a storey without
    // one is written without it.
    const char* zpusob = r_.pick(kZpusob);
    if (to) s.set("TO_ZPUSOB", zpusob);
    if (np()) s.set("STR_VRS", r_.chance(1, 2) ? "1" : "2");
    s.colours(r_, {"ETAZ_br", "HS_br", "ETAZ_PP_br", "ETAZ_PS_br", "OBMYTI_br", "OBN_DOBA_br", "-POC_OBNOVY_br",
                   "-PROC_HS_br", "VEK_br", "ZAKM_br", "Metoda_zjisteni_zasoby_br", "Rok_zjisteni_zasoby_br",
                   "KVAL_HS_BR", "MZD_br", "TO_ZPUSOB_br", "HOSP_TV_br", "-EKOL_HOD_br", "ZAL_P_VORG_br"});
    s.post();

    if (pro) {
      Sink& n = t("NAVRH.DB");
      n.begin();
      n.set("ID", newId("NAVRH"));
      n.set("VAZBA", id);
      n.set("N_Druh_vykonu", 12);
      n.set("N_Zkratka_Dreviny", "000");
      // 20 to 100% of the storey area in hundredths, at least 0.01: pp 2.50 with a draw of 40
      // gives 1.00.
      n.set("N_Plocha", std::max(0.01, std::round(pp * r_.range(20, 100)) / 100.0));
      n.set("N_Nalehavost", std::to_string(r_.range(1, 3)));
      n.set("Pocet_Zasahu", r_.range(1, 2));
      n.colours(r_, {"N_Plocha_br", "N_Nalehavost_br", "Pocet_Zasahu_br"});
      n.post();
    }

    const int k = r_.range(1, 6);
    const auto zkr = distinctSpecies(r_, k);
    const auto zast = shares(r_, k);
    std::vector<Druh> druhy;
    for (int i = 0; i < k; ++i)
      druhy.push_back(drevina(id, zkr[static_cast<std::size_t>(i)], zast[static_cast<std::size_t>(i)], vek, zakm,
                              pp, tv, to));

    // Thinning rows come before regeneration rows, then afforestation on one storey in six.
    if (tv) proposals(id, druhy, 11, pp);
    if (to) proposals(id, druhy, 10, pp);
    if (r_.chance(1, 6)) zalesneni(id, pp);
  }

  Druh drevina(int vazba, const std::string& zkr, int zast, int vek, int zakm, double pp, bool tv, bool to) {
    const int id = newId("DREVINA");
    const auto group = growth::speciesGroup(zkr);
    const int bonA = r_.range(7, 18) * 2;
    // A missing curve height becomes 10 before clamping to 1..45.
    const auto h = growth::growthCurveHeight(group, bonA, vek);
    // Heights off the curves (young or extreme ages) are kept to what stands reach.
    const int vyska = std::clamp(h ? growth::roundToInt(*h) : 10, 1, 45);
    const int tloustka = std::max(1, vyska * r_.range(100, 140) / 100);
    // E.g. height 20 gives 320. With density 8 and share 45, zasHa is 320 × 0.8 × 0.45 = 115.2,
    // rounded to 115, and pp 2.00 gives a total of 230.
    const int tab = std::max(1, vyska * vyska * 8 / 10);
    const int zasHa = growth::roundToInt(tab * zakm / 10.0 * zast / 100.0);
    const int zasCel = growth::roundToInt(zasHa * pp);
    int bonR = growth::BON_RVyhl(zkr, bonA);
    // A non-positive class from BON_RVyhl is replaced by 5.
    if (bonR <= 0) bonR = 5;

    Sink& s = t("DREVINA.DB");
    s.begin();
    s.set("ID", id);
    s.set("VAZBA", vazba);
    s.set("DR_ZKR", zkr);
    s.set("ZAST", zast);
    s.set("TLOUSTKA", tloustka);
    s.set("VYSKA", vyska);
    s.set("BON_A", bonA);
    s.set("BON_R", bonR);
    s.set("ZAS_TAB_HA", tab);
    s.set("DR_ZAS_HA", zasHa);
    s.set("DR_ZAS_CELK", zasCel);
    s.set("POCET_KMENU", r_.range(50, 2000));
    s.set("VYCETNI_ZAKLADNA", r_.area(100, 4000));
    s.set("Vi", r_.area(0, 300));
    s.set("PLOCHA_DREVINY", growth::round2(pp * zast / 100.0));
    static constexpr std::array<const char*, 4> kGen = {"A", "B", "S", "D"};
    s.set("GEN_KLAS", r_.pick(kGen));
    if (r_.chance(1, 5)) s.set("VYB_STR", std::to_string(r_.range(1, 3)));
    static constexpr std::array<const char*, 3> kPuvod = {"A", "B", "C"};
    s.set("PUVOD_DR", r_.pick(kPuvod));
    static constexpr std::array<const char*, 4> kImise = {"0", "1", "2", "01"};
    s.set("IMISE", r_.pick(kImise));
    s.set("DR_KVAL", std::to_string(r_.range(1, 3)));
    s.set("ZPZADZAS", std::to_string(r_.range(0, 6)));
    s.set("PROC_SOUS", r_.chance(1, 5) ? r_.range(1, 30) : 0);
    s.set("METODA_ZJISTENI_PRIRUSTU", r_.range(0, 3));
    s.set("DR_CBP", r_.range(1, 30));
    s.set("POC_JEHL", r_.range(0, 5));
    s.colours(r_, {"DR_ZKR_br", "ZAST_br", "VYSKA_br", "TLOUSTKA_br", "-Vi_br", "ZAS_TAB_HA_br", "DR_ZAS_HA_br",
                   "DR_ZAS_CELK_br", "POCET_KMENU_br", "VYCETNI_ZAKLADNA_br", "BON_A_br", "-BON_R_br",
                   "GEN_KLAS_br", "-PLOCHA_DREVINY_br", "IMISE_br", "DR_KVAL_br", "PROC_SOUS_br", "VYB_STR_br",
                   "PUVOD_DR_br", "-POC_JEHL_br", "-STAV_ZPRAC_br"});
    s.post();

    // Damage on one row in ten.
    if (r_.chance(1, 10)) {
      const int n = r_.range(1, 2);
      int kind = 0;
      for (int i = 0; i < n; ++i) {
        kind += r_.range(1, 5);
        Sink& p = t("POSKOZ.DB");
        p.begin();
        p.set("VAZBA", id);
        p.set("Druh_poskozeni", kind);
        p.set("Stupen_poskozeni", r_.range(1, 18) * 5);
        p.colours(r_, {"Druh_poskozeni_br", "Stupen_poskozeni_br"});
        p.post();
      }
    }
    Druh d;
    d.zkr = zkr;
    if (tv) {
      d.procentoTv = r_.range(5, 25);
      // E.g. 20% of a per-hectare stock of 115 gives 23.
      d.objemHaTv = growth::roundToInt(zasHa * d.procentoTv / 100.0);
      d.tv = growth::roundToInt(zasCel * d.procentoTv / 100.0);
      d.zpZadTv = std::to_string(r_.range(1, 3));
    }
    if (to) {
      d.to = growth::roundToInt(zasCel * r_.range(10, 60) / 100.0);
      d.toColour = colour(r_);
    }
    return d;
  }

  // The species rows of a thinning (11) or regeneration felling (10): the
  // first carries the storey's area, every one the storey's urgency.
  void proposals(int vazba, const std::vector<Druh>& druhy, int kind, double pp) {
    // One area, urgency, count, reason and colour set per proposal, shared by all its rows. Rows
    // after the first store 0.0, which unlike null is written.
    const double plocha = std::max(0.01, std::round(pp * r_.range(20, 100)) / 100.0);
    const std::string nal = std::to_string(r_.range(1, 3));
    const int pocet = r_.range(1, 2);
    const std::string duvod = std::to_string(r_.range(1, 5));
    const int cPlocha = colour(r_), cNal = colour(r_), cPocet = colour(r_);
    bool first = true;
    for (const Druh& d : druhy) {
      Sink& n = t("NAVRH.DB");
      n.begin();
      n.set("ID", newId("NAVRH"));
      n.set("VAZBA", vazba);
      n.set("N_Druh_vykonu", kind);
      n.set("N_Zkratka_Dreviny", d.zkr);
      n.set("N_Plocha", first ? plocha : 0.0);
      n.set("N_Nalehavost", nal);
      n.set("N_Plocha_br", cPlocha);
      n.set("N_Nalehavost_br", cNal);
      if (kind == 11) {
        n.set("Pocet_Zasahu", pocet);
        n.set("N_Objem", d.tv);
        n.set("N_Procento", d.procentoTv);
        n.set("N_ObjemHa", d.objemHaTv);
        n.set("ZpZadTV", d.zpZadTv);
        n.set("Pocet_Zasahu_br", cPocet);
        n.colours(r_, {"N_Objem_br", "N_Procento_br", "N_ObjemHa_br"});
      } else {
        n.set("N_Objem", d.to);
        n.set("Duvod", duvod);
        // How the felling was given follows its colours.
        n.set("ZpZadTV", cPlocha == 5 ? (d.toColour == 5 ? "2" : "3") : "1");
        n.set("Pocet_Zasahu_br", -1);
        n.set("N_Objem_br", d.toColour);
      }
      n.post();
      first = false;
    }
  }

  void zalesneni(int vazba, double pp) {
    const int k = r_.range(1, 3);
    const auto zkr = distinctSpecies(r_, k);
    const auto podily = shares(r_, k);
    // At least 0.03, so each of up to three parts gets at least one hundredth.
    const auto plochy = splitArea(r_, std::max(0.03, pp), k);
    // Nine times in ten the kind is 1 to 5; otherwise it is 0 or 6 to 7, half and half.
    const int druh = r_.chance(9, 10) ? r_.range(1, 5) : (r_.chance(1, 2) ? 0 : r_.range(6, 7));
    const int cDruh = colour(r_);
    for (int i = 0; i < k; ++i) {
      Sink& n = t("NAVRH.DB");
      n.begin();
      n.set("ID", newId("NAVRH"));
      n.set("VAZBA", vazba);
      n.set("N_Druh_vykonu", druh);
      n.set("N_Zkratka_Dreviny", zkr[static_cast<std::size_t>(i)]);
      n.set("N_Plocha", plochy[static_cast<std::size_t>(i)]);
      n.set("N_Procento", podily[static_cast<std::size_t>(i)]);
      n.set("ZpZadTV", std::to_string(r_.range(1, 2)));
      n.set("N_Druh_vykonu_br", cDruh);
      n.colours(r_, {"-N_Plocha_br", "N_Zkratka_dreviny_br", "N_Procento_br"});
      n.post();
    }
  }

  void counters() {
    db::Table ids(dir_.string(), "ID.DB");
    ids.setExclusive(true);
    ids.open();
    for (const auto& [name, last] : ids_) {
      ids.append();
      // Names are cut to 8 characters ("ZVL_STATUT" → "ZVL_STAT") and come in the map's
      // alphabetical order.
      ids.fieldByName("TABULKA").setAsString(name.substr(0, 8));  // "Tabulka" in the older layout
      ids.fieldByName("ID").setAsFloat(last);
      ids.post();
    }
    ids.close();
  }

  fs::path dir_;
  UnitOptions o_;
  Rng r_;
  std::map<std::string, std::unique_ptr<Sink>> sinks_;
  std::map<std::string, int> ids_;
  int odd_ = 0;  // the compartment being written
};

// Recreates a data table of dir with the variant's columns added.
void addVariantColumns(const fs::path& dir, v98::Variant variant) {
  // Only tables that have extra columns for the variant are recreated: stored columns first, then
  // extras, with sizes for Alpha columns only. The unique index joins keyOrder with ";", e.g.
  // {"A", "B"} → "A;B".
  for (const auto& layout : v98::dataTables()) {
    const auto extra = v98::variantColumns(layout.file, variant);
    if (extra.empty()) continue;
    db::Table t(dir.string(), layout.file);
    for (const auto& c : v98::storedColumns(layout))
      t.addDefinition(c.name, v98::fieldTypeOf(c.type), c.type == v98::ColumnType::Alpha ? c.size : 0);
    for (const auto& c : extra)
      t.addDefinition(c.name, v98::fieldTypeOf(c.type), c.type == v98::ColumnType::Alpha ? c.size : 0);
    t.createTable();
    std::string key;
    for (const auto& k : layout.keyOrder) key += (key.empty() ? "" : ";") + k;
    t.addIndex("", key, true);
  }
}

}  // namespace

// out is left untouched when the text is not recognised.
bool parseVariant(const std::string& text, v98::Variant& out) {
  if (text == "base") out = v98::Variant::Base;
  else if (text == "narodni-park") out = v98::Variant::NationalPark;
  else if (text == "ceske-svycarsko") out = v98::Variant::CeskeSvycarsko;
  else return false;
  return true;
}

bool parseLayout(const std::string& text, Layout& out) {
  if (text == "vorg98") out = Layout::Vorg98;
  else if (text == "vorg97") out = Layout::Vorg97;
  else return false;
  return true;
}

RowCounts writeUnit(const fs::path& dir, const UnitOptions& options) {
  // In the older layout the variant option is ignored.
  if (options.layout == Layout::Vorg97) {
    // The older layout has no variant columns.
    formats::vorg97::createDataDirectory(dir);
    return Generator(dir, options).run();
  }
  v98::createDataDirectory(dir);
  if (options.variant != v98::Variant::Base) {
    addVariantColumns(dir, options.variant);
    // A trailing separator leaves an empty filename, so it steps up once more: "/data/unit/"
    // resolves to "/data/unit" and PHS becomes "/data/PHS".
    fs::path data = fs::absolute(dir).lexically_normal();
    if (!data.has_filename()) data = data.parent_path();
    const fs::path phs = data.parent_path() / "PHS";
    platform::IniFile ini((phs / "phs.ini").string());
    ini.writeString("ObecneParametry",
                    options.variant == v98::Variant::NationalPark ? "VerzeProNarodniPark" : "VerzeProCeskeSvycarsko",
                    "ANO");
  }
  return Generator(dir, options).run();
}

}  // namespace lestra::synthetic
