#pragma once
// The geometric and attribute validation properties computed from the
// model: what the check compares with the stored values, and what compute
// only stores. Each fills a record that starts empty; a computation that
// fails leaves the record (or the part that failed) empty, and the report
// then shows "NA" for it.
#include <cstdint>

#include "base/QmKernelExport.h"

class Qm3DWireTessData;
class QmBrepModel;
class QmCurve;
class QmPRCAllBase;
class QmPointSet;
class QmPolyBrepModel;
class QmPolyWire;
struct QmTessellationRequest;
class ZrAttributeValProps;
class ZrGeomValProps;

namespace ZrValPropsComputation {

// The request every computation tessellates with: divisor 10000, angle
// 10 degrees, flags 29.
QM_KERNEL_API void MakeTessellationRequest(QmTessellationRequest& request);

// A B-rep model from its tessellation: a closed solid gives its volume,
// area, wetted area (the area of the connexes' outer shells alone, measured
// with the inner shells held aside and given back), centre of gravity and
// box; an open body counts as a surface (independent surface area and
// centroid). closed receives what
// the computation found (true when it failed, so that the item is reported
// as a solid). A failed computation leaves the record without values.
QM_KERNEL_API void ComputeBrepModelProperties(QmBrepModel& model, ZrGeomValProps& record, bool& closed);
// A poly-B-rep model: area, centre of gravity, facet count and box of its
// tessellation (made first, and kept, when it has none).
QM_KERNEL_API void ComputePolyBrepProperties(QmPolyBrepModel& model, ZrGeomValProps& record);
// A curve item: the exact length over its interval as independent curve
// length, the centroid, segment count and box of its wire tessellation
// (made for the computation and dropped again when it had none).
QM_KERNEL_API void ComputeCurveProperties(QmCurve& curve, ZrGeomValProps& record);
QM_KERNEL_API void ComputePolyWireProperties(QmPolyWire& wire, ZrGeomValProps& record);
// The polylines of a wire tessellation: their total length as independent
// curve length, the length-weighted centroid (only when the record has
// none), the box (only when the record has none) and the segment count.
QM_KERNEL_API void ComputeWireProperties(Qm3DWireTessData& wire, ZrGeomValProps& record);
// The mean of the points (only when the record has no point-set centre).
QM_KERNEL_API void ComputePointSetProperties(QmPointSet& points, ZrGeomValProps& record);
// The entity's user attributes (validation and reserved ones left out):
// their integer, real and text values, and as many part (an occurrence)
// or solid (a B-rep or poly-B-rep model) attributes.
QM_KERNEL_API void CountUserAttributes(const QmPRCAllBase& entity, ZrAttributeValProps& record);

}  // namespace ZrValPropsComputation
