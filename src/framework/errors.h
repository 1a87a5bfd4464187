#pragma once
// Framework errors (path syntax, unknown classes) carry the exact text the user sees.
#include <stdexcept>
#include <string>

namespace lestra::framework {

class NemorError : public std::runtime_error {
 public:
  explicit NemorError(const std::string& text) : std::runtime_error(text) {}
};

// "Nemor nenašel třídu " + name.
class EClassNotFound : public NemorError {
 public:
  using NemorError::NemorError;
};

}  // namespace lestra::framework
