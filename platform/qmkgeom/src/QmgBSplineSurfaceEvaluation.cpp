// Evaluation of B-spline surfaces in own parameters: the point and the
// partial derivatives up to an order, from the basis functions of both
// directions on the spans that hold the parameters and the (p + 1) x
// (q + 1) coefficients those spans reach.
//
// The basis comes from QmgBSplineBasisOfDegree.h, with the arithmetic of
// QmgBSplineBasis, and the coefficients are summed in the order the
// earlier evaluation summed them: the results are the same to the bit,
// only found faster. Every order builds the basis values the same way, so
// the point does not depend on the order asked either.
//
// Buffers are on the stack, sized for kQmgBSplineMaxDegree. Degrees 1 to
// 12 (the degrees of the swept and blended surfaces of real models reach
// 11 and 12 in one direction), and order 2, get loops of fixed length that
// the compiler unrolls, keeping the sums in registers; other degrees and
// orders run the same code with them as variables.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "qmkgeom/QmgBSplineBasis.h"
#include "qmkgeom/QmgBinomials.h"
#include "qmkgeom/QmgBSplineSurface.h"

#define QMG_SOURCE_NAME "QmgBSplineSurfaceEvaluation.cpp"
#include "QmgBSplineBasisMemo.h"
#include "QmgBSplineBasisOfDegree.h"
#include "QmgBSplineSurfaceSpan.h"
#include "QmgStackFirstBlock.h"
#include "QmgSurfaceUtil.h"

namespace {

using namespace qmg_bspline;

// Highest order of partial derivatives in each direction.
constexpr uint32_t kMaxInternalOrder = 8;

// Partials of orders above 2 run loops of fixed length up to a smaller
// degree.
constexpr uint32_t kLargestFixedDegreeAboveOrderTwo = 5;

// Two values as one of two lanes (GCC's vector extension: the
// operations act lane by lane, each lane's result the scalar one, so the
// results are those of the scalar code, to the bit).
typedef double Pair __attribute__((vector_size(16)));

// Binomial coefficients up to the highest order (exact integers, as
// QmgBSplineBasis::Binomial gives them).
constexpr const auto& kBinomial = kQmgBinomials<double, kMaxInternalOrder>;

// A point of the net as two pairs: coordinates (0, 1) and (2, 3), the
// fourth 0 without weights.
template <uint32_t kStride>
[[gnu::always_inline]] inline void LoadPoint(const double* c, Pair& low, Pair& high) {
  std::memcpy(&low, c, sizeof low);
  if constexpr (kStride == 4)
    std::memcpy(&high, c + 2, sizeof high);
  else
    high = Pair{c[2], 0.0};
}

inline void StorePoint(const Pair& low, const Pair& high, double* out) {
  std::memcpy(out, &low, sizeof low);
  std::memcpy(out + 2, &high, sizeof high);
}

// The point and, with kFirst, the first partials and the mixed second one
// of the net on the spans (homogeneous when kStride is 4): hom[0] the
// point, hom[1] d/dt, hom[2] d/ds, hom[3] d2/dsdt. Each row of the net
// is summed along t first, then the rows along s.
template <uint32_t kStride, uint32_t kQ, bool kFirst>
[[gnu::always_inline]] inline void LowOrderTensor(const double* coefficients, uint32_t nt, uint32_t spanS,
                                                  uint32_t spanT, uint32_t p, uint32_t degreeT, const double* ns,
                                                  const double* ds, const double* nt0, const double* dt,
                                                  double (*hom)[4]) {
  const uint32_t q = kQ != 0 ? kQ : degreeT;
  const Pair zero = {0.0, 0.0};
  Pair s0l = zero, s0h = zero, s1l = zero, s1h = zero, s2l = zero, s2h = zero, s3l = zero, s3h = zero;
  for (uint32_t a = 0; a <= p; ++a) {
    const double* row =
        coefficients + (static_cast<std::size_t>(spanS - p + a) * nt + (spanT - q)) * kStride;
    Pair t0l = zero, t0h = zero, t1l = zero, t1h = zero;
    QMG_UNROLL_BASIS
    for (uint32_t b = 0; b <= q; ++b) {
      Pair low, high;
      LoadPoint<kStride>(row + b * kStride, low, high);
      t0l += nt0[b] * low;
      t0h += nt0[b] * high;
      if constexpr (kFirst) {
        t1l += dt[b] * low;
        t1h += dt[b] * high;
      }
    }
    s0l += ns[a] * t0l;
    s0h += ns[a] * t0h;
    if constexpr (kFirst) {
      s1l += ns[a] * t1l;
      s1h += ns[a] * t1h;
      s2l += ds[a] * t0l;
      s2h += ds[a] * t0h;
      s3l += ds[a] * t1l;
      s3h += ds[a] * t1h;
    }
  }
  StorePoint(s0l, s0h, hom[0]);
  StorePoint(s1l, s1h, hom[1]);
  StorePoint(s2l, s2h, hom[2]);
  StorePoint(s3l, s3h, hom[3]);
}

// The degrees above 5 and the general code apart, so that the usual
// degrees' sums stay inlined where they are called, with the bases where
// the caller formed them.
template <uint32_t kStride, bool kFirst>
[[gnu::noinline]] void LowOrderTensorOfHigherDegree(const double* coefficients, uint32_t nt, uint32_t spanS,
                                                    uint32_t spanT, uint32_t p, uint32_t q, const double* ns,
                                                    const double* ds, const double* nt0, const double* dt,
                                                    double (*hom)[4]) {
#define QMG_TENSOR_CASE(k) \
  case k: return LowOrderTensor<kStride, k, kFirst>(coefficients, nt, spanS, spanT, p, q, ns, ds, nt0, dt, hom);
  static_assert(kLargestFixedDegree == 12);
  switch (q) {
    QMG_TENSOR_CASE(6)
    QMG_TENSOR_CASE(7)
    QMG_TENSOR_CASE(8)
    QMG_TENSOR_CASE(9)
    QMG_TENSOR_CASE(10)
    QMG_TENSOR_CASE(11)
    QMG_TENSOR_CASE(12)
    default: return LowOrderTensor<kStride, 0, kFirst>(coefficients, nt, spanS, spanT, p, q, ns, ds, nt0, dt, hom);
  }
}

template <uint32_t kStride, bool kFirst>
[[gnu::always_inline]] inline void LowOrderTensorOfDegree(const double* coefficients, uint32_t nt, uint32_t spanS,
                                                          uint32_t spanT, uint32_t p, uint32_t q, const double* ns,
                                                          const double* ds, const double* nt0, const double* dt,
                                                          double (*hom)[4]) {
  switch (q) {
    QMG_TENSOR_CASE(1)
    QMG_TENSOR_CASE(2)
    QMG_TENSOR_CASE(3)
    QMG_TENSOR_CASE(4)
    QMG_TENSOR_CASE(5)
    default:
      return LowOrderTensorOfHigherDegree<kStride, kFirst>(coefficients, nt, spanS, spanT, p, q, ns, ds, nt0, dt, hom);
  }
#undef QMG_TENSOR_CASE
}

// Partials of every order up to `order` in each direction (hom[(k * m1 +
// l) * 4 + c], m1 = order + 1): for each row a of the net, t[l] = the sum
// over b of the l-th derivatives of the t basis times the row's points,
// then hom[k][l] += the k-th derivative of the s basis of the row times
// t[l]. Each row is read once for all orders; the sums run in the order of
// LowOrderTensor's. Orders above a degree have zero basis derivatives.
// kQ, kOrder: the degree in t and the order when fixed (0: variable).
template <uint32_t kStride, uint32_t kQ, uint32_t kOrder>
void GeneralTensor(const double* coefficients, uint32_t nt, uint32_t spanS, uint32_t spanT, uint32_t p,
                   uint32_t degreeT, uint32_t orderAsked, const double* dersS, const double* dersT, double* hom) {
  constexpr uint32_t kRoom = kOrder != 0 ? kOrder + 1 : kMaxInternalOrder + 1;
  const uint32_t q = kQ != 0 ? kQ : degreeT, order = kOrder != 0 ? kOrder : orderAsked, m1 = order + 1;
  for (uint32_t i = 0; i < m1 * m1 * 4; ++i) hom[i] = 0.0;
  for (uint32_t a = 0; a <= p; ++a) {
    const double* row =
        coefficients + (static_cast<std::size_t>(spanS - p + a) * nt + (spanT - q)) * kStride;
    double t[kRoom][kStride] = {};
    QMG_UNROLL
    for (uint32_t b = 0; b <= q; ++b)
      QMG_UNROLL
      for (uint32_t c = 0; c < kStride; ++c) {
        const double x = row[b * kStride + c];
        QMG_UNROLL
        for (uint32_t l = 0; l <= order; ++l) t[l][c] += dersT[l * (q + 1) + b] * x;
      }
    QMG_UNROLL
    for (uint32_t k = 0; k <= order; ++k) {
      const double f = dersS[k * (p + 1) + a];
      QMG_UNROLL
      for (uint32_t l = 0; l <= order; ++l)
        QMG_UNROLL
        for (uint32_t c = 0; c < kStride; ++c) hom[(k * m1 + l) * 4 + c] += f * t[l][c];
    }
  }
}

#define QMG_GENERAL_CASE(k) \
  case k: return GeneralTensor<kStride, k, kOrder>(coefficients, nt, spanS, spanT, p, q, order, dersS, dersT, hom);

// Order 2 at the degrees in t above 5 (the general code above 12), apart
// from the usual degrees' code.
template <uint32_t kStride>
[[gnu::noinline]] void GeneralTensorOfHigherDegree(const double* coefficients, uint32_t nt, uint32_t spanS,
                                                   uint32_t spanT, uint32_t p, uint32_t q, uint32_t order,
                                                   const double* dersS, const double* dersT, double* hom) {
  constexpr uint32_t kOrder = 2;
  static_assert(kLargestFixedDegree == 12);
  switch (q) {
    QMG_GENERAL_CASE(6)
    QMG_GENERAL_CASE(7)
    QMG_GENERAL_CASE(8)
    QMG_GENERAL_CASE(9)
    QMG_GENERAL_CASE(10)
    QMG_GENERAL_CASE(11)
    QMG_GENERAL_CASE(12)
    default: return GeneralTensor<kStride, 0, kOrder>(coefficients, nt, spanS, spanT, p, q, order, dersS, dersT, hom);
  }
}

// kOrder: 2 or 0 (any order).
template <uint32_t kStride, uint32_t kOrder>
[[gnu::always_inline]] inline void GeneralTensorOfDegree(const double* coefficients, uint32_t nt, uint32_t spanS,
                                                         uint32_t spanT, uint32_t p, uint32_t q, uint32_t order,
                                                         const double* dersS, const double* dersT, double* hom) {
  static_assert(kLargestFixedDegreeAboveOrderTwo == 5);
  switch (q) {
    QMG_GENERAL_CASE(1)
    QMG_GENERAL_CASE(2)
    QMG_GENERAL_CASE(3)
    QMG_GENERAL_CASE(4)
    QMG_GENERAL_CASE(5)
    default:
      if constexpr (kOrder == 2)
        return GeneralTensorOfHigherDegree<kStride>(coefficients, nt, spanS, spanT, p, q, order, dersS, dersT, hom);
      else
        return GeneralTensor<kStride, 0, kOrder>(coefficients, nt, spanS, spanT, p, q, order, dersS, dersT, hom);
  }
}
#undef QMG_GENERAL_CASE

// Order 2 (the normal's and the projection's) with loops of fixed length.
template <uint32_t kStride>
[[gnu::always_inline]] inline void GeneralTensorOfOrder(const double* coefficients, uint32_t nt, uint32_t spanS,
                                                        uint32_t spanT, uint32_t p, uint32_t q, uint32_t order,
                                                        const double* dersS, const double* dersT, double* hom) {
  if (order == 2)
    GeneralTensorOfDegree<kStride, 2>(coefficients, nt, spanS, spanT, p, q, order, dersS, dersT, hom);
  else
    GeneralTensorOfDegree<kStride, 0>(coefficients, nt, spanS, spanT, p, q, order, dersS, dersT, hom);
}

// The own table of order 0 or 1 from the sums of LowOrderTensor (hom[0]
// point, hom[1] d/dt, hom[2] d/ds, hom[3] d2/dsdt, homogeneous when
// rational): out[0] the point and, at order 1, out[1] d/dt, out[2] d/ds,
// out[3] d2/dsdt. false where the weight sum is not positive.
inline bool OwnTableOfLowOrder(const double (*hom)[4], uint32_t order, bool rational, QmgVector3d* out) {
  const uint32_t n = order == 0 ? 1 : 4;
  if (!rational) {
    for (uint32_t k = 0; k < n; ++k) out[k] = QmgVector3d(hom[k][0], hom[k][1], hom[k][2]);
    return true;
  }
  const double w0 = hom[0][3];
  if (!(w0 > 0.0)) return false;
  const double inverse = 1.0 / w0;
  auto a = [&hom](int k) { return QmgVector3d(hom[k][0], hom[k][1], hom[k][2]); };
  out[0] = a(0) * inverse;
  if (order == 1) {
    out[1] = (a(1) - out[0] * hom[1][3]) * inverse;
    out[2] = (a(2) - out[0] * hom[2][3]) * inverse;
    out[3] = (((a(3) - out[2] * hom[1][3]) - out[1] * hom[2][3]) - out[0] * hom[3][3]) * inverse;
  }
  return true;
}

// The own table of any order from the sums of GeneralTensor (homogeneous
// when rational): out[k * m1 + l] the partial k times along s and l times
// along t. false where the weight sum is not positive. kOrder: the order
// when fixed (0: variable).
template <uint32_t kOrder>
[[gnu::always_inline]] inline bool OwnTableOfGeneralOrder(const double* hom, uint32_t orderAsked, bool rational,
                                                          QmgVector3d* out) {
  const uint32_t order = kOrder != 0 ? kOrder : orderAsked, m1 = order + 1;
  if (!rational) {
    for (uint32_t k = 0; k < m1 * m1; ++k) out[k] = QmgVector3d(hom[k * 4], hom[k * 4 + 1], hom[k * 4 + 2]);
    return true;
  }
  // Quotient rule: S(k,l) = (A(k,l) - sum C(k,i) C(l,j) w(i,j) S(k-i,l-j)) / w.
  const double w0 = hom[3];
  if (!(w0 > 0.0)) return false;
  const double inverse = 1.0 / w0;
  QMG_UNROLL
  for (uint32_t k = 0; k <= order; ++k)
    QMG_UNROLL
    for (uint32_t l = 0; l <= order; ++l) {
      QmgVector3d v(hom[(k * m1 + l) * 4], hom[(k * m1 + l) * 4 + 1], hom[(k * m1 + l) * 4 + 2]);
      QMG_UNROLL
      for (uint32_t i = 0; i <= k; ++i)
        QMG_UNROLL
        for (uint32_t j = 0; j <= l; ++j) {
          if (i == 0 && j == 0) continue;
          const double c = kBinomial.c[k][i] * kBinomial.c[l][j] * hom[(i * m1 + j) * 4 + 3];
          v = v - out[(k - i) * m1 + (l - j)] * c;
        }
      out[k * m1 + l] = v * inverse;
    }
  return true;
}

// Degrees from which a point's evaluation keeps the basis of a direction
// in the thread's memos (below, forming it costs about what finding it
// does).
constexpr uint32_t kSmallestKeptDegree = 4;

// The last two bases of an own direction (a walk along an iso line may
// alternate between two places across it, or between the point and its
// partials), the one used less recently replaced first.
struct DirectionMemos {
  QmgBSplineBasisMemo memo[2];
  uint32_t older = 0;
};

DirectionMemos* ThreadBasisMemos() {
  static thread_local DirectionMemos memos[2];
  return memos;
}

// The basis of an own direction (values, first derivatives or derivatives
// up to order 2, rows of degree + 1) from its memos, formed into the older
// first unless one holds it.
const double* KeptBasis(DirectionMemos& memos, QmgBSplineBasisMemo::Kind kind, const double* u, uint32_t span,
                        uint32_t degree, double x) {
  for (uint32_t i = 0; i < 2; ++i)
    if (memos.memo[i].Holds(kind, degree, x, u, span)) {
      memos.older = i ^ 1;
      return memos.memo[i].Table();
    }
  QmgBSplineBasisMemo& memo = memos.memo[memos.older];
  memos.older ^= 1;
  double* table = memo.Hold(kind, degree, x, u, span);
  if (kind == QmgBSplineBasisMemo::kValues)
    LowOrderBasisOfDegree<false>(u, span, degree, x, table, nullptr);
  else if (kind == QmgBSplineBasisMemo::kWithFirst)
    LowOrderBasisOfDegree<true>(u, span, degree, x, table, table + degree + 1);
  else
    BasisDerivativesOfDegree(u, span, degree, 2, x, table);
  return table;
}

// The table of the order (at most kMaxInternalOrder) at the clamped own
// parameters x on the spans; with memos, the bases of the directions of a
// degree they keep come from them (the others, and all without memos, are
// formed on the stack). false where the weight sum is not positive.
[[gnu::always_inline]] inline bool OwnTable(const QmgBSplineSurface& surface, const double* x, const uint32_t* spans,
                                            uint32_t order, DirectionMemos* memos, QmgVector3d* out) {
  const uint32_t p = surface.m_uiDegree[0], q = surface.m_uiDegree[1], nt = surface.m_uiCount[1];
  const double* coefficients = surface.m_coefficients.Data();
  const bool rational = surface.m_bRational;
  auto kept = [&](int k) { return memos != nullptr && surface.m_uiDegree[k] >= kSmallestKeptDegree; };
  if (order <= 1) {
    double values[2][kMaxBasis], derivatives[2][kMaxBasis];
    const double* basis[2] = {values[0], values[1]};
    const double* firsts[2] = {derivatives[0], derivatives[1]};
    const QmgBSplineBasisMemo::Kind kind = order == 0 ? QmgBSplineBasisMemo::kValues : QmgBSplineBasisMemo::kWithFirst;
    for (int k = 0; k < 2; ++k) {
      const double* u = surface.m_knots[k].Data();
      const uint32_t degree = surface.m_uiDegree[k];
      if (__builtin_expect(kept(k), 0)) {
        basis[k] = KeptBasis(memos[k], kind, u, spans[k], degree, x[k]);
        firsts[k] = basis[k] + degree + 1;
        continue;
      }
      if (order == 0)
        LowOrderBasisOfDegree<false>(u, spans[k], degree, x[k], values[k], nullptr);
      else
        LowOrderBasisOfDegree<true>(u, spans[k], degree, x[k], values[k], derivatives[k]);
    }
    double hom[4][4];
    if (order == 0) {
      if (rational)
        LowOrderTensorOfDegree<4, false>(coefficients, nt, spans[0], spans[1], p, q, basis[0], nullptr, basis[1],
                                         nullptr, hom);
      else
        LowOrderTensorOfDegree<3, false>(coefficients, nt, spans[0], spans[1], p, q, basis[0], nullptr, basis[1],
                                         nullptr, hom);
    } else {
      if (rational)
        LowOrderTensorOfDegree<4, true>(coefficients, nt, spans[0], spans[1], p, q, basis[0], firsts[0], basis[1],
                                        firsts[1], hom);
      else
        LowOrderTensorOfDegree<3, true>(coefficients, nt, spans[0], spans[1], p, q, basis[0], firsts[0], basis[1],
                                        firsts[1], hom);
    }
    return OwnTableOfLowOrder(hom, order, rational, out);
  }
  // Basis derivatives up to the order, zero above the degree.
  double ders[2][(kMaxInternalOrder + 1) * kMaxBasis];
  const double* rows[2] = {ders[0], ders[1]};
  for (int k = 0; k < 2; ++k) {
    const uint32_t degree = surface.m_uiDegree[k], w = degree + 1, top = std::min(order, degree);
    if (kept(k) && order == 2) {
      rows[k] = KeptBasis(memos[k], QmgBSplineBasisMemo::kUpToSecond, surface.m_knots[k].Data(), spans[k], degree,
                          x[k]);
      continue;
    }
    BasisDerivativesOfDegree(surface.m_knots[k].Data(), spans[k], degree, top, x[k], ders[k]);
    std::fill(ders[k] + (top + 1) * w, ders[k] + (order + 1) * w, 0.0);
  }
  double hom[(kMaxInternalOrder + 1) * (kMaxInternalOrder + 1) * 4];
  if (rational)
    GeneralTensorOfOrder<4>(coefficients, nt, spans[0], spans[1], p, q, order, rows[0], rows[1], hom);
  else
    GeneralTensorOfOrder<3>(coefficients, nt, spans[0], spans[1], p, q, order, rows[0], rows[1], hom);
  return order == 2 ? OwnTableOfGeneralOrder<2>(hom, order, rational, out)
                    : OwnTableOfGeneralOrder<0>(hom, order, rational, out);
}

}  // namespace

uint32_t QmgBSplineSurface::EvaluateOwn(double s, double t, uint32_t order, QmgVector3d* out, bool sSide,
                                        bool tSide) const {
  if (order > kMaxInternalOrder) return QMG_FAIL(kQmgSurfaceBadArgument);
  double x[2];
  uint32_t spans[2];
  if (!QmgLocateSurfaceSpan(*this, 0, s, sSide, &x[0], &spans[0]) ||
      !QmgLocateSurfaceSpan(*this, 1, t, tSide, &x[1], &spans[1]))
    return QMG_FAIL(kQmgSurfaceBadArgument);
  // The thread's memos up to order 2, where a direction's degree is kept.
  const bool kept = order <= 2 && std::max(m_uiDegree[0], m_uiDegree[1]) >= kSmallestKeptDegree;
  DirectionMemos* memos = kept ? ThreadBasisMemos() : nullptr;
  return OwnTable(*this, x, spans, order, memos, out) ? 0 : QMG_FAIL(kQmgSurfaceBadArgument);
}

namespace {

// One row of the net summed along t with the t basis: the sums t0l and
// t0h of LowOrderTensor (order 0), the same operations on the same pairs
// (the weight, with kStride 4, in sum[3]; 0 without weights). kQ: the
// degree when fixed (0: variable).
template <uint32_t kStride, uint32_t kQ>
[[gnu::always_inline]] inline void RowSum(const double* row, uint32_t degree, const double* basis, double* sum) {
  const uint32_t q = kQ != 0 ? kQ : degree;
  const Pair zero = {0.0, 0.0};
  Pair low = zero, high = zero;
  QMG_UNROLL_BASIS
  for (uint32_t b = 0; b <= q; ++b) {
    Pair l, h;
    LoadPoint<kStride>(row + b * kStride, l, h);
    low += basis[b] * l;
    high += basis[b] * h;
  }
  StorePoint(low, high, sum);
}

// Every row of the net (count of them) summed on one t line.
template <uint32_t kStride, uint32_t kQ>
void RowSums(const double* coefficients, uint32_t count, uint32_t nt, uint32_t first, uint32_t q,
             const double* basis, double* sums) {
  for (uint32_t a = 0; a < count; ++a)
    RowSum<kStride, kQ>(coefficients + (static_cast<std::size_t>(a) * nt + first) * kStride, q, basis, sums + a * 4);
}

template <uint32_t kStride>
void RowSumsOfDegree(const double* coefficients, uint32_t count, uint32_t nt, uint32_t first, uint32_t q,
                     const double* basis, double* sums) {
  WithFixedDegree<kLargestFixedDegree>(q, [=](auto kD) {
    RowSums<kStride, kD()>(coefficients, count, nt, first, q, basis, sums);
  });
}

// The row sums of a span summed along s with the s basis: the sums s0l
// and s0h of LowOrderTensor (order 0).
template <uint32_t kP>
[[gnu::always_inline]] inline void ColumnSum(const double* rows, uint32_t degree, const double* basis,
                                             double* hom) {
  const uint32_t p = kP != 0 ? kP : degree;
  const Pair zero = {0.0, 0.0};
  Pair low = zero, high = zero;
  QMG_UNROLL_BASIS
  for (uint32_t a = 0; a <= p; ++a) {
    Pair l, h;
    LoadPoint<4>(rows + a * 4, l, h);
    low += basis[a] * l;
    high += basis[a] * h;
  }
  StorePoint(low, high, hom);
}

void ColumnSumOfDegree(const double* rows, uint32_t p, const double* basis, double* hom) {
  WithFixedDegree<kLargestFixedDegree>(p, [=](auto kD) { ColumnSum<kD()>(rows, p, basis, hom); });
}

// Whether a grid of the surface is summed on its own (where the
// evaluation of its points would answer plain values): both parameter
// maps, no placement, degrees the stack buffers hold and a full net.
bool GridSummedOnItsOwn(const QmgBSplineSurface& s) {
  return s.GetParameterization(0) != nullptr && s.GetParameterization(1) != nullptr &&
         s.GetPlacement() == QmgAxis2Placement() && s.m_uiDegree[0] <= kQmgBSplineMaxDegree &&
         s.m_uiDegree[1] <= kQmgBSplineMaxDegree &&
         s.m_coefficients.Count() >= static_cast<std::size_t>(s.m_uiCount[0]) * s.m_uiCount[1] * s.Stride();
}

// The rows of the net that the spans of count s lines reach (p + 1 from
// each span's first): the lowest of them in first, need[a] set for row
// first + a, reach of them from first on. false without memory.
bool MarkRowsInReach(const uint32_t* spans, uint32_t count, uint32_t p, uint32_t& first, uint32_t& reach,
                     QmgArray<uint8_t>& need) {
  uint32_t last = spans[0];
  first = spans[0];
  for (uint32_t is = 1; is < count; ++is) {
    first = std::min(first, spans[is]);
    last = std::max(last, spans[is]);
  }
  first -= p;
  reach = last - first + 1;
  if (reach > 0xFFFFFFFFu / 12 || !need.Reserve(reach)) return false;
  std::fill_n(need.Data(), reach, uint8_t{0});
  for (uint32_t is = 0; is < count; ++is) std::fill_n(need.Data() + (spans[is] - p - first), p + 1, uint8_t{1});
  return true;
}

// One row of the net summed along t with the t basis and its first
// derivatives: the sums t0l, t0h, t1l and t1h of LowOrderTensor (order 1),
// the same operations on the same pairs, at sum[0..3] and sum[4..7].
template <uint32_t kStride, uint32_t kQ>
[[gnu::always_inline]] inline void RowSumWithFirst(const double* row, uint32_t degree, const double* basis,
                                                   const double* derivatives, double* sum) {
  const uint32_t q = kQ != 0 ? kQ : degree;
  const Pair zero = {0.0, 0.0};
  Pair t0l = zero, t0h = zero, t1l = zero, t1h = zero;
  QMG_UNROLL
  for (uint32_t b = 0; b <= q; ++b) {
    Pair low, high;
    LoadPoint<kStride>(row + b * kStride, low, high);
    t0l += basis[b] * low;
    t0h += basis[b] * high;
    t1l += derivatives[b] * low;
    t1h += derivatives[b] * high;
  }
  StorePoint(t0l, t0h, sum);
  StorePoint(t1l, t1h, sum + 4);
}

// The rows of the net marked in need (first + a for need[a]) summed on one
// t line, row a's sums at sums + 8 a.
template <uint32_t kStride, uint32_t kQ>
void RowSumsWithFirst(const double* coefficients, uint32_t first, const uint8_t* need, uint32_t count, uint32_t nt,
                      uint32_t firstT, uint32_t q, const double* basis, const double* derivatives, double* sums) {
  for (uint32_t a = 0; a < count; ++a)
    if (need[a] != 0)
      RowSumWithFirst<kStride, kQ>(coefficients + ((first + a) * std::size_t{nt} + firstT) * kStride, q, basis,
                                   derivatives, sums + a * 8);
}

template <uint32_t kStride>
void RowSumsWithFirstOfDegree(const double* coefficients, uint32_t first, const uint8_t* need, uint32_t count,
                              uint32_t nt, uint32_t firstT, uint32_t q, const double* basis,
                              const double* derivatives, double* sums) {
  WithFixedDegree<kLargestFixedDegree>(q, [=](auto kD) {
    RowSumsWithFirst<kStride, kD()>(coefficients, first, need, count, nt, firstT, q, basis, derivatives, sums);
  });
}

// The row sums of a span summed along s with the s basis and its first
// derivatives: hom[0..3] as LowOrderTensor forms them (order 1), each sum
// over the rows in the same order.
template <uint32_t kP>
[[gnu::always_inline]] inline void ColumnSumWithFirst(const double* rows, uint32_t degree, const double* basis,
                                                      const double* derivatives, double (*hom)[4]) {
  const uint32_t p = kP != 0 ? kP : degree;
  const Pair zero = {0.0, 0.0};
  Pair s0l = zero, s0h = zero, s1l = zero, s1h = zero, s2l = zero, s2h = zero, s3l = zero, s3h = zero;
  QMG_UNROLL
  for (uint32_t a = 0; a <= p; ++a) {
    Pair t0l, t0h, t1l, t1h;
    LoadPoint<4>(rows + a * 8, t0l, t0h);
    LoadPoint<4>(rows + a * 8 + 4, t1l, t1h);
    s0l += basis[a] * t0l;
    s0h += basis[a] * t0h;
    s1l += basis[a] * t1l;
    s1h += basis[a] * t1h;
    s2l += derivatives[a] * t0l;
    s2h += derivatives[a] * t0h;
    s3l += derivatives[a] * t1l;
    s3h += derivatives[a] * t1h;
  }
  StorePoint(s0l, s0h, hom[0]);
  StorePoint(s1l, s1h, hom[1]);
  StorePoint(s2l, s2h, hom[2]);
  StorePoint(s3l, s3h, hom[3]);
}

void ColumnSumWithFirstOfDegree(const double* rows, uint32_t p, const double* basis, const double* derivatives,
                                double (*hom)[4]) {
  WithFixedDegree<kLargestFixedDegree>(p, [=](auto kD) { ColumnSumWithFirst<kD()>(rows, p, basis, derivatives, hom); });
}

}  // namespace

uint32_t QmgBSplineSurface::EvaluateGrid(const double* u, uint32_t nu, const double* v, uint32_t nv,
                                         QmgVector3d* points) const {
  // The evaluation of a point sums each row of the net along t with the
  // t basis, then the rows along s with the s basis (LowOrderTensor). On
  // a grid every point of one t line sums the same rows with the same t
  // basis: the row sums of all rows are formed once per t line, and each
  // point of the line sums its s span's rows, in the same order, with the
  // same values, so its point is the evaluation's to the bit. Anything
  // the evaluation would answer otherwise than with a plain point (a
  // placement, a parameter beyond the knot range, a weight sum that is
  // not positive, a value that is not finite) sends the grid to the
  // evaluation point by point.
  if (points == nullptr || u == nullptr || v == nullptr || !GridSummedOnItsOwn(*this))
    return QmgSurface::EvaluateGrid(u, nu, v, nv, points);
  const uint32_t p = m_uiDegree[0], q = m_uiDegree[1], ns = m_uiCount[0], nt = m_uiCount[1];
  // Lines of the grid by own direction (s the first): u's lines run
  // along s unless the parameters are exchanged.
  const uint32_t countS = m_bSwapped ? nv : nu, countT = m_bSwapped ? nu : nv;
  if (countS == 0 || countT == 0) return 0;
  // Line i of own direction k: its span, and its degree + 1 basis values
  // at basis[k] + i (degree + 1). rows[a * 4 + c]: coordinate c of net
  // row a summed along t on the current t line (the sums t0l, t0h of
  // LowOrderTensor). One block holds them all.
  const uint32_t counts[2] = {countS, countT};
  const std::size_t basisSize[2] = {std::size_t{countS} * (p + 1), std::size_t{countT} * (q + 1)};
  // The mesher's grids fit on the stack.
  const std::size_t size = basisSize[0] + basisSize[1] + std::size_t{ns} * 4;
  QmgStackFirstBlock<double, 1024> block;
  QmgStackFirstBlock<uint32_t, 256> spanBlock;
  if (!block.Reserve(size) || !spanBlock.Reserve(std::size_t{countS} + countT))
    return QmgSurface::EvaluateGrid(u, nu, v, nv, points);
  double* basis[2] = {block.Data(), block.Data() + basisSize[0]};
  uint32_t* spans[2] = {spanBlock.Data(), spanBlock.Data() + countS};
  double* rows = basis[1] + basisSize[1];
  for (int k = 0; k < 2; ++k) {
    // Own direction k is the surface's direction m (u for 0 unless the
    // parameters are exchanged), with the side the evaluation takes at a
    // knot.
    const int m = m_bSwapped ? 1 - k : k;
    const QmgParam1d& map = *m_map[m];
    const bool side = !(map.GetOwnScale() < 0.0);
    const double* values = m == 0 ? u : v;
    const uint32_t width = m_uiDegree[k] + 1;
    for (uint32_t i = 0; i < counts[k]; ++i) {
      const double x = values[i];
      if (!std::isfinite(x)) return QmgSurface::EvaluateGrid(u, nu, v, nv, points);
      double own = 0.0, line[kMaxBasis];
      if (!QmgLocateSurfaceSpan(*this, k, map.ToOwn(x), side, &own, &spans[k][i]))
        return QmgSurface::EvaluateGrid(u, nu, v, nv, points);
      LowOrderBasisOfDegree<false>(m_knots[k].Data(), spans[k][i], m_uiDegree[k], own, line, nullptr);
      std::copy(line, line + width, basis[k] + i * width);
    }
  }
  const double* coefficients = m_coefficients.Data();
  for (uint32_t jt = 0; jt < countT; ++jt) {
    const uint32_t spanT = spans[1][jt];
    const double* basisT = basis[1] + jt * (q + 1);
    if (m_bRational)
      RowSumsOfDegree<4>(coefficients, ns, nt, spanT - q, q, basisT, rows);
    else
      RowSumsOfDegree<3>(coefficients, ns, nt, spanT - q, q, basisT, rows);
    for (uint32_t is = 0; is < countS; ++is) {
      double hom[4];
      ColumnSumOfDegree(rows + static_cast<std::size_t>(spans[0][is] - p) * 4, p, basis[0] + is * (p + 1), hom);
      QmgVector3d point(hom[0], hom[1], hom[2]);
      if (m_bRational) {
        if (!(hom[3] > 0.0)) return QmgSurface::EvaluateGrid(u, nu, v, nv, points);
        point = point * (1.0 / hom[3]);
      }
      if (!qmg_geometry::IsFinite(point)) return QmgSurface::EvaluateGrid(u, nu, v, nv, points);
      const uint32_t i = m_bSwapped ? jt : is, j = m_bSwapped ? is : jt;
      points[std::size_t{i} * nv + j] = point;
    }
  }
  return 0;
}

namespace {

// The first partials of a grid as EvaluateDerivativesAt gives them at
// order 1: the point, d/dt and d/ds times the maps' scales and d2/dsdt
// times both, handed to store(i nv + j, point, dt, ds, dst) for the point
// (u[i], v[j]). The spans and basis of each line are found once, each row
// of the net summed along each t line once, each point's rows summed along
// s as the evaluation sums them, so every value is the evaluation's to the
// bit. false (some points perhaps stored) where the evaluation of a point
// would answer otherwise than with plain values (a parameter beyond the
// knot range, a weight sum that is not positive, a value that is not
// finite, no memory): the caller takes the points one by one.
template <class Store>
bool FirstPartialsOnGrid(const QmgBSplineSurface& s, const double* u, uint32_t nu, const double* v, uint32_t nv,
                         Store&& store) {
  const uint32_t p = s.m_uiDegree[0], q = s.m_uiDegree[1], nt = s.m_uiCount[1];
  const uint32_t countS = s.m_bSwapped ? nv : nu, countT = s.m_bSwapped ? nu : nv;
  if (countS == 0 || countT == 0) return true;
  // Line i of own direction k: its span, and its degree + 1 basis values
  // and as many first derivatives at basis[k] + 2 i (degree + 1).
  const uint32_t counts[2] = {countS, countT};
  const std::size_t basisSize[2] = {std::size_t{countS} * 2 * (p + 1), std::size_t{countT} * 2 * (q + 1)};
  QmgArray<double> block;
  QmgArray<uint32_t> spanBlock;
  if (basisSize[0] + basisSize[1] > 0xFFFFFFFFu ||
      !block.Reserve(static_cast<uint32_t>(basisSize[0] + basisSize[1])) || !spanBlock.Reserve(countS + countT))
    return false;
  double* basis[2] = {block.Data(), block.Data() + basisSize[0]};
  uint32_t* spans[2] = {spanBlock.Data(), spanBlock.Data() + countS};
  double scale[2] = {0.0, 0.0};
  for (int k = 0; k < 2; ++k) {
    // Own direction k is the surface's direction m, with the side the
    // evaluation takes at a knot (from above, reversed by a map that
    // reverses the direction) and the map's scale of the partial.
    const int m = s.m_bSwapped ? 1 - k : k;
    const QmgParam1d& map = *s.m_map[m];
    scale[k] = map.GetOwnScale();
    const bool side = !(scale[k] < 0.0);
    const double* values = m == 0 ? u : v;
    const uint32_t width = s.m_uiDegree[k] + 1;
    for (uint32_t i = 0; i < counts[k]; ++i) {
      const double x = values[i];
      if (!std::isfinite(x)) return false;
      double own = 0.0;
      if (!QmgLocateSurfaceSpan(s, k, map.ToOwn(x), side, &own, &spans[k][i])) return false;
      double* line = basis[k] + std::size_t{i} * 2 * width;
      LowOrderBasisOfDegree<true>(s.m_knots[k].Data(), spans[k][i], s.m_uiDegree[k], own, line, line + width);
    }
  }
  const double ks = scale[0], kt = scale[1], kst = s.m_bSwapped ? kt * ks : ks * kt;
  const double* coefficients = s.m_coefficients.Data();
  // The net's rows the s lines' spans reach (from the lowest, first): on
  // each t line each is summed along t once, with the t basis and its
  // derivatives, and each point sums its span's rows along s, as the
  // evaluation sums them.
  uint32_t first = 0, reach = 0;
  QmgArray<uint8_t> needBlock;
  QmgArray<double> rowBlock;
  if (!MarkRowsInReach(spans[0], countS, p, first, reach, needBlock) || !rowBlock.Reserve(reach * 8)) return false;
  const uint8_t* need = needBlock.Data();
  double* rows = rowBlock.Data();
  for (uint32_t jt = 0; jt < countT; ++jt) {
    const double* lineT = basis[1] + std::size_t{jt} * 2 * (q + 1);
    if (s.m_bRational)
      RowSumsWithFirstOfDegree<4>(coefficients, first, need, reach, nt, spans[1][jt] - q, q, lineT, lineT + q + 1,
                                  rows);
    else
      RowSumsWithFirstOfDegree<3>(coefficients, first, need, reach, nt, spans[1][jt] - q, q, lineT, lineT + q + 1,
                                  rows);
    for (uint32_t is = 0; is < countS; ++is) {
      const double* lineS = basis[0] + std::size_t{is} * 2 * (p + 1);
      double hom[4][4];
      ColumnSumWithFirstOfDegree(rows + std::size_t{spans[0][is] - p - first} * 8, p, lineS, lineS + p + 1, hom);
      QmgVector3d own[4];
      if (!OwnTableOfLowOrder(hom, 1, s.m_bRational, own)) return false;
      // The partials along the own directions times the maps' scales, as
      // the evaluation places them without a placement.
      const QmgVector3d dt(own[1].m_dX * kt, own[1].m_dY * kt, own[1].m_dZ * kt);
      const QmgVector3d ds(own[2].m_dX * ks, own[2].m_dY * ks, own[2].m_dZ * ks);
      const QmgVector3d dst(own[3].m_dX * kst, own[3].m_dY * kst, own[3].m_dZ * kst);
      if (!qmg_geometry::IsFinite(own[0]) || !qmg_geometry::IsFinite(dt) || !qmg_geometry::IsFinite(ds) ||
          !qmg_geometry::IsFinite(dst))
        return false;
      const uint32_t i = s.m_bSwapped ? jt : is, j = s.m_bSwapped ? is : jt;
      store(std::size_t{i} * nv + j, own[0], dt, ds, dst);
    }
  }
  return true;
}

}  // namespace

uint32_t QmgBSplineSurface::EvaluateGridPartials(const double* u, uint32_t nu, const double* v, uint32_t nv,
                                                 QmgVector3d* su, QmgVector3d* sv) const {
  // The first partials of a point are its spans' net summed with the
  // basis values and first derivatives of both directions
  // (LowOrderTensor); on a grid every point of a line shares its span and
  // its basis along that line (FirstPartialsOnGrid). Anything the
  // evaluation would answer otherwise than with plain partials (a
  // placement among them) sends the grid to the evaluation point by point.
  if (su == nullptr || sv == nullptr || u == nullptr || v == nullptr || !GridSummedOnItsOwn(*this) ||
      !FirstPartialsOnGrid(*this, u, nu, v, nv,
                           [&](std::size_t at, const QmgVector3d&, const QmgVector3d& dt, const QmgVector3d& ds,
                               const QmgVector3d&) {
                             su[at] = m_bSwapped ? dt : ds;
                             sv[at] = m_bSwapped ? ds : dt;
                           }))
    return QmgSurface::EvaluateGridPartials(u, nu, v, nv, su, sv);
  return 0;
}

uint32_t QmgBSplineSurface::EvaluateGridFirstOrder(const double* u, uint32_t nu, const double* v, uint32_t nv,
                                                   QmgVector3d* table) const {
  // As EvaluateGridPartials, with the point and the mixed partial, each
  // entry where EvaluateDerivativesAt puts it (d/dv at 1, d/du at 2).
  if (table == nullptr || u == nullptr || v == nullptr || !GridSummedOnItsOwn(*this) ||
      !FirstPartialsOnGrid(*this, u, nu, v, nv,
                           [&](std::size_t at, const QmgVector3d& point, const QmgVector3d& dt, const QmgVector3d& ds,
                               const QmgVector3d& dst) {
                             QmgVector3d* entry = table + at * 4;
                             entry[0] = point;
                             entry[m_bSwapped ? 2 : 1] = dt;
                             entry[m_bSwapped ? 1 : 2] = ds;
                             entry[3] = dst;
                           }))
    return QmgSurface::EvaluateGridFirstOrder(u, nu, v, nv, table);
  return 0;
}

namespace {

// One row of the net summed along t with the t basis and its first two
// derivatives: the sums t[l][c] of GeneralTensor at order 2, the same
// operations in the same order, at sum[l * 4 + c].
template <uint32_t kStride, uint32_t kQ>
[[gnu::always_inline]] inline void RowSumOfOrderTwo(const double* row, uint32_t degree, const double* dersT,
                                                    double* sum) {
  const uint32_t q = kQ != 0 ? kQ : degree;
  double t[3][kStride] = {};
  QMG_UNROLL
  for (uint32_t b = 0; b <= q; ++b)
    QMG_UNROLL
    for (uint32_t c = 0; c < kStride; ++c) {
      const double x = row[b * kStride + c];
      QMG_UNROLL
      for (uint32_t l = 0; l <= 2; ++l) t[l][c] += dersT[l * (q + 1) + b] * x;
    }
  for (uint32_t l = 0; l <= 2; ++l)
    for (uint32_t c = 0; c < 4; ++c) sum[l * 4 + c] = c < kStride ? t[l][c] : 0.0;
}

template <uint32_t kStride, uint32_t kQ>
void RowSumsOfOrderTwo(const double* coefficients, uint32_t first, const uint8_t* need, uint32_t count, uint32_t nt,
                       uint32_t firstT, uint32_t q, const double* dersT, double* sums) {
  for (uint32_t a = 0; a < count; ++a)
    if (need[a] != 0)
      RowSumOfOrderTwo<kStride, kQ>(coefficients + ((first + a) * std::size_t{nt} + firstT) * kStride, q, dersT,
                                    sums + a * 12);
}

template <uint32_t kStride>
void RowSumsOfOrderTwoOfDegree(const double* coefficients, uint32_t first, const uint8_t* need, uint32_t count,
                               uint32_t nt, uint32_t firstT, uint32_t q, const double* dersT, double* sums) {
  WithFixedDegree<kLargestFixedDegree>(q, [=](auto kD) {
    RowSumsOfOrderTwo<kStride, kD()>(coefficients, first, need, count, nt, firstT, q, dersT, sums);
  });
}

// The row sums of a span summed along s with the s basis and its first
// two derivatives: hom[(k * 3 + l) * 4 + c] as GeneralTensor forms it at
// order 2, each sum over the rows in the same order.
template <uint32_t kStride, uint32_t kP>
[[gnu::always_inline]] inline void ColumnSumOfOrderTwo(const double* rows, uint32_t degree, const double* dersS,
                                                       double* hom) {
  const uint32_t p = kP != 0 ? kP : degree;
  for (uint32_t i = 0; i < 36; ++i) hom[i] = 0.0;
  QMG_UNROLL
  for (uint32_t a = 0; a <= p; ++a) {
    const double* t = rows + a * 12;
    QMG_UNROLL
    for (uint32_t k = 0; k <= 2; ++k) {
      const double f = dersS[k * (p + 1) + a];
      QMG_UNROLL
      for (uint32_t l = 0; l <= 2; ++l)
        QMG_UNROLL
        for (uint32_t c = 0; c < kStride; ++c) hom[(k * 3 + l) * 4 + c] += f * t[l * 4 + c];
    }
  }
}

template <uint32_t kStride>
void ColumnSumOfOrderTwoOfDegree(const double* rows, uint32_t p, const double* dersS, double* hom) {
  WithFixedDegree<kLargestFixedDegree>(p, [=](auto kD) { ColumnSumOfOrderTwo<kStride, kD()>(rows, p, dersS, hom); });
}

}  // namespace

uint32_t QmgBSplineSurface::EvaluateGridSecondPartials(const double* u, uint32_t nu, const double* v, uint32_t nv,
                                                       QmgVector3d* table) const {
  // The partials up to order 2 of a point are its spans' net summed with
  // the basis and its derivatives of both directions (GeneralTensor). On
  // a grid every point of a line shares its span and basis (each line's
  // side is its own), and every point of a t line sums the same rows with
  // the same t basis: those are found once, and each point sums its s
  // span's rows as the evaluation does, then divides by the weights and
  // scales by the maps as EvaluateDerivativesAt does, so its table is that
  // evaluation's to the bit. Whatever the evaluation would answer
  // otherwise than with a plain table (a placement, a parameter beyond the
  // knot range, a weight sum that is not positive, a value that is not
  // finite) sends the grid to the evaluation point by point.
  if (table == nullptr || u == nullptr || v == nullptr || !GridSummedOnItsOwn(*this))
    return QmgSurface::EvaluateGridSecondPartials(u, nu, v, nv, table);
  const uint32_t p = m_uiDegree[0], q = m_uiDegree[1], nt = m_uiCount[1];
  const uint32_t countS = m_bSwapped ? nv : nu, countT = m_bSwapped ? nu : nv;
  if (countS == 0 || countT == 0) return 0;
  // Line i of own direction k: its span, and its degree + 1 basis values
  // and as many first and second derivatives (zero above the degree) at
  // ders[k] + 3 i (degree + 1).
  const uint32_t counts[2] = {countS, countT};
  const std::size_t dersSize[2] = {std::size_t{countS} * 3 * (p + 1), std::size_t{countT} * 3 * (q + 1)};
  QmgArray<double> block;
  QmgArray<uint32_t> spanBlock;
  if (dersSize[0] + dersSize[1] > 0xFFFFFFFFu || !block.Reserve(static_cast<uint32_t>(dersSize[0] + dersSize[1])) ||
      !spanBlock.Reserve(countS + countT))
    return QmgSurface::EvaluateGridSecondPartials(u, nu, v, nv, table);
  double* ders[2] = {block.Data(), block.Data() + dersSize[0]};
  uint32_t* spans[2] = {spanBlock.Data(), spanBlock.Data() + countS};
  double scale[2] = {0.0, 0.0};
  for (int k = 0; k < 2; ++k) {
    // Own direction k is the surface's direction m; a line takes the side
    // that follows it (the last the one before), turned by a map that
    // reverses the direction, as the evaluation turns it.
    const int m = m_bSwapped ? 1 - k : k;
    const QmgParam1d& map = *m_map[m];
    scale[k] = map.GetOwnScale();
    const double* values = m == 0 ? u : v;
    const uint32_t degree = m_uiDegree[k], width = degree + 1, top = std::min(2u, degree);
    for (uint32_t i = 0; i < counts[k]; ++i) {
      const double x = values[i];
      if (!std::isfinite(x)) return QmgSurface::EvaluateGridSecondPartials(u, nu, v, nv, table);
      bool side = i + 1 < counts[k];
      if (scale[k] < 0.0) side = !side;
      double own = 0.0;
      if (!QmgLocateSurfaceSpan(*this, k, map.ToOwn(x), side, &own, &spans[k][i]))
        return QmgSurface::EvaluateGridSecondPartials(u, nu, v, nv, table);
      double* line = ders[k] + std::size_t{i} * 3 * width;
      BasisDerivativesOfDegree(m_knots[k].Data(), spans[k][i], degree, top, own, line);
      std::fill(line + (top + 1) * width, line + 3 * width, 0.0);
    }
  }
  // The net's rows the s lines' spans reach, each summed on each t line.
  uint32_t first = 0, reach = 0;
  QmgArray<uint8_t> needBlock;
  QmgArray<double> rowBlock;
  if (!MarkRowsInReach(spans[0], countS, p, first, reach, needBlock) || !rowBlock.Reserve(reach * 12))
    return QmgSurface::EvaluateGridSecondPartials(u, nu, v, nv, table);
  const uint8_t* need = needBlock.Data();
  double* rows = rowBlock.Data();
  const double ku = m_map[0]->GetOwnScale(), kv = m_map[1]->GetOwnScale();
  const double* coefficients = m_coefficients.Data();
  for (uint32_t jt = 0; jt < countT; ++jt) {
    const double* lineT = ders[1] + std::size_t{jt} * 3 * (q + 1);
    if (m_bRational)
      RowSumsOfOrderTwoOfDegree<4>(coefficients, first, need, reach, nt, spans[1][jt] - q, q, lineT, rows);
    else
      RowSumsOfOrderTwoOfDegree<3>(coefficients, first, need, reach, nt, spans[1][jt] - q, q, lineT, rows);
    for (uint32_t is = 0; is < countS; ++is) {
      const double* lineS = ders[0] + std::size_t{is} * 3 * (p + 1);
      const double* spanRows = rows + std::size_t{spans[0][is] - p - first} * 12;
      double hom[36];
      if (m_bRational)
        ColumnSumOfOrderTwoOfDegree<4>(spanRows, p, lineS, hom);
      else
        ColumnSumOfOrderTwoOfDegree<3>(spanRows, p, lineS, hom);
      QmgVector3d own[9];
      if (!OwnTableOfGeneralOrder<2>(hom, 2, m_bRational, own))
        return QmgSurface::EvaluateGridSecondPartials(u, nu, v, nv, table);
      const uint32_t i = m_bSwapped ? jt : is, j = m_bSwapped ? is : jt;
      QmgVector3d* out = table + (std::size_t{i} * nv + j) * 9;
      // The own table placed as EvaluateDerivativesAt places it without a
      // placement: exchanged back, each partial times the maps' scales.
      double pu = 1.0;
      for (uint32_t a = 0; a <= 2; ++a) {
        double pv = 1.0;
        for (uint32_t b = 0; b <= 2; ++b) {
          const QmgVector3d& local = m_bSwapped ? own[b * 3 + a] : own[a * 3 + b];
          out[a * 3 + b] = a + b == 0 ? local : local * (pu * pv);
          pv *= kv;
        }
        pu *= ku;
      }
      for (uint32_t k = 0; k < 9; ++k)
        if (!qmg_geometry::IsFinite(out[k])) return QmgSurface::EvaluateGridSecondPartials(u, nu, v, nv, table);
    }
  }
  return 0;
}
