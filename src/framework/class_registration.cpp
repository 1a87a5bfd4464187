// The framework's creatable classes, registered when the registry is made.
#include "framework/class_registry.h"
#include "framework/command_line.h"
#include "framework/device.h"
#include "framework/dynamic_properties.h"
#include "framework/explorer.h"
#include "framework/groupper.h"
#include "framework/ini_tool.h"
#include "framework/interpret.h"
#include "framework/message.h"
#include "framework/model_file.h"
#include "framework/recursor.h"
#include "framework/string_list.h"
#include "framework/system_elements.h"
#include "framework/system_register.h"
#include "framework/tool.h"
#include "framework/value_elements.h"
#include "framework/world.h"

namespace lestra::framework {

// Adds each framework class to the registry in the order listed. Each AddClass call takes the next
// sequence number as the record's ID, so IDs follow this order, while the record's position among
// the registry's children follows case-insensitive name order. Because NemorClasses enables
// ShowProperties before calling this, every record here also gets one child element per published
// property. Adding a name that is already present inserts a second record beside the first instead
// of replacing it.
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
  // The registry's own record types are registered too, so a TNemorClasses, TNemorClass or
  // TNemorClassProperty can be created by name like any other element.
  r.AddClass(TNemorClass::StaticClass());
  r.AddClass(TNemorClassProperty::StaticClass());
  r.AddClass(TNemorInstance::StaticClass());
  r.AddClass(TProperties::StaticClass());
  r.AddClass(TDynamicProperties::StaticClass());
  // Model files.
  RegisterModelFileClasses(r);
  // World and metadata.
  r.AddClass(TWorld::StaticClass());
  // World and model metadata classes come after the model-file classes registered just above, so
  // their IDs continue that count.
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
  // Value element classes become findable by their own name, or by that name without the leading
  // T, through CreateElementByClassName.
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
  // Tools, technologies and recursors.
  r.AddClass(TTool::StaticClass());
  r.AddClass(TResultTool::StaticClass());
  r.AddClass(TBooleanTool::StaticClass());
  r.AddClass(TParameters::StaticClass());
  r.AddClass(TTools::StaticClass());
  r.AddClass(TProgressMessage::StaticClass());
  r.AddClass(TTechnology::StaticClass());
  r.AddClass(TSeqTechnology::StaticClass());
  r.AddClass(TSelectTechnology::StaticClass());
  r.AddClass(TRecursor::StaticClass());
  r.AddClass(TRecursorWithTools::StaticClass());
  r.AddClass(TGroupper::StaticClass());
  r.AddClass(TPropsAndClass::StaticClass());
  r.AddClass(TIniFileTool::StaticClass());
  r.AddClass(TExplorer::StaticClass());
  // Interpreters and devices.
  r.AddClass(TInterpret::StaticClass());
  // Device classes; the underscore in T_Page is part of the registered name, so lookups must spell
  // it that way, though case does not matter.
  r.AddClass(TDevice::StaticClass());
  r.AddClass(T_Page::StaticClass());
  r.AddClass(TPageProjection::StaticClass());
  r.AddClass(TTextFileDevice::StaticClass());
  r.AddClass(TMemoFormDevice::StaticClass());
  r.AddClass(TDeviceTool::StaticClass());
  r.AddClass(TCanvasDevice::StaticClass());
  r.AddClass(TPrintDevice::StaticClass());
  r.AddClass(TBitmapDevice::StaticClass());
  r.AddClass(TTileDevice::StaticClass());
  // The script interpreter.
  r.AddClass(TCommandLine::StaticClass());
  // These are the last classes registered; the registry is complete only once this returns, and
  // NemorClasses hands it out only after that.
  r.AddClass(TVar::StaticClass());
}

}  // namespace lestra::framework
