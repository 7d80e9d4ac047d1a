#pragma once
// Small plane geometry of the dimension drawing, shared with the other
// markup items that draw dimension-like figures: arcs that leave out the
// value frame, the circle/segment angle clipping behind them, point
// location on segments, a polyline append that drops redundant points,
// checked normalisation and a scale-free point transform. Points are
// (x, y) in the item plane; angles are radians unless a name says degrees.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

class QmMatrix;
class QmMarkupTessData;

// A frame box in the coordinates of the value: its lower-left corner and
// its size.
struct QmDimensionFrameBox {
  double m_dX = 0.0;
  double m_dY = 0.0;
  double m_dWidth = 0.0;
  double m_dHeight = 0.0;
};

// Direction angle of v in degrees, in [0, 360); a component below 1e-12
// snaps the angle onto an axis (the zero vector gives 0).
QM_KERNEL_API double DirectionAngleDegrees(const QmgVector2d& v);

// Narrows [minAngle, maxAngle] to the angles at which the circle (centre,
// radius) meets the segment: every crossing that lies on the segment and,
// for a range that wraps past 2 pi, outside the gap (a1 - 2 pi, a0), widens
// the pair. Non-finite input changes nothing.
QM_KERNEL_API void ClipAngleRangeBySegment(double radius, const QmgVector2d& centre, const QmgVector2d& segmentStart,
                                           const QmgVector2d& segmentEnd, double a0, double a1, double& minAngle,
                                           double& maxAngle);

// True when p projects inside [a, b) of the segment; before and beyond (when
// given) tell a projection in front of a or past b. A zero-length segment
// answers false and neither flag.
QM_KERNEL_API bool LocatePointOnSegment3d(const QmgVector3d& p, const QmgVector3d& a, const QmgVector3d& b,
                                          bool* before = nullptr, bool* beyond = nullptr);

// True when p lies left of or on the line from a to b.
QM_KERNEL_API bool IsLeftOrOn2d(const QmgVector2d& p, const QmgVector2d& a, const QmgVector2d& b);

// Appends p to a polyline, dropping points that add nothing: a point on
// the direction of the last segment that stays within it is dropped; one
// in the opposite direction replaces the last but one point.
QM_KERNEL_API void AppendPolylinePoint(const QmgVector2d& p, QmTArray<QmgVector2d>& points);

// Divides v by its length; false (v unchanged) for the zero vector.
QM_KERNEL_API bool Normalize2dChecked(QmgVector2d& v);
// The distance between two points of the plane.
QM_KERNEL_API double Distance2d(const QmgVector2d& a, const QmgVector2d& b);

// (x, y, z) through m, each coordinate divided by the length of the
// matching axis of m, so that a scale of m does not scale the point.
QM_KERNEL_API void TransformPointUnscaled(const QmMatrix& m, double& x, double& y, double& z);

// Removes the point at index (the later ones move down, the freed slot is
// zeroed); nothing for an index not below the count.
QM_KERNEL_API void RemovePointAt(QmTArray<QmgVector2d>& points, uint32_t index);

// An arc about centre from `from` to `to`, counter-clockwise, as a
// polyline of 5-degree steps through `current` (the drawing matrix), that
// leaves out the part covered by the frame box (widened by gap when gap is
// positive) mapped by inversePlacement x valueMatrix. mode decides the
// piece kept when the frame cuts the arc once: 0 by which end lies inside
// the box, 1 the first piece, 2 the piece after the frame. Without avoid
// the whole arc is written. True when a piece was written.
QM_KERNEL_API bool DrawArcAvoidingFrame(QmMarkupTessData& output, const QmMatrix& current,
                                        const QmMatrix& inversePlacement, const QmgVector2d& centre,
                                        const QmgVector2d& from, const QmgVector2d& to,
                                        const QmDimensionFrameBox& frame, const QmMatrix& valueMatrix, uint16_t mode,
                                        double gap, bool avoid);

// The arc about centre from `from` to `to` drawn only where it lies outside
// the frame box mapped by inversePlacement x valueMatrix: whole (true)
// when the circle does not pass between the box's nearest and farthest
// corners, else the pieces outside the box (false).
QM_KERNEL_API bool DrawArcClippedByFrame(QmMarkupTessData& output, const QmMatrix& current,
                                         const QmMatrix& inversePlacement, const QmgVector2d& centre,
                                         const QmgVector2d& from, const QmgVector2d& to,
                                         const QmDimensionFrameBox& frame, const QmMatrix& valueMatrix);

// One arc of the dimension drawing: about centre from `from` to `to`,
// counter-clockwise, 5-degree steps, through current.
QM_KERNEL_API void DrawDimensionArc(QmMarkupTessData& output, const QmMatrix& current, const QmgVector2d& centre,
                                    const QmgVector2d& from, const QmgVector2d& to);

// The points (x, y, 0) of the polyline through current as one polyline
// entity; nothing for fewer than two points.
QM_KERNEL_API void AddTransformedPolyline2d(QmMarkupTessData& output, const QmMatrix& current,
                                            const QmgVector2d* points, uint32_t count);

// True when v points backward: x below -0.001, or x within 0.001 of 0 and
// y below -0.001.
QM_KERNEL_API uint8_t IsDirectionBackward2d(const QmgVector2d& v);
// The end of the segment a-b nearer to p along the segment, and the point
// one unit beyond it.
QM_KERNEL_API void ProjectToNearerEnd(const QmgVector2d& p, const QmgVector2d& a, const QmgVector2d& b,
                                      QmgVector2d& end, QmgVector2d& beyond);
// Dimension types 5 to 8 are radii.
inline bool IsNotRadiusType(uint32_t type) { return type < 5 || type > 8; }
