// The tolerance audit of a B-rep: how far vertices lie from the ends of
// their edges and from the surface, and edge curves from their curves on
// the surface; in repair mode the tolerances that are too small grow.
#include <cmath>

#include "geomlib/curves/GxCrvOnSurf.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxVertex.h"
#include "geomlib/topology/GxVertexuse.h"

namespace {

struct Audit {
  bool repair = false;
  uint32_t gap = 0;
  double edgeDeviation = 0.0;
  double vertexGap = 0.0;

  // A measure that is not a number says nothing of the tolerance: it is
  // refused rather than taken for a fit. One over half the tolerance it is
  // held to sets the flag and, when repairing, raises that tolerance to
  // twice the measure.
  template <typename Entity>
  GxStatus Measure(Entity& entity, double measure, double& largest) {
    if (!std::isfinite(measure)) return kGxDegenerate;
    if (measure > largest) largest = measure;
    if (measure > 0.5 * entity.GetTolerance()) {
      gap = 1;
      if (repair) entity.SetTolerance(2.0 * measure, true);
    }
    return kGxSuccess;
  }
  GxStatus Vertex(GxVertex& vertex, const GxVector3d& point) {
    return Measure(vertex, (point - vertex.GetPoint()).Length(), vertexGap);
  }
  GxStatus Edge(GxEdge& edge, double d) { return Measure(edge, d, edgeDeviation); }
};

GxVertex* stStartVertex(const GxEdgeuse* use) {
  return use != nullptr && use->GetStart() != nullptr ? use->GetStart()->GetVertex() : nullptr;
}

GxStatus stCheckUse(GxFace& face, GxEdgeuse& use, double brepTolerance, bool keepMissing, Audit& audit) {
  GxVertex* start = stStartVertex(&use);
  GxVertex* end = stStartVertex(use.GetSideRecord());
  if (start == nullptr || end == nullptr) return kGxOutOfMemory;
  GxVector3d point;
  for (int k = 0; k < 2; ++k) {
    if (GxStatus status = use.Evaluate(k, false, &point, nullptr); status != kGxSuccess) return status;
    if (GxStatus status = audit.Vertex(k == 0 ? *start : *end, point); status != kGxSuccess) return status;
  }
  GxCurve* curve = use.GetPairCurve();
  if (curve == nullptr) {
    if (keepMissing) return kGxSuccess;
    double fit = 0.0;
    if (GxStatus status = use.ComputeCurveOnSurface(&fit, &curve, 0, 0); status != kGxSuccess) return status;
    if (curve == nullptr) return kGxOutOfMemory;
    // The computation may have given the pair a curve on the way (the
    // face's trimmed cache makes all of them); that one is kept.
    if (GxCurve* stored = use.GetPairCurve()) {
      delete curve;
      curve = stored;
    } else {
      use.SetParameterCurve(curve);
    }
  }
  GxEdge* edge = use.GetEdge();
  GxSurface* surface = face.GetSurface();
  if (edge == nullptr || edge->GetCurve() == nullptr || surface == nullptr) return kGxOutOfMemory;
  GxCrvOnSurf onSurface(curve, surface, nullptr, false);
  GxExtent1d natural;
  curve->GetNaturalInterval(&natural);
  double d = 0.0;
  GxStatus status = edge->GetCurve()->ComputeMaximumDeviation(edge->GetInterval(), onSurface, natural.m_dMin,
                                                              natural.m_dMax, 8, nullptr, &d);
  if (status == kGxSuccess && !(d < brepTolerance / 1000.0))
    status = edge->GetCurve()->ComputeMaximumDeviation(edge->GetInterval(), onSurface, natural.m_dMin,
                                                       natural.m_dMax, 0, nullptr, &d);
  if (status != kGxSuccess) return status;
  if ((status = audit.Edge(*edge, d)) != kGxSuccess) return status;
  GxVector3d uv;
  for (int k = 0; k < 2; ++k) {
    if ((status = use.Evaluate(k, true, &uv, nullptr)) != kGxSuccess) return status;
    if ((status = surface->EvaluatePoint(uv.x, uv.y, &point)) != kGxSuccess) return status;
    if ((status = audit.Vertex(k == 0 ? *start : *end, point)) != kGxSuccess) return status;
  }
  return kGxSuccess;
}

}  // namespace

GxStatus GxBrep::CheckTolerances(uint32_t reportOnly, uint32_t keepMissing, uint32_t* gap, double* edgeDeviation,
                                 double* vertexGap) {
  Audit audit;
  audit.repair = reportOnly == 0;
  GxStatus status = kGxSuccess;
  GxTA<GxFace*> faces;
  ListChildren(m_pFaces, faces);
  GxTA<GxEdgeuse*> uses;
  for (uint32_t i = 0; i < faces.GetCount() && status == kGxSuccess; ++i) {
    if (faces[i]->GetFaceuse() == nullptr) continue;
    faces[i]->GetFaceuse()->GetEdgeuses(uses);
    for (uint32_t k = 0; k < uses.GetCount() && status == kGxSuccess; ++k)
      status = stCheckUse(*faces[i], *uses[k], m_dTolerance, keepMissing != 0, audit);
  }
  if (gap != nullptr) *gap = audit.gap;
  if (edgeDeviation != nullptr) *edgeDeviation = audit.edgeDeviation;
  if (vertexGap != nullptr) *vertexGap = audit.vertexGap;
  return status;
}
