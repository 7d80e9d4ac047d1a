// The cut of a face on a closed surface along iso-curves at its seams
// (and half-way round, on request), so that no piece of it wraps around
// the surface.
#include <algorithm>
#include <memory>
#include <vector>

#include "geomlib/base/GxAttribute.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxIsoCurve.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxFace.h"

namespace {

// The face attribute the bridge attaches, handed on to the pieces.
constexpr uint32_t kBridgeFaceAttribute = 106;

struct IsoCurve {
  std::unique_ptr<GxBSplineCurve> curve;
  uint32_t direction = 0;
};

// Sets both compound flags of the B-rep for the merge, and puts them back.
class CompoundFlagsForMerge {
 public:
  explicit CompoundFlagsForMerge(GxBrep& brep)
      : m_oBrep(brep), m_uiDrop(brep.GetDropSingleCEntity()), m_uiKeep(brep.GetKeepCEntities()) {
    brep.SetDropSingleCEntity(1);
    brep.SetKeepCEntities(1);
  }
  CompoundFlagsForMerge(const CompoundFlagsForMerge&) = delete;
  CompoundFlagsForMerge& operator=(const CompoundFlagsForMerge&) = delete;
  ~CompoundFlagsForMerge() {
    m_oBrep.SetDropSingleCEntity(m_uiDrop);
    m_oBrep.SetKeepCEntities(m_uiKeep);
  }

 private:
  GxBrep& m_oBrep;
  uint32_t m_uiDrop;
  uint32_t m_uiKeep;
};

// The iso-curve as a B-spline within the tolerance: the surface's own
// approximation, or for a kind without knots (an adapter surface) the
// iso-curve approximated between the ends of its running range.
GxStatus stIsoCurve(GxContext* context, const GxSurface& surface, uint32_t direction, double value,
                    double tolerance, GxBSplineCurve** curve) {
  const GxStatus status = surface.CreateIsoCurveApproximation(context, direction, value, tolerance, curve, nullptr);
  GxTA<double> knots;
  if (status == kGxSuccess || surface.GetKnots(direction == 0 ? 1 : 0, knots, nullptr) == kGxSuccess) return status;
  delete *curve;
  *curve = nullptr;
  const GxIsoCurve iso(&surface, direction, value, 1);
  GxExtent1d interval;
  iso.GetNaturalInterval(&interval);
  GxTA<double> breaks;
  breaks.Add(interval.m_dMin);
  breaks.Add(interval.m_dMax);
  double deviation = 0.0;
  return iso.ApproximateByBSpline(context, nullptr, breaks, tolerance, &deviation, curve);
}

}  // namespace

GxStatus GxFace::SplitAtSeams(GxContext* context, double tolerance, GxFace* face, GxTA<GxFace*>* faces,
                              uint32_t mode) {
  GxBrep* brep = face != nullptr ? face->GetBrep() : nullptr;
  if (brep == nullptr || face->GetSurface() == nullptr) return kGxBadArgument;
  GxSurface* surface = face->GetSurface();
  const GxExtent2d domain = surface->GetNaturalUVDomain();
  std::vector<IsoCurve> isoCurves;
  for (uint32_t direction = 0; direction < 2; ++direction) {
    if (surface->IsClosedInDirection(domain, direction, &tolerance) != 1) continue;
    const double low = direction == 0 ? domain.UMin() : domain.VMin();
    const double high = direction == 0 ? domain.UMax() : domain.VMax();
    std::vector<double> values = {low};
    if (mode != 0) values.push_back(std::clamp(0.5 * (low + high), low, high));
    for (const double value : values) {
      GxBSplineCurve* made = nullptr;
      GxStatus status = stIsoCurve(context, *surface, direction, value, tolerance, &made);
      IsoCurve iso{std::unique_ptr<GxBSplineCurve>(made), direction};
      if (status == kGxSuccess && made == nullptr) status = kGxOutOfMemory;
      if (status != kGxSuccess) return status;
      GxExtent1d natural;
      made->GetNaturalInterval(&natural);
      if ((status = made->Reparametrize(natural)) != kGxSuccess) return status;
      GxAttribute* mark = new (context) GxLongAttribute(kGxSeamCurveAttribute, 1, kGxAttributeClone, 0);
      if (mark == nullptr) return kGxOutOfMemory;
      made->AddAttribute(mark);
      isoCurves.push_back(std::move(iso));
    }
  }

  const GxAttribute* bridgeMark = face->FindAttribute(kBridgeFaceAttribute);
  for (IsoCurve& iso : isoCurves) {
    GxTA<GxCurve*> curves;
    curves.Add(iso.curve.get());
    GxTA<GxFace*> made;
    GxStatus status = kGxSuccess;
    {
      const CompoundFlagsForMerge flags(*brep);
      status = brep->MergeCurvesOnSurface(surface, tolerance, curves, nullptr, &made, nullptr, 0, &iso.direction);
    }
    if (status != kGxSuccess && status != kGxDegenerate) return status;
    for (uint32_t i = 0; i < made.GetCount(); ++i) {
      if (faces != nullptr) faces->Add(made[i]);
      if (bridgeMark == nullptr) continue;
      GxAttribute* copy = bridgeMark->Clone(context);
      if (copy == nullptr) return kGxOutOfMemory;
      made[i]->AddAttribute(copy);
    }
  }
  return kGxSuccess;
}
