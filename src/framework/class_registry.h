#pragma once
// The class registry: one record per creatable class, sorted by name ignoring
// case (folded code points, see name_compare.h), found by name and used to
// construct elements by class name.
//
// Registration: the framework's classes are added when the registry is first
// used (RegisterFrameworkClasses). Every further layer keeps one function that
// calls RegisterNemorClass for each of its creatable classes; the program calls
// those at start, in layer order, before anything looks a class up.
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/element.h"

namespace lestra::framework {

// One published property of a class record, as an element (explorer, models).
class TNemorClassProperty : public TNameElement {
  LESTRA_CLASS(TNemorClassProperty, TNameElement)
  std::int32_t PropIndex() const { return propIndex_; }
  void SetPropIndex(std::int32_t index) { propIndex_ = index; }
  TypeKind Kind() const { return kind_; }
  void SetKind(TypeKind kind) { kind_ = kind; }
  bool LostProperty() const { return lost_; }
  void SetLostProperty(bool lost) { lost_ = lost; }

 private:
  std::int32_t propIndex_ = 0;
  TypeKind kind_ = TypeKind::tkUnknown;
  bool lost_ = false;
};

// One registered class. Name = class name; ID = registration sequence number.
class TNemorClass : public TOwnerEntity {
  LESTRA_CLASS(TNemorClass, TOwnerEntity)
  void Bind(const ClassInfo* c);
  const ClassInfo* BoundClass() const { return class_; }
  std::string ElementClassName() const;
  std::string AncestorClassName() const;
  std::int32_t PropCount() const { return class_ ? class_->PropertyCount() : 0; }

  virtual bool IsPropertyStored(int index);
  virtual void RebuildPropertyElements();
  virtual int PropertyIndexByName(std::string_view name) const;
  std::string PropertyNameAt(int index) const;
  TypeKind PropertyKindAt(int index) const;
  const PropertyInfo* PropertyAt(int index) const;
  bool LacksAccessor(int index) const;
  const ClassInfo* PropertyClassAt(int index) const;

 protected:
  const ClassInfo* class_ = nullptr;
};

// A class record bound to one object, whose stored predicates it evaluates.
class TNemorInstance : public TNemorClass {
  LESTRA_CLASS(TNemorInstance, TNemorClass)
  void BindObject(TElement* object);
  bool IsPropertyStored(int index) override;

 private:
  TElement* object_ = nullptr;
};

class TNemorClasses : public TOwnerEntity {
  LESTRA_CLASS(TNemorClasses, TOwnerEntity)
  bool ShowProperties() const { return showProperties_; }
  void SetShowProperties(bool show) { showProperties_ = show; }
  bool SortByName() const { return true; }
  void SetSortByName(bool) {}
  TNemorClass* Actual() const { return actual_; }

  virtual void AddClassRecord(TNemorClass* record);
  virtual TNemorClass* AddClass(const ClassInfo& c);
  virtual TNemorClass* FindClassRecord(std::string_view name);
  virtual const ClassInfo* FindClass(std::string_view name);
  // Throws EClassNotFound "Nemor nenašel třídu " + name.
  virtual const ClassInfo& GetClass(std::string_view name);

  // found: index of an equal name or -1; insert: where a new record goes, -1 = append.
  void SearchByName(std::string_view name, int& found, int& insert) const;

 private:
  void Insert(TNemorClass* record);
  bool showProperties_ = false;
  TNemorClass* actual_ = nullptr;
  std::int32_t nextSequence_ = 0;
};

// The program's registry, created on first use with every framework class.
TNemorClasses& NemorClasses();
void RegisterNemorClass(const ClassInfo& c);
// Registers the framework's creatable classes (called when the registry is made).
void RegisterFrameworkClasses(TNemorClasses& registry);
// The class by name or by "T" + name, constructed; nullptr (after telling the
// user "Neregistrovaný element: T" + name) when neither is registered.
TElement* CreateElementByClassName(std::string_view name);

}  // namespace lestra::framework
