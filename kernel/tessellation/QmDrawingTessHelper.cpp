/*
 * Turns drawing geometry into the coordinates and codes of one markup tessellation. The context
 * carries the state: its request must hold the chord height and angle before a curve is sampled,
 * and its tessellation must exist before an entity is written. Curves go through
 * TessellateCurveIntoMarkup, which picks a path by curve type; each path hands its points to
 * WriteCurvePointsToMarkup, which appends the coordinates. Curves and filled areas append their
 * codes after their coordinates, because the codes carry the point counts. Entities land in the
 * stream in the order of the calls.
 */
#include "tessellation/QmDrawingTessHelper.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/QmuMallocException.h"

#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgCompositeCurve.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgPolyline.h"
#include "qmkgeom/QmgTransformation.h"
#include "qmkgeom/QmgTypeIds.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmMarkupTessCodes.h"
#include "tessellation/QmTessData.h"
#include "tessellation/tessellationi/QmCurveTessellation.h"
#include "tessellation/tessellationi/QmOwnedEdgeTessPoints.h"

namespace {

constexpr const char16_t* kSource = u"tessellation/QmDrawingTessHelper.cpp";
// Also the status for a missing tessellation and for failed memory allocation, so 200 alone does
// not tell a caller which of these happened.
constexpr int kBadArgument = 200;

constexpr QmKGeomUnitTrace<int> Traced{kSource};

// Equal within (larger magnitude + 1) x 1e-12.
bool SameParameter(double a, double b) {
  // The added 1 keeps the tolerance from vanishing near zero: two values near 0 may differ by
  // 1e-12, two near 100 by about 1.01e-10.
  return std::fabs(a - b) <= (std::max(std::fabs(a), std::fabs(b)) + 1.0) * 1e-12;
}

// Adds to count without clearing it; TessellateCurveIntoMarkup has set it to 0. Each member goes
// back through that function, so a composite inside a composite is resolved by recursion.
int TessellateComposite(DrawingTessellationContext& context, const QmgCompositeCurve& composite,
                        const QmgInterval& interval, const QmgAxis2Placement* plane, bool forward, uint32_t& count) {
  QmgArray<QmgCurve*> parts;
  QmgArray<QmgInterval> intervals;
  QmgArray<uint8_t> senses;
  if (uint32_t status = composite.GetDefinition(&interval, &parts, &intervals, &senses); status != 0)
    return Traced(static_cast<int>(status), __LINE__);
  for (uint32_t i = 0; i < parts.Count(); ++i) {
    const bool sense = i < senses.Count() && senses[i] != 0;
    // Equal flags give a forward member: a member of opposite sense in a curve asked for backwards
    // runs forward again. A member without a sense entry counts as opposite.
    const bool memberForward = forward == sense;
    const QmgInterval memberInterval = i < intervals.Count() ? intervals[i] : parts[i]->GetInterval();
    uint32_t written = 0;
    if (int status = TessellateCurveIntoMarkup(context, parts[i], memberInterval, plane, memberForward, written);
        status != 0)
      return Traced(status, __LINE__);
    count += written;
  }
  return 0;
}

int TessellatePolyline(DrawingTessellationContext& context, const QmgPolyline& polyline, const QmgInterval& interval,
                       const QmgAxis2Placement* plane, bool forward, uint32_t& count) {
  const QmgInterval own = polyline.GetInterval();
  QmgArray<QmgVector3d> points;
  uint32_t status;
  // The tolerance lets an interval that differs from the polyline's own only by rounding still
  // take the stored points instead of an extraction.
  if (SameParameter(interval.m_dMin, own.m_dMin) && SameParameter(interval.m_dMax, own.m_dMax))
    status = polyline.GetDefinition(&points);
  else
    status = QmKGeomExtractPolylinePoints(&polyline, &interval, &points);
  if (status != 0) return Traced(static_cast<int>(status), __LINE__);
  // Returns before the address of element 0 is taken, which an empty array does not have. Unlike a
  // sampled curve without points, this is a success with count 0.
  if (points.Count() == 0) return 0;
  if (int s = WriteCurvePointsToMarkup(context, &points[0], points.Count(), plane, forward, count); s != 0)
    return Traced(s, __LINE__);
  return 0;
}

// Any other curve sampled by the request's chord height and angle. A
// curve that gives no point is refused (-1).
int TessellateSampledCurve(DrawingTessellationContext& context, const QmgCurve& curve, const QmgInterval& interval,
                           const QmgAxis2Placement* plane, bool forward, uint32_t& count) {
  context.m_aCurvePoints.clear();
  QmOwnedEdgeTessPoints sampled;
  if (uint32_t status = TessellateCurveWithTolerances(&curve, &interval, context.m_oRequest.m_dChordHeight,
                                                      context.m_oRequest.m_dAngle, sampled);
      status != 0)
    return Traced(static_cast<int>(status), __LINE__);
  if (sampled.m_uiCount == 0) {
    // The trace records 200 while the caller receives -1, so the two values differ for this case.
    Traced(kBadArgument, __LINE__);
    return -1;
  }
  context.m_aCurvePoints.reserve(sampled.m_uiCount);
  for (uint32_t i = 0; i < sampled.m_uiCount; ++i) context.m_aCurvePoints.push_back(sampled.m_pData[i].m_oPoint);
  if (int s = WriteCurvePointsToMarkup(context, context.m_aCurvePoints.data(), sampled.m_uiCount, plane, forward,
                                       count);
      s != 0)
    return Traced(s, __LINE__);
  return 0;
}

}  // namespace

int PrepareDrawingTessellationParameters(const QmGraphicParameters& in, QmGraphicParameters& out, bool& derived,
                                         const std::function<int(QmgBox&)>& computeBox) {
  out = in;
  // The result array is shared with the caller's request: its elements are
  // released and its sphere emptied.
  if (QmArrayOfTessData* results = out.GetFaceTessellations()) {
    // The elements are set to null while the count still gives their number; clearing the count
    // first would make this loop do nothing.
    for (uint32_t i = 0; i < results->m_aTessData.m_uiCount; ++i) results->m_aTessData.m_pData[i] = nullptr;
    results->m_aTessData.m_uiCount = 0;
    results->m_oBoundingSphere.Reset();
  }
  // The lower bound also raises small requests: 30 degrees becomes 15, but 12 or 5 becomes 10.
  out.m_dAngle = std::max(in.m_dAngle * 0.5, 10.0);
  out.m_dDivisor = std::min(in.m_dDivisor * 10.0, 10000.0);
  // A chord height given by the caller is kept, and no box is computed; the angle and divisor have
  // already been changed by then.
  if (out.m_dChordHeight != 0.0) {
    derived = false;
    return 0;
  }
  derived = true;
  QmgBox box;  // empty: minimum (1, 0, 0), maximum (-1, 0, 0)
  if (computeBox) {
    if (int status = computeBox(box); status != 0) return status;
  }
  double length = 1.0;
  if (box.IsValid()) {
    const double dx = box.m_max.m_dX - box.m_min.m_dX, dy = box.m_max.m_dY - box.m_min.m_dY,
                 dz = box.m_max.m_dZ - box.m_min.m_dZ;
    length = std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  out.m_oReferenceBox = box;
  // Uses the divisor already multiplied. For a divisor of 500 and a box of 30 x 40 x 0, the
  // diagonal 50 over 5000 gives 0.01; with an empty box it is 1 / 5000 = 0.0002.
  out.m_dChordHeight = length / out.m_dDivisor;
  return 0;
}

int CreateDrawingMarkupTessData(DrawingTessellationContext& context, uint32_t pointCount) {
  QmMarkupTessData* tessellation = nullptr;
  try {
    tessellation = new QmMarkupTessData();
    if (tessellation == nullptr) return Traced(kBadArgument, __LINE__);
    // Multiplied in 64 bits, since 1073741824 points would already wrap a 32-bit product to 0. Too
    // large a size is thrown as an allocation failure, so it shares the cleanup below.
    const uint64_t floats = uint64_t{4} * pointCount;
    if (floats > 0xFFFFFFFFu) throw std::bad_alloc();
    tessellation->ReserveFloats(static_cast<uint32_t>(floats));
  } catch (const QmuMallocException&) {
    // The context does not hold the object yet, so it must be deleted here; when the allocation
    // itself failed, the pointer is null and the delete does nothing.
    delete tessellation;
    return Traced(kBadArgument, __LINE__);
  } catch (const std::bad_alloc&) {
    delete tessellation;
    return Traced(kBadArgument, __LINE__);
  }
  // Assigned only after the reservation succeeded, so a failure leaves the context's former
  // tessellation in place.
  context.m_pTessellation = tessellation;
  return 0;
}

int WriteCurvePointsToMarkup(DrawingTessellationContext& context, const QmgVector3d* points, uint32_t pointCount,
                             const QmgAxis2Placement* plane, bool forward, uint32_t& count) {
  count = 0;
  QmMarkupTessData* tessellation = context.m_pTessellation.Get();
  // A null pointer is accepted with zero points; the copy below is then empty and the call
  // succeeds.
  if (tessellation == nullptr || (points == nullptr && pointCount != 0)) return Traced(kBadArgument, __LINE__);
  // Mapped first, so that a failure leaves the coordinates as they were.
  std::vector<QmgVector3d> mapped(points, points + pointCount);
  if (plane != nullptr)
    for (QmgVector3d& p : mapped) {
      QmgVector3d local;
      if (uint32_t status = QmgTransformation::TransformPoint(*plane, p, &local, 1); status != 0)
        return Traced(static_cast<int>(status), __LINE__);
      // The distance from the plane is dropped, so the points are projected onto it. Without a
      // plane, z is kept.
      p = QmgVector3d(local.m_dX, local.m_dY, 0.0);
    }
  if (!forward) std::reverse(mapped.begin(), mapped.end());
  // Values stay in double precision through the mapping and are narrowed to float only here.
  for (const QmgVector3d& p : mapped)
    tessellation->AddPointFloats(static_cast<float>(p.m_dX), static_cast<float>(p.m_dY), static_cast<float>(p.m_dZ));
  count = pointCount;
  return 0;
}

int TessellateCurveIntoMarkup(DrawingTessellationContext& context, const QmgCurve* curve, const QmgInterval& interval,
                              const QmgAxis2Placement* plane, bool forward, uint32_t& count) {
  // Cleared before any check, so count is 0 after a refused call and the composite path can add to
  // it.
  count = 0;
  if (curve == nullptr) return Traced(kBadArgument, __LINE__);
  switch (curve->GetType()) {
    case kQmgTypeCompositeCurve:
      return TessellateComposite(context, static_cast<const QmgCompositeCurve&>(*curve), interval, plane, forward,
                                 count);
    case kQmgTypePolyline:
      return TessellatePolyline(context, static_cast<const QmgPolyline&>(*curve), interval, plane, forward, count);
    default:
      return TessellateSampledCurve(context, *curve, interval, plane, forward, count);
  }
}

int TessellateDrawingCurve(DrawingTessellationContext& context, const QmgCurve* curve, const QmgInterval& interval,
                           const QmgAxis2Placement* plane, bool requirePlane) {
  if (curve == nullptr) return Traced(kBadArgument, __LINE__);
  if (requirePlane && plane == nullptr) return Traced(kBadArgument, __LINE__);
  QmMarkupTessData* tessellation = context.m_pTessellation.Get();
  // Needed before the curve is written: an empty polyline succeeds without looking at the
  // tessellation, and the code appends below would then use a null pointer.
  if (tessellation == nullptr) return Traced(kBadArgument, __LINE__);
  uint32_t count = 0;
  if (int status = TessellateCurveIntoMarkup(context, curve, interval, plane, true, count); status != 0)
    return Traced(status, __LINE__);
  tessellation->m_aCodes.Append(QmMarkupTessCode::kPolylineCode);
  // The code is followed by the number of floats, not points: 5 points give 15. A failed curve
  // returns earlier and leaves no code behind.
  tessellation->m_aCodes.Append(3 * count);
  return 0;
}

int TessellateDrawingVertices(DrawingTessellationContext& context, const std::vector<QmgVector3d>& vertices) {
  QmMarkupTessData* tessellation = context.m_pTessellation.Get();
  if (tessellation == nullptr) return Traced(kBadArgument, __LINE__);
  // Returns before BeginPoints, so that an empty set does not open an entity.
  if (vertices.empty()) return 0;
  tessellation->BeginPoints();
  for (const QmgVector3d& v : vertices)
    tessellation->AddPointFloats(static_cast<float>(v.m_dX), static_cast<float>(v.m_dY), 0.0f);
  tessellation->EndEntity();
  return 0;
}

int TessellateDrawingPicture(DrawingTessellationContext& context, uint32_t pictureIndex) {
  QmMarkupTessData* tessellation = context.m_pTessellation.Get();
  if (tessellation == nullptr) return Traced(kBadArgument, __LINE__);
  tessellation->AddPicture(pictureIndex);
  return 0;
}

int TessellateDrawingFilledArea(DrawingTessellationContext& context,
                                const std::vector<DrawingBoundaryCurve>& boundaries, uint32_t patternIndex,
                                uint32_t kind, bool flag) {
  QmMarkupTessData* tessellation = context.m_pTessellation.Get();
  if (tessellation == nullptr) return Traced(kBadArgument, __LINE__);
  // The integer count shares one code word with the entity type, so it must fit the mask or it
  // would spill into the type bits. Checked before any coordinate is written.
  if (boundaries.size() + 3 > QmMarkupTessCode::kIntegerCountMask) return Traced(20, __LINE__);
  std::vector<uint32_t> sizes;
  uint64_t total = 0;
  for (const DrawingBoundaryCurve& b : boundaries) {
    uint32_t count = 0;
    if (b.m_pCurve != nullptr) {
      if (int status = TessellateCurveIntoMarkup(context, b.m_pCurve, b.m_oInterval, nullptr, true, count);
          status != 0)
        return Traced(status, __LINE__);
    }
    // A boundary without a curve still gets a size of 0, which keeps the sizes aligned with the
    // boundaries.
    sizes.push_back(count);
    total += count;
  }
  if (3 * total > 0xFFFFFFFFu) return Traced(20, __LINE__);
  QmTArray<unsigned>& codes = tessellation->m_aCodes;
  // The count in the header covers pattern index, kind, flag and loop sizes, but not the float
  // total that follows. Loops of 4 and 3 points give a count of 5, then 21, the three values, 4
  // and 3.
  codes.Append(QmMarkupTessCode::TypedCode(QmMarkupTessCode::kPattern) | static_cast<uint32_t>(3 + sizes.size()));
  codes.Append(static_cast<uint32_t>(3 * total));
  codes.Append(patternIndex);
  codes.Append(kind);
  codes.Append(flag ? 1u : 0u);
  for (uint32_t s : sizes) codes.Append(s);
  return 0;
}
