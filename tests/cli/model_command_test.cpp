/*
 * Runs `model dump` on .Nem files written with TSave in a temporary directory of its own: a tree
 * with an element listed under two owners and a message that refers to a property, the
 * data-directory dialog's recent-sources list, and a damaged or missing file. Each test saves its
 * tree, deletes it from memory, then compares what the command prints.
 */
#include <gtest/gtest.h>

#include "run_lestra.h"
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/data_directory_dialog.h"
#include "framework/class_registry.h"
#include "framework/message.h"
#include "framework/model_file.h"

namespace {

namespace fs = std::filesystem;
using namespace lestra::framework;

class ModelCommand : public ::testing::Test {
 protected:
  // The process id in the directory name keeps test processes run at the same time apart.
  ModelCommand() : dir_(fs::temp_directory_path() / ("lestra-model-cli-" + std::to_string(getpid()))) {
    fs::create_directories(dir_);
  }
  ~ModelCommand() override {
    // Posted messages are dropped before the next test starts, and the directory is removed with
    // the files saved in it.
    DiscardPostedMessages();
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(ModelCommand, DumpShowsTreeAndChangedStoredProperties) {
  auto* root = new TOwnerEntity();
  root->SetName("ZdrojeAdr");
  auto* property = new TNemorClassProperty();
  property->SetName("Plocha");
  property->SetKind(TypeKind::tkFloat);
  property->SetPropIndex(3);
  auto* message = new TNemorMessage();
  message->SetTime(45000.5);
  message->SetMessage(8);
  // Because the property is already in the tree, the dump prints Data as a reference line, "Data
  // -> ...", and does not nest the property again.
  message->SetData(property);  // a reference into the tree
  auto* inner = new TOwnerEntity();
  inner->SetName("vnitřní");
  inner->SetNextElement(property);
  root->SetNextElement(inner);
  root->SetNextElement(message);
  auto* shared = new TOwnerEntity();
  shared->SetName("sdílený");
  inner->SetNextElement(shared);
  // shared belongs to both inner and root: it is printed in full under inner, then once more under
  // root with "(shown above)".
  root->SetNextElement(shared);  // written once, shown once
  std::string file = (dir_ / "ZdrojeAdr.Nem").string();
  {
    TSave save(file);
    save.SetInput(root);
    save.DoIt();
  }
  // The tree is freed before the dump, so the command can only get its output from the file.
  delete root;

  // The file is named in upper case though saved as ZdrojeAdr.Nem, and the run must still succeed;
  // --decimal-separator . makes Time print as 45000.5.
  CommandRun run = Lestra("--decimal-separator . model dump " + (dir_ / "ZDROJEADR.NEM").string());
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out,
            "TOwnerEntity \"ZdrojeAdr\"\n"
            "  TOwnerEntity \"vnitřní\"\n"
            "    TNemorClassProperty \"Plocha\"\n"
            "      PropIndex = 3\n"
            "      TypeKind = tkFloat\n"
            "    TOwnerEntity \"sdílený\"\n"
            "  TNemorMessage\n"
            "    Message = 8\n"
            "    Data -> TNemorClassProperty \"Plocha\"\n"
            "    Time = 45000.5\n"
            "  TOwnerEntity \"sdílený\" (shown above)\n");
}

// The recent-sources list of the data-directory dialog is read as its own
// classes, with their properties.
TEST_F(ModelCommand, DumpReadsTheRecentSourcesList) {
  auto* list = new lestra::app::TZdrojeMN();
  list->SetName("Zdroje");
  auto* entry = new lestra::app::TZdroje();
  entry->SetName("1");
  entry->LHC_KOD = 123456;
  entry->ZDROJ_ADR = "/data/zdroj";
  list->SetNextElement(entry);
  std::string file = (dir_ / "ZdrojeAdr.Nem").string();
  {
    TSave save(file);
    save.SetInput(list);
    save.DoIt();
  }
  delete list;

  CommandRun run = Lestra("model dump " + file);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.find("unknown class"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("?"), std::string::npos) << run.out;
  // The entry saved with the name "1" is printed as "Zdroj 1".
  EXPECT_NE(run.out.find("\n  TZdroje \"Zdroj 1\"\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n    LHC_KOD = 123456\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n    ZDROJ_ADR = \"/data/zdroj\"\n"), std::string::npos) << run.out;
}

TEST_F(ModelCommand, DumpOfABadFileFails) {
  std::string file = (dir_ / "bad.nem").string();
  // The expected message reports position 4, right after the four-byte "NEM0", as a text length
  // running past the end of the file.
  std::ofstream(file, std::ios::binary) << "NEM0\x06\x09LESTRA";
  CommandRun run = Lestra("model dump " + file);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("Soubor " + file + " je poškozený (pozice 4): délka textu přesahuje konec souboru"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(Lestra("model dump " + (dir_ / "none.nem").string()).status, 1);
  // Without a file argument the command is a usage error and exits 2.
  EXPECT_EQ(Lestra("model dump").status, 2);
}

}  // namespace
