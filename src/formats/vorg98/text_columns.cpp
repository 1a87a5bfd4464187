/*
 * Puts text into table columns and splits note lines into rows of a given width. put first refuses
 * a text too long for its String column, then reports a code-page loss, then stores the text.
 * reported_ holds the upper-cased "TABLE.COLUMN" of each column already reported, so each column
 * is warned about only once per TextColumns instance.
 */
#include "formats/vorg98/text_columns.h"

#include "framework/text_helpers.h"
#include "platform/codepage.h"
#include "platform/ui_port.h"

namespace lestra::formats::vorg98 {

std::string doesNotFitText(const std::string& element, const std::string& text, const std::string& column,
                           const std::string& table) {
  return element + ": hodnota \"" + text + "\" se nevejde do sloupce " + column + " tabulky " + table + ".";
}

bool TextColumns::tooLong(const db::Field& field, std::string_view text) {
  // Only String columns with a positive size are limited. The length is measured with
  // characterCount rather than in bytes.
  return field.type() == db::FieldType::String && field.size() > 0 &&
         framework::characterCount(text) > static_cast<std::size_t>(field.size());
}

bool TextColumns::put(db::Field& field, std::string_view text, const std::string& element, const std::string& table) {
  if (tooLong(field, text)) {
    platform::ui().message(doesNotFitText(element, std::string(text), field.name(), table));
    return false;
  }
  checkCodePage(field, text, element, table);
  field.setAsString(text);
  return true;
}

void TextColumns::checkCodePage(const db::Field& field, std::string_view text, const std::string& element,
                                const std::string& table) {
  const db::FieldType type = field.type();
  // Numeric and other column types are never checked.
  if (type != db::FieldType::String && type != db::FieldType::Memo && type != db::FieldType::FmtMemo) return;
  if (field.storesText(text)) return;
  // For example, a second lossy text in POROST.DB column X makes insert return false for
  // "POROST.DB.X", and no further warning is given.
  if (!reported_.insert(platform::utf8Upper(table + "." + field.name())).second) return;
  platform::ui().warning("Tabulka " + table + ", sloupec " + field.name() +
                         ": znaky, které kódová stránka tabulky nemá, se zapisují jako \"?\" (poprvé u " + element +
                         ").");
}

std::vector<std::string> noteRows(std::string_view line, std::size_t width) {
  std::vector<std::string> rows;
  // Example with width 10 and "jedna dva tri ctyri" (19 characters): the first 10 characters
  // "jedna dva " end in a blank, so they form the first row. The remaining "tri ctyri" has 9
  // characters, fits, and ends the loop. A head with no blank is cut at exactly width characters.
  while (width > 0 && platform::utf8Length(line) > width) {
    std::string_view head = line.substr(0, platform::utf8Left(line, width).size());
    const std::size_t blank = head.rfind(' ');
    if (blank != std::string_view::npos) head = head.substr(0, blank + 1);
    rows.emplace_back(head);
    line.remove_prefix(head.size());
  }
  // The rest always fits and becomes the last row; an empty line gives a single empty row.
  rows.emplace_back(line);
  return rows;
}

}  // namespace lestra::formats::vorg98
