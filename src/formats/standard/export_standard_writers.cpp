/*
 * Implements the writers of the FST data files and the pass that adds empty parcel parts ahead of
 * them. A walk asks GoInside and Before for each element, then calls Action, which forwards to the
 * subclass's Handle. Handle first lets RememberCommon store the compartment, sub-compartment and
 * stand parts, then keeps its own group, storey or area part, and writes one joined row when it
 * reaches its leaf element. Start must run before the walk, since it builds the layout, the part
 * builder and the unit part and opens the device on a hidden rows file. Finish closes that device
 * and writes the header and rows over the target; both Finish and Abandon remove the rows file.
 */
#include "formats/standard/export_standard_writers.h"

#include <system_error>
#include <vector>

#include "forest/dilec.h"
#include "forest/drevina.h"
#include "forest/etaz.h"
#include "forest/forest_sets.h"
#include "forest/lesni_string_list.h"
#include "forest/lhc.h"
#include "forest/neporostni.h"
#include "forest/oddeleni.h"
#include "forest/plosny_prvek.h"
#include "forest/porost.h"
#include "forest/porostni_skupina.h"
#include "forest/zalesneni.h"
#include "formats/standard/fst_layout.h"

namespace lestra::formats::standard {

using namespace zapis;

using framework::TElement;

namespace {

// Type test that tolerates null, so the Enters and Handles predicates can be given whatever
// GetElement returns.
template <class C>
bool IsA(const TElement* e) {
  return e != nullptr && e->Is<C>();
}

// Each list names the parts of one file's row in the order Handle joins them. Neighbouring parts
// such as Unit and Compartment, or Stand and StandText, are concatenated into a single value
// before the join.
constexpr Part kLhcParts[] = {Part::Unit};
// PP rows extend the shared stand prefix with the group, the storey and the species parts.
constexpr Part kPpParts[] = {Part::Unit,      Part::Compartment,    Part::SubCompartment,
                             Part::Stand,     Part::StandText,      Part::StandGroup,
                             Part::StandGroupText, Part::Storey,    Part::Species};
constexpr Part kBzlParts[] = {Part::Unit,  Part::Compartment, Part::SubCompartment,
                              Part::Stand, Part::StandText,   Part::NonForest};
constexpr Part kJpParts[] = {Part::Unit,      Part::Compartment, Part::SubCompartment, Part::Stand,
                             Part::StandText, Part::OtherLand,   Part::OtherLandJp};
constexpr Part kOstParts[] = {Part::Unit,  Part::Compartment, Part::SubCompartment,
                              Part::Stand, Part::StandText,   Part::OtherArea};
constexpr Part kCppParts[] = {Part::Unit,      Part::Compartment, Part::SubCompartment,
                              Part::Stand,     Part::StandText,   Part::StandGroup,
                              Part::StandGroupText, Part::Parcel};
constexpr Part kCpbParts[] = {Part::Unit,      Part::Compartment, Part::SubCompartment, Part::Stand,
                              Part::StandText, Part::NonForest,   Part::Parcel};
constexpr Part kCpjParts[] = {Part::Unit,      Part::Compartment, Part::SubCompartment, Part::Stand,
                              Part::StandText, Part::OtherLand,   Part::Parcel};

// The shares of a storey's rows balanced in place (see BalanceShares).
template <class Row, class Get, class Set>
void BalanceSet(framework::TEntity* set, Get get, Set put) {
  // A missing set leaves nothing to balance.
  if (set == nullptr) return;
  // Only elements that cast to Row are collected, so rows[i] and shares[i] stay aligned by index
  // for the write-back.
  std::vector<Row*> rows;
  std::vector<std::int32_t> shares;
  for (int i = 0; i < set->Count(); ++i)
    if (TElement* e = set->GetElement(i))
      if (auto* row = e->As<Row>()) {
        rows.push_back(row);
        shares.push_back((row->*get)());
      }
  // BalanceShares rewrites the vector in place; its length is kept, which the loop below relies
  // on.
  BalanceShares(shares);
  // Only values that changed are written back, so rows whose share already matches are left
  // untouched.
  for (std::size_t i = 0; i < rows.size(); ++i)
    if ((rows[i]->*get)() != shares[i]) (rows[i]->*put)(shares[i]);
}

// Counts only the TDrevina elements of the set; a null set counts zero.
int SpeciesRows(framework::TEntity* set) {
  int n = 0;
  if (set == nullptr) return 0;
  for (int i = 0; i < set->Count(); ++i)
    if (IsA<forest::TDrevina>(set->GetElement(i))) ++n;
  return n;
}

}  // namespace

// ------------------------------------------------------------ the common base

TExportStandardFst::~TExportStandardFst() { Abandon(); }

// FstPath reuses an existing entry whose name matches ignoring case, so the old file is the one
// replaced.
std::filesystem::path TExportStandardFst::Target() const { return FstPath(dir_, FileName()); }

// The order of steps matters: the layout is computed first, then the builder that reads it, and
// only then can the unit part be built.
void TExportStandardFst::Start(const std::filesystem::path& dir, forest::TLHC& lhc,
                               const forest::TLesniStringListElement* master,
                               const forest::TLesniStringListElement* fileList) {
  dir_ = dir;
  layout_ = MakeLayout(Parts(), master, fileList);
  builder_ = PartBuilder(layout_, std::string(FileName()));
  unit_ = Build(Part::Unit, lhc);
  // A hidden side file beside the target, for example ".PP.FST.radky" for PP.FST, receives the
  // rows until Finish.
  rowsFile_ = dir / ("." + std::string(FileName()) + ".radky");
  // The writer owns this device; only CloseDevice deletes it.
  device_ = new framework::TTextFileDevice();
  SetDevice(device_);
  device_->SetFileName(rowsFile_.string());
}

// The device is detached and device_ cleared before the final write, so a throw leaves no dangling
// pointer and a second call returns at once.
void TExportStandardFst::CloseDevice(bool flush) {
  if (device_ == nullptr) return;
  framework::TTextFileDevice* device = device_;
  device_ = nullptr;
  SetDevice(nullptr);
  try {
    // An empty write flushes, so a failure of the last buffered rows shows.
    if (flush) device->Write("");
  } catch (...) {
    // The device is deleted on the failing path too, before the error is rethrown.
    delete device;
    throw;
  }
  delete device;
}

// The device is flushed and closed before WriteFstFile copies the rows file, so every buffered row
// reaches the target. The header count is rows_, the number of successful WriteRow calls.
void TExportStandardFst::Finish(forest::TLesniStringListElement* master,
                                const forest::TLesniStringListElement* fileList) {
  try {
    CloseDevice(true);
    MarkMasterList(master, fileList);
    WriteFstFile(Target(), DataFileHeader(layout_.header, rows_), rowsFile_);
  } catch (...) {
    // Abandon runs on both paths: after a failure as well as after success, the side file is
    // removed.
    Abandon();
    throw;
  }
  Abandon();
}

// Errors from closing are swallowed because this runs from the destructor and from catch handlers;
// nothing is flushed.
void TExportStandardFst::Abandon() {
  try {
    CloseDevice(false);
  } catch (...) {
  }
  if (!rowsFile_.empty()) {
    std::error_code ec;
    std::filesystem::remove(rowsFile_, ec);
    // Clearing the path makes a later call, such as the destructor after Finish, a no-op.
    rowsFile_.clear();
  }
}

// Once an I/O error is recorded, the walk no longer descends; members of deleted sets are never
// entered.
bool TExportStandardFst::GoInside(TElement* element) {
  if (IoFailed() || IsDeletedSet(element)) return false;
  return Enters(element);
}

bool TExportStandardFst::Before(TElement* element) {
  if (IoFailed() || IsDeletedSet(element)) return false;
  return Handles(element);
}

// An EInOutError records its message, which makes IoFailed true so that later GoInside, Before and
// Action refuse. Any other failure is only counted. Both kinds are rethrown to the walk.
void TExportStandardFst::Action(TElement* element) {
  if (IoFailed() || element == nullptr) return;
  try {
    Handle(element);
  } catch (const framework::EInOutError& e) {
    ioError_ = e.what();
    throw;
  } catch (...) {
    ++failedElements_;
    throw;
  }
}

// The shared descent path: compartment, sub-compartment sets and sub-compartments, stand sets and
// stands.
bool TExportStandardFst::EntersCommon(TElement* e) const {
  return IsA<forest::TOddeleni>(e) || IsA<forest::TDilecMN>(e) || IsA<forest::TDilec>(e) ||
         IsA<forest::TPorostMN>(e) || IsA<forest::TPorost>(e);
}

// Each level clears the levels below it, so a row never carries a stand from an earlier
// sub-compartment. The unit part is prefixed to the compartment part here, once per compartment.
bool TExportStandardFst::RememberCommon(TElement* e) {
  if (IsA<forest::TOddeleni>(e)) {
    compartment_ = unit_ + Build(Part::Compartment, *e);
    subCompartment_.clear();
    stand_.clear();
    return true;
  }
  if (IsA<forest::TDilec>(e)) {
    subCompartment_ = Build(Part::SubCompartment, *e);
    stand_.clear();
    return true;
  }
  if (IsA<forest::TPorost>(e)) {
    stand_ = Build(Part::Stand, *e) + Build(Part::StandText, *e);
    return true;
  }
  return false;
}

// Throws when no device is open, that is before Start or after Finish. The count grows only after
// WriteLine returns, so a failed write is never counted.
void TExportStandardFst::WriteRow(const std::string& row) {
  if (device_ == nullptr) throw framework::EInOutError("Soubor " + Target().string() + " není otevřen");
  device_->WriteLine(row);
  ++rows_;
}

// ------------------------------------------------------------------- LHC.FST

std::span<const Part> TExportStandardLHC_FST::Parts() const { return kLhcParts; }
// Enters is always false, so only the TLHC handed to the walk itself produces a row.
bool TExportStandardLHC_FST::Handles(TElement* e) { return IsA<forest::TLHC>(e); }
void TExportStandardLHC_FST::Handle(TElement* e) {
  if (IsA<forest::TLHC>(e)) WriteRow(JoinRow({unit_}));
}

// -------------------------------------------------------------------- PP.FST

std::span<const Part> TExportStandardPP_FST::Parts() const { return kPpParts; }

// Descends through groups, storeys and species sets. The forestation set is not entered; it is
// only balanced from its storey.
bool TExportStandardPP_FST::Enters(TElement* e) {
  return EntersCommon(e) || IsA<forest::TPorostniSkupinaMN>(e) || IsA<forest::TPorostniSkupina>(e) ||
         IsA<forest::TEtazMN>(e) || IsA<forest::TEtaz>(e) || IsA<forest::TDrevinaMN>(e);
}

bool TExportStandardPP_FST::Handles(TElement* e) {
  return IsA<forest::TOddeleni>(e) || IsA<forest::TDilec>(e) || IsA<forest::TPorost>(e) ||
         IsA<forest::TPorostniSkupina>(e) || IsA<forest::TEtaz>(e) || IsA<forest::TDrevina>(e);
}

// Stand-group and storey parts are kept in group_ and storey_ for the species rows that follow.
void TExportStandardPP_FST::Handle(TElement* e) {
  if (RememberCommon(e)) return;
  if (IsA<forest::TPorostniSkupina>(e)) {
    group_ = Build(Part::StandGroup, *e) + Build(Part::StandGroupText, *e);
    return;
  }
  // Both share sets of the storey are balanced in place. The species set is kept so its rows can
  // be counted afterwards.
  if (auto* storey = e->As<forest::TEtaz>()) {
    framework::TEntity* species = LiveSet(storey, "DrevinaMN");
    BalanceSet<forest::TDrevina>(species, &forest::TDrevina::GetZAST, &forest::TDrevina::SetZAST);
    BalanceSet<forest::TZalesneni>(LiveSet(storey, "ZalesneniMN"), &forest::TZalesneni::GetZAL_DR_P,
                                   &forest::TZalesneni::SetZAL_DR_P);
    storey_ = Build(Part::Storey, *e);
    // A storey with species rows writes nothing itself; each TDrevina writes its own row.
    if (SpeciesRows(species) > 0) return;
    // The values of an empty species row, made in the storey's set so that it
    // finds its owners, and removed again.
    forest::TDrevinaMN* set = storey->DrevinaMN();
    // The temporary element is attached to the set so Build can reach its owners. It is freed on
    // both paths before the row is written.
    auto* empty = new forest::TDrevina();
    set->SetNextElement(empty);
    std::string part;
    try {
      part = Build(Part::Species, *empty);
    } catch (...) {
      set->FreeElement(empty);
      throw;
    }
    set->FreeElement(empty);
    // A storey without species gets one row with the values of an empty species part.
    WriteRow(JoinRow({compartment_, subCompartment_, stand_, group_, storey_, part}));
    return;
  }
  if (IsA<forest::TDrevina>(e))
    WriteRow(JoinRow({compartment_, subCompartment_, stand_, group_, storey_, Build(Part::Species, *e)}));
}

// ------------------------------------------------------------ BZL, JP, OST

std::span<const Part> TExportStandardBZL_FST::Parts() const { return kBzlParts; }
// Non-forest rows follow the shared stand prefix.
bool TExportStandardBZL_FST::Enters(TElement* e) { return EntersCommon(e) || IsA<forest::TBezlesiMN>(e); }
bool TExportStandardBZL_FST::Handles(TElement* e) {
  return IsA<forest::TOddeleni>(e) || IsA<forest::TDilec>(e) || IsA<forest::TPorost>(e) || IsA<forest::TBezlesi>(e);
}
void TExportStandardBZL_FST::Handle(TElement* e) {
  if (RememberCommon(e)) return;
  if (IsA<forest::TBezlesi>(e))
    WriteRow(JoinRow({compartment_, subCompartment_, stand_, Build(Part::NonForest, *e)}));
}

std::span<const Part> TExportStandardJP_FST::Parts() const { return kJpParts; }
bool TExportStandardJP_FST::Enters(TElement* e) { return EntersCommon(e) || IsA<forest::TJinyPozemekMN>(e); }
bool TExportStandardJP_FST::Handles(TElement* e) {
  return IsA<forest::TOddeleni>(e) || IsA<forest::TDilec>(e) || IsA<forest::TPorost>(e) ||
         IsA<forest::TJinyPozemek>(e);
}
// Other-land rows carry two parts, OtherLand and OtherLandJp, after the stand prefix.
void TExportStandardJP_FST::Handle(TElement* e) {
  if (RememberCommon(e)) return;
  if (IsA<forest::TJinyPozemek>(e))
    WriteRow(JoinRow({compartment_, subCompartment_, stand_, Build(Part::OtherLand, *e),
                      Build(Part::OtherLandJp, *e)}));
}

std::span<const Part> TExportStandardOST_FST::Parts() const { return kOstParts; }
bool TExportStandardOST_FST::Enters(TElement* e) { return EntersCommon(e) || IsA<forest::TOstatniMN>(e); }
bool TExportStandardOST_FST::Handles(TElement* e) {
  return IsA<forest::TOddeleni>(e) || IsA<forest::TDilec>(e) || IsA<forest::TPorost>(e) || IsA<forest::TOstatni>(e);
}
// Other-area rows follow the same pattern with the OtherArea part.
void TExportStandardOST_FST::Handle(TElement* e) {
  if (RememberCommon(e)) return;
  if (IsA<forest::TOstatni>(e))
    WriteRow(JoinRow({compartment_, subCompartment_, stand_, Build(Part::OtherArea, *e)}));
}

// ------------------------------------------------------------- CPP, CPB, CPJ

std::span<const Part> TExportStandardCPP_FST::Parts() const { return kCppParts; }
bool TExportStandardCPP_FST::Enters(TElement* e) {
  return EntersCommon(e) || IsA<forest::TPorostniSkupinaMN>(e) || IsA<forest::TPorostniSkupina>(e) ||
         IsA<forest::TCastParcelyMN>(e);
}
bool TExportStandardCPP_FST::Handles(TElement* e) {
  return IsA<forest::TOddeleni>(e) || IsA<forest::TDilec>(e) || IsA<forest::TPorost>(e) ||
         IsA<forest::TPorostniSkupina>(e) || IsA<forest::TCastParcely>(e);
}
// area_ holds the stand-group part, which is joined in front of each parcel part of that group.
void TExportStandardCPP_FST::Handle(TElement* e) {
  if (RememberCommon(e)) return;
  if (IsA<forest::TPorostniSkupina>(e)) {
    area_ = Build(Part::StandGroup, *e) + Build(Part::StandGroupText, *e);
    return;
  }
  if (IsA<forest::TCastParcely>(e))
    WriteRow(JoinRow({compartment_, subCompartment_, stand_, area_, Build(Part::Parcel, *e)}));
}

std::span<const Part> TExportStandardCPB_FST::Parts() const { return kCpbParts; }
bool TExportStandardCPB_FST::Enters(TElement* e) {
  return EntersCommon(e) || IsA<forest::TBezlesiMN>(e) || IsA<forest::TBezlesi>(e) ||
         IsA<forest::TCastParcelyMN>(e);
}
bool TExportStandardCPB_FST::Handles(TElement* e) {
  return IsA<forest::TOddeleni>(e) || IsA<forest::TDilec>(e) || IsA<forest::TPorost>(e) ||
         IsA<forest::TBezlesi>(e) || IsA<forest::TCastParcely>(e);
}
// For CPB, area_ is the non-forest part, which each of its parcel parts repeats.
void TExportStandardCPB_FST::Handle(TElement* e) {
  if (RememberCommon(e)) return;
  if (IsA<forest::TBezlesi>(e)) {
    area_ = Build(Part::NonForest, *e);
    return;
  }
  if (IsA<forest::TCastParcely>(e))
    WriteRow(JoinRow({compartment_, subCompartment_, stand_, area_, Build(Part::Parcel, *e)}));
}

std::span<const Part> TExportStandardCPJ_FST::Parts() const { return kCpjParts; }
bool TExportStandardCPJ_FST::Enters(TElement* e) {
  return EntersCommon(e) || IsA<forest::TJinyPozemekMN>(e) || IsA<forest::TJinyPozemek>(e) ||
         IsA<forest::TCastParcelyMN>(e);
}
bool TExportStandardCPJ_FST::Handles(TElement* e) {
  return IsA<forest::TOddeleni>(e) || IsA<forest::TDilec>(e) || IsA<forest::TPorost>(e) ||
         IsA<forest::TJinyPozemek>(e) || IsA<forest::TCastParcely>(e);
}
// Only the OtherLand part is kept here, without OtherLandJp.
void TExportStandardCPJ_FST::Handle(TElement* e) {
  if (RememberCommon(e)) return;
  if (IsA<forest::TJinyPozemek>(e)) {
    area_ = Build(Part::OtherLand, *e);
    return;
  }
  if (IsA<forest::TCastParcely>(e))
    WriteRow(JoinRow({compartment_, subCompartment_, stand_, area_, Build(Part::Parcel, *e)}));
}

// ------------------------------------------------------- empty parcel parts

void DoplnPrazdneCastiParcel(TElement& compartment) {
  // A recursive generic lambda that passes itself as self, since a lambda cannot name itself.
  auto visit = [](auto& self, TElement* e) -> void {
    if (e == nullptr || IsDeletedSet(e)) return;
    if (auto* group = e->As<forest::TPorostniSkupina>()) {
      forest::TCastParcelyMN* parts = group->CastParcelyMN();
      // Only an empty parcel set gets an element; sets that already have parts are left alone.
      if (parts->Count() == 0) parts->GetAktualniPrvekVzdyN();
      return;
    }
    if (auto* area = e->As<forest::TLesniPlosnyNeporostniPrvek>()) {
      // Other kinds of this area type are skipped without a parcel part.
      if (!e->Is<forest::TBezlesi>() && !e->Is<forest::TJinyPozemek>()) return;
      forest::TCastParcelyMN* parts = area->CastParcelyMN();
      if (parts->Count() == 0) parts->GetAktualniPrvekVzdyN();
      return;
    }
    // Descent is limited to the path from compartment to stand groups and to the non-forest and
    // other-land sets.
    if (!(IsA<forest::TOddeleni>(e) || IsA<forest::TDilecMN>(e) || IsA<forest::TDilec>(e) ||
          IsA<forest::TPorostMN>(e) || IsA<forest::TPorost>(e) || IsA<forest::TPorostniSkupinaMN>(e) ||
          IsA<forest::TBezlesiMN>(e) || IsA<forest::TJinyPozemekMN>(e)))
      return;
    // Elements that are not entities have no children to visit.
    auto* entity = e->As<framework::TEntity>();
    if (entity == nullptr) return;
    // Indexes, not iterators: a new parcel part set is added below the area, not here.
    for (int i = 0; i < entity->Count(); ++i) self(self, entity->GetElement(i));
  };
  visit(visit, &compartment);
}

LESTRA_PROPERTIES(TExportStandardFst) {}
LESTRA_PROPERTIES(TExportStandardLHC_FST) {}
LESTRA_PROPERTIES(TExportStandardPP_FST) {}
LESTRA_PROPERTIES(TExportStandardBZL_FST) {}
LESTRA_PROPERTIES(TExportStandardJP_FST) {}
LESTRA_PROPERTIES(TExportStandardOST_FST) {}
LESTRA_PROPERTIES(TExportStandardCPP_FST) {}
LESTRA_PROPERTIES(TExportStandardCPB_FST) {}
LESTRA_PROPERTIES(TExportStandardCPJ_FST) {}

}  // namespace lestra::formats::standard
