#include "util/QmFaceUtil.h"

#include <cfloat>
#include <cmath>

#include "base/MessageCatalogue.h"
#include "base/TPrintFunctions.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgVector2d.h"
#include "topology/QmCurveOrientedPoints.h"

namespace {

constexpr const char16_t* kSource = u"util/faceutil";

double SquaredDistance(const QmgVector3d& a, const QmgVector3d& b) {
  const double dx = a.m_dX - b.m_dX, dy = a.m_dY - b.m_dY, dz = a.m_dZ - b.m_dZ;
  return dx * dx + dy * dy + dz * dz;
}

double Distance(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt(SquaredDistance(a, b)); }

// The index of the first smallest value below the largest finite double;
// -1 when there is none (every value infinite or not a number).
int stIndexOfSmallest(int count, const double* values) {
  double best = DBL_MAX;
  int index = -1;
  for (int i = 0; i < count; ++i) {
    if (values[i] < best) {
      best = values[i];
      index = i;
    }
  }
  return index;
}

// The smallest value other than the one at skip (the largest finite double
// when none is smaller).
double SmallestOther(int count, const double* values, int skip) {
  double best = DBL_MAX;
  for (int i = 0; i < count; ++i)
    if (i != skip && values[i] < best) best = values[i];
  return best;
}

double Ratio(int count, const double* values, int index) {
  const double other = SmallestOther(count, values, index);
  return other == 0.0 ? 1.0 : values[index] / other;
}

// The curve's point at t; a failure is traced and leaves point at (0, 0, 0).
QmgVector3d EvaluateTraced(const QmgCurve& curve, double t, int line) {
  QmgVector3d point;
  QmgVector3d value;
  if (const uint32_t status = curve.EvaluatePoint(t, &value, kQmFaceUtilEvaluationTolerance); status != 0)
    QmKGeomTraceError(status, kSource, line, 0);
  else
    point = value;
  return point;
}

QmgVector3d SurfacePoint(const QmgSurface& surface, const QmgVector3d& uv, int line) {
  QmgVector3d point;
  QmgVector3d value;
  if (const uint32_t status = surface.Evaluate(QmgVector2d(uv.m_dX, uv.m_dY), &value); status != 0)
    QmKGeomTraceError(status, kSource, line, 0);
  else
    point = value;
  return point;
}

// The warning names the item when the caller gives its name (an empty name
// counts as none).
void WarnOpenFace(const char16_t* item, double minimum, double gap) {
  if (g_PrintFunctions.m_warning == nullptr) return;
  g_PrintFunctions.m_warning(item != nullptr && item[0] != u'\0' ? item : nullptr, LookUpMessageFormat(u"STEP:200", u"Open face towards %g precision (mini %g)\n"),
                             minimum, gap);
}

// The reversed flag as the orientation of the topology's end-point
// functions: 1 (reversed) runs the curve backwards, anything else forwards.
uint8_t OrientationOf(uint8_t reversed) { return reversed == 1 ? 0 : 1; }

}  // namespace

uint32_t ComputeCurveStartPoint(const QmgCurve& curve, uint8_t reversed, QmgVector3d& point,
                                const QmgInterval* interval) {
  return ComputeCurveOrientedStartPoint(curve, OrientationOf(reversed), point, interval);
}

uint32_t ComputeCurveEndPoint(const QmgCurve& curve, uint8_t reversed, QmgVector3d& point,
                              const QmgInterval* interval) {
  return ComputeCurveOrientedEndPoint(curve, OrientationOf(reversed), point, interval);
}

int32_t FindNearerPoint(const QmgVector3d& p, const QmgVector3d& a, const QmgVector3d& b, double tolerance,
                        bool& aIsNearer) {
  const double da = SquaredDistance(p, a), db = SquaredDistance(p, b);
  aIsNearer = da <= db;
  const double nearest = aIsNearer ? da : db;
  return nearest < tolerance * tolerance ? 0 : -1;
}

int32_t FindNearestEndPair(const QmgVector3d& p1, const QmgVector3d& p2, const QmgVector3d& a, const QmgVector3d& b,
                           double tolerance, bool& withP2, bool& withA) {
  const double d[4] = {SquaredDistance(p1, a), SquaredDistance(p1, b), SquaredDistance(p2, a),
                       SquaredDistance(p2, b)};
  int chosen = 0;
  for (int i = 1; i < 4; ++i)
    if (d[i] < d[chosen]) chosen = i;
  withP2 = chosen >= 2;
  withA = chosen == 0 || chosen == 2;
  return d[chosen] < tolerance * tolerance ? 0 : -1;
}

bool OrientNextUVCurve(const QmgCurve& uvCurve, const QmgSurface& surface, double precision, double minimum,
                       QmgVector3d& point, const char16_t* item) {
  const QmgInterval range = uvCurve.GetInterval();
  const QmgVector3d p0 = EvaluateTraced(uvCurve, range.m_dMin, __LINE__);
  const QmgVector3d p1 = EvaluateTraced(uvCurve, range.m_dMax, __LINE__);
  const double d[2] = {Distance(point, p0), Distance(point, p1)};
  // Without a finite distance at all the curve is taken forward.
  int i = stIndexOfSmallest(2, d);
  if (i < 0) i = 0;
  if (d[i] > precision) {
    const QmgVector3d sq = SurfacePoint(surface, point, __LINE__);
    const QmgVector3d s1 = SurfacePoint(surface, p1, __LINE__);
    const QmgVector3d s0 = SurfacePoint(surface, p0, __LINE__);
    const double e[2] = {Distance(sq, s0), Distance(sq, s1)};
    if (const int j = stIndexOfSmallest(2, e); j >= 0) {
      i = j;
      if (e[i] > minimum) WarnOpenFace(item, minimum, e[i]);
    }
  }
  point = i == 0 ? p1 : p0;
  return i == 0;
}

int32_t OrientUVCurvePair(const QmgCurve& curve1, const QmgCurve& curve2, const QmgSurface& surface,
                          uint8_t& jointFlag1, uint8_t& jointFlag2, double precision, double minimum,
                          QmgVector3d& freeEnd2, QmgVector3d& freeEnd1, double& ratio, const char16_t* item) {
  const QmgInterval range2 = curve2.GetInterval();
  const QmgInterval range1 = curve1.GetInterval();
  const QmgVector3d b0 = EvaluateTraced(curve2, range2.m_dMin, __LINE__);
  const QmgVector3d b1 = EvaluateTraced(curve2, range2.m_dMax, __LINE__);
  const QmgVector3d a0 = EvaluateTraced(curve1, range1.m_dMin, __LINE__);
  const QmgVector3d a1 = EvaluateTraced(curve1, range1.m_dMax, __LINE__);
  const double d[4] = {Distance(b1, a0), Distance(b1, a1), Distance(b0, a0), Distance(b0, a1)};
  int i = stIndexOfSmallest(4, d);
  // No finite gap at all: the joint is unknown; take the end of curve 2 at
  // the start of curve 1, as a loop in order has it, and call it ambiguous.
  if (i < 0) {
    i = 0;
    ratio = 1.0;
  } else {
    ratio = Ratio(4, d, i);
  }
  if (d[i] > precision || std::isnan(d[i])) {
    const QmgVector3d sb1 = SurfacePoint(surface, b1, __LINE__);
    const QmgVector3d sb0 = SurfacePoint(surface, b0, __LINE__);
    const QmgVector3d sa1 = SurfacePoint(surface, a1, __LINE__);
    const QmgVector3d sa0 = SurfacePoint(surface, a0, __LINE__);
    const double e[4] = {Distance(sb1, sa0), Distance(sb1, sa1), Distance(sb0, sa0), Distance(sb0, sa1)};
    if (const int j = stIndexOfSmallest(4, e); j >= 0) {
      i = j;
      if (e[i] > minimum) WarnOpenFace(item, minimum, e[i]);
      ratio = Ratio(4, e, i);
    }
  }
  jointFlag1 = (i == 0 || i == 1) ? 1 : 0;
  jointFlag2 = (i == 0 || i == 2) ? 1 : 0;
  freeEnd2 = jointFlag1 == 1 ? b0 : b1;
  freeEnd1 = jointFlag2 == 1 ? a1 : a0;
  return 0;
}
