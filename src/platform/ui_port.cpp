#include "platform/ui_port.h"

#include "platform/console_port.h"

namespace lestra::platform {
namespace {
UiPort* current = nullptr;
}

const char* purposeName(DialogPurpose purpose) {
  // The names of the command-line options that answer each purpose.
  switch (purpose) {
    case DialogPurpose::Generic: return "generic";
    case DialogPurpose::SourceDataDirectory: return "source";
    case DialogPurpose::DestinationDataDirectory: return "dest";
    case DialogPurpose::IshulDirectory: return "ishul";
    case DialogPurpose::Lhp160Files: return "files";
    case DialogPurpose::GisDirectory: return "gis";
    case DialogPurpose::OpenFile: return "open";
    case DialogPurpose::SaveFile: return "save";
  }
  return "generic";
}

UiPort& ui() { return current ? *current : defaultConsolePort(); }

void setUi(UiPort* port) { current = port; }

AnswerForAll UiPort::questionForAllCases(const std::string& caption,
                                         const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return question(caption, text, false) == Answer::Yes ? AnswerForAll::Yes : AnswerForAll::No;
}

}  // namespace lestra::platform
