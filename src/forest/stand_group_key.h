#pragma once
// The one rule that normalises a stand-group key ("PSK"): stand groups, owner
// stands and stand names all compare keys in this form.
#include <string>
#include <string_view>

namespace lestra::forest {

// Splits at every "\" or "/", normalises each part (lower case, blanks removed;
// one character c becomes " c "; two characters stay followed by a blank when
// the second is a digit, else follow a blank) and joins the parts with "/".
std::string NormalizovanyKlicSkupiny(std::string_view text);

}  // namespace lestra::forest
