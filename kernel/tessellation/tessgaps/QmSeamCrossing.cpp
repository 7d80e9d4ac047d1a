/*
 * Walks the UV points of a loop's co-edges and splits each chord that is shorter across a seam
 * than inside the domain. A chord is classified by comparing its step with the step shifted by a
 * period, then its crossing is computed, and two points with one pool index are placed there, one
 * for each side of the seam. The context carries the chord's ends and the position from step to
 * step and from one co-edge to the next, so the co-edges must come in loop order with the one
 * flagged first at the head.
 */
#include "tessellation/tessgaps/QmSeamCrossing.h"

#include <algorithm>
#include <cmath>

#include "qmkgeom/QmKGeomLineRoutines.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSurfaceClosureTable.h"
#include "tessellation/tessgaps/QmStripeEntries.h"

namespace {
double Squared(const QmgVector3d& a, const QmgVector3d& b) {
  const double x = a.m_dX - b.m_dX, y = a.m_dY - b.m_dY, z = a.m_dZ - b.m_dZ;
  return x * x + y * y + z * z;
}
QmgVector3d Minus(const QmgVector3d& a, const QmgVector3d& b) {
  return QmgVector3d(a.m_dX - b.m_dX, a.m_dY - b.m_dY, a.m_dZ - b.m_dZ);
}
double Dot(const QmgVector3d& a, const QmgVector3d& b) { return a.m_dX * b.m_dX + a.m_dY * b.m_dY + a.m_dZ * b.m_dZ; }
QmgVector3d Cross(const QmgVector3d& a, const QmgVector3d& b) {
  return QmgVector3d(a.m_dY * b.m_dZ - a.m_dZ * b.m_dY, a.m_dZ * b.m_dX - a.m_dX * b.m_dZ,
                     a.m_dX * b.m_dY - a.m_dY * b.m_dX);
}
QmgVector3d Along(const QmgVector3d& p, const QmgVector3d& d, double s) {
  return QmgVector3d(p.m_dX + s * d.m_dX, p.m_dY + s * d.m_dY, p.m_dZ + s * d.m_dZ);
}
double Coordinate(const QmgVector2d& uv, bool isU) { return isU ? uv.m_dX : uv.m_dY; }
QmgVector2d Make(bool isU, double along, double across) {
  return isU ? QmgVector2d(along, across) : QmgVector2d(across, along);
}

// Distance from q to the line through p0 with direction d; false for a
// zero direction.
bool DistanceToLine(const QmgVector3d& q, const QmgVector3d& p0, const QmgVector3d& d, double& distance) {
  const double len = std::sqrt(Dot(d, d));
  // The cross product is divided by this length below, so a chord whose ends coincide has no
  // usable line.
  if (len < 1e-300) return false;
  const QmgVector3d c = Cross(Minus(q, p0), d);
  distance = std::sqrt(Dot(c, c)) / len;
  return true;
}

// The chord parameter s at which the 3D chord p0 + s d comes nearest to
// the iso curve through the crossing: the plane of a circle, the closest
// points of two lines. False for other kinds.
bool ChordParameterAtIso(const QmgCurve& iso, const QmgVector3d& p0, const QmgVector3d& d, double& s) {
  if (iso.GetType() == kQmgTypeCircle) {
    const QmgAxis2Placement& placement = iso.GetPlacement();
    // Zero when the chord runs parallel to the circle's plane, which then has no single crossing.
    const double den = Dot(d, placement.m_zAxis);
    if (std::fabs(den) < 1e-300) return false;
    s = Dot(Minus(placement.m_origin, p0), placement.m_zAxis) / den;
    return std::isfinite(s);
  }
  if (iso.GetType() == kQmgTypeLine) {
    const QmgInterval range = iso.GetInterval();
    QmgVector3d a, b;
    if (iso.Evaluate(range.m_dMin, 5e-9, 0, &a) != 0 || iso.Evaluate(range.m_dMax, 5e-9, 0, &b) != 0) return false;
    const QmgVector3d e = Minus(b, a);
    const QmgVector3d w = Minus(p0, a);
    const double aa = Dot(d, d), bb = Dot(d, e), cc = Dot(e, e), dd = Dot(d, w), ee = Dot(e, w);
    // Zero for parallel lines. Example: p0 = (0,0,0), d = (2,0,0), a = (1,-1,0), e = (0,2,0) give
    // den = 16 and s = 8 / 16 = 0.5, the point (1,0,0).
    const double den = aa * cc - bb * bb;
    if (std::fabs(den) < 1e-300) return false;
    s = (bb * ee - cc * dd) / den;
    return std::isfinite(s);
  }
  return false;
}

void OverwritePoint(QmEdgeTessPoint& point, double parameter, const QmgVector3d& p, uint32_t index,
                    const QmgVector2d& uv) {
  point.m_dParameter = parameter;
  point.m_oPoint = p;
  point.m_uiPoolIndex = index;
  point.m_oUV = uv;
}

// Replaces the crossing by a pair of points around the context's position. An end of the chord
// that already lies on the crossing within the tolerance is overwritten rather than doubled, so
// the array grows by zero, one or two points. On return the context's position and chord ends
// describe what follows the first seam point, ready for the test of the other seam.
void Split(QmLoopSeamContext& context, bool isU, double fraction, QmUVArray* uvArray,
           const QmgSurface* partnerSurface) {
  QmEdgeTessPointArray& points = *context.m_pPoints;
  const QmgSurface& surface = *context.m_pSurface;
  const QmSeamDescription& seams = context.m_oSeams;
  const double lo = isU ? seams.m_dUMin : seams.m_dVMin;
  const double hi = isU ? seams.m_dUMax : seams.m_dVMax;
  const double across = Coordinate(context.m_oCrossingUV, !isU);
  const QmgVector2d onSeam = Make(isU, hi, across);
  // The same place on the surface seen from the two bounds: onSeam has the maximum, farSide the
  // minimum. The bounds are written unchanged, so later code can compare them exactly.
  const QmgVector2d farSide = Make(isU, lo, across);
  context.m_oCrossingUV = onSeam;
  context.m_oCrossingFarUV = farSide;
  // On the U seam the v of the crossing is clamped into the domain.
  const double evalAcross = isU ? std::clamp(across, seams.m_dVMin, seams.m_dVMax) : across;
  if (surface.Evaluate(Make(isU, hi, evalAcross), &context.m_oCrossingPoint) != 0) return;
  uint32_t p = context.m_uiPosition;
  const uint32_t count = points.m_uiCount;
  if (count >= 2) {
    // At position 0 the chord starts in the previous co-edge, which is not in this array, so the
    // parameter is spaced over the array's first two points instead.
    const uint32_t a = p > 0 ? p - 1 : 0;
    const uint32_t b = p > 0 ? p : 1;
    context.m_dCrossingParameter = points[a].m_dParameter + fraction * (points[b].m_dParameter - points[a].m_dParameter);
  } else {
    context.m_dCrossingParameter = points[0].m_dParameter;
  }
  // A growing coordinate on a wrapping chord means that it leaves through the minimum. In a domain
  // 0 to 10, a chord from 1 to 9 gets its first point at 0 and its second at 10; from 9 to 1 the
  // order is 10, then 0.
  const bool fromLow = Coordinate(context.m_oCurrentUV, isU) > Coordinate(context.m_oPreviousUV, isU);
  const QmgVector2d uv1 = fromLow ? farSide : onSeam;
  const QmgVector2d uv2 = fromLow ? onSeam : farSide;
  const double parameter = context.m_dCrossingParameter;
  const QmgVector3d crossing = context.m_oCrossingPoint;
  uint32_t shared = kQmNoPoolIndex;
  QmPoolOfPoints& pool = *context.m_pPool;

  // First seam point, against the chord's start.
  QmgVector3d previousPoint, q1;
  const bool evaluated1 =
      surface.Evaluate(context.m_oPreviousUV, &previousPoint) == 0 && surface.Evaluate(uv1, &q1) == 0;
  // Measured in 3D, because the start may have the UV of either side of the seam and still be the
  // same point.
  const bool nearStart = evaluated1 && Squared(previousPoint, q1) <= context.m_dSquaredTolerance;
  // A chord ending on the seam (an edge point another face stored there,
  // with its pool point, that the projection put on the far side): both
  // seam points take that point's pool index, as the start's are taken
  // when the chord starts there.
  if (!nearStart && p < count && points[p].m_uiPoolIndex != kQmNoPoolIndex) {
    QmgVector3d endPoint, q2;
    if (surface.Evaluate(context.m_oCurrentUV, &endPoint) == 0 && surface.Evaluate(uv2, &q2) == 0 &&
        Squared(endPoint, q2) <= context.m_dSquaredTolerance)
      shared = points[p].m_uiPoolIndex;
  }
  // Position 0 has no predecessor in this array to overwrite, so there a point is inserted even
  // when the start is near.
  if (nearStart && p >= 1) {
    GetCrossingPointIndex(points, p - 1, crossing, shared, pool, true);
    OverwritePoint(points[p - 1], parameter, crossing, shared, uv1);
  } else {
    // The UV goes in before the point does, because InsertProjectedUV reads the neighbours of this
    // position from the points as they are before the insertion.
    if (uvArray != nullptr) InsertProjectedUV(points, p, q1, *uvArray, partnerSurface, context.m_dSquaredTolerance);
    // An index already taken from the chord's end is kept. Otherwise point 0 lends its index when
    // the chord starts on the crossing at position 0, and in the remaining cases a new pool point
    // is added.
    GetCrossingPointIndex(points, p > 0 ? p - 1 : 0, crossing, shared, pool, p == 0 && nearStart);
    QmEdgeTessPoint inserted;
    OverwritePoint(inserted, parameter, crossing, shared, uv1);
    InsertEdgeTessPoint(points, p, inserted);
    ++p;
    context.m_oPreviousUV = points[p - 1].m_oUV;
  }
  // Second seam point, against the chord's end.
  context.m_oCurrentUV = points[p].m_oUV;
  QmgVector3d currentPoint, q2;
  const bool evaluated2 =
      surface.Evaluate(context.m_oCurrentUV, &currentPoint) == 0 && surface.Evaluate(uv2, &q2) == 0;
  if (evaluated2 && Squared(currentPoint, q2) <= context.m_dSquaredTolerance) {
    // Both seam points receive the same shared index, which is what joins the two sides of the
    // seam in the mesh.
    OverwritePoint(points[p], parameter, crossing, shared, uv2);
  } else {
    if (uvArray != nullptr) InsertProjectedUV(points, p, q2, *uvArray, partnerSurface, context.m_dSquaredTolerance);
    QmEdgeTessPoint inserted;
    OverwritePoint(inserted, parameter, crossing, shared, uv2);
    InsertEdgeTessPoint(points, p, inserted);
    ++p;
  }
  // p is at least 1 here: either it was so on entry or the first insertion raised it. If a second
  // point was inserted, the chord left for the next test runs from that point to the old end;
  // otherwise it is the seam pair itself.
  context.m_uiPosition = p;
  context.m_oPreviousUV = points[p - 1].m_oUV;
  context.m_oCurrentUV = points[p].m_oUV;
}

// The wrap bytes of the chord in one direction.
void ClassifyChord(QmLoopSeamContext& context, bool isU, double period, bool tieBreak, double uMin, double uMax,
                   double vMax) {
  context.m_bWrapBackward = false;
  context.m_bWrapForward = false;
  const double pc = Coordinate(context.m_oPreviousUV, isU);
  const double cc = Coordinate(context.m_oCurrentUV, isU);
  const double d0 = std::fabs(cc - pc);
  const double dPlus = std::fabs(cc - (pc + period));
  const double dMinus = std::fabs(cc - (pc - period));
  // A flag is set when moving the start by one period brings it nearer to the end. With period 10,
  // a chord from 1 to 9 has d0 = 8 and dPlus = 2, so it wraps forward; from 9 to 1 dMinus is 2 and
  // it wraps backward.
  context.m_bWrapForward = d0 > dPlus;
  context.m_bWrapBackward = d0 > dMinus;
  if (!tieBreak || context.m_bWrapForward || context.m_bWrapBackward) return;
  // A chord along the top side that joins two co-edges: a wrap within the
  // tolerance follows the loop's orientation.
  if (std::fabs(context.m_oPreviousUV.m_dY - vMax) > 1e-12 || std::fabs(context.m_oCurrentUV.m_dY - vMax) > 1e-12)
    return;
  // Near zero when the step is close to half a period, where both ways round are about equally
  // long. With period 10 and a step of 4.9999, plus is 4.9999 - 5.0001 = -0.0002, which the strict
  // test above leaves unwrapped.
  const double plus = d0 - dPlus;
  if (context.m_dSquaredTolerance > plus * plus && 0.01 * (uMax - uMin) > std::fabs(plus) &&
      context.m_bLoopOrientationIs1)
    context.m_bWrapForward = true;
  const double minus = d0 - dMinus;
  if (context.m_dSquaredTolerance > minus * minus && 0.01 * (uMax - uMin) > std::fabs(minus) &&
      !context.m_bLoopOrientationIs1)
    context.m_bWrapBackward = true;
}
}  // namespace

void SetSeamDescription(QmLoopSeamContext& context, double uMin, double uMax, double vMin, double vMax,
                        double uPeriod, double vPeriod, bool closedU, bool closedV, const QmSeamLine& uSeam,
                        const QmSeamLine& vSeam) {
  // Split takes its bounds from this copy and not from the arguments of InsertSeamCrossings, so
  // later co-edges of the loop must be walked with the same domain.
  QmSeamDescription& s = context.m_oSeams;
  s.m_dUMin = uMin;
  s.m_dUMax = uMax;
  s.m_dVMin = vMin;
  s.m_dVMax = vMax;
  s.m_dUPeriod = uPeriod;
  s.m_dVPeriod = vPeriod;
  s.m_bClosedU = closedU;
  s.m_bClosedV = closedV;
  s.m_oUSeam = uSeam;
  s.m_oVSeam = vSeam;
}

void InsertSeamCrossings(QmLoopSeamContext& context, bool first, bool noSplit, double uMin, double uMax, double vMin,
                         double vMax, double uPeriod, double vPeriod, bool closedU, bool closedV,
                         const QmSeamLine& uSeam, const QmSeamLine& vSeam, QmUVArray* uvArray,
                         const QmgSurface* partnerSurface, const double* tolerance) {
  QmEdgeTessPointArray& points = *context.m_pPoints;
  if (points.m_uiCount == 0) return;
  // For a later co-edge the walk begins at point 0, whose chord starts at the previous UV left in
  // the context by the call before. The first co-edge has no such chord and begins at point 1.
  uint32_t p = 0;
  if (first) {
    SetSeamDescription(context, uMin, uMax, vMin, vMax, uPeriod, vPeriod, closedU, closedV, uSeam, vSeam);
    context.m_oPreviousUV = points[0].m_oUV;
    p = 1;
  }
  const QmgDomain domain(uMin, vMin, uMax, vMax);
  // The count is read again on each round because splits lengthen the array.
  while (p < points.m_uiCount) {
    context.m_uiPosition = p;
    context.m_oCurrentUV = points[p].m_oUV;
    // The U seam first; a split there moves the chord's ends for the V seam.
    auto test = [&](bool isU, double period, const QmSeamLine& seam) {
      // The tie rule is limited to U and to position 0, the chord that joins two co-edges.
      ClassifyChord(context, isU, period, isU && p == 0, uMin, uMax, vMax);
      if (!(context.m_bWrapForward || context.m_bWrapBackward) || noSplit || !seam.m_bPresent) return;
      context.m_ucCrossingTested = 1;
      double fraction = 0.0;
      // Without a crossing the chord stays whole, although its wrap flags remain set.
      if (ComputeSeamCrossing(isU, domain, seam, context.m_oPreviousUV, context.m_oCurrentUV, *context.m_pSurface,
                              context.m_oCrossingUV, fraction, tolerance) != 0)
        return;
      if (isU) SplitAtUSeam(context, fraction, uvArray, partnerSurface);
      else SplitAtVSeam(context, fraction, uvArray, partnerSurface);
    };
    if (closedU) test(true, uPeriod, uSeam);
    if (closedV) test(false, vPeriod, vSeam);
    // A split has moved the position to the chord's end, so the inserted points are not walked
    // again.
    p = context.m_uiPosition;
    context.m_oPreviousUV = points[p].m_oUV;
    context.m_uiPosition = p + 1;
    p = p + 1;
  }
  if (first) {
    // This waits until the walk is over because a split at position 1 can overwrite point 0 with a
    // seam point. The closing array is reset to this one point, with its pool index, for the chord
    // that returns to the loop's start.
    if (points[0].m_uiPoolIndex == kQmNoPoolIndex)
      points[0].m_uiPoolIndex = AddPointToPool(*context.m_pPool, points[0].m_oPoint);
    context.m_aClosing.m_uiCount = 0;
    AppendEdgeTessPoint(context.m_aClosing, points[0]);
  }
}

int32_t ComputeSeamCrossing(bool isU, const QmgDomain& domain, const QmSeamLine& seam, const QmgVector2d& previous,
                            const QmgVector2d& current, const QmgSurface& surface, QmgVector2d& outUV,
                            double& outFraction, const double* tolerance) {
  outFraction = 0.0;
  const double lo = isU ? domain.m_min.m_dX : domain.m_min.m_dY;
  const double hi = isU ? domain.m_max.m_dX : domain.m_max.m_dY;
  // Unwrapped chord: A the end nearer the maximum bound, B the other end
  // moved on by one period.
  const bool previousIsA = Coordinate(previous, isU) >= Coordinate(current, isU);
  const QmgVector2d& a = previousIsA ? previous : current;
  const QmgVector2d& other = previousIsA ? current : previous;
  // Moving the lower end up by the domain's width makes the wrapping chord a straight one that
  // passes the maximum bound. In U from 0 to 10, a chord from (9,2) to (1,4) becomes (9,2) to
  // (11,4).
  const QmgVector2d b = Make(isU, Coordinate(other, isU) + (hi - lo), Coordinate(other, !isU));
  // The ends are one period apart with equal cross coordinates, so the unwrapped chord has no
  // length and no direction to intersect. The crossing is the point itself at the maximum bound,
  // with fraction 0.
  if (std::fabs(a.m_dX - b.m_dX) <= 1e-12 && std::fabs(a.m_dY - b.m_dY) <= 1e-12) {
    outUV = Make(isU, hi, Coordinate(a, !isU));
    return 0;
  }
  // Intersection of the line A-B with the seam line.
  const double dx = b.m_dX - a.m_dX, dy = b.m_dY - a.m_dY;
  const double ex = seam.m_oEnd.m_dX - seam.m_oStart.m_dX, ey = seam.m_oEnd.m_dY - seam.m_oStart.m_dY;
  const double den = dx * ey - dy * ex;
  const double scale = std::max(std::hypot(dx, dy) * std::hypot(ex, ey), 1e-300);
  // The test is relative to both lengths, so it measures the angle between the lines and does not
  // depend on the size of the domain.
  if (std::fabs(den) <= 1e-12 * scale) return -1;
  // For the chord (9,2) to (11,4) and a seam at u = 10, s is 0.5 and the crossing is (10,3).
  const double s = ((seam.m_oStart.m_dX - a.m_dX) * ey - (seam.m_oStart.m_dY - a.m_dY) * ex) / den;
  if (!std::isfinite(s)) return -1;
  outUV = QmgVector2d(a.m_dX + s * dx, a.m_dY + s * dy);
  // Measured from the chord's start (the previous point).
  const double t = std::clamp(s, 0.0, 1.0);
  // s counts from A, so it is turned round when A is the chord's end. From u = 2 to u = 9, A is 9
  // and B is 12, s is 1/3, and the fraction from the start is 2/3.
  outFraction = previousIsA ? t : 1.0 - t;
  if (tolerance == nullptr) return 0;
  // Refinement: the crossing of the 3D chord with the iso curve of the
  // seam, when the straight UV chord strays from it.
  QmgVector3d q, p0, p1;
  if (surface.Evaluate(outUV, &q) != 0 || surface.Evaluate(previous, &p0) != 0 || surface.Evaluate(current, &p1) != 0)
    return 0;
  const QmgVector3d d = Minus(p1, p0);
  double distance = 0.0;
  // The straight UV result stands while its surface point lies within the tolerance of the 3D
  // chord. From here on each failure also returns 0 with that result, so refinement is optional.
  if (!DistanceToLine(q, p0, d, distance) || !(distance > *tolerance)) return 0;
  QmgCountedPtr<QmgCurve> iso;
  if (surface.GetIsoCurve(Coordinate(outUV, isU), 5e-9, isU, &iso) != 0 || iso.Get() == nullptr) return 0;
  double chord = 0.0;
  // A crossing at or beyond the ends of the chord is refused, as it would not lie between the two
  // points.
  if (!ChordParameterAtIso(*iso, p0, d, chord) || !(chord > 0.0 && chord < 1.0)) return 0;
  const QmgVector3d r = Along(p0, d, chord);
  QmgArray<QmgCurvePointResult> results;
  const double projectionTolerance = 5e-9;
  const QmgInterval range = iso->GetInterval();
  if (iso->ProjectPoint(&range, r, true, nullptr, &projectionTolerance, 0, &results) == 0 && results.Count() > 0) {
    outUV = Make(isU, Coordinate(outUV, isU), results[0].m_dParameter);
    // d runs from previous to current, so this fraction needs no turning round, unlike s above.
    // The seam coordinate is kept and the iso curve's parameter supplies the other one.
    outFraction = chord;
  }
  return 0;
}

void SplitAtUSeam(QmLoopSeamContext& context, double fraction, QmUVArray* uvArray, const QmgSurface* partnerSurface) {
  Split(context, true, fraction, uvArray, partnerSurface);
}

void SplitAtVSeam(QmLoopSeamContext& context, double fraction, QmUVArray* uvArray, const QmgSurface* partnerSurface) {
  Split(context, false, fraction, uvArray, partnerSurface);
}

void GetCrossingPointIndex(QmEdgeTessPointArray& points, uint32_t position, const QmgVector3d& point3d,
                           uint32_t& index, QmPoolOfPoints& pool, bool reuse) {
  // An index set by the caller wins, so both seam points can take over the pool point of an
  // existing end.
  if (index != kQmNoPoolIndex) return;
  if (reuse && position < points.m_uiCount) {
    index = points[position].m_uiPoolIndex;
    if (index != kQmNoPoolIndex) return;
  }
  index = AddPointToPool(pool, point3d);
}

bool ProjectNearGuess(const QmgSurface& surface, const QmgVector3d& point, const QmgVector2d& guess, double tolerance,
                      QmgVector2d& out) {
  const QmgDomain domain = surface.GetDomain();
  uint8_t found = 0;
  QmgSurfacePointResult result;
  if (surface.ProjectPointLocalOfSize(QmSurfaceClosureTable::CharacteristicSize(surface), &domain, point, guess,
                                     &tolerance, &found, &result) != 0 ||
      found == 0)
    return false;
  QmgVector2d uv(result.m_dU, result.m_dV);
  for (int direction = 0; direction < 2; ++direction) {
    const bool isU = direction == 0;
    if (!QmSurfaceClosureTable::IsClosed(surface, isU)) continue;
    const double period = isU ? domain.m_max.m_dX - domain.m_min.m_dX : domain.m_max.m_dY - domain.m_min.m_dY;
    if (!(period > 0.0)) continue;
    double& c = isU ? uv.m_dX : uv.m_dY;
    const double g = isU ? guess.m_dX : guess.m_dY;
    // Shifts by whole periods to the copy nearest the guess. With period 10, guess 9.8 and result
    // 0.1, the quotient 0.97 rounds to 1 and gives 10.1. The result may therefore lie outside the
    // domain.
    c += period * std::round((g - c) / period);
  }
  out = uv;
  return true;
}

void InsertProjectedUV(const QmEdgeTessPointArray& points, uint32_t position, const QmgVector3d& point3d,
                       QmUVArray& uvArray, const QmgSurface* surface, double squaredTolerance) {
  QmgVector2d uv;
  if (uvArray.GetCount() == 0) return;
  // With no neighbour on one side there is nothing to interpolate, so the first or last UV is
  // repeated.
  if (position == 0 || position >= uvArray.GetCount() || position >= points.m_uiCount) {
    uv = uvArray[position == 0 ? 0 : uvArray.GetCount() - 1];
  } else {
    const QmgVector3d& a = points[position - 1].m_oPoint;
    const QmgVector3d& b = points[position].m_oPoint;
    double t = 0.5;
    // The midpoint is the fallback when the projection gives no finite parameter, as can happen
    // when both neighbours coincide.
    if (QmKGeomProjectPointOnLine(a, Minus(b, a), point3d, &t) != 0 || !std::isfinite(t)) t = 0.5;
    const QmgVector2d& ua = uvArray[position - 1];
    const QmgVector2d& ub = uvArray[position];
    uv = QmgVector2d(ua.m_dX + t * (ub.m_dX - ua.m_dX), ua.m_dY + t * (ub.m_dY - ua.m_dY));
    if (surface != nullptr) {
      const QmgDomain domain = surface->GetDomain();
      QmgVector2d guess = uv;
      // Neighbours more than half the domain apart lie on opposite sides of the seam, and their
      // mean would fall in the middle: 9.5 and 0.5 give 5 in a domain 0 to 10. The guess takes the
      // first neighbour's coordinate instead, so that the projection starts near the seam.
      if (QmSurfaceClosureTable::IsClosed(*surface, true) &&
          std::fabs(ua.m_dX - ub.m_dX) > 0.5 * (domain.m_max.m_dX - domain.m_min.m_dX))
        guess.m_dX = ua.m_dX;
      if (QmSurfaceClosureTable::IsClosed(*surface, false) &&
          std::fabs(ua.m_dY - ub.m_dY) > 0.5 * (domain.m_max.m_dY - domain.m_min.m_dY))
        guess.m_dY = ua.m_dY;
      QmgVector2d projected;
      if (ProjectNearGuess(*surface, point3d, guess, std::sqrt(squaredTolerance), projected)) uv = projected;
    }
  }
  // Insert keeping the array parallel to the points.
  const uint32_t at = std::min(position, uvArray.GetCount());
  uvArray.Append(uv);
  // Shifting from the back keeps each entry from being overwritten before it has been moved.
  for (uint32_t k = uvArray.GetCount() - 1; k > at; --k) uvArray[k] = uvArray[k - 1];
  uvArray[at] = uv;
}
