// The drawing helpers of QmMarkupTessData: arcs, cones and markers made of
// the entity writers.
#include <cmath>
#include <initializer_list>

#include "tessellation/QmMarkupTessData.h"
#include "transformation/QmMatrix.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Direction angle of (x, y) in degrees, in [0, 360); a component below
// 1e-12 snaps the angle to an axis (the zero vector gives 0).
double AngleDegrees(double x, double y) {
  // The axis tests run before the division, so y / x is reached only with both components at least
  // 1e-12 in size.
  if (std::fabs(y) < 1e-12) return x < 0.0 ? 180.0 : 0.0;
  if (std::fabs(x) < 1e-12) return y < 0.0 ? 270.0 : 90.0;
  // atan covers only -90 to 90 degrees, and the two shifts put the quadrant back: (-1, -1) gives
  // 45, then 225; (1, -1) gives -45, then 315.
  double a = std::atan(y / x) * 180.0 / kPi;
  if (x < 0.0) a += 180.0;
  if (a < 0.0) a += 360.0;
  return a;
}

// Halves up.
double RoundHalfUp(double v) { return std::floor(v + 0.5); }

struct V3 {
  double x, y, z;
};
V3 Sub(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 Cross(const V3& a, const V3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Scale(const V3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
// a / |a|, unless its squared length is at most 1e-24.
V3 Normalised(const V3& a) {
  const double l2 = Dot(a, a);
  return l2 > 1e-24 ? Scale(a, 1.0 / std::sqrt(l2)) : a;
}

// An infinite step is refused as well: 0 * infinity is NaN, which would reach the points through
// the angle.
bool UsableStep(double step) { return std::isfinite(step) && step > 0.0; }

}  // namespace

// Walks by increasing angle from start to end in the xy plane and writes one entity. The radius
// comes from start alone; end is written as given, so an end at another distance is joined by a
// straight stretch. With withCentre the points begin and end at the centre, which closes a sector.
void QmMarkupTessData::AddArc(const double centre[2], const double start[2], const double end[2],
                              const QmMatrix* matrix, bool polyline, bool withCentre, double stepDegrees) {
  // A step that is not a positive number would never reach the end angle.
  if (!UsableStep(stepDegrees)) return;
  const double a0 = AngleDegrees(start[0] - centre[0], start[1] - centre[1]);
  double a1 = AngleDegrees(end[0] - centre[0], end[1] - centre[1]);
  // Keeps the sweep positive: 270 to 90 becomes 270 to 450, a half turn. Equal angles become 360
  // degrees, which is how a full circle is asked for.
  if (a0 >= a1) a1 += 360.0;
  const double r = std::hypot(start[0] - centre[0], start[1] - centre[1]);
  // Rounding can go one step too far: a sweep of 95 in steps of 10 gives n = 10, and the break in
  // the loop drops the point at 100. A sweep of 94 gives n = 9, and the end point closes the last
  // 4 degrees.
  const double n = RoundHalfUp((a1 - a0) / stepDegrees);

  auto add = [&](double x, double y) {
    double z = 0.0;
    if (matrix != nullptr) TransformPoint(*matrix, x, y, z);
    AddPointFloats(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
  };
  polyline ? BeginPolyline() : BeginPolygon();
  if (withCentre) add(centre[0], centre[1]);
  // The given start goes in unrounded; the pass with i = 0 then computes the same point again,
  // which matters when points are counted.
  add(start[0], start[1]);
  for (double i = 0.0; i <= n; i += 1.0) {
    const double a = a0 + i * stepDegrees;
    if (a > a1) break;
    const double rad = a * kPi / 180.0;
    add(centre[0] + r * std::cos(rad), centre[1] + r * std::sin(rad));
  }
  add(end[0], end[1]);
  if (withCentre) add(centre[0], centre[1]);
  EndEntity();
}

// Turns about normal from start to end, as an open polyline or as a fan of triangles around the
// centre. The normal is used at its given length, so it has to be a unit vector at right angles to
// start - centre for the points to lie on a circle.
void QmMarkupTessData::AddArc3D(const double centre[3], const double start[3], const double end[3],
                                const double normal[3], bool polyline, double stepDegrees) {
  if (!UsableStep(stepDegrees)) return;
  const V3 c{centre[0], centre[1], centre[2]};
  const V3 s{start[0], start[1], start[2]};
  const V3 e{end[0], end[1], end[2]};
  const V3 n{normal[0], normal[1], normal[2]};
  const V3 cs = Sub(s, c);
  const double r = std::sqrt(Dot(cs, cs));
  const V3 u = Normalised(cs);
  const V3 w = Normalised(Sub(e, c));

  // (n x u) x n is the part of u at right angles to n, scaled by the square of n's length, so the
  // angle is measured in the plane of the arc even if end lies off it.
  const V3 p = Cross(Cross(n, u), n);
  const V3 q = Cross(Cross(n, w), n);
  double theta = 0.0;
  if (Dot(p, p) >= 1e-24 && Dot(q, q) >= 1e-24) {
    double cosine = Dot(Normalised(p), Normalised(q));
    // Rounding can push the cosine just past 1 or -1, where acos gives NaN.
    cosine = cosine < -1.0 ? -1.0 : (cosine > 1.0 ? 1.0 : cosine);
    theta = std::acos(cosine);
    // acos can't tell the two directions of turn apart; the side of the normal that p x q points
    // to does. With u = (1, 0, 0), w = (0, -1, 0) and n = (0, 0, 1) the angle 90 becomes -90, then
    // 270.
    if (Dot(Cross(p, q), n) < 0.0) theta = -theta;
  }
  if (theta < 0.0) theta += 2.0 * kPi;
  // Zero stands for equal directions or for a projection too short to measure; both give a full
  // turn.
  if (theta == 0.0) theta = 2.0 * kPi;
  const double step = stepDegrees * kPi / 180.0;
  const double k = RoundHalfUp(theta / step);
  const V3 v = Cross(n, u);
  auto arcPoint = [&](double a) {
    const V3 pt{c.x + r * std::cos(a) * u.x + r * std::sin(a) * v.x, c.y + r * std::cos(a) * u.y + r * std::sin(a) * v.y,
                c.z + r * std::cos(a) * u.z + r * std::sin(a) * v.z};
    return pt;
  };
  auto add = [&](const V3& pt) {
    AddPointFloats(static_cast<float>(pt.x), static_cast<float>(pt.y), static_cast<float>(pt.z));
  };

  if (polyline) {
    BeginPolyline();
    // Stops one step before k, because the given end takes the place of the last computed point:
    // 270 degrees in steps of 10 writes 0 to 260, then end.
    for (double i = 0.0; i < k; i += 1.0) {
      const double a = i * step;
      if (a > theta) break;
      add(arcPoint(a));
    }
    add(e);
    EndEntity();
    return;
  }
  BeginTriangles();
  V3 last = s;
  // For k = 27 this writes 26 triangles up to 260 degrees, and the one after the loop reaches the
  // given end. For k below 2 it writes none and last is still start, which leaves the single
  // triangle start, centre, end.
  for (double i = 0.0; i + 2.0 <= k; i += 1.0) {
    add(arcPoint(i * step));
    add(c);
    last = arcPoint((i + 1.0) * step);
    add(last);
  }
  add(last);
  add(c);
  add(e);
  EndEntityWithCount(0);
}

// Returns the number of triangles in mode 0 and of two-point polylines in modes 1 and 2. The base
// lies at z = 0 and the top at z = height, before the matrix is applied.
uint32_t QmMarkupTessData::AddCone(const QmMatrix& matrix, float baseRadius, float topRadius, float height,
                                   int segments, int slices, int mode) {
  const double r1 = baseRadius, r2 = topRadius, h = height;
  auto add = [&](double x, double y, double z) {
    TransformPoint(matrix, x, y, z);
    AddPointFloats(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
  };
  auto theta = [&](int i) { return i * 2.0 * kPi / segments; };
  // Linear from base to top: radii 2 and 1 over 4 slices give 1.75 at j = 1. The test on slices
  // avoids a division by zero.
  auto radiusAt = [&](int j) { return slices > 0 ? r1 + j * (r2 - r1) / slices : r1; };
  auto heightAt = [&](int j) { return slices > 0 ? j * h / slices : 0.0; };
  uint32_t written = 0;
  auto segment = [&](double ax, double ay, double az, double bx, double by, double bz) {
    BeginPolyline();
    add(ax, ay, az);
    add(bx, by, bz);
    EndEntity();
    ++written;
  };
  auto ring = [&](double rho, double z) {
    if (segments < 1) return;
    for (int i = 0; i + 1 < segments; ++i)
      segment(rho * std::cos(theta(i)), rho * std::sin(theta(i)), z, rho * std::cos(theta(i + 1)),
              rho * std::sin(theta(i + 1)), z);
    // The closing chord ends at exactly (rho, 0), where the first one starts, instead of at a
    // rounded cos and sin of a full turn.
    const int last = segments - 1;
    segment(rho * std::cos(theta(last)), rho * std::sin(theta(last)), z, rho, 0.0, z);
  };
  auto generatrices = [&]() {
    for (int i = 0; i < segments; ++i)
      segment(r1 * std::cos(theta(i)), r1 * std::sin(theta(i)), 0.0, r2 * std::cos(theta(i)), r2 * std::sin(theta(i)),
              h);
  };

  switch (mode) {
    case 0: {
      BeginTriangles();
      for (int j = 0; j < slices; ++j) {
        const double rl = radiusAt(j), zl = heightAt(j), ru = radiusAt(j + 1), zu = heightAt(j + 1);
        // Column m is angle 0 again, exactly.
        auto sine = [&](int i) { return i == segments ? 0.0 : std::sin(theta(i)); };
        auto cosine = [&](int i) { return i == segments ? 1.0 : std::cos(theta(i)); };
        // Two triangles per cell share the diagonal from the upper previous to the lower current
        // corner and wind the same way. 12 segments and 2 slices give 48 triangles. Here x takes
        // the sine, so column 0 lies on the y axis, while the rings of the other modes start on
        // the x axis.
        for (int i = 1; i <= segments; ++i) {
          add(rl * sine(i - 1), rl * cosine(i - 1), zl);
          add(ru * sine(i - 1), ru * cosine(i - 1), zu);
          add(rl * sine(i), rl * cosine(i), zl);
          add(ru * sine(i - 1), ru * cosine(i - 1), zu);
          add(ru * sine(i), ru * cosine(i), zu);
          add(rl * sine(i), rl * cosine(i), zl);
          written += 2;
        }
      }
      EndEntityWithCount(0);
      return written;
    }
    case 1:
      // Both ends are included, so 2 slices give 3 rings; with 12 segments that is 36 chords plus
      // 12 lines from base to top.
      for (int j = 0; j <= slices; ++j) ring(radiusAt(j), heightAt(j));
      generatrices();
      return written;
    case 2:
      // A base radius of 0 leaves out both rings, and only the lines from base to top remain.
      if (r1 != 0.0) {
        ring(r1, 0.0);
        ring(r2, h);
      }
      generatrices();
      return written;
    default:
      return 0;
  }
}

void QmMarkupTessData::AddMarker(uint8_t kind, float size, float angle, const QmMatrix* matrix) {
  struct P {
    double x, y;
  };
  const double h = size / 2.0;
  // Puts the ends of the diagonal strokes on the circle of radius h: size 10 gives h = 5 and d =
  // 3.54.
  const double d = std::cos(kPi / 4.0) * size / 2.0;
  // The angle is in radians and lies between the x axis and one side of the arrowhead. The minus
  // sign puts the open end at negative x with the tip at the origin: size 10 and 30 degrees give c
  // = -8.66 and s = -5.
  const double c = -size * std::cos(static_cast<double>(angle));
  const double s = -size * std::sin(static_cast<double>(angle));
  auto draw = [&](bool polyline, std::initializer_list<P> points) {
    polyline ? BeginPolyline() : BeginPolygon();
    for (const P& p : points) {
      double x = p.x, y = p.y, z = 0.0;
      if (matrix != nullptr) TransformPoint(*matrix, x, y, z);
      AddPointFloats(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    }
    EndEntity();
  };
  auto circle = [&](bool polyline) {
    const double centre[2] = {0.0, 0.0}, from[2] = {h, 0.0};
    // The same point as start and end makes AddArc draw the full turn.
    AddArc(centre, from, from, matrix, polyline, false, 10.0);
  };
  auto cross = [&]() {
    draw(true, {{-d, -d}, {d, d}});
    draw(true, {{-d, d}, {d, -d}});
  };
  switch (kind) {
    case 1:
      cross();
      break;
    case 2:
      draw(true, {{0.0, -h}, {0.0, h}});
      draw(true, {{-h, 0.0}, {h, 0.0}});
      break;
    case 14:
      draw(true, {{c, s}, {0.0, 0.0}, {c, -s}});
      break;
    case 15:
      draw(true, {{c, s}, {0.0, 0.0}, {c, -s}, {c, s}});
      break;
    case 17:
      draw(false, {{c, s}, {0.0, 0.0}, {c, -s}, {c, s}});
      break;
    case 18:
      circle(true);
      break;
    case 20:
      circle(false);
      break;
    case 21:
      circle(true);
      cross();
      break;
    case 22:
      draw(true, {{-h, -h}, {-h, h}, {h, h}, {h, -h}, {-h, -h}});
      break;
    case 23:
      draw(false, {{-h, -h}, {-h, h}, {h, h}, {h, -h}, {-h, -h}});
      break;
    case 30:
      draw(true, {{c, s}, {0.0, 0.0}, {c, -s}});
      // The second head is the first moved by c along x, so its tip touches the open end of the
      // first.
      draw(true, {{2 * c, s}, {c, 0.0}, {2 * c, -s}});
      break;
    case 31: {
      const double centre[2] = {0.0, d}, bottom[2] = {0.0, 0.0}, top[2] = {0.0, 2 * d};
      // Two half turns, 270 to 450 and 90 to 270 degrees, make a circle of radius d that touches
      // the origin instead of being centred on it.
      AddArc(centre, bottom, top, matrix, true, false, 10.0);
      AddArc(centre, top, bottom, matrix, true, false, 10.0);
      break;
    }
    case 32:
      draw(false, {{c, s}, {0.0, 0.0}, {c, -s}, {c, s}});
      draw(false, {{2 * c, s}, {c, 0.0}, {2 * c, -s}, {2 * c, s}});
      break;
    default:
      break;  // 0, the kinds without a drawing and everything above 32
  }
}
