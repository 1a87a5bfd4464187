#pragma once
// The general name=value list: an entity whose entries are string elements (the
// entry name is the element's Name, the entry value its value). Field lists read
// from ini sections, property lists of the grouping tool, column headers of the
// exchange-file reader and the recent-sources list all are string lists.
//
// Through the property text of elements a string list behaves like an object
// whose properties are its entries: a name that is no published property of the
// list reads and writes the entry of that name.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/element.h"
#include "framework/value_elements.h"

namespace lestra::framework {

class TStringListElement : public TOwnerEntity {
  LESTRA_CLASS(TStringListElement, TOwnerEntity)
  TStringListElement() = default;
  // NextStringList := texts.
  explicit TStringListElement(const std::vector<std::string>& texts);

  // Appends an entry with that value and no name of its own.
  void SetNextValue(std::string_view value);
  // Appends an entry with that name and an empty value.
  void SetNextName(std::string_view name);
  // Appends an entry filled by NameIsValue when the text holds "="; otherwise nothing.
  void SetNextNameIsValue(std::string_view text);
  // Each non-empty text in order: NextNameIsValue when it holds "=", else NextName.
  void SetNextStringList(const std::vector<std::string>& texts);
  // The lines of a text (CR LF, LF or CR line ends) as NextStringList.
  void SetNextStringListText(std::string_view text);
  // Appends the lines of a file when it exists (UTF-8; a file that is not valid
  // UTF-8 is read as Windows-1250).
  void SetLoadFromFile(std::string_view path);
  // Replaces the file with one line name=value per entry, CR LF line ends, UTF-8.
  // Throws std::runtime_error naming the path when the file cannot be written.
  void SetSaveToFile(std::string_view path);

  // Entry names are compared ignoring the case of ASCII letters; the first counts.
  TStringElement* EntryByName(std::string_view name) const;
  // Empty when there is no such entry.
  std::string EntryValue(std::string_view name) const;
  // The entry's value as a decimal integer; 0 when there is no such entry or it is no integer.
  std::int32_t EntryInteger(std::string_view name) const;
  // The entry of that name, appended when missing, gets the value.
  void SetEntryValue(std::string_view name, std::string_view value);
  TStringElement* AddEntry(std::string_view name, std::string_view value);

  // Entries by position; out of range (or a child that is no string element)
  // reads as nullptr or empty and ignores writes.
  TStringElement* EntryAt(int index) const;
  std::string EntryValueAt(int index) const;
  void SetEntryValueAt(int index, std::string_view value);
  std::string EntryNameAt(int index) const;
  void SetEntryNameAt(int index, std::string_view name);
  std::string EntryUpperNameAt(int index) const;
  // The entries as name=value texts in order.
  std::vector<std::string> EntryTexts() const;

  // The list's own published property of that name; when its text is empty,
  // the value of the entry of that name.
  std::string GetPropertyText(std::string_view name) override;
  // A published property of that name is set; otherwise the entry of that name.
  void SetPropertyText(std::string_view name, std::string_view text) override;
};

// A list of property names whose values are read from one element at a time; the
// values joined give a grouping key.
class TPropertyList : public TStringListElement {
  LESTRA_CLASS(TPropertyList, TStringListElement)
  using TStringListElement::TStringListElement;

  // Each entry's value := element's property text of the entry's name; a name
  // starting with "-" reads the property without it and toggles the sign of the text.
  void SetElement(TElement* element);
  // The entry values in order joined by Delimiter.
  std::string Catenation() const;
  const std::string& Delimiter() const { return delimiter_; }
  void SetDelimiter(std::string_view delimiter) { delimiter_.assign(delimiter); }

 private:
  std::string delimiter_;
};

class TIntegerListElement : public TOwnerEntity {
  LESTRA_CLASS(TIntegerListElement, TOwnerEntity)
};

}  // namespace lestra::framework
