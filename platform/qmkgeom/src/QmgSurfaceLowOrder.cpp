// Scalar code: vector operations on these few values make the compiler
// reload pairs of values as one vector from memory, a load that stalls on
// the two separate stores that wrote them.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("no-tree-vectorize")
#endif

#include "QmgSurfaceLowOrder.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <typeinfo>

#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgPeriodicParam1d.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"

#define QMG_SOURCE_NAME "QmgSurfaceLowOrder.cpp"
#include "QmgSurfaceUtil.h"

namespace qmg_surface {

namespace {

// The x and y coordinates of a vector as one value of two lanes (GCC's
// vector extension; the operations act lane by lane, a scalar operand on
// both): the cylinder's placement in half the operations. Loads and
// stores are of the two coordinates at once: the first 16 bytes of a
// QmgVector3d.
typedef double Pair __attribute__((vector_size(16)));
static_assert(std::is_standard_layout_v<QmgVector3d> && offsetof(QmgVector3d, m_dX) == 0 &&
              offsetof(QmgVector3d, m_dY) == sizeof(double));

inline Pair LoadPair(const QmgVector3d& v) {
  Pair r;
  std::memcpy(&r, &v, sizeof r);
  return r;
}

inline void StorePair(Pair value, double z, QmgVector3d* v) {
  std::memcpy(static_cast<void*>(v), &value, sizeof value);
  v->m_dZ = z;
}

// |x| in each lane.
typedef long long Bits __attribute__((vector_size(16)));
inline Pair Abs(Pair x) { return reinterpret_cast<Pair>(reinterpret_cast<Bits>(x) & 0x7FFFFFFFFFFFFFFFLL); }

// The constants of SinCosInRange with the value in both lanes. The
// compiler would build each of them from its scalar (a load and a
// shuffle); read through a pointer it cannot see through, a constant is
// one load, or an operand of the operation that uses it.
struct SplatConstants {
  enum : int { kInverseStep, kRound, kStep1, kStepRest, kSin0, kSin1, kCos0, kCos1, kCount };
  alignas(16) double v[kCount][2];
  constexpr SplatConstants() : v() {
    using T = SinCosInRange;
    const double scalars[kCount] = {T::kInverseStep, T::kRound, T::kStep1,  T::kStepRest,
                                    T::kSin[0],      T::kSin[1], T::kCos[0], T::kCos[1]};
    for (int k = 0; k < kCount; ++k) v[k][0] = v[k][1] = scalars[k];
  }
};
inline constexpr SplatConstants kSplat;

// cos and sin of two angles at once, one in each lane: the operations of
// SinCosInRange lane by lane, so the same values to the bit (both angles
// within kSinCosRange).
struct SinCosPairInRange {
  Pair c, s;
  [[gnu::always_inline]] SinCosPairInRange(double x0, double x1) {
    using T = SinCosInRange;
    using K = SplatConstants;
    const SplatConstants* table = &kSplat;
    asm("" : "+r"(table));
    auto k = [table](int i) {
      Pair r;
      std::memcpy(&r, table->v[i], sizeof r);
      return r;
    };
    const Pair x = {x0, x1};
    const Pair rounded = x * k(K::kInverseStep) + k(K::kRound);
    const Pair n = rounded - k(K::kRound);
    const Pair y = x - n * k(K::kStep1);
    Pair r = y - n * k(K::kStepRest);
    const Bits bits = reinterpret_cast<Bits>(rounded);
    const uint64_t b0 = static_cast<uint64_t>(bits[0]), b1 = static_cast<uint64_t>(bits[1]);
    if (__builtin_expect(T::NearQuarterTurn(b0) || T::NearQuarterTurn(b1), 0)) {
      if (T::NearQuarterTurn(b0)) r[0] = T::ReducedNearQuarterTurn(y[0], n[0]);
      if (T::NearQuarterTurn(b1)) r[1] = T::ReducedNearQuarterTurn(y[1], n[1]);
    }
    const T::Entry& e0 = T::kTable[b0 & 511u];
    const T::Entry& e1 = T::kTable[b1 & 511u];
    const Pair sn = {e0.s, e1.s}, cn = {e0.c, e1.c}, sTail = {e0.sTail, e1.sTail}, cTail = {e0.cTail, e1.cTail};
    const Pair z = r * r;
    const Pair sr = r + (z * r) * (k(K::kSin0) + z * k(K::kSin1));
    const Pair cm1 = z * (k(K::kCos0) + z * k(K::kCos1));
    s = sn + ((sn * cm1 + sTail) + cn * sr);
    c = cn + ((cn * cm1 + cTail) - sn * sr);
  }
};

// The values' test for non-finite ones in one test of their sum: x * 0
// is 0 for a finite x and NaN otherwise, and the sum of finite values is
// finite unless it overflows. A false answer (a value not finite, or
// that overflow) is followed by the test of each value, so that only the
// values decide.
[[gnu::always_inline]] inline bool SumIsFinite(double sum) { return sum * 0.0 == 0.0; }

// The values' test for non-finite ones, decided beforehand where it can
// be: a surface whose factors (the placement's fifteen numbers, the
// kind's sizes, the maps' factors) are all of moderate size, none NaN,
// gives values far below the largest double: each is a sum of a few
// products of at most six such factors and of cos and sin, so below
// 2^605 when every factor is below 2^100. The sum of their magnitudes
// (NaN when one is NaN) against that bound; the test of the values is
// left for the others. sizes: the kind's numbers in lanes, as
// magnitudes.
static_assert(std::is_standard_layout_v<QmgAxis2Placement> && sizeof(QmgAxis2Placement) == 15 * sizeof(double) &&
              offsetof(QmgAxis2Placement, m_xAxis) == 0);

[[gnu::always_inline]] inline bool HasModerateFactors(const QmgAxis2Placement& placement, Pair sizes, double ku,
                                                      double kv) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&placement);
  Pair p[7];
  std::memcpy(p, bytes, sizeof p);
  const Pair last = {placement.m_scale.m_dZ, 0.0};
  const Pair m = ((Abs(p[0]) + Abs(p[1])) + (Abs(p[2]) + Abs(p[3]))) +
                 ((Abs(p[4]) + Abs(p[5])) + (Abs(p[6]) + Abs(last))) + (sizes + Abs(Pair{ku, kv}));
  return m[0] + m[1] <= 0x1p100;
}

// The placement of the local table of a surface of revolution whose
// points and partials are, in own parameters (the angle s around the
// axis; t along the meridian),
//   l0 = (p0 c, p0 s', z0), l1 = d/dt = (p1 c, p1 s', z1),
//   l2 = d/ds = (-p0 s', p0 c, 0), l3 = d2/dsdt = (-p1 s', p1 c, 0)
// with c, s' the cos and sin of s: the torus, the sphere and the cone.
// Two lanes throughout: the point and d/dt in one pair of lanes, d/ds
// and d2/dsdt in the other, each coordinate of space apart. Every value
// comes from the operations (and their order) of Place for these shapes,
// which it replaces: a product with -1 or a sum with -0 stands where a
// lane has no such operation (both exact).
//   p = (p0, p1), z = (z0, z1): in lanes.
//   sizes: the kind's numbers for HasModerateFactors, which decides
//   beforehand for the first partials of tori and spheres (for the cone's
//   shorter evaluation the test of the values costs less; the point
//   alone is placed by Place).
//   cs, ss: the cos and sin of the angle.
template <uint32_t kOrder, bool kDecideBefore>
[[gnu::always_inline]] inline uint32_t PlaceRevolved(const QmgSurface& surface, double cs, double ss, Pair p, Pair z,
                                                     Pair sizes, double ku, double kv, QmgVector3d* out) {
  const QmgAxis2Placement& pl = surface.m_placement;
  const bool moderate = kOrder == 1 && kDecideBefore && HasModerateFactors(pl, sizes, ku, kv);
  const double sz = pl.m_scale.m_dZ;
  // The placement's scaled columns (a product with a unit scale is exact).
  const QmgVector3d* ex = &pl.m_xAxis;
  const QmgVector3d* ey = &pl.m_yAxis;
  const double sx = pl.m_scale.m_dX, sy = pl.m_scale.m_dY;
  double x0 = ex->m_dX, x1 = ex->m_dY, x2 = ex->m_dZ;
  double y0 = ey->m_dX, y1 = ey->m_dY, y2 = ey->m_dZ;
  double z0 = pl.m_zAxis.m_dX, z1 = pl.m_zAxis.m_dY, z2 = pl.m_zAxis.m_dZ;
  // Unit scales (the usual placement) leave the axes as they are (the
  // products with 1 are exact); the same scales for every call on the
  // surface, so a branch.
  if (__builtin_expect(!(sx == 1.0 && sy == 1.0 && sz == 1.0), 0)) {
    x0 *= sx, x1 *= sx, x2 *= sx;
    y0 *= sy, y1 *= sy, y2 *= sy;
    z0 *= sz, z1 *= sz, z2 *= sz;
  }
  const Pair a = p * cs, b = p * ss;
  // Exchanged parameters exchange the two first partials and their
  // factors.
  const bool swapped = surface.m_bSwapped;
  const double kt = swapped ? ku : kv, ks = swapped ? kv : ku;
  // Point and d/dt: local coordinates (a, b, z) times (1, kt); placed
  // ((X a + Y b) + Z z) + origin (-0 in the lane of d/dt).
  const Pair kp = {1.0, kt};
  const Pair ap = a * kp, bp = b * kp, zp = z * kp;
  const Pair px = ((ap * x0 + bp * y0) + zp * z0) + Pair{pl.m_origin.m_dX, -0.0};
  const Pair py = ((ap * x1 + bp * y1) + zp * z1) + Pair{pl.m_origin.m_dY, -0.0};
  const Pair pz = ((ap * x2 + bp * y2) + zp * z2) + Pair{pl.m_origin.m_dZ, -0.0};
  QmgVector3d* dt = out + (swapped ? 2 : 1);
  QmgVector3d* ds = out + (swapped ? 1 : 2);
  Pair dx = {}, dy = {}, dz = {};
  if constexpr (kOrder == 1) {
    // d/ds and d2/dsdt: local (-b, a) times (ks, ku kv); placed
    // X (-b) + Y a = Y a - X b.
    const Pair kd = {ks, ku * kv};
    const Pair ad = a * kd, bd = b * kd;
    dx = ad * y0 - bd * x0;
    dy = ad * y1 - bd * x1;
    dz = ad * y2 - bd * x2;
    dt->m_dX = px[1];
    dt->m_dY = py[1];
    dt->m_dZ = pz[1];
    ds->m_dX = dx[0];
    ds->m_dY = dy[0];
    ds->m_dZ = dz[0];
    out[3].m_dX = dx[1];
    out[3].m_dY = dy[1];
    out[3].m_dZ = dz[1];
  }
  out[0].m_dX = px[0];
  out[0].m_dY = py[0];
  out[0].m_dZ = pz[0];
  if (__builtin_expect(moderate, 1)) return 0;
  // One test of the sum of the values (see SumIsFinite); the sums run as
  // a tree.
  Pair sum = (px + py) + pz;
  if constexpr (kOrder == 1) sum = sum + ((dx + dy) + dz);
  if (__builtin_expect(SumIsFinite(kOrder == 1 ? sum[0] + sum[1] : sum[0]), 1)) return 0;
  // x * 0 is 0 for a finite x and NaN otherwise.
  Pair probe = (px * 0.0 + py * 0.0) + pz * 0.0;
  double test = probe[0];
  if constexpr (kOrder == 1) {
    probe = probe + ((dx * 0.0 + dy * 0.0) + dz * 0.0);
    test = probe[0] + probe[1];
  }
  return test == 0.0 ? 0 : kQmgSurfaceBadArgument;
}

// Which coordinates of a local vector may be other than 0: all, x and y,
// z only, none. The placement skips the others (a product with 0 is not
// dropped by the compiler).
enum class Shape { kFull, kPlanar, kAxial, kZero };

// The local table to space: the placement's scaled columns and origin,
// then the maps' factors, and one test for non-finite values (the general
// case's test, done on the values before they are stored; 200, which the
// caller traces). Scalars throughout: the results are stored once,
// coordinate by coordinate.
// Entry shapes: of d/dt, d/ds and d2/dsdt (the point is full).
template <Shape kT, Shape kS, Shape kST>
[[gnu::always_inline]] inline uint32_t Place(const QmgSurface& surface, double ku, double kv, uint32_t order,
                                             const LocalTable& l, QmgVector3d* out) {
  const QmgAxis2Placement& p = surface.m_placement;
  const double sx = p.m_scale.m_dX, sy = p.m_scale.m_dY, sz = p.m_scale.m_dZ;
  // Unit scales (the usual placement) leave the axes as they are.
  double col[3][3] = {{p.m_xAxis.m_dX, p.m_xAxis.m_dY, p.m_xAxis.m_dZ},
                      {p.m_yAxis.m_dX, p.m_yAxis.m_dY, p.m_yAxis.m_dZ},
                      {p.m_zAxis.m_dX, p.m_zAxis.m_dY, p.m_zAxis.m_dZ}};
  if (!(sx == 1.0 && sy == 1.0 && sz == 1.0))
    for (int i = 0; i < 3; ++i) {
      col[0][i] *= sx;
      col[1][i] *= sy;
      col[2][i] *= sz;
    }
  // x * 0 is 0 for a finite x and NaN otherwise; the sums of these run
  // as a tree (a chain of additions would be the longest path of the
  // evaluation).
  auto probe = [](const double* r) { return (r[0] * 0.0 + r[1] * 0.0) + r[2] * 0.0; };
  // The maps' factor goes into the local coordinates first (fewer
  // products than scaling the placed vector).
  auto place = [&](Shape shape, const double* v, double k, double* r) {
    const double a = v[0] * k, b = v[1] * k, c = v[2] * k;
    for (int i = 0; i < 3; ++i) {
      switch (shape) {
        case Shape::kFull: r[i] = col[0][i] * a + col[1][i] * b + col[2][i] * c; break;
        case Shape::kPlanar: r[i] = col[0][i] * a + col[1][i] * b; break;
        case Shape::kAxial: r[i] = col[2][i] * c; break;
        case Shape::kZero: r[i] = 0.0; break;
      }
    }
  };
  auto store = [](const double* r, QmgVector3d* o) {
    o->m_dX = r[0];
    o->m_dY = r[1];
    o->m_dZ = r[2];
  };
  const double* v = l[0];
  const double point[3] = {col[0][0] * v[0] + col[1][0] * v[1] + col[2][0] * v[2] + p.m_origin.m_dX,
                           col[0][1] * v[0] + col[1][1] * v[1] + col[2][1] * v[2] + p.m_origin.m_dY,
                           col[0][2] * v[0] + col[1][2] * v[1] + col[2][2] * v[2] + p.m_origin.m_dZ};
  double test = probe(point);
  if (order == 1) {
    // Exchanged parameters exchange the two first partials.
    const bool swapped = surface.m_bSwapped;
    double dt[3], ds[3], dst[3];
    place(kT, l[1], swapped ? ku : kv, dt);
    place(kS, l[2], swapped ? kv : ku, ds);
    place(kST, l[3], ku * kv, dst);
    test = (test + probe(dt)) + (probe(ds) + (kST == Shape::kZero ? 0.0 : probe(dst)));
    store(dt, out + (swapped ? 2 : 1));
    store(ds, out + (swapped ? 1 : 2));
    store(dst, out + 3);
  } else if (__builtin_expect(SumIsFinite((point[0] + point[1]) + point[2]), 1)) {
    store(point, out);
    return 0;
  }
  store(point, out);
  return test == 0.0 ? 0 : kQmgSurfaceBadArgument;
}

// The identity placement (the B-spline surface has none of its own): the
// local vectors times the maps' factors, the values Place gives for that
// placement without its products by 0 and 1, and the same test. The rows
// are a local table's (double[3]) or an evaluation's vectors, read in place.
inline double Coordinate(const double* r, int i) { return r[i]; }
inline double Coordinate(const QmgVector3d& r, int i) { return i == 0 ? r.m_dX : (i == 1 ? r.m_dY : r.m_dZ); }
template <class Row>
[[gnu::always_inline]] inline uint32_t PlaceIdentity(const QmgSurface& surface, double ku, double kv, uint32_t order,
                                                     const Row* l, QmgVector3d* out) {
  auto probe = [](const auto& r) {
    return (Coordinate(r, 0) * 0.0 + Coordinate(r, 1) * 0.0) + Coordinate(r, 2) * 0.0;
  };
  auto scaled = [](const Row& r, double k) {
    return QmgVector3d(Coordinate(r, 0) * k, Coordinate(r, 1) * k, Coordinate(r, 2) * k);
  };
  double test = probe(l[0]);
  if (order == 1) {
    const bool swapped = surface.m_bSwapped;
    const double kt = swapped ? ku : kv, ks = swapped ? kv : ku, kst = ku * kv;
    const QmgVector3d dt = scaled(l[1], kt), ds = scaled(l[2], ks), dst = scaled(l[3], kst);
    test = (test + probe(dt)) + (probe(ds) + probe(dst));
    out[swapped ? 2 : 1] = dt;
    out[swapped ? 1 : 2] = ds;
    out[3] = dst;
  }
  out[0] = QmgVector3d(Coordinate(l[0], 0), Coordinate(l[0], 1), Coordinate(l[0], 2));
  return test == 0.0 ? 0 : kQmgSurfaceBadArgument;
}

// A failed placement's status, traced: the last step of the placing
// functions of the torus, the sphere and the cone, apart and cold, so that
// their callers pass on to them without a frame of their own (as to the
// cylinder's).
[[gnu::noinline, gnu::cold]] uint32_t TracedFailure(uint32_t status) { return QMG_FAIL(status); }

[[gnu::always_inline]] inline uint32_t Traced(uint32_t status) {
  if (__builtin_expect(status == 0, 1)) return 0;
  return TracedFailure(status);
}

// The torus and the sphere at angles within the range of SinCosInRange:
// functions without calls but the last step of a failure (a small frame,
// no saved registers); the status they give is traced. Both
// angles' cos and sin in one pair of lanes; (p0, p1) = (rho, d rho / dt)
// with rho = R + r cos t the distance from the axis (the sphere's R is
// none: no sum), (z0, z1) = (r sin t, r cos t). The point alone is
// placed the scalar way (as the cone's): the same operations on the point
// without the lanes of d/dt, which cost more than they save there.
template <uint32_t kOrder>
[[gnu::noinline]] uint32_t PlaceTorus(const QmgTorus& torus, double s, double t, double ku, double kv,
                                      QmgVector3d* out) {
  const SinCosPairInRange a(s, t);
  const double r = torus.m_dMinorRadius;
  if constexpr (kOrder == 0) {
    LocalTable own;
    const double rho = r * a.c[1] + torus.m_dMajorRadius;
    Set(own[0], rho * a.c[0], rho * a.s[0], r * a.s[1]);
    return Traced(Place<Shape::kFull, Shape::kPlanar, Shape::kPlanar>(torus, ku, kv, 0, own, out));
  }
  // r cos t + R and r (-sin t) + -0 (exact).
  const Pair p = r * Pair{a.c[1], -a.s[1]} + Pair{torus.m_dMajorRadius, -0.0};
  return Traced(PlaceRevolved<kOrder, true>(torus, a.c[0], a.s[0], p, r * Pair{a.s[1], a.c[1]},
                                            Abs(Pair{r, torus.m_dMajorRadius}), ku, kv, out));
}

template <uint32_t kOrder>
[[gnu::noinline]] uint32_t PlaceSphere(const QmgSphere& sphere, double s, double t, double ku, double kv,
                                       QmgVector3d* out) {
  const SinCosPairInRange a(s, t);
  const double r = sphere.m_dRadius;
  if constexpr (kOrder == 0) {
    LocalTable own;
    const double rc = r * a.c[1];
    Set(own[0], rc * a.c[0], rc * a.s[0], r * a.s[1]);
    return Traced(Place<Shape::kFull, Shape::kPlanar, Shape::kPlanar>(sphere, ku, kv, 0, own, out));
  }
  return Traced(PlaceRevolved<kOrder, true>(sphere, a.c[0], a.s[0], r * Pair{a.c[1], -a.s[1]}, r * Pair{a.s[1], a.c[1]},
                                            Abs(Pair{r, 0.0}), ku, kv, out));
}

[[gnu::noinline]] uint32_t EvaluateOtherLowOrder(const QmgSurface& surface, double s, double t, double ku, double kv,
                                                 uint32_t order, bool uSide, bool vSide, QmgVector3d* out);

// The cylinder, the most frequent kind, placed straight from the cos c
// and sin s of its angle: the radius and the scales of x and y go into
// those axes while the angle is being reduced, so that from c and s on a
// coordinate is two products and two sums (point: x c + y s + (z t + o);
// d/ds: y (c k) - x (s k) with the map's factor k; d/dt: the z axis times
// its scale and the map's factor; d2/dsdt: 0). The point alone (kOrder 0)
// or with the partials (1). The status is the caller's (traced), so that
// the caller passes on to this function without a frame of its own.
template <uint32_t kOrder>
[[gnu::noinline]] uint32_t PlaceCylinder(const QmgCylinder& cylinder, double s, double t, double ku, double kv,
                                         QmgVector3d* out) {
  const SinCosInRange ts(s);
  const QmgAxis2Placement& p = cylinder.m_placement;
  const double r = cylinder.m_dRadius;
  const QmgVector3d& axisX = p.m_xAxis;
  const QmgVector3d& axisY = p.m_yAxis;
  // The radius with the scales of x and y.
  const double rx = r * p.m_scale.m_dX, ry = r * p.m_scale.m_dY;
  const double sz = p.m_scale.m_dZ;
  if constexpr (kOrder == 0) {
    // The point alone: the same operations in scalars (shorter here than
    // the lanes below).
    const double zt = sz * t;
    auto coordinate = [&](double a, double b, double z, double o) {
      return (a * rx * ts.c + b * ry * ts.s) + (z * zt + o);
    };
    const double px = coordinate(axisX.m_dX, axisY.m_dX, p.m_zAxis.m_dX, p.m_origin.m_dX);
    const double py = coordinate(axisX.m_dY, axisY.m_dY, p.m_zAxis.m_dY, p.m_origin.m_dY);
    const double pz = coordinate(axisX.m_dZ, axisY.m_dZ, p.m_zAxis.m_dZ, p.m_origin.m_dZ);
    out->m_dX = px;
    out->m_dY = py;
    out->m_dZ = pz;
    if (__builtin_expect(SumIsFinite((px + py) + pz), 1)) return 0;
    // x * 0 is 0 for a finite x and NaN otherwise (see Place).
    if ((px * 0.0 + py * 0.0) + pz * 0.0 == 0.0) return 0;
    return EvaluateOtherLowOrder(cylinder, s, t, ku, kv, 0, true, true, out);
  }
  // Axes: x and y coordinates as pairs, z coordinates apart.
  const Pair x = LoadPair(axisX) * rx, y = LoadPair(axisY) * ry, z = LoadPair(p.m_zAxis);
  const double xz = axisX.m_dZ * rx, yz = axisY.m_dZ * ry, zz = p.m_zAxis.m_dZ;
  const double zt = sz * t;
  // The values' test, not HasModerateFactors: for the cylinder's few
  // values the test costs less than deciding beforehand (unlike the
  // torus's and the sphere's).
  const Pair point = (x * ts.c + y * ts.s) + (z * zt + LoadPair(p.m_origin));
  const double pointZ = (xz * ts.c + yz * ts.s) + (zz * zt + p.m_origin.m_dZ);
  Pair ds = {}, dt = {};
  double dsZ = 0.0, dtZ = 0.0;
  if constexpr (kOrder == 1) {
    // Exchanged parameters exchange the two first partials and their
    // factors. d/ds = Y (c k) - X (s k) with the map's factor k.
    const bool swapped = cylinder.m_bSwapped;
    const double ks = swapped ? kv : ku, kt = (swapped ? ku : kv) * sz;
    const double ck = ts.c * ks, sk = ts.s * ks;
    ds = y * ck - x * sk;
    dt = z * kt;
    dsZ = yz * ck - xz * sk;
    dtZ = zz * kt;
    StorePair(ds, dsZ, out + (swapped ? 1 : 2));
    StorePair(dt, dtZ, out + (swapped ? 2 : 1));
    out[3].m_dX = out[3].m_dY = out[3].m_dZ = 0.0;
  }
  StorePair(point, pointZ, out);
  Pair sum = point;
  double sumZ = pointZ;
  if constexpr (kOrder == 1) {
    sum = (sum + dt) + ds;
    sumZ = (sumZ + dtZ) + dsZ;
  }
  if (__builtin_expect(SumIsFinite((sum[0] + sum[1]) + sumZ), 1)) return 0;
  // x * 0 is 0 for a finite x and NaN otherwise (see Place).
  Pair probe = point * 0.0;
  double probeZ = pointZ * 0.0;
  if constexpr (kOrder == 1) {
    probe = (probe + dt * 0.0) + ds * 0.0;
    probeZ = (probeZ + dtZ * 0.0) + dsZ * 0.0;
  }
  if ((probe[0] + probe[1]) + probeZ == 0.0) return 0;
  // Non-finite values: the products are grouped otherwise than in the
  // general way (the radius times the scales first), which may overflow
  // where that way does not; that way decides (the cylinder has no sides).
  return EvaluateOtherLowOrder(cylinder, s, t, ku, kv, kOrder, true, true, out);
}

// The cone: (p0, p1) = (r + t k, k) with k the tangent of the
// semi-angle, (z0, z1) = (t, 1).
template <uint32_t kOrder>
[[gnu::noinline]] uint32_t PlaceCone(const QmgCone& cone, double s, double t, double ku, double kv, QmgVector3d* out) {
  const double k = cone.TanOfSemiAngle();
  if constexpr (kOrder == 0) {
    // The point alone: the scalar way is shorter here.
    LocalTable own;
    ConeLowOrder<SinCosInRange>(cone.m_dRadius, k, s, t, 0, own);
    return Traced(Place<Shape::kFull, Shape::kPlanar, Shape::kPlanar>(cone, ku, kv, 0, own, out));
  }
  const SinCosInRange a(s);
  return Traced(PlaceRevolved<kOrder, false>(cone, a.c, a.s, Pair{cone.m_dRadius + t * k, k}, Pair{t, 1.0}, Pair{},
                                             ku, kv, out));
}

// Other kinds: their EvaluateOwn, with the sides in own directions (a
// map that reverses its direction reverses the side). The entries they
// leave alone are 0. Apart, so that the quadrics' path keeps a small frame.
[[gnu::noinline]] uint32_t EvaluateOtherLowOrder(const QmgSurface& surface, double s, double t, double ku, double kv,
                                                 uint32_t order, bool uSide, bool vSide, QmgVector3d* out) {
  const bool swapped = surface.m_bSwapped;
  bool sSide = swapped ? vSide : uSide, tSide = swapped ? uSide : vSide;
  if ((swapped ? kv : ku) < 0.0) sSide = !sSide;
  if ((swapped ? ku : kv) < 0.0) tSide = !tSide;
  // Only the entries of the order are cleared, one store each (a cleared
  // array of four became a string store that cost more than placing).
  const uint32_t n = order == 0 ? 1 : 4;
  alignas(QmgVector3d) unsigned char storage[sizeof(QmgVector3d) * 4];
  QmgVector3d* table = reinterpret_cast<QmgVector3d*>(storage);
  for (uint32_t k = 0; k < n; ++k) new (table + k) QmgVector3d(0.0, 0.0, 0.0);
  uint32_t status = surface.EvaluateOwn(s, t, order, table, sSide, tSide);
  if (status != 0) return status;
  LocalTable own;
  for (uint32_t k = 0; k < n; ++k) Set(own[k], table[k].m_dX, table[k].m_dY, table[k].m_dZ);
  status = surface.m_placement == QmgAxis2Placement()
               ? PlaceIdentity(surface, ku, kv, order, own, out)
               : Place<Shape::kFull, Shape::kFull, Shape::kFull>(surface, ku, kv, order, own, out);
  return status == 0 ? 0 : QMG_FAIL(status);
}

// Whether the placement is the identity, as its comparison with the
// default placement tells: the bytes of the default first (one comparison
// of the block for the usual placement), the comparison itself otherwise
// (a signed zero, say).
inline bool IsIdentityPlacement(const QmgAxis2Placement& placement) {
  static const QmgAxis2Placement identity;
  return std::memcmp(&placement, &identity, sizeof placement) == 0 || placement == identity;
}

// The B-spline surface (the geometry converted for meshing, walked point
// by point): EvaluateOtherLowOrder's values and statuses with its own
// EvaluateOwn called directly and its table placed where it lies (the
// evaluation writes every entry of the order, or fails before writing).
// A placement other than the identity takes the general way.
[[gnu::noinline]] uint32_t EvaluateBSplineLowOrder(const QmgBSplineSurface& surface, double s, double t, double ku,
                                                   double kv, uint32_t order, bool uSide, bool vSide,
                                                   QmgVector3d* out) {
  if (!IsIdentityPlacement(surface.m_placement))
    return EvaluateOtherLowOrder(surface, s, t, ku, kv, order, uSide, vSide, out);
  const bool swapped = surface.m_bSwapped;
  bool sSide = swapped ? vSide : uSide, tSide = swapped ? uSide : vSide;
  if ((swapped ? kv : ku) < 0.0) sSide = !sSide;
  if ((swapped ? ku : kv) < 0.0) tSide = !tSide;
  alignas(QmgVector3d) unsigned char storage[sizeof(QmgVector3d) * 4];
  QmgVector3d* l = reinterpret_cast<QmgVector3d*>(storage);
  if (const uint32_t status = surface.QmgBSplineSurface::EvaluateOwn(s, t, order, l, sSide, tSide); status != 0)
    return status;
  const uint32_t placed = PlaceIdentity(surface, ku, kv, order, l, out);
  return placed == 0 ? 0 : QMG_FAIL(placed);
}

// A map whose ToOwn and GetOwnScale are its scale and offset: the two
// plain kinds (a false answer only costs the general way).
inline bool IsPlainMap(const QmgParam1d& map) {
  const std::type_info* type = &typeid(map);
  return type == &typeid(QmgPeriodicParam1d) || type == &typeid(QmgParam1d);
}

// The maps through their own functions, then the kind's EvaluateOwn.
[[gnu::noinline]] uint32_t EvaluateThroughMaps(const QmgSurface& surface, const QmgVector2d& uv, uint32_t order,
                                               bool uSide, bool vSide, QmgVector3d* out) {
  const double a = surface.m_map[0]->ToOwn(uv.m_dX), b = surface.m_map[1]->ToOwn(uv.m_dY);
  const double ku = surface.m_map[0]->GetOwnScale(), kv = surface.m_map[1]->GetOwnScale();
  const bool swapped = surface.m_bSwapped;
  return EvaluateOtherLowOrder(surface, swapped ? b : a, swapped ? a : b, ku, kv, order, uSide, vSide, out);
}

}  // namespace

uint32_t EvaluateLowOrder(const QmgSurface& surface, const QmgVector2d& uv, uint32_t order, bool uSide, bool vSide,
                          QmgVector3d* out) {
  if (out == nullptr || !surface.m_map[0] || !surface.m_map[1]) return QMG_FAIL(kQmgSurfaceBadArgument);
  const QmgParam1d& mapU = *surface.m_map[0];
  const QmgParam1d& mapV = *surface.m_map[1];
  // Plain linear maps (the usual ones) are read directly; others (a map
  // over a reference) through their own functions, apart.
  if (!IsPlainMap(mapU) || !IsPlainMap(mapV)) {
    if (!std::isfinite(uv.m_dX) || !std::isfinite(uv.m_dY)) return QMG_FAIL(kQmgSurfaceBadArgument);
    return EvaluateThroughMaps(surface, uv, order, uSide, vSide, out);
  }
  // The test of (u, v) for non-finite values is left to the kinds' paths
  // below where they test their own parameters anyway: scale u + offset is
  // not finite when u is not (the product of an infinity, with 0 too, is
  // not finite), so an angle within range comes from a finite parameter,
  // and a non-finite length along the axis makes every coordinate of the
  // point non-finite, which their test of the values sends to the general
  // path below.
  const double a = mapU.Map(uv.m_dX), b = mapV.Map(uv.m_dY);
  const double ku = mapU.m_dScale, kv = mapV.m_dScale;
  const bool swapped = surface.m_bSwapped;
  const double s = swapped ? b : a, t = swapped ? a : b;
  // The kind from the object's type information, without a call. (Two
  // copies of a type's information, were a build to make them, would only
  // send the kind to the general path.) Angles beyond the range of
  // SinCosInRange take the general path too.
  const std::type_info* type = &typeid(surface);
  auto inRange = [](double angle) { return std::fabs(angle) <= kSinCosRange; };
  // The most frequent kinds first.
  if (type == &typeid(QmgCylinder) && inRange(s)) {
    const QmgCylinder& cylinder = static_cast<const QmgCylinder&>(surface);
    return order == 0 ? PlaceCylinder<0>(cylinder, s, t, ku, kv, out) : PlaceCylinder<1>(cylinder, s, t, ku, kv, out);
  }
  if (type == &typeid(QmgTorus) && inRange(s) && inRange(t)) {
    const QmgTorus& torus = static_cast<const QmgTorus&>(surface);
    return order == 0 ? PlaceTorus<0>(torus, s, t, ku, kv, out) : PlaceTorus<1>(torus, s, t, ku, kv, out);
  }
  if (type == &typeid(QmgSphere) && inRange(s) && inRange(t)) {
    const QmgSphere& sphere = static_cast<const QmgSphere&>(surface);
    return order == 0 ? PlaceSphere<0>(sphere, s, t, ku, kv, out) : PlaceSphere<1>(sphere, s, t, ku, kv, out);
  }
  if (type == &typeid(QmgCone) && inRange(s)) {
    const QmgCone& cone = static_cast<const QmgCone&>(surface);
    return order == 0 ? PlaceCone<0>(cone, s, t, ku, kv, out) : PlaceCone<1>(cone, s, t, ku, kv, out);
  }
  if (!std::isfinite(uv.m_dX) || !std::isfinite(uv.m_dY)) return QMG_FAIL(kQmgSurfaceBadArgument);
  if (type == &typeid(QmgBSplineSurface))
    return EvaluateBSplineLowOrder(static_cast<const QmgBSplineSurface&>(surface), s, t, ku, kv, order, uSide, vSide,
                                   out);
  return EvaluateOtherLowOrder(surface, s, t, ku, kv, order, uSide, vSide, out);
}

}  // namespace qmg_surface
