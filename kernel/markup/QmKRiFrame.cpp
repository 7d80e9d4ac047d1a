/*
 * Turns a frame, stored as a box or a circle plus a numeric type code, into outline points, attach
 * points, extents and crossings. ComputeParam derives the working sizes, and BuildOutline and
 * LocalAttachPoint place the shape from them in frame coordinates. PushPlacement carries the
 * result into the space of the drawing state. Draw, ComputeExitPoint and IntersectLine start from
 * the point list of BuildOutline. The type code tests are repeated in the outline, attach,
 * direction and extent code, so a new code has to be considered in each of them.
 */
#include "markup/QmKRiFrame.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "markup/QmMarkupDrawingPrimitives.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupTessParam.h"
#include "tessellation/QmMarkupTessData.h"
#include "transformation/QmMatrix.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kHalfRoot2 = 0.7071067811865476;

// The angle of an attach position, degrees; false for the centre and
// unknown positions.
bool PositionAngle(uint32_t position, double& degrees) {
  // A code reads as row times ten plus column, with row 0 at the top: 12 is row 1, column 2, the
  // right middle at 0 degrees, and 20 is the bottom left at 225. Angles run counter-clockwise from
  // the x axis.
  switch (position) {
    case 0: degrees = 135.0; return true;
    case 1: degrees = 90.0; return true;
    case 2: degrees = 45.0; return true;
    case 10: degrees = 180.0; return true;
    case 12: degrees = 0.0; return true;
    case 20: degrees = 225.0; return true;
    case 21: degrees = 270.0; return true;
    case 22: degrees = 315.0; return true;
    default: return false;
  }
}

// Codes from 51 to 71 draw like the code 50 lower, but ComputeParam may take their sizes from a
// frame definition. That is why 3 and 53, or 18 and 68, stand side by side in these tests.
bool IsCircleShape(uint32_t t) {
  return t == 3 || t == 4 || t == 18 || t == 53 || t == 54 || t == 68 || t == 73;
}
bool IsDoubleCircle(uint32_t t) { return t == 15 || t == 19 || t == 65 || t == 69; }
// Within the pointed group 7 has its tip on the right, 8 on the left and 9 on both sides; 57 to 59
// follow the same pattern.
bool IsPointed(uint32_t t) { return (t >= 7 && t <= 9) || (t >= 57 && t <= 59); }
// 10 is rounded at both ends, 12 at the right and 13 at the left. Code 11 is left out because it
// is an ellipse.
bool IsRounded(uint32_t t) { return t == 10 || t == 12 || t == 13 || t == 60 || t == 62 || t == 63; }
// These codes also belong to the circle or double circle group; the test changes the line style in
// Draw, not the geometry.
bool IsDashed(uint32_t t) { return t == 18 || t == 19 || t == 68 || t == 69; }

// Collects outline points through the state.
struct Outline {
  // The lists belong to the caller and are appended to, so indices stored in breaks count from the
  // start of the whole list.
  std::vector<QmgVector3d>& points;
  std::vector<int>& breaks;
  QmMarkupDrawingState& state;

  void Add(double x, double y) {
    const double* p = state.TransformPoint(x, y, 0.0);
    points.emplace_back(p[0], p[1], p[2]);
  }
  // Records the index of the last point of the piece just finished. After a 31 point circle at the
  // start of the list the entry is 30, and point 31 opens the next piece.
  void Break() {
    if (!points.empty()) breaks.push_back(static_cast<int>(points.size()) - 1);
  }
  // Repeats the stored, already transformed point, so the closing point matches the first one
  // exactly. Nothing happens if no point was added since first was taken.
  void Close(size_t first) {
    if (first < points.size()) points.push_back(points[first]);
  }
  void Ellipse(double cx, double cy, double rx, double ry, int n = 30) {
    // Writes n + 1 points; k % n sends the last one back to angle 0, so the curve closes without a
    // rounding gap.
    for (int k = 0; k <= n; ++k) {
      const double a = 2.0 * std::numbers::pi * static_cast<double>(k % n) / n;
      Add(cx + rx * std::cos(a), cy + ry * std::sin(a));
    }
  }
  void Circle(double cx, double cy, double r) { Ellipse(cx, cy, r, r); }
  // Counter-clockwise from start to end about the centre.
  void Arc(double cx, double cy, double sx, double sy, double ex, double ey, double step) {
    // The negated test also catches NaN, which would otherwise reach the loop bounds below.
    if (!(step > 0.0)) step = 10.0;
    const double a1 = GetAngle2dDegrees(sx - cx, sy - cy);
    double a2 = GetAngle2dDegrees(ex - cx, ey - cy);
    // Adds a turn when the end angle is not larger than the start angle: 270 to 90 becomes 270 to
    // 450, a sweep of 180. Equal angles therefore give a full circle.
    if (a1 >= a2) a2 += 360.0;
    const double r = std::hypot(sx - cx, sy - cy);
    // The rounded step count bounds the loop: a sweep of 180 in steps of 10 gives 18. One extra
    // round is allowed for rounding, the test a > a2 stops an overshoot, and 360 / step + 2 caps
    // the total.
    const double n = std::floor((a2 - a1) / step + 0.5);
    // Start and end are added exactly as given, so the arc joins its neighbours without a gap. The
    // loop may repeat these points, which gives edges of zero length that later code has to
    // tolerate.
    Add(sx, sy);
    if (std::isfinite(r)) {
      for (double k = 0.0; k <= n + 1.0 && k <= 360.0 / step + 2.0; k += 1.0) {
        const double a = a1 + k * step;
        if (a > a2) break;
        Add(cx + r * std::cos(a * kDegree), cy + r * std::sin(a * kDegree));
      }
    }
    Add(ex, ey);
  }
  void Polygon(std::initializer_list<std::array<double, 2>> pts, bool close) {
    const size_t first = points.size();
    for (const auto& p : pts) Add(p[0], p[1]);
    if (close) Close(first);
  }
};

}  // namespace

QmKRiFrame::~QmKRiFrame() = default;

QmKRiFrame& QmKRiFrame::operator=(const QmKRiFrame& other) {
  // Without this return a self-assignment would run through the whole copy for nothing.
  if (this == &other) return *this;
  m_uiKind = other.m_uiKind;
  m_fLineWidth = other.m_fLineWidth;
  m_fMargin = other.m_fMargin;
  m_fCornerSize = other.m_fCornerSize;
  m_uiFlags = other.m_uiFlags;
  m_fX = other.m_fX;
  m_fY = other.m_fY;
  m_fWidth = other.m_fWidth;
  m_fHeight = other.m_fHeight;
  m_dCentreX = other.m_dCentreX;
  m_dCentreY = other.m_dCentreY;
  m_fRadius = other.m_fRadius;
  m_ucCircleForm = other.m_ucCircleForm;
  m_uiFrameType = other.m_uiFrameType;
  m_pPlacement = other.m_pPlacement;
  for (int i = 0; i < 3; ++i) {
    m_adOrigin[i] = other.m_adOrigin[i];
    m_adPivot[i] = other.m_adPivot[i];
  }
  m_ucHasPivot = other.m_ucHasPivot;
  return *this;
}

void QmKRiFrame::SetFrameTypeFromShape(uint32_t index) {
  static constexpr uint32_t kCodes[10] = {3, 2, 72, 73, 4, 10, 6, 74, 75, 76};
  // Indices above 9 fall back to 3, the plain circle; index 5 gives 10, rounded at both ends. The
  // bounds test must precede the table access.
  m_uiFrameType = index < 10 ? kCodes[index] : 3u;
}

void QmKRiFrame::SetShapeFromBalloon(uint32_t shape) {
  static constexpr uint32_t kCodes[10] = {3, 2, 72, 73, 4, 10, 6, 74, 75, 76};
  // Shape 0 falls back to 3 like shapes above 9, which is also what the first table entry holds.
  m_uiFrameType = shape >= 1 && shape <= 9 ? kCodes[shape] : 3u;
}

void QmKRiFrame::SetPivot(const double point[3]) {
  for (int i = 0; i < 3; ++i) m_adPivot[i] = point[i];
  // PushPlacement ignores the stored pivot until this flag is set. The point is given in the same
  // space as m_adOrigin, since both go through the same inverse matrix there.
  m_ucHasPivot = 1;
}

void QmKRiFrame::SetBox(float x, float y, float width, float height) {
  // The form flag decides which set of fields the readers use. The circle's centre and radius keep
  // their old values but no longer count.
  m_ucCircleForm = 0;
  m_fX = x;
  m_fY = y;
  m_fWidth = width;
  m_fHeight = height;
}

void QmKRiFrame::SetCircle(double cx, double cy, float radius) {
  // Width and height are not cleared here, and ComputeParam still derives length and height from
  // them in circle form.
  m_ucCircleForm = 1;
  m_dCentreX = cx;
  m_dCentreY = cy;
  m_fRadius = radius;
}

void QmKRiFrame::Grow(float margin) {
  // Types that IsGrowable refuses keep their size.
  if (!IsGrowable(m_uiFrameType)) return;
  if (m_ucCircleForm) {
    m_fRadius += margin;
    return;
  }
  // The corner moves out by one margin and the size grows by two, so the centre stays: x 0 and
  // width 10 with margin 2 become x -2 and width 14, still centred on 5.
  m_fX -= margin;
  m_fY -= margin;
  m_fWidth += 2.0f * margin;
  m_fHeight += 2.0f * margin;
}

bool QmKRiFrame::IsValid() const {
  // The comparison with 0 also rejects NaN. Box fields are not looked at in circle form, so they
  // may hold leftovers.
  if (m_ucCircleForm) return m_fRadius > 0.0f && std::isfinite(m_fRadius);
  return m_fWidth > 0.0f && m_fHeight > 0.0f && std::isfinite(m_fWidth) && std::isfinite(m_fHeight) &&
         std::isfinite(m_fX) && std::isfinite(m_fY);
}

void QmKRiFrame::GetCentre(double& cx, double& cy) const {
  if (m_ucCircleForm) {
    cx = m_dCentreX;
    cy = m_dCentreY;
  } else {
    // The result is in frame coordinates; m_adOrigin is not added in either form.
    cx = m_fX + m_fWidth / 2.0;
    cy = m_fY + m_fHeight / 2.0;
  }
}

void QmKRiFrame::Enclose(const QmKRiFrame& other) {
  // A width or height of exactly -1 marks a box that has not been set. An unset other frame
  // changes nothing, and an unset own frame takes over the other one as a whole, type and
  // placement included.
  const bool mine = m_fWidth != -1.0f && m_fHeight != -1.0f;
  const bool theirs = other.m_fWidth != -1.0f && other.m_fHeight != -1.0f;
  if (!theirs) return;
  if (!mine) {
    *this = other;
    return;
  }
  // The union is built from corners and turned back into a size: x ranges 0 to 10 and 5 to 20 give
  // x 0 and width 20. SetBox leaves the frame in box form.
  const float x0 = std::min(m_fX, other.m_fX), y0 = std::min(m_fY, other.m_fY);
  const float x1 = std::max(m_fX + m_fWidth, other.m_fX + other.m_fWidth);
  const float y1 = std::max(m_fY + m_fHeight, other.m_fY + other.m_fHeight);
  SetBox(x0, y0, x1 - x0, y1 - y0);
}

bool QmKRiFrame::ComputeParam(const QmMarkupTessParam& parameters, QmKRiFrameParam& p) const {
  const uint32_t t = m_uiFrameType;
  float l = m_fWidth, h = m_fHeight;
  float o = h * 0.25f;
  // In box form the radius is half the diagonal, so the circle passes through the box corners: a
  // box of 6 by 8 gives 5.
  float r = m_ucCircleForm ? m_fRadius : std::sqrt(m_fWidth * m_fWidth + m_fHeight * m_fHeight) / 2.0f;
  switch (t) {
    case 2: case 52: l = std::max(m_fWidth, m_fHeight); break;
    // A diamond with equal diagonals of width plus height just touches the box corners. For 4 by 2
    // the half diagonal is 3, and the corner at (2, 1) lies on the edge, since 2 + 1 = 3.
    case 5: case 55: l = m_fWidth + m_fHeight; break;
    case 6: case 56: case 74:
      // These are the height and side of the equilateral triangle around a circle of radius r: r =
      // 1 gives a height of 3 and a side of 3.46.
      h = 2.0f * r * 1.5f;
      l = 4.0f * r * 0.8660254037844386f;
      break;
    case 11: case 61: {
      // The ellipse gets a margin that grows with the root of the size: a 6 by 8 box has r = 5, so
      // 3.16 is added to both length and height.
      const float s = std::sqrt(2.0f * r);
      l = m_fWidth + s;
      h = m_fHeight + s;
      break;
    }
    case 15: case 19: case 65: case 69: o = m_fHeight * 0.125f; break;
    case 17: case 67:
      // At a factor of 2 the diamond would pass exactly through the box corners; 1.99 leaves it a
      // hair tighter.
      l = m_fWidth * 1.99f;
      h = m_fHeight * 1.99f;
      break;
    default: break;
  }
  // Codes 51 to 71 map to definition indices 0 to 20, so code 57 asks for index 6. The result may
  // be null, and then the sizes derived above stand.
  const QmMarkupFrameDefinition* def = t >= 51 && t <= 71 ? parameters.GetFrameDefinition(t - 51) : nullptr;
  // NaN in a definition means the value is not given, so the derived one is kept.
  const auto value = [](double v, float current) { return std::isnan(v) ? current : static_cast<float>(v); };
  if (def != nullptr) {
    switch (t) {
      case 51: case 56: case 60: case 61: case 62: case 63: case 67: case 70:
        l = value(def->m_dLength, l);
        h = value(def->m_dHeight, h);
        break;
      case 52: case 55: l = value(def->m_dLength, l); break;
      case 53: case 54: case 68: {
        // Length and height follow the radius in proportion: raising it from 5 to 10 turns a 6 by
        // 8 box into 12 by 16. A radius of 0 is replaced by 1 to avoid dividing by zero.
        const float old = r == 0.0f ? 1.0f : r;
        r = value(def->m_dRadius, r);
        const float k = r / old;
        l = k * m_fWidth;
        h = k * m_fHeight;
        break;
      }
      case 57: case 58: case 59: case 71:
        l = value(def->m_dLength, l);
        h = value(def->m_dHeight, h);
        o = value(def->m_dOffset, o);
        break;
      case 64: case 66: r = value(def->m_dRadius, r); break;
      case 65: case 69:
        r = value(def->m_dRadius, r);
        o = value(def->m_dOffset, o);
        break;
      default: break;
    }
  }
  p.m_fLength = l;
  p.m_fHeight = h;
  p.m_fOffset = o;
  p.m_fRadius = r;
  // The new size is spread evenly around the original box: width 10 at x 0 with length 14 gives x
  // from -2 to 12.
  p.m_fX0 = m_fX - (l - m_fWidth) / 2.0f;
  p.m_fY0 = m_fY - (h - m_fHeight) / 2.0f;
  p.m_fX1 = p.m_fX0 + l;
  p.m_fY1 = p.m_fY0 + h;
  p.m_fHalfLength = l / 2.0f;
  p.m_fHalfHeight = h / 2.0f;
  p.m_fQuarterHeight = h / 4.0f;
  // The result tells whether a definition was found, even if its values were all NaN; p is filled
  // either way.
  return def != nullptr;
}

bool QmKRiFrame::PushPlacement(QmMarkupDrawingState& state, const QmMarkupTessParam& parameters, bool apply) const {
  // False means nothing was pushed. A caller must call PopMatrix exactly when the result is true,
  // or the matrix stack goes out of step.
  if (!apply || !m_pPlacement) return false;
  state.PushMatrix();
  QmMatrix m;
  m_pPlacement->ComputeMatrix(m, parameters);
  // The placement supplies the orientation, while the translation is replaced by the frame's own
  // origin.
  m.SetTranslation(m_adOrigin[0], m_adOrigin[1], m_adOrigin[2]);
  state.MultiplyMatrix(m);
  if (m_ucHasPivot) {
    QmMatrix inverse;
    // Both points are taken into frame coordinates, because the turn below is applied after the
    // placement matrix. Moving by d, turning and moving back keeps the pivot fixed. If the matrix
    // has no inverse the turn is skipped, but the push above still counts.
    if (inverse.SetInverse(m)) {
      QmgVector3d pivot, origin;
      inverse.TransformPoint(QmgVector3d(m_adPivot[0], m_adPivot[1], m_adPivot[2]), pivot);
      inverse.TransformPoint(QmgVector3d(m_adOrigin[0], m_adOrigin[1], m_adOrigin[2]), origin);
      const QmgVector3d d = pivot - origin;
      state.Translate(d.m_dX, d.m_dY, d.m_dZ);
      state.RotateZ(m_pPlacement->m_fAngle);
      state.Translate(-d.m_dX, -d.m_dY, -d.m_dZ);
    }
  }
  return true;
}

void QmKRiFrame::BuildOutline(std::vector<QmgVector3d>& points, std::vector<int>& breaks,
                              QmMarkupDrawingState& state, const QmMarkupTessParam& parameters,
                              bool applyPlacement) const {
  if (!IsValid()) return;
  // With applyPlacement off, the points are still transformed by whatever matrix the given state
  // already holds.
  const bool pushed = PushPlacement(state, parameters, applyPlacement);
  QmKRiFrameParam p;
  ComputeParam(parameters, p);
  const double l = p.m_fLength, h = p.m_fHeight, o = p.m_fOffset, r = p.m_fRadius;
  const double x0 = p.m_fX0, y0 = p.m_fY0, x1 = p.m_fX1, y1 = p.m_fY1, ym = y0 + h / 2.0;
  double cx, cy;
  GetCentre(cx, cy);
  Outline out{points, breaks, state};
  const uint32_t t = m_uiFrameType;
  // Adds corners at the given angles around the centre and closes the polygon by repeating the
  // first one.
  const auto ring = [&](double radius, std::initializer_list<double> degrees) {
    const size_t first = points.size();
    for (double a : degrees) out.Add(cx + radius * std::cos(a * kDegree), cy + radius * std::sin(a * kDegree));
    out.Close(first);
  };
  if (t == 0) {
    // No outline.
  } else if (t == 2 || t == 52 || t == 72) {
    // The ring needs half the diagonal of the square: a side of 10 gives 7.071 and corners 5 away
    // from the centre in x and y.
    const double big = m_ucCircleForm ? m_fRadius : l * 0.7071;
    ring(big, {45.0, 135.0, 225.0, 315.0});
    if (t == 72) {
      // The break keeps the horizontal bar from being joined to the last corner of the square.
      out.Break();
      const double e = m_ucCircleForm ? big * kHalfRoot2 : l / 2.0;
      out.Add(cx - e, cy);
      out.Add(cx + e, cy);
    }
  } else if (IsCircleShape(t)) {
    out.Circle(cx, cy, r);
    // The circle ends at its rightmost point, exactly where the bar starts, so no break is needed
    // here. The vertical bar of 73 starts elsewhere and does need one.
    if (t == 4 || t == 54 || t == 73) {
      out.Add(cx + r, cy);
      out.Add(cx - r, cy);
    }
    if (t == 73) {
      out.Break();
      out.Add(cx, cy + r);
      out.Add(cx, cy - r);
    }
  } else if (t == 5 || t == 55) {
    ring(m_ucCircleForm ? m_fRadius : l / 2.0, {90.0, 180.0, 270.0, 360.0});
  } else if (t == 6 || t == 56 || t == 74) {
    // The centre of an equilateral triangle lies two thirds of its height from each corner: a
    // height of 3 puts the corners at distance 2. Type 74 points down, the others up.
    const double rt = m_ucCircleForm ? m_fRadius : 2.0 * h / 3.0;
    if (t == 74)
      ring(rt, {30.0, 150.0, 270.0});
    else
      ring(rt, {90.0, 210.0, 330.0});
  } else if (IsPointed(t)) {
    // A side without a tip gets 0, which puts its middle point on the straight edge, so one
    // six-point polygon serves all pointed types.
    const double eR = (t == 7 || t == 9 || t == 57 || t == 59) ? o : 0.0;
    const double eL = (t == 8 || t == 9 || t == 58 || t == 59) ? o : 0.0;
    out.Polygon({{x0, y0}, {x1, y0}, {x1 + eR, ym}, {x1, y1}, {x0, y1}, {x0 - eL, ym}}, true);
  } else if (IsRounded(t)) {
    if (!m_ucCircleForm) {
      const double eR = (t == 10 || t == 12 || t == 60 || t == 62) ? h / 2.0 : 0.0;
      const double eL = (t == 10 || t == 13 || t == 60 || t == 63) ? h / 2.0 : 0.0;
      out.Add(x0, y0);
      out.Add(x1, y0);
      // With eR at half the height this is a half circle around the middle of the right edge. With
      // eR at 0 the centre coincides with the start corner, the radius is 0 and a straight edge
      // remains.
      out.Arc(x1, y0 + eR, x1, y0, x1, y1, 10.0);
      out.Add(x1, y1);
      out.Add(x0, y1);
      // This arc starts at the top corner, so a straight left edge needs its centre there too,
      // hence h instead of 0. With a centre at y0 the radius would be h and the edge would bulge.
      out.Arc(x0, y0 + (eL != 0.0 ? eL : h), x0, y1, x0, y0, 10.0);
    } else {
      const double big = m_fRadius;
      const double xL = cx - 0.666 * big, xR = cx + 0.666 * big;
      // A half height of -1 means not set, and a third of the radius is used. Radius 3 then gives
      // ends centred at 1.998 and a half height of 0.999, nearly 3 in total to each side.
      const double yB = m_fHalfHeight != -1.0f ? cy - m_fHalfHeight : cy - 0.333 * big;
      const double yT = m_fHalfHeight != -1.0f ? cy + m_fHalfHeight : cy + 0.333 * big;
      out.Add(xL, yB);
      out.Add(xR, yB);
      out.Arc(xR, cy, xR, yB, xR, yT, 10.0);
      out.Add(xR, yT);
      out.Add(xL, yT);
      out.Arc(xL, cy, xL, yT, xL, yB, 10.0);
    }
  } else if (t == 11 || t == 61) {
    out.Ellipse(cx, cy, l / 2.0, h / 2.0);
  } else if (t == 14 || t == 64) {
    out.Circle(cx, cy, r);
    out.Break();
    // The stem runs from the left of the circle to 3r left of its centre. The small ellipse stands
    // on that end: its centre is r/4 higher and its half height is r/4.
    out.Add(cx - r, cy);
    out.Add(cx - 3.0 * r, cy);
    out.Break();
    out.Ellipse(cx - 3.0 * r, cy + r / 4.0, 0.3 * r, 0.25 * r);
    out.Break();
    const double c50 = std::cos(50.0 * kDegree), s50 = std::sin(50.0 * kDegree);
    // A line rises from the right tip of the ellipse and ends in a short level hook. For r = 1 and
    // the centre at 0 it goes from (-2.7, 0.25) to (-2.01, 1.53) to (-1.71, 1.53).
    out.Add(cx - 3.0 * r + 0.3 * r, cy + r / 4.0);
    out.Add(cx - 3.0 * r + 2.0 * r * c50 - 0.3 * r, cy + 2.0 * r * s50);
    out.Add(cx - 3.0 * r + 2.0 * r * c50, cy + 2.0 * r * s50);
  } else if (IsDoubleCircle(t)) {
    out.Circle(cx, cy, r);
    out.Break();
    out.Circle(cx, cy, r + o);
  } else if (t == 16 || t == 66) {
    const double r8 = m_ucCircleForm ? m_fRadius : std::sqrt(0.333 * r * 0.333 * r + r * r);
    const size_t first = points.size();
    for (int k = 0; k < 8; ++k) {
      // Starting at 22.5 degrees puts flat sides at the top, bottom, left and right, which
      // LocalAttachPoint relies on.
      const double a = (22.5 + 45.0 * k) * kDegree;
      out.Add(cx + r8 * std::cos(a), cy + r8 * std::sin(a));
    }
    out.Close(first);
  } else if (t == 17 || t == 67) {
    out.Polygon({{cx, cy + h / 2.0}, {cx - l / 2.0, cy}, {cx, cy - h / 2.0}, {cx + l / 2.0, cy}}, true);
  } else if (t == 21 || t == 71) {
    out.Polygon({{x0 - o, y0}, {x1, y0}, {x1 + o, y1}, {x0, y1}}, true);
  } else if (t == 22) {
    // The arc centre lies d inside the edge, so the edge is seen under 0.23 radians to each side:
    // height 10 gives d of about 21.4. The sweep is only some 26 degrees, hence the finer step of
    // 1 degree.
    const double d = (h / 2.0) / std::tan(0.23);
    out.Arc(x0 + d, ym, x0, y1, x0, y0, 1.0);
    out.Break();
    out.Arc(x1 - d, ym, x1, y0, x1, y1, 1.0);
  } else if (t == 75 || t == 76) {
    const double big = m_fRadius;
    // Goes on past the full turn to 420 degrees and then back to the right corner, so the first
    // edge is traced again. The bar of 76 can then start from that corner without a break.
    for (int k = 0; k <= 7; ++k) {
      const double a = 60.0 * k * kDegree;
      out.Add(cx + big * std::cos(a), cy + big * std::sin(a));
    }
    out.Add(cx + big, cy);
    if (t == 76) out.Add(cx - big, cy);
  } else {
    // The rectangle, also for every code not listed.
    out.Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, true);
    if (t == 20 || t == 70) {
      // The closed rectangle ends at the bottom left, so the pen retraces half of the left edge
      // and then crosses; no break is needed.
      out.Add(x0, ym);
      out.Add(x1, ym);
    }
  }
  if (pushed) state.PopMatrix();
}

void QmKRiFrame::Draw(QmMarkupTessData& tess, QmMarkupDrawingState& state,
                      const QmMarkupTessParam& parameters) const {
  if (!IsValid()) return;
  std::vector<QmgVector3d> points;
  std::vector<int> breaks;
  // A separate state takes the placement; the caller's state is applied on top for each point
  // below. Passing the caller's state here would apply its matrix twice.
  QmMarkupDrawingState own;
  BuildOutline(points, breaks, own, parameters, true);
  if (points.empty()) return;
  const bool dashed = IsDashed(m_uiFrameType);
  if (dashed) tess.BeginLineStipple(AddDashedMarkupLineStyle());
  size_t nextBreak = 0;
  tess.BeginPolyline();
  for (size_t i = 0; i < points.size(); ++i) {
    double p[3] = {points[i].m_dX, points[i].m_dY, points[i].m_dZ};
    state.TransformPointInPlace(p);
    tess.AddPoint(p);
    // A break ends the polyline after this point, and the next point opens a new one. A break on
    // the last point is ignored, so no empty polyline is begun.
    if (nextBreak < breaks.size() && static_cast<size_t>(breaks[nextBreak]) == i && i + 1 < points.size()) {
      ++nextBreak;
      tess.EndEntity();
      tess.BeginPolyline();
    }
  }
  tess.EndEntity();
  if (dashed) tess.EndLineStipple();
}

bool QmKRiFrame::LocalAttachPoint(uint32_t pos, const QmKRiFrameParam& p, double& x, double& y) const {
  const uint32_t t = m_uiFrameType;
  const double l = p.m_fLength, h = p.m_fHeight, o = p.m_fOffset, r = p.m_fRadius;
  const double x0 = p.m_fX0, y0 = p.m_fY0, x1 = p.m_fX1, y1 = p.m_fY1, ym = y0 + h / 2.0;
  double cx, cy;
  GetCentre(cx, cy);
  if (pos == 11) {
    // In circle form with a placement the centre is the zero point of frame coordinates, whatever
    // m_dCentreX and m_dCentreY hold.
    if (m_ucCircleForm) {
      x = m_pPlacement ? 0.0 : cx;
      y = m_pPlacement ? 0.0 : cy;
    } else {
      x = x0 + l / 2.0;
      y = y0 + h / 2.0;
    }
    return true;
  }
  double theta = 0.0;
  // From here on pos is one of the eight outer positions, which the default branches further down
  // depend on.
  if (!PositionAngle(pos, theta)) return false;
  const double ct = std::cos(theta * kDegree), st = std::sin(theta * kDegree);
  const auto polar = [&](double rad) {
    x = cx + rad * ct;
    y = cy + rad * st;
    return true;
  };
  // left and right push the side middles out to the tips or rounded ends; corners and the top and
  // bottom middles stay on the box.
  const auto boxPoint = [&](double left, double right) {
    switch (pos) {
      case 0: x = x0; y = y1; return true;
      case 1: x = x0 + l / 2.0; y = y1; return true;
      case 2: x = x1; y = y1; return true;
      case 10: x = x0 - left; y = ym; return true;
      case 12: x = x1 + right; y = ym; return true;
      case 20: x = x0; y = y0; return true;
      case 21: x = x0 + l / 2.0; y = y0; return true;
      case 22: x = x1; y = y0; return true;
      default: return false;
    }
  };
  if (t == 0) return false;
  if (IsPointed(t)) {
    const double eR = (t == 7 || t == 9 || t == 57 || t == 59) ? o : 0.0;
    const double eL = (t == 8 || t == 9 || t == 58 || t == 59) ? o : 0.0;
    return boxPoint(eL, eR);
  }
  if (IsRounded(t)) {
    if (!m_ucCircleForm) {
      const double eR = (t == 10 || t == 12 || t == 60 || t == 62) ? h / 2.0 : 0.0;
      const double eL = (t == 10 || t == 13 || t == 60 || t == 63) ? h / 2.0 : 0.0;
      return boxPoint(eL, eR);
    }
    const double big = m_fRadius;
    const double xL = cx - 0.666 * big, xR = cx + 0.666 * big;
    const bool half = m_fHalfHeight != -1.0f;
    const double yB = half ? cy - m_fHalfHeight : cy - 0.333 * big;
    const double yT = half ? cy + m_fHalfHeight : cy + 0.333 * big;
    // With a set half height the end cap has that radius, so the side point lies at 0.666 of the
    // radius plus it; otherwise the full radius is used.
    const double e = half ? 0.666 * big + m_fHalfHeight : big;
    switch (pos) {
      case 0: x = xL; y = yT; return true;
      case 1: x = cx; y = yT; return true;
      case 2: x = xR; y = yT; return true;
      case 10: x = cx - e; y = cy; return true;
      case 12: x = cx + e; y = cy; return true;
      case 20: x = xL; y = yB; return true;
      case 21: x = cx; y = yB; return true;
      case 22: x = xR; y = yB; return true;
      default: return false;
    }
  }
  if (t == 21 || t == 71) {
    switch (pos) {
      case 0: x = x0; y = y1; return true;
      // The top edge runs from x0 to x1 + o and the bottom edge from x0 - o to x1. For x0 = 0, l =
      // 10 and o = 2 their middles are at 6 and 4.
      case 1: x = x0 + (l + o) / 2.0; y = y1; return true;
      case 2: x = x1 + o; y = y1; return true;
      case 10: x = x0; y = ym; return true;
      case 12: x = x1; y = ym; return true;
      case 20: x = x0 - o; y = y0; return true;
      case 21: x = x0 + l / 2.0 - o / 2.0; y = y0; return true;
      case 22: x = x1; y = y0; return true;
      default: return false;
    }
  }
  if (t == 22) {
    const double e = std::tan(0.23) * h / 2.0;
    // The top and bottom middles have no case, since this shape consists of two side arcs with
    // nothing between them.
    switch (pos) {
      case 0: x = x0; y = y1; return true;
      case 2: x = x1; y = y1; return true;
      case 10: x = x0 - e; y = ym; return true;
      case 12: x = x1 + e; y = ym; return true;
      case 20: x = x0; y = y0; return true;
      case 22: x = x1; y = y0; return true;
      default: return false;
    }
  }
  if (IsCircleShape(t)) return polar(r);
  // Attaches to the outer of the two circles.
  if (IsDoubleCircle(t)) return polar(r + o);
  if (t == 16 || t == 66) {
    const double r8 = m_ucCircleForm ? m_fRadius : std::sqrt(0.333 * r * 0.333 * r + r * r);
    // The eight positions lie at multiples of 45 degrees, which are the middles of the flat sides.
    // The sine of 67.5 degrees turns the corner distance into the distance of a side: 10 becomes
    // 9.24.
    return polar(r8 * std::sin(67.5 * kDegree));
  }
  if (t == 11 || t == 61) {
    x = cx + l / 2.0 * ct;
    y = cy + h / 2.0 * st;
    return true;
  }
  const bool side = pos == 1 || pos == 10 || pos == 12 || pos == 21;
  if (t == 17 || t == 67) {
    const double a = side ? l / 2.0 : l / 4.0, b = side ? h / 2.0 : h / 4.0;
    x = cx + a * ct;
    y = cy + b * st;
    return true;
  }
  if (t == 5 || t == 55) {
    const double rho = side ? (m_ucCircleForm ? m_fRadius : l / 2.0) : 0.25 * l * 0.7071;
    return polar(rho);
  }
  if (t == 2 || t == 52 || t == 72) {
    const double big = m_ucCircleForm ? m_fRadius : l * 0.7071;
    const double s45 = std::sin(45.0 * kDegree);
    switch (pos) {
      // Side middles are nearer than the corners by the sine of 45 degrees: a corner distance of
      // 7.07 gives 5. The corner positions take the full distance.
      case 1: x = cx; y = cy + big * s45; return true;
      case 21: x = cx; y = cy - big * s45; return true;
      case 10: x = cx - big * s45; y = cy; return true;
      case 12: x = cx + big * s45; y = cy; return true;
      default: return polar(big);
    }
  }
  if (t == 6 || t == 56 || t == 74) {
    const double rt = m_ucCircleForm ? m_fRadius : h * 0.666;
    // Corners lie at rt and the middles of the sides at half of that. Positions without a corner
    // of their own share one: all three top positions meet at the apex of an upright triangle, all
    // three bottom ones at the tip of type 74.
    double rad = rt, angle = 90.0;
    if (t == 74) {
      switch (pos) {
        case 0: angle = 150.0; break;
        case 1: rad = rt / 2.0; angle = 90.0; break;
        case 2: angle = 30.0; break;
        case 10: rad = rt / 2.0; angle = 210.0; break;
        case 12: rad = rt / 2.0; angle = 330.0; break;
        default: angle = 270.0; break;
      }
    } else {
      switch (pos) {
        case 0: case 1: case 2: angle = 90.0; break;
        case 10: rad = rt / 2.0; angle = 150.0; break;
        case 12: rad = rt / 2.0; angle = 30.0; break;
        case 20: angle = 210.0; break;
        case 21: rad = rt / 2.0; angle = 270.0; break;
        default: angle = 330.0; break;
      }
    }
    x = cx + rad * std::cos(angle * kDegree);
    y = cy + rad * std::sin(angle * kDegree);
    return true;
  }
  if (t == 14 || t == 64) {
    // The left positions share the far end of the stem and the right ones the right edge of the
    // circle; the top and bottom middles have no attach point.
    if (pos == 0 || pos == 10 || pos == 20) {
      x = m_fX + m_fWidth / 2.0 - 3.0 * r;
      y = m_fY + m_fHeight / 2.0;
      return true;
    }
    if (pos == 2 || pos == 12 || pos == 22) {
      x = cx + r;
      y = cy;
      return true;
    }
    return false;
  }
  if (t == 75 || t == 76) {
    double a = 0.0;
    switch (pos) {
      case 0: a = 120.0; break;
      case 1: a = 90.0; break;
      case 2: a = 60.0; break;
      case 10: a = 180.0; break;
      case 12: a = 0.0; break;
      case 20: a = 240.0; break;
      case 21: a = 270.0; break;
      default: a = 300.0; break;
    }
    // The top and bottom are flat sides, nearer than the corners: radius 10 gives 8.66. The other
    // six positions fall on corners.
    const double k = (pos == 1 || pos == 21) ? std::sin(60.0 * kDegree) : 1.0;
    x = cx + m_fRadius * std::cos(a * kDegree);
    y = cy + k * m_fRadius * std::sin(a * kDegree);
    return true;
  }
  // The rectangle and every other code.
  return boxPoint(0.0, 0.0);
}

bool QmKRiFrame::ComputeAttachPoint(uint32_t position, QmgVector3d& out, QmMarkupDrawingState& state,
                                    const QmMarkupTessParam& parameters) const {
  if (!IsValid() || position == kQmNoFramePosition) return false;
  QmKRiFrameParam p;
  ComputeParam(parameters, p);
  double x = 0.0, y = 0.0;
  // The lookup runs before the push, so a failure leaves neither a pushed matrix nor a changed
  // out.
  if (!LocalAttachPoint(position, p, x, y)) return false;
  const bool pushed = PushPlacement(state, parameters, true);
  const double* q = state.TransformPoint(x, y, 0.0);
  out = QmgVector3d(q[0], q[1], q[2]);
  if (pushed) state.PopMatrix();
  return true;
}

void QmKRiFrame::ComputeAttachDirection(uint32_t position, QmMarkupDrawingState& state,
                                        const QmMarkupTessParam& parameters, QmgVector3d& direction) const {
  if (!IsValid()) return;
  const uint32_t t = m_uiFrameType;
  double x = 0.0, y = 0.0;
  bool chosen = true;
  // For these round or slanted shapes the corner positions lead away diagonally; for the rest a
  // corner position leads straight left or right.
  const bool diagonal = t == 3 || t == 4 || t == 5 || t == 11 || t == 15 || t == 16 || t == 17 || t == 18 ||
                        t == 19 || t == 53 || t == 54 || t == 55 || t == 61 || t == 65 || t == 66 || t == 67 ||
                        t == 68 || t == 69 || t == 73;
  if (diagonal && (position == 0 || position == 2 || position == 20 || position == 22)) {
    x = (position == 0 || position == 20) ? -1.0 : 1.0;
    y = position < 10 ? 1.0 : -1.0;
  } else if ((t == 6 || t == 56) && (position == 10 || position == 12)) {
    x = position == 10 ? -1.0 : 1.0;
    y = 1.0;
  } else if (t == 74 && (position == 10 || position == 12)) {
    x = position == 10 ? -1.0 : 1.0;
    y = -1.0;
  } else {
    switch (position) {
      case 0: case 10: case 20: x = -1.0; break;
      case 1: y = 1.0; break;
      case 2: case 12: case 22: x = 1.0; break;
      case 21: y = -1.0; break;
      default: chosen = false; break;
    }
  }
  double v[3] = {x, y, 0.0};
  // The centre and unknown positions keep the direction passed in, so the caller must have set it.
  // It is still transformed and normalised below.
  if (!chosen) {
    v[0] = direction.m_dX;
    v[1] = direction.m_dY;
    v[2] = direction.m_dZ;
  }
  const bool pushed = PushPlacement(state, parameters, true);
  state.TransformVector(v);
  if (pushed) state.PopMatrix();
  const double n2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  // The limit is on the squared length, so it stands for a length of 1e-12. Shorter vectors are
  // handed back without dividing.
  if (n2 > 1e-24) {
    const double n = std::sqrt(n2);
    direction = QmgVector3d(v[0] / n, v[1] / n, v[2] / n);
  } else {
    direction = QmgVector3d(v[0], v[1], v[2]);
  }
}

void QmKRiFrame::ComputeExtent(double out[4], const QmMarkupTessParam& parameters) const {
  QmKRiFrameParam p;
  ComputeParam(parameters, p);
  const uint32_t t = m_uiFrameType;
  const double l = p.m_fLength, h = p.m_fHeight, o = p.m_fOffset, r = p.m_fRadius;
  // The result is relative to the centre of the frame, in the order min x, min y, max x, max y;
  // neither position nor placement enters it.
  const auto set = [&](double x0, double y0, double x1, double y1) {
    out[0] = x0;
    out[1] = y0;
    out[2] = x1;
    out[3] = y1;
  };
  const double c45 = std::cos(45.0 * kDegree), c30 = std::cos(30.0 * kDegree);
  if (t == 2 || t == 52 || t == 72) {
    const double e = (m_ucCircleForm ? m_fRadius : l * 0.7071) * c45;
    set(-e, -e, e, e);
  } else if (IsCircleShape(t)) {
    set(-r, -r, r, r);
  } else if (t == 5 || t == 55) {
    const double rho = m_ucCircleForm ? m_fRadius : l / 2.0;
    set(-rho, -rho, rho, rho);
  } else if (t == 6 || t == 56) {
    // The apex is rt above the centre and the base rt / 2 below: rt = 2 gives y from -1 to 2 and x
    // to 1.73 on each side.
    const double rt = m_ucCircleForm ? m_fRadius : h * 0.666;
    set(-rt * c30, -rt / 2.0, rt * c30, rt);
  } else if (t == 74) {
    const double rt = m_ucCircleForm ? m_fRadius : h * 0.666;
    set(-rt * c30, -rt, rt * c30, rt / 2.0);
  } else if (IsPointed(t) || t == 10 || t == 12 || t == 13 || t == 60 || t == 62 || t == 63) {
    double right = 0.0, left = 0.0;
    if (t == 7 || t == 9 || t == 57 || t == 59) right = o;
    if (t == 10 || t == 12 || t == 60 || t == 62) right = h / 2.0;
    if (t == 8 || t == 9 || t == 58 || t == 59) left = o;
    if (t == 10 || t == 13 || t == 60 || t == 63) left = h / 2.0;
    set(-(l / 2.0 + left), -h / 2.0, l / 2.0 + right, h / 2.0);
  } else if (t == 14 || t == 64) {
    set(-3.3 * r, -r, r, 2.0 * r * std::sin(50.0 * kDegree));
  } else if (IsDoubleCircle(t)) {
    set(-(r + o), -(r + o), r + o, r + o);
  } else if (t == 16 || t == 66) {
    const double r8 = m_ucCircleForm ? m_fRadius : std::sqrt(0.333 * r * 0.333 * r + r * r);
    // Both factors are equal, so the octagon's extent is a square through its flat sides.
    const double ex = r8 * std::cos(22.5 * kDegree), ey = r8 * std::sin(67.5 * kDegree);
    set(-ex, -ey, ex, ey);
  } else if (t == 21 || t == 71) {
    set(-(l / 2.0 + o), -h / 2.0, l / 2.0 + o, h / 2.0);
  } else if (t == 22) {
    const double d = (h / 2.0) / std::tan(0.23);
    set(-(l / 2.0 + d), -h / 2.0, l / 2.0 + d, h / 2.0);
  } else if (t == 75 || t == 76) {
    // Corners point left and right at the full radius, while the flat top and bottom are at 0.866
    // of it.
    const double e = m_fRadius * std::sin(60.0 * kDegree);
    set(-m_fRadius, -e, m_fRadius, e);
  } else {
    set(-l / 2.0, -h / 2.0, l / 2.0, h / 2.0);
  }
}

bool QmKRiFrame::ComputeExitPoint(QmMarkupDrawingState&, const QmMarkupTessParam& parameters,
                                  const QmgVector3d& from, const QmgVector3d& toward, QmgVector3d& out,
                                  double gap) const {
  const QmgVector3d d = toward - from;
  const double len = std::sqrt(d.Dot(d));
  // Rejects coinciding points, and through the negated test NaN as well, before dividing by the
  // length.
  if (!(len > 1e-12) || !std::isfinite(len)) return false;
  const QmgVector3d u = d * (1.0 / len);
  std::vector<QmgVector3d> points;
  std::vector<int> breaks;
  QmMarkupDrawingState own;
  BuildOutline(points, breaks, own, parameters, false);
  if (points.size() < 2) return false;
  QmMatrix inverse;
  bool mapped = false;
  if (m_pPlacement) {
    QmMatrix m;
    m_pPlacement->ComputeMatrix(m, parameters);
    m.SetTranslation(m_adOrigin[0], m_adOrigin[1], m_adOrigin[2]);
    mapped = inverse.SetInverse(m);
  }
  double t = -1e300;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    QmgVector3d q = points[i];
    if (mapped) {
      QmgVector3d r;
      inverse.TransformPoint(q, r);
      q = r;
    }
    // Takes the farthest reach of the outline points along the direction, not a true crossing with
    // an edge. From the centre of a square of side 10, heading right gives 5, and heading along
    // the diagonal gives 7.07.
    t = std::max(t, (q - from).Dot(u));
  }
  // A frame lying behind the start has no exit, and out stays untouched.
  if (!(t > 1e-12)) return false;
  out = from + u * (gap + t);
  return true;
}

bool QmKRiFrame::IntersectLine(const QmgVector3d& a0, const QmgVector3d& b0, std::vector<QmgVector3d>& out,
                               QmMarkupDrawingState& state, const QmMarkupTessParam& parameters, bool segmentOnly,
                               bool allCrossings, bool everyCrossing, bool applyPlacement, bool frameSpace,
                               bool* inside) const {
  std::vector<QmgVector3d> points;
  std::vector<int> breaks;
  BuildOutline(points, breaks, state, parameters, applyPlacement);
  QmgVector3d a = a0, b = b0;
  QmMatrix forward, inverse;
  const bool toFrame = m_pPlacement && frameSpace;
  if (toFrame) {
    m_pPlacement->ComputeMatrix(forward, parameters);
    forward.SetTranslation(m_adOrigin[0], m_adOrigin[1], m_adOrigin[2]);
    if (!inverse.SetInverse(forward)) return false;
    for (QmgVector3d& p : points) {
      QmgVector3d q;
      inverse.TransformPoint(p, q);
      p = q;
    }
    // Without applyPlacement the line's ends are taken to be in frame coordinates already and are
    // not mapped.
    if (applyPlacement) {
      QmgVector3d q;
      inverse.TransformPoint(a, q);
      a = q;
      inverse.TransformPoint(b, q);
      b = q;
    }
  }
  const QmgVector3d d = b - a;
  bool found = false;
  std::vector<double> params;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const QmgVector3d e = points[i + 1] - points[i];
    // The test works in x and y alone. Edges parallel to the line, edges of zero length and NaN
    // values are skipped here, before the division.
    const double cross = d.m_dX * e.m_dY - d.m_dY * e.m_dX;
    if (!(std::fabs(cross) >= 1e-12)) continue;
    // Set for an edge that is not parallel, even if its crossing is dropped below, so a true
    // result does not promise a point in out.
    found = true;
    const QmgVector3d w = points[i] - a;
    const double t = (w.m_dX * e.m_dY - w.m_dY * e.m_dX) / cross;
    const double s = (w.m_dX * d.m_dY - w.m_dY * d.m_dX) / cross;
    // s runs along the edge and t along the line, with 0 at a and 1 at b. A line through a corner
    // can be reported by both edges meeting there.
    if (s < -1e-12 || s > 1.0) continue;
    if (segmentOnly && (t < -1e-12 || t > 1.0)) continue;
    params.push_back(t);
  }
  std::sort(params.begin(), params.end());
  const auto at = [&](double t) { return a + d * t; };
  const size_t first = out.size();
  if (everyCrossing) {
    for (double t : params) out.push_back(at(t));
  } else if (allCrossings) {
    std::vector<double> merged;
    // The end of the line is added as a closing point. Nearly equal neighbours then cancel as a
    // pair, unless one of them is exactly 1: 0.2, 0.5, 0.5 and 1 leave 0.2 and 1.
    params.push_back(1.0);
    std::sort(params.begin(), params.end());
    for (size_t i = 0; i < params.size();) {
      if (i + 1 < params.size() &&
          std::fabs(params[i + 1] - params[i]) <
              1e-12 * (1.0 + std::max(std::fabs(params[i]), std::fabs(params[i + 1])))) {
        if (params[i] == 1.0 || params[i + 1] == 1.0) merged.push_back(1.0);
        i += 2;
        continue;
      }
      merged.push_back(params[i]);
      ++i;
    }
    for (double t : merged) out.push_back(at(t));
  } else if (!params.empty()) {
    out.push_back(at(params.front()));
    // Two crossings at or beyond both ends mean the segment lies between them. The flag is never
    // cleared here, so the caller has to set it to false first.
    if (params.size() == 2 && inside != nullptr) {
      const double lo = params[0], hi = params[1];
      if (lo <= 0.0 && hi >= 1.0) {
        *inside = true;
        found = false;
      }
    }
  }
  if (toFrame) {
    // Starts at first so that points already in out from earlier calls are not transformed again.
    for (size_t i = first; i < out.size(); ++i) {
      QmgVector3d q;
      forward.TransformPoint(out[i], q);
      out[i] = q;
    }
  }
  return found;
}

void QmKRiFrame::GetBox(QmgVector3d& min, QmgVector3d& max, const QmMatrix* matrix) const {
  if (m_ucCircleForm) {
    min = QmgVector3d(m_dCentreX - m_fRadius, m_dCentreY - m_fRadius, 0.0);
    max = QmgVector3d(m_dCentreX + m_fRadius, m_dCentreY + m_fRadius, 0.0);
  } else {
    // Box form adds the frame origin, circle form does not.
    min = QmgVector3d(m_fX + m_adOrigin[0], m_fY + m_adOrigin[1], 0.0);
    max = min + QmgVector3d(m_fWidth, m_fHeight, 0.0);
  }
  if (matrix != nullptr) {
    const QmMatrix& m = *matrix;
    // Applies the rotation part alone, without translation. The results are turned corners, not a
    // new minimum and maximum: with a quarter turn (10, 4) becomes (-4, 10), so min may exceed
    // max.
    const auto rot = [&](const QmgVector3d& v) {
      return QmgVector3d(m[0] * v.m_dX + m[4] * v.m_dY + m[8] * v.m_dZ, m[1] * v.m_dX + m[5] * v.m_dY + m[9] * v.m_dZ,
                         m[2] * v.m_dX + m[6] * v.m_dY + m[10] * v.m_dZ);
    };
    min = rot(min);
    max = rot(max);
  }
}

bool QmKRiFrame::ContainsPoint(const QmgVector3d& point) const {
  QmgVector3d lo, hi;
  GetBox(lo, hi, nullptr);
  // Edges count as inside and z is ignored. In circle form the test covers the square around the
  // circle.
  return point.m_dX >= lo.m_dX && point.m_dX <= hi.m_dX && point.m_dY >= lo.m_dY && point.m_dY <= hi.m_dY;
}

void QmKRiFrame::GetLeftMiddle(QmgVector3d& out, const QmMatrix* matrix) const {
  if (m_ucCircleForm) {
    out = QmgVector3d(m_dCentreX - m_fRadius, m_dCentreY, 0.0);
    return;
  }
  QmgVector3d corner(m_fX + m_adOrigin[0], m_fY + m_adOrigin[1], 0.0);
  if (matrix != nullptr) {
    QmgVector3d r;
    matrix->TransformPoint(corner, r);
    // Taking the translation off again leaves the corner turned but not moved. The half height is
    // added afterwards, so it runs along y of the result.
    corner = r - matrix->GetTranslation();
  }
  out = corner + QmgVector3d(0.0, m_fHeight / 2.0, 0.0);
}

void QmKRiFrame::GetRightMiddle(QmgVector3d& out, const QmMatrix* matrix) const {
  if (m_ucCircleForm) {
    out = QmgVector3d(m_dCentreX + m_fRadius, m_dCentreY, 0.0);
    return;
  }
  QmgVector3d corner(m_fX + m_adOrigin[0], m_fY + m_adOrigin[1], 0.0);
  if (matrix != nullptr) {
    QmgVector3d r;
    matrix->TransformPoint(corner, r);
    corner = r - matrix->GetTranslation();
  }
  // As on the left side, the offset is added after the turn, here with the full width as well.
  out = corner + QmgVector3d(m_fWidth, m_fHeight / 2.0, 0.0);
}

int QmKRiFrame::ClassifyAgainstSegment(const QmgVector3d& a, const QmgVector3d& b, double angle,
                                       const QmgVector3d& offset, double& min, double& max) const {
  const QmgVector3d d = b - a;
  const double len = std::sqrt(d.Dot(d));
  // A segment without length gets a zero direction; every projection is then 0 and the result is
  // 4.
  const QmgVector3d u = len > 0.0 && std::isfinite(len) ? d * (1.0 / len) : QmgVector3d(0.0, 0.0, 0.0);
  const double c = std::cos(angle * kDegree), s = std::sin(angle * kDegree);
  min = 1e6;
  max = -100000.0;
  const double corners[4][2] = {
      {m_fX, m_fY}, {m_fX + m_fWidth, m_fY}, {m_fX + m_fWidth, m_fY + m_fHeight}, {m_fX, m_fY + m_fHeight}};
  for (const auto& k : corners) {
    // The corner is turned by the angle in degrees about the zero point and then shifted by
    // offset, and its position along the segment is measured from a.
    const QmgVector3d p(k[0] * c - k[1] * s + offset.m_dX, k[0] * s + k[1] * c + offset.m_dY, offset.m_dZ);
    const double t = (p - a).Dot(u);
    min = std::min(min, t);
    max = std::max(max, t);
  }
  // 1 lies before a, 2 beyond b, 3 reaches over a, 4 over b, 5 over both, and 6 lies between. With
  // length 10, the range 2 to 8 gives 6, -3 to 4 gives 3 and 7 to 12 gives 4. The order matters,
  // since later tests rely on min not being negative.
  if (min < 0.0 && max < 0.0) return 1;
  if (min < 0.0 && max < len) return 3;
  if (min < 0.0) return 5;
  if (min > len) return 2;
  if (max < len) return 6;
  return 4;
}

namespace {

// The angles (radians) where the circle meets the segment p-q.
void CircleSegmentAngles(double r, double cx, double cy, double px, double py, double qx, double qy,
                         std::vector<double>& out) {
  const double dx = qx - px, dy = qy - py;
  const double fx = px - cx, fy = py - cy;
  const double a = dx * dx + dy * dy;
  // A segment without length would lead to a division by zero below.
  if (!(a > 0.0)) return;
  // Solves for t where p + t * d is at distance r from the centre. Radius 5 around 0 and the
  // segment (3, -10) to (3, 10) give t = 0.3 and 0.7, the points (3, -4) and (3, 4).
  const double b = 2.0 * (fx * dx + fy * dy);
  const double c = fx * fx + fy * fy - r * r;
  double disc = b * b - 4.0 * a * c;
  // A discriminant this close to zero is treated as a touch, which yields one angle instead of two
  // equal ones.
  if (std::fabs(disc) <= 1e-12) disc = 0.0;
  if (disc < 0.0 || !std::isfinite(disc)) return;
  const double root = std::sqrt(disc);
  for (double t : {(-b - root) / (2.0 * a), (-b + root) / (2.0 * a)}) {
    if (t < -1e-12 || t > 1.0 + 1e-12) continue;
    out.push_back(std::atan2(fy + t * dy, fx + t * dx));
    if (disc == 0.0) break;
  }
}

}  // namespace

void QmKRiFrame::ClipArc(double radius, const double centre[2], const double start[2], const double end[2],
                         std::vector<double>& pieces) const {
  double a1 = std::atan2(start[1] - centre[1], start[0] - centre[0]);
  double a2 = std::atan2(end[1] - centre[1], end[0] - centre[0]);
  // Makes the arc run counter-clockwise from a1 to a2 even across the jump of atan2 at 180
  // degrees.
  if (a2 < a1) a2 += 2.0 * std::numbers::pi;
  const double x0 = m_fX, y0 = m_fY, x1 = m_fX + m_fWidth, y1 = m_fY + m_fHeight;
  const double edges[4][4] = {{x0, y0, x1, y0}, {x1, y0, x1, y1}, {x1, y1, x0, y1}, {x0, y1, x0, y0}};
  std::vector<double> angles;
  for (const auto& e : edges) CircleSegmentAngles(radius, centre[0], centre[1], e[0], e[1], e[2], e[3], angles);
  // Starting with lo above hi marks that no crossing was found.
  double lo = 1000.0, hi = -1000.0;
  for (double a : angles) {
    while (a < a1) a += 2.0 * std::numbers::pi;
    // The angle has been raised to a1 or beyond, so this one comparison tells whether the crossing
    // lies on the arc.
    if (a > a2) continue;
    lo = std::min(lo, a);
    hi = std::max(hi, a);
  }
  const auto inside = [&](const double p[2]) { return p[0] >= x0 && p[0] <= x1 && p[1] >= y0 && p[1] <= y1; };
  const auto at = [&](double a, double& x, double& y) {
    x = centre[0] + radius * std::cos(a);
    y = centre[1] + radius * std::sin(a);
  };
  if (lo <= hi) {
    double x, y;
    // Each piece is four numbers, start x, y and end x, y. An outside start keeps the part up to
    // the first crossing, an outside end the part from the last one; with both ends inside nothing
    // is added.
    if (!inside(start)) {
      at(lo, x, y);
      pieces.insert(pieces.end(), {start[0], start[1], x, y});
    }
    if (!inside(end)) {
      at(hi, x, y);
      pieces.insert(pieces.end(), {x, y, end[0], end[1]});
    }
    return;
  }
  // Without a crossing the arc is handed back whole as one piece.
  pieces.insert(pieces.end(), {start[0], start[1], end[0], end[1]});
}
