// The hint of the upgrade warnings: plain text naming the model, with nothing a terminal would
// show as markup.
#include <gtest/gtest.h>

#include <string>

#include "upgrade_hint.h"

namespace {

TEST(UpgradeHint, NamesTheModelInPlainText) {
  EXPECT_EQ(digitalfilter::upgradeCheckHint("m"),
            "simulate the model 'm' and compare the output of this block with results you trust");
  EXPECT_EQ(digitalfilter::upgradeCheckHint(""),
            "simulate the model and compare the output of this block with results you trust");
}

}  // namespace
