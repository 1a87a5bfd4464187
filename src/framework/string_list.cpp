/*
 * Keeps a list of TStringElement children as name=value entries. They are fed from single texts,
 * text lines or a file, looked up by name ignoring ASCII case or by index, and written back as
 * name=value lines. GetPropertyText and SetPropertyText try a published property first and fall
 * back to an entry, so setting an unknown name creates an entry. TPropertyList fills its entries
 * from another element's properties and joins their values with its delimiter.
 */
#include "framework/string_list.h"

#include "framework/name_compare.h"
#include "framework/number_text.h"
#include "framework/property.h"
#include "platform/codepage.h"
#include "platform/file_system.h"

namespace lestra::framework {
namespace {

// "\r\n", a lone "\r" and a lone "\n" each end a line. A final terminator adds no empty line, but
// inner blank lines are kept: "a\r\n\nb\n" gives "a", "", "b".
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

}  // namespace

// ------------------------------------------------------ TStringListElement

TStringListElement::TStringListElement(const std::vector<std::string>& texts) {
  SetNextStringList(texts);
}

void TStringListElement::SetNextValue(std::string_view value) {
  auto* entry = new TStringElement();
  entry->SetAsString(value);
  SetNextElement(entry);
}

// An entry with a name and an empty value.
void TStringListElement::SetNextName(std::string_view name) { AddEntry(name, {}); }

void TStringListElement::SetNextNameIsValue(std::string_view text) {
  // Text without '=' is ignored silently.
  if (text.find('=') == std::string_view::npos) return;
  SetNextElement(TStringElement::FromNameIsValue(text));
}

// Empty lines are dropped. Lines containing '=' become name=value entries, and the others become
// name-only entries.
void TStringListElement::SetNextStringList(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    if (text.empty()) continue;
    if (text.find('=') != std::string::npos)
      SetNextNameIsValue(text);
    else
      SetNextName(text);
  }
}

void TStringListElement::SetNextStringListText(std::string_view text) {
  SetNextStringList(SplitLines(text));
}

void TStringListElement::SetLoadFromFile(std::string_view path) {
  auto resolved = platform::resolvePath(platform::normalizePath(std::string(path)));
  // An unresolvable or missing path leaves the list unchanged and reports nothing.
  if (!resolved || !platform::fileExists(*resolved)) return;
  std::string bytes = platform::readFile(*resolved);
  // Bytes that are not valid UTF-8 are taken as Windows-1250 and converted.
  if (!platform::isValidUtf8(bytes)) bytes = platform::toUtf8(bytes, platform::CodePage::Windows1250);
  SetNextStringListText(bytes);
}

void TStringListElement::SetSaveToFile(std::string_view path) {
  std::string bytes;
  // Every line, the last included, ends in "\r\n". SplitLines reads such a file back without an
  // extra empty line.
  for (const std::string& line : EntryTexts()) {
    bytes += line;
    bytes += "\r\n";
  }
  platform::writeFile(platform::resolveOrSame(platform::normalizePath(std::string(path))), bytes);
}

TStringElement* TStringListElement::EntryByName(std::string_view name) const {
  for (TElement* child : Elements()) {
    auto* entry = child ? child->As<TStringElement>() : nullptr;
    if (entry == nullptr) continue;
    // The stored name (or the class name of an unnamed entry) without copying:
    // readers look entries up for every column of every row.
    const std::string& stored = entry->StoredName();
    // The first match wins, so a later entry with the same name cannot be reached by name.
    if (SameAsciiIgnoringCase(stored.empty() ? entry->ClassName() : std::string_view(stored), name))
      return entry;
  }
  return nullptr;
}

std::string TStringListElement::EntryValue(std::string_view name) const {
  TStringElement* entry = EntryByName(name);
  return entry ? entry->Value() : std::string();
}

std::int32_t TStringListElement::EntryInteger(std::string_view name) const {
  TStringElement* entry = EntryByName(name);
  // A missing entry and non-integer text both give 0.
  return entry ? IntegerTextOrZero(entry->Value()) : 0;
}

void TStringListElement::SetEntryValue(std::string_view name, std::string_view value) {
  // An existing entry is updated in place; otherwise a new one is appended at the end.
  if (TStringElement* entry = EntryByName(name))
    entry->SetAsString(value);
  else
    AddEntry(name, value);
}

TStringElement* TStringListElement::AddEntry(std::string_view name, std::string_view value) {
  auto* entry = new TStringElement(name, value);
  SetNextElement(entry);
  return entry;
}

TStringElement* TStringListElement::EntryAt(int index) const {
  // A child that is not a TStringElement gives nullptr, so the index forms below do nothing or
  // return empty text for it.
  TElement* child = GetElement(index);
  return child ? child->As<TStringElement>() : nullptr;
}

std::string TStringListElement::EntryValueAt(int index) const {
  TStringElement* entry = EntryAt(index);
  return entry ? entry->Value() : std::string();
}

void TStringListElement::SetEntryValueAt(int index, std::string_view value) {
  if (TStringElement* entry = EntryAt(index)) entry->SetAsString(value);
}

std::string TStringListElement::EntryNameAt(int index) const {
  TStringElement* entry = EntryAt(index);
  return entry ? entry->Name() : std::string();
}

void TStringListElement::SetEntryNameAt(int index, std::string_view name) {
  if (TStringElement* entry = EntryAt(index)) entry->SetName(name);
}

std::string TStringListElement::EntryUpperNameAt(int index) const {
  TStringElement* entry = EntryAt(index);
  return entry ? entry->UpperName() : std::string();
}

std::vector<std::string> TStringListElement::EntryTexts() const {
  std::vector<std::string> texts;
  for (TElement* child : Elements())
    if (auto* entry = child ? child->As<TStringElement>() : nullptr)
      texts.push_back(entry->NameIsValue());
  return texts;
}

std::string TStringListElement::GetPropertyText(std::string_view name) {
  // A property giving empty text, including one without a getter, falls back to the entry of the
  // same name.
  if (const PropertyInfo* p = ClassType().FindProperty(name)) {
    std::string text = PropertyText(*this, *p);
    if (!text.empty()) return text;
  }
  return EntryValue(name);
}

void TStringListElement::SetPropertyText(std::string_view name, std::string_view text) {
  // When the property exists, the text goes to it even if the assignment fails, and no entry is
  // created.
  if (const PropertyInfo* p = ClassType().FindProperty(name))
    AssignPropertyText(*this, *p, text);
  else
    SetEntryValue(name, text);
}

LESTRA_PROPERTIES(TStringListElement) {
  using T = TStringListElement;
  c.Command<&T::SetNextValue>("NextValue");
  c.Command<&T::SetNextName>("NextName");
  c.Command<&T::SetNextNameIsValue>("NextNameIsValue");
  c.Command<&T::SetLoadFromFile>("LoadFromFile");
  c.Command<&T::SetSaveToFile>("SaveToFile");
  // A list of texts, given as its lines.
  c.Command<&T::SetNextStringListText>("NextStringList");
}

// ----------------------------------------------------------- TPropertyList

void TPropertyList::SetElement(TElement* element) {
  if (element == nullptr) return;
  for (TElement* child : Elements()) {
    auto* entry = child ? child->As<TStringElement>() : nullptr;
    if (entry == nullptr) continue;
    std::string name = entry->Name();
    // A name starting with '-' reads the property named by the rest and flips the sign. With
    // "-Width", a Width of "12" gives "-12", "-3" gives "3", and an empty value gives "-".
    if (!name.empty() && name.front() == '-') {
      std::string value = element->GetPropertyText(std::string_view(name).substr(1));
      if (!value.empty() && value.front() == '-')
        value.erase(0, 1);
      else
        value.insert(value.begin(), '-');
      entry->SetAsString(value);
    } else {
      entry->SetAsString(element->GetPropertyText(name));
    }
  }
}

// The delimiter goes only between values: entries "a", "b", "c" with ";" give "a;b;c", and an
// empty list gives "".
std::string TPropertyList::Catenation() const {
  std::string key;
  bool first = true;
  for (TElement* child : Elements()) {
    auto* entry = child ? child->As<TStringElement>() : nullptr;
    if (entry == nullptr) continue;
    if (!first) key += delimiter_;
    key += entry->Value();
    first = false;
  }
  return key;
}

LESTRA_PROPERTIES(TPropertyList) {
  using T = TPropertyList;
  c.Command<&T::SetElement>("Element");
  c.Computed<&T::Catenation>("Catenation");
  c.Computed<&T::Delimiter, &T::SetDelimiter>("Delimiter", Saving::Saved);
}

LESTRA_PROPERTIES(TIntegerListElement) {}

}  // namespace lestra::framework
