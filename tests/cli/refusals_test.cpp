// Bad input at the command line: a clear message and the right exit status,
// never a crash or a library's own text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "run_lestra.h"

namespace {

namespace fs = std::filesystem;

// Fixture giving each test its own scratch folder, named by process id and test name so that
// parallel runs never share one, with an empty "home" folder inside it for the --home option.
class CliRefusals : public ::testing::Test {
 protected:
  CliRefusals() {
    dir_ = fs::temp_directory_path() / ("lestra_cli_refusals_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "home");
  }
  // Removes the whole scratch folder, including anything lestra wrote into the home.
  ~CliRefusals() override { fs::remove_all(dir_); }
  // Writes the text in binary mode so that bytes such as CRLF and a byte order mark reach the file
  // unchanged, and returns the full path for use on a command line.
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }
  // Every run goes to the fixture's own home, so no test reads or writes settings in the user's
  // real home.
  CommandRun Run(const std::string& arguments) {
    return Lestra("--home " + (dir_ / "home").string() + " " + arguments);
  }
  fs::path dir_;
};

// Freeing the world through ACTIVEELEMENT must fail with exit status 1 and lestra's own message;
// the check for "unordered_map" makes sure no text from a standard library exception reaches the
// output.
TEST_F(CliRefusals, AScriptCannotFreeTheWorld) {
  std::string script = Write("free.lsc",
                             "x:TOwnerEntity\n"
                             "x = CREATE(OwnerEntity, x)\n"
                             "x.ElementToFree = ACTIVEELEMENT\n");
  CommandRun run = Run("script " + script);
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("Chyba: Nelze uvolnit TWorld: není prvkem x"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("unordered_map"), std::string::npos) << run.out;
  // Held by x, the world outlives x; the next line still finds it.
  std::string held = Write("held.lsc",
                           "x:TOwnerEntity\n"
                           "x = CREATE(OwnerEntity, x)\n"
                           "x.NextElement = WORLD\n"
                           "x.FREE()\n"
                           "ObjectModel.CREATEELEMENT(OwnerEntity, after)\n");
  // The second script frees x after linking the world to it and then still reaches ObjectModel, so
  // status 0 and empty output show that the world survived.
  run = Run("script " + held);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "");
}

// Both watch and script must skip a UTF-8 byte order mark before the first line, so the comment
// still counts as a comment and the declaration still parses.
TEST_F(CliRefusals, AByteOrderMarkIsNoPartOfTheFirstLine) {
  const std::string bom = "\xEF\xBB\xBF";
  std::string comment = Write("comment.txt", bom + "; a comment\r\nName\r\n");
  CommandRun run = Run("watch --json --file " + comment);
  EXPECT_EQ(run.status, 0) << run.out;
  // The comment line gives an empty array and "Name" gives the world's name, one JSON line for
  // each input line.
  EXPECT_EQ(run.out, "[]\n[\"TWorld\"]\n");
  std::string declaration = Write("declaration.lsc", bom + "r:TOwnerEntity\r\nr = ObjectModel.\r\n");
  run = Run("script " + declaration);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "");
}

// A --home that names a regular file is a usage error, status 2, and the message quotes the path
// given.
TEST_F(CliRefusals, HomeThatIsARegularFileIsWrongUsage) {
  std::string file = Write("plain.txt", "not a directory");
  CommandRun run = Lestra("--home " + file + " watch --json");
  EXPECT_EQ(run.status, 2) << run.out;
  EXPECT_NE(run.out.find("not a directory: " + file), std::string::npos) << run.out;
  // A home that does not exist yet is made on first use.
  run = Lestra("--home " + (dir_ / "new-home").string() + " watch --json");
  EXPECT_EQ(run.status, 0) << run.out;
}

}  // namespace
