// The base of the multirate blocks' code generators: every output and initialize function they
// finish (and update function, for the generators that write one) has its index arithmetic
// wrapped like C (YUtil::VELCG_Base::wrapIndexArithmetic). Header-only, for the generators'
// targets, which link the code-generation base.
#pragma once

#include <velcg_base/velcg_base.h>

namespace multirate {

class IndexWrappingGenerator : public YUtil::VELCG_Base {
 public:
  using YUtil::VELCG_Base::VELCG_Base;

 protected:
  void output() override {
    DSPCG::CoreCtx::output();
    wrapIndexArithmetic(function());
  }
  void initialize() override {
    DSPCG::CoreCtx::initialize();
    wrapIndexArithmetic(function());
  }
};

class IndexWrappingUpdateGenerator : public IndexWrappingGenerator {
 public:
  using IndexWrappingGenerator::IndexWrappingGenerator;

 protected:
  void update() override {
    DSPCG::CoreCtx::update();
    wrapIndexArithmetic(function());
  }
};

}  // namespace multirate
