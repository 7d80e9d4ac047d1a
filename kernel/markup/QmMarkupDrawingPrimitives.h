#pragma once
// The figures the markup items draw through a QmMarkupDrawingState: every
// point goes through the state's TransformPoint before it is written.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmMarkupDrawingState;
class QmMarkupTessData;

// A circle of the given number of segments about the state's local origin:
// outline a closed polyline, else a filled polygon.
QM_KERNEL_API void AddCircle(QmMarkupTessData& tess, QmMarkupDrawingState& state, double radius, bool outline,
                             uint32_t segments = 30);
// The arc of radius |start - centre| counter-clockwise from the angle of
// start to the angle of end (an end angle not above the start is raised
// by 360 degrees): start, the points at start angle + k step not past the
// end, then end. outline: a polyline, else a polygon; closed adds the
// centre at both ends. A step of 0 or less counts as 10 degrees.
QM_KERNEL_API void AddArcSteps(QmMarkupTessData& tess, QmMarkupDrawingState& state, const double centre[2],
                               const double start[2], const double end[2], bool outline, bool closed,
                               double stepDegrees);
// One polyline through the 2D points (z = 0).
QM_KERNEL_API void AddTransformedPolyline2d(QmMarkupTessData& tess, QmMarkupDrawingState& state,
                                            const double (*points)[2], uint32_t count);
// One segment.
QM_KERNEL_API void AddSegment2d(QmMarkupTessData& tess, QmMarkupDrawingState& state, double x0, double y0, double x1,
                                double y1);
// The direction angle of (x, y) in degrees in [0, 360), with the axis
// tolerance of markup/tess/QmMarkupGeometryHelpers.h; 0 for a null vector.
QM_KERNEL_API double GetAngle2dDegrees(double x, double y);
// The dashed line style of markup outlines (no colour, the dashes of
// default line pattern 6, width 0.1, opaque, transparency not defined),
// found or added in the session's line styles; 0xFFFF without a session.
QM_KERNEL_API uint16_t AddDashedMarkupLineStyle();
