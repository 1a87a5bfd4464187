#pragma once
// The owner/cadastre grouping of a unit ("KatDleMaj") and the owner file
// MAJ.FST built from it: first level the owner code (MAJ_KOD), second the
// owner kind (MAJ_DRUH), third the cadastre (KU_KOD); "___" names the group of
// the elements that lack the value.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/element.h"

namespace lestra::framework {
class TGroupper;
}
namespace lestra::forest {
class TLHC;
class TOddeleni;
class tciselnik;
}  // namespace lestra::forest

namespace lestra::formats::standard {

// Files the elements of compartments into a grouping entity (not owned)
// through a groupper tool with the criteria MAJ_KOD, MAJ_DRUH, KU_KOD. The
// groups hold only their names: compartments are freed after they are
// grouped, so the groups keep no reference to their elements. Elements in
// sets of deleted members are not grouped.
class KatDleMaj {
 public:
  explicit KatDleMaj(framework::TEntity& groups);
  ~KatDleMaj();
  KatDleMaj(const KatDleMaj&) = delete;
  KatDleMaj& operator=(const KatDleMaj&) = delete;

  void Pridej(framework::TElement& compartment);

 private:
  void Zarad(framework::TElement* element);
  framework::TEntity& groups_;
  std::unique_ptr<framework::TGroupper> groupper_;
};

// The whole grouping for the session: every compartment that next yields
// (nullptr ends; placing the next one in the unit frees the last), with
// " Načítám majitele a katastry z oddělení " + its number on the status line.
void VytvorKatDleMaj(framework::TEntity& groups, const std::function<forest::TOddeleni*()>& next,
                     const std::function<void(const std::string&)>& status);

// One MAJ.FST row: owner code, owner kind and cadastre (the group names).
struct SkupinaMaj {
  std::string majKod, majDruh, kuKod;
};
// The third-level groups not named "___" under second-level groups not named "___".
std::vector<SkupinaMaj> SkupinyMaj(const framework::TEntity& groups);
// Their number (the row count of MAJ.FST).
std::int32_t PocetRadkuMAJ(const framework::TEntity& groups);

// MAJ.FST in dir: 12 columns, a row per group of SkupinyMaj with the owner
// name from the owners' code list (MAJETKY, not blanked), LV 0 and six empty
// columns. Throws std::runtime_error naming the file on failure.
void ZapisMajFst(const std::filesystem::path& dir, const framework::TEntity& groups,
                 forest::TLHC& lhc, forest::tciselnik* ciselniky);

}  // namespace lestra::formats::standard
