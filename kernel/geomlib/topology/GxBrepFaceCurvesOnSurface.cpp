// The parameter curves of a whole B-rep, face by face; faces whose surface
// has a very elongated domain are worked on the unit square, where the
// projections behave, and mapped back afterwards.
#include <cmath>
#include <vector>

#include "geomlib/base/GxAxis2Placement.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxFaceuse.h"

namespace {

struct FaceDomain {
  GxFace* face = nullptr;
  GxExtent2d domain;
  GxExtent2d box;
  bool normalised = false;
};

// Only a plain B-spline surface moves onto the square with its knots
// alone: the analytic kinds derived from it (surfaces of revolution,
// cones) keep parameters of their own, which its knots do not carry, so
// they are worked as they are.
bool stElongated(const GxSurface& surface, const GxExtent2d& domain) {
  if (surface.GetTypeId() != kGxClassBSplineSurface) return false;
  const double du = domain.UMax() - domain.UMin(), dv = domain.VMax() - domain.VMin();
  if (!(du != 0.0 && dv != 0.0 && du < 12345.0 && dv < 12345.0)) return false;
  return du > 1000.0 * dv || dv > 1000.0 * du;
}

// Maps the parameter curves of the face's edge-uses by u' = a u + b,
// v' = c v + d: plain B-spline curves in place, others (analytic kinds
// among them, which keep their form only under uniform scales) through a
// B-spline approximation within half the edge's tolerance that takes
// their place. The approximations are made first, so that one that fails leaves every
// curve as it was.
GxStatus stMapParameterCurves(GxFace& face, double a, double b, double c, double d) {
  GxAxis2Placement frame;
  frame.m_oOrigin = {b, d, 0};
  const double scales[3] = {a, c, 1.0};
  GxTA<GxEdgeuse*> uses;
  if (face.GetFaceuse() == nullptr) return kGxSuccess;
  face.GetFaceuse()->GetEdgeuses(uses);
  std::vector<GxBSplineCurve*> approximations(uses.GetCount(), nullptr);
  std::vector<double> deviations(uses.GetCount(), 0.0);
  for (uint32_t i = 0; i < uses.GetCount(); ++i) {
    const GxCurve* curve = uses[i]->GetPairCurve();
    if (curve == nullptr || curve->GetTypeId() == kGxClassBSplineCurve) continue;
    const GxEdge* edge = uses[i]->GetEdge();
    GxExtent1d natural;
    curve->GetNaturalInterval(&natural);
    GxTA<double> breaks;
    breaks.Add(natural.m_dMin);
    breaks.Add(natural.m_dMax);
    GxStatus status =
        curve->ApproximateByBSpline(curve->GetContext(), nullptr, breaks,
                                    0.5 * (edge != nullptr ? edge->GetTolerance() : 0.0), &deviations[i],
                                    &approximations[i]);
    if (status == kGxSuccess && approximations[i] == nullptr) status = kGxOutOfMemory;
    if (status != kGxSuccess) {
      for (GxBSplineCurve* made : approximations) delete made;
      return status;
    }
  }
  for (uint32_t i = 0; i < uses.GetCount(); ++i)
    if (approximations[i] != nullptr) uses[i]->SetCurveOnSurface(approximations[i], deviations[i]);
  for (uint32_t i = 0; i < uses.GetCount(); ++i) {
    GxCurve* curve = uses[i]->GetPairCurve();
    if (curve == nullptr) continue;
    if (GxStatus status = curve->Transform(frame, scales); status != kGxSuccess) return status;
  }
  return kGxSuccess;
}

GxStatus stNormalise(FaceDomain& f) {
  auto* surface = static_cast<GxBSplineSurface*>(f.face->GetSurface());
  if (surface->Reparametrize(GxExtent2d(0, 0, 1, 1)) != kGxSuccess) return kGxBadArgument;
  f.normalised = true;
  f.face->SetParameterBox(GxExtent2d(0, 0, 1, 1));
  const double du = f.domain.UMax() - f.domain.UMin(), dv = f.domain.VMax() - f.domain.VMin();
  return stMapParameterCurves(*f.face, 1.0 / du, -f.domain.UMin() / du, 1.0 / dv, -f.domain.VMin() / dv);
}

GxStatus stRestore(FaceDomain& f) {
  auto* surface = static_cast<GxBSplineSurface*>(f.face->GetSurface());
  f.normalised = false;
  if (GxStatus status = surface->Reparametrize(f.domain); status != kGxSuccess) return status;
  f.face->SetParameterBox(f.box);
  const double du = f.domain.UMax() - f.domain.UMin(), dv = f.domain.VMax() - f.domain.VMin();
  return stMapParameterCurves(*f.face, du, f.domain.UMin(), dv, f.domain.VMin());
}

}  // namespace

GxStatus GxBrep::ComputeFaceCurvesOnSurface(uint32_t* failed) {
  uint32_t failures = 0;
  GxTA<GxFace*> faces;
  ListChildren(m_pFaces, faces);
  std::vector<FaceDomain> domains(faces.GetCount());
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    FaceDomain& f = domains[i];
    f.face = faces[i];
    f.box = faces[i]->GetParameterBox();
    const GxSurface* surface = faces[i]->GetSurface();
    if (surface == nullptr) continue;
    f.domain = surface->GetNaturalUVDomain();
    if (!stElongated(*surface, f.domain)) continue;
    // A face that cannot be mapped onto the square is worked as it is.
    if (stNormalise(f) != kGxSuccess && f.normalised) {
      if (stRestore(f) != kGxSuccess) ++failures;
    }
  }
  GxStatus result = kGxSuccess;
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    const GxStatus status = faces[i]->UpdateCurvesOnSurface();
    if (status == kGxInterrupted) {
      result = status;
      break;
    }
    if (status != kGxSuccess) {
      ++failures;
      result = status;
    }
  }
  // The faces go back to their own domains on every way out, so that no
  // surface keeps the square's parameters.
  GxStatus restored = kGxSuccess;
  for (FaceDomain& f : domains) {
    if (!f.normalised) continue;
    const GxStatus status = stRestore(f);
    if (status != kGxSuccess && restored == kGxSuccess) restored = status;
  }
  if (failed != nullptr) *failed = failures;
  if (result == kGxInterrupted) return result;
  return restored != kGxSuccess ? restored : result;
}
