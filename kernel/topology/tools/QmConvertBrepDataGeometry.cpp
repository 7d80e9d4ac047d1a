/*
 * Replaces the geometry of a body's edges and faces in place by the forms the geometry library
 * converts them to, in three separate passes for edge curves, surfaces and planes. Where a
 * conversion changes the parameterisation, whatever was expressed in the old parameters is adapted
 * with it: edge intervals by projecting the end points, UV curves by scaling. The edge and surface
 * passes stop at the first failure and keep what was converted before it, while the plane pass
 * goes on with the next face.
 */
#include "topology/tools/QmConvertBrepDataGeometry.h"

#include <cmath>
#include <map>

#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgApproximation.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmFaceGeometryTools.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmToolGuard.h"
#include "topology/tools/QmToolOwnContext.h"
#include "topology/tools/QmToolStatus.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/brepdatatools";

uint32_t Trace(uint32_t status, int32_t line) { return QmToolTrace(status, kUnit, line); }


// The parameter curve scaled by (ku, kv) about the origin, as a new curve.
uint32_t ScaledUVCurve(const QmgCurve& curve, double ku, double kv, QmgCountedPtr<QmgCurve>& out) {
  // Works on a copy, so other holders of the original curve do not see it change.
  uint32_t status = curve.Copy(&out);
  if (status != 0) return status;
  // With ku = 2 and kv = 0.5 the UV point (3, 4) becomes (6, 2); the third coordinate is not used
  // in UV space and keeps the factor 1.
  const QmgVector3d scale(ku, kv, 1.0);
  return out->Transform(QmgAxis2Placement(), &scale);
}

// The body's faces, on a context of its own.
uint32_t FacesOfOwnBody(QmBrepData& body, QmTopoContext*& context, QmCountedPtrArray<QmFace>& faces) {
  const uint32_t status = QmToolOwnContext(body, context, kUnit);
  if (status != 0) return status;
  const uint32_t collected = context->CollectFaces(faces, &body, true);
  return collected != 0 ? Trace(collected, __LINE__) : 0;
}

// The outcome of one surface conversion. An empty surface means that the faces keep theirs; ku and
// kv take old parameters to new ones and are read when changed is set.
struct ConvertedSurface {
  QmgCountedPtr<QmgSurface> surface;
  bool changed = false;
  double ku = 1.0, kv = 1.0;
};

}  // namespace

namespace QmBrepDataTools {

static uint32_t stConvertEdgeCurves(QmBrepData& body) {
  QmTopoContext* context = nullptr;
  uint32_t status = QmToolOwnContext(body, context, kUnit);
  if (status != 0) return status;
  QmCountedPtrArray<QmEdge> edges;
  status = context->CollectEdges(edges, &body, nullptr);
  if (status != 0) return Trace(status, __LINE__);
  const QmgApproximation settings;
  for (uint32_t i = 0; i < edges.GetCount(); ++i) {
    QmEdge& edge = *edges.GetAt(i);
    QmgCountedPtr<QmgCurve> curve(edge.GetCurve());
    // B-spline curves are already in the target form, and curves that are not parametric are left
    // alone, as are edges without a curve.
    if (!curve || curve->GetType() == kQmgTypeBSplineCurve || !curve->IsKindOf(kQmgTypeParametricCurve)) continue;
    QmgCountedPtr<QmgCurve> converted;
    bool changed = false;
    double factor = 1.0;
    status = curve->Convert(&settings, &converted, &changed, &factor);
    if (status != 0) return Trace(status, __LINE__);
    if (!converted) continue;
    const QmgInterval interval = edge.GetInterval();
    const bool reversed = interval.m_dMax < interval.m_dMin;
    // With unchanged parameters the old interval still fits the new curve. A descending interval
    // also takes this way and keeps its bounds, without the projection below.
    if (!changed || reversed) {
      edge.SetCurve(converted.Get());
      continue;
    }
    // The ends of the edge found again on the new curve.
    QmgVector3d p0, p1;
    // Evaluated on the old curve, because the interval's bounds are parameters of that curve and
    // not of the new one.
    status = curve->EvaluatePoint(interval.m_dMin, &p0, 1e-12);
    if (status == 0) status = curve->EvaluatePoint(interval.m_dMax, &p1, 1e-12);
    if (status != 0) return Trace(status, __LINE__);
    edge.SetCurve(converted.Get());
    const double precision = kQmgCurveEvaluationTolerance;
    bool found0 = false, found1 = false;
    double t0 = 0.0, t1 = 0.0;
    // The scaled old parameter is the starting guess for the local search: with the interval 0 to
    // 2 and the factor 0.5, the searches start at 0 and 1. Both ends must be found, or the pass
    // ends with kQmToolRefused.
    const uint32_t s0 = converted->ProjectPointLocal(p0, factor * interval.m_dMin, nullptr, &precision, &found0, &t0);
    const uint32_t s1 = converted->ProjectPointLocal(p1, factor * interval.m_dMax, nullptr, &precision, &found1, &t1);
    if (s0 != 0 || s1 != 0 || !found0 || !found1) return Trace(kQmToolRefused, __LINE__);
    const QmgInterval found(t0, t1);
    // A projected end can fall slightly outside the range the curve covers, so the curve is
    // extended before the interval is set on the edge and on the curve.
    status = converted->Extend(found);
    if (status == 0) status = edge.SetInterval(found);
    if (status == 0) status = converted->SetInterval(found);
    if (status != 0) return Trace(status, __LINE__);
  }
  return 0;
}

static uint32_t stConvertFaceSurfaces(QmBrepData& body, uint8_t keepParameterisation) {
  QmTopoContext* context = nullptr;
  QmCountedPtrArray<QmFace> faces;
  uint32_t status = FacesOfOwnBody(body, context, faces);
  if (status != 0) return status;
  QmgApproximation settings;
  settings.m_bKeepParametrization = keepParameterisation;
  // Keyed by the surface replaced: faces that share it share its new form.
  std::map<const QmgSurface*, ConvertedSurface> cache;
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    QmFace& face = *faces.GetAt(i);
    QmgCountedPtr<QmgSurface> surface(face.GetSurface());
    if (!surface || surface->GetType() == kQmgTypeBSplineSurface) continue;
    auto found = cache.find(surface.Get());
    if (found == cache.end()) {
      ConvertedSurface entry;
      status = surface->Convert(&settings, &entry.surface, &entry.changed, &entry.ku, &entry.kv);
      if (status != 0) return Trace(status, __LINE__);
      // An empty result is stored as well, so a shared surface is converted once even when nothing
      // comes of it.
      found = cache.emplace(surface.Get(), entry).first;
    }
    const ConvertedSurface& entry = found->second;
    if (entry.surface) {
      face.SetSurface(entry.surface.Get());
      // The old UV domain was given in the replaced surface's parameters, so it is taken anew from
      // the new surface.
      face.SetUVDomain(entry.surface->GetDomain());
    }
    // Tested per face and not per conversion: a face served from the cache still has its own UV
    // curves to scale.
    if (!entry.changed) continue;
    // Every parameter curve follows the new parameterisation, whatever its
    // kind: a curve left as it was would no longer lie on the face.
    QmCountedPtrArray<QmCoEdge> coEdges;
    face.GetCoEdges(coEdges);
    for (uint32_t c = 0; c < coEdges.GetCount(); ++c) {
      QmCoEdge& coEdge = *coEdges.GetAt(c);
      if (coEdge.GetUVCurve() == nullptr) continue;
      QmgCountedPtr<QmgCurve> scaled;
      status = ScaledUVCurve(*coEdge.GetUVCurve(), entry.ku, entry.kv, scaled);
      if (status != 0) return Trace(status, __LINE__);
      coEdge.SetUVCurve(scaled.Get());
    }
  }
  return 0;
}

static uint32_t stConvertPlaneFaces(QmBrepData& body) {
  QmTopoContext* context = nullptr;
  QmCountedPtrArray<QmFace> faces;
  uint32_t status = FacesOfOwnBody(body, context, faces);
  if (status != 0) return status;
  uint32_t result = 0;
  const QmgApproximation settings;
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    QmFace& face = *faces.GetAt(i);
    QmgCountedPtr<QmgSurface> plane(face.GetSurface());
    if (!plane || plane->GetType() != kQmgTypePlane) continue;
    // Reports that the body has plane faces at all. 0 therefore means no plane was met, and since
    // only 0 is replaced here, a refusal from an earlier face survives later successes.
    if (result == 0) result = kQmToolChanged;
    // The domain is brought up to date before it is read, because it bounds the converted patch.
    face.UpdateUVDomain(*context, false);
    QmgDomain domain;
    face.GetUVDomain(domain);
    // The plane is converted over a domain that holds the face's loops.
    if (WidenUVDomainToLoops(face, *context, domain)) face.SetUVDomain(domain);
    QmgCountedPtr<QmgSurface> converted;
    double error = 0.0;
    status = plane->ConvertOnDomain(&domain, &settings, &converted, &error);
    // Face domains without extent in u or v get a second attempt, one unit wider on each side: u
    // from 0 to 5 and v from 3 to 3 become -1 to 6 and 2 to 4. A first attempt that succeeds is
    // kept even when the domain is flat.
    const bool flat = domain.m_max.m_dX - domain.m_min.m_dX < 1e-12 || domain.m_max.m_dY - domain.m_min.m_dY < 1e-12;
    if ((status != 0 || !converted) && flat) {
      domain = QmgDomain(domain.m_min.m_dX - 1.0, domain.m_min.m_dY - 1.0, domain.m_max.m_dX + 1.0,
                         domain.m_max.m_dY + 1.0);
      converted.Reset();
      status = plane->ConvertOnDomain(&domain, &settings, &converted, &error);
    }
    if (status != 0 || !converted) {
      Trace(status != 0 ? status : kQmToolMissing, __LINE__);
      result = kQmToolRefused;
      // The face keeps its plane, and the remaining faces are still converted.
      continue;
    }
    face.SetSurface(converted.Get());
  }
  return result;
}

}  // namespace QmBrepDataTools

namespace QmBrepDataTools {

uint32_t ConvertEdgeCurves(QmBrepData& body) {
  return QmToolGuarded(kUnit, [&] { return stConvertEdgeCurves(body); });
}

uint32_t ConvertFaceSurfaces(QmBrepData& body, uint8_t keepParameterisation) {
  return QmToolGuarded(kUnit, [&] { return stConvertFaceSurfaces(body, keepParameterisation); });
}

uint32_t ConvertPlaneFaces(QmBrepData& body) {
  return QmToolGuarded(kUnit, [&] { return stConvertPlaneFaces(body); });
}

}  // namespace QmBrepDataTools
