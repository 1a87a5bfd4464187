#pragma once
// Name comparison ignoring letter case. Element and class names are UTF-8; the
// folding covers ASCII and the Latin-1 and Latin Extended-A letters (all Czech
// letters), so "oddělení" matches "ODDĚLENÍ". Ordering compares folded code
// points, which is deterministic and independent of the process locale.
#include <cstdint>
#include <string_view>

namespace lestra::framework {

// Lower-case partner of a code point for the folded ranges, else the code point.
char32_t FoldCodePoint(char32_t c);
bool SameTextIgnoringCase(std::string_view a, std::string_view b);
// <0, 0, >0 as a sorts before, equal to or after b.
int CompareTextIgnoringCase(std::string_view a, std::string_view b);

inline char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
bool SameAsciiIgnoringCase(std::string_view a, std::string_view b);

}  // namespace lestra::framework
