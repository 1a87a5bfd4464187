/*
 * Reads and writes one ini file named by fileName_. Each call opens a new platform::IniFile, so
 * nothing is cached between calls and every read sees the file as it is now. Single values go
 * through section and ident. Whole sections become a string list, either the caller's preset list
 * or a new one added to the tool's children, and a list can be written back entry by entry.
 */
#include "framework/ini_tool.h"

#include <filesystem>

#include "platform/file_system.h"
#include "platform/home.h"
#include "platform/ini_file.h"

namespace lestra::framework {

namespace {
// Strips spaces, tabs, CR and LF from both ends: "  a=b \r" gives "a=b", and an all-blank line
// gives "".
std::string Trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  auto last = text.find_last_not_of(kBlanks);
  return std::string(text.substr(first, last - first + 1));
}
}  // namespace

void TIniFileTool::SetFileName(std::string_view name) {
  fileName_ = std::string(name);
  // An empty name, or one that exists as given, is stored unchanged. Only a missing file is
  // searched for elsewhere.
  if (fileName_.empty() || platform::fileExists(fileName_)) return;
  const std::string normalized = platform::normalizePath(fileName_);
  // A name that still contains a separator after normalizing is left alone. Only a bare name such
  // as "x.ini" is searched for in the Windows directory folder.
  if (normalized.find('/') != std::string::npos) return;
  const std::filesystem::path windows = platform::WindowsDirectory();
  if (auto found = platform::findInDirectory(windows, normalized))
    if (platform::fileExists(*found)) fileName_ = found->string();
}

bool TIniFileTool::FileExists() const {
  return !fileName_.empty() && platform::fileExists(fileName_);
}

std::string TIniFileTool::Value() const {
  if (!FileExists()) return {};
  return platform::IniFile(fileName_).readString(section, ident, defaultValue);
}

void TIniFileTool::SetValue(std::string_view value) {
  // Without an existing file the value is dropped without notice, unlike SetValuesElement, which
  // needs only a name.
  if (FileExists()) platform::IniFile(fileName_).writeString(section, ident, std::string(value));
}

TStringListElement* TIniFileTool::PreSetStringListElement() const {
  TElement* e = preset_.get();
  return e ? e->As<TStringListElement>() : nullptr;
}

TStringListElement* TIniFileTool::TargetList() {
  // A preset list is filled in place and returned, and the entries already in it are kept.
  if (TStringListElement* preset = PreSetStringListElement()) return preset;
  auto* list = new TStringListElement();
  // A new list becomes a child of the tool, so it is owned even when the caller does not keep it.
  SetNextElement(list);
  return list;
}

TStringListElement* TIniFileTool::IdentsElement() {
  if (!FileExists()) return nullptr;
  const platform::IniFile ini(fileName_);
  const std::vector<std::string> idents = ini.keyNames(section);
  if (idents.empty()) return nullptr;
  TStringListElement* list = TargetList();
  // Names are added first. Values are then read by each entry's name across the whole list, so
  // preset entries are filled from the section as well.
  for (const std::string& name : idents) list->SetNextName(name);
  for (int i = 0; i < list->Count(); ++i)
    if (TStringElement* entry = list->EntryAt(i))
      entry->SetAsString(ini.readString(section, entry->Name()));
  return list;
}

TStringListElement* TIniFileTool::ValuesElement() {
  if (!FileExists()) return nullptr;
  const std::vector<std::string> lines = platform::IniFile(fileName_).sectionLines(section);
  if (lines.empty()) return nullptr;
  TStringListElement* list = TargetList();
  for (const std::string& raw : lines) {
    // Only the ends are trimmed before the split: " a = b " becomes "a = b", giving name "a " and
    // value " b".
    const std::string line = Trimmed(raw);
    auto eq = line.find('=');
    if (eq == std::string::npos)
      list->AddEntry(line, "");
    else
      list->AddEntry(line.substr(0, eq), line.substr(eq + 1));
  }
  return list;
}

void TIniFileTool::SetValuesElement(TStringListElement* list) {
  // Writes even when the file does not exist yet. Only a null list or an empty name is skipped.
  if (list == nullptr || fileName_.empty()) return;
  platform::IniFile ini(fileName_);
  for (int i = 0; i < list->Count(); ++i)
    if (TStringElement* entry = list->EntryAt(i))
      ini.writeString(section, entry->Name(), entry->Value());
}

namespace {
using T = TIniFileTool;
std::string FileNameOf(T& t) { return t.FileName(); }
void SetFileNameOf(T& t, const std::string& name) { t.SetFileName(name); }
std::string ValueOf(T& t) { return t.Value(); }
void SetValueOf(T& t, const std::string& value) { t.SetValue(value); }
TStringListElement* IdentsOf(T& t) { return t.IdentsElement(); }
TStringListElement* ValuesOf(T& t) { return t.ValuesElement(); }
void SetValuesOf(T& t, TStringListElement* list) { t.SetValuesElement(list); }
}  // namespace

// Value, PreSetStringListElement and ValuesElement are not saved, since they read the file or a
// live list. IdentsElement has only a getter.
LESTRA_PROPERTIES(TIniFileTool) {
  c.Computed<&FileNameOf, &SetFileNameOf>("FileName", Saving::Saved);
  c.Field<&T::section>("Section");
  c.Field<&T::ident>("Ident");
  c.Field<&T::defaultValue>("DefaultValue");
  c.Computed<&T::PreSetStringListElement, &T::SetPreSetStringListElement>(
      "PreSetStringListElement", Saving::NotSaved);
  c.Computed<&ValueOf, &SetValueOf>("Value", Saving::NotSaved);
  c.Computed<&IdentsOf>("IdentsElement");
  c.Computed<&ValuesOf, &SetValuesOf>("ValuesElement", Saving::NotSaved);
}

}  // namespace lestra::framework
