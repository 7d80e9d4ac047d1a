/*
 * Draws simple figures into a markup's drawing. A figure opens a polyline or polygon, adds its
 * points after the drawing state has transformed them, and ends the entity before returning.
 * Single segments go through the polyline function. The dashed line style writes nothing to a
 * drawing: it works on the session's line styles.
 */
#include "markup/QmMarkupDrawingPrimitives.h"

#include <cmath>
#include <numbers>

#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmStandardLinePatternDashes.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/tess/QmMarkupGeometryHelpers.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "tessellation/QmMarkupTessData.h"

namespace {
constexpr double kDegree = std::numbers::pi / 180.0;
}  // namespace

void AddCircle(QmMarkupTessData& tess, QmMarkupDrawingState& state, double radius, bool outline,
               uint32_t segments) {
  // Fewer than three segments would enclose no area.
  if (segments < 3) segments = 3;
  if (outline)
    tess.BeginPolyline();
  else
    tess.BeginPolygon();
  // An outline repeats its first point to close itself, a polygon does not: 30 segments give 31
  // points or 30. The modulo below makes the closing point exactly equal to the first, free of
  // rounding.
  const uint32_t last = outline ? segments : segments - 1;
  for (uint32_t k = 0; k <= last; ++k) {
    const double a = 2.0 * std::numbers::pi * static_cast<double>(k % segments) / static_cast<double>(segments);
    tess.AddPoint(state.TransformPoint(radius * std::cos(a), radius * std::sin(a), 0.0));
  }
  tess.EndEntity();
}

// The vector argument selects the other overload, so this does not call itself.
double GetAngle2dDegrees(double x, double y) { return GetAngle2dDegrees(QmgVector2d(x, y)); }

void AddArcSteps(QmMarkupTessData& tess, QmMarkupDrawingState& state, const double centre[2], const double start[2],
                 const double end[2], bool outline, bool closed, double stepDegrees) {
  // The negated comparison also catches NaN, which a plain <= 0 test would let through.
  if (!(stepDegrees > 0.0) || !std::isfinite(stepDegrees)) stepDegrees = 10.0;
  const double sx = start[0] - centre[0], sy = start[1] - centre[1];
  const double radius = std::sqrt(sx * sx + sy * sy);
  const double a1 = GetAngle2dDegrees(sx, sy);
  double a2 = GetAngle2dDegrees(end[0] - centre[0], end[1] - centre[1]);
  // From 350 to 20 degrees the end becomes 380, a span of 30. Equal angles give a full turn, not
  // an empty arc.
  if (a2 <= a1) a2 += 360.0;
  // Rounds to the nearest count, so the last step can pass the end: a span of 27 with step 10
  // gives 3 steps, and the one at 30 is dropped by the break in the loop.
  const double steps = std::floor((a2 - a1) / stepDegrees + 0.5);
  if (outline)
    tess.BeginPolyline();
  else
    tess.BeginPolygon();
  if (closed) tess.AddPoint(state.TransformPoint(centre[0], centre[1], 0.0));
  tess.AddPoint(state.TransformPoint(start[0], start[1], 0.0));
  // Without a finite radius no point on the arc can be computed; start and end are still written.
  if (std::isfinite(radius)) {
    // At most one turn of steps: the loop is bounded whatever the input.
    for (double k = 0.0; k <= steps && k <= 360.0 / stepDegrees + 1.0; k += 1.0) {
      const double a = a1 + k * stepDegrees;
      if (a > a2) break;
      tess.AddPoint(state.TransformPoint(centre[0] + radius * std::cos(a * kDegree),
                                         centre[1] + radius * std::sin(a * kDegree), 0.0));
    }
  }
  // The end is written as given, not projected on the circle, so the figure meets it exactly even
  // when it lies at another distance from the centre.
  tess.AddPoint(state.TransformPoint(end[0], end[1], 0.0));
  if (closed) tess.AddPoint(state.TransformPoint(centre[0], centre[1], 0.0));
  tess.EndEntity();
}

void AddTransformedPolyline2d(QmMarkupTessData& tess, QmMarkupDrawingState& state, const double (*points)[2],
                              uint32_t count) {
  // Returns before an entity is opened, so that no empty polyline enters the drawing.
  if (count == 0) return;
  tess.BeginPolyline();
  for (uint32_t i = 0; i < count; ++i) tess.AddPoint(state.TransformPoint(points[i][0], points[i][1], 0.0));
  tess.EndEntity();
}

void AddSegment2d(QmMarkupTessData& tess, QmMarkupDrawingState& state, double x0, double y0, double x1, double y1) {
  const double points[2][2] = {{x0, y0}, {x1, y1}};
  AddTransformedPolyline2d(tess, state, points, 2);
}

uint16_t AddDashedMarkupLineStyle() {
  QmStepSession* session = GetGlobalSession();
  // The styles belong to the session, so callers must be ready for 0xFFFF instead of an index.
  if (session == nullptr) return 0xFFFFu;
  QmTArray<float> dashes;
  GetDefaultLinePatternLengths(6, dashes);
  const QmCategory1LineStyle style(0xFFFFFFFFu, false, dashes, 0.1f, 255, false);
  return session->m_oLineStyles.AddLineStyle(style);
}
