#include "forest/vlastnosti.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "framework/name_compare.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace lestra::forest {

LESTRA_PROPERTIES(TVlastnosti) {
  c.Computed<&TVlastnosti::GetBarva_cis>("barva_cis");
}

namespace {

// The memory of statuses: slots of one size carved from blocks that are kept
// for the whole run (reachable from here), freed slots kept in a stack of the
// thread that freed them (also kept for the run). The forest objects live on
// one thread; slots freed on a thread that ends are not used again. The stack
// holds the addresses apart from the slots, so that the slots to be used
// next can be fetched ahead instead of walked one cache miss after another.
// Under the address sanitizer a free slot is poisoned, so that a status used
// after it was freed is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define LESTRA_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define LESTRA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define LESTRA_POISON(p, n) ((void)(p), (void)(n))
#define LESTRA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif
constexpr std::size_t kMisto = (sizeof(TVlastnosti) + 15) / 16 * 16;
constexpr std::size_t kMistVBloku = 1024;

// How many pops ahead a free slot is fetched.
constexpr std::size_t kPredem = 4;

thread_local std::vector<void*>* t_volna = nullptr;
thread_local char* t_dalsi = nullptr;
thread_local char* t_konec = nullptr;

std::mutex& Zamek() {
  static std::mutex zamek;
  return zamek;
}

char* NovyBlok() {
  static auto* bloky = new std::vector<std::unique_ptr<char[]>>();  // never freed: slots may outlive statics
  std::lock_guard<std::mutex> lock(Zamek());
  bloky->push_back(std::make_unique<char[]>(kMisto * kMistVBloku));
  return bloky->back().get();
}

std::vector<void*>& VolnaMista() {
  if (t_volna == nullptr) {
    static auto* zasobniky = new std::vector<std::unique_ptr<std::vector<void*>>>();  // never freed, as the blocks
    std::lock_guard<std::mutex> lock(Zamek());
    zasobniky->push_back(std::make_unique<std::vector<void*>>());
    t_volna = zasobniky->back().get();
  }
  return *t_volna;
}

}  // namespace

void* TVlastnosti::operator new(std::size_t size) {
  if (size != sizeof(TVlastnosti)) return ::operator new(size);
  if (t_volna != nullptr && !t_volna->empty()) {
    std::vector<void*>& volna = *t_volna;
    void* p = volna.back();
    volna.pop_back();
    if (volna.size() >= kPredem) __builtin_prefetch(volna[volna.size() - kPredem], 1);
    LESTRA_UNPOISON(p, kMisto);
    return p;
  }
  if (t_dalsi == t_konec) {
    t_dalsi = NovyBlok();
    t_konec = t_dalsi + kMisto * kMistVBloku;
  }
  void* p = t_dalsi;
  t_dalsi += kMisto;
  return p;
}

void TVlastnosti::operator delete(void* p, std::size_t size) noexcept {
  if (p == nullptr) return;
  if (size != sizeof(TVlastnosti)) {
    ::operator delete(p);  // the unsized form: every compiler declares it
    return;
  }
  LESTRA_POISON(p, kMisto);
  // A slot that cannot be listed (no memory) stays unused in its block.
  try {
    VolnaMista().push_back(p);
  } catch (...) {
  }
}

TVlastnosti::~TVlastnosti() {
  if (zrcadlo_ != nullptr) OpustMista();
}

void TVlastnosti::OpustMista() {
  for (std::size_t i = 0, n = owners_.size(); i < n; ++i)
    if (auto* set = owners_[i] != nullptr ? owners_[i]->As<TVlastnostiMN>() : nullptr) set->ZapomenMista();
}

void TVlastnosti::SetName(std::string_view name) {
  TOwnerEntity::SetName(name);
  OpustMista();
}

TVlastnostiMN::TVlastnostiMN() : TLesniMnozina(TVlastnosti::StaticClass(), "VLAS") {}

TVlastnostiMN::~TVlastnostiMN() { ZapomenMista(); }

void TVlastnostiMN::ZapomenMista() {
  // Only the statuses of the first list copy their colours here; every one
  // of them is alive, as each forgets the places before it goes.
  for (std::size_t i = 0; i < barvyMist_.size(); ++i) mista_[i].status->zrcadlo_ = nullptr;
  barvyMist_.clear();
  mista_.clear();
  statusuNaMistech_ = 0;
  seznamMist_ = nullptr;
}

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

TVlastnosti* TVlastnostiMN::ZMista(std::string_view property, std::size_t& hint) const {
  if (mista_.empty() || !PredponaBezZmeny()) return nullptr;
  const auto same = [property](const Misto& m) {
    return m.vlastnost.size() == property.size() &&
           (m.vlastnost.data() == property.data() ||
            std::memcmp(m.vlastnost.data(), property.data(), property.size()) == 0);
  };
  if (hint < mista_.size() && same(mista_[hint])) return mista_[hint].status;
  if (statusuNaMistech_ == static_cast<std::size_t>(Count())) {
    // The places hold every member: the first of the name among them answers,
    // and none answers for a property they do not name.
    for (std::size_t i = 0; i < mista_.size(); ++i)
      if (mista_[i].status != nullptr && sameName(mista_[i].vlastnost, property)) {
        hint = i;
        return mista_[i].status;
      }
    return nullptr;
  }
  for (std::size_t i = 0; i < mista_.size(); ++i)
    if (same(mista_[i])) {
      hint = i;
      return mista_[i].status;
    }
  return nullptr;
}

bool TVlastnostiMN::MistaJsouVsechnyClenove() const {
  return !mista_.empty() && statusuNaMistech_ == static_cast<std::size_t>(Count()) && PredponaBezZmeny();
}

TVlastnosti* TVlastnostiMN::Status(std::string_view property) {
  std::size_t place = 0;
  return Status(property, place);
}

TVlastnosti* TVlastnostiMN::Status(std::string_view property, std::size_t& hint) {
  if (TVlastnosti* status = ZMista(property, hint)) return status;
  if (MistaJsouVsechnyClenove()) return nullptr;
  // Without places the first member of the name answers, wherever the hint points.
  const auto members = Elements();
  for (std::size_t i = 0; i < members.size(); ++i)
    if (JeStatusem(members[i], property)) {
      hint = i;
      return static_cast<TVlastnosti*>(members[i]);
    }
  return nullptr;
}

void TVlastnostiMN::PridejStatusy(std::span<const std::string_view> properties, bool trvaleNazvy) {
  const bool mohouBytDvakrat = Count() > 0;
  if (trvaleNazvy) {
    // Places already kept stay valid only under the same prefix.
    if (!PredponaBezZmeny()) ZapomenMista();
    if (mista_.empty()) {
      predponaMist_ = GetPredponaName();
      seznamMist_ = properties.data();
    }
    mista_.reserve(mista_.size() + properties.size());
  }
  children_.ensure().reserve(children_.size() + properties.size());
  const bool prvniSeznam = trvaleNazvy && mista_.empty();
  TElement* predposledni = nullptr;
  TElement* posledni = nullptr;
  std::string name = GetPredponaName() + " ";
  const std::size_t base = name.size();
  for (std::string_view property : properties) {
    if (mohouBytDvakrat && Status(property) != nullptr) {
      if (trvaleNazvy) mista_.push_back({property, nullptr});
      continue;
    }
    auto* status = new TVlastnosti();
    name.resize(base);
    name.append(property);
    status->SetName(name);
    TObecnyLesniPrvek::SetNextElement(status);
    if (trvaleNazvy) {
      mista_.push_back({property, status});
      ++statusuNaMistech_;
    }
    predposledni = posledni;
    posledni = status;
  }
  if (prvniSeznam && !mista_.empty() &&
      std::all_of(mista_.begin(), mista_.end(), [](const Misto& m) { return m.status != nullptr; })) {
    barvyMist_.resize(mista_.size());
    for (std::size_t i = 0; i < mista_.size(); ++i) {
      barvyMist_[i] = mista_[i].status->barva_;
      mista_[i].status->zrcadlo_ = &barvyMist_[i];
    }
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

void TVlastnostiMN::InsertElement(int index, TElement* element) {
  ZapomenMista();
  TLesniMnozina::InsertElement(index, element);
}

void TVlastnostiMN::PutElement(int index, TElement* element) {
  ZapomenMista();
  TLesniMnozina::PutElement(index, element);
}

void TVlastnostiMN::SetElementToRemove(TElement* element) {
  ZapomenMista();
  TLesniMnozina::SetElementToRemove(element);
}

void TVlastnostiMN::FreeElement(TElement* element) {
  ZapomenMista();
  TLesniMnozina::FreeElement(element);
}

void TVlastnostiMN::FreeAll() {
  ZapomenMista();
  TLesniMnozina::FreeAll();
}

LESTRA_PROPERTIES(TVlastnostiMN) {}

LESTRA_PROPERTIES(TVlastnostiSloupcu) {}

TVlastnostiSloupcuMN::TVlastnostiSloupcuMN()
    : TLesniMnozina(TVlastnostiSloupcu::StaticClass(), "SLOUP") {}

LESTRA_PROPERTIES(TVlastnostiSloupcuMN) {}

}  // namespace lestra::forest
