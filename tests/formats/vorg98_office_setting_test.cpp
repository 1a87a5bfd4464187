// Opening a Vorg 98 module hands its "Katastr6mist9Mist" setting to the forest
// model, which then codes the forest offices of the stand groups and areas by it.
#include <gtest/gtest.h>

#include <memory>

#include "forest/kodovani_uradu.h"
#include "forest/neporostni.h"
#include "formats/vorg98/ovr98.h"
#include "platform/ini_file.h"
#include "vorg98_home_test.h"

namespace lestra::formats::vorg98 {
namespace {

class Vorg98OfficeSetting : public Vorg98HomeTest {
 protected:
  void SetUp() override {
    Vorg98HomeTest::SetUp();
    createDataDirectory(data);
  }
  void TearDown() override {
    forest::SetKatastr6mist9Mist(forest::kKatastr6mist9MistVychozi);
    Vorg98HomeTest::TearDown();
  }
  std::unique_ptr<TOvr98> open() {
    port.queueDirectory(data.string());
    return std::make_unique<TOvr98>(Ovr98Options{Role::Destination, true});
  }

  std::filesystem::path data = root.path() / "lhc" / "data";
  std::filesystem::path phs = root.path() / "lhc" / "PHS";
};

TEST_F(Vorg98OfficeSetting, ModuleSetsTheForestModelsSetting) {
  platform::IniFile((phs / "phs.ini").string())
      .writeString("ObecneParametry", "Katastr6mist9Mist", "ku 6 mist");
  auto m = open();
  EXPECT_EQ(m->switches().katastr, "KU6MIST");
  EXPECT_EQ(forest::Katastr6mist9Mist(), "KU6MIST");
  forest::TBezlesi area;
  area.SetPropertyText("LES_URAD", "12");
  EXPECT_EQ(area.GetLLES_URAD(), 200012);
}

}  // namespace
}  // namespace lestra::formats::vorg98
