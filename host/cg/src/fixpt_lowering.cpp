#include "cg/fixpt_lowering.h"

#include "cg/errors.h"

namespace CG {

namespace {

// Fixed-point operations as calls of the shared run-time header: stored integers travel as
// fxp_s128 and results are cast back into the destination's container.
class StoredIntegerLowering : public FixptLowering {
 public:
  explicit StoredIntegerLowering(std::string dir) : dir_(std::move(dir)) {}

  std::vector<std::string> includes() const override { return {"fixpt_core.h"}; }
  std::vector<std::string> includeDirs() const override { return {dir_}; }

  std::string containerType(Type t) const override {
    const int w = t.bits();
    if (w > 64) return t.isSigned() ? "fxp_s128" : "fxp_u128";
    const int c = w <= 8 ? 8 : w <= 16 ? 16 : w <= 32 ? 32 : 64;
    return std::string(t.isSigned() ? "int" : "uint") + std::to_string(c) + "_t";
  }

  std::string convert(const std::string &v, Type from, Type to, int rnd, int ovf) const override {
    const std::string modes = ", " + std::to_string(rnd) + ", " + std::to_string(ovf) + ", 0)";
    if (to.isFloat()) {
      if (!isGrid(from)) fail("fixed-point conversion of " + from.describe() + " to " + to.describe());
      return std::string(to.isDouble() ? "fxp_to_double(" : "fxp_to_single(") + stored(v) + ", " + typeLit(from) + ")";
    }
    if (!isGrid(to)) fail("fixed-point conversion into " + to.describe());
    if (from.isFloat())
      return result(std::string(from.isDouble() ? "fxp_from_double(" : "fxp_from_single(") + v + ", " + typeLit(to) + modes, to);
    if (!isGrid(from)) fail("fixed-point conversion of " + from.describe());
    return result("fxp_convert(" + stored(v) + ", " + typeLit(from) + ", " + typeLit(to) + modes, to);
  }

  std::string arith(Op op, const std::string &a, Type ta, const std::string &b, Type tb, Type r, int rnd,
                    int ovf) const override {
    if (op == Op::Mul && isGrid(r) && ta.isFloat() != tb.isFloat() && isGrid(ta.isFloat() ? tb : ta)) {
      // A floating factor enters as its exact value, as the simulation's value objects take it:
      // the exact product is rounded once into the result.
      const bool floatFirst = ta.isFloat();
      const std::string &x = floatFirst ? b : a, &y = floatFirst ? a : b;
      return result("fxp_mul_double(" + stored(x) + ", " + typeLit(floatFirst ? tb : ta) + ", (double)" + y + ", " +
                        typeLit(r) + ", " + std::to_string(rnd) + ", " + std::to_string(ovf) + ", 0)",
                    r);
    }
    if (!isGrid(ta) || !isGrid(tb) || !isGrid(r))
      fail("fixed-point arithmetic on " + ta.describe() + " and " + tb.describe() + " into " + r.describe());
    const char *f = op == Op::Add ? "fxp_add(" : op == Op::Sub ? "fxp_sub(" : op == Op::Mul ? "fxp_mul(" : op == Op::Div ? "fxp_div(" : nullptr;
    if (!f) fail("fixed-point operation without a run-time function");
    return result(std::string(f) + stored(a) + ", " + typeLit(ta) + ", " + stored(b) + ", " + typeLit(tb) + ", " +
                      typeLit(r) + ", " + std::to_string(rnd) + ", " + std::to_string(ovf) + ", 0)",
                  r);
  }

  std::string negate(const std::string &a, Type ta, Type r, int ovf) const override {
    if (!isGrid(ta)) fail("fixed-point negation of " + ta.describe());
    std::string n = "fxp_neg(" + stored(a) + ", " + typeLit(ta) + ", " + std::to_string(ovf) + ", 0)";
    if (r == ta || (r.isFixpt() && asFixpt(ta) == r)) return result(n, r);
    return result("fxp_convert(" + n + ", " + typeLit(ta) + ", " + typeLit(r) + ", 3, " + std::to_string(ovf) + ", 0)", r);
  }

  std::string compare(Op op, const std::string &a, Type ta, const std::string &b, Type tb) const override {
    const char *o = op == Op::Lt ? " < " : op == Op::Le ? " <= " : op == Op::Gt ? " > " : op == Op::Ge ? " >= " : op == Op::Eq ? " == " : " != ";
    if (ta.isFloat() || tb.isFloat()) {
      // Exact only while the fixed-point value has at most 53 significant bits.
      const Type fx = ta.isFloat() ? tb : ta;
      if (!isGrid(fx) || fx.bits() > 53) fail("comparison of " + ta.describe() + " with " + tb.describe());
      const std::string x = ta.isFloat() ? "(double)" + a : convert(a, ta, TypeFactory::doubleType(), 3, 0);
      const std::string y = tb.isFloat() ? "(double)" + b : convert(b, tb, TypeFactory::doubleType(), 3, 0);
      return "(" + x + o + y + ")";
    }
    if (!isGrid(ta) || !isGrid(tb)) fail("comparison of " + ta.describe() + " with " + tb.describe());
    return "(fxp_compare(" + stored(a) + ", " + typeLit(ta) + ", " + stored(b) + ", " + typeLit(tb) + ")" + o + "0)";
  }

  std::string bitop(Op op, const std::string &a, Type ta, const std::string &b, Type tb, Type r) const override {
    if (!isGrid(ta) || !isGrid(r) || (op != Op::BitNot && !isGrid(tb)))
      fail("bit operation on " + ta.describe() + " into " + r.describe());
    const std::string tr = typeLit(r);
    const std::string x = "(fxp_s128)" + a;
    std::string bits;
    switch (op) {
      case Op::BitAnd: bits = x + " & (fxp_s128)" + b; break;
      case Op::BitOr: bits = x + " | (fxp_s128)" + b; break;
      case Op::BitXor: bits = x + " ^ (fxp_s128)" + b; break;
      case Op::BitNot: bits = "~" + x; break;
      case Op::Shl: bits = "(fxp_s128)cg_shl128((fxp_u128)" + x + ", (int64_t)" + b + ")"; break;
      case Op::ShrLogic:
        bits = "(fxp_s128)cg_srl128((fxp_u128)fxp_extend_bits((fxp_u128)" + x + ", " + std::to_string(asFixpt(ta).bits()) +
               ", 0), (int64_t)" + b + ")";
        break;
      case Op::ShrArith:
        return result("cg_sra128(" + x + ", " + typeLit(ta) + ", (int64_t)" + b + ")", r);
      default: fail("bit operation");
    }
    return result("fxp_canonical(" + bits + ", " + tr + ")", r);
  }

  std::string reinterpret(const std::string &a, Type from, Type to) const override {
    if (!isGrid(from) || !isGrid(to)) fail("reinterpretation of " + from.describe() + " as " + to.describe());
    return result("fxp_canonical((fxp_s128)" + a + ", " + typeLit(to) + ")", to);
  }

 private:
  static bool isGrid(Type t) { return t.isFixpt() || t.isInt() || t.isBool(); }
  static Type asFixpt(Type t) { return TypeFactory::asFixpt(t); }
  static std::string typeLit(Type t) {
    Type f = asFixpt(t);
    return "fxp_make_type(" + std::to_string(f.bits()) + ", " + std::to_string(f.fracLength()) + ", " +
           (f.isSigned() ? "1" : "0") + ")";
  }
  static std::string stored(const std::string &v) { return "(fxp_s128)" + v; }
  std::string result(const std::string &call, Type t) const {
    if (t.isBool()) return "((uint8_t)(" + call + " != 0))";
    return "((" + (t.isFixpt() ? containerType(t) : cInt(t)) + ")" + call + ")";
  }
  static std::string cInt(Type t) { return std::string(t.isSigned() ? "int" : "uint") + std::to_string(t.bits()) + "_t"; }

  std::string dir_;
};

}  // namespace

std::shared_ptr<const FixptLowering> defaultFixptLowering() {
#ifdef CG_FIXPT_INCLUDE_DIR
  static const auto lowering = std::make_shared<StoredIntegerLowering>(CG_FIXPT_INCLUDE_DIR);
  return lowering;
#else
  return nullptr;
#endif
}

}  // namespace CG
