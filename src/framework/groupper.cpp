/*
 * Files the tool's input into a tree of groups under its output, one level per property list of
 * the criterion. At each level a group is looked up by name among the container's children and
 * made when missing. DoIt walks the levels, copies the assigned input values onto the final
 * target, and then adds the input under it unless doItEmpty is set. The criterion and the
 * assignments list are held through ElementRefs and are also children of the tool, so once either
 * is freed its ref reads nullptr.
 */
#include "framework/groupper.h"

#include "framework/class_registry.h"
#include "platform/ui_port.h"

namespace lestra::framework {

LESTRA_PROPERTIES(TPropsAndClass) {
  using T = TPropsAndClass;
  c.Field<&T::ownerClassName>("OwnerClassName");
  c.Field<&T::socketName>("SocketName");
  c.Field<&T::socketClassName>("SocketClassName");
}

TEntity* TGroupper::Criterion() const {
  TElement* e = criterion_.get();
  return e ? e->As<TEntity>() : nullptr;
}

void TGroupper::SetCriterion(TEntity* criterion) {
  TElement* present = criterion_.get();
  if (present == criterion && present != nullptr) return;  // would free what it keeps
  // The old criterion is freed from the tool before the new one is stored and added as a child.
  if (present != nullptr) FreeElement(present);
  criterion_ = criterion;
  SetNextElement(criterion);
}

std::string TGroupper::OwnerClass() const {
  return groupClass_ ? std::string(groupClass_->Name()) : std::string();
}

void TGroupper::SetOwnerClass(std::string_view name) { groupClass_ = NemorClasses().FindClass(name); }

TStringListElement* TGroupper::Assignments() {
  // The static_cast relies on assignments_ being set only here, always to a TStringListElement.
  if (TElement* held = assignments_.get()) return static_cast<TStringListElement*>(held);
  auto* list = new TStringListElement();
  assignments_ = list;
  SetNextElement(list);
  return list;
}

void TGroupper::SetNextAssigment(std::string_view text) {
  // The split is at the first '=': "a=b=c" gives name "a" and value "b=c", and "=x" adds an entry
  // with an empty name.
  auto eq = text.find('=');
  if (eq == std::string_view::npos) return;
  Assignments()->AddEntry(text.substr(0, eq), text.substr(eq + 1));
}

namespace {
// A new element of the class, or of the fallback when it cannot be made.
TElement* CreateOf(const ClassInfo* c, const ClassInfo& fallback) {
  TElement* e = c ? c->Create() : nullptr;
  return e ? e : fallback.Create();
}
}  // namespace

TElement* TGroupper::FindOrCreateGroup(TEntity* container, TPropertyList* list) {
  if (container == nullptr || list == nullptr) return nullptr;
  // The list reads the input's values of its properties, so the catenation below names this
  // input's group at this level.
  list->SetElement(Input());
  std::string key = list->Catenation();
  // A level whose values are all empty would otherwise have a nameless key; all such inputs share
  // the group "___".
  if (key.empty()) key = "___";
  auto* props = list->As<TPropsAndClass>();
  const ClassInfo* leafClass = nullptr;
  // The socket class is looked up only when a name is given. An unknown name leaves leafClass
  // null, and the level then acts as a plain group.
  if (props != nullptr && !props->socketClassName.empty())
    leafClass = NemorClasses().FindClass(props->socketClassName);

  // Without a socket class, an existing group is returned as it is. With one, the socket child
  // found by socketName inside that group is returned.
  if (TElement* found = container->FindElementByName(key)) {
    if (leafClass == nullptr) return found;
    if (auto* group = found->As<TEntity>())
      if (TElement* leaf = group->FindElementByName(props->socketName)) return leaf;
  }

  // Precedence: the list's ownerClassName when it names a known class, then the tool's class, and,
  // when neither can be created, TOwnerEntity through CreateOf.
  const ClassInfo* groupClass = groupClass_;
  if (props != nullptr && !props->ownerClassName.empty())
    if (const ClassInfo* named = NemorClasses().FindClass(props->ownerClassName))
      groupClass = named;
  TElement* group = CreateOf(groupClass, TOwnerEntity::StaticClass());
  group->SetName(key);
  // The group is attached before the leaf is made, so if the leaf fails the group is still in
  // place and is returned.
  container->SetNextElement(group);
  if (leafClass == nullptr) return group;
  auto* groupEntity = group->As<TEntity>();
  TElement* leaf = leafClass->Create();
  // A group that is not an entity cannot hold the leaf. The new leaf is deleted so that it is not
  // left without an owner.
  if (groupEntity == nullptr || leaf == nullptr) {
    delete leaf;
    return group;
  }
  leaf->SetName(props->socketName);
  groupEntity->SetNextElement(leaf);
  return leaf;
}

void TGroupper::DoIt() {
  TTool::DoIt();
  platform::ui().processEvents();
  TElement* input = Input();
  TEntity* criterion = Criterion();
  if (input == nullptr || criterion == nullptr) return;
  // On the first run without a class, the class is fixed to TNameEntity, and OwnerClass reports it
  // from then on.
  if (groupClass_ == nullptr) groupClass_ = &TNameEntity::StaticClass();
  if (Output() == nullptr) SetOutput(new TOwnerEntity());  // the caller's to keep
  auto* output = Output()->As<TEntity>();

  TElement* target = nullptr;
  // A criterion that is itself a property list gives one level. Otherwise each property-list child
  // of the criterion is one level, in child order, and other children are skipped.
  if (auto* list = criterion->As<TPropertyList>()) {
    target = FindOrCreateGroup(output, list);
  } else {
    target = Output();
    // The loop ends as soon as a level yields nullptr. For example, when the previous target is
    // not an entity, the container is null and FindOrCreateGroup returns nullptr, so the run stops
    // below.
    for (int i = 0; i < criterion->Count() && target != nullptr; ++i) {
      TElement* child = criterion->GetElement(i);
      auto* level = child ? child->As<TPropertyList>() : nullptr;
      if (level == nullptr) continue;
      auto* container = target->As<TEntity>();
      target = FindOrCreateGroup(container, level);
    }
  }
  if (target == nullptr) return;

  if (TElement* held = assignments_.get()) {
    auto* assignments = static_cast<TStringListElement*>(held);
    for (int i = 0; i < assignments->Count(); ++i) {
      TStringElement* entry = assignments->EntryAt(i);
      if (entry == nullptr) continue;
      try {
        // The entry's name is the target's property and its value is the input's property.
        // "Title=Name" sets the target's Title to the input's Name text. A failure in either the
        // getter or the setter is caught.
        target->SetPropertyText(entry->Name(), input->GetPropertyText(entry->Value()));
      } catch (...) {
        // A group that cannot take a value keeps its old one.
      }
    }
  }
  // With doItEmpty the groups and assignments are still made, but the input is not filed. A target
  // that is not an entity receives nothing.
  if (!doItEmpty)
    if (auto* group = target->As<TEntity>()) group->SetNextElement(input);
}

namespace {
TEntity* CriterionOf(TGroupper& g) { return g.Criterion(); }
void SetCriterionOf(TGroupper& g, TEntity* e) { g.SetCriterion(e); }
std::string OwnerClassOf(TGroupper& g) { return g.OwnerClass(); }
void SetOwnerClassOf(TGroupper& g, const std::string& name) { g.SetOwnerClass(name); }
void SetNextAssigmentOf(TGroupper& g, const std::string& text) { g.SetNextAssigment(text); }
}  // namespace

// NextAssigment is registered as a command, so each value set through it appends one assignment
// instead of replacing the list.
LESTRA_PROPERTIES(TGroupper) {
  c.Computed<&CriterionOf, &SetCriterionOf>("Criterion", Saving::Saved);
  c.Computed<&OwnerClassOf, &SetOwnerClassOf>("OwnerClass", Saving::Saved);
  c.Command<&SetNextAssigmentOf>("NextAssigment");
  c.Field<&TGroupper::doItEmpty>("DoItEmpty");
}

}  // namespace lestra::framework
