/*
 * Writes element trees to model files and reads them back, in two formats told apart by their
 * first four bytes. NEM0 carries class records listing each class's properties, followed by
 * element records. In TPF0 each element writes and reads its own data. Savers walk the tree
 * children first and give each written element its file position as ID, so a child list refers
 * only to records already in the file and the last top-level record is the root. Loaders create
 * elements in file order into an index, link children by position, and free each created element
 * that the root does not reach.
 */
#include "framework/model_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "framework/identity.h"
#include "framework/message.h"
#include "framework/name_compare.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/scripted_port.h"
#include "platform/ui_port.h"

namespace lestra::framework {
namespace {

constexpr std::string_view kNemMagic = "NEM0";
constexpr std::string_view kTpfMagic = "TPF0";
// Progress is shown only for more than 500 elements and is updated at every 500th written element.
constexpr std::int32_t kProgressStep = 500;
// The readers refuse what the writers refuse, nothing less.
constexpr std::int32_t kMaxNesting = kModelNestingLimit;
constexpr std::int32_t kMaxTreeDepth = kModelTreeDepthLimit;

bool IsStringKind(TypeKind kind) { return kind == TypeKind::tkString || kind == TypeKind::tkLString; }

// The two string kinds are interchangeable, so a tkString value in the file can be assigned to a
// tkLString property and the other way round.
bool Compatible(TypeKind a, TypeKind b) { return a == b || (IsStringKind(a) && IsStringKind(b)); }

// Owner-listed elements know their containers and may sit in several; the
// others would be freed once per container holding them.
bool TracksOwners(TElement* e) { return e->Is<TOwnerEntity>() || e->Is<TOwnerElement>(); }


// The file named so (any letter case), or nullopt.
std::optional<platform::fs::path> ExistingFile(const std::string& name) {
  // nullopt is also returned for a directory or any other path that is not a regular file.
  auto path = platform::resolvePath(platform::normalizePath(name));
  if (!path || !platform::fs::is_regular_file(*path)) return std::nullopt;
  return path;
}

std::string ReadWholeFile(const std::string& name) {
  auto path = ExistingFile(name);
  if (!path) throw EBadStream("Soubor " + name + " neexistuje!");
  // Read in large blocks: the whole file is parsed from memory.
  std::FILE* file = std::fopen(path->c_str(), "rb");
  if (file == nullptr) throw EBadStream("Soubor " + name + " nelze číst: " + std::strerror(errno));
  std::string bytes;
  std::error_code ec;
  // The size only reserves capacity. If the size query fails, the file is still read and the
  // string grows as needed.
  auto size = platform::fs::file_size(*path, ec);
  if (!ec) bytes.reserve(static_cast<std::size_t>(size));
  // Reads in 64 KiB blocks until fread returns 0. Both end of file and an error stop the loop, and
  // ferror tells them apart.
  char buffer[1 << 16];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) throw EBadStream("Soubor " + name + " nelze číst: " + std::strerror(errno));
  return bytes;
}

void CheckFileName(const std::string& name) {
  // Only an empty name is rejected here; other bad names fail when the file is opened or written.
  if (name.empty()) throw EBadStreamName("Chybné jméno souboru : " + name + " !");
}

// The whole file at once, beside the old one and renamed over it: a failed or
// killed save leaves the previous file as it was.
void WriteWholeFile(const std::string& name, const std::string& bytes) {
  try {
    // Any std::exception from the platform write becomes EBadStream, the one error type the savers
    // raise for file failures.
    platform::writeFile(platform::normalizePath(name), bytes);
  } catch (const std::exception& e) {
    throw EBadStream("Soubor " + name + " nelze zapsat: " + e.what());
  }
}

// Frees `elements` (all alive, all created by one read) except those in `keep`
// after cutting every link from a freed element's subtree to a created element,
// so that each created element is destroyed exactly once.
void FreeCreated(const std::vector<TElement*>& elements, const std::unordered_set<TElement*>& keep) {
  // created tells in constant time whether a child was made by this read.
  std::unordered_set<TElement*> created(elements.begin(), elements.end());
  std::vector<TElement*> doomed;
  // An element in keep is not deleted. If a doomed element holds it as a child, it is cut from
  // that parent below, so deleting the parent does not take it along.
  for (TElement* e : elements)
    if (!keep.count(e)) doomed.push_back(e);
  for (TElement* e : doomed) {
    // e and the elements its constructor made (not created by the read) let go
    // of created children.
    std::vector<TEntity*> stack;
    std::unordered_set<TElement*> seen;
    if (auto* entity = e->As<TEntity>()) stack.push_back(entity);
    while (!stack.empty()) {
      TEntity* entity = stack.back();
      stack.pop_back();
      // seen stops cycles and shared children from being walked twice.
      if (!seen.insert(entity).second) continue;
      std::vector<TElement*> children(entity->Elements().begin(), entity->Elements().end());
      for (TElement* child : children) {
        if (child == nullptr) continue;
        // A created child is removed rather than entered, because it is either kept or deleted on
        // its own turn. A child the read did not create is entered, since it may hold created
        // elements.
        if (created.count(child)) {
          entity->SetElementToRemove(child);
        } else if (auto* inner = child->As<TEntity>()) {
          stack.push_back(inner);
        }
      }
    }
  }
  // The count is taken before any delete. While it is unchanged, every doomed pointer is known to
  // be alive without a lookup.
  std::uint64_t forgotten = ForgottenIdentityCount();
  std::vector<std::int64_t> identities;
  identities.reserve(doomed.size());
  // Every doomed element is numbered before deleting starts. Afterwards, a number that no longer
  // resolves to its element shows that the element went with an earlier delete.
  for (TElement* e : doomed) identities.push_back(ElementIdentity(e));
  // Deletes in reverse order of creation, so elements created later go first.
  for (std::size_t i = doomed.size(); i-- > 0;) {
    // Destroying one may still destroy another (a setter may have linked them
    // in ways the cut above does not see); each is checked before it goes.
    if (ForgottenIdentityCount() != forgotten && ElementByIdentity(identities[i]) != doomed[i]) continue;
    // A message would free its data with it, which may be kept or freed here.
    if (auto* message = doomed[i]->As<TNemorMessage>()) message->SetKillData(false);
    delete doomed[i];
  }
}

// The writers' walk: `write` for `top` and, before it, for every element below
// it that `enters` lets the walk go into, children in list order. An explicit
// stack, so that a deep tree cannot exhaust the machine stack. An element met
// again below itself (a cycle) is left to its own visit, after its children:
// so `top` is always the last record, the one the readers take for the root.
template <class Enters, class Write>
void WalkChildrenFirst(TElement* top, std::unordered_set<const TElement*>& onPath, Enters enters,
                       Write write) {
  // One open entity: next is the index of the child to visit, and count is the child count taken
  // on entry, so children added during the walk are not visited.
  struct Frame {
    TEntity* entity;
    int next;
    int count;
  };
  std::vector<Frame> frames;
  auto enter = [&](TElement* e) {
    auto* entity = e->As<TEntity>();
    if (entity == nullptr || !enters(e)) return false;
    // onPath holds the entities open from top down to the one being walked. The saver shares it
    // with nested walks of reference copies, so an entity open in an outer walk is skipped there
    // too.
    onPath.insert(entity);
    frames.push_back({entity, 0, entity->Count()});
    return true;
  };
  try {
    // A top that is not entered, such as a plain element or one that GoInside refuses, is written
    // on its own.
    if (!enter(top)) {
      write(top);
      return;
    }
    while (!frames.empty()) {
      Frame& frame = frames.back();
      // Once all children are done, the entity leaves the path and is written after them.
      if (frame.next >= frame.count) {
        TEntity* done = frame.entity;
        onPath.erase(done);
        frames.pop_back();
        write(done);
        continue;
      }
      TElement* child = frame.entity->GetElement(frame.next++);
      // A child open on the path is one of its own ancestors. It is skipped here, and its own
      // visit writes it later.
      if (child == nullptr || onPath.count(child) != 0) continue;
      if (!enter(child)) write(child);
    }
  } catch (...) {
    // On failure this walk's open entities are removed from the shared path before the exception
    // goes on, so an outer walk's path is left as it was.
    for (const Frame& frame : frames) onPath.erase(frame.entity);
    throw;
  }
}

// One element of the walk below its top: a failure is reported and the walk
// goes on with the next element; a refusal of the whole file ends it.
template <class Action>
void WriteGuarded(TRecursor& writer, TElement* e, Action action) {
  // The name is taken before the action, so the report names the element as it was when its write
  // began.
  std::string name = e->Name();
  try {
    action();
  } catch (const EBadStream&) {
    // EBadStream passes through unchanged: it is how a refusal or a depth check ends the whole
    // save.
    throw;
  } catch (...) {
    platform::ui().error("chyba při načítaní elementu \"" + name + "\" recursorem \"" +
                         writer.Name() + "\"");
  }
}

// Levels below an element as the readers count them: through its written children.
std::int32_t HeightOver(TElement* e, const std::vector<TElement*>& written,
                        const std::vector<std::int32_t>& heights) {
  std::int32_t height = 0;
  if (auto* entity = e->As<TEntity>())
    for (TElement* child : entity->Elements()) {
      // A child counts only when its ID indexes written_ at that very child, that is, when it was
      // written earlier in this file. Children of heights 0 and 2 give 3.
      std::int32_t id = child != nullptr ? child->ID() : -1;
      if (id >= 0 && static_cast<std::size_t>(id) < written.size() && written[id] == child)
        height = std::max(height, heights[static_cast<std::size_t>(id)] + 1);
    }
  return height;
}

std::string TooDeep() {
  return "strom elementů je příliš hluboký (nejvýše " + std::to_string(kModelTreeDepthLimit) +
         " úrovní)";
}

}  // namespace

// -------------------------------------------------------------- TNemorSaver

TNemorSaver::~TNemorSaver() = default;

std::string TNemorSaver::ParamPropertyName(int) { return "FileName"; }

void TNemorSaver::DoIt() {
  TTool::DoIt();
  // A new instance is made and added as a child on every run, even one without input.
  instance_ = new TNemorInstance();
  SetNextElement(instance_);
  TElement* input = Input();
  if (input == nullptr) return;
  // A non-entity input counts as 500, which is not above kProgressStep, so progress is shown only
  // for entities holding more than 500 elements in all.
  std::int32_t n = 500;
  if (auto* entity = input->As<TEntity>()) n = entity->WholeCount();
  if (n > kProgressStep)
    StartProgress("Ukládání modelu do souboru " + fileName_ + " -celkem " + std::to_string(n) +
                      " Elementů",
                  0, n);
  // The input tree is marked before the walk, because GoInside and Action compare each element's
  // ID with CurrentMark.
  PrepareClassTable();
  // All state of the previous run is reset, since the same saver may run again on another input.
  counter_ = 0;
  written_.clear();
  heights_.clear();
  onPath_.clear();
  nesting_ = 0;
  refusal_.clear();
  WriteHeader();
  TTechnology::DoIt();
  level = 1;
  Start();
  try {
    WriteTree(input);  // children before their parent, Input last
  } catch (...) {
    EndProgress();
    throw;
  }
  EndProgress();
}

void TNemorSaver::WriteTree(TElement* top) {
  WalkChildrenFirst(
      top, onPath_, [&](TElement* e) { return !notInside && GoInside(e); },
      [&](TElement* e) {
        // The top's own write is not guarded, so its failure ends the save; failures below it are
        // reported and skipped.
        if (e == top)
          Action(e);
        else
          WriteGuarded(*this, e, [&] { Action(e); });
        // A refusal that a handler on the way swallowed is raised again here from refusal_, so it
        // still ends the save.
        if (!refusal_.empty()) throw EBadStream(refusal_);
      });
}

void TNemorSaver::Refuse(const std::string& what) {
  // The text is stored before the throw, for the check after each write.
  refusal_ = "Soubor " + fileName_ + " nelze zapsat: " + what;
  throw EBadStream(refusal_);
}

void TNemorSaver::PrepareClassTable() {
  Input()->MarkAll();
  // A table from an earlier run is freed, so class record IDs start again for each file.
  if (classTable_ != nullptr) FreeElement(classTable_);
  classTable_ = new TNemorClasses();
  SetNextElement(classTable_);
}

bool TNemorSaver::GoInside(TElement* element) {
  // A written element's descendants were written before it.
  return element->ID() <= CurrentMark() && TRecursor::GoInside(element);
}

void TNemorSaver::BindCurrent(TElement* element) {
  current_ = element;
  instance_->BindObject(element);
}

bool TNemorSaver::IsWrittenAs(TElement* element, std::int32_t id) const {
  return id >= 0 && static_cast<std::size_t>(id) < written_.size() && written_[id] == element;
}

void TNemorSaver::Action(TElement* e) {
  if (e->ID() > CurrentMark()) return;  // already in this file
  // The depth is checked before the element receives an ID, so a refused element is never counted
  // as written.
  const std::int32_t height = HeightOver(e, written_, heights_);
  if (height > kModelTreeDepthLimit) Refuse(TooDeep());
  // The ID becomes the element's position in the file. written_[ID] == element is how later
  // records check that a child or a reference was written here.
  e->SetID(counter_);
  written_.push_back(e);
  heights_.push_back(height);
  ++counter_;
  // With 1200 elements, progress is updated at 500 and at 1000.
  if (counter_ % kProgressStep == 0) {
    SetProgress(counter_);
    ProgressText("Uloženo " + std::to_string(counter_) + " elementů");
    platform::ui().processEvents();
  }
  BindCurrent(e);
  // A class met for the first time gets its record just before its first element, so the reader
  // knows each class before it is used.
  if (!IsClassKnown()) WriteClassRecord(*classTable_->Actual());
  WriteElementHead();
  WriteProperties();
  // IsEmpty decides whether a child list follows at all.
  WriteChildren(!e->IsEmpty());
}

bool TNemorSaver::IsClassKnown() {
  const ClassInfo& c = current_->ClassType();
  TNemorClass* actual = classTable_->Actual();
  // The quick case: the table's actual record matches by bound class, or by name ignoring case.
  if (actual != nullptr &&
      (actual->BoundClass() == &c || SameTextIgnoringCase(actual->Name(), c.Name())))
    return true;
  if (classTable_->FindClass(c.Name()) != nullptr) return true;
  TNemorClasses& registry = NemorClasses();
  // A class missing from the global registry is reported and registered there, so later lookups by
  // name find it.
  if (registry.FindClassRecord(c.Name()) == nullptr) {
    PostText(8, std::string(c.Name()) + " - Unknown class !", nullptr);
    registry.AddClass(c);
  }
  // A record of the file's own, numbered 0, 1, 2, ... in order of appearance.
  classTable_->AddClass(c);
  return false;
}

namespace {

bool IsEmptyValue(const PropertyInfo& p, TElement& e) {
  switch (p.value) {
    case ValueClass::Ordinal:
      // A char property never counts as empty, so code 0 is still written.
      return p.kind != TypeKind::tkChar && p.get.ordinal(e) == 0;
    case ValueClass::Float:
      return p.get.floating(e) == 0;
    case ValueClass::String:
      return p.get.string(e).empty();
    default:
      // References and all other kinds never count as empty here.
      return false;
  }
}

// A message a getter of a new instance might show goes nowhere.
class QuietPort : public platform::ScriptedPort {};

// For each property of a class: whether a new instance holds a value other
// than zero or empty there. Such a property is written even when it is zero or
// empty, because a file that left it out would read back as the new
// instance's value (a -1 where the element held 0).
const std::vector<bool>& HeldOnNewInstance(const ClassInfo& c) {
  // Computed once per class and cached for the process. The returned reference stays valid,
  // because rehashing an unordered_map does not move its values.
  static std::unordered_map<const ClassInfo*, std::vector<bool>> cache;
  auto [it, inserted] = cache.try_emplace(&c);
  std::vector<bool>& held = it->second;
  if (!inserted) return held;
  held.assign(static_cast<std::size_t>(c.PropertyCount()), false);
  platform::UiPort& former = platform::ui();
  QuietPort quiet;
  // The UI is swapped for a quiet port while the throwaway instance exists and is restored
  // afterwards, whether or not creation succeeded.
  platform::setUi(&quiet);
  TElement* fresh = nullptr;
  try {
    fresh = c.Create();
    for (int i = 0; fresh != nullptr && i < c.PropertyCount(); ++i) {
      const PropertyInfo& p = c.Property(i);
      // Read-only and write-only properties stay false, in line with WriteProperties, which skips
      // them.
      if (!p.hasGetter || !p.hasSetter) continue;
      try {
        held[static_cast<std::size_t>(i)] =
            p.IsStoredOn(*fresh) && (p.savedWhenEmpty || !IsEmptyValue(p, *fresh));
      } catch (const std::exception&) {
      }
    }
  } catch (const std::exception&) {
  }
  delete fresh;
  platform::setUi(&former);
  return held;
}

}  // namespace

void TNemorSaver::WriteProperties() {
  TElement& e = *current_;
  const ClassInfo& c = e.ClassType();
  const std::vector<bool>& heldOnNew = HeldOnNewInstance(c);
  for (int i = 0, n = c.PropertyCount(); i < n; ++i) {
    const PropertyInfo& p = c.Property(i);
    if (!p.hasGetter || !p.hasSetter) continue;
    propertyIndex_ = i;
    // writeEmpty_ tells the Write*Value calls to keep a zero or empty value for this property.
    writeEmpty_ = heldOnNew[static_cast<std::size_t>(i)];
    bool stored = false;
    try {
      // A property not stored on the element is left out, and the reader then keeps the new
      // instance's value.
      stored = p.IsStoredOn(e);
      if (!stored) continue;
      switch (p.kind) {
        case TypeKind::tkInteger:
        case TypeKind::tkEnumeration:
        case TypeKind::tkSet:
          WriteOrdinalValue(p.get.ordinal(e));
          break;
        case TypeKind::tkChar:
          WriteCharValue(p.get.ordinal(e));
          break;
        case TypeKind::tkFloat:
          WriteFloatValue(p.get.floating(e));
          break;
        case TypeKind::tkString:
        case TypeKind::tkLString:
          WriteStringValue(p.get.string(e));
          break;
        case TypeKind::tkClass:
          WriteReference(p.get.object(e));
          break;
        default:
          break;
      }
    } catch (const std::exception&) {
      // An unreadable value is written as -1.
      propertyIndex_ = i;
      WriteOrdinalValue(-1);
    }
  }
  // Reset so that writes made outside this loop drop empty values.
  writeEmpty_ = false;
}

LESTRA_PROPERTIES(TNemorSaver) {
  c.Field<&TNemorSaver::fileName_>("FileName");
}

// ------------------------------------------------------------- TStreamSaver

void TStreamSaver::DoIt() {
  // The name is checked before the walk, and the bytes reach the file only after the whole walk
  // succeeds.
  CheckFileName(fileName_);
  out_.Bytes().clear();
  TNemorSaver::DoIt();
  // Closes the list of records opened by WriteHeader.
  out_.WriteListEnd();
  WriteWholeFile(fileName_, out_.Bytes());
}

void TStreamSaver::WriteHeader() {
  // Four magic bytes, then three header strings, then the list that holds all class and element
  // records.
  out_.WriteRaw(kNemMagic);
  out_.WriteString("LESTRA99");
  out_.WriteString("2000.01 ");
  out_.WriteString("No comment");
  out_.WriteListBegin();
}

void TStreamSaver::WriteClassRecord(TNemorClass& record) {
  const ClassInfo* c = record.BoundClass();
  // -1 in place of a class ID marks a class record, and ReadElements branches on it.
  out_.WriteInteger(-1);
  out_.WriteString(record.Name());
  out_.WriteInteger(record.ID());
  out_.WriteListBegin();
  // Every property is listed with its kind, stored or not, so the property indexes in value
  // records equal the class's own indexes.
  for (int i = 0, n = c ? c->PropertyCount() : 0; i < n; ++i) {
    const PropertyInfo& p = c->Property(i);
    out_.WriteString(p.name);
    out_.WriteInteger(static_cast<std::int32_t>(p.kind));
    bool stored = false;
    try {
      stored = p.IsStoredOn(*current_);
    } catch (const std::exception&) {
    }
    // Warnings are posted only for properties stored on the current element.
    if (!stored) continue;
    std::string owner(current_->ClassName());
    if (!p.hasGetter || !p.hasSetter)
      PostText(8, owner + " property \"" + p.name + "\" is Read or Write Only!", nullptr);
    if (p.kind == TypeKind::tkClass && p.PropertyClass() == nullptr)
      PostText(8, owner + " property \"" + p.name + "\" is not Element!", nullptr);
  }
  out_.WriteListEnd();
}

void TStreamSaver::WriteElementHead() {
  // The class record's ID and then the element's own ID, which the reader skips because it equals
  // the record's position.
  out_.WriteInteger(classTable_->Actual()->ID());
  out_.WriteInteger(current_->ID());
}

void TStreamSaver::WriteProperties() {
  out_.WriteListBegin();
  TNemorSaver::WriteProperties();
  out_.WriteListEnd();
}

void TStreamSaver::WriteChildren(bool hasChildren) {
  auto* entity = current_->As<TEntity>();
  if (!hasChildren || entity == nullptr) {
    // 0 means no child list follows; 1 means a list of child IDs follows.
    out_.WriteInteger(0);
    return;
  }
  out_.WriteInteger(1);
  out_.WriteListBegin();
  int count = entity->Count();
  for (int i = 0; i < count; ++i) {
    TElement* child = entity->GetElement(i);
    std::int32_t id = child ? child->ID() : -1;
    out_.WriteInteger(id);
    // A null child, or one without a file ID, is written as a negative ID and reported. The
    // reader's AddChild finds no element there and ignores it.
    if (id < 0)
      PostText(8, (child ? child->Name() : std::string()) + ": " + std::to_string(id) + "\r", nullptr);
  }
  out_.WriteListEnd();
}

void TStreamSaver::WriteOrdinalValue(std::int32_t value) {
  // Values are written as pairs of property index and value. A zero is left out unless writeEmpty_
  // is set.
  if (value == 0 && !writeEmpty_) return;
  out_.WriteInteger(propertyIndex_);
  out_.WriteInteger(value);
}

void TStreamSaver::WriteCharValue(std::int32_t code) {
  // The code is stored as the character's byte in the file's code page, so that
  // it reads back the same.
  std::string utf8;
  platform::appendUtf8(utf8, static_cast<char32_t>(code));
  std::string byte = platform::fromUtf8(utf8, platform::CodePage::Windows1250);
  out_.WriteInteger(propertyIndex_);
  // A character that does not convert to exactly one Windows-1250 byte is written as '?'.
  out_.WriteInteger(byte.size() == 1 ? static_cast<unsigned char>(byte[0]) : '?');
}

void TStreamSaver::WriteFloatValue(double value) {
  if (value == 0 && !writeEmpty_) return;
  out_.WriteInteger(propertyIndex_);
  out_.WriteFloat(value);
}

void TStreamSaver::WriteStringValue(const std::string& text) {
  if (text.empty() && !writeEmpty_) return;
  out_.WriteInteger(propertyIndex_);
  out_.WriteString(text);
}

void TStreamSaver::WriteReference(TElement* r) {
  // A null reference is left out entirely, so the reader keeps the new instance's value.
  if (r == nullptr) return;
  out_.WriteInteger(propertyIndex_);
  std::int32_t id = r->ID();
  // A target already written in this file is stored by its ID.
  if (IsWrittenAs(r, id)) {
    out_.WriteInteger(id);
    return;
  }
  if (id == CurrentMark()) {
    // In the written tree but not written yet (an ancestor, a later sibling):
    // the file has no ID for it, so the link is written as none.
    PostText(8, std::string(current_->ClassName()) + " property \"" +
                    current_->ClassType().Property(propertyIndex_).name +
                    "\" refers to an element written later: " + r->Name(),
             nullptr);
    out_.WriteInteger(-1);
    return;
  }
  // Not part of the written tree: a full copy inside this record.
  if (nesting_ >= kModelNestingLimit)
    Refuse("odkazy jsou vnořeny příliš hluboko (nejvýše " + std::to_string(kModelNestingLimit) +
           " úrovní)");
  // current_ and propertyIndex_ are saved because the nested walk binds its own elements.
  TElement* saved = current_;
  std::int32_t savedIndex = propertyIndex_;
  out_.WriteInteger(-2);
  out_.WriteListBegin();
  // r is marked before the nested walk, whose GoInside and Action compare IDs with CurrentMark.
  r->Mark();
  ++nesting_;
  try {
    WriteTree(r);
  } catch (...) {
    --nesting_;
    throw;
  }
  --nesting_;
  out_.WriteListEnd();
  // After the copy, r's ID is -1. It is no record of the outer tree, so IsWrittenAs and HeightOver
  // do not count it.
  r->SetID(-1);
  BindCurrent(saved);
  propertyIndex_ = savedIndex;
}

LESTRA_PROPERTIES(TStreamSaver) {}
LESTRA_PROPERTIES(TSave) {}

// ------------------------------------------------------------- TNemorLoader

TNemorLoader::~TNemorLoader() = default;

std::string TNemorLoader::ParamPropertyName(int) { return "FileName"; }

bool TNemorLoader::IsAlive(const Loaded& entry) const {
  // Elements are only freed inside setters of references, and every element
  // that existed then has an identity; while no identified element has gone,
  // all are alive.
  if (entry.identity == 0 || ForgottenIdentityCount() == forgottenAtStart_) return true;
  return ElementByIdentity(entry.identity) == entry.element;
}

TElement* TNemorLoader::IndexElement(std::int64_t position) const {
  // Positions out of range, including -1 for none, give nullptr.
  if (position < 0 || static_cast<std::uint64_t>(position) >= index_.size()) return nullptr;
  const Loaded& entry = index_[static_cast<std::size_t>(position)];
  return IsAlive(entry) ? entry.element : nullptr;
}

void TNemorLoader::IdentifyLoaded() {
  // identified_ records how far the index has been numbered, so each call numbers only the
  // elements added since the last one.
  for (; identified_ < index_.size(); ++identified_) {
    Loaded& entry = index_[identified_];
    if (IsAlive(entry)) entry.identity = ElementIdentity(entry.element);
  }
}

void TNemorLoader::DoIt() {
  TTool::DoIt();
  // Output is cleared first, so a failed load leaves none.
  SetOutput(nullptr);
  BeginLoad();
  try {
    CreateTables();
    ReadHeader();
    ReadElements();
    // lastTopLevel_ is the last record read outside any reference copy, which is the saver's top.
    TElement* root = IndexElement(lastTopLevel_);
    if (root == nullptr) Damaged("soubor neobsahuje žádný element");
    SetOutput(root);
    // Created elements that the root does not reach are freed. Those it reaches now belong to the
    // caller through Output.
    FreeUnclaimed(root);
  } catch (...) {
    // On failure nothing is kept: with no root, every created element is unclaimed and freed.
    FreeUnclaimed(nullptr);
    ReleaseIndexTable();
    EndLoad();
    throw;
  }
  ReleaseIndexTable();
  EndLoad();
}

void TNemorLoader::BeginLoad() {
  StartProgress("Načítání modelu ze souboru " + fileName_, 0,
                static_cast<std::int32_t>(std::min<std::int64_t>(TotalSize(), INT32_MAX)));
  platform::ui().processEvents();
}

void TNemorLoader::EndLoad() { EndProgress(); }

void TNemorLoader::CreateTables() {
  index_.clear();
  references_.clear();
  heights_.clear();
  // The count is taken here, and IsAlive trusts every pointer while it stays the same.
  forgottenAtStart_ = ForgottenIdentityCount();
  identified_ = 0;
  instance_ = new TNemorInstance();
  SetNextElement(instance_);
  current_ = nullptr;
  currentClass_ = nullptr;
  currentPosition_ = -1;
  lastCompleted_ = -1;
  lastTopLevel_ = -1;
  nesting_ = 0;
  NewClassTable();
}

void TNemorLoader::ReleaseIndexTable() {
  // The positions stay known (not owned) for FreeLoadedElements.
  heights_.clear();
  // Asks the vector to give back its memory after a large file.
  heights_.shrink_to_fit();
}

void TNemorLoader::NewClassTable() {
  if (classTable_ != nullptr) FreeElement(classTable_);
  classTable_ = new TNemorClasses();
  SetNextElement(classTable_);
  // fileClasses_ and entries_ are indexed by class ID in the file, which is the order of the class
  // records.
  fileClasses_.clear();
  entries_.clear();
}

void TNemorLoader::BeginClassRecord(const std::string& className) {
  auto* record = new TNemorClass();
  classTable_->SetNextElement(record);
  const ClassInfo* c = NemorClasses().FindClass(className);
  // An unknown or non-creatable class is read as TOwnerEntity, with " ?" added to the record's
  // name, so its elements and their children still load.
  if (c != nullptr && c->IsCreatable()) {
    record->Bind(c);
  } else {
    PostText(8, className + " - Unknown class !", nullptr);
    record->Bind(&TOwnerEntity::StaticClass());
    record->SetName(className + " ?");
  }
  fileClasses_.push_back(record);
  entries_.emplace_back();
  currentClass_ = record;
}

void TNemorLoader::AddFileProperty(const std::string& name, std::int32_t kind) {
  if (currentClass_ == nullptr || fileClasses_.empty()) return;
  auto* entry = new TNemorClassProperty();
  entry->SetName(name);
  currentClass_->SetNextElement(entry);
  // mapped stays -1 for a lost or mistyped property, and AssignValue then reads the value and
  // drops it.
  Entry info{static_cast<TypeKind>(kind), -1};
  std::string record = currentClass_->Name();
  // Properties are matched by name, so the file's order may differ from the class's order.
  int i = currentClass_->PropertyIndexByName(name);
  if (i < 0) {
    entry->SetLostProperty(true);
    entry->SetKind(info.fileKind);
    entry->SetPropIndex(-1);
    PostText(8, record + " lost property: " + name, nullptr);
  } else {
    const PropertyInfo& p = *currentClass_->PropertyAt(i);
    entry->SetName(p.name);
    entry->SetKind(p.kind);
    info.mapped = i;
    // A file tkInteger against a tkFloat property is a type error; tkString against tkLString is
    // not.
    if (!Compatible(info.fileKind, p.kind)) {
      info.mapped = -1;
      PostText(8, record + " property \"" + name + "\" type error: " + std::to_string(kind), nullptr);
    } else if (p.kind == TypeKind::tkClass && p.stored != StoredMode::Never &&
               p.PropertyClass() == nullptr) {
      PostText(8, record + " property \"" + name + "\" is not Element!", nullptr);
    }
    if (info.mapped >= 0 && p.stored != StoredMode::Never && (!p.hasGetter || !p.hasSetter))
      PostText(8, record + " property \"" + name + "\" is Read or Write Only!", nullptr);
    entry->SetPropIndex(info.mapped);
  }
  entries_.back().push_back(info);
}

void TNemorLoader::BeginElement(std::int32_t classId) {
  if (classId < 0 || static_cast<std::size_t>(classId) >= fileClasses_.size())
    Damaged("element třídy číslo " + std::to_string(classId) + ", která v souboru není");
  TNemorClass* record = fileClasses_[static_cast<std::size_t>(classId)];
  TElement* e = nullptr;
  try {
    e = record->BoundClass()->Create();
  } catch (const std::exception&) {
  }
  if (e == nullptr) Damaged("element třídy " + record->Name() + " nelze vytvořit");
  // The element's index position is its file ID, since the saver numbered element records from 0
  // in write order, nested copies included.
  index_.push_back({e, 0, false, classId});
  heights_.push_back(0);
  instance_->BindObject(e);
  current_ = e;
  currentClass_ = record;
  currentClassId_ = classId;
  currentPosition_ = static_cast<std::int32_t>(index_.size()) - 1;
}

void TNemorLoader::AssignValue(std::int32_t entry, TypeKind kind, const Value& value) {
  if (current_ == nullptr) return;
  // entry indexes the file's property list for the current class, not the class's own property
  // list.
  const Entry& info = entries_[static_cast<std::size_t>(currentClassId_)][static_cast<std::size_t>(entry)];
  if (info.mapped < 0) return;
  const PropertyInfo& p = current_->ClassType().Property(info.mapped);
  if (!Compatible(kind, p.kind) || !p.hasGetter || !p.hasSetter) return;
  try {
    switch (p.value) {
      case ValueClass::Ordinal:
        // An ordinal outside its enumeration is not a value of the property.
        if (p.enumType != nullptr && p.kind == TypeKind::tkEnumeration &&
            p.enumType->IdentifierOf(value.ordinal).empty())
          return;
        p.set.ordinal(*current_, value.ordinal);
        break;
      case ValueClass::Float:
        p.set.floating(*current_, value.floating);
        break;
      case ValueClass::String:
        p.set.string(*current_, value.text);
        break;
      case ValueClass::Object:
        // Before a setter that may free elements runs, every loaded element is numbered, so
        // IsAlive can tell which ones it freed.
        IdentifyLoaded();
        p.set.object(*current_, value.element);
        // The link is recorded by position, so FreeUnclaimed keeps the target along with a kept
        // holder.
        if (value.element != nullptr) references_.emplace_back(currentPosition_, value.elementPosition);
        break;
      default:
        break;
    }
  } catch (const std::exception&) {
    // A failed setter is reported and reading goes on with the next value.
    platform::ui().error("Property Set Error " + std::string(current_->ClassName()) + " " + p.name);
  }
  // A setter may free elements of this read, even the current one.
  if (ForgottenIdentityCount() != forgottenAtStart_) current_ = IndexElement(currentPosition_);
}

void TNemorLoader::AddChild(std::int32_t elementId) {
  TElement* child = IndexElement(elementId);
  auto* entity = current_ ? current_->As<TEntity>() : nullptr;
  if (child == nullptr || entity == nullptr) return;
  Loaded& entry = index_[static_cast<std::size_t>(elementId)];
  // A child already linked is refused unless it tracks owners, so it gets one parent and is freed
  // once.
  if (entry.linked && !TracksOwners(child)) {
    PostText(8, child->Name() + ": " + std::to_string(elementId) + " listed twice\r", nullptr);
    return;
  }
  // Children are read before their parent, so each child's height is final here. A parent more
  // than kMaxTreeDepth levels high ends the read as damaged.
  std::int32_t& height = heights_[static_cast<std::size_t>(currentPosition_)];
  std::int32_t childHeight = heights_[static_cast<std::size_t>(elementId)] + 1;
  if (childHeight > kMaxTreeDepth) Damaged("strom elementů je příliš hluboký");
  // If SetNextElement throws, the child stays unlinked and the parent's height is unchanged.
  try {
    entity->SetNextElement(child);
    entry.linked = true;
    height = std::max(height, childHeight);
  } catch (const std::exception&) {
  }
}

void TNemorLoader::FreeUnclaimed(TElement* keep) {
  const std::size_t n = index_.size();
  std::vector<std::uint8_t> alive(n, 0), kept(n, 0);
  std::vector<std::int32_t> savedIds(n, -1);
  // While walking, a loaded element carries its position as its ID, so that
  // it is told from elements its constructor made without a lookup table.
  for (std::size_t i = 0; i < n; ++i) {
    if (!IsAlive(index_[i])) continue;
    alive[i] = 1;
    savedIds[i] = index_[i].element->ID();
    index_[i].element->SetID(static_cast<std::int32_t>(i));
  }
  auto positionOf = [&](TElement* e) -> std::int64_t {
    std::int32_t id = e->ID();
    // A match needs the ID to point back at this very element, so an element made by a constructor
    // that happens to carry the same ID is not taken for a loaded one.
    if (id >= 0 && static_cast<std::size_t>(id) < n && alive[id] && index_[id].element == e) return id;
    return -1;
  };
  std::unordered_set<TElement*> others;  // reached elements not made by the read
  std::vector<TElement*> stack;
  auto reach = [&]() {
    while (!stack.empty()) {
      TElement* e = stack.back();
      stack.pop_back();
      std::int64_t position = positionOf(e);
      if (position >= 0) {
        if (kept[position]) continue;
        kept[position] = 1;
      } else if (!others.insert(e).second) {
        continue;
      }
      if (auto* entity = e->As<TEntity>())
        for (TElement* child : entity->Elements())
          if (child != nullptr) stack.push_back(child);
    }
  };
  if (keep != nullptr) {
    stack.push_back(keep);
    reach();
    // Elements held by a property of a kept element stay with it.
    for (bool grew = true; grew;) {
      grew = false;
      for (auto [from, to] : references_) {
        if (from < 0 || to < 0 || static_cast<std::size_t>(from) >= n || static_cast<std::size_t>(to) >= n)
          continue;
        if (alive[from] && alive[to] && kept[from] && !kept[to]) {
          stack.push_back(index_[to].element);
          reach();
          grew = true;
        }
      }
    }
  }
  bool unclaimed = false;
  for (std::size_t i = 0; i < n; ++i) {
    if (!alive[i]) continue;
    // Every loaded element gets its saved ID back before anything is freed.
    index_[i].element->SetID(savedIds[i]);
    if (!kept[i]) unclaimed = true;
  }
  // When nothing is unclaimed, the index stays whole and every position still matches its file ID.
  if (!unclaimed) return;
  std::vector<TElement*> created;
  std::unordered_set<TElement*> keepSet;
  std::vector<Loaded> remaining;  // what the caller now owns
  for (std::size_t i = 0; i < n; ++i) {
    if (!alive[i]) continue;
    created.push_back(index_[i].element);
    if (kept[i]) {
      keepSet.insert(index_[i].element);
      remaining.push_back(index_[i]);
    }
  }
  // The index keeps only the kept entries, so positions no longer equal file IDs after this, and
  // numbering restarts.
  index_ = std::move(remaining);
  identified_ = 0;
  references_.clear();
  FreeCreated(created, keepSet);
}

void TNemorLoader::FreeLoadedElements() {
  std::vector<TElement*> alive;
  for (const Loaded& entry : index_)
    if (IsAlive(entry)) alive.push_back(entry.element);
  index_.clear();
  identified_ = 0;
  references_.clear();
  SetOutput(nullptr);
  // Output is cleared before freeing, so it never names a deleted element.
  FreeCreated(alive, {});
}

TElement* TNemorLoader::LoadedAt(std::size_t position) const {
  if (position >= index_.size()) return nullptr;
  return IsAlive(index_[position]) ? index_[position].element : nullptr;
}

const TNemorClass* TNemorLoader::FileClassAt(std::size_t position) const {
  if (position >= index_.size()) return nullptr;
  std::int32_t id = index_[position].classId;
  return id >= 0 && static_cast<std::size_t>(id) < fileClasses_.size()
             ? fileClasses_[static_cast<std::size_t>(id)]
             : nullptr;
}

LESTRA_PROPERTIES(TNemorLoader) {
  c.Field<&TNemorLoader::fileName_>("FileName");
}

// ------------------------------------------------------------ TStreamLoader

void TStreamLoader::DoIt() {
  if (fileName_.empty()) throw EBadStreamName("Chybné jméno souboru : " + fileName_ + " !");
  if (!ExistingFile(fileName_)) throw EBadStream("Soubor " + fileName_ + " neexistuje!");
  ReadBytes(ReadWholeFile(fileName_));
}

void TStreamLoader::ReadBytes(std::string_view bytes) {
  SetOutput(nullptr);
  // An input shorter than four bytes gives a shorter prefix, which matches neither magic.
  std::string_view magic = bytes.substr(0, 4);
  if (magic == kTpfMagic) {
    // A TPF0 file goes to a separate TLoader, and this loader's tables and DoIt are not used.
    tpf0Bytes_ = bytes;
    ReadTpf0File();
    return;
  }
  if (magic != kNemMagic) throw EBadStream(fileName_ + " ... neznámý typ souboru");
  ModelInput input(bytes, fileName_);
  // Skips the magic that was already checked.
  input.ReadRaw(4);
  // in_ points at the local input only for the duration of the load and is cleared on both paths.
  in_ = &input;
  lastProgress_ = -1;
  try {
    TNemorLoader::DoIt();
  } catch (...) {
    in_ = nullptr;
    throw;
  }
  in_ = nullptr;
}

void TStreamLoader::ReadTpf0File() {
  TLoader loader;
  loader.SetName(fileName_);
  // The loaded elements are copied into this loader's index, so LoadedAt and FreeLoadedElements
  // reach them.
  loader.ReadBytes(tpf0Bytes_);
  index_.clear();
  identified_ = 0;
  for (TElement* element : loader.LoadedElements()) index_.push_back({element, 0});
  SetOutput(loader.Output());
}

void TStreamLoader::Damaged(const std::string& what) {
  if (in_ != nullptr) in_->Fail(what);
  throw EBadStream("Soubor " + fileName_ + " je poškozený: " + what);
}

std::int64_t TStreamLoader::TotalSize() { return in_ ? static_cast<std::int64_t>(in_->Size()) : 0; }

void TStreamLoader::LoadProgress() {
  // The data is consumed through a buffer of 4096 bytes: the position that
  // counts is the end of the last buffer fill.
  constexpr std::int64_t kBuffer = 4096;
  std::int64_t size = TotalSize();
  // The position is rounded up to a multiple of 4096: position 5000 counts as 8192, capped at the
  // size.
  std::int64_t filled =
      std::min<std::int64_t>(size, (static_cast<std::int64_t>(in_->Position()) + kBuffer - 1) / kBuffer * kBuffer);
  // Only values divisible by 200 update the display. Among multiples of 4096 those are the
  // multiples of 102400, and the full size also counts when it is divisible by 200.
  if (filled == lastProgress_ || filled % 200 != 0) return;
  lastProgress_ = filled;
  SetProgress(static_cast<std::int32_t>(std::min<std::int64_t>(filled, INT32_MAX)));
  ProgressText(std::to_string(filled) + " bytů z celkových " + std::to_string(size));
  platform::ui().processEvents();
}

void TStreamLoader::ReadHeader() {
  // The three header strings are read and ignored.
  in_->ReadString();
  in_->ReadString();
  in_->ReadString();
}

void TStreamLoader::ReadClassRecord() {
  std::string name = in_->ReadString();
  // The record's written ID is skipped; records are numbered by their order of appearance.
  in_->ReadInteger();
  BeginClassRecord(name);
  in_->ReadListBegin();
  while (!in_->EndOfList()) {
    std::string property = in_->ReadString();
    std::int32_t kind = in_->ReadInteger();
    AddFileProperty(property, kind);
  }
  in_->ReadListEnd();
}

void TStreamLoader::ReadElements() {
  in_->ReadListBegin();
  while (!in_->EndOfList()) {
    std::int32_t k = in_->ReadInteger();
    // -1 starts a class record, and any other value is the class ID of an element record.
    if (k == -1) {
      ReadClassRecord();
    } else {
      BeginElement(k);
      in_->ReadInteger();  // the element ID: its position, which the table knows
      ReadValues();
      ReadChildren();
      lastCompleted_ = currentPosition_;
      // Only records at nesting 0 can become the root; records inside a reference copy cannot.
      if (nesting_ == 0) lastTopLevel_ = currentPosition_;
    }
    LoadProgress();
  }
  in_->ReadListEnd();
}

TElement* TStreamLoader::ReadReference(std::int32_t& position) {
  position = -1;
  std::int32_t r = in_->ReadInteger();
  // -1 means none, -2 a nested copy, and any other value the position of an earlier record.
  if (r == -1) return nullptr;
  if (r != -2) {
    TElement* e = IndexElement(r);
    // position stays -1 when the record is gone or out of range.
    if (e != nullptr) position = r;
    return e;
  }
  if (nesting_ >= kMaxNesting) Damaged("odkazy jsou vnořeny příliš hluboko");
  TElement* savedElement = current_;
  TNemorClass* savedClass = currentClass_;
  std::int32_t savedClassId = currentClassId_;
  std::int32_t savedPosition = currentPosition_;
  std::int32_t savedLast = lastCompleted_;
  // Reset so that an empty nested list yields nullptr.
  lastCompleted_ = -1;
  ++nesting_;
  ReadElements();
  --nesting_;
  TElement* e = IndexElement(lastCompleted_);
  if (e != nullptr) {
    position = lastCompleted_;
    // The copy's ID is set to -1, as the saver did after writing it.
    e->SetID(-1);
  }
  lastCompleted_ = savedLast;
  currentClass_ = savedClass;
  currentClassId_ = savedClassId;
  currentPosition_ = savedPosition;
  // The holder is looked up again, because a setter inside the copy may have freed it.
  current_ = savedElement ? IndexElement(savedPosition) : nullptr;
  // The instance is bound back to the holder for its remaining values.
  instance_->BindObject(current_);
  return e;
}

TNemorLoader::Value TStreamLoader::ReadValue(TypeKind kind) {
  Value v;
  switch (kind) {
    case TypeKind::tkInteger:
    case TypeKind::tkEnumeration:
    case TypeKind::tkSet:
      v.ordinal = in_->ReadInteger();
      break;
    case TypeKind::tkChar:
      // Written as the byte's code; a one-character string is read as well.
      if (in_->PeekType() == ValueType::String || in_->PeekType() == ValueType::LongString) {
        std::string text = in_->ReadString();
        char32_t code = 0;
        if (!text.empty()) platform::decodeUtf8(text, 0, code);
        v.ordinal = static_cast<std::int32_t>(code);
      } else {
        std::int32_t byte = in_->ReadInteger();
        // Only the low byte is used; it is converted from Windows-1250 to a code point.
        std::string one(1, static_cast<char>(byte & 0xFF));
        char32_t code = 0;
        platform::decodeUtf8(platform::toUtf8(one, platform::CodePage::Windows1250), 0, code);
        v.ordinal = static_cast<std::int32_t>(code);
      }
      break;
    case TypeKind::tkFloat:
      v.floating = in_->ReadFloat();
      break;
    case TypeKind::tkString:
    case TypeKind::tkLString:
      v.text = in_->ReadString();
      break;
    case TypeKind::tkClass:
      v.element = ReadReference(v.elementPosition);
      break;
    default:
      break;
  }
  return v;
}

void TStreamLoader::ReadValues() {
  in_->ReadListBegin();
  while (!in_->EndOfList()) {
    // Looked up anew for every value: a nested record may add class records.
    const auto& entries = entries_[static_cast<std::size_t>(currentClassId_)];
    std::size_t at = in_->Position();
    std::int32_t j = in_->ReadInteger();
    // FailAt reports the position where the index began, not where it ended.
    if (j < 0 || static_cast<std::size_t>(j) >= entries.size())
      in_->FailAt(at, "vlastnost číslo " + std::to_string(j) + ", kterou třída v souboru nemá");
    // Read by the kind the file gives, so that every value is consumed whole
    // even when it cannot be assigned.
    TypeKind kind = entries[static_cast<std::size_t>(j)].fileKind;  // copied before any nesting
    switch (kind) {
      case TypeKind::tkInteger:
      case TypeKind::tkChar:
      case TypeKind::tkEnumeration:
      case TypeKind::tkFloat:
      case TypeKind::tkString:
      case TypeKind::tkSet:
      case TypeKind::tkClass:
      case TypeKind::tkLString:
        break;
      default:
        // Kinds without values have no value bytes, so reading goes on with the next index.
        continue;  // kinds without values
    }
    Value value = ReadValue(kind);
    // AssignValue drops a value whose property is lost or mistyped, once it has been read.
    AssignValue(j, kind, value);
  }
  in_->ReadListEnd();
}

void TStreamLoader::ReadChildren() {
  // The 0 or 1 flag matches what WriteChildren writes.
  if (in_->ReadInteger() == 0) return;
  in_->ReadListBegin();
  while (!in_->EndOfList()) AddChild(in_->ReadInteger());
  in_->ReadListEnd();
}

LESTRA_PROPERTIES(TStreamLoader) {}

void TLoad::DoItOnBytes(std::string_view bytes) { ReadBytes(bytes); }

LESTRA_PROPERTIES(TLoad) {}

// -------------------------------------------------------------------- TPF0

TSaver::TSaver() { SetName("NEMOR.NEM"); }

void TSaver::DoIt() {
  std::string name = StoredName();
  CheckFileName(name);
  out_.Bytes().clear();
  counter_ = 0;
  out_.WriteRaw(kTpfMagic);
  out_.WriteListBegin();
  written_.clear();
  heights_.clear();
  TTechnology::DoIt();
  level = 1;
  if (TElement* input = Input()) {
    // Marked first: the walk writes only elements carrying the current mark.
    input->MarkAll();
    Start();
    // The path set is local, so each save starts with an empty path.
    std::unordered_set<const TElement*> onPath;
    WalkChildrenFirst(
        input, onPath, [&](TElement* e) { return !notInside && GoInside(e); },
        [&](TElement* e) {
          if (e == input)
            Action(e);
          else
            WriteGuarded(*this, e, [&] { Action(e); });
        });
  }
  out_.WriteListEnd();
  WriteWholeFile(name, out_.Bytes());
}

bool TSaver::GoInside(TElement* element) {
  return element->ID() <= CurrentMark() && TRecursor::GoInside(element);
}

void TSaver::Action(TElement* e) {
  if (e->ID() > CurrentMark()) return;
  const std::int32_t height = HeightOver(e, written_, heights_);
  if (height > kModelTreeDepthLimit)
    throw EBadStream("Soubor " + StoredName() + " nelze zapsat: " + TooDeep());
  e->SetID(counter_++);
  written_.push_back(e);
  heights_.push_back(height);
  // The element writes its own record. TLoader reads each record as a class name followed by the
  // element's own data.
  e->WriteData(out_);
}

LESTRA_PROPERTIES(TSaver) {}

TLoader::TLoader() { SetName("NEMOR.NEM"); }

void TLoader::DoIt() {
  TTool::DoIt();
  std::string name = StoredName();
  if (name.empty()) throw EBadStreamName("Chybné jméno streamu : " + name + " !");
  ReadBytes(ReadWholeFile(name));
}

TElement* TLoader::ElementAt(std::int32_t index) {
  // The element being read is not in the table yet.
  if (index < 0 || static_cast<std::size_t>(index) + 1 >= index_.size()) return nullptr;
  TElement* element = index_[static_cast<std::size_t>(index)];
  // An element already linked gives nullptr unless it tracks owners, so it gets one parent.
  if (linked_[static_cast<std::size_t>(index)] && !TracksOwners(element)) return nullptr;
  std::int32_t childHeight = heights_[static_cast<std::size_t>(index)] + 1;
  if (childHeight > kMaxTreeDepth) throw EBadStream("strom elementů je příliš hluboký");
  // readingHeight_ collects the tallest child of the element being read, and ReadBytes stores it
  // after ReadData.
  readingHeight_ = std::max(readingHeight_, childHeight);
  linked_[static_cast<std::size_t>(index)] = true;
  return element;
}

void TLoader::ReadBytes(std::string_view bytes) {
  SetOutput(nullptr);
  index_.clear();
  linked_.clear();
  heights_.clear();
  std::string name = StoredName();
  ModelInput in(bytes, name);
  // stop reports the problem, frees everything read so far and returns, leaving Output empty.
  auto stop = [&](const std::string& text) {
    platform::ui().error(text);
    FreeLoadedElements();
  };
  try {
    if (in.ReadRaw(4) != kTpfMagic) in.FailAt(0, "chybí značka TPF0");
    in.ReadListBegin();
    while (!in.EndOfList()) {
      std::string className = in.ReadString();
      const ClassInfo* c = NemorClasses().FindClass(className);
      if (c == nullptr || !c->IsCreatable()) return stop("Neregistrovaný element: " + className);
      try {
        TElement* e = c->Create();
        if (e == nullptr) return stop("Chyba při čtení elementu: " + className);
        index_.push_back(e);
        linked_.push_back(false);
        heights_.push_back(0);
        // Reset for each element, so one element's children do not count toward the next.
        readingHeight_ = 0;
        e->ReadData(in, *this);
        heights_.back() = readingHeight_;
      } catch (const std::exception&) {
        return stop("Chyba při čtení elementu: " + className);
      }
    }
    in.ReadListEnd();
  } catch (...) {
    FreeLoadedElements();
    throw;
  }
  // The last record is the root, since the saver writes the top last.
  if (!index_.empty()) SetOutput(index_.back());
}

void TLoader::FreeLoadedElements() {
  // The index is moved out first, so the lists are cleared before any element is deleted.
  std::vector<TElement*> alive = std::move(index_);
  index_.clear();
  linked_.clear();
  heights_.clear();
  SetOutput(nullptr);
  FreeCreated(alive, {});
}

LESTRA_PROPERTIES(TLoader) {}

void RegisterModelFileClasses(TNemorClasses& registry) {
  // Registers the four tool classes so that they can be found by class name.
  registry.AddClass(TSave::StaticClass());
  registry.AddClass(TLoad::StaticClass());
  registry.AddClass(TSaver::StaticClass());
  registry.AddClass(TLoader::StaticClass());
}

}  // namespace lestra::framework
