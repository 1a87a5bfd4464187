#pragma once
// The user-interface port of the desktop window: every call is a real Qt
// dialog, the status line is the window's one-line field.
#include <QPointer>

#include <map>
#include <string>
#include <vector>

#include "platform/ui_port.h"

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace lestra::gui {

class QtPort : public platform::UiPort {
 public:
  // Dialogs are modal to parent (may be null).
  explicit QtPort(QWidget* parent = nullptr);
  ~QtPort() override;
  QtPort(const QtPort&) = delete;
  QtPort& operator=(const QtPort&) = delete;

  void setParent(QWidget* parent) { parent_ = parent; }
  // The field that shows status lines; without one the text is dropped.
  void setStatusLine(QLineEdit* field) { statusLine_ = field; }

  void message(const std::string& text) override;
  void warning(const std::string& text) override;
  void error(const std::string& text) override;
  platform::Answer question(const std::string& caption, const std::string& text, bool withCancel) override;
  platform::AnswerForAll questionForAllCases(const std::string& caption,
                                             const std::vector<std::string>& lines) override;
  std::optional<std::string> chooseDirectory(platform::DialogPurpose purpose, const std::string& caption,
                                             const std::string& initial) override;
  std::optional<std::vector<std::string>> chooseFiles(platform::DialogPurpose purpose, const std::string& caption,
                                                      const std::string& initialDir, const std::string& mask,
                                                      bool multiple) override;
  platform::DataDirectoryResult chooseDataDirectory(platform::DataDirectoryForm& form) override;
  std::optional<std::string> chooseIdcUnit(platform::IdcUnitListForm& form) override;
  void showIdcPartSelection(platform::IdcPartSelectionForm& form) override;
  std::optional<std::string> askText(const std::string& caption, const std::string& prompt,
                                     const std::string& initial) override;
  bool fillForm(const std::string& caption, std::vector<platform::FormField>& fields) override;
  void setStatus(const std::string& text) override;
  void processEvents() override;
  void beep() override;
  void textLine(const std::string& viewer, const std::string& line) override;

 private:
  QWidget* parent_ = nullptr;
  QLineEdit* statusLine_ = nullptr;
  // One text viewer window per name, made on its first line.
  std::map<std::string, QPointer<QPlainTextEdit>> viewers_;
};

// The caption of message boxes.
inline constexpr const char* kApplicationTitle = "Lestra 2005";

}  // namespace lestra::gui
