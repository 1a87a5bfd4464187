// A zero held where a new element holds something else survives a model file.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "forest/etaz.h"
#include "forest/model_file.h"
#include "platform/temp_dir.h"

namespace lestra::forest {
namespace {

TEST(ModelFileZeroValues, AStoreyKeepsItsZeroes) {
  TEtazMoje storey;
  ASSERT_EQ(storey.UlozeneM_TEZ_PROC(), -1);  // a new storey's value
  storey.SetPropertyText("ETAZ", "1");
  // Unset, the percentage reads PROC_HS (row 4, column 2: 67).
  storey.SetPropertyText("VEK", "100");
  storey.SetPropertyText("OBMYTI", "100");
  storey.SetPropertyText("OBN_DOBA", "20");
  ASSERT_EQ(storey.GetPropertyText("M_TEZ_PROC"), "67");
  storey.SetPropertyText("M_TEZ_PROC", "0");
  lestra::test::TempDir dir;
  const std::string path = (dir / "Etaz.NEM").string();
  UlozDoBloku(&storey, path, 0);
  std::unique_ptr<framework::TOwnerEntity> root(NactiModelovySoubor(path, true));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetPropertyText("M_TEZ_PROC"), "0");
}

}  // namespace
}  // namespace lestra::forest
