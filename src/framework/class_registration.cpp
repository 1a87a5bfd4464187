// The framework's creatable classes, registered when the registry is made.
#include "framework/class_registry.h"
#include "framework/dynamic_properties.h"
#include "framework/message.h"
#include "framework/string_list.h"
#include "framework/system_elements.h"
#include "framework/system_register.h"
#include "framework/value_elements.h"
#include "framework/world.h"

namespace lestra::framework {

void RegisterFrameworkClasses(TNemorClasses& r) {
  // Elements (TQuickEntity, TAliases, TAliasElement and TNemorTextMessage are
  // deliberately not creatable by name).
  r.AddClass(TElement::StaticClass());
  r.AddClass(TNameElement::StaticClass());
  r.AddClass(TOwnerElement::StaticClass());
  r.AddClass(TEntity::StaticClass());
  r.AddClass(TNameEntity::StaticClass());
  r.AddClass(TOwnerEntity::StaticClass());
  r.AddClass(TEnvelopeEntity::StaticClass());
  r.AddClass(TNemorMessage::StaticClass());
  // Reflection.
  r.AddClass(TNemorClasses::StaticClass());
  r.AddClass(TNemorClass::StaticClass());
  r.AddClass(TNemorClassProperty::StaticClass());
  r.AddClass(TNemorInstance::StaticClass());
  r.AddClass(TProperties::StaticClass());
  r.AddClass(TDynamicProperties::StaticClass());
  // World and metadata.
  r.AddClass(TWorld::StaticClass());
  r.AddClass(TObjectModel::StaticClass());
  r.AddClass(TSystemRegister::StaticClass());
  r.AddClass(TModelItems::StaticClass());
  r.AddClass(TInheritanceModel::StaticClass());
  r.AddClass(TInheritanceModelEntity::StaticClass());
  r.AddClass(TRegisterClassModels::StaticClass());
  r.AddClass(TRegisterClassModel::StaticClass());
  r.AddClass(TRegisterPropertyModel::StaticClass());
  r.AddClass(TElementModel::StaticClass());
  r.AddClass(TPropertyModel::StaticClass());
  r.AddClass(TToolModel::StaticClass());
  // Values and string lists.
  r.AddClass(TTypeElement::StaticClass());
  r.AddClass(TBooleanElement::StaticClass());
  r.AddClass(TCharElement::StaticClass());
  r.AddClass(TByteElement::StaticClass());
  r.AddClass(TFloatElement::StaticClass());
  r.AddClass(TStringElement::StaticClass());
  r.AddClass(TPathElement::StaticClass());
  r.AddClass(TIntegerElement::StaticClass());
  r.AddClass(TPointerElement::StaticClass());
  r.AddClass(TStringListElement::StaticClass());
  r.AddClass(TPropertyList::StaticClass());
  r.AddClass(TIntegerListElement::StaticClass());
  r.AddClass(TTickElement::StaticClass());
  r.AddClass(TTimeElement::StaticClass());
  r.AddClass(TMemoryElement::StaticClass());
}

}  // namespace lestra::framework
