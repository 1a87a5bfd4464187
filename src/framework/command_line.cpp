/*
 * Interprets a small line language over the element graph, one line at a time or a whole script of
 * lines. DoIt runs either Line or the script, and the script comes from FileName when no lines are
 * queued yet. In smart mode each line runs when the interpreter's own posted message arrives,
 * through HandleMessage and RunNextSmartLine. RunLine splits a line at its first "=" and evaluates
 * each side with EvalExpression, which walks path steps through Navigate and CallStep; the results
 * go to FillResults, AssignValue or AssignActiveElement. The members left_, right_, arguments_ and
 * results_ are shared scratch state that each line and each call overwrites, and one global depth
 * counter spans every interpreter, nested CALLs included.
 */
#include "framework/command_line.h"

#include <charconv>
#include <exception>
#include <memory>
#include <unordered_set>

#include "framework/class_registry.h"
#include "framework/errors.h"
#include "framework/message.h"
#include "framework/property.h"
#include "framework/string_list.h"
#include "framework/world.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/ui_port.h"

namespace lestra::framework {
namespace {

// An expression step stops at any of these: a quote starts a literal, "(" a call, "." a further
// step along the path and ":" a declaration.
constexpr std::string_view kExpressionSet = "\"'(),.:";
// Argument collection stops only at ")" or the end of the text, so a "(" inside an argument also
// splits it into separate arguments.
constexpr std::string_view kArgumentSet = "(),";
// After a call's ")", the next delimiter decides the rest: none ends the expression, "." continues
// the path and anything else is a syntax error.
constexpr std::string_view kAfterCallSet = "\"'(),.";
constexpr std::string_view kDoubleQuoteSet = "\"";
constexpr std::string_view kSingleQuoteSet = "'";
// The class name of a declaration runs to ";" or to the end of the text.
constexpr std::string_view kDeclarationSet = ";";

// A script that runs itself (CALL, DOIT) would otherwise recurse until the
// stack runs out.
constexpr int kMaxRunDepth = 32;
// Shared by every TCommandLine: each DoIt raises it for its whole run, so nested CALL and DOIT
// runs add up here.
int g_runDepth = 0;

// Scope guard, so that the depth drops again even when a line throws out of DoIt.
struct RunDepth {
  RunDepth() { ++g_runDepth; }
  ~RunDepth() { --g_runDepth; }
  RunDepth(const RunDepth&) = delete;
  RunDepth& operator=(const RunDepth&) = delete;
};

// Message id the interpreter posts to itself in smart mode; HandleMessage answers it with the next
// line.
constexpr std::int32_t kRunNextLine = 22;

// One scan step: the text before the delimiter, the delimiter itself and where to resume.
struct Token {
  std::string text;
  char delimiter = 0;     // 0 at the end of the text
  std::size_t at = 0;     // byte index of the delimiter (the text's size at the end)
  std::size_t next = 0;   // byte index just after it
};

// Only spaces and NUL bytes are trimmed; tabs stay part of the text.
bool IsTrimmed(char ch) { return ch == ' ' || ch == '\0'; }

std::string Trim(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsTrimmed(text[begin])) ++begin;
  while (end > begin && IsTrimmed(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

// Delimiters are ASCII, which never occurs inside a multi-byte UTF-8 sequence,
// so the scan can work on bytes.
Token ScanText(std::string_view text, std::size_t from, std::string_view set, bool trim = true) {
  // Example: "ab.c" from 0 with the expression set gives text "ab", delimiter ".", at 2, next 3;
  // scanning on from 3 gives "c", delimiter 0, at 4, next 4. A start beyond the text is clamped to
  // its end.
  Token token;
  std::size_t i = std::min(from, text.size());
  while (i < text.size() && set.find(text[i]) == std::string_view::npos) ++i;
  std::string_view raw = text.substr(std::min(from, text.size()), i - std::min(from, text.size()));
  token.text = trim ? Trim(raw) : std::string(raw);
  token.at = i;
  if (i < text.size()) {
    token.delimiter = text[i];
    token.next = i + 1;
  } else {
    token.next = text.size();
  }
  return token;
}

// 1-based character position of a byte index.
std::string Position(std::string_view text, std::size_t byteIndex) {
  // Counts the characters in the bytes before the index and adds one; for "ab(" with the "(" at
  // byte 2 this gives "3".
  return std::to_string(platform::utf8Length(text.substr(0, std::min(byteIndex, text.size()))) + 1);
}

void CheckRunDepth(std::string_view text, std::size_t open) {
  // The DoIt running the current line already counts, so a call is refused once 32 runs are
  // nested.
  if (g_runDepth >= kMaxRunDepth)
    throw NemorError("Objekt na pozici " + Position(text, open) + " " +
                     "nelze spustit: příliš mnoho vnořených skriptů");
}

std::string Upper(std::string_view text) { return platform::utf8Upper(text); }

bool IsKeyword(std::string_view token, std::string_view keyword) { return Upper(token) == keyword; }

// Class names given to commands may leave out the leading "T".
std::string WithT(std::string_view name) {
  // "Var" becomes "TVar", while "TVar" and "tvar" stay as given; an empty name becomes "T".
  if (!name.empty() && (name[0] == 'T' || name[0] == 't')) return std::string(name);
  return "T" + std::string(name);
}

// A whole decimal integer (blanks around allowed); nothing else.
bool ParseInteger(std::string_view text, std::int64_t& value) {
  // from_chars rejects a leading "+", so it is skipped first; "-5" passes, "12x" fails because the
  // parse must reach the end, and an out-of-range value fails through the error code.
  std::string t = Trim(text);
  if (t.empty()) return false;
  const char* begin = t.data();
  if (*begin == '+') ++begin;
  auto [end, ec] = std::from_chars(begin, t.data() + t.size(), value);
  return ec == std::errc() && end == t.data() + t.size();
}

TElement* ElementOfIdentityText(std::string_view text) {
  std::int64_t id = 0;
  // Identity 0 never names an element here.
  if (!ParseInteger(text, id) || id == 0) return nullptr;
  return ElementByIdentity(id);
}

TEntity* RequireEntity(TElement* object, std::string_view text, std::size_t open) {
  // A null object is refused the same way as a non-entity.
  auto* entity = object != nullptr ? object->As<TEntity>() : nullptr;
  if (entity == nullptr)
    throw NemorError("Objekt na pozici " + Position(text, open) + " " + "není Entita");
  return entity;
}

// Never returns, so callers need no return value after it.
[[noreturn]] void SyntaxError(std::string_view text, std::size_t at, const std::string& expected) {
  throw NemorError("Syntaktická chyba - na pozici " + Position(text, at) + " " + expected);
}

// Whether `ancestor` holds `element`, directly or further up its owners.
bool IsHeldBy(TElement* element, TElement* ancestor) {
  // Depth-first walk over owners; the seen set stops owner cycles, and only owners are compared
  // with the ancestor, never the element itself.
  std::vector<TElement*> pending{element};
  std::unordered_set<const TElement*> seen{element};
  while (!pending.empty()) {
    TElement* e = pending.back();
    pending.pop_back();
    for (int i = 0, n = e->OwnersCount(); i < n; ++i) {
      TElement* owner = e->GetOwner(i);
      if (owner == ancestor) return true;
      if (owner != nullptr && seen.insert(owner).second) pending.push_back(owner);
    }
  }
  return false;
}

// Elements whose destruction would pull the ground from under the program:
// the pinned ones (the world, the class registry, the object model, running
// interpreters) and the registry's records.
bool IsProtected(TElement* element) {
  TElement* registry = &NemorClasses();
  return element->IsPinned() || element == World() || IsHeldBy(element, registry);
}

// A running interpreter is pinned, so that no line frees it under its own feet
// through a container it sits in.
class PinnedWhileRunning {
 public:
  // Remembers the earlier pin state, so nested pins (DoIt, then a smart line) restore it in
  // reverse order.
  explicit PinnedWhileRunning(TElement& element) : element_(element), was_(element.IsPinned()) {
    element_.SetPinned(true);
  }
  ~PinnedWhileRunning() { element_.SetPinned(was_); }
  PinnedWhileRunning(const PinnedWhileRunning&) = delete;
  PinnedWhileRunning& operator=(const PinnedWhileRunning&) = delete;

 private:
  TElement& element_;
  bool was_;
};

// Containers that hold `element` among the entities reachable from the roots.
// Elements that record no owners cannot leave their containers by themselves.
void RemoveFromContainers(TElement* element, const std::vector<TElement*>& roots) {
  // Walks the entities reachable from the roots through their child lists and does not descend
  // into the element itself; roots that are not entities are ignored.
  std::vector<TEntity*> pending;
  std::unordered_set<const TElement*> seen;
  for (TElement* root : roots)
    if (root != nullptr && seen.insert(root).second)
      if (auto* e = root->As<TEntity>()) pending.push_back(e);
  while (!pending.empty()) {
    TEntity* entity = pending.back();
    pending.pop_back();
    bool holds = false;
    for (TElement* child : entity->Elements()) {
      if (child == element) {
        holds = true;
        continue;
      }
      if (child != nullptr && seen.insert(child).second)
        if (auto* e = child->As<TEntity>()) pending.push_back(e);
    }
    while (holds && entity->IndexOfElement(element) >= 0) entity->SetElementToRemove(element);
  }
}

// The results of a list expression as one object, for object properties.
TElement* MakeListValue(const std::vector<std::string>& texts) {
  // The list starts without owners; AssignValue deletes it again when no property takes it.
  auto* list = new TStringListElement();
  for (const std::string& text : texts) list->SetNextValue(text);
  return list;
}

}  // namespace

// ---------------------------------------------------------------- TVar

LESTRA_PROPERTIES(TVar) {
  c.Computed<&TVar::Element, &TVar::SetElement>("Element", Saving::Saved);
}

// ---------------------------------------------------------------- TCommandLine

TCommandLine::TCommandLine() { active_ = World(); }

TCommandLine::~TCommandLine() = default;

void TCommandLine::SetActualDirectory(std::string_view directory) {
  actualDirectory_.assign(directory);
  // An empty directory becomes "\".
  if (actualDirectory_.empty() || actualDirectory_.back() != '\\') actualDirectory_ += '\\';
}

void TCommandLine::SetFileName(std::string_view name) {
  fileName_.assign(name);
  line_.clear();
  script_.clear();
}

TOwnerEntity* TCommandLine::Vars() {
  // The table is held by identity: once it has been destroyed, get() yields null and a fresh table
  // is made. The static_cast relies on vars_ being set nowhere else.
  if (TElement* vars = vars_.get()) return static_cast<TOwnerEntity*>(vars);
  auto* vars = new TOwnerEntity();
  vars->SetName("VAR:");
  // The table becomes a child of the interpreter itself.
  SetNextElement(vars);
  vars_ = vars;
  return vars;
}

TVar* TCommandLine::ActualVar() const {
  TElement* var = actualVar_.get();
  return var != nullptr ? var->As<TVar>() : nullptr;
}

void TCommandLine::SetActualVar(TVar* var) { actualVar_ = var; }

TElement* TCommandLine::ActiveElement() const {
  if (TElement* active = active_.get()) return active;
  return World();
}

void TCommandLine::SetInput(TElement* element) {
  TTool::SetInput(element);
  // A null input leaves the previous active element in place.
  if (element != nullptr) active_ = element;
}

std::string TCommandLine::ParamPropertyName(int position) {
  // When an interpreter is called as a tool, its first positional argument is the script file, its
  // second the directory; any further ones are dropped.
  if (position == 0) return "FileName";
  if (position == 1) return "ActualDirectory";
  return {};
}

void TCommandLine::HandleMessage(TNemorMessage& message, bool& handled) {
  TTool::HandleMessage(message, handled);
  // The base class gets the message first; only an unhandled run-next-line message drives smart
  // mode.
  if (!handled && message.Message() == kRunNextLine) {
    handled = true;
    RunNextSmartLine();
  }
}

TVar* TCommandLine::FindVar(std::string_view name) {
  // Names are stored in upper case, so lookup ignores case; a found variable also becomes the
  // actual one.
  TElement* found = Vars()->FindElementByName(Upper(name));
  auto* var = found != nullptr ? found->As<TVar>() : nullptr;
  if (var != nullptr) actualVar_ = var;
  return var;
}

TVar* TCommandLine::DeclareVar(std::string_view name, const ClassInfo* c) {
  auto* var = new TVar();
  var->SetName(Upper(name));
  var->SetDeclaredClass(c);
  // Nothing here checks for duplicates; the ":" step in EvalExpression calls FindVar first.
  Vars()->SetNextElement(var);
  actualVar_ = var;
  return var;
}

void TCommandLine::ReportError(const std::string& text, int code) {
  // Counted in both modes, so ErrorCount also sees errors that only went into the results.
  ++errorCount_;
  if (byDde_)
    results_.push_back("ERROR " + std::to_string(code) + ": " + text);
  else
    platform::ui().message(text);
}

// ---------------------------------------------------------------- evaluation

void TCommandLine::EvalExpression(std::string_view text, Record& record) {
  // Evaluation starts from the active element, and each step replaces the object. The loop also
  // stops when a step leaves the object null, which leaves the record empty. Example:
  // "FINDELEMENTBYNAME(Object model).Name" runs the call, resumes after the ".", and the final
  // token "Name" becomes the property name, unless a variable is called that.
  record.Clear();
  record.object = ActiveElement();
  std::size_t position = 0;
  bool ended = false;
  while (!ended && record.object.get() != nullptr) {
    Token t = ScanText(text, position, kExpressionSet);
    switch (t.delimiter) {
      case 0:
        if (IsKeyword(t.text, "WORLD")) {
          record.object = World();
        } else if (IsKeyword(t.text, "ACTIVEELEMENT")) {
          record.object = ActiveElement();
        } else if (IsKeyword(t.text, "VAR")) {
        } else if (TVar* var = FindVar(t.text)) {
          record.object = var->Element();
          record.variable = true;
          record.var = var;
        } else {
          record.text = t.text;
        }
        ended = true;
        break;
      case '"':
      case '\'': {
        bool dbl = t.delimiter == '"';
        // Double-quoted text keeps its spaces, single-quoted text is trimmed; the end of the text
        // also closes a literal, and anything after the closing quote is ignored.
        Token literal = ScanText(text, t.next, dbl ? kDoubleQuoteSet : kSingleQuoteSet, !dbl);
        record.text = literal.text;
        record.literal = true;
        ended = true;
        break;
      }
      case '(':
        // CallStep returns where scanning resumes and sets ended when the call closes the
        // expression.
        position = CallStep(t.text, text, t.at, t.next, record, ended);
        break;
      case '.':
        Navigate(t.text, record);
        position = t.next;
        break;
      case ':': {
        // A declaration ends the expression; a variable that already exists keeps its declared
        // class.
        Token c = ScanText(text, t.next, kDeclarationSet);
        const ClassInfo* found = NemorClasses().FindClass(c.text);
        if (found == nullptr) throw NemorError("Neexistující třída: " + c.text);
        if (FindVar(t.text) == nullptr) DeclareVar(t.text, found);
        ended = true;
        break;
      }
      // A stray ")" or "," is skipped.
      default:  // ")" and ","
        position = t.next;
        break;
    }
  }
}

void TCommandLine::Navigate(const std::string& token, Record& record) {
  // Lookup order: the keywords, then variables, then an object property, then a property whose
  // text is an element identity, and last a child by name. ELEMENT keeps the object and only marks
  // the record, so the final name is read from every child.
  TElement* object = record.object.get();
  if (IsKeyword(token, "ELEMENT")) {
    record.list = true;
    return;
  }
  if (IsKeyword(token, "WORLD")) {
    record.object = World();
    return;
  }
  if (IsKeyword(token, "ACTIVEELEMENT")) {
    record.object = ActiveElement();
    return;
  }
  if (IsKeyword(token, "SELF")) {
    record.object = this;
    return;
  }
  if (TVar* var = FindVar(token)) {
    record.object = var->Element();
    return;
  }
  TElement* next = GetElementProperty(object, token);
  if (next == nullptr) next = ElementOfIdentityText(object->GetPropertyText(token));
  if (next == nullptr) {
    auto* entity = object->As<TEntity>();
    if (entity != nullptr) next = entity->FindElementByName(token);
  }
  if (next == nullptr) throw NemorError("Nemohu nalézt element " + token);
  record.object = next;
}

std::size_t TCommandLine::CallStep(const std::string& name, std::string_view text,
                                   std::size_t open, std::size_t next, Record& record,
                                   bool& ended) {
  // arguments_ is shared, so each call starts by clearing it.
  arguments_.clear();
  std::size_t position = next;
  char last = 0;
  std::size_t lastAt = text.size();
  for (;;) {
    Token a = ScanText(text, position, kArgumentSet);
    if (!a.text.empty()) arguments_.push_back(a.text);
    last = a.delimiter;
    lastAt = a.at;
    position = a.next;
    if (a.delimiter == ')' || a.delimiter == 0) break;
  }
  const std::string a1 = arguments_.empty() ? std::string() : arguments_[0];
  // The second argument defaults to the first, so CREATE(Foo) names the new element "Foo".
  const std::string a2 = arguments_.size() > 1 ? arguments_[1] : a1;
  const std::string command = Upper(name);
  TElement* object = record.object.get();

  if (command == "CLOSE") {
    if (TWorld* world = World()) PostMessageTo(2, world->MainTool(), nullptr);
  } else if (command == "FREE") {
    FreeObject(record, open, text);
  } else if (command == "FREEALL") {
    TEntity* entity = RequireEntity(object, text, open);
    // Every refusal is checked before anything is freed: the registry itself, any entity that
    // holds this interpreter, or any protected child.
    bool refused = object == &NemorClasses() || IsHeldBy(this, object);
    for (TElement* child : entity->Elements()) refused = refused || IsProtected(child);
    if (refused)
      throw NemorError("Objekt na pozici " + Position(text, open) + " " + "nelze uvolnit");
    entity->FreeAll();
  } else if (command == "DOIT") {
    auto* tool = object != nullptr ? object->As<TTool>() : nullptr;
    if (tool == nullptr)
      throw NemorError("Objekt na pozici " + Position(text, open) + " " + "není Tool");
    CheckRunDepth(text, open);
    tool->DoIt();
  } else if (command == "FINDELEMENTBYNAME") {
    record.object = RequireEntity(object, text, open)->FindElementByName(a1);
  } else if (command == "FINDELEMENTBYCLASS") {
    TEntity* entity = RequireEntity(object, text, open);
    record.object = entity->FindElementByClass(NemorClasses().GetClass(WithT(a1)));
  } else if (command == "CREATE") {
    const ClassInfo& c = NemorClasses().GetClass(WithT(a1));
    TElement* created = c.Create();
    if (created != nullptr) created->SetName(a2);
    record.object = created;
  } else if (command == "CREATEELEMENT") {
    NemorClasses().GetClass(WithT(a1));
    if (RequireEntity(object, text, open)->CreateElement(WithT(a1), a2) == nullptr)
      throw NemorError("Objekt na pozici " + Position(text, open) + " " + "nepřijal element " +
                       WithT(a1));
  } else if (command == "CREATETOOL") {
    NemorClasses().GetClass(WithT(a1));
    auto* technology = object != nullptr ? object->As<TTechnology>() : nullptr;
    if (technology == nullptr)
      throw NemorError("Objekt na pozici " + Position(text, open) + " " + "není Technology");
    technology->CreateTool(WithT(a1), a2);
  } else if (command == "CALL") {
    CheckRunDepth(text, open);
    RunCall(a1);
  } else {
    CheckRunDepth(text, open);
    ToolCall(name, record);
  }

  // The command has already run when a missing ")" is reported.
  if (last != ')') SyntaxError(text, lastAt, std::string("očekávám ") + " \")\"");
  std::size_t closing = lastAt;
  // Example: in "CREATE(Var,x).Name" the "." lets the path continue with "Name"; with nothing
  // after the ")" the expression ends.
  Token after = ScanText(text, position, kAfterCallSet);
  if (after.delimiter == 0) {
    ended = true;
    return after.next;
  }
  if (after.delimiter == '.') return after.next;
  SyntaxError(text, closing, "očekávám \".\" nebo nic");
}

void TCommandLine::FreeObject(Record& record, std::size_t open, std::string_view text) {
  TElement* object = record.object.get();
  if (object == nullptr) return;
  // Refuses protected elements, the interpreter itself and anything that holds it, so no running
  // interpreter frees itself.
  if (IsProtected(object) || object == this || IsHeldBy(this, object))
    throw NemorError("Objekt na pozici " + Position(text, open) + " " + "nelze uvolnit");
  // An element without owners cannot detach itself, so the containers reachable from the world,
  // the active element, this interpreter and every variable's element are searched first.
  if (object->OwnersCount() == 0) {
    std::vector<TElement*> roots{World(), ActiveElement(), this};
    if (TElement* vars = vars_.get())
      for (TElement* var : static_cast<TEntity*>(vars)->Elements())
        if (auto* v = var->As<TVar>()) roots.push_back(v->Element());
    RemoveFromContainers(object, roots);
  }
  delete object;
  // The record is cleared, so later steps of the line see an empty object instead of the freed
  // one.
  record.object = nullptr;
}

void TCommandLine::ToolCall(const std::string& name, Record& record) {
  // The tool is a fresh instance owned by unique_ptr and is destroyed when the call returns; only
  // its Output and result text are kept.
  const std::string className = WithT(name);
  const ClassInfo* c = NemorClasses().FindClass(className);
  std::unique_ptr<TElement> made(c != nullptr ? c->Create() : nullptr);
  // Only tools can be called; anything else is no function either.
  auto* tool = made != nullptr ? made->As<TTool>() : nullptr;
  if (tool == nullptr) throw NemorError("chybná funkce: " + className);
  tool->SetInput(record.object.get());
  if (tool->Input() == nullptr) tool->SetInput(ActiveElement());
  // Copied, because evaluating an argument can run a nested call that clears arguments_.
  const std::vector<std::string> arguments = arguments_;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const int position = static_cast<int>(i);
    auto positional = [&](const std::string& value) {
      std::string property = tool->ParamPropertyName(position);
      if (!property.empty()) tool->SetPropertyText(property, value);
    };
    Record value;
    auto colon = argument.find(':');
    // Arguments are never empty, since CallStep drops empty ones. Quoted or colon-less arguments
    // are positional; "Name:'abc'" sets property Name to abc.
    if (argument[0] == '"' || argument[0] == '\'' || colon == std::string::npos) {
      EvalExpression(argument, value);
      positional(ValueText(value));
      continue;
    }
    std::string property = Trim(std::string_view(argument).substr(0, colon));
    std::string rest = Trim(std::string_view(argument).substr(colon + 1));
    // For "a::b" the whole argument goes positionally, without being evaluated.
    if (!rest.empty() && rest[0] == ':') {
      positional(argument);
      continue;
    }
    EvalExpression(rest, value);
    tool->SetPropertyText(property, ValueText(value));
  }
  tool->DoIt();
  record.object = tool->Output();
  // A result tool's text becomes a literal, so it wins over the Output when the value is read.
  if (auto* result = tool->As<TResultTool>()) {
    record.text = result->result;
    record.literal = true;
  }
}

void TCommandLine::RunCall(const std::string& file) {
  // The nested interpreter has its own variables but starts from this active element; its DoIt
  // raises the shared depth, and its errors are added to this count.
  TCommandLine nested;
  nested.SetFileName(file);
  nested.active_ = ActiveElement();
  nested.DoIt();
  errorCount_ += nested.errorCount_;
}

std::string TCommandLine::ValueText(Record& record) {
  // Example: with no property "Foo" but a child named Foo, the text is that child's identity.
  if (record.literal) return record.text;
  TElement* object = record.object.get();
  if (object == nullptr) return {};
  std::string text = object->GetPropertyText(record.text);
  if (text.empty())
    if (auto* entity = object->As<TEntity>())
      return std::to_string(ElementIdentity(entity->FindElementByName(record.text)));
  return text;
}

void TCommandLine::FillResults(Record& record) {
  results_.clear();
  // One result per child; a null child gives an empty string.
  if (record.list) {
    auto* entity = record.object.get() != nullptr ? record.object.get()->As<TEntity>() : nullptr;
    if (entity == nullptr) return;
    int count = entity->Count();
    for (int i = 0; i < count; ++i) {
      TElement* child = entity->GetElement(i);
      results_.push_back(child != nullptr ? child->GetPropertyText(record.text) : std::string());
    }
    return;
  }
  results_.push_back(ValueText(record));
}

// ---------------------------------------------------------------- lines

void TCommandLine::RunLine() {
  assignsActive_ = false;
  results_.clear();
  left_.Clear();
  right_.Clear();
  std::string leftSide, rightSide;
  bool assignment = false;
  // Only the first "=" splits the line, so the right side may contain more.
  if (auto eq = line_.find('='); eq != std::string::npos) {
    leftSide = Trim(std::string_view(line_).substr(0, eq));
    rightSide = Trim(std::string_view(line_).substr(eq + 1));
    assignment = true;
  } else {
    leftSide = Trim(line_);
  }
  // A line starting with ";" is a comment; a line starting with "*" switches a comment block, and
  // the lines inside it are skipped.
  if (!leftSide.empty() && leftSide[0] == ';') return;
  if (!leftSide.empty() && leftSide[0] == '*') {
    commentMode_ = !commentMode_;
    if (commentMode_) return;
  }
  if (commentMode_) return;

  if (IsKeyword(leftSide, "ACTIVEELEMENT")) {
    assignsActive_ = true;
    if (!assignment) {
      ReportError("Chyba .. nastavení aktivního elementu: " + line_, 3);
      return;
    }
  } else {
    EvalExpression(leftSide, left_);
  }
  if (!assignment) {
    if (left_.variable)
      if (auto* var = left_.var.get() ? left_.var.get()->As<TVar>() : nullptr)
        left_.object = var->Element();
    FillResults(left_);
    return;
  }
  EvalExpression(rightSide, right_);
  if (assignsActive_) {
    AssignActiveElement();
    return;
  }
  AssignValue(left_, right_);
}

bool TCommandLine::AssignActiveElement() {
  if (right_.list) {
    ReportError(
        "Chyba .. jako aktivní element nelze přiřadit seznam (klíčové slovo ELEMENT nahraďte "
        "názvem property): " + line_, 4);
    return false;
  }
  TElement* object = right_.object.get();
  TElement* element = object;
  // A name on the right is looked up as an element property first, then as a child; "ACTIVEELEMENT
  // = WORLD" has no name and takes the world directly.
  if (!right_.text.empty()) {
    element = object != nullptr ? GetElementProperty(object, right_.text) : nullptr;
    if (element == nullptr && object != nullptr)
      if (auto* entity = object->As<TEntity>()) element = entity->FindElementByName(right_.text);
    if (element == nullptr) {
      ReportError("Chyba .. Nemohu nalézt objekt " + right_.text, 5);
      return false;
    }
  }
  // An empty active element would leave every later line without a start.
  if (element == nullptr) {
    ReportError("výsledný objekt na pravé straně výrazu je chybný " + line_, 6);
    return false;
  }
  active_ = element;
  return true;
}

void TCommandLine::AssignValue(Record& left, Record& right) {
  // Any name or literal on the right means a text value, or a list with ELEMENT; otherwise the
  // right side's object is assigned. Example: "x.Name = 'abc'" sets text; "x = WORLD" makes
  // variable x hold the world; "x = '42'" makes it hold the element with identity 42.
  enum class Kind { Text, List, Object } kind = Kind::Object;
  std::string textValue;
  TElement* objectValue = nullptr;
  if (!right.text.empty() || right.literal) {
    FillResults(right);
    if (right.list) {
      kind = Kind::List;
      objectValue = MakeListValue(results_);
    } else {
      kind = Kind::Text;
      textValue = results_.empty() ? std::string() : results_[0];
    }
  } else {
    objectValue = right.object.get();
    if (objectValue == nullptr) {
      ReportError("výsledný objekt na pravé straně výrazu je chybný " + line_, 6);
      return;
    }
  }
  // Held by identity, so the cleanup below sees null if a setter destroyed the list.
  ElementRef listValue(kind == Kind::List ? objectValue : nullptr);

  auto assign = [&](TElement* target) {
    if (target == nullptr) return;
    if (kind == Kind::Text)
      target->SetPropertyText(left.text, textValue);
    else
      SetObjectProperty(target, left.text, objectValue);
  };

  TElement* leftObject = left.object.get();
  if (left.list) {
    auto* entity = leftObject != nullptr ? leftObject->As<TEntity>() : nullptr;
    if (entity == nullptr) {
      ReportError("Chyba .. Základ seznamu na levé straně není entita (nebo je objekt poškozen) : " +
                      line_, 7);
    } else {
      int count = entity->Count();
      for (int i = 0; i < count; ++i) assign(entity->GetElement(i));
    }
  } else if (left.variable) {
    auto* var = left.var.get() != nullptr ? left.var.get()->As<TVar>() : nullptr;
    TElement* element = kind == Kind::Object ? objectValue
                        : kind == Kind::Text ? ElementOfIdentityText(textValue)
                                             : nullptr;
    if (element == nullptr || var == nullptr)
      ReportError("Chyba .. objekt na pravé straně výrazu není element: " + line_, 8);
    else
      var->SetElement(element);
  } else if (leftObject == nullptr || left.text.empty()) {
    ReportError("Chyba .. Chybný objekt nebo properta na levé straně výrazu : " + line_, 9);
  } else {
    assign(leftObject);
  }
  // A list nobody took is the line's own.
  if (TElement* list = listValue.get())
    if (list->HasNoOwners()) delete list;
}

// ---------------------------------------------------------------- scripts

void TCommandLine::DoIt() {
  // Depth first, then the pin; both are undone in reverse order, whatever the line throws.
  RunDepth depth;
  PinnedWhileRunning pinned(*this);
  lineNumber_ = 0;
  bool scriptRun = false;
  try {
    if (!line_.empty()) {
      RunLine();
    } else {
      // A failed load has already been reported.
      if (script_.empty() && !fileName_.empty() && !LoadScript()) return;
      if (!script_.empty()) {
        scriptRun = true;
        RunScript();
      }
    }
  } catch (const std::exception& e) {
    ReportException(e);
    // The failed line must not be taken for a single line by the next DoIt.
    if (scriptRun) {
      lineNumber_ = 0;
      line_.clear();
    }
  }
}

void TCommandLine::ReportException(const std::exception& error) {
  // The line number is shown 1-based.
  ReportError("Soubor " + fileName_ + ", řádek.č." + std::to_string(lineNumber_ + 1) + ":" +
                  "\r\n" + "\"" + line_ + "\"" + "\r\r\n" + "Chyba: " + error.what(),
              2);
}

bool TCommandLine::LoadScript() {
  const std::string path = actualDirectory_ + fileName_;
  auto found = platform::resolvePath(platform::normalizePath(path));
  if (!found || !platform::fileExists(*found)) {
    ReportError("Skriptový soubor " + path + " nenalezen !", 1);
    return false;
  }
  std::string bytes(platform::withoutUtf8Bom(platform::readFile(*found)));
  // Bytes that are not valid UTF-8 are read as Windows-1250.
  if (!platform::isValidUtf8(bytes)) bytes = platform::toUtf8(bytes, platform::CodePage::Windows1250);
  script_.clear();
  std::size_t start = 0;
  while (start < bytes.size()) {
    // Lines end at CRLF, CR or LF, CRLF counting as one break; a final break adds no empty line,
    // while empty lines in the middle are kept and skipped when run.
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    script_.push_back(bytes.substr(start, end - start));
    if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n')
      ++end;
    start = end + 1;
  }
  return true;
}

void TCommandLine::RunScript() {
  // Smart mode runs one line per posted message, so the UI runs between lines; busy is cleared
  // when the last line is done.
  if (smartMode_) {
    SetBusy(true);
    lineNumber_ = 0;
    PostMessageTo(kRunNextLine, this, nullptr);
    return;
  }
  for (std::size_t i = 0; i < script_.size(); ++i) {
    lineNumber_ = static_cast<int>(i);
    line_ = script_[i];
    if (!line_.empty()) {
      RunLine();
      platform::ui().processEvents();
    }
  }
  lineNumber_ = 0;
  line_.clear();
}

void TCommandLine::RunNextSmartLine() {
  std::size_t n = script_.size();
  // A negative line number is treated as 0.
  std::size_t i = static_cast<std::size_t>(std::max(lineNumber_, 0));
  while (i < n && script_[i].empty()) ++i;
  if (i >= n) {
    lineNumber_ = 0;
    line_.clear();
    SetBusy(false);
    if (TWorld* world = World()) PostMessageTo(3, world->MainTool(), nullptr);
    return;
  }
  lineNumber_ = static_cast<int>(i);
  line_ = script_[i];
  PinnedWhileRunning pinned(*this);
  try {
    RunLine();
  } catch (const std::exception& e) {
    ReportException(e);
    // Jumping past the last line makes the next message end the run.
    lineNumber_ = static_cast<int>(n);
  }
  ++lineNumber_;
  PostMessageTo(kRunNextLine, this, nullptr);
}

// ---------------------------------------------------------------- properties

LESTRA_PROPERTIES(TCommandLine) {
  c.Computed<&TCommandLine::Line, &TCommandLine::SetLine>("Line", Saving::Saved);
  // Each NextLine call appends one script line.
  c.Command<&TCommandLine::SetNextLine>("NextLine");
  c.Computed<&TCommandLine::ActualDirectory, &TCommandLine::SetActualDirectory>(
      "ActualDirectory", Saving::Saved);
  c.Computed<&TCommandLine::FileName, &TCommandLine::SetFileName>("FileName", Saving::Saved);
  c.Computed<&TCommandLine::Vars>("Vars");
  c.Computed<&TCommandLine::ActualVar, &TCommandLine::SetActualVar>("ActualVar", Saving::Saved);
  c.Computed<&TCommandLine::ByDDE, &TCommandLine::SetByDDE>("ByDDE", Saving::Saved);
  c.Computed<&TCommandLine::SmartMode, &TCommandLine::SetSmartMode>("SmartMode", Saving::Saved);
}

}  // namespace lestra::framework
