/*
 * Takes a curve item from its geometry to a wire tessellation, by reuse, conversion or fresh
 * computation. A fresh computation runs through ComputeCurveItemTessellation, which fills a point
 * pool and leaves a wireframe in parameters.m_pPreviousResult; its callers read that result
 * straight afterwards and turn it into the form they need. The parameters carry state both ways:
 * their face result array must exist before the computation, and a chord height of 0 is replaced
 * by a derived one. Sampling runs in the curve's own units, and the scale is applied to the
 * finished points.
 */
#include "tessellation/tessellationuv/QmCurveItemTessellation.h"

#include "tessellation/tessellationi/QmOwnedEdgeTessPoints.h"

#include <cmath>
#include <utility>

#include "qmkgeom/QmKGeomLineRoutines.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCompositeCurve.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgPolyline.h"
#include "representation/QmCompressionPreparationServices.h"
#include "representation/QmCurve.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DWireTessData.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmProductTessellation.h"
#include "tessellation/QmWireframeTessData.h"
#include "tessellation/anytessdata/QmStoredWTessData.h"
#include "tessellation/tessellationi/QmTessellationHook.h"
#include "topology/QmSingleWireBody.h"
#include "topology/QmWireEdge.h"
#include "core/QmCountedPtrLists.h"
#include "tessellation/tessellationi/QmCurveTessellation.h"
#include "topology/QmTopoContext.h"

namespace {
constexpr char16_t kSource[] = u"tessellation/tessellationuv";

constexpr QmKGeomUnitTrace<uint32_t> Traced{kSource};

// Adds three floats per point, narrowed from double. With forward false the points are read from
// the end: for n = 3 the order is 2, 1, 0. This lets a composite member be sampled along its own
// direction and still be stored along the composite's.
void AppendPoints(QmTArray<float>& xyz, const QmgVector3d* points, uint32_t n, bool forward) {
  for (uint32_t k = 0; k < n; ++k) {
    const QmgVector3d& p = points[forward ? k : n - 1 - k];
    xyz.Append(static_cast<float>(p.m_dX));
    xyz.Append(static_cast<float>(p.m_dY));
    xyz.Append(static_cast<float>(p.m_dZ));
  }
}

// The points of one composite member: sampled in the member's own space
// (its own placement included), then taken by the composite's placement
// when it has one, the chord height shrunk by the placement's largest
// scale so that the moved points keep it.
uint32_t MemberPoints(const QmgCurve& member, const QmgInterval& interval, const QmgAxis2Placement* placement,
                      const QmGraphicParameters& parameters, QmgArray<QmgVector3d>& out) {
  out.Clear();
  if (member.GetType() == kQmgTypePolyline) {
    // A polyline gives the points it already has in the interval, so the chord height and angle
    // play no part. A failure reports 0 points.
    if (static_cast<const QmgPolyline&>(member).GetPointsInInterval(&interval, &out) != 0) return 0;
  } else {
    // Works on a copy, because the shrunken chord height holds for this member alone and the
    // caller passes the same parameters for the next one.
    QmGraphicParameters own = parameters;
    if (placement != nullptr) {
      const QmgVector3d& s = placement->m_scale;
      const double largest = std::fmax(std::fabs(s.m_dX), std::fmax(std::fabs(s.m_dY), std::fabs(s.m_dZ)));
      // With a largest scale of 4 and a chord height of 0.2 the member is sampled at 0.05, which
      // the placement stretches back to 0.2. A scale of 1 or less does not enlarge the deviation,
      // so the height stays as it is.
      if (largest > 1.0) own.m_dChordHeight /= largest;
    }
    QmOwnedEdgeTessPoints sampled;
    // The status can be ignored: it is nonzero exactly when no point came out, and the count
    // returned below then says the same.
    TessellateCurveInterval(member, interval, own, sampled);
    for (uint32_t k = 0; k < sampled.m_uiCount; ++k) out.Append(sampled.m_pData[k].m_oPoint);
  }
  if (placement != nullptr)
    for (uint32_t k = 0; k < out.Count(); ++k) QmKGeomTransformPoint(*placement, &out[k]);
  return out.Count();
}
}  // namespace

// Success is judged by the point count alone. The height and angle go to the sampler as they are,
// so a height of 0 has to be resolved by the caller, as ComputeCurveItemTessellation does.
uint32_t TessellateCurveInterval(const QmgCurve& curve, const QmgInterval& interval,
                                 const QmGraphicParameters& parameters, QmEdgeTessPointArray& points) {
  TessellateCurveWithTolerances(&curve, &interval, parameters.m_dChordHeight, parameters.m_dAngle, points);
  return points.m_uiCount != 0 ? 0 : 0xFFFFFFFFu;
}

// Boxes the curve over the record's interval in the curve's units first, then multiplies both
// corners by the item's scale. On a failure the box must not be used.
uint32_t ComputeCurveItemBoundingBox(QmCurve& item, QmgBox& box) {
  const QmCurveRecord record = QmCurve::GetCurveAndInterval(item);
  if (item.GetBody() == nullptr || record.m_pCurve == nullptr) return Traced(200, __LINE__);
  const QmgInterval interval(record.m_dStart, record.m_dEnd);
  if (const uint32_t status = record.m_pCurve->ComputeBox(&interval, &box); status != 0) return Traced(status, __LINE__);
  const double scale = item.GetScale();
  if (scale != 1.0) {
    // With a scale of -2, the extent 1 to 3 becomes -2 to -6, and the exchange below restores the
    // order as -6 to -2. One factor serves the three axes, so whole corners can be exchanged.
    box.m_min = box.m_min * scale;
    box.m_max = box.m_max * scale;
    // A negative scale exchanges the corners.
    if (scale < 0.0) std::swap(box.m_min, box.m_max);
  }
  return 0;
}

// Steps in order: clear the old result, settle the chord height, set the tolerances, collect
// points into a pool, scale them, wrap them. The result is set at the very end, so a failure after
// the clearing leaves m_pPreviousResult null.
uint32_t ComputeCurveItemTessellation(QmCurve& item, QmGraphicParameters& parameters) {
  const QmCurveRecord record = QmCurve::GetCurveAndInterval(item);
  if (record.m_pCurve == nullptr || record.m_pContext == nullptr) return 0xFFFFFFFFu;
  QmTopoContext& context = *record.m_pContext;
  parameters.m_pPreviousResult = nullptr;
  QmArrayOfTessData* results = parameters.GetFaceTessellations();
  if (results == nullptr) return Traced(200, __LINE__);
  // Emptied so that nothing from an earlier item remains. The wire made here is not put in this
  // array but left in m_pPreviousResult.
  ResetCountedPtrArray(results->m_aTessData, 0);
  results->m_oBoundingSphere.Reset();

  const double scale = context.GetScale();
  // A height of exactly 0 asks for a derived one. The value found is written back, so a later call
  // with the same parameters object reuses it instead of measuring its own item.
  if (parameters.m_dChordHeight == 0.0) {
    QmgBox box;
    if (const uint32_t status = ComputeCurveItemBoundingBox(item, box); status != 0) return status;
    double chord = 0.0;
    if ((parameters.m_uiFlags & QmGraphicParameters::kAbsoluteChordFlag) != 0) {
      // Written as a negated comparison so that NaN is refused along with zero and negative
      // values. The trace carries 200, while the caller gets 0xFFFFFFFF.
      if (!(parameters.m_dAbsoluteChordHeight > 0.0)) {
        Traced(200, __LINE__);
        return 0xFFFFFFFFu;
      }
      chord = parameters.m_dAbsoluteChordHeight;
    } else {
      if (!(parameters.m_dDivisor > 0.0)) {
        Traced(200, __LINE__);
        return 0xFFFFFFFFu;
      }
      // The relative height is the box diagonal divided by the divisor: a diagonal of 100 and a
      // divisor of 50 give 2.
      const double d = std::sqrt((box.m_max - box.m_min).SquaredLength());
      chord = d / parameters.m_dDivisor;
      // The box is already scaled but the sampling works on the unscaled curve, so the height is
      // taken back to curve units. With a scale of 4 the height 2 becomes 0.5, and multiplying the
      // points by 4 later makes it 2 again.
      if (scale != 1.0 && scale != 0.0) chord /= scale;
      parameters.m_oReferenceBox = box;
    }
    parameters.m_dChordHeight = chord;
  }

  // Has to come before the two setters below, which read their values from the context this call
  // may fill.
  if (!context.AreTolerancesSet()) {
    if (auto* fromSession = CompressionPreparationServices().setTolerancesFromSession; fromSession != nullptr)
      fromSession(context);
  }
  SetTessSmallestFaceThickness(context.GetSmallestFaceThickness());
  SetTessGranularity(context.GetGranularity());

  // xyz refers to the pool's own coordinate array, so what is appended below is already in the
  // pool when the wire takes it.
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  QmTArray<float>& xyz = *pool->GetCoordinates();
  // Stays empty for a curve that is not composite; its points then form a single wire without
  // start indexes.
  QmTArray<unsigned int> starts;
  const QmgInterval interval(record.m_dStart, record.m_dEnd);
  const QmgCurve& curve = *record.m_pCurve;
  if (curve.GetType() == kQmgTypeCompositeCurve) {
    const auto& composite = static_cast<const QmgCompositeCurve&>(curve);
    QmgArray<QmgCurve*> members;
    QmgArray<QmgInterval> intervals;
    QmgArray<uint8_t> senses;
    // A failed or empty definition adds no points, and the empty check after the branches turns
    // that into a failure.
    if (composite.GetDefinition(&interval, &members, &intervals, &senses) == 0 && members.Count() != 0) {
      const QmgAxis2Placement* placement = composite.HasPlacement() ? &composite.GetPlacement() : nullptr;
      starts.Append(0);
      QmgArray<QmgVector3d> points;
      for (uint32_t i = 0; i < members.Count(); ++i) {
        // A null member or one without an interval counts as 0 points but still gets its start
        // index, so the indexes stay in step with the members.
        const uint32_t n = members[i] != nullptr && i < intervals.Count()
                               ? MemberPoints(*members[i], intervals[i], placement, parameters, points)
                               : 0;
        // Starts count points, not floats. Members with 4, 3 and 5 points give 0, 4 and 7; the
        // last member adds no further start, and an empty member repeats the start before it.
        if (i + 1 < members.Count()) starts.Append(starts[i] + n);
        // A member without a sense entry is taken forward.
        if (n != 0) AppendPoints(xyz, points.Data(), n, i >= senses.Count() || senses[i] != 0);
      }
    }
  } else if (curve.GetType() == kQmgTypePolyline) {
    QmgArray<QmgVector3d> points;
    if (static_cast<const QmgPolyline&>(curve).GetPointsInInterval(&interval, &points) == 0) {
      xyz.SetCapacity(3 * points.Count());
      AppendPoints(xyz, points.Data(), points.Count(), true);
    }
  } else {
    QmOwnedEdgeTessPoints sampled;
    if (TessellateCurveInterval(curve, interval, parameters, sampled) == 0) {
      xyz.SetCapacity(3 * sampled.m_uiCount);
      for (uint32_t k = 0; k < sampled.m_uiCount; ++k) {
        const QmgVector3d& p = sampled.m_pData[k].m_oPoint;
        AppendPoints(xyz, &p, 1, true);
      }
    }
  }
  // The single failure test for the three branches above, whichever way they came to have no
  // points.
  if (xyz.GetCount() == 0) return 0xFFFFFFFFu;
  xyz.SetCapacity(xyz.GetCount());
  // The scale is applied once to the stored floats, after the placements and the sampling, both of
  // which work in curve units.
  const float f = static_cast<float>(scale);
  if (scale != 1.0)
    for (uint32_t k = 0; k < xyz.GetCount(); ++k) xyz[k] *= f;
  QmCstPtr<QmWireframeTessData> wire(new QmWireframeTessData);
  wire->SetPoolOfPoints(pool.Get());
  wire->m_aWireIndexes = starts;
  // The counted result pointer keeps the wire alive once the local pointer goes out of scope.
  parameters.m_pPreviousResult = wire.Get();
  return 0;
}

// The cheapest source wins: an existing wire tessellation, then the stored form, then a
// computation. The item is changed only after the computed wire has been filled.
uint32_t ConvertCurveItemTessellation(QmCurve& item, QmTessellationRequest& request) {
  if (item.GetTessellation() != nullptr) return 0;
  if (item.GetStoredTessellation() != nullptr) return item.ConvertStoredTessellation(&request);
  QmGraphicParameters& parameters = request.m_oParameters;
  // ComputeCurveItemTessellation fails with 200 when there is no face result array, so a fresh one
  // is supplied here.
  parameters.m_pFaceTessellations = new QmArrayOfTessData;
  parameters.m_pPreviousResult = nullptr;
  parameters.m_uiFlags |= 1;
  if (const uint32_t status = ComputeCurveItemTessellation(item, parameters); status != 0) return status;
  // Success only with the wire tessellation in place.
  const QmTessData* result = parameters.m_pPreviousResult.Get();
  // The type test guards the static_cast below.
  if (result == nullptr || !result->IsKindOf(qm::ident::TypeOf<qm::ident::QmWireframeTessData>()))
    return Traced(0xFFFFFFFFu, __LINE__);
  QmCstPtr<Qm3DWireTessData> wire(new Qm3DWireTessData);
  // The order matters: fill the wire, hand it to the item, then ask the item for it, so that
  // success means the item really holds a tessellation.
  if (wire->FillFromWireframeTessData(*static_cast<const QmWireframeTessData*>(result)) != 0 ||
      item.SetTessellation(wire.Get()) != 0 || item.GetTessellation() == nullptr)
    return Traced(0xFFFFFFFFu, __LINE__);
  return 0;
}

namespace {

constexpr uint32_t kStoredForm = 0;
constexpr uint32_t kHookForm = 1;
constexpr uint32_t kPRCForm = 2;

void DropWireEdgeForMode(QmCurve& item, const QmProductTessellation& job) {
  // Removes the geometry that a later computation would need, so it is called only once a
  // tessellation has been dealt with.
  if (job.m_oSettings.m_uiOptions >= 2 && item.GetBody() != nullptr)
    item.GetBody()->SetWireEdge(QmCstPtr<QmWireEdge>());
}

}  // namespace

uint32_t TessellateCurveItem(QmCurve& item, uint32_t options, QmProductTessellation& job) {
  // Only the low byte counts: 0x101 forces a new tessellation, 0x100 does not.
  const bool force = (options & 0xFFu) != 0;
  if (item.GetTessellation() != nullptr && !force) {
    DropWireEdgeForMode(item, job);
    return 0;
  }
  QmTessellationRequest request;
  // A copy, so the chord height derived for one item does not reach the job's settings and become
  // the height of the next item.
  request.m_oParameters = job.m_oSettings.m_oParameters;
  request.m_ucFirstFlag = 1;
  request.m_ucKeepStoredForm = 0;
  const uint32_t form = job.m_uiTessellationForm;
  if (QmAnyTessData* stored = item.GetStoredTessellation(); stored != nullptr && !force) {
    if (form == kPRCForm) {
      // A stored form that cannot be converted stays, and the job hears it.
      if (const uint32_t status = item.ConvertTessellation(request); status != 0) return status;
      // Sharing an empty pointer drops the stored form. It follows the successful conversion,
      // since the stored form is the source.
      item.ShareStoredTessellation(QmCstPtr<QmAnyTessData>());
    } else {
      AddToCountedPtrArray(job.m_aEntities, static_cast<QmMemoryManageableObject*>(stored));
    }
    // Both stored-form cases leave here without touching the wire edge.
    return 0;
  }
  if (form == kPRCForm) {
    // Without the wire tessellation the item keeps its geometry.
    if (const uint32_t status = item.ConvertTessellation(request); status != 0) return status;
  } else {
    QmGraphicParameters& parameters = request.m_oParameters;
    parameters.m_pFaceTessellations = new QmArrayOfTessData;
    parameters.m_pPreviousResult = nullptr;
    if (const uint32_t status = ComputeCurveItemTessellation(item, parameters); status != 0) return status;
    const QmTessData* result = parameters.m_pPreviousResult.Get();
    if (result == nullptr) return 0;
    if (form == kHookForm) {
      // The parameters belong to the local request, so the hook has to take what it needs from
      // them before it returns.
      CallTessellationHook(&item, &parameters);
    } else if (form == kStoredForm && result->IsKindOf(qm::ident::TypeOf<qm::ident::QmWireframeTessData>())) {
      // The wire is only a stepping stone from the wireframe to the stored form. Both conversions
      // must succeed before the job or the item is given anything.
      Qm3DWireTessData wire;
      QmCstPtr<QmStoredWCalcTessData> made(new QmStoredWCalcTessData);
      if (wire.FillFromWireframeTessData(*static_cast<const QmWireframeTessData*>(result)) == 0 &&
          made->FromWireTessData(wire) == 0) {
        AddToCountedPtrArray(job.m_aEntities, static_cast<QmMemoryManageableObject*>(made.Get()));
        // The job's list and the item share the one object made above; it is not duplicated.
        item.ShareStoredTessellation(QmCstPtr<QmAnyTessData>(made.Get()));
      }
    }
  }
  DropWireEdgeForMode(item, job);
  return 0;
}
