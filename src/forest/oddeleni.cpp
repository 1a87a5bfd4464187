/*
 * Implements the compartment, which reaches its sub-compartments through the child set returned by
 * DilecMN. Each lookup (current, by index, by name) goes through that set and answers nullptr when
 * the set or member is missing. Id_z_Orgur, DoplnStrukturu and NaplnPopisyPorostu walk the first
 * or every sub-compartment and its stands, with DoplnStrukturu filling "-" placeholders and making
 * the first members current. NaplnPopisyPorostu matches old description records to
 * sub-compartments by compartment number and letter. The properties block registers which values
 * are saved.
 */
#include "forest/oddeleni.h"

#include <exception>
#include <string>

#include "forest/dilec.h"
#include "forest/lhc.h"
#include "forest/ow_popis_text.h"
#include "forest/porost.h"
#include "platform/ui_port.h"

namespace lestra::forest {

namespace {

// The caption of a description line of the old records (lines from 1).
std::string PopisekRadku(int line) {
  switch (line) {
    case 2: return "Popis porostu: ";
    case 5: return "Zdravotní stav: ";
    case 6: return "Plán hosp.opatření: ";
    case 8: return "Perspektivní záměr: ";
    default: return std::string(22, ' ');
  }
}

}  // namespace

TOddeleni::TOddeleni() { SetPuvodni_oznaceni("-1"); }

void TOddeleni::SetODD(std::int32_t value) {
  odd_ = value;
  // The set member is renamed to the decimal text of the number, e.g. 12 becomes "12".
  PrejmenujVMnozine(this, std::to_string(value));
}

std::int32_t TOddeleni::GetOwnerLHC_KOD() {
  TLHC* lhc = OwnerLHC();
  return lhc ? lhc->GetLHC_KOD() : 0;
}

std::string TOddeleni::GetOwnerLHC_NAZ() {
  TLHC* lhc = OwnerLHC();
  return lhc ? lhc->GetLHC_NAZ() : std::string();
}

TDilecMN* TOddeleni::DilecMN() {
  // step records how far the lookup got, so the message can tell a failure inside Potomek ("2")
  // from one before it.
  const char* step = "1";
  try {
    step = "2";
    TDilecMN* set = Potomek<TDilecMN>("DilecMN");
    step = "3";
    return set;
  } catch (const std::exception&) {
    // Only std::exception is caught; the failure is shown to the user and nullptr returned, which
    // every caller in this file checks.
    platform::ui().message(std::string("Chyba v dílecMN \"").append(step).append("\""));
    return nullptr;
  }
}

TDilec* TOddeleni::Dilec() {
  TDilecMN* set = DilecMN();
  TElement* current = set ? set->GetAktualniPrvek() : nullptr;
  return current ? current->As<TDilec>() : nullptr;
}

TDilec* TOddeleni::DilecNa(int i) {
  TDilecMN* set = DilecMN();
  if (set == nullptr || i < 0 || i >= set->Count()) return nullptr;
  TElement* e = set->GetElement(i);
  return e ? e->As<TDilec>() : nullptr;
}

TDilec* TOddeleni::DilecJmenem(const std::string& name) {
  TDilecMN* set = DilecMN();
  if (set == nullptr) return nullptr;
  // A previous selection is restored only if one existed and is really a member of the set.
  const bool hadCurrent = set->GetAktualniPrvek() != nullptr && set->AktualniJePrvkem();
  const std::string previous = hadCurrent ? set->GetJmenoAktualnihoPrvku() : std::string();
  // Selecting by name makes the matching member current; found is then read back from the set.
  set->SetJmenoAktualnihoPrvku(name);
  TElement* found = set->GetAktualniPrvek();
  // Resetting the selection afterwards leaves the set's current member as it was before the
  // lookup.
  set->SetJmenoAktualnihoPrvku(hadCurrent ? previous : std::string("Ahoj"));
  return found ? found->As<TDilec>() : nullptr;
}

std::int32_t TOddeleni::Id_z_Orgur() {
  TDilec* dilec = DilecNa(0);
  TPorost* porost = dilec ? dilec->PorostNa(0) : nullptr;
  if (porost == nullptr) return 0;
  // Reads ORG_UROVEN of the i-th organisation level as a 64-bit number, 0 when that level is
  // missing, so the weighted sum below is computed without 32-bit overflow.
  auto level = [&](int i) {
    TElement* member = porost->Org_Uroven(i);
    return member ? static_cast<std::int64_t>(CiselnaVlastnost(member, "ORG_UROVEN")) : 0;
  };
  TLHC* lhc = OwnerLHC();
  if (lhc != nullptr && lhc->GetPUVOD_DAT() == "LHP 160") return static_cast<std::int32_t>(level(0));
  // Levels 2, 15 and 7 give 2 * 1000000 + 15 * 1000 + 7 = 2015007.
  return static_cast<std::int32_t>(level(0) * 1000000 + level(1) * 1000 + level(2));
}

void TOddeleni::DoplnStrukturu() {
  TDilecMN* set = DilecMN();
  if (set == nullptr) return;
  // An empty set gets the member "-", whose DIL is also "-", with the stand "-".
  if (set->GetPocetPrvku() == 0) {
    set->SetNovyPrvek("-");
    TElement* created = set->GetAktualniPrvek();
    if (TDilec* dilec = created ? created->As<TDilec>() : nullptr) {
      dilec->SetDIL("-");
      dilec->PridejPorostPomlcka();
    }
    return;
  }
  // The first sub-compartment is made current before the walk; each stand set and group set gets
  // the same treatment below.
  set->SetAktualniPrvek(set->GetElement(0));
  for (TElement* e : set->Elements()) {
    TDilec* dilec = e ? e->As<TDilec>() : nullptr;
    if (dilec == nullptr) continue;
    TPorostMN* stands = dilec->PorostMN();
    if (stands->GetPocetPrvku() == 0) {
      dilec->PridejPorostPomlcka();
      continue;
    }
    stands->SetAktualniPrvek(stands->GetElement(0));
    for (TElement* s : stands->Elements()) {
      TPorost* porost = s ? s->As<TPorost>() : nullptr;
      if (porost == nullptr) continue;
      TPorostniSkupinaMN* groups = porost->PorostniSkupinaMN();
      // A stand without groups keeps its group set untouched.
      if (groups->Count() > 0) groups->SetAktualniPrvek(groups->GetElement(0));
    }
  }
}

void TOddeleni::NaplnPopisyPorostu(TOwPopisTextMN& zaznamy) {
  TDilecMN* set = DilecMN();
  if (set == nullptr) return;
  for (TElement* e : set->Elements()) {
    TDilec* dilec = e ? e->As<TDilec>() : nullptr;
    if (dilec == nullptr) continue;
    for (TElement* s : dilec->PorostMN()->Elements()) {
      TPorost* porost = s ? s->As<TPorost>() : nullptr;
      if (porost == nullptr) continue;
      TOwPopisText* record = nullptr;
      for (TElement* z : zaznamy.Elements()) {
        auto* candidate = z ? z->As<TOwPopisText>() : nullptr;
        // Records match on compartment number and sub-compartment letter only, so every stand of
        // one sub-compartment receives the same text.
        if (candidate == nullptr || candidate->GetODD() != odd_ ||
            candidate->GetPORDIL() != dilec->GetDIL())
          continue;
        if (record == nullptr) {
          record = candidate;
        } else {
          // A second matching record is reported and the search stops, keeping the first one.
          platform::ui().message(std::string("Pro porost ")
                                     .append(porost->CeleOznaceni())
                                     .append(" se vyskytuje více textů."));
          break;
        }
      }
      if (record == nullptr) continue;
      const auto& lines = record->Radky();
      for (int line = 2; line <= 9 && line <= static_cast<int>(lines.size()); ++line)
        porost->PridejRadekTextu(PopisekRadku(line) + lines[static_cast<std::size_t>(line - 1)]);
    }
  }
}

LESTRA_PROPERTIES(TOddeleni) {
  using T = TOddeleni;
  // ODD is saved through SetODD, so loading renames the compartment; Ulozeno stays in memory only.
  c.Computed<&T::GetODD, &T::SetODD>("ODD", framework::Saving::Saved);
  c.Alias<&T::GetODD_ID, &T::SetODD_ID>("ODD_ID");
  c.Computed<&T::GetOwnerLHC_KOD>("OwnerLHC_KOD");
  c.Computed<&T::GetOwnerLHC_NAZ>("OwnerLHC_NAZ");
  c.Computed<&T::DilecMN>("DilecMN");
  c.Computed<&T::SmazanyDilecMN>("SmazanyDilecMN");
  c.Computed<&T::Dilec>("Dilec");
  c.Field<&T::ulozeno_>("Ulozeno", framework::Saving::NotSaved);
}

LESTRA_PROPERTIES(TOddeleniMoje) {}

}  // namespace lestra::forest
