/*
 * Tests the UI port that program code calls for questions, directory and file choices, text,
 * forms, a unit list and output. ConsolePort answers from presets set per dialog purpose, then
 * from an auto-answer, then from a line typed on its input when interactive. Without a terminal it
 * refuses and prints the command-line option that would answer. ScriptedPort answers from queues
 * and records every call for inspection. ui() returns the installed port, ScopedUi installs one
 * for a scope, and setUi(nullptr) falls back to defaultConsolePort.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/console_port.h"
#include "platform/scripted_port.h"

namespace lestra::platform {
namespace {

// The streams are declared before port so they exist when port is bound to them. interactive
// treats input as a terminal, and live makes status lines overwrite each other in place.
struct Console {
  std::istringstream in;
  std::ostringstream out, err;
  ConsolePort port;
  Console(const std::string& input, bool interactive, bool live = false)
      : in(input), port(in, out, err, interactive, live) {}
};

// Without a terminal, a question without cancel answers No and one with cancel answers Cancel.
// Each choice returns nothing and the form keeps its values.
TEST(ConsolePort, WithoutTerminalRefusesWhatHasNoAnswer) {
  Console c("y\n/typed\n", false);
  EXPECT_EQ(c.port.question("Dotaz", "Pokračovat?"), Answer::No);
  EXPECT_EQ(c.port.question("Dotaz", "Pokračovat?", true), Answer::Cancel);
  EXPECT_FALSE(c.port.askYesNo("", "Smazat?"));
  EXPECT_FALSE(c.port.chooseDirectory(DialogPurpose::SourceDataDirectory, "Zdroj", "/init"));
  EXPECT_FALSE(c.port.chooseFiles(DialogPurpose::Lhp160Files, "Soubory", "", "*.*", true));
  EXPECT_FALSE(c.port.askText("Název", "Zadej", "x"));
  std::vector<FormField> fields{{"a", "A", "1"}};
  EXPECT_FALSE(c.port.fillForm("Form", fields));
  EXPECT_EQ(fields[0].value, "1");
  EXPECT_NE(c.err.str().find("--source"), std::string::npos);  // tells which option answers
  // The stream position is still zero, so none of the input was consumed.
  EXPECT_EQ(c.in.tellg(), 0);  // never read input
}

// Presets are keyed by purpose, and a purpose without a preset still returns nothing.
TEST(ConsolePort, OptionsAnswerByPurpose) {
  Console c("", false);
  c.port.setAnswer(DialogPurpose::SourceDataDirectory, "/src");
  c.port.setAnswer(DialogPurpose::DestinationDataDirectory, "/dst");
  c.port.setAnswers(DialogPurpose::Lhp160Files, {"a.160", "b.160"});
  EXPECT_EQ(c.port.chooseDirectory(DialogPurpose::SourceDataDirectory, "Zdroj", "/x"), "/src");
  EXPECT_EQ(c.port.chooseDirectory(DialogPurpose::DestinationDataDirectory, "Cíl", ""), "/dst");
  EXPECT_FALSE(c.port.chooseDirectory(DialogPurpose::IshulDirectory, "IS HÚL", "/x"));
  EXPECT_EQ(c.port.chooseFiles(DialogPurpose::Lhp160Files, "", "", "*", true),
            (std::vector<std::string>{"a.160", "b.160"}));
  // A single-file choice takes only the first of the preset files.
  EXPECT_EQ(c.port.chooseFiles(DialogPurpose::Lhp160Files, "", "", "*", false),
            (std::vector<std::string>{"a.160"}));

  // AutoAnswer::Yes accepts each dialog's initial value, and a form value set as "POCET" reaches
  // the field keyed "Pocet" because keys compare without regard to case.
  c.port.setAutoAnswer(ConsolePort::AutoAnswer::Yes);
  EXPECT_EQ(c.port.question("", "Přepsat?", true), Answer::Yes);
  EXPECT_EQ(c.port.chooseDirectory(DialogPurpose::IshulDirectory, "IS HÚL", "/x"), "/x");
  EXPECT_EQ(c.port.askText("", "", "init"), "init");
  std::vector<FormField> fields{{"Pocet", "Počet", "5"}};
  c.port.setFormValue("POCET", "7");
  EXPECT_TRUE(c.port.fillForm("", fields));
  EXPECT_EQ(fields[0].value, "7");
  c.port.setAutoAnswer(ConsolePort::AutoAnswer::No);
  EXPECT_EQ(c.port.question("", "Přepsat?", true), Answer::No);
}

// Preset and typed directories are both normalized and made absolute against the current
// directory.
TEST(ConsolePort, RelativeDirectoriesAreMadeAbsolute) {
  const auto cwd = std::filesystem::current_path();
  Console c("typed/./x/\n", true);
  c.port.setAnswer(DialogPurpose::DestinationDataDirectory, "a/../data");
  EXPECT_EQ(c.port.chooseDirectory(DialogPurpose::DestinationDataDirectory, "Cíl", ""), (cwd / "data").string());
  EXPECT_EQ(c.port.chooseDirectory(DialogPurpose::GisDirectory, "GIS", ""), (cwd / "typed" / "x").string());
}

TEST(ConsolePort, AsksOnTerminal) {
  // "maybe" is rejected and the question asked again, and "A" counts as Yes. An empty line takes
  // "/init". A blank single-file answer cancels. "f1" and "f2" end with an empty line. In the form
  // an empty line keeps "1" and "9" replaces "2".
  Console c("maybe\nA\n\n/typed\n  \nf1\nf2\n\nnew name\n\n9\n", true);
  EXPECT_EQ(c.port.question("Dotaz", "Pokračovat?"), Answer::Yes);  // re-asks after "maybe"
  EXPECT_EQ(c.port.chooseDirectory(DialogPurpose::GisDirectory, "GIS", "/init"), "/init");
  EXPECT_EQ(c.port.chooseDirectory(DialogPurpose::GisDirectory, "GIS", ""), "/typed");
  EXPECT_FALSE(c.port.chooseFiles(DialogPurpose::Lhp160Files, "Soubor", "", "*.db", false));
  EXPECT_EQ(c.port.chooseFiles(DialogPurpose::Lhp160Files, "Soubory", "/d", "*.db", true),
            (std::vector<std::string>{"f1", "f2"}));
  EXPECT_EQ(c.port.askText("Název", "Zadej", "x"), "new name");
  std::vector<FormField> fields{{"a", "A", "1"}, {"b", "B", "2"}};
  EXPECT_TRUE(c.port.fillForm("Form", fields));
  EXPECT_EQ(fields[0].value, "1");
  EXPECT_EQ(fields[1].value, "9");
  // Input ends: the next question is refused instead of waiting.
  EXPECT_EQ(c.port.question("", "Znovu?", true), Answer::Cancel);
  // The prompt was written twice because of the re-ask.
  EXPECT_EQ(c.err.str().find("Dotaz: Pokračovat? [y/n] Dotaz: Pokračovat? [y/n] "), 0u);
}

// Plain output puts every line on err, with "warning: " and "error: " prefixes, while textLine
// goes to out. In live mode each status starts with CR and ends with an erase-to-end-of-line
// escape so the next one overwrites it, and a message first ends the status line.
TEST(ConsolePort, OutputTexts) {
  Console plain("", false, false);
  plain.port.message("hotovo");
  plain.port.warning("Pozor");
  plain.port.error("Chyba");
  plain.port.setStatus("Ulozeno oddeleni 1");
  plain.port.setStatus("Ulozeno oddeleni 2");
  plain.port.textLine("memo", "řádek");
  EXPECT_EQ(plain.err.str(),
            "hotovo\nwarning: Pozor\nerror: Chyba\nUlozeno oddeleni 1\nUlozeno oddeleni 2\n");
  EXPECT_EQ(plain.out.str(), "řádek\n");

  Console live("", false, true);
  live.port.setStatus("Ulozeno oddeleni 1");
  live.port.setStatus("Ulozeno oddeleni 2");
  live.port.message("hotovo");
  live.port.setStatus("konec");
  EXPECT_EQ(live.err.str(),
            "\rUlozeno oddeleni 1\x1b[K\rUlozeno oddeleni 2\x1b[K\nhotovo\n\rkonec\x1b[K");
}

// Each key joins the code and the id with a colon.
IdcUnitListForm unitList() {
  IdcUnitListForm form;
  form.columns = {"LHC_KOD", "LHC_KOD_ID", "LHC_NAZ"};
  form.rows = {{"11", "2", "Horní"}, {"12", "1", "Dolní"}};
  form.keys = {"11:2", "12:1"};
  return form;
}

// Without the window the key is the preset, else typed on a terminal with the
// list's keys shown; with neither the list is cancelled.
TEST(ConsolePort, UnitListAnswersPresetOrTypedKey) {
  Console preset("", false);
  IdcUnitListForm form = unitList();
  form.preset = "12:1";
  EXPECT_EQ(preset.port.chooseIdcUnit(form), "12:1");
  // A preset answers without writing any prompt.
  EXPECT_EQ(preset.err.str(), "");

  Console typed("\n12:1\n", true);
  form.preset.reset();
  EXPECT_EQ(typed.port.chooseIdcUnit(form), "11:2");  // the first row by default
  EXPECT_EQ(typed.port.chooseIdcUnit(form), "12:1");
  // The prompt names the key columns and lists the keys, with the first key as the default.
  EXPECT_EQ(typed.err.str().find("Seznam LHC: LHC_KOD:LHC_KOD_ID\n11:2\n12:1 [11:2]: "), 0u) << typed.err.str();

  Console none("", false);
  EXPECT_FALSE(none.port.chooseIdcUnit(form));
}

// Each queued script serves one call. press runs a button's action on a row, and choose picks a
// row by its index at the time the step runs. The second script's choose(1) finds only one row
// left and throws out_of_range. The third presses a button that has no action and a reason text,
// which throws invalid_argument.
TEST(ScriptedPort, UnitListRunsItsScript) {
  ScriptedPort port;
  IdcUnitListForm form = unitList();
  std::vector<std::size_t> pressed;
  form.buttons.push_back({"Zrus LHC", [&](std::size_t row) {
                            pressed.push_back(row);
                            form.rows.erase(form.rows.begin() + static_cast<std::ptrdiff_t>(row));
                            form.keys.erase(form.keys.begin() + static_cast<std::ptrdiff_t>(row));
                          }, {}});
  form.buttons.push_back({"LHC výběry", nullptr, "není okno"});
  using Step = ListStep;
  port.queueIdcUnitList({Step::press("Zrus LHC", 0), Step::choose(0)});
  port.queueIdcUnitList({Step::choose(1)});
  port.queueIdcUnitList({Step::press("LHC výběry", 0)});
  // The second row is chosen after the first was deleted: the list acts on
  // its rows as they are when each step runs.
  EXPECT_EQ(port.chooseIdcUnit(form), "12:1");
  EXPECT_EQ(pressed, std::vector<std::size_t>{0});
  EXPECT_THROW(port.chooseIdcUnit(form), std::out_of_range);
  EXPECT_THROW(port.chooseIdcUnit(form), std::invalid_argument);  // a disabled button
  EXPECT_FALSE(port.chooseIdcUnit(form));                         // nothing queued: cancelled
  EXPECT_EQ(port.texts(UiCall::Kind::IdcUnitList),
            (std::vector<std::string>{"11:2\n12:1", "12:1", "12:1", "12:1"}));
  // The pressed button is recorded with the key of its row.
  EXPECT_EQ(port.texts(UiCall::Kind::Button), std::vector<std::string>{"11:2"});
  ASSERT_TRUE(port.lastIdcUnitList());
  EXPECT_EQ(port.lastIdcUnitList()->keys, std::vector<std::string>{"12:1"});
}

// Queued answers are used once, in order. A queued nullopt and an empty queue both cancel. A
// queued Cancel on a question without cancel becomes No. A form fills only the fields whose keys
// match, without regard to case.
TEST(ScriptedPort, QueuedAnswersAndRecordedCalls) {
  ScriptedPort port;
  port.queueDirectory("/src");
  port.queueDirectory(std::nullopt);
  port.queueAnswer(Answer::Yes);
  port.queueAnswer(Answer::Cancel);
  port.queueFiles(std::vector<std::string>{"a", "b"});
  port.queueText("text");
  port.queueForm(std::map<std::string, std::string>{{"POCET", "3"}});

  EXPECT_EQ(port.chooseDirectory(DialogPurpose::SourceDataDirectory, "Zdroj", "/init"), "/src");
  EXPECT_FALSE(port.chooseDirectory(DialogPurpose::DestinationDataDirectory, "Cíl", ""));
  EXPECT_FALSE(port.chooseDirectory(DialogPurpose::IshulDirectory, "Prázdná fronta", ""));
  EXPECT_TRUE(port.askYesNo("Q", "Ano?"));
  EXPECT_EQ(port.question("Q", "Bez zrušení?"), Answer::No);  // cancel on a yes/no box
  EXPECT_EQ(port.question("Q", "Prázdná", true), Answer::Cancel);
  EXPECT_EQ(port.chooseFiles(DialogPurpose::Lhp160Files, "F", "/d", "*.160", false),
            (std::vector<std::string>{"a"}));
  EXPECT_FALSE(port.chooseFiles(DialogPurpose::Lhp160Files, "F", "/d", "*.160", true));
  EXPECT_EQ(port.askText("T", "Zadej", ""), "text");
  std::vector<FormField> fields{{"pocet", "Počet", "1"}, {"jiny", "Jiný", "x"}};
  EXPECT_TRUE(port.fillForm("Form", fields));
  EXPECT_EQ(fields[0].value, "3");
  EXPECT_EQ(fields[1].value, "x");
  EXPECT_FALSE(port.fillForm("Form", fields));
  EXPECT_EQ(port.pendingAnswers(), 0u);

  port.message("hotovo");
  port.warning("Pozor");
  port.error("Chyba");
  port.setStatus("Ulozeno oddeleni 12");
  port.textLine("memo", "řádek 1");
  port.textLine("jiny", "x");
  port.beep();
  EXPECT_EQ(port.messages(), std::vector<std::string>{"hotovo"});
  EXPECT_EQ(port.warnings(), std::vector<std::string>{"Pozor"});
  EXPECT_EQ(port.errors(), std::vector<std::string>{"Chyba"});
  EXPECT_EQ(port.statusLines(), std::vector<std::string>{"Ulozeno oddeleni 12"});
  EXPECT_EQ(port.viewerLines("memo"), std::vector<std::string>{"řádek 1"});

  const auto& calls = port.calls();
  // There are eleven dialog calls, six output calls and one beep, and askYesNo is recorded as a
  // Question at index 3.
  ASSERT_EQ(calls.size(), 18u);
  EXPECT_EQ(calls[0].kind, UiCall::Kind::ChooseDirectory);
  EXPECT_EQ(calls[0].purpose, DialogPurpose::SourceDataDirectory);
  EXPECT_EQ(calls[0].caption, "Zdroj");
  EXPECT_EQ(calls[3].kind, UiCall::Kind::Question);
  EXPECT_EQ(calls[3].text, "Ano?");
  EXPECT_STREQ(callKindName(calls.back().kind), "beep");
}

TEST(UiPort, InstalledPortAndDefault) {
  UiPort& before = ui();
  {
    ScriptedPort port;
    ScopedUi scope(port);
    ui().message("x");
    EXPECT_EQ(port.messages(), std::vector<std::string>{"x"});
  }
  // Leaving the scope puts the earlier port back.
  EXPECT_EQ(&ui(), &before);
  setUi(nullptr);
  EXPECT_EQ(&ui(), &defaultConsolePort());
  EXPECT_STREQ(purposeName(DialogPurpose::IshulDirectory), "ishul");
  EXPECT_STREQ(purposeName(DialogPurpose::Lhp160Files), "files");
  EXPECT_STREQ(purposeName(DialogPurpose::PhsTemplateDirectory), "phs");
}

// The console names the option that answers a dialog, and names none for a
// dialog without one.
TEST(ConsolePort, WithoutTerminalNamesTheOptionThatAnswers) {
  Console c("", false);
  EXPECT_FALSE(c.port.chooseDirectory(DialogPurpose::PhsTemplateDirectory, "Vyhledej PHS", "/t"));
  EXPECT_FALSE(c.port.chooseFiles(DialogPurpose::Lhp160Files, "Soubory", "", "*.*", true));
  EXPECT_FALSE(c.port.chooseDirectory(DialogPurpose::Generic, "Adresář", ""));
  // A dialog without an option gets the message with no parenthesis.
  EXPECT_EQ(c.err.str(),
            "Vyhledej PHS: no directory given (--phs DIR)\n"
            "Soubory: no file given (--files FILE...)\n"
            "Adresář: no directory given\n");
  c.port.setAnswer(DialogPurpose::PhsTemplateDirectory, "/phs");
  EXPECT_EQ(c.port.chooseDirectory(DialogPurpose::PhsTemplateDirectory, "Vyhledej PHS", "/t"), "/phs");
}

}  // namespace
}  // namespace lestra::platform
