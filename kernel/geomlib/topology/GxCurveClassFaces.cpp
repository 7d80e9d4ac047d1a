// The cuts of a curve classification at the vertices and edges of a face
// (in the parameter plane through the face's trimmed cache when it is
// built), and the in-face state of a point.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <unordered_set>
#include <vector>

#include "geomlib/base/GxExtent3d.h"
#include "geomlib/base/GxVector3d.h"
#include "geomlib/cache/GxGlobalCache.h"
#include "geomlib/cache/GxFaceSolveScope.h"
#include "geomlib/cache/GxPruningPause.h"
#include "geomlib/cache/GxTrimRecords.h"
#include "geomlib/cache/GxTrimSrfCache.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxQmSurface.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxCurveClass.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxCFace.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxVertex.h"
#include "geomlib/topology/GxVertexuse.h"

// Cuts a classified curve where it meets the vertices and edges of a face, and finds the foot of a
// point on a face. ClassifyInParameterSpace takes a curve in the parameter plane and lets
// SplitInTrimmedCache try first; when that reports not done, it walks the loops itself. Both
// routes pass through SplitAtVertexuse and then SplitAtEdgeuse, which enter their cuts with
// SplitAt or, for stretches along an edge, MergeOverlapPiece. SplitAtVertices cuts directly at a
// list of given vertices. ClassifyPointOnFace stands apart and writes only the record passed to
// it. An error ends the work at once, and cuts entered before it are not taken back here.
GxStatus GxCurveClass::SplitAtVertices(const GxTA<GxVertex*>& vertices) {
  if (m_pCurve == nullptr) return kGxOutOfMemory;
  for (uint32_t k = 0; k < vertices.GetCount(); ++k) {
    GxVertex* vertex = vertices[k];
    if (vertex == nullptr) return kGxOutOfMemory;
    // Both tolerances count: a vertex tolerance of 0.01 and a curve tolerance of 0.001 allow a cut
    // up to 0.011 away from the vertex.
    const double reach = vertex->GetTolerance() + m_dTolerance;
    GxSolutionArray solutions;
    const GxStatus status = m_pCurve->SolvePointDistance(m_oInterval, kGxProblemNearest, vertex->GetPoint(), reach,
                                                         &reach, nullptr, 0, solutions);
    if (status != kGxSuccess) return status;
    for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
      if (!(solutions[i].a.value <= reach)) continue;
      GxClassRecord at;
      at.m_uiKind = kGxClassAtVertex;
      at.m_pTopology = vertex;
      at.m_dValue = solutions[i].a.value;
      uint32_t accepted = 0;
      const GxStatus split = SplitAt(at, solutions[i].a.t1, &accepted);
      if (split != kGxSuccess) return split;
      // A refused cut is an error here, unlike in SplitAtVertexuse and ApplyEdgeIntersections,
      // which carry on.
      if (accepted == 0) return kGxBadArgument;
    }
  }
  return kGxSuccess;
}

// Enters each solution as a cut at one point or, when it covers a stretch of both curves, as a
// piece lying on the edge. In a solution, t1 is the parameter on the classified curve and t2 the
// one on the edge; a is the first end and b the second.
GxStatus GxCurveClass::ApplyEdgeIntersections(const GxSolutionArray& solutions, GxEdge* edge) {
  if (edge == nullptr) return kGxOutOfMemory;
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
    const GxSolution& s = solutions[i];
    const double t0 = s.a.t1;
    const double u0 = s.a.t2;
    const double t1 = s.b.t1;
    const double u1 = s.b.t2;
    // The limit grows with the parameter: at t0 = 0 the stretch must be at least 1e-12 long, at t0
    // = 999 at least 1e-9. A solution shorter than that on either curve is entered as a point at
    // its first end.
    const bool overlap = s.kind != kGxSolutionPoint && std::fabs(t1 - t0) >= (std::fabs(t0) + 1.0) * 1e-12 &&
                         std::fabs(u1 - u0) >= (std::fabs(u0) + 1.0) * 1e-12;
    GxClassRecord on;
    on.m_uiKind = kGxClassOnEdge;
    on.m_pTopology = edge;
    if (overlap) {
      // Overlaps running backwards along the classified curve are left out.
      if (s.kind != kGxSolutionRange || !(t0 <= t1)) continue;
      GxClassInterval piece;
      piece.m_oInterval.m_dMin = t0;
      piece.m_oInterval.m_dMax = t1;
      // The two ends keep their distance and edge parameter, because GxClassRecord::MakeVertex
      // later splits the edge at that parameter. The interior only names the edge. The edge
      // parameters may fall from u0 to u1 when the edge runs the other way.
      piece.m_oStart = on;
      piece.m_oStart.m_dValue = s.a.value;
      piece.m_oStart.m_dEdgeParameter = u0;
      piece.m_oInside = on;
      piece.m_oEnd = on;
      piece.m_oEnd.m_dValue = s.b.value;
      piece.m_oEnd.m_dEdgeParameter = u1;
      const GxStatus status = MergeOverlapPiece(piece);
      if (status != kGxSuccess) return status;
      continue;
    }
    on.m_dValue = s.a.value;
    on.m_dEdgeParameter = u0;
    // A refused cut leaves the piece as it is; the solutions that follow
    // are entered all the same.
    uint32_t accepted = 0;
    const GxStatus status = SplitAt(on, t0, &accepted);
    if (status != kGxSuccess) return status;
  }
  return kGxSuccess;
}

// Works in the parameter plane: the position (u, v) gets a zero third coordinate to be measured
// against the curve, so the reach is a parameter distance. The record names the vertex and not the
// use, so cuts at two uses of one vertex carry the same topology.
GxStatus GxCurveClass::SplitAtVertexuse(GxVertexuse* vertexuse, double u, double v, double reach) {
  GxSolutionArray nearest;
  GxStatus status = m_pCurve->SolvePointDistance(m_oInterval, kGxProblemNearest, GxVector3d{u, v, 0.0}, reach, &reach,
                                                 nullptr, 0, nearest);
  if (status != kGxSuccess) return status;
  for (uint32_t i = 0; i < nearest.GetCount(); ++i) {
    if (!(nearest[i].a.value <= reach)) continue;
    GxClassRecord at;
    at.m_uiKind = kGxClassAtVertex;
    at.m_pTopology = vertexuse->GetVertex();
    at.m_dValue = nearest[i].a.value;
    uint32_t accepted = 0;
    if ((status = SplitAt(at, nearest[i].a.t1, &accepted)) != kGxSuccess) return status;
  }
  return kGxSuccess;
}

// Intersects the curve with the edge-use's parameter curve, taken from the use, then from its side
// record, and as a last resort from the pair curve. The crossings are refined on the surface when
// the edge has a curve in space, then entered for the edge.
GxStatus GxCurveClass::SplitAtEdgeuse(GxEdgeuse* use, GxSurface* surface, double reach, double refineTolerance) {
  const GxCurve* curve = use->GetParameterCurve();
  if (curve == nullptr && use->GetSideRecord() != nullptr) curve = use->GetSideRecord()->GetParameterCurve();
  GxEdge* edge = use->GetEdge();
  // Without an edge there is nothing a cut could name, so the use is passed over as a success.
  if (edge == nullptr) return kGxSuccess;
  if (curve == nullptr) {
    // An edge-use without its parameter curve yet gets it now; passing
    // over the edge would lose its crossings.
    GxVector3d start;
    if (GxStatus status = use->Evaluate(0.0, true, &start, nullptr); status != kGxSuccess) return status;
    curve = use->GetPairCurve();
    if (curve == nullptr) return kGxOutOfMemory;
  }
  GxSolutionArray crossings;
  GxStatus status = m_pCurve->IntersectCurve(m_oInterval, *curve, edge->GetInterval(), reach, crossings);
  if (status != kGxSuccess) return status;
  if (edge->GetCurve() != nullptr) {
    status = RefineIntersectionsOnSurface(surface, *m_pCurve, m_oInterval, *edge->GetCurve(), edge->GetInterval(),
                                          refineTolerance, crossings);
    if (status != kGxSuccess) return status;
  }
  // This has to come before the crossings are entered: ApplyEdgeIntersections skips an overlap
  // whose parameters fall along the classified curve, such as one from 0.8 to 0.3.
  OrderOverlapsAlongCurve(crossings);
  return ApplyEdgeIntersections(crossings, edge);
}

// Success with done still false means that the cache could not be used and no cut was made, so the
// caller must walk the loops. It turns true only after every cut has been entered; an error status
// is no invitation to fall back.
GxStatus GxCurveClass::SplitInTrimmedCache(GxFace* face, bool* done) {
  *done = false;
  const GxBrep* brep = face->GetBrep();
  if (brep != nullptr && brep->GetDropSingleCEntity() != 0) return kGxSuccess;
  GxObject* entry = GxGlobalCache::GetOrCreate(kGxCacheKindTrimmedSurface, face->GetSurface());
  if (entry == nullptr || !entry->IsKindOf(kGxClassTrimSrfCache)) return kGxSuccess;
  auto* cache = static_cast<GxTrimSrfCache*>(entry);
  const GxTrimFlags& flags = cache->GetTrimFlags();
  // The entry is looked up by surface, not by face, so its records may belong to another face on
  // the same surface. They are used only when they are ready, current, trimmed and made for this
  // face.
  if (flags.m_uiReady == 0 || flags.m_uiStale != 0 || flags.m_uiUntrimmed != 0 || cache->GetFace() != face) {
    return kGxSuccess;
  }
  if (GxGlobalCache::GetOrCreate(kGxCacheKindCurve, const_cast<GxCurve*>(m_pCurve)) == nullptr) return kGxSuccess;
  GxExtent3d volume;
  GxStatus status = m_pCurve->ComputeBoundingVolume(m_oInterval, &volume, nullptr);
  if (status != kGxSuccess) return status;
  // The widening keeps the box from collapsing for a curve parallel to an axis: a curve along v =
  // 0.5 gets a box from 0.499999 to 0.500001 in v.
  constexpr double kWiden = 1e-6;
  const GxExtent2d box(volume.m_oMin.x - kWiden, volume.m_oMin.y - kWiden, volume.m_oMax.x + kWiden,
                       volume.m_oMax.y + kWiden);
  GxTA<GxTreeNode*> nodes;
  if ((status = cache->FindNodesInBox(box, nodes)) != kGxSuccess) return status;
  // Each vertex-use and edge-use once, however many nodes list it, in the
  // order first met.
  std::unordered_set<const void*> seen;
  std::vector<const GxTrimVertexRecord*> vertices;
  std::vector<GxEdgeuse*> edgeuses;
  for (uint32_t i = 0; i < nodes.GetCount(); ++i) {
    const GxSrfPatch* patch = GxSurfaceCache::GetPatch(nodes[i]);
    const auto* vertexHead = static_cast<const GxTrimVertexRecord*>(patch->m_pVertexRing);
    // The records form a ring, so the walk ends when the next record is the head again. An empty
    // ring has a null head and is not entered. The edge records below are walked in the same way.
    for (const GxTrimVertexRecord* r = vertexHead; r != nullptr; r = r->m_pNext != vertexHead ? r->m_pNext : nullptr)
      if (r->m_pVertexuse != nullptr && seen.insert(r->m_pVertexuse).second) vertices.push_back(r);
    const auto* edgeHead = static_cast<const GxTrimEdgeRecord*>(patch->m_pEdgeRing);
    for (const GxTrimEdgeRecord* r = edgeHead; r != nullptr; r = r->m_pNext != edgeHead ? r->m_pNext : nullptr)
      if (r->m_pEdgeuse != nullptr && seen.insert(r->m_pEdgeuse).second) edgeuses.push_back(r->m_pEdgeuse);
  }
  for (const GxTrimVertexRecord* r : vertices) {
    // The reach covers the half diagonal of the vertex record: half sizes of 3e-4 and 4e-4 give
    // 5e-4, unless twice the curve tolerance is larger.
    const double reach = std::max(2.0 * m_dTolerance, std::hypot(r->m_dHalfU, r->m_dHalfV));
    if ((status = SplitAtVertexuse(r->m_pVertexuse, r->m_dU, r->m_dV, reach)) != kGxSuccess) return status;
  }
  for (GxEdgeuse* use : edgeuses)
    if ((status = SplitAtEdgeuse(use, face->GetSurface(), 2.0 * m_dTolerance, 1e-6)) != kGxSuccess) return status;
  *done = true;
  return kGxSuccess;
}

GxStatus GxCurveClass::ClassifyInParameterSpace(GxFace* face) {
  if (face == nullptr || face->GetSurface() == nullptr || m_pCurve == nullptr) return kGxOutOfMemory;
  if (m_pCurve->GetDimension() != 2) return kGxBadArgument;
  // The trimming elements near the curve, from the face's trimmed cache
  // when it is built; otherwise every loop of the face (or of each member
  // of its compound).
  bool done = false;
  GxStatus status = SplitInTrimmedCache(face, &done);
  if (status != kGxSuccess || done) return status;
  constexpr double kReach = 1e-6;
  GxTA<GxFace*> faces;
  GxObject* owner = GxGetGeometryOwner(face->GetSurface());
  // The owner of the surface decides whose loops are walked. For a compound the curve is therefore
  // cut at the edges of all its members, not only at those of the face passed in.
  if (owner != nullptr && owner->IsKindOf(kGxClassCFace)) {
    static_cast<GxCFace*>(owner)->GetFaces(faces);
  } else if (owner != nullptr && owner->IsKindOf(kGxClassFace)) {
    faces.Add(static_cast<GxFace*>(owner));
  } else {
    faces.Add(face);
  }
  for (uint32_t f = 0; f < faces.GetCount(); ++f) {
    GxTA<GxLoopuse*> loopuses;
    faces[f]->GetLoopuses(loopuses);
    for (uint32_t l = 0; l < loopuses.GetCount(); ++l) {
      GxTA<GxVertexuse*> vertexuses;
      loopuses[l]->GetVertexuses(vertexuses);
      for (uint32_t k = 0; k < vertexuses.GetCount(); ++k) {
        double u = 0.0;
        double v = 0.0;
        if ((status = vertexuses[k]->ComputeUV(&u, &v)) != kGxSuccess) return status;
        if ((status = SplitAtVertexuse(vertexuses[k], u, v, kReach)) != kGxSuccess) return status;
      }
      GxTA<GxEdgeuse*> edgeuses;
      loopuses[l]->GetEdgeuses(edgeuses);
      for (uint32_t k = 0; k < edgeuses.GetCount(); ++k) {
        GxEdge* edge = edgeuses[k]->GetEdge();
        // SplitAtEdgeuse would accept a use without an edge, but the edge's tolerance is read here
        // before the call.
        if (edge == nullptr) continue;
        status = SplitAtEdgeuse(edgeuses[k], faces[f]->GetSurface(), kReach, 2 * edge->GetTolerance());
        if (status != kGxSuccess) return status;
      }
    }
  }
  return kGxSuccess;
}

// Records the nearest foot of the point on the surface with its distance, u and v. The kind and
// the face are written before the search, so a failure still changes the record and the caller
// must go by the status.
GxStatus GxCurveClass::ClassifyPointOnFace(const GxVector3d& point, GxFace* face, double tolerance,
                                           GxClassRecord* state) {
  if (face == nullptr || face->GetSurface() == nullptr || state == nullptr) return kGxOutOfMemory;
  const GxSurface* surface = face->GetSurface();
  state->m_uiKind = kGxClassInside;
  state->m_pTopology = face;
  const double reach = tolerance + face->GetTolerance();
  struct Attempt {
    GxExtent2d extent;
    double bound;
  };
  // Each attempt looks ten times as far as the one before. With 0.001 for both tolerances the
  // bounds are 0.002, 0.02 and 0.2, and the last attempt also leaves the face's box for the whole
  // domain of the surface.
  const Attempt attempts[] = {
      {face->GetParameterBox(), reach},
      {face->GetParameterBox(), 10.0 * reach},
      {surface->GetNaturalUVDomain(), 100.0 * reach},
  };
  // The first projection keeps to the face; the retries see the whole
  // surface, not only the trimmed part.
  const GxFaceSolveScope onFace(surface);
  std::optional<GxPruningPause> pause;
  for (const Attempt& attempt : attempts) {
    // The address test holds for every attempt but the first. The pause is declared outside the
    // loop so that it lasts until the method returns.
    if (&attempt != attempts) pause.emplace(surface);
    GxSolutionArray solutions;
    const GxStatus status = surface->SolvePointDistance(attempt.extent, GxFeetProblemType(*surface), point, attempt.bound, &attempt.bound, true,
                                                        solutions);
    if (status != kGxSuccess) return status;
    if (solutions.GetCount() == 0) continue;
    uint32_t nearest = 0;
    for (uint32_t i = 1; i < solutions.GetCount(); ++i)
      if (solutions[i].a.value < solutions[nearest].a.value) nearest = i;
    state->m_dValue = solutions[nearest].a.value;
    state->m_dEdgeParameter = 0.0;
    state->m_dU = solutions[nearest].a.t1;
    state->m_dV = solutions[nearest].a.t2;
    return kGxSuccess;
  }
  return kGxBadArgument;
}
