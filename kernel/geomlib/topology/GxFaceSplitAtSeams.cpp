// The cut of a face on a closed surface along iso-curves at its seams
// (and half-way round, on request), so that no piece of it wraps around
// the surface.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "geomlib/base/GxAttribute.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxBrepCompoundFlags.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxSurfaceIsoCurve.h"

namespace {

// The face attribute the bridge attaches, handed on to the pieces.
constexpr uint32_t kBridgeFaceAttribute = 106;

struct IsoCurve {
  std::unique_ptr<GxBSplineCurve> curve;
  // Its image in the parameter plane, a line over the same interval.
  std::unique_ptr<GxBSplineCurve> image;
  uint32_t direction = 0;
};

}  // namespace

GxStatus GxFace::SplitAtSeams(GxContext* context, double tolerance, GxFace* face, GxTA<GxFace*>* faces,
                              uint32_t mode, const double* toleranceOverride) {
  if (toleranceOverride != nullptr && std::isfinite(*toleranceOverride) && *toleranceOverride > 0.0 &&
      *toleranceOverride < tolerance)
    tolerance = *toleranceOverride;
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
      GxStatus status = GxCreateSurfaceIsoCurve(context, *surface, direction, value, tolerance, nullptr, &made);
      IsoCurve iso{std::unique_ptr<GxBSplineCurve>(made), nullptr, direction};
      if (status == kGxSuccess && made == nullptr) status = kGxOutOfMemory;
      if (status != kGxSuccess) return status;
      GxExtent1d natural;
      made->GetNaturalInterval(&natural);
      if ((status = made->Reparametrize(natural)) != kGxSuccess) return status;
      GxAttribute* mark = new (context) GxLongAttribute(kGxSeamCurveAttribute, 1, kGxAttributeClone, 0);
      if (mark == nullptr) return kGxOutOfMemory;
      made->AddAttribute(mark);
      // The iso-curve runs along the other direction at the value: its
      // image is the line across the domain there, given to the merge so
      // that the new edges' uses need not project the curve back (which
      // fails at a pole it runs into). Not at the seam itself: its two uses
      // lie a period apart, which one line cannot give, and the merge
      // places them by projection.
      if (value == low) {
        isoCurves.push_back(std::move(iso));
        continue;
      }
      const GxVector3d from = direction == 0 ? GxVector3d{value, domain.VMin(), 0.0} : GxVector3d{domain.UMin(), value, 0.0};
      const GxVector3d to = direction == 0 ? GxVector3d{value, domain.VMax(), 0.0} : GxVector3d{domain.UMax(), value, 0.0};
      GxBSplineCurve* line = nullptr;
      if ((status = GxBSplineCurve::CreateLine(context, 2, from, to, line)) != kGxSuccess) return status;
      iso.image.reset(line);
      if (line == nullptr) return kGxOutOfMemory;
      if ((status = line->Reparametrize(natural)) != kGxSuccess) return status;
      isoCurves.push_back(std::move(iso));
    }
  }

  const GxAttribute* bridgeMark = face->FindAttribute(kBridgeFaceAttribute);
  for (IsoCurve& iso : isoCurves) {
    GxTA<GxCurve*> curves;
    curves.Add(iso.curve.get());
    GxTA<GxBSplineCurve*> images;
    if (iso.image) images.Add(iso.image.get());
    GxTA<GxFace*> made;
    GxStatus status = kGxSuccess;
    {
      const GxBrepCompoundFlags flags(*brep, true);
      status = brep->MergeCurvesOnSurface(surface, tolerance, curves, iso.image ? &images : nullptr, &made, nullptr, 0,
                                          &iso.direction);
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
