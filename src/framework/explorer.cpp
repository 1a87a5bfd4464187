/*
 * Keeps the window factory in a file-level pointer and makes the explorer's window on first
 * request, holding it for the tool's lifetime. DoIt passes the tool's flags to that window, adds
 * the input as a new root and shows it. Without an input or an installed factory, a run changes
 * nothing visible.
 */
#include "framework/explorer.h"

namespace lestra::framework {
namespace {
ExplorerWindowFactory g_factory = nullptr;
}

void SetExplorerWindowFactory(ExplorerWindowFactory factory) { g_factory = factory; }

TExplorer::TExplorer() = default;
TExplorer::~TExplorer() = default;

ExplorerWindow* TExplorer::Form() {
  if (!form_ && g_factory != nullptr) form_ = g_factory(*this);
  return form_.get();
}

void TExplorer::DoIt() {
  TTool::DoIt();
  TElement* input = Input();
  if (input == nullptr) return;
  ExplorerWindow* form = Form();
  if (form == nullptr) return;
  form->SetBrowseOwners(showOwners);
  form->SetListVisible(!dontShowList);
  form->AddRoot(input);
  form->Show(modal);
}

LESTRA_PROPERTIES(TExplorer) {
  using T = TExplorer;
  c.Field<&T::modal>("Modal");
  c.Field<&T::showOwners>("ShowOwners");
  c.Field<&T::dontShowList>("DontShowList");
  c.Field<&T::left>("Left");
  c.Field<&T::top>("Top");
  c.Field<&T::width>("Width");
  c.Field<&T::height>("Height");
  c.Field<&T::caption>("Caption");
}

}  // namespace lestra::framework
