/*
 * Turns arcs, circles and frames into tessellation output and supplies the small calculations that
 * markup layouts need around them. The arc and circle code opens a polyline or polygon, sends its
 * points through the drawing state's matrix and closes the entity, so the state must hold the
 * wanted transform before the call. Colour changes are bracketed by a push and a pop on that same
 * state. The remaining functions draw nothing and work only on their arguments.
 */
#include "markup/tess/QmMarkupLayoutHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "graphic/QmRgbColor.h"
#include "markup/QmKRiFrame.h"
#include "markup/QmKRiMarkup.h"
#include "markup/QmMarkupDrawingPrimitives.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupTextProperties.h"
#include "markup/tess/QmMarkupGeometryHelpers.h"
#include "tessellation/QmMarkupTessData.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

void Emit(QmMarkupTessData& tess, QmMarkupDrawingState& state, double x, double y) {
  tess.AddPoint(state.TransformPoint(x, y, 0.0));
}

QmMarkupDrawingState::Colour Unpacked(int64_t packed) {
  return {static_cast<uint8_t>(packed & 0xFF), static_cast<uint8_t>((packed >> 8) & 0xFF),
          static_cast<uint8_t>((packed >> 16) & 0xFF)};
}

}  // namespace

void DrawArc(QmMarkupTessData& tess, QmMarkupDrawingState& state, const QmgVector2d& centre, const QmgVector2d& start,
             const QmgVector2d& end, bool asPolyline, bool withCentre, double step) {
  // Written as a negated comparison so that NaN is caught too; an infinite step passes it and
  // needs the second test.
  if (!(step > 0.0) || !std::isfinite(step)) step = 10.0;
  const QmgVector2d s(start.m_dX - centre.m_dX, start.m_dY - centre.m_dY);
  const double a1 = GetAngle2dDegrees(s);
  double a2 = GetAngle2dDegrees(QmgVector2d(end.m_dX - centre.m_dX, end.m_dY - centre.m_dY));
  // Equal angles are raised as well, so an arc whose start and end coincide becomes a full turn
  // rather than nothing.
  if (a1 >= a2) a2 += 360.0;
  const double r = std::sqrt(s.m_dX * s.m_dX + s.m_dY * s.m_dY);
  // Rounding can give one step too many, which the break in the loop drops. From 0 to 95 degrees
  // with step 10, m is 10, the points run from 0 to 90, 100 is rejected, and the exact end point
  // closes the arc.
  const double m = std::floor((a2 - a1) / step + 0.5);
  if (asPolyline)
    tess.BeginPolyline();
  else
    tess.BeginPolygon();
  if (withCentre) Emit(tess, state, centre.m_dX, centre.m_dY);
  Emit(tess, state, start.m_dX, start.m_dY);
  for (double k = 0.0; k <= m; k += 1.0) {
    const double a = a1 + k * step;
    if (a > a2) break;
    Emit(tess, state, centre.m_dX + r * std::cos(a * kDegree), centre.m_dY + r * std::sin(a * kDegree));
  }
  Emit(tess, state, end.m_dX, end.m_dY);
  if (withCentre) Emit(tess, state, centre.m_dX, centre.m_dY);
  tess.EndEntity();
}

void DrawCircle(QmMarkupTessData& tess, QmMarkupDrawingState& state, double radius, uint32_t n, bool asPolyline,
                bool dashed, bool half) {
  // Keeps the division below from dividing by zero.
  if (n == 0) n = 1;
  const double step = 2.0 * std::numbers::pi / n;
  const double first = half ? -std::numbers::pi / 2.0 : 0.0;
  const int64_t c = half ? n / 2 : n;
  if (dashed) {
    state.PushColor();
    tess.BeginLineStipple(AddDashedMarkupLineStyle());
  }
  if (asPolyline)
    tess.BeginPolyline();
  else
    tess.BeginPolygon();
  double firstPoint[2] = {0.0, 0.0};
  for (int64_t i = -1; i <= c; ++i) {
    // The last half-circle point is set to +90 degrees outright because an odd n does not reach it
    // in whole steps: n = 5 gives -90, -18, 54 and then 90.
    const double a = half && i == c ? std::numbers::pi / 2.0 : first + static_cast<double>(i + 1) * step;
    const double x = radius * std::cos(a), y = radius * std::sin(a);
    if (i == -1) {
      firstPoint[0] = x;
      firstPoint[1] = y;
    }
    Emit(tess, state, x, y);
  }
  Emit(tess, state, firstPoint[0], firstPoint[1]);
  tess.EndEntity();
  if (dashed) {
    state.PopColor();
    tess.EndLineStipple();
  }
}

void AddCircle12(QmMarkupTessData& tess, QmMarkupDrawingState& state, double radius, bool asPolyline) {
  DrawCircle(tess, state, radius, 12, asPolyline, false, false);
}

void AddDashedCircle(QmMarkupTessData& tess, QmMarkupDrawingState& state, double radius) {
  DrawCircle(tess, state, radius, 30, true, true, false);
}

void DrawFrameBox(QmMarkupTessData& tess, QmMarkupDrawingState& state, int64_t colour,
                  const QmMarkupTessParam& parameters, double x0, double x1, double y, double height,
                  uint32_t frameType, double margin, double marginFactor) {
  QmKRiFrame frame;
  // The box is narrowed to float here, and the margin is added only after the box and the frame
  // type are set.
  frame.SetBox(static_cast<float>(x0), static_cast<float>(y), static_cast<float>(x1 - x0), static_cast<float>(height));
  frame.SetFrameType(frameType);
  frame.Grow(static_cast<float>(margin * marginFactor));
  const bool coloured = colour != -1;
  if (coloured) {
    state.PushColor();
    state.WriteColor(tess, Unpacked(colour));
  }
  frame.Draw(tess, state, parameters);
  if (coloured) {
    state.PopColor();
    // Popping restores the state's colour; writing it out as well makes the tessellation that
    // follows return to it.
    state.WriteColor(tess, state.GetTopColor());
  }
}

int32_t MergeBoundingBox(QmgBox& a, const QmgBox& b) {
  if (a.IsValid()) {
    if (b.IsValid()) a.Extend(b);
  } else if (b.IsValid()) {
    a = b;
  } else {
    // Replaces whatever invalid extents a held by one fixed empty box.
    a = QmgBox(1.0, 0.0, 0.0, -1.0, 0.0, 0.0);
  }
  return a.IsValid() ? 0 : -1;
}

// With A (0, 0), B (10, 0), direction (0, 1), angle 45, end length 2 and jog 1, B moves to (10,
// 1), the knee is (8, 1) and back is 10 - 1 - 2 = 7, so the points become (0, 0), (7, 0), (8, 1),
// (10, 1). The direction is not normalised here, so the jog is a true length only for a unit
// vector.
uint32_t InsertLeaderJog(const QmgVector2d& p, bool reverse, double angleDegrees, double d, double jog,
                         std::vector<QmgVector2d>& points) {
  const std::size_t n = points.size();
  if (n < 2) return static_cast<uint32_t>(n);
  // Taken as copies, because the last point is overwritten and the insertions may reallocate the
  // vector.
  const QmgVector2d a = points[n - 2], b = points[n - 1];
  const double length = std::hypot(b.m_dX - a.m_dX, b.m_dY - a.m_dY);
  if (length < 1e-12) return static_cast<uint32_t>(n);
  QmgVector2d u(a.m_dX - b.m_dX, a.m_dY - b.m_dY);
  Normalize2d(u);
  const double sign = reverse ? -1.0 : 1.0;
  const QmgVector2d moved(b.m_dX + jog * sign * p.m_dX, b.m_dY + jog * sign * p.m_dY);
  points[n - 1] = moved;
  const QmgVector2d knee(moved.m_dX + d * u.m_dX, moved.m_dY + d * u.m_dY);
  const double back = length - std::tan(angleDegrees * kDegree) * jog - d;
  const QmgVector2d begin(a.m_dX - back * u.m_dX, a.m_dY - back * u.m_dY);
  points.insert(points.end() - 1, knee);
  // The knee already stands before the moved end, so two places from the end puts the jog's start
  // ahead of the knee.
  points.insert(points.end() - 2, begin);
  return static_cast<uint32_t>(points.size());
}

bool GetDirectionAngleToXAxis(const QmgVector3d& a, const QmgVector3d& b, double& angle) {
  const double vx = b.m_dX - a.m_dX, vy = b.m_dY - a.m_dY, vz = b.m_dZ - a.m_dZ;
  const double s = std::sqrt(vx * vx + vy * vy + vz * vz);
  if (s == 0.0) return false;
  const double x = vx / s, y = vy / s;
  const double q = x * x + y * y + vz * vz;
  if (q < 1e-24) return false;
  // Rounding may push the quotient just past 1 or -1, where acos would return NaN.
  angle = std::acos(std::clamp(x / std::sqrt(q), -1.0, 1.0));
  return true;
}

bool IsClockwise2d(const QmgVector2d& a, const QmgVector2d& b, const QmgVector2d& c) {
  return (b.m_dX - a.m_dX) * (c.m_dY - a.m_dY) - (b.m_dY - a.m_dY) * (c.m_dX - a.m_dX) < 0.0;
}

void InsertPointAt(QmTArray<QmgVector2d>& points, uint32_t index, const QmgVector2d& point) {
  const uint32_t count = points.GetCount();
  if (index < count) {
    // The last point appended again makes the room (and grows a full
    // array); the points from index then move up by one.
    const QmgVector2d copy = point;
    points.Append(points[count - 1]);
    // Fetched only after the append, which may have moved the storage.
    QmgVector2d* data = points.GetData();
    // The ranges overlap, hence memmove. With four points and index 1, the append has already put
    // the last one in slot 4, so only slots 1 and 2 move, to 2 and 3.
    std::memmove(static_cast<void*>(data + index + 1), data + index, std::size_t{count - 1 - index} * sizeof(QmgVector2d));
    data[index] = copy;
    return;
  }
  // For this index, index + 1 would wrap to 0.
  if (index == 0xFFFFFFFFu) ThrowStrongAssertFailed();
  const QmgVector2d copy = point;
  if (points.GetCapacity() < index + 1) points.SetCapacity(index + 1);
  while (points.GetCount() < index) points.Append(QmgVector2d(0.0, 0.0));
  points.Append(copy);
}

void GetTextStyleSettings(const QmMarkupTextProperties* record, uint32_t& colour, bool& flag, QmString& fontName,
                          uint16_t& value) {
  // The defaults are set before the null test, so a missing record still leaves these three
  // outputs defined.
  fontName = QmString(u"");
  value = 0xFFFF;
  flag = false;
  if (record == nullptr) return;
  value = static_cast<uint16_t>(record->m_uiValue);
  flag = (record->m_uiStyle & 1u) == 0;
  fontName = record->m_sFontName;
  if (record->m_usColor < 0xFFFF) {
    QmRgbColor rgb;
    QmKRiMarkup::GetLineStyleColor(record->m_usColor, rgb);
    // Truncates rather than rounds: 1.0 gives 255 and 0.5 gives 127, so red 1.0 with green 0.5 and
    // no blue packs to 255 + 127 * 256 = 32767.
    const auto byte = [](float c) { return static_cast<uint32_t>(static_cast<int32_t>(c * 255.0f) & 0xFF); };
    colour = byte(rgb.m_fRed) | byte(rgb.m_fGreen) << 8 | byte(rgb.m_fBlue) << 16;
  }
}

// The units digit picks the column only within the listed codes; 30 or a negative code is centred.
uint32_t GetHorizontalAlignment(int32_t code) {
  switch (code) {
    case 0: case 10: case 20: return 0;
    case 2: case 12: case 22: return 2;
    default: return 1;
  }
}

// Code 5 has no case of its own and takes the default together with unknown codes.
uint32_t MapFrameCode(int32_t code) {
  switch (code) {
    case 0: return 0;
    case 1: return 3;
    case 2: return 54;
    case 3: return 55;
    case 4: return 52;
    case 6: return 10;
    case 7: return 7;
    case 8: return 56;
    case 9: return 22;
    default: return 1;
  }
}
