/*
 * Keeps the program-wide Katastr6mist9Mist setting in one function-local static, classifies its
 * text when it is set, and reports an unrecognised value the first time the classification is
 * read.
 */
#include "forest/kodovani_uradu.h"

#include "framework/text_helpers.h"
#include "platform/ui_port.h"

namespace lestra::forest {
namespace {

struct Nastaveni {
  std::string value{kKatastr6mist9MistVychozi};
  KodovaniUradu kodovani = KodovaniUradu::DleDat;
  bool neznamo = false;     // the value is none of the three
  bool nahlaseno = false;   // and that has been reported
};

Nastaveni& Stav() {
  static Nastaveni stav;
  return stav;
}

}  // namespace

void SetKatastr6mist9Mist(std::string_view value) {
  Nastaveni& s = Stav();
  s.value.assign(value);
  const std::string key = framework::RemoveSpaces(framework::upperCaseText(value));
  s.neznamo = false;
  // A new value clears the report flag, so every unrecognised value is reported once.
  s.nahlaseno = false;
  if (key == "KU6MIST")
    s.kodovani = KodovaniUradu::Ku6Mist;
  else if (key == "KU9MIST")
    s.kodovani = KodovaniUradu::Ku9Mist;
  else {
    s.kodovani = KodovaniUradu::DleDat;
    // An unknown text acts as DleDat but is flagged for the report.
    s.neznamo = key != "DLEDAT";
  }
}

const std::string& Katastr6mist9Mist() { return Stav().value; }

KodovaniUradu KodovaniLesnihoUradu() {
  Nastaveni& s = Stav();
  if (s.neznamo && !s.nahlaseno) {
    s.nahlaseno = true;
    platform::ui().message(std::string("Nastavení Katastr6mist9Mist \"")
                               .append(s.value)
                               .append("\" neznám. Kódy lesních úřadů ukládám podle dat (dleDat)."));
  }
  return s.kodovani;
}

}  // namespace lestra::forest
