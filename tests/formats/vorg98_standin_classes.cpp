/*
 * Defines four forest element classes (TEtaz, TDrevina, TPoskozeni, TZalesneni), each with one key
 * property and a few plain fields, and adds them to the class registry only when no class of the
 * same name is already there. Each key setter normalises the value, stores it, and then renames
 * the element in its set with PrejmenujVMnozine, so the set name follows the stored key. The
 * LESTRA_PROPERTIES blocks expose the keys and fields under their table column names.
 */
#include "vorg98_standin_classes.h"

#include <cctype>
#include <cstdint>
#include <string>

#include "forest/lesni_prvek.h"
#include "framework/class_registry.h"
#include "framework/text_helpers.h"

namespace lestra::formats::vorg98::standin {

namespace {
// Removes spaces, upper-cases the rest and right-pads it with spaces to at least three characters,
// so "s m" becomes "SM ". Longer keys are kept whole, because max keeps the larger size.
std::string upperKey(const std::string& v) {
  std::string k = framework::upperCaseText(framework::RemoveSpaces(v));
  k.resize(std::max<std::size_t>(k.size(), 3), ' ');
  return k;
}
}  // namespace

class TEtaz : public forest::TLesniPrvek {
  LESTRA_CLASS(TEtaz, forest::TLesniPrvek)
  const std::string& GetETAZ() const { return etaz_; }
  // Lower-cases the value and measures its length without spaces. A one-character core is centred,
  // so "2" becomes " 2 ". A two-character core is padded on the right when its second character is
  // a digit ("a1" becomes "a1 ") and on the left otherwise ("1a" becomes " 1a"). Any other length
  // keeps the lower-cased input with its own spaces.
  void SetETAZ(const std::string& v) {
    std::string k = framework::lowerCaseText(v);
    const std::string core = framework::RemoveSpaces(k);
    if (core.size() == 1) k = " " + core + " ";
    else if (core.size() == 2) k = std::isdigit(static_cast<unsigned char>(core[1])) ? core + " " : " " + core;
    etaz_ = k;
    // Renaming comes after the assignment, so the set name is the normalised key rather than the
    // raw input.
    forest::PrejmenujVMnozine(this, etaz_);
  }
  // Both getters return the constant 0 and are registered with no setter.
  std::int32_t GetEtaz_TV() const { return 0; }
  std::int32_t GetEtaz_TO() const { return 0; }

  std::string etaz_, tvNal_, toNal_, toDuvod_, toZpusob_, proNal_;
  std::int32_t rok_ = 0, tvPoc_ = 0, proPoc_ = 0;
  double tvP_ = 0, toP_ = 0, proP_ = 0;
};

class TDrevina : public forest::TLesniPrvek {
  LESTRA_CLASS(TDrevina, forest::TLesniPrvek)
  std::string GetDR_ZKR() const { return framework::TrimSpacesAndNuls(zkr_); }
  void SetDR_ZKR(const std::string& v) {
    zkr_ = upperKey(v);
    forest::PrejmenujVMnozine(this, zkr_);
  }
  std::string zkr_;
  std::int32_t procSous_ = 0;
};

class TPoskozeni : public forest::TLesniPrvek {
  LESTRA_CLASS(TPoskozeni, forest::TLesniPrvek)
  std::int32_t GetPOSKOZ_D() const { return d_; }
  void SetPOSKOZ_D(std::int32_t v) {
    d_ = v;
    // The set name is the decimal text of the number, so 12 gives "12".
    forest::PrejmenujVMnozine(this, std::to_string(v));
  }
  std::int32_t d_ = 0, r_ = 0;
};

class TZalesneni : public forest::TLesniPrvek {
  LESTRA_CLASS(TZalesneni, forest::TLesniPrvek)
  std::string GetZAL_DR() const { return framework::TrimSpacesAndNuls(dr_); }
  void SetZAL_DR(const std::string& v) {
    dr_ = upperKey(v);
    forest::PrejmenujVMnozine(this, dr_);
  }
  std::string dr_, druh_;
  double p_ = 0;
  std::int32_t podil_ = 0, zpZad_ = 0;
};

LESTRA_PROPERTIES(TEtaz) {
  using T = TEtaz;
  // Because this is registered with both getter and setter, text assigned to ETAZ passes through
  // SetETAZ's normalisation and set renaming.
  c.Computed<&T::GetETAZ, &T::SetETAZ>("ETAZ", framework::Saving::Saved);
  c.Field<&T::rok_>("Rok_zjisteni_zasoby");
  c.Field<&T::tvP_>("TV_P");
  c.Field<&T::tvNal_>("TV_NAL");
  c.Field<&T::tvPoc_>("TV_POC");
  c.Field<&T::toP_>("TO_P");
  c.Field<&T::toNal_>("TO_NAL");
  c.Field<&T::toDuvod_>("TO_DUVOD");
  c.Field<&T::toZpusob_>("TO_ZPUSOB");
  c.Field<&T::proP_>("PRO_P");
  c.Field<&T::proNal_>("PRO_NAL");
  c.Field<&T::proPoc_>("PRO_POC");
  c.Computed<&T::GetEtaz_TV>("Etaz_TV");
  c.Computed<&T::GetEtaz_TO>("Etaz_TO");
}

LESTRA_PROPERTIES(TDrevina) {
  using T = TDrevina;
  c.Computed<&T::GetDR_ZKR, &T::SetDR_ZKR>("DR_ZKR", framework::Saving::Saved);
  c.Field<&T::procSous_>("PROC_SOUS");
}

LESTRA_PROPERTIES(TPoskozeni) {
  using T = TPoskozeni;
  c.Computed<&T::GetPOSKOZ_D, &T::SetPOSKOZ_D>("POSKOZ_D", framework::Saving::Saved);
  c.Field<&T::r_>("POSKOZ_R");
}

LESTRA_PROPERTIES(TZalesneni) {
  using T = TZalesneni;
  c.Field<&T::druh_>("ZAL_DRUH");
  c.Field<&T::p_>("ZAL_P");
  c.Computed<&T::GetZAL_DR, &T::SetZAL_DR>("ZAL_DR", framework::Saving::Saved);
  c.Field<&T::podil_>("ZAL_DR_P");
  c.Field<&T::zpZad_>("ZpZadZal");
}

// Looks each class up by name first, so an already-registered class of that name is left in place
// and repeated calls add nothing.
void registerMissingStoreyClasses() {
  auto& r = framework::NemorClasses();
  if (!r.FindClass("TEtaz")) r.AddClass(TEtaz::StaticClass());
  if (!r.FindClass("TDrevina")) r.AddClass(TDrevina::StaticClass());
  if (!r.FindClass("TPoskozeni")) r.AddClass(TPoskozeni::StaticClass());
  if (!r.FindClass("TZalesneni")) r.AddClass(TZalesneni::StaticClass());
}

}  // namespace lestra::formats::vorg98::standin
