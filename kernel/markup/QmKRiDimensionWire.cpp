/*
 * Holds the lines and arcs of a dimension as 2D points and writes them to the markup tessellation,
 * with gaps left open and an optional connector to a 3D anchor. Points and gaps are collected
 * first, the ends may then be trimmed or extended, and drawing reads the result without changing
 * it. The base wire draws a polyline. The radius wire tells from its point counts whether to draw
 * an arc as well, an arc alone, or the base polyline, and moves the ends of a lone arc along its
 * circle.
 */
#include "markup/QmKRiDimensionWire.h"

#include <cmath>

#include "base/CheckedAllocation.h"
#include "base/QmStrongAssertFailed.h"
#include "markup/QmDimensionDrawingGeometry.h"
#include "markup/QmMarkupDrawingState.h"
#include "tessellation/QmMarkupTessData.h"
#include "transformation/QmMatrix.h"

namespace {

// Returns a new three-byte buffer that the caller owns and must release with SafeFree. A null
// source leaves the bytes zero.
uint8_t* NewColour(const uint8_t* from) {
  auto* colour = static_cast<uint8_t*>(AllocateZeroed(3));
  if (from != nullptr)
    for (int i = 0; i < 3; ++i) colour[i] = from[i];
  return colour;
}

// Cross product of (q - c) and (p - c): which way the arc from q turns to p.
double Turn(const QmgVector2d& c, const QmgVector2d& q, const QmgVector2d& p) {
  // Positive when p lies counterclockwise from q: with c at the origin, q = (1, 0) and p = (0, 1)
  // give 1. Zero means that the points are in line with the centre.
  return (q.m_dX - c.m_dX) * (p.m_dY - c.m_dY) - (q.m_dY - c.m_dY) * (p.m_dX - c.m_dX);
}

// The shorter arc between two points about a centre, 2-degree steps.
void DrawShortArc(QmMarkupTessData& output, const QmMatrix& current, const QmgVector2d& c, const QmgVector2d& a,
                  const QmgVector2d& b) {
  // Starts at the point from which the other lies counterclockwise within half a turn, so the
  // order in which the caller passes a and b does not matter. At exactly half a turn b is the
  // start.
  const bool fromB = Turn(c, b, a) >= 0.0;
  const QmgVector2d& start = fromB ? b : a;
  const QmgVector2d& end = fromB ? a : b;
  const double centre[2] = {c.m_dX, c.m_dY};
  const double s[2] = {start.m_dX, start.m_dY};
  const double e[2] = {end.m_dX, end.m_dY};
  output.AddArc(centre, s, e, &current, true, false, 2.0);
}

// The point of the circle (c, r) at the angle of p turned by the arc length
// d, towards the side given.
QmgVector2d MoveOnCircle(const QmgVector2d& c, double r, const QmgVector2d& p, double d, bool positive) {
  // Arc length over radius gives the angle in radians: 5 on a radius of 10 turns by 0.5. For a
  // vanishing radius d itself is the angle, which avoids dividing by zero.
  const double step = r < 1e-12 ? d : d / r;
  const double t = std::atan2(p.m_dY - c.m_dY, p.m_dX - c.m_dX) + (positive ? step : -step);
  return {c.m_dX + r * std::cos(t), c.m_dY + r * std::sin(t)};
}

}  // namespace

QmKRiDimensionWire::QmKRiDimensionWire() : m_pColor(NewColour(nullptr)) {}

QmKRiDimensionWire::QmKRiDimensionWire(NoColour) {}

// The colour gets its own buffer because each wire frees its colour in the destructor; a shared
// pointer would be freed twice.
QmKRiDimensionWire::QmKRiDimensionWire(const QmKRiDimensionWire& other)
    : QmMemoryManageableObject(other),
      m_aPoints(),
      m_aGaps(other.m_aGaps),
      m_sAnchor(other.m_sAnchor),
      m_bAnchorSet(other.m_bAnchorSet),
      m_pColor(other.m_pColor != nullptr ? NewColour(other.m_pColor) : nullptr),
      m_bVisible(other.m_bVisible),
      m_uiDimensionType(other.m_uiDimensionType) {
  m_aPoints = other.m_aPoints;  // storage of exactly the source's count
}

QmKRiDimensionWire& QmKRiDimensionWire::operator=(const QmKRiDimensionWire& other) {
  if (this == &other) return *this;
  QmMemoryManageableObject::operator=(other);
  m_aPoints = other.m_aPoints;
  m_aGaps = other.m_aGaps;
  m_sAnchor = other.m_sAnchor;
  m_bAnchorSet = other.m_bAnchorSet;
  m_bVisible = other.m_bVisible;
  m_uiDimensionType = other.m_uiDimensionType;
  // The copy is made before the old buffer is freed, so m_pColor points to a live buffer until it
  // is replaced. A source without a colour leaves this wire without one.
  uint8_t* colour = other.m_pColor != nullptr ? NewColour(other.m_pColor) : nullptr;
  SafeFree(m_pColor);
  m_pColor = colour;
  return *this;
}

QmKRiDimensionWire::~QmKRiDimensionWire() { SafeFree(m_pColor); }

// The pointer leads into the array's own storage, so writing through it changes the wire. Do not
// keep it while points are added. On an empty wire every index fails the assertion.
QmgVector2d* QmKRiDimensionWire::GetPoint(uint32_t index) {
  if (index >= m_aPoints.GetCount()) ThrowStrongAssertFailed();
  return &m_aPoints.GetData()[index];
}

void QmKRiDimensionWire::AddPoint(const QmgVector2d& point) {
  const uint32_t n = m_aPoints.GetCount();
  // Drops a point that repeats the last one, which would give a segment without direction. Only
  // the last point is compared, so a line may return to an earlier point.
  if (n != 0 && Distance2d(point, m_aPoints[n - 1]) < 1e-12) return;
  m_aPoints.Append(point);
}

// Both values are distances along the polyline from its first point. DrawStraight takes them in
// stored order as open, close, open, close, so gaps must be added in ascending order and must not
// overlap.
void QmKRiDimensionWire::AddGap(double start, double end) {
  m_aGaps.Append(start);
  m_aGaps.Append(end);
}

void QmKRiDimensionWire::AddSecondaryPoint(const QmgVector2d& point) {
  const uint32_t n = m_aSecondaryPoints.GetCount();
  if (n != 0 && Distance2d(point, m_aSecondaryPoints[n - 1]) < 1e-12) return;
  m_aSecondaryPoints.Append(point);
}

void QmKRiDimensionWire::Draw(QmMarkupTessData& output, const QmMarkupTessParam&, const QmMatrix& current,
                              const QmMatrix& placement) const {
  if (m_bVisible == 0) return;
  DrawStraight(output, current, placement);
}

void QmKRiDimensionWire::Draw(QmMarkupTessData& output, const QmMarkupTessParam& parameters,
                              QmMarkupDrawingState& state, const QmMatrix& placement) const {
  Draw(output, parameters, state.GetTopMatrix(), placement);
}

// Walks the polyline while counting the length covered and cuts it at each gap boundary. Points
// (0, 0) and (10, 0) with a gap from 4 to 6 give two lines, 0 to 4 and 6 to 10.
void QmKRiDimensionWire::DrawStraight(QmMarkupTessData& output, const QmMatrix& current,
                                      const QmMatrix& placement) const {
  const uint32_t count = m_aPoints.GetCount();
  const uint32_t gapCount = m_aGaps.GetCount();
  if (gapCount == 0) {
    AddTransformedPolyline2d(output, current, m_aPoints.GetData(), count);
    DrawConnector(output, current, placement);
    return;
  }
  QmTArray<QmgVector2d> run;
  if (count != 0) run.Append(m_aPoints[0]);
  bool inGap = false;
  double done = 0.0;
  uint32_t k = 0;
  for (uint32_t i = 1; i < count; ++i) {
    const QmgVector2d& a = m_aPoints[i - 1];
    const QmgVector2d& b = m_aPoints[i];
    const double length = Distance2d(a, b);
    QmgVector2d u{0.0, 0.0};
    if (length != 0.0) u = {(b.m_dX - a.m_dX) / length, (b.m_dY - a.m_dY) / length};
    // A loop, since one segment may hold several boundaries. A boundary exactly on a corner point
    // waits for the next segment, where along is 0.
    while (k < gapCount && done + length > m_aGaps[k]) {
      const double along = m_aGaps[k] - done;
      run.Append(QmgVector2d{a.m_dX + along * u.m_dX, a.m_dY + along * u.m_dY});
      if (!inGap) {
        AddTransformedPolyline2d(output, current, run.GetData(), run.GetCount());
        // Opening a gap writes out the run and empties it. The boundary that closes the gap then
        // becomes the first point of the next run.
        run.m_uiCount = 0;
      }
      inGap = !inGap;
      ++k;
    }
    if (!inGap) run.Append(b);
    done += length;
  }
  // A gap still open at the end leaves the run empty, so nothing more is drawn after it.
  if (run.GetCount() != 0) AddTransformedPolyline2d(output, current, run.GetData(), run.GetCount());
  DrawConnector(output, current, placement);
}

void QmKRiDimensionWire::DrawConnector(QmMarkupTessData& output, const QmMatrix& current,
                                       const QmMatrix& placement) const {
  if (m_bAnchorSet == 0 || m_aPoints.GetCount() == 0) return;
  QmMatrix inverse;
  // A placement that cannot be inverted falls back to a default matrix, so the connector is still
  // drawn.
  if (!inverse.SetInverse(placement)) inverse = QmMatrix();
  QmgVector3d anchor;
  inverse.TransformPoint(m_sAnchor, anchor);
  double first[3] = {m_aPoints[0].m_dX, m_aPoints[0].m_dY, 0.0};
  // The inverse brings the anchor into the coordinates of the wire, so both ends can go through
  // the same current matrix. The wire lies at z = 0, but the anchor keeps its own z, and the
  // connector may leave the plane.
  double end[3] = {anchor.m_dX, anchor.m_dY, anchor.m_dZ};
  QmMarkupTessData::TransformPoint(current, first[0], first[1], first[2]);
  QmMarkupTessData::TransformPoint(current, end[0], end[1], end[2]);
  output.BeginPolyline();
  output.AddPoint(first);
  output.AddPoint(end);
  output.EndEntity();
}

void QmKRiDimensionWire::TrimStart(float distance) {
  const double d = distance;
  if (std::fabs(d) < 1e-12 || m_aPoints.GetCount() < 2) return;
  QmgVector2d& p0 = m_aPoints[0];
  const QmgVector2d& p1 = m_aPoints[1];
  const double length = Distance2d(p0, p1);
  // The first segment must be longer than the trim, or nothing changes: on a segment of 10, a trim
  // of 3 moves the start to 3, while a trim of 10 is ignored.
  if (!(length > d)) return;
  QmgVector2d u{0.0, 0.0};
  if (length != 0.0) u = {(p1.m_dX - p0.m_dX) / length, (p1.m_dY - p0.m_dY) / length};
  p0 = {p0.m_dX + d * u.m_dX, p0.m_dY + d * u.m_dY};
}

void QmKRiDimensionWire::ExtendEnd(float distance) {
  const double d = distance;
  const uint32_t n = m_aPoints.GetCount();
  if (std::fabs(d) < 1e-12 || n < 2) return;
  const QmgVector2d& a = m_aPoints[n - 2];
  QmgVector2d& b = m_aPoints[n - 1];
  const double length = Distance2d(a, b);
  QmgVector2d u{0.0, 0.0};
  if (length != 0.0) u = {(b.m_dX - a.m_dX) / length, (b.m_dY - a.m_dY) / length};
  // Moves the last point on along the last segment: (0, 0) to (10, 0) extended by 2 ends at (12,
  // 0). A segment of zero length has no direction and stays.
  b = {b.m_dX + d * u.m_dX, b.m_dY + d * u.m_dY};
}

QmKRiDimensionWireRadius::QmKRiDimensionWireRadius() : QmKRiDimensionWire(NoColour{}) {}
QmKRiDimensionWireRadius::QmKRiDimensionWireRadius(uint32_t) : QmKRiDimensionWireRadius() {}
QmKRiDimensionWireRadius::~QmKRiDimensionWireRadius() = default;

// Keeps repeated points, unlike the base wire: Draw, TrimStart and ExtendEnd choose the shape by
// the number of points, and a dropped one would change it.
void QmKRiDimensionWireRadius::AddPoint(const QmgVector2d& point) { m_aPoints.Append(point); }
void QmKRiDimensionWireRadius::AddSecondaryPoint(const QmgVector2d& point) { m_aSecondaryPoints.Append(point); }

void QmKRiDimensionWireRadius::Draw(QmMarkupTessData& output, const QmMarkupTessParam& parameters,
                                    const QmMatrix& current, const QmMatrix& placement) const {
  if (m_bVisible == 0) return;
  const uint32_t points = m_aPoints.GetCount(), secondary = m_aSecondaryPoints.GetCount();
  // With two points and three secondary ones, the last secondary point is the centre and the first
  // two are the arc ends. The points themselves form a straight line drawn as well.
  if (points == 2 && secondary == 3) {
    DrawShortArc(output, current, m_aSecondaryPoints[2], m_aSecondaryPoints[0], m_aSecondaryPoints[1]);
    DrawStraight(output, current, placement);
    return;
  }
  // With one point and two secondary ones, the centre comes first and the arc joins the other
  // secondary point to the main one. Gaps are not applied to this arc.
  if (points == 1 && secondary == 2) {
    DrawShortArc(output, current, m_aSecondaryPoints[0], m_aPoints[0], m_aSecondaryPoints[1]);
    DrawConnector(output, current, placement);
    return;
  }
  QmKRiDimensionWire::Draw(output, parameters, current, placement);
}

void QmKRiDimensionWireRadius::TrimStart(float distance) {
  const double d = distance;
  if (std::fabs(d) < 1e-12) return;
  if (m_aPoints.GetCount() == 1 && m_aSecondaryPoints.GetCount() == 2) {
    const QmgVector2d c = m_aSecondaryPoints[0], q = m_aSecondaryPoints[1], p = m_aPoints[0];
    // The arc starts at its secondary point, which moves towards the main one. With centre (0, 0),
    // start (10, 0) and end (0, 10), a trim of 5 turns it by 0.5 radians to about (8.78, 4.79).
    m_aSecondaryPoints[1] = MoveOnCircle(c, Distance2d(q, c), q, d, Turn(c, q, p) >= 0.0);
    return;
  }
  QmKRiDimensionWire::TrimStart(distance);
}

void QmKRiDimensionWireRadius::ExtendEnd(float distance) {
  const double d = distance;
  if (std::fabs(d) < 1e-12) return;
  if (m_aPoints.GetCount() == 1 && m_aSecondaryPoints.GetCount() == 2) {
    const QmgVector2d c = m_aSecondaryPoints[0], q = m_aSecondaryPoints[1], p = m_aPoints[0];
    // The end turns the same way, away from the start. The radius is taken from the start point,
    // so the end lands on that circle even if it was slightly off it.
    m_aPoints[0] = MoveOnCircle(c, Distance2d(q, c), p, d, Turn(c, q, p) >= 0.0);
    return;
  }
  QmKRiDimensionWire::ExtendEnd(distance);
}
