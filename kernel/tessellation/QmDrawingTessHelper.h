#pragma once
// The steps that draw a 2D drawing block as a markup tessellation: the
// request prepared for drawings, the tessellation being written, and the
// writers of the drawing entities' content (curves, curves seen through a
// plane, vertex sets, pictures, filled areas) into one code stream.
//
// The writers take the entity's content (curve, interval, plane, points,
// indexes); the block's conversion hands them the content of each entity.
#include <cstdint>
#include <functional>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgVector3d.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmMarkupTessData.h"

class QmgCurve;

// One conversion's state.
struct QM_KERNEL_API DrawingTessellationContext {
  // The points of the last curve sampled by the curve tessellation.
  std::vector<QmgVector3d> m_aCurvePoints;
  QmGraphicParameters m_oRequest;
  // Null until CreateDrawingMarkupTessData.
  QmCstPtr<QmMarkupTessData> m_pTessellation;
};

// One boundary of a filled area: its curve (may be null: an empty loop)
// and the curve's parameter interval.
struct DrawingBoundaryCurve {
  const QmgCurve* m_pCurve = nullptr;
  QmgInterval m_oInterval;
};

// out := in prepared for drawings: its result array emptied, the angle
// halved (at least 10 degrees), the divisor times 10 (at most 10000);
// when the chord height is 0, derived is set and the chord height becomes
// the diagonal of the block's box (computeBox, from the empty box; 1.0
// when the box stays empty) over the divisor, the box the reference box.
// 0, or computeBox's failure.
QM_KERNEL_API int PrepareDrawingTessellationParameters(const QmGraphicParameters& in, QmGraphicParameters& out,
                                                      bool& derived,
                                                      const std::function<int(QmgBox&)>& computeBox);

// A new markup tessellation for the context with room for 4 x pointCount
// floats: 0, or 200 (traced) when there is no memory.
QM_KERNEL_API int CreateDrawingMarkupTessData(DrawingTessellationContext& context, uint32_t pointCount);

// Appends the points to the coordinates, in order or reversed; with a
// plane each point is first taken into the plane's frame and written
// (u, v, 0). count receives the number of points. 0, 200 without a
// tessellation, or the plane mapping's failure (traced).
QM_KERNEL_API int WriteCurvePointsToMarkup(DrawingTessellationContext& context, const QmgVector3d* points,
                                           uint32_t pointCount, const QmgAxis2Placement* plane, bool forward,
                                           uint32_t& count);

// Writes the curve's points over the interval into the coordinates: a
// composite curve member by member (each forward when its sense matches
// the direction asked for), a polyline by its points (its stored points
// when the interval is its own), any other curve sampled by the request's
// chord height and angle (-1 when that gives no point). count receives
// the number of points written.
QM_KERNEL_API int TessellateCurveIntoMarkup(DrawingTessellationContext& context, const QmgCurve* curve,
                                            const QmgInterval& interval, const QmgAxis2Placement* plane, bool forward,
                                            uint32_t& count);

// A drawing curve as one polyline: 200 (traced) without a curve. With a
// plane the points are taken into the plane (a 3D drawing curve, which
// needs its plane: pass requirePlane).
QM_KERNEL_API int TessellateDrawingCurve(DrawingTessellationContext& context, const QmgCurve* curve,
                                         const QmgInterval& interval, const QmgAxis2Placement* plane,
                                         bool requirePlane);
// A vertex set as one points entity of (x, y, 0); nothing without points.
QM_KERNEL_API int TessellateDrawingVertices(DrawingTessellationContext& context,
                                            const std::vector<QmgVector3d>& vertices);
// A picture entity of the picture index.
QM_KERNEL_API int TessellateDrawingPicture(DrawingTessellationContext& context, uint32_t pictureIndex);
// A filled area as one pattern entity: each boundary's points as one
// loop, then the pattern index, the kind value and the flag (0 or 1) and
// the loop sizes. A boundary that fails ends the entity unwritten.
QM_KERNEL_API int TessellateDrawingFilledArea(DrawingTessellationContext& context,
                                              const std::vector<DrawingBoundaryCurve>& boundaries,
                                              uint32_t patternIndex, uint32_t kind, bool flag);
