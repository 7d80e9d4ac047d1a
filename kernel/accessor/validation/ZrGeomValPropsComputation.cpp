/*
 * Measures model items, mostly through their tessellation, and writes the results into validation
 * records. Solids and poly-B-reps get their area and centre from the tessellation's physical
 * properties, while curves and wires share one routine that walks polylines. Work is done in local
 * variables and checked for failure and non-finite numbers before most values reach the record.
 * Counting user attributes is separate and needs no geometry.
 */
#include "accessor/validation/ZrGeomValPropsComputation.h"

#include <cmath>
#include <string>

#include "accessor/validation/DetachedInnerShells.h"
#include "accessor/validation/ZrAttributeValProps.h"
#include "accessor/validation/ZrGeomValProps.h"
#include "accessor/validation/ZrValPropsStoredForm.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmModellerAttribute.h"
#include "core/QmPRCAllBase.h"
#include "core/QmSingleModellerAttribute.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgInterval.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "representation/QmPointSet.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmPolyWire.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DWireTessData.h"

namespace ZrValPropsComputation {

namespace {

constexpr double kUnitScale[3] = {1.0, 1.0, 1.0};

// On failure or for an invalid box the record's box is left untouched, so an empty box never takes
// part in a comparison or sum.
void TakeBox(QmRepresentationItem& item, ZrGeomValProps& record) {
  QmgBox box;
  if (item.ComputeBoundingBox(box, 0) != 0 || !box.IsValid()) return;
  record.m_oBox = std::array<double, 6>{box.m_min.m_dX, box.m_min.m_dY, box.m_min.m_dZ,
                                        box.m_max.m_dX, box.m_max.m_dY, box.m_max.m_dZ};
}

bool Finite(const double* v, int n) {
  for (int k = 0; k < n; ++k)
    if (!std::isfinite(v[k])) return false;
  return true;
}

}  // namespace

// All tessellations made in these computations take their settings from here, so a change shifts
// the computed measures against values stored earlier.
void MakeTessellationRequest(QmTessellationRequest& request) {
  request.m_oParameters = QmGraphicParameters(10000.0, 10.0, 29);
}

void ComputeBrepModelProperties(QmBrepModel& model, ZrGeomValProps& record, bool& closed) {
  closed = true;
  // Each measure takes a request of its own: a tessellation writes the
  // chord height it settled on into the request's parameters.
  const auto measure = [&model](double& area, double& volume, uint8_t& isClosed, double volumeCentre[3],
                                double surfaceCentre[3]) {
    // The inertias and the count below are outputs the call requires, and they are dropped. A
    // return value of 0 means success.
    QmTessellationRequest request;
    MakeTessellationRequest(request);
    double surfaceInertia[6] = {}, volumeInertia[6] = {};
    uint32_t count = 0;
    return model.ComputeTessellationPhysicalProperties(kUnitScale, volumeCentre, surfaceCentre, &area, &volume,
                                                       &isClosed, surfaceInertia, volumeInertia, 0.99, &count,
                                                       &request) == 0;
  };
  double volumeCentre[3] = {0.0, 0.0, 0.0}, surfaceCentre[3] = {0.0, 0.0, 0.0};
  double area = 0.0, volume = 0.0;
  uint8_t isClosed = 0;

  // The wetted area is the outer skin's: the area with every connex's
  // inner shells (its cavities) held aside. It stays 0 when that measure
  // fails.
  bool detached = false;
  double wettedArea = 0.0;
  {
    // The block ends the life of this object before the full measure below, which needs the inner
    // shells back in the model.
    DetachedInnerShells inner;
    detached = inner.DetachInnerShells(model);
    // Volume, closed flag and centres written by this first measure are of no interest, since the
    // second one fills the same variables for the whole body.
    if (detached && (!measure(wettedArea, volume, isClosed, volumeCentre, surfaceCentre) || !std::isfinite(wettedArea)))
      wettedArea = 0.0;
  }

  if (!measure(area, volume, isClosed, volumeCentre, surfaceCentre)) return;
  // The box is taken before the finiteness test, so it is present even when a measure turns out
  // not to be finite.
  TakeBox(model, record);
  if (!std::isfinite(area) || !std::isfinite(volume) || !Finite(volumeCentre, 3) || !Finite(surfaceCentre, 3)) return;
  if (volume < 0.0) volume = 0.0;
  closed = isClosed != 0;
  if (closed) {
    record.m_dVolume = volume;
    record.m_dSurfaceArea = area;
    // Without detached shells the whole area is wetted. A cube of side 10 with a cubic cavity of
    // side 2 has area 600 + 24 = 624 and wetted area 600.
    record.m_dWettedArea = detached ? wettedArea : area;
    record.m_oCentreOfGravity = {std::array<double, 3>{volumeCentre[0], volumeCentre[1], volumeCentre[2]}, volume};
  } else {
    // An open body has no volume or solid area to report. Its area becomes the weight of the
    // independent surface centroid, which is where GetIndependentSurfaceArea reads it.
    record.m_dSurfaceArea = 0.0;
    record.m_dWettedArea = 0.0;
    record.m_oIndependentSurfaceCentroid = {
        std::array<double, 3>{surfaceCentre[0], surfaceCentre[1], surfaceCentre[2]}, area};
  }
}

void ComputePolyBrepProperties(QmPolyBrepModel& model, ZrGeomValProps& record) {
  // An existing tessellation is measured as it is, whatever settings it was made with.
  if (model.GetTessellation() == nullptr) {
    QmTessellationRequest request;
    MakeTessellationRequest(request);
    if (model.ConvertTessellation(request) != 0) return;
  }
  double centre[3] = {0.0, 0.0, 0.0}, surfaceCentre[3] = {0.0, 0.0, 0.0};
  double surfaceInertia[6] = {}, volumeInertia[6] = {};
  double area = 0.0, volume = 0.0;
  bool closed = false;
  uint32_t facets = 0;
  if (model.ComputeTessellationPhysicalProperties(kUnitScale, centre, surfaceCentre, area, volume, closed,
                                                  surfaceInertia, volumeInertia, &facets, false) != 0)
    return;
  TakeBox(model, record);
  if (!std::isfinite(area) || !Finite(surfaceCentre, 3)) return;
  record.m_uiFacets = facets;
  record.m_dSurfaceArea = area;
  // The centre of gravity here is the surface's centre and its weight is the area, not a volume.
  // The computed volume and closed flag are not used.
  record.m_oCentreOfGravity = {std::array<double, 3>{surfaceCentre[0], surfaceCentre[1], surfaceCentre[2]}, area};
}

// The points come as one flat run of x, y, z floats, and lengths holds the number of points of
// each polyline in turn.
void ComputeWireProperties(Qm3DWireTessData& wire, ZrGeomValProps& record) {
  QmTArray<float> points;
  QmTArray<unsigned int> lengths;
  wire.GetPolylines(points, lengths);
  double total = 0.0;
  double sums[3] = {0.0, 0.0, 0.0};
  uint32_t segments = 0;
  QmgBox box;
  uint64_t first = 0;
  for (uint32_t l = 0; l < lengths.GetCount(); ++l) {
    const uint64_t n = lengths[l];
    // A polyline that claims more points than remain ends the walk, which keeps the reads inside
    // the array. The polylines before it still count.
    if (first + n > points.GetCount() / 3) break;
    const auto at = [&](uint64_t i) {
      const uint64_t f = 3 * (first + i);
      return QmgVector3d(points[static_cast<uint32_t>(f)], points[static_cast<uint32_t>(f + 1)],
                         points[static_cast<uint32_t>(f + 2)]);
    };
    // A polyline of a single point has no segment and does not extend the box, but its point is
    // still stepped over below.
    if (n >= 2) {
      for (uint64_t i = 0; i < n; ++i) box.Extend(at(i));
      for (uint64_t i = 1; i < n; ++i) {
        const QmgVector3d a = at(i - 1), b = at(i);
        const double dx = b.m_dX - a.m_dX, dy = b.m_dY - a.m_dY, dz = b.m_dZ - a.m_dZ;
        const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
        total += length;
        // Each segment adds its midpoint weighted by its length. For (0,0,0), (2,0,0), (2,4,0) the
        // total is 6 and the sums are 10 and 8, giving a centroid of about (1.67, 1.33, 0).
        sums[0] += length * 0.5 * (a.m_dX + b.m_dX);
        sums[1] += length * 0.5 * (a.m_dY + b.m_dY);
        sums[2] += length * 0.5 * (a.m_dZ + b.m_dZ);
        ++segments;
      }
    }
    first += n;
  }
  // A wire of practically no length would divide by zero, so its sums are left undivided.
  if (std::fabs(total) >= 1e-12)
    for (double& s : sums) s /= total;
  if (!record.m_oIndependentCurveCentroid.m_oPoint)
    record.m_oIndependentCurveCentroid.m_oPoint = std::array<double, 3>{sums[0], sums[1], sums[2]};
  if (box.IsValid() && !record.m_oBox)
    record.m_oBox = std::array<double, 6>{box.m_min.m_dX, box.m_min.m_dY, box.m_min.m_dZ,
                                          box.m_max.m_dX, box.m_max.m_dY, box.m_max.m_dZ};
  record.m_oIndependentCurveCentroid.m_dWeight = total;
  record.m_uiSegments = segments;
}

void ComputeCurveProperties(QmCurve& curve, ZrGeomValProps& record) {
  const QmCurveRecord found = QmCurve::GetCurveAndInterval(curve);
  if (found.m_pCurve == nullptr) return;
  const QmgInterval interval(found.m_dStart, found.m_dEnd);
  const double scale = GetCurveRecordContextScale(found);
  double length = 0.0;
  // The negated test also refuses a NaN scale. The length tolerance is divided by the context
  // scale: with a scale of 10 it is 0.0001 in the curve's own units.
  if (!(scale > 0.0) ||
      found.m_pCurve->ComputeLength(found.m_dStart <= found.m_dEnd ? &interval : nullptr, 0.001 / scale, &length) !=
          0 ||
      !std::isfinite(length))
    return;
  // Remembers whether the tessellation is made here, because one the curve already had must
  // survive the call.
  const bool made = curve.GetTessellation() == nullptr;
  if (made) {
    QmTessellationRequest request;
    MakeTessellationRequest(request);
    if (curve.ConvertTessellation(request) != 0) {
      curve.RemoveTessellation(true);
      return;
    }
  }
  if (auto* wire = dynamic_cast<Qm3DWireTessData*>(curve.GetTessellation())) ComputeWireProperties(*wire, record);
  // This must follow ComputeWireProperties, which sets the weight to the polyline's length. On a
  // curved shape the chords are shorter than the arc, so the exact length replaces it.
  record.m_oIndependentCurveCentroid.m_dWeight = length;
  if (made) curve.RemoveTessellation(true);
}

// A poly-wire has no exact curve behind it here, so the polyline length stays as the result.
// Without a tessellation the record is unchanged.
void ComputePolyWireProperties(QmPolyWire& wire, ZrGeomValProps& record) {
  if (Qm3DWireTessData* tessellation = wire.GetWireTessData().Get()) ComputeWireProperties(*tessellation, record);
}

void ComputePointSetProperties(QmPointSet& points, ZrGeomValProps& record) {
  const QmTArray<QmgVector3d>& all = points.GetPoints();
  // The test for no points also guards the division by the count below.
  if (all.GetCount() == 0 || record.m_oPointSetCentre) return;
  std::array<double, 3> mean{0.0, 0.0, 0.0};
  for (uint32_t i = 0; i < all.GetCount(); ++i) {
    mean[0] += all[i].m_dX;
    mean[1] += all[i].m_dY;
    mean[2] += all[i].m_dZ;
  }
  for (double& m : mean) m /= all.GetCount();
  record.m_oPointSetCentre = mean;
}

void CountUserAttributes(const QmPRCAllBase& entity, ZrAttributeValProps& record) {
  const QmArrayOfModellerAttributes* attributes = entity.FindAttributes();
  if (attributes == nullptr) return;
  const bool part = dynamic_cast<const QmProductOccurrence*>(&entity) != nullptr;
  const bool solid =
      dynamic_cast<const QmBrepModel*>(&entity) != nullptr || dynamic_cast<const QmPolyBrepModel*>(&entity) != nullptr;
  QmString shown;
  for (uint32_t a = 0; a < attributes->GetCount(); ++a) {
    const QmModellerAttribute& attribute = attributes->GetAt(a);
    const std::string title = ValidationUtf8(attribute.GetTitle(shown));
    // Matching any part of the title keeps the stored validation attributes from being counted as
    // the user's own.
    if (title.find("validation property") != std::string::npos ||
        title.find("__PRC_RESERVED_ATTRIBUTE") != std::string::npos)
      continue;
    // Counting goes by value, not by attribute: one attribute with two integers and a text on an
    // occurrence adds 2 integer, 1 text and 3 part counts.
    for (uint32_t v = 0; v < attribute.GetValueCount(); ++v) {
      ETypeErrorValProps kind;
      switch (attribute.GetValue(v).GetValueType()) {
        case kQmAttributeInteger: kind = kValPropIntegerUserAttributes; break;
        case kQmAttributeReal: kind = kValPropRealUserAttributes; break;
        case kQmAttributeString: kind = kValPropTextUserAttributes; break;
        // This continues the loop over the values, so a value of another type is left out of the
        // part and solid counts too.
        default: continue;
      }
      ++record.Count(kind);
      if (part)
        ++record.Count(kValPropPartUserAttributes);
      else if (solid)
        ++record.Count(kValPropSolidUserAttributes);
    }
  }
}

}  // namespace ZrValPropsComputation
