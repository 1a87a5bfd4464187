#pragma once
// The element family: elements, named elements, entities (elements holding an
// ordered child list) and the owner lists through which a child knows the
// containers that hold it. A container frees a child only when it is the child's
// only owner, so shared children survive until their last container lets go.
//
// New classes derive (almost always) from TOwnerEntity and declare their
// published properties as described at the top of class_info.h.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/class_info.h"

namespace lestra::framework {

class TEntity;
class TNemorMessage;
class ElementWriter;
class ElementReader;
class ElementTable;

// Traversal marks: NewMark draws a fresh negative mark; traversals that visit each
// element once set ID to it and skip elements already carrying it.
std::int32_t NewMark();
std::int32_t CurrentMark();

class TElement {
 public:
  static const ClassInfo& StaticClass();
  virtual const ClassInfo& ClassType() const { return StaticClass(); }
  static void DeclareProperties(ClassBuilder<TElement>& c);

  TElement() = default;
  TElement(const TElement&) = delete;
  TElement& operator=(const TElement&) = delete;
  virtual ~TElement();

  std::string_view ClassName() const { return ClassType().Name(); }
  bool InheritsFrom(const ClassInfo& c) const { return ClassType().InheritsFrom(c); }
  template <class C>
  bool Is() const { return InheritsFrom(C::StaticClass()); }
  // This element as C, nullptr when it is not one.
  template <class C>
  C* As() { return Is<C>() ? static_cast<C*>(this) : nullptr; }

  std::int32_t ID() const { return id_; }
  void SetID(std::int32_t id) { id_ = id; }

  virtual std::string Name() const;
  virtual void SetName(std::string_view name);
  virtual bool IsNameStored() const { return false; }
  virtual std::int32_t Size() const;
  std::int32_t WholeSize();
  virtual std::int32_t MarkedSize();

  // Owners (containers holding this element).
  virtual TElement* GetOwner(int index);
  virtual void InsertOwner(int index, TElement* owner);
  virtual std::int32_t OwnersCount() const { return 0; }
  virtual void AddOwner(TElement* owner);
  virtual void RemoveOwner(TElement* owner);
  virtual bool HasOwner(const TElement* element) const;
  virtual bool HasNoOwners() const { return OwnersCount() < 1; }
  virtual TElement* FindOwnerByClass(const ClassInfo& c);
  virtual TElement* FindOwnerByName(std::string_view name);
  // Self if of the class, else depth-first through the owners; owner cycles are
  // walked once.
  TElement* FindUpByClass(const ClassInfo& c);
  // Whether the container freeing this element may destroy it. Never while the
  // element is itself freeing its children: in a cycle, a child's destruction
  // would otherwise destroy the container whose loop is still running. Never
  // when it is pinned.
  bool CanBeFreed();
  // A pinned element (the world, the class registry, the object model, a
  // running interpreter) is never destroyed by a container that holds it: the
  // program stands on it. Only its own holder's code destroys it, directly.
  bool IsPinned() const { return (flags_ & kPinned) != 0; }
  void SetPinned(bool pinned) { flags_ = pinned ? (flags_ | kPinned) : (flags_ & ~kPinned); }
  // Whether this container lets a shared child be destroyed; entities never do.
  virtual bool AllowsFree(TElement* element);

  virtual bool IsEmpty() const { return true; }
  virtual TElement* MakeEnvelope();

  // Messages.
  virtual void HandleMessage(TNemorMessage& message, bool& handled);
  void PassToOwners(TNemorMessage& message, bool& handled);
  void SendMessageTo(std::int32_t code, TElement* receiver, TElement* data);
  void PostMessageTo(std::int32_t code, TElement* receiver, TElement* data);
  void SendToOwners(std::int32_t code, TElement* data);
  void PostToOwners(std::int32_t code, TElement* data);
  void PostText(std::int32_t code, std::string text, TElement* receiver);

  void MarkAll();
  virtual void Mark();

  // Paths: steps separated by "(", ")" and "."; errors are NemorError exceptions.
  std::string GetValueByPath(std::string_view path);
  std::vector<std::string> GetListByPath(std::string_view path);
  TElement* FindElementByPath(std::string_view path);

  // Published properties by name; reads never fail, unknown names read as "".
  virtual bool HasProperty(std::string_view name);
  virtual std::string GetPropertyText(std::string_view name);
  virtual void SetPropertyText(std::string_view name, std::string_view text);
  virtual std::int32_t GetPropertyInteger(std::string_view name);
  virtual void SetPropertyInteger(std::string_view name, std::int32_t value);
  virtual bool GetPropertyBoolean(std::string_view name);
  virtual void SetPropertyBoolean(std::string_view name, bool value);

  // Model-file persistence hooks.
  virtual void WriteData(ElementWriter& writer);
  virtual void ReadData(ElementReader& reader, ElementTable& table);

  // The walk behind FindUpByClass, skipping elements already visited.
  virtual TElement* FindUp(const ClassInfo& c, std::vector<const TElement*>& visited);

 protected:
  bool IsFreeingChildren() const { return (flags_ & kFreeing) != 0; }
  // Returns the previous state, for nested calls.
  bool SetFreeingChildren(bool freeing) {
    bool was = IsFreeingChildren();
    flags_ = freeing ? (flags_ | kFreeing) : (flags_ & ~kFreeing);
    return was;
  }

 private:
  friend std::int64_t ElementIdentity(TElement* element);
  static constexpr std::uint8_t kHasIdentity = 1;  // listed in the identity registry
  static constexpr std::uint8_t kFreeing = 2;      // inside FreeAll
  static constexpr std::uint8_t kPinned = 4;       // never destroyed by a container
  std::int32_t id_ = -1;
  std::uint8_t flags_ = 0;
};

// An ordered list of element references, allocated on first use.
class ElementList {
 public:
  std::vector<TElement*>* get() const { return list_.get(); }
  std::vector<TElement*>& ensure() {
    if (!list_) list_ = std::make_unique<std::vector<TElement*>>();
    return *list_;
  }
  std::size_t size() const { return list_ ? list_->size() : 0; }
  bool empty() const { return size() == 0; }
  void reset() { list_.reset(); }
  std::unique_ptr<std::vector<TElement*>> release() { return std::move(list_); }
  void adopt(std::unique_ptr<std::vector<TElement*>> list) { list_ = std::move(list); }
  std::span<TElement* const> items() const {
    return list_ ? std::span<TElement* const>(*list_) : std::span<TElement* const>();
  }

 private:
  std::unique_ptr<std::vector<TElement*>> list_;
};

// The owners of an element: nearly always one, kept in place; more (or a
// null one) spill into a list of their own. One word either way.
class OwnerList {
 public:
  OwnerList() = default;
  OwnerList(const OwnerList&) = delete;
  OwnerList& operator=(const OwnerList&) = delete;
  ~OwnerList() { reset(); }

  std::size_t size() const { return list() ? list()->size() : (one_ != nullptr ? 1 : 0); }
  bool empty() const { return one_ == nullptr || (list() && list()->empty()); }
  TElement* operator[](std::size_t i) const { return list() ? (*list())[i] : single(); }
  TElement* back() const { return (*this)[size() - 1]; }
  void push_back(TElement* element);
  void insert(std::size_t index, TElement* element);
  void pop_back();
  // Removes the first occurrence, if any.
  void removeFirst(const TElement* element);
  std::span<TElement* const> items() const;
  void reset();

 private:
  static constexpr std::uintptr_t kList = 1;
  std::uintptr_t bits() const { return reinterpret_cast<std::uintptr_t>(one_); }
  std::vector<TElement*>* list() const {
    return (bits() & kList) ? reinterpret_cast<std::vector<TElement*>*>(bits() & ~kList) : nullptr;
  }
  TElement* single() const { return one_; }
  std::vector<TElement*>& spill();
  TElement* one_ = nullptr;  // none, the one owner, or a list's address | kList
};

class TNameElement : public TElement {
  LESTRA_CLASS(TNameElement, TElement)
  std::string Name() const override;
  void SetName(std::string_view name) override;
  bool IsNameStored() const override { return !name_.empty(); }
  std::int32_t Size() const override;
  const std::string& StoredName() const { return name_; }
  void WriteData(ElementWriter& writer) override;
  void ReadData(ElementReader& reader, ElementTable& table) override;

 private:
  std::string name_;
};

class TOwnerElement : public TNameElement {
  LESTRA_CLASS(TOwnerElement, TNameElement)
  TOwnerElement() = default;
  ~TOwnerElement() override;
  TElement* GetOwner(int index) override;
  void InsertOwner(int index, TElement* owner) override;
  std::int32_t OwnersCount() const override { return static_cast<std::int32_t>(owners_.size()); }
  void AddOwner(TElement* owner) override;
  void RemoveOwner(TElement* owner) override;
  bool HasOwner(const TElement* element) const override;
  bool HasNoOwners() const override { return owners_.empty(); }
  TElement* FindOwnerByClass(const ClassInfo& c) override;
  TElement* FindOwnerByName(std::string_view name) override;

 protected:
  OwnerList owners_;
};

class TEntity : public TElement {
  LESTRA_CLASS(TEntity, TElement)
  TEntity() = default;
  ~TEntity() override;

  std::int32_t Count() const { return static_cast<std::int32_t>(children_.size()); }
  std::int32_t LastIndex() const { return Count() - 1; }
  std::span<TElement* const> Elements() const { return children_.items(); }
  // Child at index; nullptr when the index is out of range.
  virtual TElement* GetElement(int index) const;
  virtual void PutElement(int index, TElement* element);
  virtual int IndexOfElement(const TElement* element) const;
  virtual void FreeAll();
  // A new child of the registered class, named and appended; nullptr if unknown
  // or if this entity refuses it (the new element is then destroyed).
  virtual TElement* CreateElement(std::string_view className, std::string_view name);
  virtual void SetNextElement(TElement* element);
  virtual void InsertElement(int index, TElement* element);
  virtual void SetElementToRemove(TElement* element);
  // Frees a child (a pinned one only leaves); anything else is left alone: a
  // container frees only what it holds.
  virtual void FreeElement(TElement* element);
  virtual TElement* FindElementByClass(const ClassInfo& c) const;
  virtual TElement* FindElementByName(std::string_view name) const;
  bool AllowsFree(TElement* element) override;

  bool IsEmpty() const override { return children_.empty(); }
  std::int32_t MarkedSize() override;
  void Mark() override;
  TElement* MakeEnvelope() override;

  int CountOfClass(const ClassInfo& c) const;
  TElement* FindOrCreateElement(const ClassInfo& c, std::string_view name);
  // FindOrCreateElement for class C; nullptr when the child of that name is no C.
  template <class C>
  C* FindOrCreate(std::string_view name) {
    TElement* e = FindOrCreateElement(C::StaticClass(), name);
    return e ? e->template As<C>() : nullptr;
  }
  // Frees what the slot holds, then holds `element` there and as a child.
  template <class C>
  void ReplaceHeldElement(C*& slot, C* element) {
    if (slot != nullptr) FreeElement(slot);
    slot = element;
    SetNextElement(element);
  }
  // FreeElement for scripts and property texts: an element that is not a
  // child, a pinned one or a record of the class registry is refused with a
  // NemorError.
  void SetElementToFree(TElement* element);
  void SetAddAllFrom(TElement* element);
  std::int32_t WholeCount();

  // Aliases name elements held by this entity (tool parameters).
  void SetAliased(std::string_view name, TElement* element);
  TElement* FindAliased(std::string_view name);

  void WriteData(ElementWriter& writer) override;
  void ReadData(ElementReader& reader, ElementTable& table) override;

 protected:
  std::int32_t CountedLinks();
  template <class Visit>
  void WalkUnmarked(Visit visit);
  // Appends a new element; destroys it and answers false when it was refused.
  bool AdoptNew(TElement* element);
  ElementList children_;
};

class TNameEntity : public TEntity {
  LESTRA_CLASS(TNameEntity, TEntity)
  std::string Name() const override;
  void SetName(std::string_view name) override;
  bool IsNameStored() const override { return !name_.empty(); }
  std::int32_t Size() const override;
  const std::string& StoredName() const { return name_; }
  void WriteData(ElementWriter& writer) override;
  void ReadData(ElementReader& reader, ElementTable& table) override;

 private:
  std::string name_;
};

class TOwnerEntity : public TNameEntity {
  LESTRA_CLASS(TOwnerEntity, TNameEntity)
  TOwnerEntity() = default;
  // Leaves every container first, then frees its own children.
  ~TOwnerEntity() override;
  TElement* GetOwner(int index) override;
  void InsertOwner(int index, TElement* owner) override;
  std::int32_t OwnersCount() const override { return static_cast<std::int32_t>(owners_.size()); }
  void AddOwner(TElement* owner) override;
  void RemoveOwner(TElement* owner) override;
  bool HasOwner(const TElement* element) const override;
  bool HasNoOwners() const override { return owners_.empty(); }
  TElement* FindOwnerByClass(const ClassInfo& c) override;
  TElement* FindOwnerByName(std::string_view name) override;

 protected:
  OwnerList owners_;
};

// Adding and inserting do not register this entity as the child's owner.
class TQuickEntity : public TEntity {
  LESTRA_CLASS(TQuickEntity, TEntity)
  void SetNextElement(TElement* element) override;
  void InsertElement(int index, TElement* element) override;
};

// An entity with one owner reference; messages go on to that owner.
class TEnvelopeEntity : public TEntity {
  LESTRA_CLASS(TEnvelopeEntity, TEntity)
  void AddOwner(TElement* owner) override;
  TElement* Owner() const;
  void HandleMessage(TNemorMessage& message, bool& handled) override;
  TElement* FindOwnerByClass(const ClassInfo& c) override;
  TElement* FindUp(const ClassInfo& c, std::vector<const TElement*>& visited) override;

 private:
  std::int64_t owner_ = 0;  // identity, so a destroyed owner reads as none
};

class TAliases : public TEntity {
  LESTRA_CLASS(TAliases, TEntity)
};

class TAliasElement : public TOwnerElement {
  LESTRA_CLASS(TAliasElement, TOwnerElement)
  TElement* Target() const;
  void SetTarget(TElement* element);

 private:
  std::int64_t target_ = 0;  // identity: not owned, never dangling
};

}  // namespace lestra::framework
