/*
 * Runs the built program's classes and properties commands and parses their text output. Rows
 * splits the output into lines and each line into whitespace-separated words, so a test indexes a
 * row and then a column. In the properties output the first line is not a property, so property i
 * sits at row i+1.
 */
#include <gtest/gtest.h>

#include "run_lestra.h"

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A blank line still pushes an empty row, so callers check a row's size before indexing it.
std::vector<std::vector<std::string>> Rows(const std::string& out) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::vector<std::string> row;
    std::string word;
    while (words >> word) row.push_back(word);
    rows.push_back(row);
  }
  return rows;
}

TEST(ClassesCommand, PropertiesOfTEntityAreTheTwelveInOrder) {
  CommandRun run = Lestra("properties TEntity");
  ASSERT_EQ(run.status, 0) << run.out;
  auto rows = Rows(run.out);
  const std::vector<std::string> expected = {
      "ID",         "Name",          "OwnersCount", "Size",  "WholeSize", "NextElement",
      "ElementToFree", "ElementToRemove", "AddAllFrom", "WholeCount", "Count", "LastIndex"};
  // Twelve property lines plus the leading line; any extra line, a trailing blank one included,
  // fails this check.
  ASSERT_EQ(rows.size(), expected.size() + 1);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Column 0 holds the property's index and column 1 its name; for ID, columns 2 and 3 hold the
    // kind and the access.
    EXPECT_EQ(rows[i + 1][0], std::to_string(i));
    EXPECT_EQ(rows[i + 1][1], expected[i]);
  }
  EXPECT_EQ(rows[1][2], "tkInteger");
  EXPECT_EQ(rows[1][3], "read/write");
  // Row 6 is NextElement, index 5, one row lower because of the leading line.
  EXPECT_EQ(rows[6][4], "write") << "NextElement is write-only";
}

TEST(ClassesCommand, ClassListShowsIdParentAndPropertyCount) {
  CommandRun run = Lestra("classes");
  ASSERT_EQ(run.status, 0) << run.out;
  bool found = false;
  for (const auto& row : Rows(run.out))
    if (!row.empty() && row[0] == "TOwnerEntity") {
      found = true;
      // A class row has four words, with the parent third and the property count fourth.
      ASSERT_EQ(row.size(), 4u);
      EXPECT_EQ(row[2], "TNameEntity");
      EXPECT_EQ(row[3], "12");
    }
  EXPECT_TRUE(found);
}

TEST(ClassesCommand, ForestSetsAreListed) {
  CommandRun run = Lestra("classes");
  ASSERT_EQ(run.status, 0) << run.out;
  std::map<std::string, std::string> parents;
  for (const auto& row : Rows(run.out))
    if (row.size() == 4u) parents[row[0]] = row[2];
  EXPECT_EQ(parents["TObecnyLesniPrvek"], "TOwnerEntity");
  EXPECT_EQ(parents["TLesniMnozina"], "TObecnyLesniPrvek");
  EXPECT_EQ(parents["TOddeleniMN"], "TLesniMnozina");
  EXPECT_EQ(parents["TVlastnostiSloupcuMN"], "TLesniMnozina");
  run = Lestra("properties TLesniMnozina");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("PouzeCteni"), std::string::npos);
}

// Every command registers every class of the program, as the window does at
// its start: the session and the recent-sources list are classes like any other.
class ClassesInAHome : public LestraScratch {};

TEST_F(ClassesInAHome, SessionClassesAreRegisteredInEveryCommand) {
  CommandRun run = Lestra(home() + "classes");
  ASSERT_EQ(run.status, 0) << run.out;
  std::map<std::string, std::string> parents;
  for (const auto& row : Rows(run.out))
    if (row.size() == 4u) parents[row[0]] = row[2];
  EXPECT_EQ(parents["TLesniCelek"], "TObecnyLesniPrvek") << run.out;
  EXPECT_EQ(parents["TZdroje"], "TObecnyLesniPrvek") << run.out;
  EXPECT_EQ(parents["TZdrojeMN"], "TLesniMnozina") << run.out;
  EXPECT_EQ(parents["TUnivStareLHP"].empty(), false) << run.out;
  EXPECT_EQ(parents["TImportStandardPP_FST"].empty(), false) << run.out;

  run = Lestra(home() + "properties TZdroje");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("ZDROJ_ADR"), std::string::npos) << run.out;

  // A script creates the session's class by its name.
  run = Shell("printf 's:TLesniCelek\\ns = CREATE(LesniCelek, s1)\\ns.Name\\n' | " + std::string(LESTRA_EXE) + " " + home() + "watch 2>&1");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.find("Nemor nenašel"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("s1"), std::string::npos) << run.out;
}

TEST(ClassesCommand, UnknownClassFails) {
  CommandRun run = Lestra("properties TNic");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("Nemor nenašel třídu TNic"), std::string::npos);
  // An unknown class exits 1, while properties without a class name is a usage error and exits 2.
  EXPECT_EQ(Lestra("properties").status, 2);
}

}  // namespace
