// Stand notes of an IDC unit converted into Vorg 98: the unit's rows are put
// into the SQLite IDC database of the home by SQL here, and the POZNAMKA rows
// of the destination, read back through the table layer, give every note
// whole, however long.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/catalogue.h"
#include "app/lesni_celek.h"
#include "app/workbench.h"
#include "app_test_support.h"
#include "formats/db/sql_aliases.h"
#include "formats/idc/idc_module.h"
#include "formats/idc/idc_schema.h"
#include "formats/vorg98/ovr98.h"
#include "platform/codepage.h"
#include "platform/home.h"

namespace lestra::app::testing {
namespace {

namespace idc = formats::idc;
using formats::unittest::Row;
using formats::unittest::rowsOf;
using platform::ListStep;

// Czech words up to `length` characters.
std::string note(std::size_t length, const std::string& start) {
  const std::string words = " Hranice upřesněna v terénu, porost prořezán, oplocenka obnovena.";
  std::string out = start;
  while (platform::utf8Length(out) < length) out += words;
  return platform::utf8Left(out, length);
}

class IdcNotesTest : public AppTest {};

TEST_F(IdcNotesTest, NotesReachVorg98WholeOverAsManyRowsAsTheyNeed) {
  auto db = formats::db::connectSqlAlias(idc::kIdcAlias);
  idc::createIdcSet(*db, platform::homeDirectory() / "CISELNIK");
  const std::map<std::string, std::string> notes = {
      {"1", "Krátká poznámka."},
      {"2", note(81, "Hranice")},
      {"3", note(3003, "Dlouhá")},
      {"4", note(200, "Střední")},
  };
  db->execute("insert into LHC (LHC_KOD, LHC_KOD_ID, LHC_NAZ, LHP_OD, LHP_DO) values (7, 1, 'Poznámky', "
              "'2020', '2029')");
  for (const auto& [por, text] : notes)
    db->execute("insert into POROST (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, MAJ_KOD, POR_TEXT) "
                "values (7, 1, 3, 1, 'a', ?, 1, ?)",
                formats::db::SqlParameters().add(por).add(text));
  db.reset();

  const fs::path dest = root.path() / "dst" / "data";
  formats::vorg98::createDataDirectory(dest);
  iniSet("DATA", "PATH=" + dest.string());
  port.queueIdcUnitList({ListStep::choose(0)});
  Workbench workbench;
  const RunResult r = workbench.run(*findOperation("idc-vorg98"));
  ASSERT_EQ(r.status, RunStatus::Done) << ::testing::PrintToString(port.errors());
  EXPECT_TRUE(port.messages().empty()) << ::testing::PrintToString(port.messages());

  std::map<std::string, std::string> standOfId;
  for (const Row& row : rowsOf(dest, "POROST.DB")) standOfId[row.at("ID")] = row.at("POR");
  std::map<std::string, std::string> written;
  for (const Row& row : rowsOf(dest, "POR_POZN.DB")) {  // in the order of VAZBA, ID
    EXPECT_LE(platform::utf8Length(row.at("POZNAMKA")), 80u);
    written[standOfId.at(row.at("VAZBA"))] += row.at("POZNAMKA");
  }
  EXPECT_EQ(written, notes);
}

}  // namespace
}  // namespace lestra::app::testing
