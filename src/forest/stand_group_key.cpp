/*
 * Builds the normalised stand-group key part by part, so that inputs differing in case or spacing
 * give the same key.
 */
#include "forest/stand_group_key.h"

#include "framework/text_helpers.h"
#include "platform/codepage.h"

namespace lestra::forest {
namespace {

std::string normalisedPart(std::string_view part) {
  std::string p = framework::RemoveSpaces(platform::utf8Lower(part));
  const std::size_t n = platform::utf8Length(p);
  // Length counts UTF-8 characters: "A" gives " a ", "a1" gives "a1 " and "1a" gives " 1a". Three
  // or more characters stay unpadded.
  if (n == 1) return " " + p + " ";
  if (n == 2) {
    const char last = p.back();
    return last >= '0' && last <= '9' ? p + " " : " " + p;
  }
  return p;
}

}  // namespace

std::string NormalizovanyKlicSkupiny(std::string_view text) {
  std::string out;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find_first_of("/\\", start);
    // An empty part, as in "1//2", stays empty, and "\" is written out as "/".
    out += normalisedPart(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    out += '/';
    start = end + 1;
  }
  return out;
}

}  // namespace lestra::forest
