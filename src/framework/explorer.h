#pragma once
// The explorer: a tool that shows an element graph in a window. The window
// belongs to the desktop front end, which installs a factory for it; without
// one the tool keeps its settings and shows nothing.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/tool.h"

namespace lestra::framework {

class TExplorer;

// The explorer window as the tool sees it.
class ExplorerWindow {
 public:
  virtual ~ExplorerWindow() = default;
  // Browse owners instead of children; show the right-hand list.
  virtual void SetBrowseOwners(bool owners) = 0;
  virtual void SetListVisible(bool visible) = 0;
  // Adds the element as a new root node and selects it.
  virtual void AddRoot(TElement* element) = 0;
  virtual void Show(bool modal) = 0;
};

using ExplorerWindowFactory = std::unique_ptr<ExplorerWindow> (*)(TExplorer& explorer);
// nullptr removes the factory.
void SetExplorerWindowFactory(ExplorerWindowFactory factory);

class TExplorer : public TTool {
  LESTRA_CLASS(TExplorer, TTool)
  TExplorer();
  ~TExplorer() override;

  // The window, created on first use; nullptr without a factory.
  ExplorerWindow* Form();
  // Nothing without an input; otherwise the input becomes a new root of the
  // window, which is shown.
  void DoIt() override;

  bool modal = false, showOwners = false, dontShowList = false;
  std::int32_t left = 0, top = 0, width = 0, height = 0;
  std::string caption = "Prohlížeč modelu";

 private:
  std::unique_ptr<ExplorerWindow> form_;
};

}  // namespace lestra::framework
