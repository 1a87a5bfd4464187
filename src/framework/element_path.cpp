// Path walks: steps separated by "(", ")" and "." starting at an element, e.g.
// FINDELEMENTBYNAME(Object model).FINDELEMENTBYNAME(LHC).Name
#include <string>
#include <vector>

#include "framework/class_registry.h"
#include "framework/element.h"
#include "framework/errors.h"
#include "framework/name_compare.h"
#include "framework/property.h"

namespace lestra::framework {
namespace {

// Chooses what Walk returns: one property text, a list of texts, or an element.
enum class WalkMode { Value, List, Find };

// One scanned piece of a path: the trimmed text before the next delimiter, and where that
// delimiter sits.
struct Step {
  std::string token;
  char delimiter = 0;      // 0 at the end of the text
  std::size_t at = 0;      // byte index of the delimiter (text size at the end)
  std::size_t next = 0;    // byte index just after it
};

// These three characters always end a token, so names inside a path cannot contain them.
bool IsDelimiter(char ch) { return ch == '(' || ch == ')' || ch == '.'; }
bool IsTrimmed(char ch) { return ch == ' ' || ch == '\0'; }

class PathScanner {
 public:
  explicit PathScanner(std::string_view path) : path_(path) {}

  // Reads from `from` up to the next "(", ")" or "." and trims spaces and NULs at both ends. For
  // example, in "ab (x)" scanned from 0 the token is "ab", at is 3 and next is 4.
  Step Scan(std::size_t from) const {
    Step step;
    std::size_t i = from;
    while (i < path_.size() && !IsDelimiter(path_[i])) ++i;
    std::size_t begin = from, end = i;
    while (begin < end && IsTrimmed(path_[begin])) ++begin;
    while (end > begin && IsTrimmed(path_[end - 1])) --end;
    step.token = std::string(path_.substr(begin, end - begin));
    step.at = i;
    if (i < path_.size()) {
      step.delimiter = path_[i];
      step.next = i + 1;
    } else {
      step.next = path_.size();
    }
    return step;
  }

  // 1-based character position of a byte index (characters, not UTF-8 bytes).
  std::string Position(std::size_t byteIndex) const {
    // Counts the bytes before byteIndex that are not UTF-8 continuation bytes (10xxxxxx); in
    // "ab.c", byte index 2 gives "3".
    std::size_t chars = 0;
    for (std::size_t i = 0; i < byteIndex && i < path_.size(); ++i)
      if ((static_cast<unsigned char>(path_[i]) & 0xC0) != 0x80) ++chars;
    return std::to_string(chars + 1);
  }

 private:
  std::string_view path_;
};

bool SameUpper(std::string_view token, std::string_view upper) {
  return SameAsciiIgnoringCase(token, upper);
}

[[noreturn]] void NotFound(const std::string& argument) {
  throw NemorError("Chyba ... nenalezl jsem objekt " + argument);
}

struct WalkResult {
  std::string value;
  std::vector<std::string> list;
  TElement* element = nullptr;
};

// Throws NemorError on any syntax error and on a lookup that finds nothing before the final step.
WalkResult Walk(TElement* start, std::string_view path, WalkMode mode) {
  PathScanner scanner(path);
  TElement* current = start;
  std::string lastArgument;
  std::size_t position = 0;
  WalkResult result;
  // Each pass consumes one step; a "(" step also consumes its argument and the delimiter that
  // follows its ")".
  for (;;) {
    Step step = scanner.Scan(position);
    if (step.delimiter == '(') {
      auto* entity = current->As<TEntity>();
      if (entity == nullptr) {
        // The position just after "(" minus 2, in characters.
        std::size_t after = std::stoul(scanner.Position(step.next));
        throw NemorError("Objekt na pozici " + std::to_string(after - 2) +
                         " není Entita ... nelze prohledávat");
      }
      Step argument = scanner.Scan(step.next);
      if (argument.delimiter != ')')
        throw NemorError("Chyba syntaxe. .. na pozici " + scanner.Position(argument.at) +
                         " očekávám \")\"");
      lastArgument = argument.token;
      // Method names match without regard to ASCII case; any other name counts as not found and
      // reports the argument.
      if (SameUpper(step.token, "FINDELEMENTBYNAME"))
        current = entity->FindElementByName(argument.token);
      else if (SameUpper(step.token, "FINDELEMENTBYCLASS"))
        current = entity->FindElementByClass(NemorClasses().GetClass(argument.token));
      else
        current = nullptr;
      if (current == nullptr) NotFound(lastArgument);
      // After ")" only "." may follow, or the end of text in Find mode. In
      // "FINDELEMENTBYNAME(LHC).Name" this scan gives an empty token with delimiter ".".
      Step after = scanner.Scan(argument.next);  // its token is ignored
      if (after.delimiter == '.') {
        position = after.next;
        continue;
      }
      if (mode == WalkMode::Find && after.delimiter == 0) {
        result.element = current;
        return result;
      }
      throw NemorError("Chyba syntaxe. .. na pozici " + scanner.Position(argument.at) +
                       " očekávám \".\"");
    }
    if (step.delimiter == '.') {
      // ELEMENT fans out over the children: the next token must end the path and is read as a
      // property of each child, and a null child gives "".
      if (mode == WalkMode::List && SameUpper(step.token, "ELEMENT")) {
        auto* entity = current->As<TEntity>();
        if (entity == nullptr)
          throw NemorError("Poslední objekt není Entita - nelze vytvořit seznam !");
        Step property = scanner.Scan(step.next);
        if (property.delimiter != 0)
          throw NemorError(std::string("Chybné zakončení příkazu: ") + property.delimiter);
        for (TElement* child : entity->Elements())
          result.list.push_back(child ? child->GetPropertyText(property.token) : std::string());
        return result;
      }
      // Any other token names an element-valued property to step into. A miss reports the last
      // "(...)" argument, which is empty if none came before.
      current = GetElementProperty(current, step.token);
      if (current == nullptr) NotFound(lastArgument);
      position = step.next;
      continue;
    }
    // A ")" with no matching "(" step before it is a syntax error.
    if (step.delimiter == ')')
      throw NemorError("Chyba syntaxe. .. na pozici " + scanner.Position(step.at) +
                       " očekávám \".\"");
    // At the end of the text the token is a property name. List mode returns a one-item list, and
    // Find may return nullptr here without throwing, unlike the earlier steps.
    switch (mode) {
      case WalkMode::Value:
        result.value = current->GetPropertyText(step.token);
        break;
      case WalkMode::List:
        result.list.push_back(current->GetPropertyText(step.token));
        break;
      case WalkMode::Find:
        result.element = GetElementProperty(current, step.token);
        break;
    }
    return result;
  }
}

}  // namespace

std::string TElement::GetValueByPath(std::string_view path) {
  return Walk(this, path, WalkMode::Value).value;
}

std::vector<std::string> TElement::GetListByPath(std::string_view path) {
  return Walk(this, path, WalkMode::List).list;
}

TElement* TElement::FindElementByPath(std::string_view path) {
  return Walk(this, path, WalkMode::Find).element;
}

}  // namespace lestra::framework
