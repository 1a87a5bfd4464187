#pragma once
// Text put into the text columns of the Vorg tables: a text is stored whole or
// not at all, and a character the table's code page lacks is reported.
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "formats/db/data_set.h"

namespace lestra::formats::vorg98 {

// One per destination and run.
class TextColumns {
 public:
  // Puts text into field (a column of table) for the element named element.
  // A text longer than a text column is not cut: it is reported, naming the
  // element and the column, and left out (false). Characters the table's code
  // page lacks are stored as "?"; the first such text of each column in a run
  // is reported with its element.
  bool put(db::Field& field, std::string_view text, const std::string& element, const std::string& table);
  // Whether text is longer than the text column field.
  static bool tooLong(const db::Field& field, std::string_view text);
  // Reports, once per column in a run, that text loses characters to the code
  // page of the table.
  void checkCodePage(const db::Field& field, std::string_view text, const std::string& element,
                     const std::string& table);

 private:
  std::set<std::string> reported_;
};

// The message for a text that does not fit its column.
std::string doesNotFitText(const std::string& element, const std::string& text, const std::string& column,
                           const std::string& table);

// The rows a note line takes in a column of width characters: as many as it
// needs, each ending after the last blank that fits (a word longer than a row
// is broken inside it), so that the rows put together give the line again.
// An empty line is one empty row; width 0 leaves the line whole.
std::vector<std::string> noteRows(std::string_view line, std::size_t width);

}  // namespace lestra::formats::vorg98
