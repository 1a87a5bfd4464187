/*
 * Implements TLesniMnozina, a set that holds members of one class named with a common prefix and
 * tracks one of them as the current member. New members go through NovyClen and SetNextElement,
 * which checks the member's class, prefixes its name, optionally frees the other members and makes
 * the new one current. SetAktualniPrvek keeps the short name of the member it replaces in
 * JmenoStarehoPrvku. Lookups and sums read member properties as text, and lookups compare values
 * upper-cased and trimmed. A .UZI ini file beside the data file records which computer writes, and
 * SetPouzeCteni claims or releases that lock.
 */
#include "forest/lesni_mnozina.h"

#include <exception>
#include <stdexcept>
#include <vector>

#include "framework/class_registry.h"
#include "framework/name_compare.h"
#include "framework/number_text.h"
#include "framework/property.h"
#include "framework/text_helpers.h"
#include "platform/file_system.h"
#include "platform/home.h"
#include "platform/ini_file.h"
#include "platform/ui_port.h"

namespace lestra::forest {
namespace {

// Section and key of the lock file that hold the name of the computer currently writing.
constexpr const char* kSekceSdileni = "Sdileni";
constexpr const char* kKlicSdileni = "Prave_uziva";

// Drops leading and trailing bytes up to the space character, so tabs, line breaks and NULs go
// too.
std::string Trimmed(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return std::string(text.substr(b, e - b));
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         framework::SameTextIgnoringCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

std::string NormalizovanaHodnota(std::string_view text) {
  // Upper-cases before trimming; every value lookup compares through this, so " ab " matches "AB".
  return Trimmed(framework::upperCaseText(text));
}

// Each constructor sets the history "h" that SetPouzeCteni shows in its error message.
TLesniMnozina::TLesniMnozina() { SetHistorie("h"); }

TLesniMnozina::TLesniMnozina(std::string_view memberClassName, std::string_view prefix)
    : predponaName_(prefix), memberClassName_(memberClassName) {
  SetHistorie("h");
}

TLesniMnozina::TLesniMnozina(const ClassInfo& memberClass, std::string_view prefix)
    : predponaName_(prefix), memberClassName_(memberClass.Name()), memberClass_(&memberClass) {
  // Given a ClassInfo the class is known at once; the name-only constructor leaves it to be
  // resolved in TridaPrvku.
  SetHistorie("h");
}

const ClassInfo* TLesniMnozina::TridaPrvku() {
  // Only a found class is cached, so an unregistered name is searched again on each call.
  if (memberClass_ == nullptr && !memberClassName_.empty())
    memberClass_ = framework::NemorClasses().FindClass(memberClassName_);
  return memberClass_;
}

TElement* TLesniMnozina::NovyClen() {
  if (const ClassInfo* c = TridaPrvku()) return c->Create();
  // Not registered: the registry reports it ("Neregistrovaný element: T...").
  std::string_view name = memberClassName_;
  // The registry is asked for the name without its leading T, so "TZvlSt" becomes "ZvlSt".
  if (!name.empty() && name.front() == 'T') name.remove_prefix(1);
  return framework::CreateElementByClassName(name);
}

// ------------------------------------------------------------ current member

bool TLesniMnozina::AktualniJePrvkem() const {
  TElement* current = aktualni_.get();
  // A non-null current pointer is not enough; the element must also be found among this set's
  // elements.
  return current != nullptr && IndexOfElement(current) >= 0;
}

std::string TLesniMnozina::GetJmenoAktualnihoPrvku() const {
  if (!AktualniJePrvkem()) return std::string(kPrvekNeni);
  std::string name = aktualni_.get()->Name();
  // The short name is what follows the prefix and its blank: prefix "Ktg" and name "Ktg 32a" give
  // "32a". A name too short to hold both reads as kPrvekNeni.
  if (name.size() < predponaName_.size() + 1) return std::string(kPrvekNeni);
  return name.substr(predponaName_.size() + 1);
}

void TLesniMnozina::SetAktualniPrvek(TElement* element) {
  // The outgoing member's short name is stored before switching, so JmenoStarehoPrvku names the
  // member just replaced.
  jmenoStarehoPrvku_ = GetJmenoAktualnihoPrvku();
  aktualni_ = element;
}

std::string TLesniMnozina::PlneJmeno(std::string_view shortName) const {
  std::string name = predponaName_;
  name += ' ';
  name.append(shortName);
  return name;
}

void TLesniMnozina::SetJmenoAktualnihoPrvku(const std::string& shortName) {
  // A short name not in the set leaves no current member.
  SetAktualniPrvek(FindElementByName(PlneJmeno(shortName)));
}

void TLesniMnozina::SetNovyPrvek(const std::string& shortName) {
  std::string name = PlneJmeno(shortName);
  // A duplicate is not added; the current member is cleared instead, so callers see null rather
  // than the existing member.
  if (FindElementByName(name) != nullptr) {
    SetAktualniPrvek(nullptr);
    return;
  }
  TElement* element = NovyClen();
  if (element == nullptr) {
    SetAktualniPrvek(nullptr);
    return;
  }
  element->SetName(name);
  // SetNextElement checks the class, adds the member and makes it current.
  SetNextElement(element);
}

void TLesniMnozina::SetNovyPrvekVzdy(const std::string& name) {
  // Unlike SetNovyPrvek there is no duplicate check, and the name is used as given; SetNextElement
  // adds the prefix when it is missing.
  TElement* element = NovyClen();
  if (element == nullptr) return;
  element->SetName(name);
  SetAktualniPrvek(element);
  SetNextElement(element);
}

void TLesniMnozina::SetNovyNeboAktualniPrvek(const std::string& shortName) {
  // Selects an existing member by short name and creates one only when none matches.
  SetJmenoAktualnihoPrvku(shortName);
  if (GetAktualniPrvek() == nullptr) SetNovyPrvek(shortName);
}

void TLesniMnozina::SetNextElement(TElement* element) {
  if (element == nullptr) return;
  const ClassInfo* c = TridaPrvku();
  // A member of the wrong class, or any member when the member class cannot be resolved, only gets
  // a message and is not added.
  if (c == nullptr || !element->InheritsFrom(*c)) {
    platform::ui().message("Prvek \"" + element->Name() + "\" neni typem pro mnozinu \"" +
                           Name() + "\"");
    return;
  }
  SetAktualniPrvek(element);
  // Names that already start with the prefix, in any case, are kept, so re-adding a member does
  // not prefix it twice.
  if (!StartsWithIgnoringCase(element->Name(), predponaName_))
    element->SetName(PlneJmeno(element->Name()));
  // With NechavatJenJedenPrvek, every other element of the member class is freed before the new
  // one is added.
  if (nechavatJenJedenPrvek_) {
    for (int i = Count() - 1; i >= 0; --i) {
      // The index is checked against Count() again after each free, so the loop stays in range
      // whatever FreeElement removed.
      if (i >= Count()) i = Count() - 1;
      if (i < 0) break;
      TElement* child = GetElement(i);
      if (child != nullptr && child != element && child->InheritsFrom(*c)) FreeElement(child);
    }
  }
  TObecnyLesniPrvek::SetNextElement(element);
  // Directly: the name of the member it replaced stays in JmenoStarehoPrvku.
  aktualni_ = element;
}

TElement* TLesniMnozina::GetAktualniPrvekVzdy() {
  if (TElement* current = aktualni_.get()) return current;
  // With no current member, one named "Vzdy" is created, so the result is null only when creation
  // or adding fails.
  SetNovyPrvekVzdy("Vzdy");
  return aktualni_.get();
}

TElement* TLesniMnozina::GetAktualniPrvekVzdyN() {
  if (TElement* current = aktualni_.get()) return current;
  // Prefers the first existing member over creating a new one.
  if (Count() > 0)
    SetAktualniPrvek(GetElement(0));
  else
    SetNovyPrvekVzdy("Vzdy");
  return aktualni_.get();
}

TElement* TLesniMnozina::GetAktualniPrvekKdyzJe() {
  if (TElement* current = aktualni_.get()) return current;
  // Falls back to the last member, or null for an empty set; this getter never creates a member.
  SetAktualniPrvek(Count() > 0 ? GetElement(Count() - 1) : nullptr);
  return aktualni_.get();
}

std::int32_t TLesniMnozina::GetPoradiAktualnihoPrvku() const {
  TElement* current = aktualni_.get();
  // No current member reads as 0, the same as the first position.
  return current ? IndexOfElement(current) : 0;
}

std::int32_t TLesniMnozina::GetPocetPrvku() {
  const ClassInfo* c = TridaPrvku();
  // Only elements of the member class are counted, not every child.
  return c ? CountOfClass(*c) : 0;
}

void TLesniMnozina::DalsiPrvek() {
  int i = IndexOfElement(aktualni_.get());
  // Stays on the last member rather than wrapping; a current member outside the set is left as it
  // is.
  if (i >= 0 && i < Count() - 1) SetAktualniPrvek(GetElement(i + 1));
}

// ---------------------------------------------------------- lookups and sums

TElement* TLesniMnozina::PrvekSNejvetsiHodnotou(std::string_view property) {
  TElement* best = nullptr;
  // Starts below any realistic value so the first parsed member wins; because the test is strict,
  // ties keep the earlier member.
  double greatest = -1e21;
  for (TElement* member : Elements()) {
    if (member == nullptr) continue;
    std::string text = member->GetPropertyText(property);
    double value;
    // Any unparsable value, empty text included, aborts the whole search with an exception.
    if (!framework::TryParseFloatText(text, value))
      throw std::invalid_argument("'" + text + "' is not a valid floating point value");
    if (value > greatest) {
      greatest = value;
      best = member;
    }
  }
  return best;
}

double TLesniMnozina::SoucetProperty(std::string_view property) {
  double total = 0;
  for (TElement* member : Elements())
    if (member != nullptr && member->HasProperty(property))
      total += framework::ParseFloatText(member->GetPropertyText(property));
  return total;
}

std::string TLesniMnozina::SpojeneHodnotyProperty(std::string_view property,
                                                  std::string_view separator) {
  std::string result;
  for (TElement* member : Elements()) {
    if (member == nullptr || !member->HasProperty(property)) continue;
    std::string value = member->GetPropertyText(property);
    // Blank values are skipped, so separators never double: "a", "" and "b" joined with ", " give
    // "a, b".
    if (framework::RemoveSpaces(value).empty()) continue;
    result += value;
    result += separator;
  }
  // Removes the one trailing separator that the loop leaves.
  if (!separator.empty() && result.size() >= separator.size() &&
      result.compare(result.size() - separator.size(), separator.size(), separator) == 0)
    result.erase(result.size() - separator.size());
  return result;
}

void TLesniMnozina::NastavPropertyVsem(std::string_view property, std::string_view value) {
  // The members are copied first, so a property setter that adds or removes elements does not
  // disturb the loop.
  std::vector<TElement*> members(Elements().begin(), Elements().end());
  for (TElement* member : members)
    if (member != nullptr) member->SetPropertyText(property, value);
}

void TLesniMnozina::RozepisDoPrvku(std::string_view property, std::string_view text,
                                   std::string_view separator) {
  std::vector<std::string> pieces;
  if (separator.empty()) {
    pieces.emplace_back(text);
  } else {
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos;
         start = at + separator.size())
      pieces.emplace_back(text.substr(start, at - start));
    pieces.emplace_back(text.substr(start));
  }
  // "a;b;" split on ";" gives "a", "b" and "", and the trailing empty piece is dropped; an empty
  // text gives one empty piece, so nothing is written.
  if (pieces.back().empty()) pieces.pop_back();
  // For NAME each piece gets the set prefix, so the members keep prefixed names.
  bool names = framework::SameAsciiIgnoringCase(property, "NAME");
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    int index = static_cast<int>(i);
    // Extra pieces create new members named "Vzdy"; the name is then overwritten if NAME is the
    // property being written.
    if (index >= Count()) SetNovyPrvekVzdy("Vzdy");
    TElement* member = GetElement(index);
    if (member == nullptr) break;  // the set refused the new member
    member->SetPropertyText(property, names ? PlneJmeno(pieces[i]) : pieces[i]);
  }
}

TElement* TLesniMnozina::PrvekPodleHodnotyProperty(std::string_view property,
                                                   std::string_view value) {
  // The current member is checked first and wins; otherwise the last matching member is returned,
  // not the first.
  std::string wanted = NormalizovanaHodnota(value);
  try {
    if (AktualniJePrvkem()) {
      TElement* current = aktualni_.get();
      if (NormalizovanaHodnota(current->GetPropertyText(property)) == wanted) return current;
    }
    TElement* found = nullptr;
    for (TElement* member : Elements())
      if (member != nullptr && NormalizovanaHodnota(member->GetPropertyText(property)) == wanted)
        found = member;
    return found;
  } catch (const std::exception&) {
    platform::ui().message("chyba PrvekPodleHodnotyProperty \"" + std::string(property) + "\"" +
                           std::string(value) + "\"");
    return nullptr;
  }
}

bool TLesniMnozina::ExistujePrvekSHodnotou(std::string_view property, std::string_view value) {
  return PrvekPodleHodnotyProperty(property, value) != nullptr;
}

std::int32_t TLesniMnozina::PocetPrvkuSHodnotou(std::string_view property,
                                                std::string_view value) {
  std::string wanted = NormalizovanaHodnota(value);
  std::int32_t n = 0;
  for (TElement* member : Elements())
    if (member != nullptr && NormalizovanaHodnota(member->GetPropertyText(property)) == wanted) ++n;
  return n;
}

std::string TLesniMnozina::HodnotaPodleKlice(std::string_view keyProperty,
                                             std::string_view keyValue,
                                             std::string_view resultProperty) {
  // The result carries markers: "*0" for an empty set and "*" when no member matches; otherwise it
  // is the last match's value.
  if (Count() == 0) return "*0";
  std::string wanted = NormalizovanaHodnota(keyValue);
  std::string result = "*";
  for (TElement* member : Elements())
    if (member != nullptr && NormalizovanaHodnota(member->GetPropertyText(keyProperty)) == wanted)
      result = member->GetPropertyText(resultProperty);
  return result;
}

// ------------------------------------------------------------------- sorting

// An insertion sort whose place search is a binary search over the members
// already placed; members are taken last to first, and a member goes after the
// placed ones with an equal key, so equal keys end up in reverse order.
template <class Key>
void TLesniMnozina::Setrid(std::string_view property, bool ascending, Key key) {
  if (Count() == 0) return;
  // Only the first element is checked for the property; the later ones are read without a check.
  if (!GetElement(0)->HasProperty(property)) {
    platform::ui().message("V prvcích množiny " + Name() + " není properta \"" +
                           std::string(property) + "\"");
    return;
  }
  using K = decltype(key.Of(nullptr));
  std::vector<TElement*> placed;
  std::vector<K> keys;
  for (int i = Count() - 1; i >= 0; --i) {
    TElement* member = GetElement(i);
    K k = key.Of(member);
    long n = static_cast<long>(placed.size());
    long at = 0;
    if (n > 0) {
      // Binary search for the last placed key not greater than k: with keys 1, 3 and 5 and k = 4,
      // r ends at 1 and the member goes in at 2. When r stays 0, the branch below decides against
      // keys[0].
      long r = 0, c = n;
      while (c > 1) {
        c = (c + 1) / 2;
        if (r + c > n - 1) r = n - c - 1;
        long b = r + c;
        if (keys[b] <= k) r = b;
      }
      if (r != 0)
        at = r + 1;
      else
        at = k < keys[0] ? 0 : 1;  // on the keys, like the search: blanks and accents never reorder
    }
    placed.insert(placed.begin() + at, member);
    keys.insert(keys.begin() + at, std::move(k));
    SetElementToRemove(member);
  }
  const ClassInfo* c = TridaPrvku();
  // Members go back through this set's SetNextElement, which makes each one current, so the last
  // member added back ends up current; other elements bypass it.
  auto addBack = [&](TElement* member) {
    if (c != nullptr && member->InheritsFrom(*c))
      SetNextElement(member);
    else
      TObecnyLesniPrvek::SetNextElement(member);  // not a member: kept as it is
  };
  // Descending order is the ascending list added back in reverse, so equal keys then come out in
  // their original order.
  if (ascending)
    for (auto it = placed.begin(); it != placed.end(); ++it) addBack(*it);
  else
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) addBack(*it);
}

namespace {

struct TextKey {
  std::string_view property;
  std::string Of(TElement* e) const {
    // Keys are trimmed and stripped of diacritics, so "Č" sorts with "C"; std::string then
    // compares bytes, so case still matters.
    return e ? framework::StripDiacritics(Trimmed(e->GetPropertyText(property))) : std::string();
  }
};

struct IntegerKey {
  std::string_view property;
  std::int32_t Of(TElement* e) const { return e ? e->GetPropertyInteger(property) : 0; }
};

}  // namespace

void TLesniMnozina::SetridPodleProperty(std::string_view property, bool ascending) {
  Setrid(property, ascending, TextKey{property});
}

void TLesniMnozina::SetridPodleCiselneProperty(std::string_view property, bool ascending) {
  Setrid(property, ascending, IntegerKey{property});
}

void TLesniMnozina::Vyprazdni() {
  while (Count() > 0) FreeElement(GetElement(Count() - 1));
}

// -------------------------------------------------------------- sharing lock

std::string TLesniMnozina::SouborSdileni() const {
  // The data path with its extension replaced: "a/b.x" gives "a/b.UZI", and a dot in a directory
  // name is ignored.
  std::string path = platform::normalizePath(adresaNemu_);
  // Only a dot of the file name starts an extension.
  std::size_t slash = path.find_last_of('/');
  std::size_t dot = path.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
  return path + ".UZI";
}

namespace {
platform::IniFile LockFile(const std::string& path) {
  return platform::IniFile(platform::resolveOrSame(path).string());
}
bool IsThisComputer(const std::string& holder) {
  // Computer names are compared ignoring case.
  return framework::SameTextIgnoringCase(holder, platform::ComputerName());
}
}  // namespace

void TLesniMnozina::UvolniSdileni() {
  // There is nothing to release when the set is read-only or sharing is not checked.
  if (pouzeCteni_ || !kontrolovatSdileni_) return;
  platform::IniFile lock = LockFile(SouborSdileni());
  // The lock is cleared only when this computer holds it, so another holder's lock survives.
  if (IsThisComputer(lock.readString(kSekceSdileni, kKlicSdileni, std::string(kNikdo))))
    lock.writeString(kSekceSdileni, kKlicSdileni, std::string(kNikdo));
}

void TLesniMnozina::SetPouzeCteni(bool value) {
  // step records the last stage reached and appears in the message if any lock-file operation
  // throws.
  int step = 0;
  try {
    step = 1;
    if (value) {
      step = 2;
      // The lock is released before the flag is set; UvolniSdileni returns early once pouzeCteni_
      // is true.
      UvolniSdileni();
      step = 3;
      pouzeCteni_ = true;
      return;
    }
    step = 4;
    // Without sharing checks the set becomes writable without touching the lock file.
    if (!kontrolovatSdileni_) {
      pouzeCteni_ = false;
      return;
    }
    step = 5;
    platform::IniFile lock = LockFile(SouborSdileni());
    step = 6;
    std::string holder = lock.readString(kSekceSdileni, kKlicSdileni, std::string(kNikdo));
    step = 7;
    // A free lock (kNikdo) or one this computer already holds is claimed without asking.
    if (framework::SameTextIgnoringCase(holder, kNikdo) || IsThisComputer(holder)) {
      step = 8;
      lock.writeString(kSekceSdileni, kKlicSdileni, platform::ComputerName());
      step = 9;
      pouzeCteni_ = false;
      return;
    }
    step = 10;
    platform::Answer answer = platform::ui().question(
        "Sdílení souboru",
        "Soubor \"" + adresaNemu_ + "\"\r\n" + "je uživatelem \"" + holder +
            "\" již otevřen pro zápis.\r\n" +
            "Pokud jej přepišete, nemusí se zapsat některé změny. Chcete přesto zapsat?");
    step = 11;
    // Yes takes the lock from the other holder; any other answer leaves the set read-only.
    if (answer == platform::Answer::Yes) {
      step = 12;
      lock.writeString(kSekceSdileni, kKlicSdileni, platform::ComputerName());
      step = 13;
      pouzeCteni_ = false;
    } else {
      step = 14;
      pouzeCteni_ = true;
    }
  } catch (const std::exception&) {
    // After an exception pouzeCteni_ keeps whatever value it had when the exception was thrown.
    platform::ui().message(" chyba v TLesniMnozina.SetPouzeCteni chy=" + std::to_string(step) +
                           "\r\nAO=" + adresaNemu_ + "\r\nhistorie=" + Historie());
  }
}

LESTRA_PROPERTIES(TLesniMnozina) {
  using T = TLesniMnozina;
  c.Computed<&T::GetPoradiAktualnihoPrvku>("PoradiAktualnihoPrvku");
  c.Computed<&T::GetJmenoAktualnihoPrvku, &T::SetJmenoAktualnihoPrvku>(
      "JmenoAktualnihoPrvku", framework::Saving::NotSaved);
  // Bound to the field, so it reads the short name stored by the last SetAktualniPrvek.
  c.Field<&T::jmenoStarehoPrvku_>("JmenoStarehoPrvku");
  // A reference to a member: not written, the members are.
  c.Computed<&T::GetAktualniPrvek, &T::SetAktualniPrvek>(
      "AktualniPrvek", framework::Saving::NotSaved);
  c.Computed<&T::GetAktualniPrvekVzdy>("AktualniPrvekVzdy");
  c.Computed<&T::GetAktualniPrvekVzdyN>("AktualniPrvekVzdyN");
  c.Computed<&T::GetAktualniPrvekKdyzJe>("AktualniPrvekKdyzJe");
  c.Command<&T::SetNovyPrvek>("NovyPrvek");
  c.Command<&T::SetNovyPrvekVzdy>("NovyPrvekVzdy");
  c.Command<&T::SetNovyNeboAktualniPrvek>("NovyNeboAktualniPrvek");
  c.Computed<&T::GetPocetPrvku>("PocetPrvku");
  c.Field<&T::nechavatJenJedenPrvek_>("NechavatJenJedenPrvek");
  c.Field<&T::predponaName_>("PredponaName");
  c.Field<&T::adresaNemu_>("AdresaNemu");
  c.Field<&T::kontrolovatSdileni_>("KontrolovatSdileni");
  // Read-only mode belongs to one session, not to the data: never written.
  c.Computed<&T::GetPouzeCteni, &T::SetPouzeCteni>("PouzeCteni", framework::Saving::NotSaved);
}

}  // namespace lestra::forest
