#pragma once
// The polylines of drawing curves: one curve over one interval appended to
// a wire context's coordinate array, with the number of points written
// (the caller writes the matching code). Composite curves are written
// member by member in their senses, polylines from their own points, other
// curves through the curve tessellation by chord height and angle. Two
// floats a point with a transformation (its x and y in the drawing plane)
// or for a 2D curve, three for a 3D curve (the context's switches turn
// either way round). Every out count is 0 until it succeeds.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgVector3d.h"

class QmgCurve;
class QmgTransformation;
struct QmWireTessContext;

QM_KERNEL_API uint32_t WriteCurvePolyline(const QmgCurve& curve, const QmgInterval& interval,
                                          const QmgTransformation* transformation, QmWireTessContext& context,
                                          uint32_t& count);
// 200 (traced) for a null curve or one that is not a polyline.
QM_KERNEL_API uint32_t WritePolylineCurve(const QmgCurve* curve, const QmgInterval& interval,
                                          const QmgTransformation* transformation, QmWireTessContext& context,
                                          uint32_t& count);
// 200 (traced) for a null curve or one that is not a composite; a member
// that cannot be sampled adds nothing.
QM_KERNEL_API uint32_t WriteCompositeCurve(const QmgCurve* curve, const QmgTransformation* transformation,
                                           QmWireTessContext& context, uint32_t& count);
// The curve sampled into the context's point buffer: 0, the sampling's
// status, or -1 (200 traced) when no point came out.
QM_KERNEL_API uint32_t SampleCurveIntoContext(const QmgCurve& curve, const QmgInterval& interval,
                                              QmWireTessContext& context);
// The buffer's points, or the given points, appended (last first when not
// forward). 0, the failing transformation's status, or 200 (traced,
// nothing written) for a point with a non-finite coordinate.
QM_KERNEL_API uint32_t WriteContextPoints(QmWireTessContext& context, const QmgTransformation* transformation,
                                          bool is2D, bool forward, uint32_t& count);
QM_KERNEL_API uint32_t WritePointList(QmWireTessContext& context, const QmgVector3d* points, uint32_t n,
                                      const QmgTransformation* transformation, bool is2D, bool forward,
                                      uint32_t& count);
