/*
 * Builds the owner/cadastre grouping of a unit from its compartments and writes MAJ.FST from that
 * grouping. KatDleMaj sets up a groupper whose criterion has three levels (MAJ_KOD, MAJ_DRUH,
 * KU_KOD) and whose output is the caller's entity, and Pridej feeds it every element of a
 * compartment's tree. SkupinyMaj then flattens the group tree into one row per third-level group.
 * PocetRadkuMAJ counts those rows, and ZapisMajFst writes them out. All compartments must be
 * grouped before SkupinyMaj runs, because the rows come only from the groups that exist at that
 * moment.
 */
#include "formats/standard/export_maj.h"

#include "forest/ciselnik.h"
#include "forest/lhc.h"
#include "forest/oddeleni.h"
#include "forest/vlastnosti.h"
#include "forest/lesni_prvek.h"
#include "formats/standard/export_standard_columns.h"
#include "formats/standard/fst_layout.h"
#include "framework/groupper.h"
#include "framework/string_list.h"
#include "platform/ui_port.h"

namespace lestra::formats::standard {

using namespace zapis;

namespace {
// The name of the group that gathers elements lacking a value. SkupinyMaj drops such groups at the
// kind and cadastre levels, but an owner-code group with this name still yields rows.
constexpr const char* kBezHodnoty = "___";
}

// The order of the SetNextElement calls fixes the level order, so owner code is the outer level
// and cadastre the inner one.
KatDleMaj::KatDleMaj(framework::TEntity& groups) : groups_(groups), groupper_(new framework::TGroupper()) {
  auto* criterion = new framework::TOwnerEntity();
  for (const char* property : {"MAJ_KOD", "MAJ_DRUH", "KU_KOD"}) {
    auto* level = new framework::TPropertyList();
    level->SetNextName(property);
    criterion->SetNextElement(level);
  }
  groupper_->SetCriterion(criterion);
  groupper_->doItEmpty = true;
  groupper_->SetOutput(&groups_);
}

// Clears the output here because groupper_ is destroyed only after this body runs. This way the
// groupper no longer refers to the caller's entity when it goes away.
KatDleMaj::~KatDleMaj() { groupper_->SetOutput(nullptr); }

void KatDleMaj::Pridej(framework::TElement& compartment) { Zarad(&compartment); }

// Walks depth first: the element is grouped before its children, in index order. A deleted-set
// element is skipped together with its whole subtree, and so is a non-entity element, so such
// elements are never passed to the groupper.
void KatDleMaj::Zarad(framework::TElement* element) {
  if (element == nullptr || IsDeletedSet(element)) return;
  // Property colours and cadastre tables carry no owner.
  if (element->Is<forest::TVlastnostiMN>() || element->Is<forest::TFPole>()) return;
  auto* entity = element->As<framework::TEntity>();
  if (entity == nullptr) return;
  groupper_->SetInput(element);
  groupper_->DoIt();
  for (int i = 0; i < entity->Count(); ++i) Zarad(entity->GetElement(i));
}

void VytvorKatDleMaj(framework::TEntity& groups, const std::function<forest::TOddeleni*()>& next,
                     const std::function<void(const std::string&)>& status) {
  KatDleMaj grouping(groups);
  while (forest::TOddeleni* compartment = next()) {
    if (status) status(" Načítám majitele a katastry z oddělení " + std::to_string(compartment->GetODD()));
    grouping.Pridej(*compartment);
  }
}

// Example: code "5" with kind "1" holding cadastres "600" and "___" yields one row
// {"5","1","600"}. Code "5" with kind "___" yields nothing at all. Second-level elements that are
// not entities are skipped.
std::vector<SkupinaMaj> SkupinyMaj(const framework::TEntity& groups) {
  std::vector<SkupinaMaj> out;
  for (int i = 0; i < groups.Count(); ++i) {
    auto* kod = groups.GetElement(i) ? groups.GetElement(i)->As<framework::TEntity>() : nullptr;
    if (kod == nullptr) continue;
    for (int j = 0; j < kod->Count(); ++j) {
      auto* druh = kod->GetElement(j) ? kod->GetElement(j)->As<framework::TEntity>() : nullptr;
      if (druh == nullptr || druh->Name() == kBezHodnoty) continue;
      for (int k = 0; k < druh->Count(); ++k) {
        framework::TElement* ku = druh->GetElement(k);
        if (ku == nullptr || ku->Name() == kBezHodnoty) continue;
        out.push_back({kod->Name(), druh->Name(), ku->Name()});
      }
    }
  }
  return out;
}

std::int32_t PocetRadkuMAJ(const framework::TEntity& groups) {
  return static_cast<std::int32_t>(SkupinyMaj(groups).size());
}

// One row per group, in the order SkupinyMaj returns them, and the header row count is that same
// number. The lost-character counter is read before and after converting each name to tell whether
// that name lost characters. lossReported limits the warning to the first owner whose name lost
// any.
void ZapisMajFst(const std::filesystem::path& dir, const framework::TEntity& groups, forest::TLHC& lhc,
                 forest::tciselnik* ciselniky) {
  const std::vector<SkupinaMaj> skupiny = SkupinyMaj(groups);
  forest::TTable* majetky = ciselniky != nullptr ? ciselniky->Table("tb_Majetky") : nullptr;
  const std::string lhcKod = FstInteger(lhc.GetLHC_KOD());
  std::string rows;
  bool lossReported = false;
  for (const SkupinaMaj& s : skupiny) {
    const std::string nazev =
        ciselniky != nullptr ? forest::NazevZCiselniku(majetky, "MAJ_KOD", s.majKod, true, "MAJ_NAZ") : "";
    const std::size_t lost = FstTextsWithLostCharacters();
    const std::string nazevFst = FstText(nazev, false);
    if (FstTextsWithLostCharacters() != lost && !lossReported) {
      lossReported = true;  // the first owner is named
      platform::ui().warning("Soubor MAJ.FST, sloupec MAJ_NAZ: znaky, které kódová stránka 852 nemá, se zapisují "
                             "jako \"?\" (poprvé u MAJ_KOD " + s.majKod + ").");
    }
    // Twelve columns matching the header: LHC_KOD, MAJ_KOD, KU_KOD, MAJ_NAZ, MAJ_DRUH, then "0"
    // for LV, then six separators that leave PARCIS through PUPFL empty.
    rows += lhcKod + "@" + FstText(s.majKod, true) + "@" + FstText(s.kuKod, true) + "@" + nazevFst + "@" +
            FstText(s.majDruh, true) + "@0@@@@@@";
    rows += kKonecRadku;
  }
  WriteFstFile(FstPath(dir, "MAJ.FST"),
               DataFileHeader({"LHC_KOD", "MAJ_KOD", "KU_KOD", "MAJ_NAZ", "MAJ_DRUH", "LV", "PARCIS",
                               "PARPOD", "PARDIL", "PARVYM", "DRUH_POZ", "PUPFL"},
                              static_cast<std::int64_t>(skupiny.size())),
               {}, rows);
}

}  // namespace lestra::formats::standard
