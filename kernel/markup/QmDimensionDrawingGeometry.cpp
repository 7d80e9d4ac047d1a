/*
 * Provides the plane geometry for drawing dimension lines and arcs, chiefly for interrupting an
 * arc where it meets the frame around its value. Both frame routines map the box corners into the
 * arc's plane, find where the circle crosses the box edges and pass the remaining pieces to
 * DrawDimensionArc. One reduces the crossings to a smallest and a largest angle and leaves a
 * single gap; the other keeps every crossing and tests each piece by its middle. Arcs run
 * counterclockwise in angle, and an end angle below the start is raised by a full turn. The other
 * functions are small tests and edits on points, directions and polylines.
 */
#include "markup/QmDimensionDrawingGeometry.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <utility>

#include "tessellation/QmMarkupTessData.h"
#include "transformation/QmMatrix.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

QmgVector2d Sub(const QmgVector2d& a, const QmgVector2d& b) { return {a.m_dX - b.m_dX, a.m_dY - b.m_dY}; }
double Dot(const QmgVector2d& a, const QmgVector2d& b) { return a.m_dX * b.m_dX + a.m_dY * b.m_dY; }
double Cross(const QmgVector2d& a, const QmgVector2d& b) { return a.m_dX * b.m_dY - a.m_dY * b.m_dX; }
double Length(const QmgVector2d& v) { return std::sqrt(Dot(v, v)); }
QmgVector2d OnCircle(const QmgVector2d& c, double r, double angle) {
  return {c.m_dX + r * std::cos(angle), c.m_dY + r * std::sin(angle)};
}
// The same angle in radians, from 0 up to but not including a full turn.
double DirectionAngle(const QmgVector2d& v) { return DirectionAngleDegrees(v) * kPi / 180.0; }

}  // namespace

// Directions close to an axis are settled first, which also keeps the division below away from a
// zero x. A zero vector gives 0.
double DirectionAngleDegrees(const QmgVector2d& v) {
  if (std::fabs(v.m_dY) < 1e-12) return v.m_dX < 0.0 ? 180.0 : 0.0;
  if (std::fabs(v.m_dX) < 1e-12) return v.m_dY < 0.0 ? 270.0 : 90.0;
  // The arctangent covers only the right half-plane, so the next two lines correct the quadrant:
  // (-1, -1) gives 45 and then 225, while (1, -1) gives -45 and then 315.
  double a = std::atan(v.m_dY / v.m_dX) * 180.0 / kPi;
  if (v.m_dX < 0.0) a += 180.0;
  if (a < 0.0) a += 360.0;
  return a;
}

// Widens minAngle and maxAngle by the angles at which the circle meets the segment. They are only
// ever widened, so the caller seeds them inverted and can pass several edges in turn. Input that
// is not finite leaves them as they were.
void ClipAngleRangeBySegment(double radius, const QmgVector2d& centre, const QmgVector2d& segmentStart,
                             const QmgVector2d& segmentEnd, double a0, double a1, double& minAngle,
                             double& maxAngle) {
  if (!std::isfinite(radius) || !std::isfinite(a0) || !std::isfinite(a1)) return;
  QmgVector2d s = segmentStart, e = segmentEnd;
  if (e.m_dX < s.m_dX) std::swap(s, e);
  QmgVector2d u = Sub(e, s);
  const double length = Length(u);
  if (!std::isfinite(length)) return;
  if (length > 0.0) u = {u.m_dX / length, u.m_dY / length};

  double candidates[2];
  int count = 0;
  // A vertical edge has no finite slope, so its two crossings come from the arccosine: one in the
  // upper half of the circle and its mirror in the lower half.
  if (std::fabs(e.m_dX - s.m_dX) < 1e-12) {
    const double k = s.m_dX - centre.m_dX;
    if (std::fabs(k) <= radius) {
      candidates[count++] = std::acos(k / radius);
      candidates[count++] = kTwoPi - candidates[0];
    }
  } else if (std::fabs(e.m_dY - s.m_dY) < 1e-12) {
    const double k = s.m_dY - centre.m_dY;
    if (std::fabs(k) <= radius) {
      candidates[count++] = std::asin(k / radius);
      candidates[count++] = kPi - candidates[0];
    }
  } else {
    // Puts the line y = m x + b into the circle's equation and solves for x. A discriminant near 0
    // is a tangent and gives one crossing; a negative one gives none.
    const double m = (e.m_dY - s.m_dY) / (e.m_dX - s.m_dX);
    const double b = s.m_dY - m * s.m_dX;
    const double qa = 1.0 + m * m;
    const double qb = 2.0 * m * (b - centre.m_dY) - 2.0 * centre.m_dX;
    const double qc = (b - centre.m_dY) * (b - centre.m_dY) - radius * radius + centre.m_dX * centre.m_dX;
    const double delta = qb * qb - 4.0 * qa * qc;
    double roots[2];
    int rootCount = 0;
    if (std::fabs(delta) < 1e-12) {
      roots[rootCount++] = -qb / (2.0 * qa);
    } else if (delta > 0.0) {
      roots[rootCount++] = (-qb - std::sqrt(delta)) / (2.0 * qa);
      roots[rootCount++] = (std::sqrt(delta) - qb) / (2.0 * qa);
    }
    for (int i = 0; i < rootCount; ++i) {
      const QmgVector2d p{roots[i], m * roots[i] + b};
      candidates[count++] = DirectionAngle(Sub(p, centre));
    }
  }

  for (int i = 0; i < count; ++i) {
    double theta = candidates[i];
    if (theta < 0.0) theta += kTwoPi;
    // For an arc that passes angle 0, crossings in the part it does not cover are ignored: from
    // 300 to 400 degrees, those between 40 and 300 are dropped.
    if (a1 > kTwoPi && a1 - kTwoPi < theta && theta < a0) continue;
    // The candidates lie on the endless line; the projection t keeps those between the segment's
    // ends, both included.
    const double t = Dot(Sub(OnCircle(centre, radius, theta), s), u);
    if (0.0 <= t && t <= length) {
      if (theta > maxAngle) maxAngle = theta;
      if (theta < minAngle) minAngle = theta;
    }
  }
}

// Only the position along the segment is judged, not the distance from it. The start counts as on
// the segment and the end does not: at t equal to length the result is false, yet beyond is false
// as well.
bool LocatePointOnSegment3d(const QmgVector3d& p, const QmgVector3d& a, const QmgVector3d& b, bool* before,
                            bool* beyond) {
  const QmgVector3d d = b - a;
  const double length = std::sqrt(d.SquaredLength());
  QmgVector3d u{0.0, 0.0, 0.0};
  // A segment too short to give a direction leaves u at zero, so t is 0 and nothing is divided by
  // a vanishing length.
  if (d.SquaredLength() > 1e-24) u = d * (1.0 / length);
  const double t = (p - a).Dot(u);
  if (before != nullptr) *before = t < 0.0;
  if (beyond != nullptr) *beyond = t > length;
  return 0.0 <= t && t < length;
}

// The sign of the cross product decides; a point exactly on the line counts as left.
bool IsLeftOrOn2d(const QmgVector2d& p, const QmgVector2d& a, const QmgVector2d& b) {
  const QmgVector2d v = Sub(p, a), w = Sub(b, a);
  return v.m_dY * w.m_dX - v.m_dX * w.m_dY >= 0.0;
}

// Keeps a polyline from doubling back on itself, by comparing the directions from the last point
// but one to the last point and to the new one.
void AppendPolylinePoint(const QmgVector2d& p, QmTArray<QmgVector2d>& points) {
  const uint32_t n = points.GetCount();
  if (n >= 2) {
    const QmgVector2d a = points[n - 2], b = points[n - 1];
    const double alpha = DirectionAngleDegrees(Sub(b, a));
    const double beta = DirectionAngleDegrees(Sub(p, a));
    const double turn = std::fabs(alpha - beta);
    if (turn < 0.01) {
      // The new point falls short of the last one on the same ray, so it adds nothing: after (0,0)
      // and (5,0), the point (3,0) is dropped.
      if (Dot(Sub(b, a), Sub(b, a)) > Dot(Sub(p, a), Sub(p, a))) return;
    } else if (std::fabs(turn - 180.0) < 0.01) {
      // The new point lies on the opposite side, so the older point is now inside the line: (0,0),
      // (5,0) and then (-2,0) leaves (5,0), (-2,0).
      RemovePointAt(points, n - 2);
    }
  }
  points.Append(p);
}

double Distance2d(const QmgVector2d& a, const QmgVector2d& b) { return std::hypot(a.m_dX - b.m_dX, a.m_dY - b.m_dY); }

// A zero vector is left unchanged and reported as false, so callers must choose their own
// fallback.
bool Normalize2dChecked(QmgVector2d& v) {
  const double length = std::sqrt(v.m_dX * v.m_dX + 0.0 + v.m_dY * v.m_dY);
  if (length == 0.0) return false;
  v.m_dX /= length;
  v.m_dY /= length;
  return true;
}

// Each coordinate, translation included, is divided by the length of its axis column, which must
// not be zero. With a uniform scale of 2 and a shift of 10, x = 3 becomes (6 + 10) / 2 = 8.
void TransformPointUnscaled(const QmMatrix& m, double& x, double& y, double& z) {
  const double* c = m.m_ad;
  const double px = x, py = y, pz = z;
  x = (c[0] * px + c[4] * py + c[8] * pz + c[12]) / std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
  y = (c[1] * px + c[5] * py + c[9] * pz + c[13]) / std::sqrt(c[4] * c[4] + c[5] * c[5] + c[6] * c[6]);
  z = (c[2] * px + c[6] * py + c[10] * pz + c[14]) / std::sqrt(c[8] * c[8] + c[9] * c[9] + c[10] * c[10]);
}

// Keeps the order of the remaining points. An index past the end does nothing.
void RemovePointAt(QmTArray<QmgVector2d>& points, uint32_t index) {
  const uint32_t n = points.GetCount();
  if (n == 0 || index >= n) return;
  QmgVector2d* data = points.GetData();
  for (uint32_t i = index; i + 1 < n; ++i) data[i] = data[i + 1];
  data[n - 1] = QmgVector2d{0.0, 0.0};
  points.m_uiCount = n - 1;
}

void DrawDimensionArc(QmMarkupTessData& output, const QmMatrix& current, const QmgVector2d& centre,
                      const QmgVector2d& from, const QmgVector2d& to) {
  const double c[2] = {centre.m_dX, centre.m_dY};
  const double a[2] = {from.m_dX, from.m_dY};
  const double b[2] = {to.m_dX, to.m_dY};
  output.AddArc(c, a, b, &current, true, false, 5.0);
}

// Returns whether anything was drawn; false means that the frame left no piece of the arc.
bool DrawArcAvoidingFrame(QmMarkupTessData& output, const QmMatrix& current, const QmMatrix& inversePlacement,
                          const QmgVector2d& centre, const QmgVector2d& from, const QmgVector2d& to,
                          const QmDimensionFrameBox& frame, const QmMatrix& valueMatrix, uint16_t mode, double gap,
                          bool avoid) {
  const double r = Length(Sub(centre, from));
  if (!avoid) {
    DrawDimensionArc(output, current, centre, from, to);
    return true;
  }
  double x = frame.m_dX, y = frame.m_dY, w = frame.m_dWidth, h = frame.m_dHeight;
  // The gap widens the box on all four sides: with a gap of 1, a width of 10 becomes 12 and x
  // moves back by 1.
  if (gap > 0.0) {
    w += 2.0 * gap;
    h += 2.0 * gap;
    x -= gap;
    y -= gap;
  }
  const QmMatrix map = inversePlacement * valueMatrix;
  QmgVector2d corners[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
  for (QmgVector2d& corner : corners) {
    double z = 0.0;
    TransformPointUnscaled(map, corner.m_dX, corner.m_dY, z);
  }
  const QmgVector2d &A = corners[0], &B = corners[1], &C = corners[2], &D = corners[3];

  const double a0 = DirectionAngle(Sub(from, centre));
  double a1 = DirectionAngle(Sub(to, centre));
  // Unwraps the end so that a1 - a0 is the arc's sweep: from 350 to 10 degrees becomes 350 to 370.
  if (a1 < a0) a1 += kTwoPi;

  double minAngle = 1000.0, maxAngle = -1000.0;
  ClipAngleRangeBySegment(r, centre, A, B, a0, a1, minAngle, maxAngle);
  ClipAngleRangeBySegment(r, centre, C, B, a0, a1, minAngle, maxAngle);
  ClipAngleRangeBySegment(r, centre, C, D, a0, a1, minAngle, maxAngle);
  ClipAngleRangeBySegment(r, centre, A, D, a0, a1, minAngle, maxAngle);
  // The seeds are still inverted, so no edge met the circle and the arc is drawn whole.
  if (minAngle > maxAngle) {
    DrawDimensionArc(output, current, centre, from, to);
    return true;
  }

  const QmgVector2d q1 = OnCircle(centre, r, minAngle), q2 = OnCircle(centre, r, maxAngle);
  const double span = a1 - a0;
  // Offsets from the arc's start, raised into the range above 0 up to a full turn, so they can be
  // compared with the sweep.
  double t1 = minAngle - a0, t2 = maxAngle - a0;
  if (t1 <= 0.0) t1 += kTwoPi;
  if (t2 <= 0.0) t2 += kTwoPi;
  QmgVector2d e = q1, s2 = q2;
  double tE = t1, tS = t2;
  // The gap must be the shorter way round between the crossings. With crossings at 10 and 350
  // degrees the cross product is negative, and the swap makes the gap run from 350 to 10.
  if (Cross(Sub(q1, centre), Sub(q2, centre)) < 0.0) {
    std::swap(e, s2);
    std::swap(tE, tS);
  }
  // A crossing cuts the arc only when it lies strictly between its ends; one beyond the sweep
  // produces no piece on its side.
  bool first = 0.0 < tE && tE < span;
  bool second = 0.0 < tS && tS < span;
  bool skipFirst = false;
  // One crossing only, so one end of the arc may lie in the box. Mode 1 keeps the piece before the
  // crossing, mode 2 the piece after it, and mode 0 drops the piece whose end is inside.
  if (tS == tE) {
    auto inside = [&](const QmgVector2d& p) {
      return IsLeftOrOn2d(p, A, B) && IsLeftOrOn2d(p, B, C) && IsLeftOrOn2d(p, C, D) && IsLeftOrOn2d(p, D, A);
    };
    if (mode == 1) {
      second = false;
    } else if (mode == 2) {
      skipFirst = true;
    } else if (mode == 0) {
      if (inside(to)) second = false;
      if (inside(from)) skipFirst = true;
    }
  }
  bool wrote = false;
  if (first && !skipFirst) {
    if (mode == 2 && !second)
      DrawDimensionArc(output, current, centre, e, to);
    else
      DrawDimensionArc(output, current, centre, from, e);
    wrote = true;
  }
  if (second) {
    DrawDimensionArc(output, current, centre, s2, to);
    wrote = true;
  }
  return wrote;
}

// Fewer than two points draw nothing, so no empty entity is opened.
void AddTransformedPolyline2d(QmMarkupTessData& output, const QmMatrix& current, const QmgVector2d* points,
                              uint32_t count) {
  if (points == nullptr || count < 2) return;
  output.BeginPolyline();
  for (uint32_t i = 0; i < count; ++i) {
    double p[3] = {points[i].m_dX, points[i].m_dY, 0.0};
    QmMarkupTessData::TransformPoint(current, p[0], p[1], p[2]);
    output.AddPoint(p);
  }
  output.EndEntity();
}

// Returns true when the arc was drawn whole and false when it went through the cutting below,
// whatever that left.
bool DrawArcClippedByFrame(QmMarkupTessData& output, const QmMatrix& current, const QmMatrix& inversePlacement,
                           const QmgVector2d& centre, const QmgVector2d& from, const QmgVector2d& to,
                           const QmDimensionFrameBox& frame, const QmMatrix& valueMatrix) {
  const double r = Length(Sub(centre, from));
  const QmMatrix map = inversePlacement * valueMatrix;
  QmgVector2d corners[4] = {{frame.m_dX, frame.m_dY},
                            {frame.m_dX + frame.m_dWidth, frame.m_dY},
                            {frame.m_dX + frame.m_dWidth, frame.m_dY + frame.m_dHeight},
                            {frame.m_dX, frame.m_dY + frame.m_dHeight}};
  for (QmgVector2d& corner : corners) {
    double z = 0.0;
    TransformPointUnscaled(map, corner.m_dX, corner.m_dY, z);
  }
  double d1 = Length(Sub(corners[0], centre)), d2 = Length(Sub(corners[2], centre));
  if (d1 > d2) std::swap(d1, d2);
  // Cutting is tried only if the radius lies between the distances of two opposite corners from
  // the centre.
  if (!(d1 < r && r < d2)) {
    DrawDimensionArc(output, current, centre, from, to);
    return true;
  }
  // The crossings of the circle with the box edges split the arc; the
  // pieces whose middle lies outside the box are drawn.
  const double a0 = DirectionAngle(Sub(from, centre));
  double a1 = DirectionAngle(Sub(to, centre));
  // Equal start and end angles count as a full turn here.
  if (a1 <= a0) a1 += kTwoPi;
  std::vector<double> cuts = {a0, a1};
  for (int i = 0; i < 4; ++i) {
    const QmgVector2d& p = corners[i];
    const QmgVector2d& q = corners[(i + 1) % 4];
    const QmgVector2d d = Sub(q, p), f = Sub(p, centre);
    const double A = Dot(d, d), B = 2.0 * Dot(f, d), C = Dot(f, f) - r * r;
    const double disc = B * B - 4.0 * A * C;
    // Skips an edge of no length, which would divide by zero, and an edge whose line misses the
    // circle.
    if (!(A > 0.0) || disc < 0.0) continue;
    for (double sign : {-1.0, 1.0}) {
      const double t = (-B + sign * std::sqrt(disc)) / (2.0 * A);
      if (t < 0.0 || t > 1.0) continue;
      double angle = DirectionAngle(Sub(QmgVector2d{p.m_dX + t * d.m_dX, p.m_dY + t * d.m_dY}, centre));
      while (angle < a0) angle += kTwoPi;
      // Crossings are raised to at least a0 first, so those past the end of the arc can be left
      // out by one comparison.
      if (angle < a1) cuts.push_back(angle);
    }
  }
  std::sort(cuts.begin(), cuts.end());
  // Accepts a point that is on the same side of all four edges, since the mapping may have
  // reversed the order of the corners.
  auto inside = [&](const QmgVector2d& p) {
    bool left = true, right = true;
    for (int i = 0; i < 4; ++i) {
      const bool l = IsLeftOrOn2d(p, corners[i], corners[(i + 1) % 4]);
      left = left && l;
      right = right && !l;
    }
    return left || right;
  };
  // No crossing lies within a piece, so its middle speaks for all of it: with cuts at 0, 80, 100
  // and 180 degrees, a middle of 90 inside the box removes just the piece from 80 to 100.
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    if (cuts[i + 1] - cuts[i] < 1e-12) continue;
    if (inside(OnCircle(centre, r, 0.5 * (cuts[i] + cuts[i + 1])))) continue;
    DrawDimensionArc(output, current, centre, OnCircle(centre, r, cuts[i]), OnCircle(centre, r, cuts[i + 1]));
  }
  return false;
}

// Backward means pointing left or, when nearly vertical, down: (0, -1) gives 1, while (0, 1) and
// (1, -5) give 0.
uint8_t IsDirectionBackward2d(const QmgVector2d& v) {
  return (v.m_dX < -0.001 || (std::fabs(v.m_dX) < 0.001 && v.m_dY < -0.001)) ? 1 : 0;
}

// Picks the end nearer to p along the line and a point one unit outside it. For a = (0,0), b =
// (10,0) and p = (2,5), the distances are 2 and -8, so end is (0,0) and beyond is (-1,0).
void ProjectToNearerEnd(const QmgVector2d& p, const QmgVector2d& a, const QmgVector2d& b, QmgVector2d& end,
                        QmgVector2d& beyond) {
  QmgVector2d u{b.m_dX - a.m_dX, b.m_dY - a.m_dY};
  if (!Normalize2dChecked(u)) u = {0.0, 0.0};
  const float ta = static_cast<float>((p.m_dX - a.m_dX) * u.m_dX + (p.m_dY - a.m_dY) * u.m_dY);
  const float tb = static_cast<float>((p.m_dX - b.m_dX) * u.m_dX + (p.m_dY - b.m_dY) * u.m_dY);
  // A tie goes to b. If a and b coincide, u is zero and both results equal b.
  if (std::fabs(tb) > std::fabs(ta)) {
    end = a;
    beyond = {a.m_dX - u.m_dX, a.m_dY - u.m_dY};
  } else {
    end = b;
    beyond = {b.m_dX + u.m_dX, b.m_dY + u.m_dY};
  }
}
