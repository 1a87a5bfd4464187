#pragma once
// The INI tool reads and writes one ini file: a value by section and ident, the
// idents or the lines of a section as a string list, and a string list back
// into a section. A missing file reads as nothing.
#include <string>
#include <string_view>

#include "framework/string_list.h"
#include "framework/tool.h"

namespace lestra::framework {

class TIniFileTool : public TTool {
  LESTRA_CLASS(TIniFileTool, TTool)
  const std::string& FileName() const { return fileName_; }
  // A bare name of a file that does not exist here but does in the folder
  // standing for the Windows directory is stored with that folder's path.
  void SetFileName(std::string_view name);
  bool FileExists() const;

  // The ident's value in the section, DefaultValue when absent; empty without a file.
  std::string Value() const;
  // Written only when the file exists.
  void SetValue(std::string_view value);

  // The section's idents in file order as entries, then every entry of the list
  // given their value in the section. Filled into PreSetStringListElement when
  // set, else into a new list held by the tool (a caller keeping it adds it to
  // its own entity). nullptr without a file or without idents.
  TStringListElement* IdentsElement();
  // The section's lines in file order as entries: "name=value" split at the
  // first "=", other lines as names with empty values. nullptr as above.
  TStringListElement* ValuesElement();
  // Writes every entry as name=value into the section, creating the file.
  void SetValuesElement(TStringListElement* list);

  TStringListElement* PreSetStringListElement() const;
  void SetPreSetStringListElement(TStringListElement* list) { preset_ = list; }

  std::string section, ident, defaultValue;

 private:
  TStringListElement* TargetList();
  std::string fileName_;
  ElementRef preset_;
};

}  // namespace lestra::framework
