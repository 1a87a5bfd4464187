#pragma once
// Element identities: the numbers by which class-typed properties appear as text
// and by which messages and aliases refer to elements without owning them. A
// number is assigned on first request and withdrawn when the element is
// destroyed, so a stale number resolves to nullptr, never to a freed element.
#include <cstdint>

namespace lestra::framework {

class TElement;

// The element's identity (assigned on first call, > 0); 0 for nullptr.
std::int64_t ElementIdentity(TElement* element);
// The live element with that identity, nullptr when none.
TElement* ElementByIdentity(std::int64_t identity);
// Called by ~TElement.
void ForgetIdentity(TElement* element);
// How many elements holding an identity have been destroyed so far: while it
// is unchanged, every element that had an identity is still alive.
std::uint64_t ForgottenIdentityCount();

// A non-owning reference that reads as nullptr once its element is destroyed.
class ElementRef {
 public:
  ElementRef() = default;
  explicit ElementRef(TElement* element) : id_(ElementIdentity(element)) {}
  ElementRef& operator=(TElement* element) {
    id_ = ElementIdentity(element);
    return *this;
  }
  TElement* get() const { return id_ ? ElementByIdentity(id_) : nullptr; }
  explicit operator bool() const { return get() != nullptr; }

 private:
  std::int64_t id_ = 0;
};

}  // namespace lestra::framework
