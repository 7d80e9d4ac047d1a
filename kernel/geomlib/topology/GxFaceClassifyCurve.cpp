// The classification of a curve and of a 3D point against a face.
#include <initializer_list>
#include <optional>

#include "geomlib/base/GxVector3d.h"
#include "geomlib/cache/GxPruningPause.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxQmSurface.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxClassRecord.h"
#include "geomlib/topology/GxCurveClass.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxGeometryOwnerGuard.h"
#include "geomlib/topology/GxVertex.h"

GxStatus GxFace::ClassifyCurve(uint32_t mode, GxCurveClass& classifier) {
  const GxCurve* curve = classifier.GetCurve();
  if (curve == nullptr) return kGxOutOfMemory;
  if (curve->GetDimension() == 2) {
    const double saved = classifier.GetTolerance();
    classifier.SetTolerance(((m_oBox.UMax() - m_oBox.UMin()) + 1 + (m_oBox.VMax() - m_oBox.VMin())) * 1e-6);
    const GxStatus status = classifier.ClassifyInParameterSpace(this);
    classifier.SetTolerance(saved);
    if (status != kGxSuccess) return kGxBadArgument;
  } else {
    GxTA<GxVertex*> vertices;
    GetVertices(vertices);
    GxStatus status = classifier.SplitAtVertices(vertices);
    if (status != kGxSuccess) return status;
    GxTA<GxEdge*> edges;
    GetEdges(edges);
    if ((status = classifier.SplitAtEdges(edges, m_pSurface)) != kGxSuccess) return status;
  }
  GxExtent1d whole = classifier.GetInterval();
  // A closed curve left whole ends as it starts and, unless it starts on
  // the boundary (whence it runs into the face or not), carries its
  // start's class throughout; once cut, its pieces keep their own ends and
  // are classified each.
  const bool closed = classifier.GetPieceCount() == 1 && curve->IsClosed(whole, classifier.GetTolerance());
  for (uint32_t i = 0; i < classifier.GetPieceCount(); ++i) {
    GxClassInterval* piece = classifier.GetPiece(i);
    if (closed) {
      piece->m_oEnd = piece->m_oStart;
      if (piece->m_oStart.m_uiKind != kGxClassOnEdge && piece->m_oStart.m_uiKind != kGxClassAtVertex)
        piece->m_oInside = piece->m_oStart;
    }
    if (piece->m_oInside.m_uiKind != kGxClassUnclassified) continue;
    if (mode == 0 && piece->m_oStart.m_uiKind == kGxClassUnclassified &&
        piece->m_oEnd.m_uiKind == kGxClassUnclassified)
      continue;
    const GxStatus status = classifier.ClassifyPieceInterior(i, mode != 0, false, this, nullptr);
    if (status != kGxSuccess && status != kGxUVOffDomain) return status;
  }
  return kGxSuccess;
}

GxStatus GxFace::ClassifyPoint(const GxVector3d& point, double tolerance, uint32_t mode, GxClassRecord* record) {
  if (record == nullptr || m_pSurface == nullptr) return kGxOutOfMemory;
  record->m_uiKind = kGxClassUnclassified;
  GxSolutionArray solutions;
  // The projections must see the whole surface, not only the face: through
  // the face's trimmed cache, its pruning paused, which the classification
  // of the foot then reads; for a face without edges, whose classification
  // needs no trimming, on the free surface, whose evaluation cache refines
  // only the patches a search reaches (the trimmed cache would be built
  // whole first).
  GxTA<GxEdge*> edges;
  GetEdges(edges);
  std::optional<GxPruningPause> pause;
  std::optional<GxGeometryOwnerGuard> free;
  if (edges.GetCount() != 0) {
    pause.emplace(m_pSurface);
  } else {
    free.emplace(m_pSurface);
    GxSetGeometryOwner(m_pSurface, nullptr);
  }
  for (double scale : {1.0, 10.0, 100.0}) {
    const double reach = scale * tolerance;
    const GxStatus status =
        m_pSurface->SolvePointDistance(m_oBox, GxFeetProblemType(*m_pSurface), point, reach, &reach, false, solutions);
    if (status != kGxSuccess) return status;
    if (solutions.GetCount() > 0) break;
  }
  if (solutions.GetCount() == 0) {
    const GxStatus status = m_pSurface->SolvePointDistance(m_pSurface->GetNaturalUVDomain(), GxFeetProblemType(*m_pSurface),
                                                           point, tolerance, &tolerance, false, solutions);
    if (status != kGxSuccess) return status;
    return solutions.GetCount() > 0 ? kGxUVOffDomain : kGxBadArgument;
  }
  const double u = solutions[0].a.t1;
  const double v = solutions[0].a.t2;
  pause.reset();
  free.reset();
  return ClassifyParameterPoint(u, v, mode, 0, record, &tolerance, nullptr);
}
