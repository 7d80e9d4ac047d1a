/*
 * Prepares pairs of curve pieces for a search and supplies the tests that discard hopeless pairs.
 * GxReadCurvePiece fills a side record from a tree node; GxEndOfPair and GxChordClosestFractions
 * turn two such records into end points and start fractions. The rejection tests take plain
 * vectors, boxes or volumes and lean towards keeping a pair: true discards it, false decides
 * nothing. Cones and chord angles are compared in degrees.
 */
#include "geomlib/solvers/GxCurvePiecePair.h"

#include <algorithm>
#include <cmath>

#include "geomlib/base/GxLineGeometry.h"
#include "geomlib/cache/GxCurveCache.h"
#include "geomlib/curves/GxCurve.h"

namespace {
constexpr double kDegreesPerRadian = 180.0 / 3.141592653589793;
}  // namespace

// When *outside is set, range and chord have not been filled, so callers must test it before using
// the side.
GxStatus GxReadCurvePiece(const GxCurveCache& cache, const GxTreeNode* node, const GxExtent1d* interval,
                          bool evaluateEnds, GxCurvePieceSide* side, bool* outside) {
  *outside = false;
  const GxCurvePieceRun* run = GxCurveCache::GetNodeRun(node);
  if (run == nullptr || cache.GetCurve() == nullptr) return kGxOutOfMemory;
  side->node = node;
  side->curve = cache.GetCurve();
  side->natural = cache.GetNodeInterval(node);
  if (side->natural.IsEmpty()) return kGxOutOfMemory;
  side->firstPiece = run->m_uiFirst;
  side->cone = run->m_dTurningAngle;
  side->volume = GxCurveCache::GetNodeVolume(node);
  GxStatus status = cache.GetPieceRangeEnds(node, &side->start, &side->end);
  if (status != kGxSuccess) return status;
  const GxExtent1d limits = interval != nullptr ? *interval : cache.GetInterval();
  double a = side->natural.m_dMin, b = side->natural.m_dMax;
  // A piece that only touches the interval passes here and is dropped by the length test below:
  // [1, 2] against [0, 1] is cut to [1, 1].
  if (a > limits.m_dMax || limits.m_dMin > b) {
    *outside = true;
    return kGxSuccess;
  }
  side->startClass = limits.m_dMin >= a ? 1 : run->m_uiStartCode;
  side->endClass = b >= limits.m_dMax ? 1 : run->m_uiEndCode;
  // An overhang within this rounding margin is not cut, so the cached end points stay valid. For a
  // piece [0, 2] the margin is 3e-12.
  const double e = (std::fabs(a) + 1.0 + std::fabs(b)) * 1e-12;
  bool clipped = false;
  if (a < limits.m_dMin - e || b > limits.m_dMax + e) {
    a = std::max(a, limits.m_dMin);
    b = std::min(b, limits.m_dMax);
    if (std::fabs(b - a) < (std::fabs(b) + 1.0) * 1e-12) {
      *outside = true;
      return kGxSuccess;
    }
    clipped = true;
  }
  side->range = GxExtent1d{a, b};
  // The cached end points belong to the whole node, so a cut piece needs new ones before its chord
  // is formed.
  if (clipped || evaluateEnds) {
    if ((status = side->curve->EvaluatePoint(a, &side->start)) != kGxSuccess) return status;
    if ((status = side->curve->EvaluatePoint(b, &side->end)) != kGxSuccess) return status;
  }
  side->chord = side->end - side->start;
  return kGxSuccess;
}

// The result points into both arguments, which must outlive it. For e = 2 it describes the start
// of the second piece, with the first as the other.
GxPairEnd GxEndOfPair(const GxCurvePieceSide& first, const GxCurvePieceSide& second, int e) {
  GxPairEnd end{};
  end.onFirst = e < 2;
  end.own = end.onFirst ? &first : &second;
  end.other = end.onFirst ? &second : &first;
  const bool atStart = e % 2 == 0;
  end.treated = atStart ? end.own->startClass <= 2 : end.own->endClass <= 1;
  end.point = atStart ? end.own->start : end.own->end;
  end.parameter = atStart ? end.own->range.m_dMin : end.own->range.m_dMax;
  const GxExtent1d& r = end.other->range;
  end.from = std::min(r.m_dMin + 0.5 * (r.m_dMax - r.m_dMin), r.m_dMax);
  return end;
}

// The closest points are those of the unbounded lines, and each fraction is clamped on its own:
// (1.5, 0.4) becomes (1, 0.4) without solving v again for the new u.
void GxChordClosestFractions(const GxCurvePieceSide& first, const GxCurvePieceSide& second, double* u, double* v) {
  if (GxClosestPointsLineLine(first.start, first.chord, second.start, second.chord, u, v) == kGxSuccess) {
    *u = std::clamp(*u, 0.0, 1.0);
    *v = std::clamp(*v, 0.0, 1.0);
  } else {
    *u = *v = 0.5;
  }
}

// 120 degrees folds to 60 and returns just under 59.4, a margin against wrong rejections. Parallel
// directions also return a slightly negative value, so only the status tells a failure.
double GxFoldedChordAngle(const GxVector3d& a, const GxVector3d& b, GxStatus* status) {
  double angle = 0.0;
  *status = a.AngleBetween(b, &angle);
  if (*status != kGxSuccess) return -1.0;
  angle *= kDegreesPerRadian;
  if (angle > 90.0) angle = 180.0 - angle;
  return angle * 0.99 - 1e-12;
}

GxStatus GxChordAngleRejects(const GxVector3d& A0, const GxVector3d& dA, const GxVector3d& B0,
                             const GxVector3d& dB, double cone1, double cone2, bool* rejects) {
  *rejects = false;
  double u = 0.0, v = 0.0;
  // Chord lines without a unique closest pair, or more than 1e-12 apart, reject nothing. For lines
  // that meet at 50 degrees, about 49.5 is compared with the sum of the cones: 20 + 25 rejects, 25
  // + 25 does not.
  if (GxClosestPointsLineLine(A0, dA, B0, dB, &u, &v) != kGxSuccess) return kGxSuccess;
  if ((A0 + u * dA - (B0 + v * dB)).SquaredLength() >= 1e-24) return kGxSuccess;
  GxStatus status = kGxSuccess;
  const double folded = GxFoldedChordAngle(dA, dB, &status);
  if (status != kGxSuccess) return status;
  *rejects = folded > cone1 + cone2;
  return kGxSuccess;
}

bool GxChordDeviationRejects(const GxVector3d& A0, const GxVector3d& A1, const GxVector3d& B0,
                             const GxVector3d& B1, double cone) {
  double f0 = 0.0, f1 = 0.0;
  const double d0 = GxPointSegmentEndAngle(A0, A1, B0, &f0);
  const double d1 = GxPointSegmentEndAngle(A0, A1, B1, &f1);
  // The smaller angle must exceed the cone, so one end within it keeps the pair: 30 and 40 reject
  // against a cone of 25, 20 and 40 do not.
  return std::min(d0, d1) > cone && std::fabs(f0 - f1) < 1e-12;
}

bool GxBoxesApartBeyond(const GxExtent3d& a, const GxExtent3d& b, double grow) {
  // One separated axis is enough. The comparison is strict, so a gap equal to grow does not count
  // as apart.
  return a.m_oMax.x + grow < b.m_oMin.x || b.m_oMax.x + grow < a.m_oMin.x || a.m_oMax.y + grow < b.m_oMin.y ||
         b.m_oMax.y + grow < a.m_oMin.y || a.m_oMax.z + grow < b.m_oMin.z || b.m_oMax.z + grow < a.m_oMin.z;
}

bool GxVolumesApartBeyond(const GxParallelepiped& a, const GxParallelepiped& b, double reach) {
  // Tested on the volumes as given, because widening can make an empty interval look filled: [1,
  // 0] widened by 1 becomes [0, 1].
  const auto filled = [](const GxParallelepiped& v) {
    GxExtent1d e[3];
    v.GetIntervals(&e[0], &e[1], &e[2]);
    return e[0].m_dMin <= e[0].m_dMax && e[1].m_dMin <= e[1].m_dMax && e[2].m_dMin <= e[2].m_dMax;
  };
  // Widened by the reach along each of its unit directions, a volume holds
  // every point within the reach of it.
  return filled(a) && filled(b) && reach >= 0.0 && GxWidenedVolume(a, reach).IsSeparated(b, nullptr) != 0;
}

GxParallelepiped GxWidenedVolume(const GxParallelepiped& volume, double by) {
  GxParallelepiped out = volume;
  GxExtent1d e[3];
  out.GetIntervals(&e[0], &e[1], &e[2]);
  for (GxExtent1d& x : e) {
    x.m_dMin -= by;
    x.m_dMax += by;
  }
  out.SetIntervals(e[0], e[1], e[2]);
  return out;
}
