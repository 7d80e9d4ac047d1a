/*
 * Finds the parameters where a curve has a given property by pruning the cache's box tree and
 * solving locally on what remains. MayContainSolution drops nodes by bounds on their boxes,
 * ChooseSplit orders the two children, and LocalSolve cuts a node's range to the interval, tests
 * special ends, gathers seeds and passes each hit through Record. Kinds 17 to 21 are also pruned
 * against m_dBestValue, which this code reads but doesn't set. When a bound can't be computed for
 * lack of data or a failed helper, the node is kept.
 */
#include "geomlib/solvers/GxCurvePropertyGS.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "geomlib/base/GxLineGeometry.h"
#include "geomlib/cache/GxCurveCache.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurveSolverSupport.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// An end whose continuity class is below this is a corner (or an end of
// the interval) and is looked at on its own.
constexpr uint32_t kSmoothClass = 3;

// Triple 0 is the line's point P0, triple 1 its direction L and triple 2 the reference R, so the
// axis kinds need nine numbers here.
GxVector3d At(const double* data, int i) { return {data[3 * i], data[3 * i + 1], data[3 * i + 2]}; }

bool IsAxisKind(int32_t kind) { return kind >= 17 && kind <= 19; }

// Each bit of i picks the maximum on one axis: i = 5 (binary 101) gives maximum x, minimum y and
// maximum z.
void BoxCorners(const GxExtent3d& b, GxVector3d corners[8]) {
  for (int i = 0; i < 8; ++i)
    corners[i] = {(i & 1) != 0 ? b.m_oMax.x : b.m_oMin.x, (i & 2) != 0 ? b.m_oMax.y : b.m_oMin.y,
                  (i & 4) != 0 ? b.m_oMax.z : b.m_oMin.z};
}

// Whether the plane values of the points change sign or come within the
// tolerance (against the reference value's sign).
bool PlaneMeetsPoints(const GxVector3d corners[8], const GxVector3d& n, double d, double reference, double tol) {
  // The plane value is linear, so if all eight corners lie on one side by at least the tolerance,
  // everything between them does too.
  for (int i = 0; i < 8; ++i) {
    const double s = Dot(n, corners[i]) + d;
    if (std::fabs(s) < tol || (s < 0.0) != (reference < 0.0)) return true;
  }
  return false;
}

// Seeds for the crossings of the plane n.x + d = 0 by the curve over the
// range, from the signed plane values of evenly spaced points: a start in
// each run where the sign changes and at each local least magnitude (a
// touch). Bounded: a fixed count of evaluations per piece run.
GxStatus SeedPlaneCrossingsFromSamples(const GxCurve& curve, const GxExtent1d& range, const GxVector3d& n, double d,
                                       GxTA<double>& seeds) {
  constexpr int kSamples = 16;
  double t[kSamples + 1], f[kSamples + 1];
  for (int i = 0; i <= kSamples; ++i) {
    // The last sample takes m_dMax itself, so rounding can't carry it past the range.
    t[i] = i == kSamples ? range.m_dMax : range.m_dMin + (range.m_dMax - range.m_dMin) * i / kSamples;
    GxVector3d C;
    const GxStatus status = curve.EvaluatePoint(t[i], &C);
    if (status != kGxSuccess) return status;
    f[i] = Dot(n, C) + d;
  }
  for (int i = 0; i < kSamples; ++i) {
    if ((f[i] < 0.0) != (f[i + 1] < 0.0)) seeds.Add(0.5 * (t[i] + t[i + 1]));
    // The sign tests keep a touch apart from a crossing: values 3, 1, 2 seed the middle sample,
    // while 3, 1, -2 seed just the midpoint of the last two.
    if (i > 0 && std::fabs(f[i]) <= std::fabs(f[i - 1]) && std::fabs(f[i]) <= std::fabs(f[i + 1]) &&
        (f[i - 1] < 0.0) == (f[i] < 0.0) && (f[i + 1] < 0.0) == (f[i] < 0.0))
      seeds.Add(t[i]);
  }
  return kGxSuccess;
}

}  // namespace

// A null cache is accepted and gives the base a null tree. The interval, value and data are held
// as pointers and read during the search.
GxCurvePropertyGS::GxCurvePropertyGS(GxCurveCache* cache, const GxExtent1d* interval, int32_t kind,
                                     const double* value, const double* data)
    : GxGlobalSolver(cache != nullptr ? cache->GetTree() : nullptr, 0),
      m_pCache(cache),
      m_pInterval(interval),
      m_iKind(kind),
      m_pValue(value),
      m_pData(data) {}

GxCurvePropertyGS::~GxCurvePropertyGS() = default;

bool GxCurvePropertyGS::AngleAbout(const GxVector3d& point, bool absoluteElevation, double* angle) const {
  const GxVector3d P0 = At(m_pData, 0), L = At(m_pData, 1), R = At(m_pData, 2);
  GxVector3d w = Cross(Cross(L, point - P0), L);
  // The radial part of the offset vanishes on the line, where no angle is defined; callers must
  // handle false before reading the angle.
  if (w.SquaredLength() < 1e-12) return false;
  w = (1.0 / w.Length()) * w;
  if (m_iKind == 17) {
    // pi/2 - acos(c) is the arcsine: for a unit R, c = 0.5 gives pi/6 and c = -0.5 gives -pi/6, or
    // pi/6 with absoluteElevation.
    const double c = Dot(w, R);
    *angle = kPi / 2.0 - GxSafeAcos(absoluteElevation ? std::fabs(c) : c);
    return true;
  }
  double a = 0.0;
  if (GxAngleAroundAxis(L, R, w, &a) != kGxSuccess) return false;
  // The fold comes before the lift for kind 19. In the other order -pi/2 would be lifted to 3 pi/2
  // and then folded to pi/2.
  if (a > kPi) a = 2.0 * kPi - a;
  if (m_iKind == 19 && a < 0.0) a += 2.0 * kPi;
  *angle = a;
  return true;
}

double GxCurvePropertyGS::AcrossDistance(const GxVector3d& point) const {
  const GxVector3d P0 = At(m_pData, 0), L = At(m_pData, 1);
  GxVector3d q;
  // If the projection fails, the full distance to P0 stands in; it is never less than the distance
  // across the line.
  if (GxProjectPointOnPlane(point, P0, L, &q) != kGxSuccess) return (point - P0).Length();
  return (P0 - q).Length();
}

int GxCurvePropertyGS::MayContainSolution(const GxNodeList& list) {
  const GxTreeNode* node = list.nodes[0];
  const GxCurvePieceRun* run = GxCurveCache::GetNodeRun(node);
  if (run == nullptr) return kGxOutOfMemory;
  const int32_t kind = m_iKind;
  const double tol = m_dTolerance, bound = m_dBestValue;
  GxVector3d centre;
  double radius = 0.0;
  // The sphere around the box gives cheap distance bounds for the tests below.
  node->m_oBox.GetCenterAndRadius(&centre, &radius);
  const bool needsData = kind == 0 || kind == 16 || (kind >= 17 && kind <= 22);
  if (needsData && m_pData == nullptr) return 1;
  if (kind == 20 || kind == 21) {
    const double d = AcrossDistance(centre);
    if (kind == 20) {
      // The nearest the sphere can come to the line. With d = 10, radius 2 and no tolerance, e * e
      // is 64, so a best value of 49 drops the node. Without the clamp at zero, a sphere reaching
      // the line would give a negative e with a misleading square.
      const double e = std::max(0.0, d - radius - tol);
      return e * e > bound ? 0 : 1;
    }
    // For the farthest point the bound is turned round: d = 10 and radius 2 reach at most 144, so
    // a best value of 150 drops the node.
    const double f = d + radius + tol;
    return bound > f * f ? 0 : 1;
  }
  if (IsAxisKind(kind)) {
    GxVector3d corners[8];
    BoxCorners(node->m_oBox, corners);
    for (const GxVector3d& corner : corners) {
      double a = 0.0;
      if (!AngleAbout(corner, false, &a)) return 1;
      // |a| * a squares the angle but keeps its sign, so -2 becomes -4 and the order is preserved.
      // One corner that could beat the best value is enough to keep the node.
      if (bound > std::fabs(a) * a + 1e-6) return 1;
    }
    return 0;
  }
  if (kind == 22) {
    if (m_pValue == nullptr) return 1;
    const GxVector3d P0 = At(m_pData, 0), L = At(m_pData, 1);
    const GxVector3d w = Cross(Cross(L, centre - P0), L);
    // The sphere misses the cylinder when its centre is farther from the surface than its radius:
    // at distance 9 from the line with r = 5, the gap 4 drops a radius of 3 but keeps 4.5.
    return std::fabs(w.Length() - *m_pValue) - tol > radius ? 0 : 1;
  }
  if (kind == 16) {
    if (m_pValue == nullptr) return 1;
    const GxVector3d n = At(m_pData, 0);
    const double d = *m_pValue;
    const double s = Dot(n, centre) + d;
    if (std::fabs(s) > tol + radius) return 0;
    // A centre already within the tolerance of the plane settles the box test, so the corners are
    // skipped.
    if (std::fabs(s) >= tol) {
      GxVector3d corners[8];
      BoxCorners(node->m_oBox, corners);
      if (!PlaneMeetsPoints(corners, n, d, s, tol)) return 0;
    }
    // A single piece also has a parallelepiped around it, giving a second chance to rule out the
    // plane when the box can't.
    if (node->m_uiKind != kGxTreePiece) return 1;
    const GxParallelepiped* volume = GxCurveCache::GetNodeVolume(node);
    GxVector3d corners[8];
    if (volume == nullptr || volume->GetCorners(corners) != kGxSuccess) return 1;
    const double first = Dot(n, corners[0]) + d;
    if (std::fabs(first) < tol) return 1;
    return PlaneMeetsPoints(corners, n, d, first, tol) ? 1 : 0;
  }
  if (node->m_uiKind != kGxTreePiece && node->m_uiKind != kGxTreeMergedRun) return 1;
  if (run->m_dTurningAngle > 90.0 || kind != 0) return 1;
  // Kind 0: every tangent lies within the cone about the chord, so none is
  // across D when the chord's angle with D is farther from a right angle.
  GxVector3d start, end;
  if (m_pCache->GetPieceRangeEnds(node, &start, &end) != kGxSuccess) return 1;
  double a = 0.0;
  if ((end - start).AngleBetween(At(m_pData, 0), &a) != kGxSuccess) return 1;
  // The turning angle is in degrees. With 20 degrees, a chord at 60 degrees to D is 30 off a right
  // angle and is dropped; at 75 degrees it is 15 off and is kept.
  return std::fabs(a - kPi / 2.0) > run->m_dTurningAngle * kPi / 180.0 ? 0 : 1;
}

GxStatus GxCurvePropertyGS::ChooseSplit(const GxNodeList& list, uint32_t* index, int* secondFirst) {
  const int32_t kind = m_iKind;
  // Just the kinds compared with m_dBestValue gain from an order of their own: a good value met
  // early lets the other child be dropped.
  if (kind < 17 || kind > 21 || m_pData == nullptr) return GxGlobalSolver::ChooseSplit(list, index, secondFirst);
  *index = 0;
  *secondFirst = 0;
  const GxTreeNode* node = list.nodes[0];
  if (node == nullptr || node->m_pLeft == nullptr || node->m_pRight == nullptr) return kGxOutOfMemory;
  GxVector3d c1, c2;
  node->m_pLeft->m_oBox.GetCenterAndRadius(&c1, nullptr);
  node->m_pRight->m_oBox.GetCenterAndRadius(&c2, nullptr);
  if (IsAxisKind(kind)) {
    double a1 = 0.0, a2 = 0.0;
    // If either centre lies on the axis the angles can't be compared, and the left child stays
    // first.
    if (!AngleAbout(c1, true, &a1) || !AngleAbout(c2, true, &a2)) return kGxSuccess;
    *secondFirst = a2 < a1 ? 1 : 0;
    return kGxSuccess;
  }
  // Kind 20 prefers the nearer child and kind 21 the farther one; a tie keeps the left child
  // first.
  const double d1 = AcrossDistance(c1), d2 = AcrossDistance(c2);
  *secondFirst = kind == 20 ? (d2 < d1 ? 1 : 0) : (d2 > d1 ? 1 : 0);
  return kGxSuccess;
}

// Fills in the node, curve and counts, so callers set just the kind, parameters and values. It
// uses m_pCache unchecked, relying on the test at the start of LocalSolve.
void GxCurvePropertyGS::Record(const GxTreeNode* node, const GxSolution& found, uint32_t order) {
  GxSolution s = found;
  s.paramCount = 1;
  s.nodes[0] = node;
  s.curveCount = 1;
  s.curve1 = m_pCache->GetCurve();
  AddSolution(s, order);
}

GxStatus GxCurvePropertyGS::LocalSolve(const GxNodeList& list, int* splitFurther) {
  *splitFurther = 0;
  const GxTreeNode* node = list.nodes[0];
  const GxCurvePieceRun* run = GxCurveCache::GetNodeRun(node);
  if (run == nullptr || m_pCache == nullptr || m_pCache->GetCurve() == nullptr) return kGxOutOfMemory;
  const int32_t kind = m_iKind;
  const double tol = m_dTolerance;

  // A single piece is solved on its own Bezier form; a run on the curve.
  const GxCurvePiece* piece =
      node->m_uiKind == kGxTreePiece ? static_cast<const GxCurvePiece*>(node->m_pRecord) : nullptr;
  // curve may point into this object, so it must stay in scope until the last local solve.
  std::optional<GxBSplineCurve> view;
  if (piece != nullptr && piece->m_pCurve != nullptr)
    view.emplace(piece->m_pCurve, m_pCache->GetCurve()->GetDimension(), 1);
  const GxCurve* curve = view.has_value() ? &*view : m_pCache->GetCurve();
  GxExtent1d range = m_pCache->GetNodeInterval(node);
  if (range.IsEmpty()) return kGxOutOfMemory;

  if (IsAxisKind(kind) && m_pData != nullptr) {
    const GxParallelepiped* volume = GxCurveCache::GetNodeVolume(node);
    GxVector3d corners[8];
    if (volume != nullptr && volume->GetCorners(corners) == kGxSuccess) {
      bool onAxis = false;
      double smallest = 1e20;
      for (const GxVector3d& corner : corners) {
        double a = 0.0;
        if (!AngleAbout(corner, false, &a)) {
          onAxis = true;
          break;
        }
        smallest = std::min(smallest, a);
      }
      // The box test repeated with the tighter volume. A corner on the axis has no angle, so it
      // turns this shortcut off.
      if (!onAxis && std::fabs(smallest) * smallest + 1e-6 > m_dBestValue) return kGxSuccess;
    }
  }

  // The piece's range cut to the solver's interval.
  const GxExtent1d whole = range;
  const GxExtent1d limits = m_pInterval != nullptr ? *m_pInterval : m_pCache->GetInterval();
  const double a = std::max(whole.m_dMin, limits.m_dMin), b = std::min(whole.m_dMax, limits.m_dMax);
  // The negated comparison also catches NaN. The least width grows with the parameter: for an
  // upper end of 9 it is 10 * 1e-12 = 1e-11.
  if (!(a <= b) || b - a < (std::fabs(whole.m_dMax) + 1.0) * 1e-12) return kGxSuccess;
  range = GxExtent1d{a, b};
  // Class 1 forces a look at an end set by the interval. For a node [0, 4] and limits [2, 8], the
  // start 2 gets class 1 and the end 4 keeps the run's own code.
  const uint32_t startClass = limits.m_dMin >= whole.m_dMin ? 1 : run->m_uiStartCode;
  const uint32_t endClass = whole.m_dMax >= limits.m_dMax ? 1 : run->m_uiEndCode;

  // The ends that are corners or ends of the interval.
  if (kind >= 16 && kind <= 19 && m_pData != nullptr && (kind != 16 || m_pValue != nullptr)) {
    for (int e = 0; e < 2; ++e) {
      // At a corner or an interval end the best value can occur without the tangent condition
      // holding, so the local solve could miss it.
      if ((e == 0 ? startClass : endClass) >= kSmoothClass) continue;
      const double te = e == 0 ? a : b;
      GxVector3d C;
      GxStatus status = curve->EvaluatePoint(te, &C);
      if (status != kGxSuccess) return status;
      GxSolution s{};
      s.kind = kGxSolutionPoint;
      s.a.t1 = te;
      if (kind == 16) {
        const GxVector3d n = At(m_pData, 0);
        const double value = std::fabs(Dot(n, C) + *m_pValue);
        if (value >= tol) continue;
        s.a.value = value;
        if (e == 0) {
          GxVector3d Cb, Cm;
          if ((status = curve->EvaluatePoint(b, &Cb)) != kGxSuccess) return status;
          // If both ends and this inner point are on the plane, the whole stretch is recorded as
          // one range and no seeds are tried. The point is off the middle, so a symmetric curve
          // crossing halfway doesn't pass as lying in the plane.
          if ((status = curve->EvaluatePoint(a + 0.4567 * (b - a), &Cm)) != kGxSuccess) return status;
          if (std::fabs(Dot(n, Cb) + *m_pValue) < tol && std::fabs(Dot(n, Cm) + *m_pValue) < tol) {
            s.kind = kGxSolutionRange;
            s.b = s.a;
            s.b.t1 = b;
            s.b.value = std::fabs(Dot(n, Cb) + *m_pValue);
            Record(node, s, kGxOrderByFirstParam);
            return kGxSuccess;
          }
        }
        Record(node, s, kGxOrderByFirstParam);
        continue;
      }
      const GxVector3d w = Cross(Cross(At(m_pData, 1), C - At(m_pData, 0)), At(m_pData, 1));
      // An end on the axis has no radial direction and so no value to record.
      if (w.SquaredLength() <= 1e-24) continue;
      if (!AngleAbout(C, false, &s.a.value)) continue;
      Record(node, s, kGxOrderByValueThenParams);
    }
  }

  // The seeds of the local solves.
  GxTA<double> seeds;
  if (kind == 4 || IsAxisKind(kind)) {
    seeds.Add(0.5 * (a + b));
  } else if (kind == 16) {
    if (m_pData == nullptr || m_pValue == nullptr) return kGxSuccess;
    for (uint32_t i = run->m_uiFirst; i <= run->m_uiLast; ++i) {
      const GxCurvePiece* p = m_pCache->GetPiece(i);
      if (p == nullptr) return kGxOutOfMemory;
      if (p->m_pCurve == nullptr) {
        // Pieces of an adapter curve carry no control polygon: the plane's
        // crossings are seeded from the signs of the curve's own points.
        const GxStatus status = SeedPlaneCrossingsFromSamples(*curve, range, At(m_pData, 0), *m_pValue, seeds);
        if (status != kGxSuccess) return status;
        // The samples already cover the node's whole range, so the remaining pieces would only
        // repeat them.
        break;
      }
      GxTA<double> crossings;
      // A curve crosses a plane no more often than its control polygon does, so the polygon's
      // crossings are natural starts.
      const GxStatus status = GxPlaneCrossingsOfControlPolygon(p->m_pCurve, *m_pValue, At(m_pData, 0), crossings);
      if (status != kGxSuccess) return status;
      for (uint32_t k = 0; k < crossings.GetCount(); ++k)
        if (crossings[k] >= a && crossings[k] <= b) seeds.Add(crossings[k]);
    }
    if (seeds.GetCount() == 0) return kGxSuccess;
  } else {
    // The midpoint goes first because a first seed that finds nothing ends the loop below. For [2,
    // 4] the order is 3, 2, 4, 2.5, 3.5.
    for (double s : {0.5, 0.0, 1.0, 0.25, 0.75}) seeds.Add(std::clamp(a + (b - a) * s, a, b));
  }

  const bool rankedByValue = (kind >= 11 && kind <= 14) || (kind >= 17 && kind <= 21);
  // A crossing met nearly tangentially may have a twin close by that the
  // same seeds lead back past; each crossing from the first seeds adds a
  // start near its twin.
  const uint32_t firstSeeds = seeds.GetCount();
  // The count is read again on each pass, so starts added below are tried too. They add none
  // themselves, which bounds the loop at twice firstSeeds.
  for (uint32_t i = 0; i < seeds.GetCount(); ++i) {
    uint32_t found = 0;
    GxSolution s{};
    // A failed local solve costs just this seed; the others are still tried.
    if (curve->SolveCurvePropertyLocally(range, kind, seeds[i], m_pValue, m_pData, &found, &s) != kGxSuccess)
      continue;
    // The hit is checked by the angle itself, in either sense of D: an angle of pi - 0.001 counts
    // as 0.001.
    if (found != 0 && kind == 4 && m_pData != nullptr) {
      GxVector3d d[2];
      const GxStatus status = curve->Evaluate(s.a.t1, 1, true, d);
      if (status != kGxSuccess) return status;
      double angle = 0.0;
      if (d[1].AngleBetween(At(m_pData, 0), &angle) != kGxSuccess) found = 0;
      else if (std::min(angle, kPi - angle) > tol) found = 0;
    }
    if (found == 0) {
      if (i == 0) break;
      continue;
    }
    Record(node, s, rankedByValue ? kGxOrderByValueThenParams : kGxOrderByFirstParam);
    if (kind == 16 && i < firstSeeds) {
      uint32_t twin = 0;
      double next = 0.0;
      const GxStatus status = GxCurvePlaneNextSeed(*curve, range, *m_pValue, At(m_pData, 0), s.a.t1, &twin, &next);
      if (status != kGxSuccess) return status;
      if (twin != 0) seeds.Add(next);
    }
  }
  return kGxSuccess;
}
