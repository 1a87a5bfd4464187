// The forest layer's creatable classes, registered at program start.
#include "forest/ciselnemor.h"
#include "forest/ciselnik.h"
#include "forest/database_class.h"
#include "forest/dilec.h"
#include "forest/drevina.h"
#include "forest/etaz.h"
#include "forest/keyed_lists.h"
#include "forest/forest_sets.h"
#include "forest/lesni_string_list.h"
#include "forest/lhc.h"
#include "forest/nasobny_vlastnik.h"
#include "forest/neporostni.h"
#include "forest/oddeleni.h"
#include "forest/ow_popis_text.h"
#include "forest/plosny_prvek.h"
#include "forest/porost.h"
#include "forest/porostni_skupina.h"
#include "forest/poskozeni.h"
#include "forest/radek_lh_evidence.h"
#include "forest/registration.h"
#include "forest/vlastnosti.h"
#include "forest/zalesneni.h"

namespace lestra::forest {

// Adds each creatable forest class to the registry r by passing its StaticClass() record to
// AddClass, in the grouped order below. A set finds its member class by the class name it was
// constructed with; for example, TDrevinaMN is built with "TDrevina". So a member class has to be
// registered here before its set can make members from a name.
void RegisterForestClasses(framework::TNemorClasses& r) {
  // Base and sets.
  r.AddClass(TObecnyLesniPrvek::StaticClass());
  // TLesniMnozina is the base that the hierarchy sets below construct with a member class name and
  // a short name.
  r.AddClass(TLesniMnozina::StaticClass());
  r.AddClass(TVlastnosti::StaticClass());
  r.AddClass(TVlastnostiMN::StaticClass());
  r.AddClass(TVlastnostiSloupcu::StaticClass());
  r.AddClass(TVlastnostiSloupcuMN::StaticClass());
  r.AddClass(TLesniStringListElement::StaticClass());
  // tciselnik is the code-list holder whose list tables TDatabaseClass::BindCodeList falls back
  // to.
  r.AddClass(tciselnik::StaticClass());
  // The browsing wrapper and its mixture-table subclass.
  r.AddClass(TDatabaseClass::StaticClass());
  r.AddClass(TDatabaseMel_DrevClass::StaticClass());
  // TVirtualElement is the row element that TDatabaseClass::RowElement creates and reuses, one per
  // wrapper.
  r.AddClass(TVirtualElement::StaticClass());
  // Sets of the forest hierarchy.
  r.AddClass(TOddeleniMN::StaticClass());
  // Each hierarchy set is registered here; its member class is registered in a later group.
  r.AddClass(TDilecMN::StaticClass());
  r.AddClass(TPorostMN::StaticClass());
  r.AddClass(TPorostniSkupinaMN::StaticClass());
  r.AddClass(TEtazMN::StaticClass());
  r.AddClass(TDrevinaMN::StaticClass());
  r.AddClass(TPoskozeniMN::StaticClass());
  r.AddClass(TZalesneniMN::StaticClass());
  r.AddClass(TBezlesiMN::StaticClass());
  r.AddClass(TJinyPozemekMN::StaticClass());
  r.AddClass(TOstatniMN::StaticClass());
  r.AddClass(TKategorie1MN::StaticClass());
  r.AddClass(TZvlStMN::StaticClass());
  r.AddClass(TOrg_UrovenMN::StaticClass());
  r.AddClass(TCastParcelyMN::StaticClass());
  r.AddClass(TNasobny_VlastnikMN::StaticClass());
  // The management-set holder, its records and their sets.
  r.AddClass(TCiselNemor::StaticClass());
  // From here each record class is followed by its own set class, as pairs.
  r.AddClass(THospSoubPhs::StaticClass());
  r.AddClass(THospSoubPhsMN::StaticClass());
  r.AddClass(TLesTypPhs::StaticClass());
  r.AddClass(TLesTypPhsMN::StaticClass());
  r.AddClass(TDrKtgPhs::StaticClass());
  r.AddClass(TDrKtgPhsMN::StaticClass());
  r.AddClass(TSpecPodHSPhs::StaticClass());
  r.AddClass(TSpecPodHSPhsMN::StaticClass());
  r.AddClass(TProbirkaPhs::StaticClass());
  r.AddClass(TProbirkaPhsMN::StaticClass());
  r.AddClass(TCisHs::StaticClass());
  r.AddClass(TCisHsMN::StaticClass());
  r.AddClass(TMZDHospSoub::StaticClass());
  r.AddClass(TMZDHospSoubMN::StaticClass());
  r.AddClass(TKodPopis::StaticClass());
  r.AddClass(TKodPopisMN::StaticClass());
  r.AddClass(TOrgUr::StaticClass());
  r.AddClass(TOrgUrMN::StaticClass());
  r.AddClass(TOLH::StaticClass());
  r.AddClass(TOLHMN::StaticClass());
  r.AddClass(Tmajetky::StaticClass());
  r.AddClass(TmajetkyMN::StaticClass());
  r.AddClass(TTypRozhodnuti::StaticClass());
  r.AddClass(TTypRozhodnutiMN::StaticClass());
  r.AddClass(TMajPoPorostech::StaticClass());
  r.AddClass(TMajPoPorostechMN::StaticClass());
  r.AddClass(TVybText::StaticClass());
  r.AddClass(TVybTextMN::StaticClass());
  r.AddClass(TTransforDleMajitele::StaticClass());
  r.AddClass(TTransforDleMajiteleMN::StaticClass());
  // The forest hierarchy, under its own names (the sets look their members up
  // by them) and under the names model files carry.
  r.AddClass(TLesniPrvek::StaticClass());
  r.AddClass(TLesniSlozenyPrvek::StaticClass());
  // The hierarchy under its own class names; the sets look their members up by these names.
  r.AddClass(TLHC::StaticClass());
  r.AddClass(TOddeleni::StaticClass());
  r.AddClass(TDilec::StaticClass());
  r.AddClass(TPorost::StaticClass());
  // The "Moje" subclasses add nothing to their bases, as TDilecMoje shows. They are registered so
  // that model files naming them can be loaded.
  r.AddClass(TLHCMoje::StaticClass());
  r.AddClass(TOddeleniMoje::StaticClass());
  r.AddClass(TDilecMoje::StaticClass());
  r.AddClass(TPorostMoje::StaticClass());
  r.AddClass(TFPole::StaticClass());
  r.AddClass(TRadekPole::StaticClass());
  r.AddClass(TNasobny_Vlastnik::StaticClass());
  r.AddClass(TOwPopisText::StaticClass());
  r.AddClass(TOwPopisTextMN::StaticClass());
  // Area elements below a stand and the stand's keyed lists.
  r.AddClass(TLesniPlosnyPrvek::StaticClass());
  r.AddClass(TLesniPlosnyNeporostniPrvek::StaticClass());
  r.AddClass(TPorostniSkupina::StaticClass());
  r.AddClass(TPorostniSkupinaMoje::StaticClass());
  r.AddClass(TCastParcely::StaticClass());
  r.AddClass(TBezlesi::StaticClass());
  r.AddClass(TJinyPozemek::StaticClass());
  r.AddClass(TOstatni::StaticClass());
  r.AddClass(TKategorie1::StaticClass());
  r.AddClass(TZvlSt::StaticClass());
  r.AddClass(TOrg_Uroven::StaticClass());
  // Storeys, species rows, damage, afforestation and record rows.
  r.AddClass(TEtaz::StaticClass());
  // TEtazMoje is the storey's file name, registered next to TEtaz.
  r.AddClass(TEtazMoje::StaticClass());
  r.AddClass(TDrevina::StaticClass());
  r.AddClass(TPoskozeni::StaticClass());
  r.AddClass(TZalesneni::StaticClass());
  // The record row and its set, registered as a pair like the code-list records above.
  r.AddClass(TRadekLHEvidence::StaticClass());
  r.AddClass(TRadekLHEvidenceMN::StaticClass());
}

// Registers into the process-wide registry framework::NemorClasses() at most once, however many
// times this is called.
void RegisterForestClasses() {
  // The flag is set before registering. A nested call, or a later call after AddClass threw,
  // therefore returns without adding anything again.
  static bool done = false;
  if (done) return;
  done = true;
  // Delegates to the overload above with the global registry.
  RegisterForestClasses(framework::NemorClasses());
}

}  // namespace lestra::forest
