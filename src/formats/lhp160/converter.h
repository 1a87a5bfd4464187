#pragma once
// The forest model built from old LHP 160 records: the unit header from the
// first record, then one compartment at a time from the consecutive records
// with the same compartment number. Each record is one species row of a
// storey; sub-compartments follow D8, and each storey designation (D16) of a
// sub-compartment makes a stand group with one storey of that name in the
// sub-compartment's single stand.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "formats/lhp160/forest_access.h"
#include "formats/lhp160/univ_stare_lhp.h"

namespace lestra::forest {
class TLHC;
class TOddeleni;
}  // namespace lestra::forest

namespace lestra::formats::lhp160 {

// The key of the one stand a sub-compartment of LHP 160 data has.
inline constexpr const char* kKlicPorostu = "a";

struct ConverterOptions {
  // LHP_OD of the unit header; empty: today's date, "d.m.yyyy".
  std::string today;
};

class Lhp160Converter {
 public:
  // The reader must be open; the converter reads from its current record on.
  explicit Lhp160Converter(TUnivStareLHP& reader, ConverterOptions options = {});

  // The unit header from the current (first) record, then from the code list
  // "SEZLHC00.DB" of the home's "ciselnik" folder when it lists the unit.
  void ReadHeader(forest::TLHC& lhc);
  // The compartment of the consecutive records from the current one, made in
  // the header's compartment set (which keeps only it); nullptr at the end of
  // the records. The reader is left on the first record of the next one.
  forest::TOddeleni* ReadCompartment(forest::TLHC& lhc);

  // Records turned into the model so far.
  std::size_t RecordCount() const { return records_; }

 private:
  struct Storey {
    framework::TElement* group = nullptr;
    framework::TElement* storey = nullptr;
    double toP = 0, tvP = 0, proP = 0;
    std::set<std::string> afforested;
  };

  void ProcessRecord(forest::TOddeleni& odd);
  void StartSubCompartment(forest::TOddeleni& odd, const std::string& key);
  void StartStand(framework::TElement& dilec);
  void FillStand(framework::TElement& stand);
  void StartStorey(const std::string& key);
  void FillGroup(framework::TElement& group, const std::string& key);
  void FillStorey(framework::TElement& storey, const std::string& key);
  void AddProposals(Storey& s);
  void AddAfforestation(Storey& s);
  void AddSpecies(Storey& s);
  void AddDamage(framework::TElement& species, int kindField, int degreeField, const char* status);
  void LookUpUnit(forest::TLHC& lhc, std::int32_t code);

  // The field trimmed of blanks.
  std::string Text(int field);
  // The field as an integer: blank is 0; anything else that is not a number is
  // reported with file, line, field and text once per record and counts as 0.
  std::int32_t Number(int field);
  void NewRecordCheck();
  void Status(const char* label, framework::TElement& e);
  std::string Designation(framework::TElement& e);

  TUnivStareLHP& reader_;
  ConverterOptions options_;
  PropertyAccess props_;
  std::size_t records_ = 0;

  // Per record: numbers already read (and reported).
  std::uint64_t record_ = 0;
  std::array<std::optional<std::int32_t>, kFieldCount> numbers_{};

  // Per file: compartments met, to report one that comes back.
  std::set<std::int32_t> compartments_;
  // Per compartment.
  framework::TElement* dilec_ = nullptr;
  std::string dilecKey_;
  framework::TElement* stand_ = nullptr;
  std::unordered_map<framework::TElement*, std::map<std::string, Storey>> storeys_;
  Storey* storey_ = nullptr;
  std::string storeyKey_;
};

}  // namespace lestra::formats::lhp160
