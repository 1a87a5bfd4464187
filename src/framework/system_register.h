#pragma once
// The system register and the metadata classes it can hold: class models in
// inheritance order, property models and element/tool models. They are filled
// only through property writes by name (model files, scripts).
#include <cstdint>
#include <string>

#include "framework/element.h"
#include "framework/identity.h"

namespace lestra::framework {

class TRegisterClassModels;
class TInheritanceModel;

// The string-list element class once registered, else TOwnerEntity.
const ClassInfo& StringListClass();

// The items of an inheritance model; its name is always "ITEMS".
class TModelItems : public TEnvelopeEntity {
  LESTRA_CLASS(TModelItems, TEnvelopeEntity)
  std::string Name() const override { return "ITEMS"; }
};

class TInheritanceModel : public TOwnerEntity {
  LESTRA_CLASS(TInheritanceModel, TOwnerEntity)
  virtual TModelItems* Items();
  virtual bool NoItems();
  // Inserts a model into the inheritance order below this one.
  virtual void SetNextItem(TInheritanceModel* model);
  virtual void SetBoundClass(const ClassInfo* c);  // also names the model
  virtual void SetElementClassName(std::string_view name);
  // The most specific model for a class (this one, or nullptr when unbound).
  virtual TInheritanceModel* FindModel(const ClassInfo* c);
  virtual TInheritanceModel* FindModelByName(std::string_view className);
  virtual bool Accepts(const ClassInfo* c) const;

  const ClassInfo* BoundClass() const { return class_; }
  std::string ElementClassName() const;

 private:
  const ClassInfo* class_ = nullptr;
};

class TInheritanceModelEntity : public TInheritanceModel {
  LESTRA_CLASS(TInheritanceModelEntity, TInheritanceModel)
  TInheritanceModelEntity();
  std::string ItemClassName() const;
  void SetItemClassName(std::string_view name);
  TInheritanceModel* ActualItem() const;
  std::int32_t Error() const { return error_; }  // 0 none, 1 no model, 2 unknown class, 3 no item
  void SetError(std::int32_t error) { error_ = error; }
  bool IsError() const { return error_ > 0; }
  void SetNewClassName(std::string_view name);
  void SetFindClassName(std::string_view name);
  std::string ActualClassName();
  void SetActualClassName(std::string_view name);
  void SetDeleteActualItem(bool);

 protected:
  const ClassInfo* itemClass_;

 private:
  ElementRef actual_;
  std::int32_t error_ = 0;
};

class TRegisterClassModel : public TInheritanceModel {
  LESTRA_CLASS(TRegisterClassModel, TInheritanceModel)
  TOwnerEntity* PropertyModels();
  TOwnerEntity* Shell();
  std::string alias, editor, interpret, subClass;
  std::int32_t imageIndex = 0, imageSelectedIndex = 0;
};

class TRegisterClassModels : public TInheritanceModelEntity {
  LESTRA_CLASS(TRegisterClassModels, TInheritanceModelEntity)
  TRegisterClassModels();
  TRegisterClassModel* ActualClassModel() const;
};

class TRegisterPropertyModel : public TOwnerEntity {
  LESTRA_CLASS(TRegisterPropertyModel, TOwnerEntity)
  std::string alias, editor;
  std::int32_t imageIndex = 0;
};

class TPropertyModel : public TOwnerElement {
  LESTRA_CLASS(TPropertyModel, TOwnerElement)
  std::string alias, value;
};

class TElementModel : public TOwnerEntity {
  LESTRA_CLASS(TElementModel, TOwnerEntity)
  TOwnerEntity* ModelProperties();
  TOwnerEntity* ModelElements();
  TOwnerEntity* Images();
  bool NoModelProperties() const;
  bool NoModelElements() const;
  bool NoImages() const;
  TElement* LastPropertyModel() const;
  void SetNewPropertyName(std::string_view name);
  void SetNewElementName(std::string_view name);
  void SetNewImage(std::string_view line);
  std::string elementClassName, attachToPropertyName, alias, comment;
  std::int32_t imageIndex = 0;

 protected:
  bool ChildMissingOrEmpty(std::string_view name) const;
};

class TToolModel : public TElementModel {
  LESTRA_CLASS(TToolModel, TElementModel)
  TOwnerEntity* ModelTools();
  bool NoModelTools() const { return ChildMissingOrEmpty("TOOLS"); }
  TElement* LastToolModel() const;
  void SetNewToolName(std::string_view name);
  bool dynamicTool = false;
};

class TSystemRegister : public TOwnerEntity {
  LESTRA_CLASS(TSystemRegister, TOwnerEntity)
  TOwnerEntity* Images();   // "IMAGES": bitmap file names for the explorer
  TOwnerEntity* Cursors();  // "CURSORS"
  TRegisterClassModels* ClassModels();  // "CLASS MODELS"
};

}  // namespace lestra::framework
