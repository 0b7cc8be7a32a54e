// The vector primitives against plain loops written in their stated order, bit for bit: scaled
// copies, in-place sums, dot products (stored, unconjugated, real operand first), overlapping
// moves, copies and flips in place and out of place, and the empty length.
#include <gtest/gtest.h>
#include <vkipp/ipps.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

template <class T>
std::vector<T> values(int n, unsigned seed) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<T> v(n);
  for (auto &x : v) {
    if constexpr (std::is_same_v<T, Ipp32fc> || std::is_same_v<T, Ipp64fc>)
      x = {static_cast<decltype(x.re)>(u(g)), static_cast<decltype(x.re)>(u(g))};
    else
      x = static_cast<T>(u(g));
  }
  return v;
}

template <class T>
bool same(const std::vector<T> &a, const std::vector<T> &b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

template <class C>
C cmul(C a, C b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

TEST(VectorPrimitives, EqualPlainLoopsBitForBit) {
  // Lengths around the vector widths: whole vectors, tails, a single element.
  for (int n : {0, 1, 7, 13, 64, 101}) {
    SCOPED_TRACE(n);
    // Scaled copy and in-place sum, real and complex.
    auto a = values<double>(n, 1), b = values<double>(n, 2), want = b;
    for (int i = 0; i < n; ++i) want[i] = b[i] + a[i] * 0.3;
    std::vector<double> tmp(n);
    ippsMulC_64f(a.data(), 0.3, tmp.data(), n);
    ippsAdd_64f_I(tmp.data(), b.data(), n);
    EXPECT_TRUE(same(b, want));

    // Single precision, the product in place.
    auto fa = values<float>(n, 9), fb = values<float>(n, 10), fwantSum = fb;
    for (int i = 0; i < n; ++i) fwantSum[i] = fb[i] + fa[i] * -1.7f;
    ippsMulC_32f(fa.data(), -1.7f, fa.data(), n);
    ippsAdd_32f_I(fa.data(), fb.data(), n);
    EXPECT_TRUE(same(fb, fwantSum));

    // Double complex product and sum: one rounding per product and per sum (a fused
    // multiply-add would change the low bits of most elements).
    auto da = values<Ipp64fc>(n, 11), db = values<Ipp64fc>(n, 12), dwant = db;
    const Ipp64fc dk{-0.6, 0.45};
    for (int i = 0; i < n; ++i) {
      const Ipp64fc p = cmul(da[i], dk);
      dwant[i] = {db[i].re + p.re, db[i].im + p.im};
    }
    std::vector<Ipp64fc> dtmp(n);
    ippsMulC_64fc(da.data(), dk, dtmp.data(), n);
    ippsAdd_64fc_I(dtmp.data(), db.data(), n);
    EXPECT_TRUE(same(db, dwant));

    auto ca = values<Ipp32fc>(n, 3), cb = values<Ipp32fc>(n, 4), cwant = cb;
    const Ipp32fc k{0.25f, -0.75f};
    for (int i = 0; i < n; ++i) {
      const Ipp32fc p = cmul(ca[i], k);
      cwant[i] = {cb[i].re + p.re, cb[i].im + p.im};
    }
    std::vector<Ipp32fc> ctmp(n);
    ippsMulC_32fc(ca.data(), k, ctmp.data(), n);
    ippsAdd_32fc_I(ctmp.data(), cb.data(), n);
    EXPECT_TRUE(same(cb, cwant));

    // Dot products: stored from +0 in ascending order; the real operand scales both parts.
    auto x = values<double>(n + 1, 5);  // one spare element: valid pointers also for n = 0
    auto z = values<Ipp64fc>(n + 1, 6);
    Ipp64fc got{9, 9}, ref{0, 0};
    for (int i = 0; i < n; ++i) ref = {ref.re + x[i] * z[i].re, ref.im + x[i] * z[i].im};
    ippsDotProd_64f64fc(x.data(), z.data(), n, &got);
    EXPECT_EQ(0, std::memcmp(&got, &ref, sizeof ref));
    Ipp64fc gotc{9, 9}, refc{0, 0};
    for (int i = 0; i < n; ++i) {
      const Ipp64fc p = cmul(z[i], z[i]);
      refc = {refc.re + p.re, refc.im + p.im};
    }
    ippsDotProd_64fc(z.data(), z.data(), n, &gotc);
    EXPECT_EQ(0, std::memcmp(&gotc, &refc, sizeof refc));

    // Overlapping move down by one, copy, flip in place and out of place.
    auto m = values<float>(n + 1, 7), mwant = m;
    for (int i = 0; i < n; ++i) mwant[i] = m[i + 1];
    ippsMove_32f(m.data() + 1, m.data(), n);
    EXPECT_TRUE(same(m, mwant));
    auto f = values<Ipp64fc>(n, 8), fwant = f, out(f);
    for (int i = 0; i < n; ++i) fwant[i] = f[n - 1 - i];
    ippsFlip_64fc(f.data(), out.data(), n);
    EXPECT_TRUE(same(out, fwant));
    ippsFlip_64fc(f.data(), f.data(), n);
    EXPECT_TRUE(same(f, fwant));
    std::vector<Ipp64fc> copied(n);
    ippsCopy_64fc(f.data(), copied.data(), n);
    EXPECT_TRUE(same(copied, f));
  }
}

TEST(VectorPrimitives, RefuseNullPointersAndNegativeLengths) {
  double r = 0;
  double v[1] = {1};
  EXPECT_EQ(ippStsNullPtrErr, ippsDotProd_64f(nullptr, v, 1, &r));
  EXPECT_EQ(ippStsSizeErr, ippsDotProd_64f(v, v, -1, &r));
  EXPECT_EQ(ippStsNullPtrErr, ippsCopy_64f(v, nullptr, 1));
}

}  // namespace
