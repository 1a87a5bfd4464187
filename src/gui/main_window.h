#pragma once
// The main window "Lestra 2005": one push button per operation of the
// catalogue, in its order, and the one-line status field Edit1 below them.
// The world is made with the window, the unit session when it is first shown.
#include <QWidget>

#include <vector>

#include "app/workbench.h"
#include "gui/qt_port.h"

class QLineEdit;
class QPushButton;

namespace lestra::gui {

class TFLestra_hl : public QWidget {
 public:
  static constexpr int kStatusWidth = 657;

  // showHidden: the hidden operations get their buttons as well.
  explicit TFLestra_hl(bool showHidden, QWidget* parent = nullptr);
  ~TFLestra_hl() override;

  QLineEdit* statusLine() const { return edit1_; }
  // The buttons in catalogue order.
  const std::vector<QPushButton*>& buttons() const { return buttons_; }
  bool running() const { return workbench_.running(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  struct Button {
    QPushButton* widget;
    const app::Operation* operation;
  };
  void clicked(const Button& button);
  void openPopup(const Button& button);
  void run(const app::Operation& operation);
  void setButtonsEnabled(bool on);

  // Installs the port for as long as the window lives, before the world is made.
  struct PortInstall {
    explicit PortInstall(QtPort& port);
    ~PortInstall();
    PortInstall(const PortInstall&) = delete;
    PortInstall& operator=(const PortInstall&) = delete;
  };

  QtPort port_;
  PortInstall installed_;
  app::Workbench workbench_;
  QLineEdit* edit1_ = nullptr;
  std::vector<Button> rows_;
  std::vector<QPushButton*> buttons_;
  bool closeWhenDone_ = false;
};

}  // namespace lestra::gui
