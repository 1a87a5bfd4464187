#include "forest/vlastnosti.h"

#include "framework/name_compare.h"

namespace lestra::forest {

LESTRA_PROPERTIES(TVlastnosti) {
  c.Computed<&TVlastnosti::GetBarva_cis>("barva_cis");
}

TVlastnostiMN::TVlastnostiMN() : TLesniMnozina(TVlastnosti::StaticClass(), "VLAS") {}

namespace {
char foldAscii(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

// Equal, letter case aside; ASCII letter by letter, other text by the full rule.
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (static_cast<unsigned char>(a[i]) >= 0x80 || static_cast<unsigned char>(b[i]) >= 0x80)
      return framework::SameTextIgnoringCase(a, b);
    if (foldAscii(a[i]) != foldAscii(b[i])) return false;
  }
  return true;
}
}  // namespace

bool TVlastnostiMN::JeStatusem(const TElement* member, std::string_view property) const {
  if (member == nullptr || !member->InheritsFrom(TVlastnosti::StaticClass())) return false;
  const std::string& name = static_cast<const TVlastnosti*>(member)->StoredName();
  const std::string& prefix = GetPredponaName();
  if (name.size() != prefix.size() + 1 + property.size()) return false;
  const std::string_view n(name);
  if (n[prefix.size()] != ' ') return false;
  const std::string_view p = n.substr(0, prefix.size()), rest = n.substr(prefix.size() + 1);
  // Statuses are named as the property is spelt; letter case decides only otherwise.
  if (rest == property && p == prefix) return true;
  return sameName(p, prefix) && sameName(rest, property);
}

TVlastnosti* TVlastnostiMN::Status(std::string_view property) {
  for (TElement* member : Elements())
    if (JeStatusem(member, property)) return static_cast<TVlastnosti*>(member);
  return nullptr;
}

TVlastnosti* TVlastnostiMN::Status(std::string_view property, std::size_t& hint) {
  const auto members = Elements();
  if (hint < members.size() && JeStatusem(members[hint], property)) return static_cast<TVlastnosti*>(members[hint]);
  for (std::size_t i = 0; i < members.size(); ++i)
    if (JeStatusem(members[i], property)) {
      hint = i;
      return static_cast<TVlastnosti*>(members[i]);
    }
  return nullptr;
}

void TVlastnostiMN::PridejStatusy(std::span<const std::string_view> properties) {
  const bool mohouBytDvakrat = Count() > 0;
  TElement* predposledni = nullptr;
  TElement* posledni = nullptr;
  std::string name = GetPredponaName() + " ";
  const std::size_t base = name.size();
  for (std::string_view property : properties) {
    if (mohouBytDvakrat && Status(property) != nullptr) continue;
    auto* status = new TVlastnosti();
    name.resize(base);
    name.append(property);
    status->SetName(name);
    TObecnyLesniPrvek::SetNextElement(status);
    predposledni = posledni;
    posledni = status;
  }
  if (posledni == nullptr) return;
  // The previous current one is remembered by name, as by SetNovyPrvek.
  std::string stare = GetJmenoAktualnihoPrvku();
  if (predposledni != nullptr) {
    const std::string full = predposledni->Name();
    stare = full.size() > base ? full.substr(base) : std::string(kPrvekNeni);
  }
  SetAktualniPrvek(posledni);
  SetJmenoStarehoPrvku(stare);
}

LESTRA_PROPERTIES(TVlastnostiMN) {}

LESTRA_PROPERTIES(TVlastnostiSloupcu) {}

TVlastnostiSloupcuMN::TVlastnostiSloupcuMN()
    : TLesniMnozina(TVlastnostiSloupcu::StaticClass(), "SLOUP") {}

LESTRA_PROPERTIES(TVlastnostiSloupcuMN) {}

}  // namespace lestra::forest
