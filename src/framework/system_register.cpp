/*
 * Implements the inheritance-ordered class models and the metadata models the register holds, and
 * publishes their properties. TInheritanceModel keeps its child models in an ITEMS envelope
 * created on first use. SetNextItem sorts an inserted model below a model whose bound class it
 * descends from, and pulls existing items that descend from it under it. TInheritanceModelEntity
 * drives this through command properties: it creates items of a configurable model class, finds
 * the most specific model for a class, tracks the actual item and reports each outcome in Error.
 * The element, tool and register models create their named child lists on demand.
 */
#include "framework/system_register.h"

#include "framework/class_registry.h"

namespace lestra::framework {

const ClassInfo& StringListClass() {
  const ClassInfo* c = NemorClasses().FindClass("TStringListElement");
  // Looked up in the class registry on each call; until the string-list class is registered, the
  // IMAGES and CURSORS lists are created as plain TOwnerEntity.
  return c ? *c : TOwnerEntity::StaticClass();
}

LESTRA_PROPERTIES(TModelItems) {}

// -------------------------------------------------------- TInheritanceModel

TModelItems* TInheritanceModel::Items() {
  // The first child of class TModelItems is the items list; one is appended on the first call, so
  // Items never answers nullptr.
  if (auto* items = FindElementByClass(TModelItems::StaticClass()))
    return static_cast<TModelItems*>(items);
  auto* items = new TModelItems();
  SetNextElement(items);
  return items;
}

bool TInheritanceModel::NoItems() {
  auto* items = FindElementByClass(TModelItems::StaticClass());
  // Unlike Items, this never creates the list.
  return items == nullptr || items->IsEmpty();
}

namespace {
bool Descends(const ClassInfo* c, const ClassInfo* ancestor) {
  return c != nullptr && ancestor != nullptr && c->InheritsFrom(*ancestor);
}
}  // namespace

void TInheritanceModel::SetNextItem(TInheritanceModel* model) {
  if (model == nullptr) return;
  TModelItems* items = Items();
  // Walks from the back; the next check skips an index that lies past the end once the list has
  // shrunk during the walk.
  for (int i = items->LastIndex(); i >= 0; --i) {
    if (i > items->LastIndex()) continue;
    auto* item = items->GetElement(i) ? items->GetElement(i)->As<TInheritanceModel>() : nullptr;
    if (item == nullptr || item == model) continue;
    // An existing item whose class descends from the new model's class moves under the new model;
    // inserting a TElementModel model after a TToolModel model puts the latter below the former.
    if (Descends(item->BoundClass(), model->BoundClass())) {
      items->SetElementToRemove(item);
      model->Items()->SetNextElement(item);
    } else if (Descends(model->BoundClass(), item->BoundClass())) {
      // When the new model's class descends from the item's, insertion recurses into that item, so
      // the model is placed there and the last step does not append it here.
      item->SetNextItem(model);
    }
  }
  // A model that the loop placed under no item is appended to this model's items.
  if (model->HasNoOwners()) items->SetNextElement(model);
}

void TInheritanceModel::SetBoundClass(const ClassInfo* c) {
  class_ = c;
  // A null class leaves the previous name in place.
  if (c != nullptr) SetName(c->Name());
}

void TInheritanceModel::SetElementClassName(std::string_view name) {
  SetBoundClass(NemorClasses().FindClass(name));
}

TInheritanceModel* TInheritanceModel::FindModel(const ClassInfo* c) {
  TInheritanceModel* self = class_ ? this : nullptr;
  // An exact match or a model without items ends the search; an unbound model answers nullptr for
  // itself.
  if ((c != nullptr && c == class_) || NoItems()) return self;
  for (TElement* element : Items()->Elements()) {
    auto* item = element ? element->As<TInheritanceModel>() : nullptr;
    // Follows the first child that accepts c and returns what that child finds, so the deepest
    // accepting model answers; without an accepting child this model answers.
    if (item != nullptr && item->Accepts(c)) return item->FindModel(c);
  }
  return self;
}

TInheritanceModel* TInheritanceModel::FindModelByName(std::string_view className) {
  return FindModel(NemorClasses().FindClass(className));
}

bool TInheritanceModel::Accepts(const ClassInfo* c) const {
  // An unbound model accepts every class, including null.
  return class_ == nullptr || Descends(c, class_);
}

std::string TInheritanceModel::ElementClassName() const {
  return class_ ? std::string(class_->Name()) : std::string();
}

LESTRA_PROPERTIES(TInheritanceModel) {
  c.Computed<&TInheritanceModel::Items>("Items");
  c.Computed<&TInheritanceModel::NoItems>("NoItems");
  c.Command<&TInheritanceModel::SetNextItem>("NextItem");
  c.Computed<&TInheritanceModel::ElementClassName, &TInheritanceModel::SetElementClassName>(
      "ElementClassName", Saving::Saved);
}

// -------------------------------------------------- TInheritanceModelEntity

TInheritanceModelEntity::TInheritanceModelEntity() : itemClass_(&TInheritanceModel::StaticClass()) {}

std::string TInheritanceModelEntity::ItemClassName() const { return std::string(itemClass_->Name()); }

void TInheritanceModelEntity::SetItemClassName(std::string_view name) {
  const ClassInfo* c = NemorClasses().FindClass(name);
  // An unknown class, one not descending from TInheritanceModel, or one that is not creatable
  // falls back to TInheritanceModel, which keeps the static_cast in SetNewClassName valid.
  itemClass_ = c && c->InheritsFrom(TInheritanceModel::StaticClass()) && c->IsCreatable()
                   ? c
                   : &TInheritanceModel::StaticClass();
}

TInheritanceModel* TInheritanceModelEntity::ActualItem() const {
  TElement* e = actual_.get();
  // A referenced element that is no TInheritanceModel reads as nullptr.
  return e ? e->As<TInheritanceModel>() : nullptr;
}

void TInheritanceModelEntity::SetNewClassName(std::string_view name) {
  const ClassInfo* c = NemorClasses().FindClass(name);
  if (c == nullptr) {
    // Error 2 for an unknown class name; the actual item is left unchanged.
    error_ = 2;
    return;
  }
  auto* item = static_cast<TInheritanceModel*>(itemClass_->Create());
  item->SetBoundClass(c);
  // The new item is sorted into the tree below this model and becomes the actual item.
  SetNextItem(item);
  actual_ = item;
  error_ = 0;
}

void TInheritanceModelEntity::SetFindClassName(std::string_view name) {
  const ClassInfo* c = NemorClasses().FindClass(name);
  if (c == nullptr) {
    error_ = 2;
    return;
  }
  // Error 1 when no model answers, which only happens when this model is unbound and no item
  // accepts c.
  TInheritanceModel* found = FindModel(c);
  actual_ = found;
  error_ = found ? 0 : 1;
}

std::string TInheritanceModelEntity::ActualClassName() {
  if (TInheritanceModel* item = ActualItem()) return item->ElementClassName();
  // Reading with no actual item sets Error 3 and answers the text "NIL".
  error_ = 3;
  return "NIL";
}

void TInheritanceModelEntity::SetActualClassName(std::string_view name) {
  // Replaces the actual item: the old one is deleted first, then an item for the new class is
  // created; an unknown name leaves Error 2 and no actual item.
  SetDeleteActualItem(true);
  SetNewClassName(name);
}

void TInheritanceModelEntity::SetDeleteActualItem(bool) {
  TInheritanceModel* item = ActualItem();
  // This model itself may be the one FindModel answered; it is not deleted.
  if (item != nullptr && item != this) delete item;
  // Whatever the flag, the call clears the actual item and leaves Error 3 until a later command
  // sets Error.
  actual_ = nullptr;
  error_ = 3;
}

LESTRA_PROPERTIES(TInheritanceModelEntity) {
  using T = TInheritanceModelEntity;
  c.Computed<&T::ItemClassName, &T::SetItemClassName>("ItemClassName", Saving::Saved);
  c.Computed<&T::ActualItem>("ActualItem");
  // Error and ActualClassName are not saved.
  c.Computed<&T::Error, &T::SetError>("Error", Saving::NotSaved);
  c.Computed<&T::IsError>("IsError");
  c.Command<&T::SetNewClassName>("NewClassName");
  c.Command<&T::SetFindClassName>("FindClassName");
  c.Computed<&T::ActualClassName, &T::SetActualClassName>("ActualClassName", Saving::NotSaved);
  c.Command<&T::SetDeleteActualItem>("DeleteActualItem");
}

// ------------------------------------------------------ class/property models

TOwnerEntity* TRegisterClassModel::PropertyModels() {
  return FindOrCreate<TOwnerEntity>("PROPERTY MODELS");
}
TOwnerEntity* TRegisterClassModel::Shell() { return FindOrCreate<TOwnerEntity>("SHELL"); }

LESTRA_PROPERTIES(TRegisterClassModel) {
  using T = TRegisterClassModel;
  c.Field<&T::alias>("Alias");
  c.Field<&T::imageIndex>("ImageIndex");
  c.Field<&T::imageSelectedIndex>("ImageSelectedIndex");
  c.Field<&T::editor>("Editor");
  c.Field<&T::interpret>("Interpret");
  c.Field<&T::subClass>("SubClass");
  c.Computed<&T::PropertyModels>("PropertyModels");
  c.Computed<&T::Shell>("Shell");
}

// Register class models create TRegisterClassModel items; ActualClassModel casts the actual item
// back and answers nullptr for any other class.
TRegisterClassModels::TRegisterClassModels() { itemClass_ = &TRegisterClassModel::StaticClass(); }

TRegisterClassModel* TRegisterClassModels::ActualClassModel() const {
  TInheritanceModel* item = ActualItem();
  return item ? item->As<TRegisterClassModel>() : nullptr;
}

LESTRA_PROPERTIES(TRegisterClassModels) {
  c.Computed<&TRegisterClassModels::ActualClassModel>("ActualClassModel");
}

LESTRA_PROPERTIES(TRegisterPropertyModel) {
  using T = TRegisterPropertyModel;
  c.Field<&T::alias>("Alias");
  c.Field<&T::imageIndex>("ImageIndex");
  c.Field<&T::editor>("Editor");
}

LESTRA_PROPERTIES(TPropertyModel) {
  c.Field<&TPropertyModel::alias>("Alias");
  c.Field<&TPropertyModel::value>("Value");
}

// ---------------------------------------------------- element and tool models

TOwnerEntity* TElementModel::ModelProperties() { return FindOrCreate<TOwnerEntity>("PROPERTIES"); }
TOwnerEntity* TElementModel::ModelElements() { return FindOrCreate<TOwnerEntity>("ELEMENTS"); }
TOwnerEntity* TElementModel::Images() {
  // Uses the string-list class so lines can be appended through NextValue; an existing IMAGES
  // child that is no TOwnerEntity gives nullptr.
  TElement* e = FindOrCreateElement(StringListClass(), "IMAGES");
  return e ? e->As<TOwnerEntity>() : nullptr;
}

bool TElementModel::ChildMissingOrEmpty(std::string_view name) const {
  TElement* child = FindElementByName(name);
  // Unlike the accessors, this check never creates the child list.
  return child == nullptr || child->IsEmpty();
}

bool TElementModel::NoModelProperties() const { return ChildMissingOrEmpty("PROPERTIES"); }
bool TElementModel::NoModelElements() const { return ChildMissingOrEmpty("ELEMENTS"); }
bool TElementModel::NoImages() const { return ChildMissingOrEmpty("IMAGES"); }

namespace {
TElement* LastChildOf(const TEntity& owner, std::string_view name) {
  TElement* child = owner.FindElementByName(name);
  auto* entity = child ? child->As<TEntity>() : nullptr;
  // The last child of the named list, or nullptr when the list is missing, no entity, or empty.
  return entity && entity->Count() > 0 ? entity->GetElement(entity->LastIndex()) : nullptr;
}
}  // namespace

namespace {
// A child of a foreign class under the expected name leaves nowhere to add to.
void AddOrDrop(TOwnerEntity* list, TElement* model) {
  // Deleting the model keeps it from leaking when no list exists to own it.
  if (list != nullptr)
    list->SetNextElement(model);
  else
    delete model;
}
}  // namespace

TElement* TElementModel::LastPropertyModel() const { return LastChildOf(*this, "PROPERTIES"); }

void TElementModel::SetNewPropertyName(std::string_view name) {
  auto* model = new TPropertyModel();
  model->SetName(name);
  AddOrDrop(ModelProperties(), model);
}

void TElementModel::SetNewElementName(std::string_view name) {
  auto* model = new TElementModel();
  model->SetName(name);
  AddOrDrop(ModelElements(), model);
}

void TElementModel::SetNewImage(std::string_view line) {
  // The string list appends a line through its NextValue property.
  if (TOwnerEntity* images = Images()) images->SetPropertyText("NextValue", line);
}

LESTRA_PROPERTIES(TElementModel) {
  using T = TElementModel;
  c.Field<&T::elementClassName>("ElementClassName");
  c.Field<&T::attachToPropertyName>("AttachToPropertyName");
  c.Field<&T::alias>("Alias");
  c.Field<&T::comment>("Comment");
  c.Field<&T::imageIndex>("ImageIndex");
  c.Computed<&T::ModelProperties>("ModelProperties");
  c.Computed<&T::ModelElements>("ModelElements");
  c.Computed<&T::Images>("Images");
  c.Computed<&T::NoModelProperties>("NoModelProperties");
  c.Computed<&T::NoModelElements>("NoModelElements");
  c.Computed<&T::NoImages>("NoImages");
  c.Computed<&T::LastPropertyModel>("LastPropertyModel");
  c.Command<&T::SetNewPropertyName>("NewPropertyName");
  c.Command<&T::SetNewElementName>("NewElementName");
  c.Command<&T::SetNewImage>("NewImage");
}

TOwnerEntity* TToolModel::ModelTools() { return FindOrCreate<TOwnerEntity>("TOOLS"); }
TElement* TToolModel::LastToolModel() const { return LastChildOf(*this, "TOOLS"); }
void TToolModel::SetNewToolName(std::string_view name) {
  auto* model = new TToolModel();
  model->SetName(name);
  AddOrDrop(ModelTools(), model);
}

LESTRA_PROPERTIES(TToolModel) {
  using T = TToolModel;
  c.Field<&T::dynamicTool>("DynamicTool");
  c.Computed<&T::ModelTools>("ModelTools");
  c.Computed<&T::NoModelTools>("NoModelTools");
  c.Computed<&T::LastToolModel>("LastToolModel");
  c.Command<&T::SetNewToolName>("NewToolName");
}

// ---------------------------------------------------------- TSystemRegister

TOwnerEntity* TSystemRegister::Images() {
  // Uses the string-list class when it is registered, with the same nullptr rule as
  // TElementModel::Images.
  TElement* e = FindOrCreateElement(StringListClass(), "IMAGES");
  return e ? e->As<TOwnerEntity>() : nullptr;
}
TOwnerEntity* TSystemRegister::Cursors() {
  TElement* e = FindOrCreateElement(StringListClass(), "CURSORS");
  return e ? e->As<TOwnerEntity>() : nullptr;
}
TRegisterClassModels* TSystemRegister::ClassModels() {
  return FindOrCreate<TRegisterClassModels>("CLASS MODELS");
}

LESTRA_PROPERTIES(TSystemRegister) {
  c.Computed<&TSystemRegister::Images>("Images");
  c.Computed<&TSystemRegister::Cursors>("Cursors");
  c.Computed<&TSystemRegister::ClassModels>("ClassModels");
}

}  // namespace lestra::framework
