#pragma once
// The drawing primitives and small layout helpers the markup items share:
// arcs and circles (full, half, dashed), frame boxes in a colour of their
// own, box merging, the jog of a leader, direction and orientation tests
// and the alignment and frame-kind tables of attach and frame codes.
// Every 2D point (z = 0) goes through the drawing state's matrix before it
// is written.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmTArray.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

class QmMarkupDrawingState;
class QmMarkupTessData;
class QmMarkupTessParam;
class QmMarkupTextProperties;

// The arc about centre from start to end counter-clockwise (an end angle
// not above the start angle is raised by 360 degrees): with withCentre the
// centre first and last, then start, the points at the start angle + k
// step (k from 0 to the rounded number of steps, none past the end), then
// end. A step that is not a positive number counts as 10 degrees.
QM_KERNEL_API void DrawArc(QmMarkupTessData& tess, QmMarkupDrawingState& state, const QmgVector2d& centre,
                           const QmgVector2d& start, const QmgVector2d& end, bool asPolyline, bool withCentre,
                           double stepDegrees);
// A circle of n segments about the state's origin, n + 3 points from angle
// 0 round past the start and back to it; half: from -90 to +90 degrees
// (+90 twice) and back to -90. dashed: inside a line-stipple block of the
// dashed markup line style, the state's colour kept. n below 1 counts as 1.
QM_KERNEL_API void DrawCircle(QmMarkupTessData& tess, QmMarkupDrawingState& state, double radius, uint32_t n,
                              bool asPolyline, bool dashed, bool half);
QM_KERNEL_API void AddCircle12(QmMarkupTessData& tess, QmMarkupDrawingState& state, double radius, bool asPolyline);
QM_KERNEL_API void AddDashedCircle(QmMarkupTessData& tess, QmMarkupDrawingState& state, double radius);
// A frame of the kind from (x0, y), x1 - x0 wide, grown by margin x
// factor, in the packed colour r + g * 256 + b * 65536 (-1: the state's);
// the state's colour is restored afterwards.
QM_KERNEL_API void DrawFrameBox(QmMarkupTessData& tess, QmMarkupDrawingState& state, int64_t colour,
                                const QmMarkupTessParam& parameters, double x0, double x1, double y, double height,
                                uint32_t frameType, double margin, double marginFactor);

// a becomes the union of the valid ones of a and b (the empty box when
// neither is): 0 when a is valid afterwards, else -1.
QM_KERNEL_API int32_t MergeBoundingBox(QmgBox& a, const QmgBox& b);
// The last segment A-B of the points gets a jog: B moves by length along
// direction (its reverse with reverse), and two points are put before it,
// the jog's knee at end length from the moved B and its start where the
// angle (degrees) of the jog begins. The new count; the count unchanged
// for fewer than two points or a last segment shorter than 1e-12.
QM_KERNEL_API uint32_t InsertLeaderJog(const QmgVector2d& direction, bool reverse, double angleDegrees,
                                       double endLength, double jogLength, std::vector<QmgVector2d>& points);
// The angle in [0, pi] between a -> b and the X axis; false for a
// degenerate segment.
QM_KERNEL_API bool GetDirectionAngleToXAxis(const QmgVector3d& a, const QmgVector3d& b, double& angle);
// The turn a -> b -> c is clockwise (the cross product's z below 0).
QM_KERNEL_API bool IsClockwise2d(const QmgVector2d& a, const QmgVector2d& b, const QmgVector2d& c);
// Puts point at index. Before the end the later points move up by one (a
// full array grows as an append does); at or past the end the array holds
// index + 1 points (a smaller capacity becomes exactly that), the points
// between the old end and the index zero.
QM_KERNEL_API void InsertPointAt(QmTArray<QmgVector2d>& points, uint32_t index, const QmgVector2d& point);
// The settings a text-style record gives: its font name, its value, flag
// set when its lowest style bit is clear, and, when it names a line style
// (below 65535), that style's colour packed as red | green << 8 | blue << 16
// (each component times 255, truncated; colour is left as it was
// otherwise). Without a record: an empty font name, value 65535, flag
// clear.
QM_KERNEL_API void GetTextStyleSettings(const QmMarkupTextProperties* record, uint32_t& colour, bool& flag,
                                        QmString& fontName, uint16_t& value);
// The column of an attach code: 0 left (0, 10, 20), 2 right (2, 12, 22),
// 1 centre for every other code.
QM_KERNEL_API uint32_t GetHorizontalAlignment(int32_t attachCode);
// A markup's frame code as the frame kind drawn (1 for an unknown code).
QM_KERNEL_API uint32_t MapFrameCode(int32_t code);
