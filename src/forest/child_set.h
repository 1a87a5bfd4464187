#pragma once
// The named child set of an element, as readers of the stored forms fill it.
#include <string_view>
#include <vector>

#include "framework/element.h"

namespace lestra::forest {

class TLesniMnozina;

// The child set of e named name (case ignored): one e already holds, else the
// one its published property of that name makes, else a new set of the class
// "T" + name hung on e. Null when e is no entity or no such set class exists.
TLesniMnozina* childSet(framework::TElement* e, std::string_view name);

// The members of owner's child set setName (made as childSet makes it) that
// are of the set's element class, in the set's order.
std::vector<framework::TElement*> membersOf(framework::TElement* owner, std::string_view setName);

}  // namespace lestra::forest
