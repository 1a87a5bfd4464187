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
  c.Boolean<&T::modal, &T::modal>("Modal").Default(0);
  c.Boolean<&T::showOwners, &T::showOwners>("ShowOwners").Default(0);
  c.Boolean<&T::dontShowList, &T::dontShowList>("DontShowList").Default(0);
  c.Integer<&T::left, &T::left>("Left");
  c.Integer<&T::top, &T::top>("Top");
  c.Integer<&T::width, &T::width>("Width");
  c.Integer<&T::height, &T::height>("Height");
  c.String<&T::caption, &T::caption>("Caption");
}

}  // namespace lestra::framework
