/*
 * Runs the built lestra's watch and script commands on temporary files and checks their exact
 * output, their exit statuses and where errors appear. Watch answers each input line with a JSON
 * array of results, or plain lines without --json, and reports script errors as results on
 * standard output. Script runs a whole file quietly and stops at the first reported error. Each
 * test has its own folder, which also serves as the home; the Watch helper feeds input through a
 * file and sends standard error to err.txt so that standard output can be compared alone.
 */
#include <gtest/gtest.h>

#include "run_lestra.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Splits text at '\n' with getline, so a trailing newline adds no empty element and a '\r' before
// it stays in the line; "a\nb\n" gives {"a", "b"}.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// Fixture whose scratch folder is also passed as --home to watch, so the files written by Write
// and err.txt lie beside the home's own files.
class ScriptCommand : public ::testing::Test {
 protected:
  ScriptCommand() {
    dir_ = fs::temp_directory_path() / ("lestra_script_cli_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  ~ScriptCommand() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }
  // `lestra watch --json` on the lines; standard error goes to err.txt.
  CommandRun Watch(const std::string& input, const std::string& options = "--json") {
    // Each call overwrites in.txt, so the input of an earlier Watch call is gone.
    std::string in = Write("in.txt", input);
    return Shell(std::string(LESTRA_EXE) + " --home " + dir_.string() + " watch " + options +
                 " < " + in + " 2> " + (dir_ / "err.txt").string());
  }
  // Reads err.txt from the last Watch call; the test checks that it is empty when errors are
  // reported as results.
  std::string Err() {
    std::ifstream in(dir_ / "err.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
};

// Input lines map to output lines in order: blank, comment and whitespace-only lines give [], a
// declaration gives ["0"], an assignment gives [], and after ACTIVEELEMENT = x the bare Name
// answers "Object model" instead of "TWorld".
TEST_F(ScriptCommand, WatchAnswersOneJsonLinePerInputLine) {
  CommandRun run = Watch(
      "Name\n"
      "\n"
      "; a comment\n"
      "   \n"
      "FINDELEMENTBYNAME(Object model).Name\n"
      "x:TOwnerEntity\n"
      "x = FINDELEMENTBYNAME(Object model)\n"
      "x.CREATEELEMENT(OwnerEntity, \"Žluťoučký kůň\").CREATEELEMENT(OwnerEntity, b)\r\n"
      "x.ELEMENT.Name\n"
      "ACTIVEELEMENT = x\n"
      "Name\n"
      "'  quoted\\ \"text\" '\n"
      "\"\ttab\"\n");
  EXPECT_EQ(run.status, 0) << Err();
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                "[\"TWorld\"]",
                                "[]",
                                "[]",
                                "[]",
                                "[\"Object model\"]",
                                "[\"0\"]",
                                "[]",
                                "[\"0\"]",
                                "[\"\\\"Žluťoučký kůň\\\"\",\"b\"]",
                                "[]",
                                "[\"Object model\"]",
                                "[\"quoted\\\\ \\\"text\\\"\"]",
                                "[\"\\ttab\"]",
                            }));
}

// Two failing lines give error text inside their arrays, and the third line still runs, so an
// error does not stop watch, yet the run ends with status 1.
TEST_F(ScriptCommand, WatchReportsErrorsAsResults) {
  CommandRun run = Watch(
      "FINDELEMENTBYNAME(abc\n"
      " = 'x'\n"
      "Name\n");
  EXPECT_EQ(run.status, 1) << "a reported error fails the run";
  EXPECT_EQ(Lines(run.out),
            (std::vector<std::string>{
                "[\"ERROR 2: Soubor , řádek.č.1:\\r\\n\\\"FINDELEMENTBYNAME(abc\\\"\\r\\r\\nChyba: "
                "Syntaktická chyba - na pozici 22 očekávám  \\\")\\\"\"]",
                "[\"x\",\"ERROR 9: Chyba .. Chybný objekt nebo properta na levé straně výrazu :  = 'x'\"]",
                "[\"TWorld\"]"}));
  EXPECT_EQ(Err(), "");
  // Without --json every result is a line of its own.
  run = Watch("WORLD.ELEMENT.Name\n;\n", "");
  // Without --json, the two child names of WORLD come out as two plain lines and the lone ";"
  // comment prints nothing.
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"ObjectClasses", "Object model"}));
}

// Reads lines from --file instead of standard input; the byte 0xE8 is not valid UTF-8, so lestra
// falls back to Windows-1250 and the JSON comes out as proper UTF-8.
TEST_F(ScriptCommand, WatchReadsAFileAndKeepsJsonValidForOtherBytes) {
  // A line that is not UTF-8 is read as Windows-1250 ("\xe8" is "č").
  std::string in = Write("lines.txt", "'\xe8'\r\nName\r\n");
  CommandRun run = Shell(std::string(LESTRA_EXE) + " watch --json --file " + in);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"[\"č\"]", "[\"TWorld\"]"}));
  // A missing --file ends with status 1 and a message naming the file.
  run = Shell(std::string(LESTRA_EXE) + " watch --file " + (dir_ / "none.txt").string() + " 2>&1");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("none.txt"), std::string::npos);
}

// A script with CRLF lines and a comment runs silently with status 0; only errors produce output.
TEST_F(ScriptCommand, ScriptRunsAFileAndFailsOnReportedErrors) {
  std::string ok = Write("ok.lsc",
                         "; builds a tree\r\n"
                         "ObjectModel.CREATEELEMENT(OwnerEntity, a)\r\n"
                         "ObjectModel.a.Name = 'b'\r\n");
  CommandRun run = Shell(std::string(LESTRA_EXE) + " script " + ok + " 2>&1");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "");
  std::string bad = Write("bad.lsc",
                          "ObjectModel.CREATEELEMENT(OwnerEntity, a)\n"
                          "ObjectModel.a.nothing.Name\n"
                          "never.Name\n");
  run = Shell(std::string(LESTRA_EXE) + " script " + bad + " 2>&1");
  EXPECT_EQ(run.status, 1);
  // The error names the script file and its second line, where the element "nothing" cannot be
  // found.
  EXPECT_NE(run.out.find("Soubor " + bad + ", řádek.č.2:"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Chyba: Nemohu nalézt element nothing"), std::string::npos);
  // The third line would fail on "never", so its absence shows that nothing after the first error
  // runs.
  EXPECT_EQ(run.out.find("never"), std::string::npos) << "the script stops at the exception";
  run = Shell(std::string(LESTRA_EXE) + " script " + (dir_ / "none.lsc").string() + " 2>&1");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("Skriptový soubor " + (dir_ / "none.lsc").string() + " nenalezen !"),
            std::string::npos);
  // Script without a file argument is a usage error, status 2.
  EXPECT_EQ(Shell(std::string(LESTRA_EXE) + " script 2>/dev/null").status, 2);
}

TEST_F(ScriptCommand, TheBundledDemoSavesAndLoadsItsTree) {
  // The cd makes the demo write demo.nem into the scratch folder instead of the working directory
  // of the test run.
  CommandRun run = Shell("cd " + dir_.string() + " && " + LESTRA_EXE + " watch --json --file " +
                         LESTRA_SOURCE_DIR + "/data/demo/demo.lsc 2>&1");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.find("ERROR"), std::string::npos) << run.out;
  EXPECT_TRUE(fs::exists(dir_ / "demo.nem"));
  auto lines = Lines(run.out);
  ASSERT_GE(lines.size(), 2u);
  // The last two results come from the tree after it has been saved and loaded back.
  EXPECT_EQ(lines[lines.size() - 2], "[\"Dilec a\"]") << "the loaded tree has the children";
  EXPECT_EQ(lines.back(), "[\"Demo\",\"Demo (loaded)\"]");
}

}  // namespace
