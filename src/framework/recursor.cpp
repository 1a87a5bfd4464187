/*
 * Walks an element graph depth-first. DoIt resets the level and visits the input. Visit runs the
 * Before/Action, GoInside/Recurse and After/Action hooks, and Recurse repeats Visit for each
 * child. The path of entities being walked guards against cycles, and a scoped Step keeps level
 * and path balanced even when a child's visit throws. TRecursorWithTools replaces the hooks with
 * tools that are run on each element.
 */
#include "framework/recursor.h"

#include <algorithm>
#include <string>

#include "platform/ui_port.h"

namespace lestra::framework {

// By default Before and After answer false, so Action runs only in subclasses that override them.
bool TRecursor::GoInside(TElement* element) { return element != nullptr && element->Is<TEntity>(); }
bool TRecursor::Before(TElement*) { return false; }
bool TRecursor::After(TElement*) { return false; }
void TRecursor::Action(TElement*) {}
void TRecursor::Start() {}

void TRecursor::Visit(TElement* element) {
  if (Before(element)) Action(element);
  if (GoInside(element)) Recurse(element);
  if (After(element)) Action(element);
}

// Level is 1 before the first Visit, and each nesting in Recurse raises it by one. With no input,
// Start is not called.
void TRecursor::DoIt() {
  TTechnology::DoIt();
  level = 1;
  TElement* input = Input();
  if (input == nullptr) return;
  Start();
  Visit(input);
}

void TRecursor::Recurse(TElement* element) {
  auto* entity = element ? element->As<TEntity>() : nullptr;
  // notInside stops every descent, including the one into the input itself.
  if (notInside || entity == nullptr) return;
  // An entity already on the path is being walked further out, so entering it again would loop
  // forever. An entity reached by two separate, non-nested routes is still visited each time.
  if (std::find(path_.begin(), path_.end(), entity) != path_.end()) return;
  // The constructor and destructor pair the level and path changes, so they are undone even when a
  // child's visit throws.
  struct Step {
    Step(TRecursor& r, const TEntity* e) : recursor(r) {
      ++recursor.level;
      recursor.path_.push_back(e);
    }
    ~Step() {
      --recursor.level;
      recursor.path_.pop_back();
    }
    TRecursor& recursor;
  } step(*this, entity);
  // The count is taken once: children appended during the walk are not visited, and slots that
  // have become null are skipped.
  const int count = entity->Count();
  for (int i = 0; i < count; ++i) {
    TElement* child = entity->GetElement(i);
    if (child == nullptr) continue;
    // Taken now: the failing action may have destroyed the child.
    std::string name = child->Name();
    try {
      Visit(child);
    } catch (...) {
      platform::ui().error("chyba při načítaní elementu \"" + name + "\" recursorem \"" + Name() +
                           "\"");
    }
  }
}

LESTRA_PROPERTIES(TRecursor) {
  c.Field<&TRecursor::notInside>("NotInside");
  c.Field<&TRecursor::level>("Level");
}

// --------------------------------------------------------- TRecursorWithTools

namespace {
TTool* AsTool(const ElementRef& ref) {
  TElement* e = ref.get();
  return e ? e->As<TTool>() : nullptr;
}
}  // namespace

TTool* TRecursorWithTools::BeforeTool() const { return AsTool(beforeTool_); }
TTool* TRecursorWithTools::AfterTool() const { return AsTool(afterTool_); }
TTool* TRecursorWithTools::QGoInsideTool() const { return AsTool(qGoInsideTool_); }

// Runs the tool directly and answers false, so the base Action is never run as well.
bool TRecursorWithTools::Before(TElement* element) {
  if (TTool* tool = BeforeTool()) {
    tool->SetInput(element);
    tool->DoIt();
  }
  return false;
}

bool TRecursorWithTools::After(TElement* element) {
  if (TTool* tool = AfterTool()) {
    tool->SetInput(element);
    tool->DoIt();
  }
  return false;
}

bool TRecursorWithTools::GoInside(TElement* element) {
  TTool* question = QGoInsideTool();
  // For non-entities or a missing question tool it answers true. Recurse then returns at once for
  // a non-entity and enters an entity.
  if (element == nullptr || !element->Is<TEntity>() || question == nullptr) return true;
  question->SetInput(element);
  question->DoIt();
  return question->Output() != nullptr;
}

LESTRA_PROPERTIES(TRecursorWithTools) {
  using T = TRecursorWithTools;
  c.Computed<&T::BeforeTool, &T::SetBeforeTool>("BeforeTool", Saving::Saved);
  c.Computed<&T::AfterTool, &T::SetAfterTool>("AfterTool", Saving::Saved);
  c.Computed<&T::QGoInsideTool, &T::SetQGoInsideTool>("QGoInsideTool", Saving::Saved);
}

}  // namespace lestra::framework
