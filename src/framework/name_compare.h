#pragma once
// Element and class names compared ignoring letter case: the program's one case
// rule (platform::equalsIgnoreCase, compareIgnoreCase), so "oddělení" matches
// "ODDĚLENÍ" and the order is independent of the process locale.
#include <string_view>

namespace lestra::framework {

bool SameTextIgnoringCase(std::string_view a, std::string_view b);
// <0, 0, >0 as a sorts before, equal to or after b.
int CompareTextIgnoringCase(std::string_view a, std::string_view b);

// Property names are ASCII identifiers: the cheap form for the hot path.
inline char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
bool SameAsciiIgnoringCase(std::string_view a, std::string_view b);

}  // namespace lestra::framework
