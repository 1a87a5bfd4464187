#pragma once
// Model files: an element graph written to disk and read back as new elements of
// the same classes with the same property values and child links.
//
// NEM0 (written and read) describes every class it uses once, by property names
// and type kinds, so files stay readable when classes gain, lose or reorder
// properties. TPF0 (read; a writer exists) lets each element write itself through
// WriteData/ReadData.
//
// Writing:  TSave save(path); save.SetInput(root); save.DoIt();
// Reading:  TLoad load(path); load.DoIt(); TElement* root = load.Output();
// The loaded elements belong to the caller.
//
// The writers are recursors, the readers tools.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "framework/class_registry.h"
#include "framework/element.h"
#include "framework/model_stream.h"
#include "framework/recursor.h"
#include "framework/tool.h"

namespace lestra::framework {

// Limits the writers and the readers share, so that every file a writer makes
// reads back: a tree deeper than kModelTreeDepthLimit levels below its top
// (freeing a tree recurses once per level) and references copied into records
// nested deeper than kModelNestingLimit are refused by both.
inline constexpr std::int32_t kModelTreeDepthLimit = 1000;
inline constexpr std::int32_t kModelNestingLimit = 200;

// ------------------------------------------------------------------- NEM0

// NEM0 writer logic, independent of the byte encoding.
class TNemorSaver : public TRecursor {
  LESTRA_CLASS(TNemorSaver, TRecursor)
  ~TNemorSaver() override;
  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string_view name) { fileName_.assign(name); }

  void DoIt() override;
  std::string ParamPropertyName(int position) override;
  bool GoInside(TElement* element) override;
  bool After(TElement*) override { return true; }
  void Action(TElement* element) override;

  virtual void PrepareClassTable();
  virtual void WriteHeader() = 0;
  virtual bool IsClassKnown();
  virtual void WriteClassRecord(TNemorClass& record) = 0;
  virtual void WriteElementHead() = 0;
  virtual void WriteProperties();
  virtual void WriteChildren(bool hasChildren) = 0;
  virtual void WriteOrdinalValue(std::int32_t value) = 0;
  virtual void WriteCharValue(std::int32_t code) = 0;
  virtual void WriteFloatValue(double value) = 0;
  virtual void WriteStringValue(const std::string& text) = 0;
  virtual void WriteReference(TElement* element) = 0;

  TNemorClasses* ClassTable() const { return classTable_; }
  TElement* CurrentElement() const { return current_; }
  std::int32_t PropertyIndex() const { return propertyIndex_; }

 protected:
  // The written element that carries this ID in the file, if any.
  bool IsWrittenAs(TElement* element, std::int32_t id) const;
  void BindCurrent(TElement* element);
  // Writes `top` after every element below it that the walk enters, children
  // in list order, without recursion on the machine stack.
  void WriteTree(TElement* top);
  // Refuses the file (EBadStream naming it): a limit both sides keep is passed.
  // Kept as well, since a failing property value is only written as -1.
  [[noreturn]] void Refuse(const std::string& what);

  std::string fileName_;
  TNemorClasses* classTable_ = nullptr;
  TNemorInstance* instance_ = nullptr;
  std::int32_t counter_ = 0;
  TElement* current_ = nullptr;
  std::int32_t propertyIndex_ = 0;
  // The value being written is zero or empty, yet must be written: a new
  // instance of the class holds something else there.
  bool writeEmpty_ = false;
  std::vector<TElement*> written_;  // by element ID
  std::vector<std::int32_t> heights_;  // by element ID: levels of written children below it
  std::unordered_set<const TElement*> onPath_;  // entities whose children are being written
  std::int32_t nesting_ = 0;  // references copied into records, one inside another
  std::string refusal_;       // why the file is refused, once it is
};

// NEM0 writer onto a file.
class TStreamSaver : public TNemorSaver {
  LESTRA_CLASS(TStreamSaver, TNemorSaver)
  void DoIt() override;
  void WriteHeader() override;
  void WriteClassRecord(TNemorClass& record) override;
  void WriteElementHead() override;
  void WriteProperties() override;
  void WriteChildren(bool hasChildren) override;
  void WriteOrdinalValue(std::int32_t value) override;
  void WriteCharValue(std::int32_t code) override;
  void WriteFloatValue(double value) override;
  void WriteStringValue(const std::string& text) override;
  void WriteReference(TElement* element) override;
  // The bytes of the last run (also written to the file).
  const std::string& Bytes() const { return out_.Bytes(); }

 protected:
  ModelOutput out_;
  ModelOutput& Out() { return out_; }
};

class TSave : public TStreamSaver {
  LESTRA_CLASS(TSave, TStreamSaver)
  TSave() = default;
  explicit TSave(std::string_view fileName) { SetFileName(fileName); }
};

// NEM0 reader logic.
class TNemorLoader : public TTool {
  LESTRA_CLASS(TNemorLoader, TTool)
  // A value of an element record, read by the kind of its class-record entry.
  struct Value {
    std::int32_t ordinal = 0;
    double floating = 0;
    std::string text;
    TElement* element = nullptr;
    std::int32_t elementPosition = -1;  // index-table position of `element`
  };

  ~TNemorLoader() override;
  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string_view name) { fileName_.assign(name); }
  void DoIt() override;
  std::string ParamPropertyName(int position) override;

  virtual void BeginLoad();
  virtual void EndLoad();
  virtual void LoadProgress() {}
  virtual std::int64_t TotalSize() = 0;
  virtual void CreateTables();
  virtual void ReleaseIndexTable();
  virtual void NewClassTable();
  virtual void ReadHeader() = 0;
  virtual void ReadClassRecord() = 0;
  virtual void BeginClassRecord(const std::string& className);
  virtual void AddFileProperty(const std::string& name, std::int32_t kind);
  virtual void ReadElements() = 0;
  virtual void BeginElement(std::int32_t classId);
  virtual void ReadValues() = 0;
  virtual void AssignValue(std::int32_t entry, TypeKind kind, const Value& value);
  virtual void ReadChildren() = 0;
  virtual void AddChild(std::int32_t elementId);
  // Ends the read with EBadStream naming the file and the place.
  [[noreturn]] virtual void Damaged(const std::string& what) = 0;

  // The file class table of the last run: one TNemorClass per class record
  // (unknown classes named with " ?"), one TNemorClassProperty per listed
  // property (PropIndex = the mapped index or -1, LostProperty).
  TNemorClasses* ClassTable() const { return classTable_; }
  // The file class records in file order (their positions are the class IDs).
  const std::vector<TNemorClass*>& FileClasses() const { return fileClasses_; }
  // Frees every element the last run created (for callers that only look at a
  // file and then discard it, before they change anything).
  void FreeLoadedElements();
  // The elements of the last run in file order (nullptr for one that is gone)
  // and the file class record each was read by (nullptr after a TPF0 read).
  std::size_t LoadedCount() const { return index_.size(); }
  TElement* LoadedAt(std::size_t position) const;
  const TNemorClass* FileClassAt(std::size_t position) const;

 protected:
  struct Loaded {
    TElement* element;
    // Taken before a reference is handed to a setter, which may free elements
    // of this read; 0 until then.
    std::int64_t identity;
    bool linked = false;    // already added as a child by this read
    std::int32_t classId = -1;
  };
  // One entry of a file class record: the kind the file gives and the index of
  // the class property it maps to (-1: lost or of an incompatible kind).
  struct Entry {
    TypeKind fileKind;
    std::int32_t mapped;
  };
  // The live element at an index-table position, nullptr otherwise.
  TElement* IndexElement(std::int64_t position) const;
  // Frees the created elements that are neither reachable from `keep` through
  // child lists nor referenced by a property of a kept element.
  void FreeUnclaimed(TElement* keep);

  std::string fileName_;
  std::vector<Loaded> index_;
  std::vector<std::int32_t> heights_;  // levels of children below each element
  std::uint64_t forgottenAtStart_ = 0;
  std::size_t identified_ = 0;  // index_ entries below this have identities
  // Gives identities to the elements created since the last call.
  void IdentifyLoaded();
  bool IsAlive(const Loaded& entry) const;
  std::vector<std::pair<std::int32_t, std::int32_t>> references_;  // referrer, target positions
  TNemorClasses* classTable_ = nullptr;
  std::vector<TNemorClass*> fileClasses_;
  std::vector<std::vector<Entry>> entries_;  // by class ID
  std::int32_t currentClassId_ = -1;
  TNemorInstance* instance_ = nullptr;
  TNemorClass* currentClass_ = nullptr;
  TElement* current_ = nullptr;
  std::int32_t currentPosition_ = -1;
  std::int32_t lastCompleted_ = -1;
  std::int32_t lastTopLevel_ = -1;
  std::int32_t nesting_ = 0;
};

// NEM0 reader from a file; hands TPF0 files to TLoader.
class TStreamLoader : public TNemorLoader {
  LESTRA_CLASS(TStreamLoader, TNemorLoader)
  void DoIt() override;
  virtual void ReadTpf0File();
  std::int64_t TotalSize() override;
  void LoadProgress() override;
  void ReadHeader() override;
  void ReadClassRecord() override;
  void ReadElements() override;
  void ReadValues() override;
  void ReadChildren() override;
  [[noreturn]] void Damaged(const std::string& what) override;

 protected:
  // Reads a file already in memory (DoIt reads the file, then calls this).
  void ReadBytes(std::string_view bytes);
  std::string_view tpf0Bytes_;
  Value ReadValue(TypeKind kind);
  TElement* ReadReference(std::int32_t& position);

  ModelInput* in_ = nullptr;
  std::int64_t lastProgress_ = -1;
};

class TLoad : public TStreamLoader {
  LESTRA_CLASS(TLoad, TStreamLoader)
  TLoad() = default;
  explicit TLoad(std::string_view fileName) { SetFileName(fileName); }
  // Reads model-file bytes that are already in memory; FileName names them in messages.
  void DoItOnBytes(std::string_view bytes);
};

// ------------------------------------------------------------------- TPF0

// TPF0 writer; the file name is its Name.
class TSaver : public TRecursor {
  LESTRA_CLASS(TSaver, TRecursor)
  TSaver();
  void DoIt() override;
  bool GoInside(TElement* element) override;
  bool After(TElement*) override { return true; }
  void Action(TElement* element) override;

 private:
  ModelOutput out_;
  std::int32_t counter_ = 0;
  std::vector<TElement*> written_;     // by element ID
  std::vector<std::int32_t> heights_;  // by element ID: levels of written children below it
};

// TPF0 reader; the file name is its Name.
class TLoader : public TTool, private ElementTable {
  LESTRA_CLASS(TLoader, TTool)
  TLoader();
  void DoIt() override;
  void ReadBytes(std::string_view bytes);
  // The elements of the last run in file order.
  const std::vector<TElement*>& LoadedElements() const { return index_; }
  void FreeLoadedElements();

 private:
  TElement* ElementAt(std::int32_t index) override;
  std::vector<TElement*> index_;  // ReadData calls no setter: nothing is freed meanwhile
  std::vector<bool> linked_;
  std::vector<std::int32_t> heights_;
  std::int32_t readingHeight_ = 0;
};

// Registers TSave, TLoad, TSaver and TLoader.
void RegisterModelFileClasses(TNemorClasses& registry);

}  // namespace lestra::framework
