/*
 * Draws the symbols that end a leader or dimension line, in two independent ways. Build works in
 * the local plane of the drawing state, with the tip at the origin and the head towards positive
 * x, and returns how much of the line the symbol covers. DrawLeaderEnd instead places a symbol, a
 * flat head or a cone at a 3D point, the last two in fixed size mode. Both emit into the
 * tessellation data in strict begin and end pairs, and Build also balances the matrix and colour
 * stacks of the state it is given.
 */
#include "markup/QmKRiArrow.h"

#include <cmath>
#include <numbers>

#include "markup/QmKRiMarkup.h"
#include "markup/QmMarkupDrawingPrimitives.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupTessParam.h"
#include "tessellation/QmMarkupTessData.h"
#include "transformation/QmMatrix.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

// The kinds whose length and half width come from an opening angle. Build also uses this to decide
// which reversed symbols get an overrun line, so a new kind added here changes both.
bool IsHeadKind(uint8_t kind) {
  return kind <= 3 || kind == 9 || kind == 10 || kind == 13 || kind == 14 || (kind >= 20 && kind <= 25);
}

// Writes the colour unless it is the state's last set one.
void WriteIfChanged(QmMarkupTessData& tess, QmMarkupDrawingState& state, const QmKRiArrow::Colour& colour) {
  state.WriteColor(tess, colour, false);
}

// Shorthand for drawing in the local plane at z = 0. It holds references only, so it must not
// outlive the tessellation data and state. Each call opens and closes its own entity and so cannot
// be nested in another.
struct Pen {
  QmMarkupTessData& tess;
  QmMarkupDrawingState& state;

  void Polyline(std::initializer_list<std::array<double, 2>> points) {
    tess.BeginPolyline();
    for (const auto& p : points) tess.AddPoint(state.TransformPoint(p[0], p[1], 0.0));
    tess.EndEntity();
  }
  void Segment(double x0, double y0, double x1, double y1) { Polyline({{x0, y0}, {x1, y1}}); }
  // Each transformed corner is copied out before the next TransformPoint call, so the corners do
  // not depend on how long the returned pointer stays valid.
  void Triangle(double ax, double ay, double bx, double by, double cx, double cy) {
    double a[3], b[3], c[3];
    const double* p = state.TransformPoint(ax, ay, 0.0);
    for (int i = 0; i < 3; ++i) a[i] = p[i];
    p = state.TransformPoint(bx, by, 0.0);
    for (int i = 0; i < 3; ++i) b[i] = p[i];
    p = state.TransformPoint(cx, cy, 0.0);
    for (int i = 0; i < 3; ++i) c[i] = p[i];
    tess.BeginTriangles();
    tess.AppendTriangle(a, b, c);
    tess.EndEntity();
  }
  void OpenHead(double x, double l, double w) { Polyline({{x + l, w}, {x, 0.0}, {x + l, -w}}); }
  void ClosedHead(double x, double l, double w) { Polyline({{x + l, w}, {x, 0.0}, {x + l, -w}, {x + l, w}}); }
  void FilledHead(double x, double l, double w) { Triangle(x + l, w, x, 0.0, x + l, -w); }
  // A circle about a local centre.
  void Circle(double cx, double cy, double r, bool outline, uint32_t segments) {
    state.PushMatrix();
    state.Translate(cx, cy, 0.0);
    AddCircle(tess, state, r, outline, segments);
    state.PopMatrix();
  }
  // The right half circle of radius r from -90 to +90 degrees.
  void RightHalfCircle(double r, uint32_t segments) {
    tess.BeginPolyline();
    // The inclusive bound gives segments + 1 points, so both ends at -90 and +90 degrees are
    // drawn. With 15 segments that is 16 points, 12 degrees apart. Zero segments would divide by
    // zero.
    for (uint32_t k = 0; k <= segments; ++k) {
      const double a = (-90.0 + 180.0 * static_cast<double>(k) / static_cast<double>(segments)) * kDegree;
      tess.AddPoint(state.TransformPoint(r * std::cos(a), r * std::sin(a), 0.0));
    }
    tess.EndEntity();
  }
};

}  // namespace

// Written out because the colour is held by a unique_ptr and needs a deep copy. A field added to
// the class must be added to this list too, or copies will not carry it over.
QmKRiArrow::QmKRiArrow(const QmKRiArrow& other)
    : QmMemoryManageableObject(other),
      m_ucKind(other.m_ucKind),
      m_ucReversed(other.m_ucReversed),
      m_ucStem(other.m_ucStem),
      m_pColor(other.m_pColor ? std::make_unique<Colour>(*other.m_pColor) : nullptr),
      m_dSize(other.m_dSize),
      m_dAngle(other.m_dAngle),
      m_ucSizeSet(other.m_ucSizeSet),
      m_ucAngleSet(other.m_ucAngleSet) {}

QmKRiArrow::~QmKRiArrow() = default;

// The same range as the zone branch in Build, where a set size replaces the parameters' zone
// dimension. Other kinds ignore the call.
void QmKRiArrow::SetSizeForZoneKind(double size) {
  if (m_ucKind >= 26 && m_ucKind <= 33) SetSize(size);
}

// The result tells whether the kind is a dot, so true means the reversed flag was left as it was.
bool QmKRiArrow::SetReversedUnlessDot(bool reversed) {
  if (!IsDotKind()) m_ucReversed = reversed ? 1 : 0;
  return IsDotKind();
}

// With a size of 8, kind 4 gives 2, kind 5 gives 4 and kind 2 gives 8. An unset size gives 0 and
// not a default.
double QmKRiArrow::GetLengthAlongLine() const {
  if (!m_ucSizeSet) return 0.0;
  if (m_ucKind == 4 || m_ucKind == 12) return m_dSize / 4.0;
  if (m_ucKind >= 5 && m_ucKind <= 11) return m_dSize / 2.0;
  return m_dSize;
}

// The size is the flank length, so the depth is its projection on the axis: size 4 and angle 30
// give 4 * cos 15 = 3.86.
double QmKRiArrow::GetDepth() const {
  if (!m_ucSizeSet) return 0.0;
  return std::cos(m_dAngle / 2.0 * kDegree) * m_dSize;
}

// Draws the outline and one separate bar at distance s outside it. Without full the outline starts
// at x = 0, but the bar keeps its place and length: z = 3 and s = 1 put the top bar at y = 4 from
// x = -3 to 3 either way.
void QmKRiArrow::DrawZoneSquare(QmMarkupTessData& tess, QmMarkupDrawingState& state, double z, double s, bool full,
                                bool top) {
  Pen pen{tess, state};
  const double x0 = full ? -z : 0.0;
  pen.Polyline({{x0, -z}, {z, -z}, {z, z}, {x0, z}, {x0, -z}});
  if (top)
    pen.Segment(-z, z + s, z, z + s);
  else
    pen.Segment(-z - s, -z, -z - s, z);
}

// Steps run in a fixed order: dimensions, matrix and colour pushes, symbol, overrun line, then the
// pops. The result is the distance from the tip at which the line may start, 0 where it should
// reach the tip.
double QmKRiArrow::Build(QmMarkupTessData& tess, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state,
                         float defaultSize, bool drawOverrun) {
  const uint8_t kind = m_ucKind;
  const double s = m_ucSizeSet ? m_dSize : static_cast<double>(defaultSize);
  double l = 0.0, w = s / 2.0;
  if (IsHeadKind(kind)) {
    const double opening = m_ucAngleSet ? m_dAngle : (kind == 9 || kind == 10 ? 45.0 : 30.0);
    const float half = static_cast<float>(opening * kDegree) / 2.0f;
    // s is the length of a flank, not of the axis. With s = 4 and the default 30 degrees, l is
    // 3.86 and w is 1.04.
    l = std::cos(static_cast<double>(half)) * s;
    w = std::sin(static_cast<double>(half)) * s;
  }
  // Half the side of a square whose diagonal is s. For s = 4, d is 1.41, and a stroke from (-d,-d)
  // to (d,d) is 4 long.
  const double d = std::cos(45.0 * kDegree) * s / 2.0;
  double zone = 0.0, space = 0.0, ext = 0.0;
  if (kind >= 26 && kind <= 33) {
    zone = m_ucSizeSet ? m_dSize : parameters.GetSymbolZoneDim();
    space = parameters.GetSymbolZoneSpace();
    ext = parameters.GetSymbolZoneExtRadius();
  }
  const bool reversed = m_ucReversed != 0;
  // Turning about the tip puts the head on the far side of it. This push is matched by the pop
  // just before the return.
  if (reversed) {
    state.PushMatrix();
    state.RotateZ(180.0);
  }
  if (m_pColor) {
    state.PushColor();
    WriteIfChanged(tess, state, *m_pColor);
  }

  Pen pen{tess, state};
  double back = 0.0;
  switch (kind) {
    case 0:
      pen.OpenHead(0.0, l, w);
      break;
    case 1:
      pen.OpenHead(0.0, l, w);
      back = l;
      break;
    case 2:
      pen.FilledHead(0.0, l, w);
      back = l;
      break;
    case 3:
      pen.Segment(0.0, 0.0, l, 0.0);
      pen.OpenHead(0.0, l, w);
      back = l;
      break;
    case 4:
      pen.Segment(-d, -d, d, d);
      break;
    case 5:
      pen.Circle(0.0, 0.0, s / 2.0, false, 12);
      back = s / 2.0;
      break;
    case 6:
      pen.Circle(0.0, 0.0, s / 2.0, true, 12);
      back = s / 2.0;
      break;
    case 7:
      pen.Circle(0.0, 0.0, s / 2.0, true, 12);
      pen.Segment(0.0, 0.0, s / 2.0, 0.0);
      break;
    case 8:
      pen.Circle(0.0, 0.0, s / 2.0, true, 12);
      pen.Segment(-d, -d, d, d);
      pen.Segment(-d, d, d, -d);
      back = s / 2.0;
      break;
    case 9:
      // The base stands at the origin and the point lies at l, opposite to kinds 0 to 3.
      pen.Polyline({{0.0, w}, {l, 0.0}, {0.0, -w}});
      back = l;
      break;
    case 10:
      pen.Triangle(0.0, w, l, 0.0, 0.0, -w);
      back = l;
      break;
    case 11:
      pen.Segment(-s / 2.0, 0.0, s / 2.0, 0.0);
      pen.Segment(0.0, -s / 2.0, 0.0, s / 2.0);
      break;
    case 12:
      pen.Segment(-d, -d, d, d);
      pen.Segment(-d, d, d, -d);
      break;
    case 13:
      pen.FilledHead(0.0, l, w);
      // The second head has its tip at l, on the base of the first, so together they cover 2 * l.
      pen.FilledHead(l, l, w);
      back = 2.0 * l;
      break;
    case 14:
      pen.OpenHead(0.0, l, w);
      pen.OpenHead(l, l, w);
      back = 2.0 * l;
      break;
    case 15:
      pen.Circle(0.0, 0.0, s / 2.0, true, 12);
      pen.Segment(-s / 2.0, 0.0, s / 2.0, 0.0);
      break;
    case 16:
      pen.Polyline({{-d, -d}, {d, -d}, {d, d}, {-d, d}, {-d, -d}});
      break;
    case 17: {
      double a[3], b[3], c[3], e[3];
      const double corners[4][2] = {{-d, -d}, {d, -d}, {d, d}, {-d, d}};
      double* out[4] = {a, b, c, e};
      // The corners go round the square in order, and each is copied before the next transform.
      for (int k = 0; k < 4; ++k) {
        const double* p = state.TransformPoint(corners[k][0], corners[k][1], 0.0);
        for (int i = 0; i < 3; ++i) out[k][i] = p[i];
      }
      tess.BeginQuads();
      tess.AppendQuad(a, b, c, e);
      tess.EndEntity();
      break;
    }
    case 18: {
      // Two arcs of radius d, centred above and below the line, both start at the origin and so
      // touch there.
      const double c1[2] = {0.0, d}, s1[2] = {0.0, 0.0}, e1[2] = {0.0, 2.0 * d};
      AddArcSteps(tess, state, c1, s1, e1, true, false, 10.0);
      const double c2[2] = {0.0, -d}, s2[2] = {0.0, 0.0}, e2[2] = {0.0, -2.0 * d};
      AddArcSteps(tess, state, c2, s2, e2, true, false, 10.0);
      break;
    }
    case 19: {
      const double f = m_dSize;
      // For this kind m_dAngle is passed as the line width and the stroke length comes straight
      // from m_dSize, so defaultSize has no effect.
      tess.BeginLineWidth(static_cast<float>(m_dAngle));
      pen.Segment(0.0, f / 2.0, 0.0, -f / 2.0);
      tess.EndLineWidth();
      break;
    }
    case 20:
      pen.ClosedHead(0.0, l, w);
      pen.ClosedHead(l, l, w);
      pen.Segment(0.0, 0.0, 2.0 * l, 0.0);
      back = 2.0 * l;
      break;
    case 21:
      pen.ClosedHead(0.0, l, w);
      pen.OpenHead(l, l, w);
      back = 2.0 * l;
      break;
    case 22:
      // Kinds 22 to 25 draw half a head: one flank and the axis, as lines or as a filled triangle.
      // They leave back at 0.
      pen.Polyline({{l, w}, {0.0, 0.0}, {l, 0.0}});
      break;
    case 23:
      pen.Polyline({{l, 0.0}, {0.0, 0.0}, {l, -w}});
      break;
    case 24:
      pen.Triangle(l, w, 0.0, 0.0, l, 0.0);
      break;
    case 25:
      pen.Triangle(l, 0.0, 0.0, 0.0, l, -w);
      break;
    case 26:
      pen.Circle(0.0, 0.0, zone, true, 30);
      break;
    case 27:
      pen.Circle(0.0, 0.0, ext, true, 30);
      pen.Circle(0.0, 0.0, zone, true, 30);
      break;
    case 28:
      DrawZoneSquare(tess, state, zone, space, true, true);
      break;
    case 29:
      DrawZoneSquare(tess, state, zone, space, true, false);
      break;
    case 30:
      pen.RightHalfCircle(zone, 15);
      break;
    case 31:
      pen.RightHalfCircle(ext, 15);
      pen.RightHalfCircle(zone, 15);
      break;
    case 32:
      DrawZoneSquare(tess, state, zone, space, false, true);
      break;
    case 33:
      DrawZoneSquare(tess, state, zone, space, false, false);
      break;
    default:
      break;
  }

  // The flipped-overrun line runs beyond the tip, on the side away from
  // the head.
  const bool headOverrun = reversed && IsHeadKind(kind) && kind != 9 && kind != 10;
  if (m_ucStem != 0 && (drawOverrun || headOverrun)) {
    double x = parameters.GetFlippedOverrun();
    // A zero overrun parameter means three times the symbol size, such as 12 for s = 4. Nothing is
    // drawn unless the line would extend past back.
    if (std::fabs(x) < 1e-12) x = 3.0 * s;
    if (x > back) {
      // A reversed symbol has already turned the matrix, so in both cases the segment runs along
      // the negative x axis of the caller's frame.
      if (!reversed) {
        state.PushMatrix();
        state.RotateZ(180.0);
      }
      pen.Segment(back, 0.0, x, 0.0);
      if (!reversed) state.PopMatrix();
    }
  }

  if (m_pColor) {
    state.PopColor();
    // Popping restores the state's stack but not the colour already written to the output, so the
    // colour now on top is written again for what follows.
    if (state.GetColorDepth() != 0) WriteIfChanged(tess, state, state.GetTopColor());
  }
  if (reversed) {
    state.PopMatrix();
    // A reversed head lies beyond the tip and covers none of the line.
    return 0.0;
  }
  return back;
}

// The kind selects the shape: 1 and above a symbol, 0 and -1 an open head, -2 and -3 a filled one,
// -4 and below a cone. The colour is written before the normal is checked, so it can change even
// when no shape follows.
void QmKRiMarkup::DrawLeaderEnd(QmMarkupTessData& tess, const QmMarkupTessParam&, QmMarkupDrawingState& state,
                                const double point[3], const double normal[3], const double direction[3],
                                int32_t kind, const Colour* colour) {
  const auto length = [](const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); };
  // Codes below the cone codes draw the cone along the direction.
  if (kind < -5) kind = -4;
  // A cone needs a direction, so without one kind -4 becomes symbol 3. The negated comparison also
  // catches NaN.
  if (kind == -4 && !(length(direction) >= 1e-12)) kind = 3;
  double p[3] = {point[0], point[1], point[2]};
  state.TransformPointInPlace(p);
  if (colour != nullptr) state.WriteColor(tess, *colour, false);
  if (kind >= 1) {
    tess.AddSymbol(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]),
                   kind <= 3 ? kind : 4);
    return;
  }
  // The flat heads lie in a plane given by the normal, so without a usable one they are not drawn.
  if (kind >= -3 && !(length(normal) >= 1e-12)) return;

  // A fresh state keeps the caller's matrix out of the shape. That matrix has already been applied
  // to p and v, and the shape is built around the origin and placed at p by the fixed size mode.
  QmMarkupDrawingState local;
  double v[3] = {direction[0], direction[1], direction[2]};
  state.TransformVector(v);
  const double lv = length(v);
  if (lv >= 1e-12)
    for (double& c : v) c /= lv;
  QmMatrix frame;
  if (kind <= -4) {
    frame.SetRotationFromDirection(QmgVector3d(-v[0], -v[1], -v[2]));
  } else {
    QmgVector3d x(v[0], v[1], v[2]);
    QmgVector3d z(normal[0], normal[1], normal[2]);
    QmgVector3d y = z.Cross(x);
    const auto unit = [](QmgVector3d& u) {
      const double n = std::sqrt(u.Dot(u));
      if (!(n >= 1e-12)) return false;
      u = u * (1.0 / n);
      return true;
    };
    // The frame is set only if all three axes can be normalised. A normal parallel to the
    // direction makes y zero and leaves the frame as constructed.
    if (unit(x) && unit(y) && unit(z)) frame.SetRotationFromAxes(x, y, z);
  }
  const double c = std::cos(15.0 * kDegree), s = std::sin(15.0 * kDegree);
  // Both flanks are 15 long and 15 degrees off the x axis, ending at about (14.49, -3.88) and
  // (14.49, 3.88).
  const double h1[3] = {15.0 * c, -15.0 * s, 0.0};
  const double h2[3] = {15.0 * c, 15.0 * s, 0.0};

  tess.BeginFixedSizeMode(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
  local.MultiplyMatrix(frame);
  if (kind <= -4) {
    // Kind -5 is turned half round about y. Kind -4 is moved back by one unit, equal to the 1.0
    // passed to AddCylinder.
    if (kind == -5)
      local.RotateY(-180.0);
    else
      local.Translate(0.0, 0.0, -1.0);
    tess.BeginMatrix(local.GetTopMatrixData());
    tess.AddCylinder(static_cast<float>(s), 0.0f, 1.0f);
    tess.EndMatrix();
  } else {
    double a[3] = {h1[0], h1[1], h1[2]}, o[3] = {0.0, 0.0, 0.0}, b[3] = {h2[0], h2[1], h2[2]};
    local.TransformPointInPlace(a);
    local.TransformPointInPlace(o);
    local.TransformPointInPlace(b);
    if (kind == -3 || kind == -2) {
      tess.BeginTriangles();
      // The two filled kinds use the same points in opposite order, which reverses the winding and
      // so the side the triangle faces.
      if (kind == -3)
        tess.AppendTriangle(a, o, b);
      else
        tess.AppendTriangle(b, o, a);
      tess.EndEntity();
    } else {
      tess.BeginPolyline();
      tess.AddPoint(a);
      tess.AddPoint(o);
      tess.AddPoint(b);
      tess.EndEntity();
    }
  }
  tess.EndFixedSizeMode();
}
