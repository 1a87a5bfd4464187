#pragma once
// A user-interface port that records what the framework tells the user.
#include <string>
#include <vector>

#include "platform/ui_port.h"

namespace lestra::framework::testing {

class RecordingUi : public platform::UiPort {
 public:
  RecordingUi() { platform::setUi(this); }
  ~RecordingUi() override { platform::setUi(nullptr); }

  std::vector<std::string> shown;  // messages, warnings and errors in order

  void message(const std::string& text) override { shown.push_back(text); }
  void warning(const std::string& text) override { shown.push_back(text); }
  void error(const std::string& text) override { shown.push_back(text); }
  platform::Answer question(const std::string&, const std::string&, bool) override {
    return platform::Answer::Cancel;
  }
  std::optional<std::string> chooseDirectory(platform::DialogPurpose, const std::string&,
                                             const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::vector<std::string>> chooseFiles(platform::DialogPurpose, const std::string&,
                                                      const std::string&, const std::string&,
                                                      bool) override {
    return std::nullopt;
  }
  std::optional<std::string> askText(const std::string&, const std::string&,
                                     const std::string&) override {
    return std::nullopt;
  }
  bool fillForm(const std::string&, std::vector<platform::FormField>&) override { return false; }
  void setStatus(const std::string&) override {}
  void textLine(const std::string&, const std::string&) override {}
};

}  // namespace lestra::framework::testing
