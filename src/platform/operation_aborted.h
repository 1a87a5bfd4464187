#pragma once
// Ends the running operation after the user has been told why (a cancelled
// dialog, a refused confirmation, a table that cannot be opened). The command
// line maps it to exit status 1 without repeating the text; the desktop window
// stays open.
#include <stdexcept>
#include <string>

namespace lestra::platform {

class OperationAborted : public std::runtime_error {
 public:
  explicit OperationAborted(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace lestra::platform
