// The point/curve solver's work on the pieces of the curve's evaluation
// cache: the tangent-cone test of type 5 and the seeded local solves of a
// piece, with the pieces at constant distance reported as one range.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "geomlib/base/GxLineGeometry.h"
#include "geomlib/cache/GxCurveCache.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurveSolverSupport.h"
#include "geomlib/solvers/GxCurveGlobalSolvers.h"
#include "geomlib/solvers/GxFootFunctionBounds.h"

namespace {

// A piece end of this class or above continues smoothly.
constexpr uint32_t kSmoothClass = 3;
constexpr uint32_t kMaxSetAside = 6;

GxVector3d At(const double* data, int i) { return {data[3 * i], data[3 * i + 1], data[3 * i + 2]}; }

bool IsSightLineType(uint32_t type) { return type >= 10 && type <= 14; }

uint32_t OrderOf(uint32_t type) {
  return type == 3 || type == 4 || (type >= 9 && type <= 14) ? kGxOrderByValueThenParams : kGxOrderByFirstParam;
}

// What the Bernstein bounds of the foot function of Q tell of the feet on
// the range [a, b] of a leaf piece. None: the function keeps so far from
// zero that no test of the local solves could take a point of it for a foot
// (their acceptance by value, by the second tolerance, by the angle of the
// offset and by the point lying on the curve, each in the units of the
// function's scaling), so the seeds' solves would all come back empty. One:
// the function crosses zero once and is monotone, so every point a solve
// can accept lies about that one foot. Only a single Bezier piece is
// bounded, and only where the evaluation at b reads this piece's
// polynomial (a smooth end, or the curve's own end).
enum class PieceFeet { kUnknown, kNone, kOne };

PieceFeet BoundPieceFeet(const GxTreeNode* node, const GxCurve& curve, const GxVector3d& Q, double tolerance,
                         double b) {
  if (node->m_uiKind != kGxTreePiece) return PieceFeet::kUnknown;
  const auto* piece = static_cast<const GxCurvePiece*>(node->m_pRecord);
  if (piece == nullptr || piece->m_ucHasCurveData == 0 || piece->m_pCurve == nullptr) return PieceFeet::kUnknown;
  if (piece->m_uiEndCode < kGxContinuityC1) {
    GxExtent1d natural;
    curve.GetNaturalInterval(&natural);
    if (b < natural.m_dMax) return PieceFeet::kUnknown;
  }
  GxFootFunctionBounds bounds;
  if (!GxBoundFootFunction(piece->m_pCurve, Q, &bounds)) return PieceFeet::kUnknown;
  const double reach = std::max({std::fabs(Q.x), std::fabs(Q.y), std::fabs(Q.z)}) + bounds.offset + 1.0;
  const double roundOff = 1e-9 * (bounds.size + reach * (bounds.speed + 1.0));
  // The divisions by ten of the function's scaling: at most as many as the
  // fastest speed of the piece asks.
  uint32_t divisions = 0;
  for (double speed = bounds.speed; speed * speed > 10000.0 && divisions < 400; speed *= 0.1) ++divisions;
  if (divisions > 100) return PieceFeet::kUnknown;
  const double unit = std::pow(10.0, static_cast<double>(divisions));
  const double smallest = bounds.smallest - roundOff;
  if (smallest > 0.0 && smallest > 2.0 * std::max(1e-12, tolerance) * unit * unit &&
      smallest > 2e-12 * bounds.offset * bounds.speed && smallest > 2e-12 * unit * bounds.speed)
    return PieceFeet::kNone;
  if (bounds.smallest == 0.0 && GxBoundFootFunction(piece->m_pCurve, Q, &bounds, roundOff) && bounds.singleFoot)
    return PieceFeet::kOne;
  return PieceFeet::kUnknown;
}

}  // namespace

int GxCPGlobalSolver::MayContainSolution(const GxNodeList& list) {
  if (m_eProblemType == 10) {
    // Type 10 is signed by the side of the point from the curve; the
    // default test signs by the side of the second operand from the
    // first, so it is asked with the operands the other way round (the
    // rest of its measure is the same either way).
    GxNodeList swapped = list;
    std::swap(swapped.nodes[0], swapped.nodes[1]);
    return GxGlobalSolver::MayContainSolution(swapped);
  }
  if (m_eProblemType != 5) return GxGlobalSolver::MayContainSolution(list);
  const GxTreeNode* node = list.nodes[1];
  const GxCurvePieceRun* run = GxCurveCache::GetNodeRun(node);
  if (run == nullptr || m_pCache == nullptr) return kGxOutOfMemory;
  if ((node->m_uiKind != kGxTreePiece && node->m_uiKind != kGxTreeMergedRun) || run->m_dTurningAngle > 90.0) return 1;
  GxVector3d p0, p1;
  if (m_pCache->GetPieceRangeEnds(node, &p0, &p1) != kGxSuccess) return 1;
  double s = 0.0;
  return GxPointSegmentEndAngleExceeds(p0, p1, list.nodes[0]->m_oBox.m_oMin, 0.99, 1e-12, run->m_dTurningAngle, &s)
             ? 0
             : 1;
}

GxStatus GxCPGlobalSolver::LocalSolve(const GxNodeList& list, int* splitFurther) {
  *splitFurther = 0;
  const GxTreeNode* node = list.nodes[1];
  const GxCurvePieceRun* run = GxCurveCache::GetNodeRun(node);
  if (run == nullptr || m_pCache == nullptr || m_pCache->GetCurve() == nullptr) return kGxOutOfMemory;
  const uint32_t type = m_eProblemType;
  const double tol = m_dTolerance;
  const GxVector3d Q = list.nodes[0]->m_oBox.m_oMin;

  // The local solves run on the cached curve over the piece's range: the
  // pieces are exact parts of it, and the curve's own knot tables spare
  // the divisions of evaluating a piece's knots.
  const GxCurve& curve = *m_pCache->GetCurve();

  // 1. The piece cut to the solver's interval.
  const GxExtent1d whole = m_pCache->GetNodeInterval(node);
  if (whole.IsEmpty()) return kGxOutOfMemory;
  const GxExtent1d limits = m_pInterval != nullptr ? *m_pInterval : m_pCache->GetInterval();
  double a = whole.m_dMin, b = whole.m_dMax;
  if (a > limits.m_dMax || limits.m_dMin > b) return kGxSuccess;
  const uint32_t startClass = limits.m_dMin >= a ? 1 : run->m_uiStartCode;
  const uint32_t endClass = b >= limits.m_dMax ? 1 : run->m_uiEndCode;
  const double e = (std::fabs(a) + std::fabs(b) + 1.0) * 1e-12;
  bool clipped = false;
  if (a + e < limits.m_dMin || b - e > limits.m_dMax) {
    a = std::max(a, limits.m_dMin);
    b = std::min(b, limits.m_dMax);
    if (b - a < (std::fabs(b) + 1.0) * 1e-12) return kGxSuccess;
    clipped = true;
  }
  const GxExtent1d range{a, b};

  // 2. Pruning by the piece's slab volume.
  const GxParallelepiped* volume = GxCurveCache::GetNodeVolume(node);
  if (volume != nullptr && (type == 3 || type == 0)) {
    const double delta = volume->DistanceToPoint(Q);
    if (type == 3) {
      const double gap = std::max(0.0, delta - tol);
      if (gap * gap > m_dBestValue) return kGxSuccess;
    } else if (delta > tol) {
      return kGxSuccess;
    }
  }

  // 3. The tangent cone bounds where a perpendicular can be.
  const double cone = run->m_dTurningAngle;
  const bool coneTest =
      cone < 90.0 && (type == 5 || ((type == 3 || type == 4) && startClass >= kSmoothClass && endClass >= kSmoothClass));

  // 4. A closed or degenerate piece answers by its start point.
  GxVector3d P0, P1;
  GxStatus status = m_pCache->GetPieceRangeEnds(node, &P0, &P1);
  if (status != kGxSuccess) return status;
  if (clipped) {
    if ((status = curve.EvaluatePoint(a, &P0)) != kGxSuccess) return status;
    if ((status = curve.EvaluatePoint(b, &P1)) != kGxSuccess) return status;
  }
  auto record = [&](const GxSolution& found) {
    GxSolution s = found;
    s.paramCount = 1;
    s.curveCount = 1;
    s.curve1 = m_pCache->GetCurve();
    s.nodes[0] = list.nodes[0];
    s.nodes[1] = node;
    AddSolution(s, OrderOf(type));
  };
  if ((P1 - P0).SquaredLength() < 1e-24) {
    if (type != 0 && type != 3 && type != 4) return kGxSuccess;
    const double d = (P1 - Q).Length();
    if (type == 0 && d > tol) return kGxSuccess;
    GxSolution s{};
    s.kind = kGxSolutionPoint;
    s.a.value = d;
    s.a.t1 = a;
    record(s);
    return kGxSuccess;
  }

  // A piece end inside the curve where the curve is not smooth (a corner,
  // a cusp) is a candidate of its own: at a cusp the curve has no tangent
  // for a local solve to work with.
  if (type == 0 || type == 3 || type == 4) {
    const bool corner[2] = {startClass < kSmoothClass && limits.m_dMin < whole.m_dMin,
                            endClass < kSmoothClass && whole.m_dMax < limits.m_dMax};
    for (int k = 0; k < 2; ++k) {
      if (!corner[k]) continue;
      const double d = ((k == 0 ? P0 : P1) - Q).Length();
      if (type == 0 && d > tol) continue;
      GxSolution s{};
      s.kind = kGxSolutionPoint;
      s.a.value = d;
      s.a.t1 = k == 0 ? a : b;
      record(s);
    }
  }

  // An end of the solver's interval where the distance grows into the
  // curve is a nearest point of its own: the local solves, which look for
  // a stationary distance, may find none from there (a point lying on the
  // curve at its end leaves them nothing to follow). So is an end whose
  // slope is within its rounding of none, and, where only the nearest
  // point is kept, every end: the nearest point of an interval is a foot
  // or an end, and a foot within rounding of an end may escape the solves.
  if (type == 0 || type == 3) {
    const bool end[2] = {limits.m_dMin >= whole.m_dMin, whole.m_dMax >= limits.m_dMax};
    for (int k = 0; k < 2; ++k) {
      if (!end[k]) continue;
      GxVector3d d[2];
      const double t = k == 0 ? a : b;
      if (curve.Evaluate(t, 1, true, d) != kGxSuccess) continue;
      const double slope = Dot(d[0] - Q, d[1]);
      const double magnitude = std::max({std::fabs(d[0].x), std::fabs(d[0].y), std::fabs(d[0].z), std::fabs(Q.x),
                                         std::fabs(Q.y), std::fabs(Q.z)});
      const double rounding = 8.0 * std::numeric_limits<double>::epsilon() * magnitude * d[1].Length();
      const bool away = k == 0 ? slope < -rounding : slope > rounding;
      if (away && (type != 3 || m_bAllSolutions != 0)) continue;
      const double distance = (d[0] - Q).Length();
      if (type == 0 && distance > tol) continue;
      GxSolution s{};
      s.kind = kGxSolutionPoint;
      s.a.value = distance;
      s.a.t1 = t;
      record(s);
    }
  }

  // 5. The seeds: the foot on the chord, then the middle and the ends.
  double f = 0.0;
  const bool beyondCone = GxPointSegmentEndAngleExceeds(P0, P1, Q, 0.99, 1e-12, cone, &f);
  double seeds[4];
  uint32_t seedCount = 0;
  if (type != 6) seeds[seedCount++] = std::clamp(a + (b - a) * f, a, b);
  if (coneTest && beyondCone) return kGxSuccess;
  if (type != 0) {
    seeds[seedCount++] = a + 0.5 * (b - a);
    seeds[seedCount++] = a;
    seeds[seedCount++] = b;
  }

  // The data of the types that run on the curve's property solves.
  double frame[6] = {0, 0, 0, 0, 0, 0};
  double propertyValue = 0.0;
  int32_t kind = -1;
  if (IsSightLineType(type) || type == 19) {
    if (m_pTypeData == nullptr) return kGxOutOfMemory;
    if (type <= 12) {
      GxVector3d w = Cross(At(m_pTypeData, 1), At(m_pTypeData, 0));
      if ((status = w.Normalize()) != kGxSuccess) return status;
      kind = 16;
      frame[0] = w.x, frame[1] = w.y, frame[2] = w.z;
      propertyValue = -Dot(w, Q);
    } else if (type <= 14) {
      kind = type == 13 ? 20 : 21;
      const GxVector3d A = At(m_pTypeData, 0);
      frame[0] = Q.x, frame[1] = Q.y, frame[2] = Q.z;
      frame[3] = A.x, frame[4] = A.y, frame[5] = A.z;
      propertyValue = tol;
    } else {
      kind = 22;
      const GxVector3d L = At(m_pTypeData, 0), X = At(m_pTypeData, 1);
      frame[0] = X.x, frame[1] = X.y, frame[2] = X.z;
      frame[3] = L.x, frame[4] = L.y, frame[5] = L.z;
      propertyValue = Cross(Cross(L, Q - X), L).Length();
    }
  }
  const GxVector3d direction = m_pTypeData != nullptr ? At(m_pTypeData, 0) : GxVector3d{0, 0, 0};
  double localTolerance = tol;
  const double target = m_dTargetDistance;

  const PieceFeet feet = type == 5 ? BoundPieceFeet(node, curve, Q, tol, b) : PieceFeet::kUnknown;
  if (feet == PieceFeet::kNone) return kGxSuccess;

  // 6. The local solves.
  GxSolution aside[kMaxSetAside];
  uint32_t asideCount = 0;
  double vref = 1e20;
  const double scale = (std::max({std::fabs(Q.x), std::fabs(Q.y), std::fabs(Q.z)}) + 1.0) * 1e-12;
  for (uint32_t i = 0; i < seedCount; ++i) {
    const double seed = seeds[i];
    // A seed met before (the foot on the chord clamped to an end) would
    // only find its solution again, and set it aside twice.
    bool repeated = false;
    for (uint32_t j = 0; j < i; ++j) repeated = repeated || seeds[j] == seed;
    if (repeated) continue;
    uint32_t found = 0;
    GxSolution s{};
    if (kind < 0) {
      const uint32_t solveType = type == 0 ? 3u : type;
      status = curve.SolvePointCurveLocally(range, solveType, Q, &localTolerance, &target,
                                            m_pTypeData != nullptr ? &direction : nullptr, seed, &found, &s);
    } else {
      status = curve.SolveCurvePropertyLocally(range, kind, seed, &propertyValue, frame, &found, &s);
      if (status == kGxSuccess && found == 0 && (type == 13 || type == 14) &&
          ((i == seedCount - 2 && startClass < kSmoothClass) || (i == seedCount - 1 && endClass < kSmoothClass))) {
        // The extremum at a low-continuity end of the piece.
        GxVector3d C;
        if (curve.EvaluatePoint(seed, &C) == kGxSuccess) {
          s = GxSolution{};
          s.kind = kGxSolutionPoint;
          s.a.t1 = seed;
          s.a.value = GxSignedDistanceToSightLine(curve, seed, Q, direction, false, direction, type);
          found = 1;
        }
      }
    }
    // A seed whose solve finds nothing leaves the others theirs.
    if (status != kGxSuccess || found == 0) continue;
    if (type >= 10 && type <= 12) {
      s.a.value = GxSignedDistanceToSightLine(curve, s.a.t1, Q, At(m_pTypeData, 0), false, At(m_pTypeData, 1), type);
    } else if (type == 19) {
      GxVector3d C;
      if ((status = curve.EvaluatePoint(s.a.t1, &C)) != kGxSuccess) continue;
      s.a.value = GxAngleSeenFromOrigin(Q, C, At(m_pTypeData, 1), At(m_pTypeData, 0), At(m_pTypeData, 2));
    }
    const double v = s.a.value;
    if (i == 0) vref = v;
    if (type == 0 && v > tol) return kGxSuccess;
    if (type == 8 && v < -scale) continue;
    // On a piece of one foot the later seeds could only find it again.
    const bool last = feet == PieceFeet::kOne;
    if (std::fabs(s.a.t1 - seed) < 1e-12 && std::fabs(v - vref) < 1e-12) {
      if (asideCount < kMaxSetAside) aside[asideCount++] = s;
      if (last) break;
      continue;
    }
    record(s);
    if (last) break;
  }

  // The nearest or farthest point to a line may lie at a low-continuity
  // end of the piece (a domain end, a kink) even where a seed there ran to
  // an interior extremum: each such end is a candidate of its own, which
  // the best value keeps or trims.
  if (type == 13 || type == 14) {
    const bool lowEnd[2] = {startClass < kSmoothClass, endClass < kSmoothClass};
    for (int k = 0; k < 2; ++k) {
      if (!lowEnd[k]) continue;
      GxSolution s{};
      s.kind = kGxSolutionPoint;
      s.a.t1 = k == 0 ? a : b;
      s.a.value = GxSignedDistanceToSightLine(curve, s.a.t1, Q, direction, false, direction, type);
      record(s);
    }
  }

  // 7. Seeds that all stayed where they started at one value: a piece at
  // constant distance, reported as one range over it.
  if (asideCount < 3) {
    for (uint32_t k = 0; k < asideCount; ++k) record(aside[k]);
    return kGxSuccess;
  }
  const GxSolution* atStart = nullptr;
  const GxSolution* atEnd = nullptr;
  for (uint32_t k = 0; k < asideCount; ++k) {
    if (std::fabs(aside[k].a.t1 - a) < 1e-12) atStart = &aside[k];
    if (std::fabs(aside[k].a.t1 - b) < 1e-12) atEnd = &aside[k];
  }
  if (atStart == nullptr || atEnd == nullptr) return kGxSuccess;
  GxSolution r = *atStart;
  r.kind = kGxSolutionRange;
  r.b = atEnd->a;
  record(r);
  return kGxSuccess;
}
