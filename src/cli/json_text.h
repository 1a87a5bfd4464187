#pragma once
// JSON texts of the commands' output.
#include <string>
#include <string_view>

namespace lestra::cli {

// Appends text as a JSON string; bytes that are not UTF-8 become U+FFFD so the
// output stays valid.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace lestra::cli
