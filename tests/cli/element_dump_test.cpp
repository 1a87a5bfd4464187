// Element trees printed by `model dump`, `lhp160 show` and the other show commands.
#include "cli/element_dump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

using lestra::cli::ElementDumper;
using lestra::framework::TOwnerEntity;

TOwnerEntity* Named(const std::string& name) {
  auto* e = new TOwnerEntity();
  e->SetName(name);
  return e;
}

std::string Printed(ElementDumper& dumper, TOwnerEntity* root) {
  testing::internal::CaptureStdout();
  dumper.Element(root, 0);
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

// The show commands free each compartment after printing it, and the next one
// may be built at the same addresses: a later tree is printed in full, however
// its elements' addresses compare with those printed before.
TEST(ElementDump, AnElementMetAgainIsShownAboveOnlyWithinOneTree) {
  std::unique_ptr<TOwnerEntity> root(Named("ODD 6"));
  TOwnerEntity* dilec = Named("DIL a");
  TOwnerEntity* shared = Named("POR 1");
  root->SetNextElement(dilec);
  dilec->SetNextElement(shared);
  root->SetNextElement(shared);
  const std::string tree =
      "TOwnerEntity \"ODD 6\"\n"
      "  TOwnerEntity \"DIL a\"\n"
      "    TOwnerEntity \"POR 1\"\n"
      "  TOwnerEntity \"POR 1\" (shown above)\n";

  ElementDumper dumper;
  EXPECT_EQ(Printed(dumper, root.get()), tree);
  // The same addresses in the next tree, as after a compartment was freed and
  // the next one took its place.
  EXPECT_EQ(Printed(dumper, root.get()), tree);
  EXPECT_EQ(Printed(dumper, dilec), "TOwnerEntity \"DIL a\"\n  TOwnerEntity \"POR 1\"\n");
}

}  // namespace
