/*
 * Tessellates a face whose surface may close on itself in U or V, and picks the treatment of its
 * loops. A face that closes in neither direction goes to the path without gaps. Otherwise the
 * loops are turned into stripe arrays first, and what they show (a seam crossed, their orientation
 * in UV) decides between seam meshing, a domain rectangle as outer loop, or the plain loops closed
 * one by one. The stripe arrays are indexed by face loop until the result is assembled.
 */
#include "tessellation/tessgaps/QmFaceGapFilling.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/DebugStatistics.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "tessellation/QmSurfaceClosureTable.h"
#include "tessellation/tessellationi/QmEdgeTessellationMap.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessDataLClosed.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessgaps/QmDomainOuterLoop.h"
#include "tessellation/tessgaps/QmLoopGapFilling.h"
#include "tessellation/tessgaps/QmLoopStripeChain.h"
#include "tessellation/tessgaps/QmLoopUVOrientation.h"
#include "tessellation/tessgaps/QmSeamCrossingMesher.h"
#include "tessellation/tessgaps/QmStripeEntries.h"
#include "tessellation/tessnogaps/CurveMatchesIsoRange.h"
#include "tessellation/tessnogaps/QmLoopStripesWithoutGaps.h"
#include "tessellation/tessproject/QmCoEdgeBoundaryPoints.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"

namespace {
constexpr uint16_t kUnknown = 0xFFFF;

void Record(const char* name) {
  if (AreDebugStatisticsEnabled()) RecordDebugStatistic(nullptr, nullptr, nullptr, name, nullptr, nullptr);
}

// The outer-loop index of the face and of its tessellation made to agree.
// variantA: the path without gaps (no body: -1).
int32_t SyncOuterLoop(QmFace& face, QmSolidFaceTessData& result, QmBrepData* body, bool variantA) {
  // An index already on the face takes precedence and is copied to the result. Otherwise the
  // result computes one, which is written back so that the next tessellation finds it.
  if (face.GetOuterLoopIndex() != kUnknown) {
    result.m_usOuterLoop = face.GetOuterLoopIndex();
    return 0;
  }
  const uint32_t status = result.ComputeOuterLoopIndex();
  // On the gap-filling path a face whose outer loop cannot be determined is still a success, and
  // the face keeps its unknown index.
  if (!variantA && status != 0) return 0;
  if (variantA && body == nullptr) {
    QmKGeomTraceError(200, u"tessellation/tessgaps", __LINE__, 0);
    return -1;
  }
  if (body != nullptr) body->GetConnexes();
  face.SetOuterLoopIndex(static_cast<int16_t>(result.m_usOuterLoop));
  return 0;
}

// A closed surface whose only loop is one vertex at a pole: two
// degenerate loops, each a boundary line of the domain collapsed to one
// point. The face's triangulation goes round the seam between them (see
// FaceGoesRoundSeam), so the mesh closes across it.
bool OneVertexLoopFix(const QmgSurface& surface, const QmgDomain& domain, const QmgVector3d& vertex, double tolerance,
                      bool closedU, QmPoolOfPoints& pool, QmCstPtr<QmSolidFaceTessData>& out) {
  // Every refusal returns false before out is assigned, so the caller can go on with the general
  // path. At least one side of the domain must be degenerate.
  QmgDegenerateSides sides;
  if (surface.GetDegenerateSides(&tolerance, &sides) != 0) return false;
  if (!(sides.m_bSide[0] || sides.m_bSide[1] || sides.m_bSide[2] || sides.m_bSide[3])) return false;
  // A surface closed both ways is refused, because the code below builds its loops on one pair of
  // opposite sides only.
  if (QmSurfaceClosureTable::IsClosed(surface, true) && QmSurfaceClosureTable::IsClosed(surface, false)) return false;
  Record("QMKERNEL_TESS_STANDARD_CLOSED_SURFACE_WITH_ONE_VERTEX_LOOP");
  // Opposite corners of the domain are enough: each lies on one of the two sides used below,
  // whichever direction is closed.
  QmgVector3d p0, p1;
  const double u0 = domain.m_min.m_dX, v0 = domain.m_min.m_dY, u1 = domain.m_max.m_dX, v1 = domain.m_max.m_dY;
  if (surface.Evaluate(QmgVector2d(u0, v0), &p0) != 0 || surface.Evaluate(QmgVector2d(u1, v1), &p1) != 0) return false;
  auto distance = [](const QmgVector3d& a, const QmgVector3d& b) {
    return std::sqrt((a.m_dX - b.m_dX) * (a.m_dX - b.m_dX) + (a.m_dY - b.m_dY) * (a.m_dY - b.m_dY) +
                     (a.m_dZ - b.m_dZ) * (a.m_dZ - b.m_dZ));
  };
  const double d0 = distance(vertex, p0), d1 = distance(vertex, p1);
  // The vertex must lie at exactly one of the two points. With a tolerance of 0.01, distances of
  // 0.001 and 20 pass; 0.001 and 0.005 are refused, since both ends would match.
  if (!((d0 < tolerance && d1 > tolerance) || (d1 < tolerance && d0 > tolerance))) return false;
  out = new QmSolidFaceTessData(&pool, 1, QmSolidFaceTessData::kNoStyle, QmSolidFaceTessData::kNoStyle);
  // Two entries with the same pool index but different UV: no length in space, a whole domain side
  // in UV.
  auto pole = [&](const QmgVector3d& p, const QmgVector2d& a, const QmgVector2d& b) {
    const uint32_t index = AddPointToPool(pool, p);
    QmCstPtr<QmStripe> stripe(new QmStripe);
    AppendStripeEntry(*stripe, index, a);
    AppendStripeEntry(*stripe, index, b);
    QmCstPtr<QmArrayOfStripes> loop(new QmArrayOfStripes);
    loop->Add(stripe.Get());
    out->AddLoop(loop.Get());
    out->m_aLoopFlags.Append(1);
  };
  // Both pairs run counter-clockwise round the domain. Closed in U, the bottom goes from u0 to u1
  // and the top from u1 back to u0; otherwise the left side goes down and the right side goes up.
  if (closedU) {
    pole(p0, QmgVector2d(u0, v0), QmgVector2d(u1, v0));
    pole(p1, QmgVector2d(u1, v1), QmgVector2d(u0, v1));
  } else {
    pole(p0, QmgVector2d(u0, v1), QmgVector2d(u0, v0));
    pole(p1, QmgVector2d(u1, v0), QmgVector2d(u1, v1));
  }
  Record("QMKERNEL_TESS_STANDARD_CLOSED_SURFACE_WITH_ONE_VERTEX_LOOP_FIXED");
  return true;
}

bool TakesDomainOuterLoop(const QmgSurface& surface) {
  const uint32_t kind = surface.GetType();
  return kind == kQmgTypeSphere || kind == kQmgTypeTorus || kind == kQmgTypeRevolutionSurface ||
         kind == kQmgTypeBSplineSurface;
}

// The loop's co-edges run along their edges in pairs (a slit of a sphere).
bool CoEdgesInPairs(const QmLoop& loop) {
  const uint32_t n = loop.GetCoEdgeCount();
  if (n % 2 != 0) return false;
  std::vector<const QmEdge*> edges;
  for (uint32_t i = 0; i < n; ++i) edges.push_back(loop.GetCoEdge(i) ? loop.GetCoEdge(i)->GetEdge() : nullptr);
  // Sorting puts equal edges next to each other. A B B A becomes A A B B with 2 equal neighbours,
  // and 2 * 2 equals 4; A B C A has only 1 and is refused.
  std::sort(edges.begin(), edges.end());
  uint32_t pairs = 0;
  for (uint32_t i = 1; i < n; ++i)
    if (edges[i] == edges[i - 1]) ++pairs;
  return 2 * pairs == n;
}

// Shared edge tessellations of the face's edges brought to this pass.
void RefreshEdgeTessellations(QmFace& face, QmGraphicParameters& request, QmSolidFaceTessData& result) {
  QmEdgeTessellationMap* map = request.m_pEdgeMap.Get();
  if (map == nullptr) return;
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
    const QmLoop* loop = face.GetLoop(l);
    if (loop == nullptr) continue;
    for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) {
      const QmCoEdge* coEdge = loop->GetCoEdge(c);
      QmEdgeTessellation* record = coEdge ? FindCurrentEdgeTessellation(map, coEdge->GetEdge()) : nullptr;
      // Only records made on this face's surface are pointed at the new result; those belonging to
      // another surface are left alone.
      if (record != nullptr && record->m_pSurface == face.GetSurface()) record->m_pFaceTessellation = &result;
    }
  }
}
}  // namespace

// Makes the same test, with the same tolerance, that TessellateFaceWithGapFilling uses to leave
// the path without gaps, so the two have to be changed together. Closure in one direction is
// enough.
bool IsFaceClosedOverItsDomain(const QmFace& face, const QmTopoContext& context) {
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr) return false;
  QmgDomain domain;
  face.GetUVDomain(domain);
  const double tolerance = std::max(face.GetTolerance(), context.GetTolerance());
  return CurveMatchesIsoRange(*surface, domain, true, tolerance) ||
         CurveMatchesIsoRange(*surface, domain, false, tolerance);
}

// The status decides whether out may be used: several failures come after out has been assigned,
// so a non-null result alone proves nothing.
int32_t TessellateFaceWithGapFilling(QmFace& face, QmTopoContext& context, QmShell* shell, uint32_t faceIndex,
                                     QmPoolOfPoints& pool, QmGraphicParameters& request,
                                     QmCstPtr<QmSolidFaceTessData>& out, QmBrepData* body) {
  out = nullptr;
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr) return -1;
  QmgDomain domain;
  face.GetUVDomain(domain);
  // The looser of the two tolerances is used, for the closure tests and again for the vertex and
  // stripe tests further down.
  const double tolerance = std::max(face.GetTolerance(), context.GetTolerance());
  const bool closedU = CurveMatchesIsoRange(*surface, domain, true, tolerance);
  const bool closedV = CurveMatchesIsoRange(*surface, domain, false, tolerance);
  if (!closedU && !closedV) {
    QmSolidFaceTessData* made = nullptr;
    const int32_t status = TessellateFaceFromLoopStripes(face, context, shell, faceIndex, pool, request, made);
    out = made;
    if (status != 0) return status;
    if (!out) return -1;
    return SyncOuterLoop(face, *out, body, true);
  }
  const uint32_t loops = face.GetNumberOfLoops();
  std::vector<uint32_t> vertexLoops;
  // One slot per face loop. A loop that is passed over keeps its empty array, which the later
  // steps recognise by a count of 0.
  std::vector<uint8_t> crossing(loops, 0);
  std::vector<QmCstPtr<QmArrayOfStripes>> first(loops), second(loops);
  for (uint32_t i = 0; i < loops; ++i) {
    first[i] = new QmArrayOfStripes;
    second[i] = new QmArrayOfStripes;
  }
  uint32_t n = loops;
  int32_t computedOuter = -1;
  bool anyCross = false, vertexLoopsHandled = false;
  for (uint32_t i = 0; i < loops; ++i) {
    QmLoop* loop = face.GetLoop(i);
    if (loop == nullptr) return -1;
    QmgVector3d vertex;
    // Vertex loops are set aside while there may still be other loops. If every loop proves to be
    // one, the single-loop fix is tried, and failing that the pass starts again with this test
    // switched off, so the loops are filled like the others.
    if (!vertexLoopsHandled && loop->IsVertexLoop(&vertex)) {
      vertexLoops.push_back(i);
      if (vertexLoops.size() < loops) continue;
      // The result is complete at this point, so the assembly and the outer-loop update below are
      // passed by.
      if (loops == 1 && OneVertexLoopFix(*surface, domain, vertex, tolerance, closedU, pool, out)) return 0;
      vertexLoops.clear();
      vertexLoopsHandled = true;
      // The unsigned value wraps: the loop's increment takes it from the largest uint32_t to 0.
      i = static_cast<uint32_t>(-1);  // the pass restarts at loop 0
      continue;
    }
    if (!loop->IsNotOuterLoop()) {
      n = loops - 1;
      computedOuter = static_cast<int32_t>(i);
      continue;
    }
    // 2 stands for no orientation found. Another value is stored on the loop even when the filling
    // then reports a failure, because the status is tested afterwards.
    uint8_t orientation = 2;
    const int32_t status = FillLoopTessellationGaps(*loop, context, *surface, faceIndex, domain, pool, request,
                                                    *first[i], *second[i], crossing[i], orientation);
    if (orientation != 2) {
      if (body != nullptr) body->GetConnexes();
      loop->SetOrientation(orientation);
    }
    if (status != 0) return status;
    anyCross = anyCross || crossing[i] != 0;
  }
  auto isVertexLoop = [&](uint32_t i) { return std::find(vertexLoops.begin(), vertexLoops.end(), i) != vertexLoops.end(); };
  // Called only after the filling pass, which may have changed the orientation it reads.
  auto forward = [&](uint32_t i) -> uint8_t { return face.GetLoop(i)->GetOrientation() == 1 ? 1 : 0; };
  QmSolidFaceTessDataLClosed* closed = nullptr;
  // One crossing loop is enough to send the whole face through seam meshing.
  if (anyCross) {
    closed = new QmSolidFaceTessDataLClosed;
    closed->SetPoolOfPoints(&pool);
    out = closed;
      } else {
    bool domainOuter = false;
    if (vertexLoops.size() < n && TakesDomainOuterLoop(*surface)) {
      uint32_t failed = 0, degenerate = 0, lastFailed = 0;
      for (uint32_t i = 0; i < n; ++i) {
        // Vertex loops and empty arrays have no stripes to judge, so they count neither as failed
        // nor as degenerate.
        if (isVertexLoop(i) || first[i]->GetCount() == 0) continue;
        bool isDegenerate = false;
        if (!CheckLoopUVOrientation(*first[i], face.GetLoop(i)->GetOrientation() == 1, isDegenerate)) {
          ++failed;
          lastFailed = i;
        }
        if (isDegenerate) ++degenerate;
      }
      const bool closedBoth =
          QmSurfaceClosureTable::IsClosed(*surface, true) && QmSurfaceClosureTable::IsClosed(*surface, false);
      // Three ways to the domain rectangle: several loops, all degenerate, on a surface closed
      // both ways; no loop failing the orientation test; or a single failure on a sphere whose
      // failing loop is a slit. With n = 2, both degenerate and both directions closed, failures
      // no longer matter.
      domainOuter = (degenerate > 1 && degenerate == n && closedBoth) || failed == 0 ||
                    (failed == 1 && surface->GetType() == kQmgTypeSphere && CoEdgesInPairs(*face.GetLoop(lastFailed)));
    }
    if (domainOuter) {
      closed = new QmSolidFaceTessDataLClosed;
      closed->SetPoolOfPoints(&pool);
      out = closed;
            closed->m_usOuterLoop = computedOuter >= 0 ? static_cast<uint16_t>(computedOuter) : kUnknown;
      QmArrayBase<QmCstPtr<QmArrayOfStripes>> loopArrays;
      // Empty arrays are added too, so loop i of the result is loop i of the face.
      for (uint32_t i = 0; i < n; ++i) {
        closed->AddLoop(first[i].Get());
        closed->m_aLoopFlags.Append(forward(i));
        AddToCountedPtrArray(loopArrays, first[i].Get());
      }
      const int32_t status = TessellateWithDomainOuterLoop(*closed, loopArrays, face, request);
      // The temporary list gives up its references whatever the status; the arrays live on through
      // the result's own loops.
      ClearCountedPtrArray(loopArrays);
      return status;
    }
    out = new QmSolidFaceTessData(&pool, 1, QmSolidFaceTessData::kNoStyle, QmSolidFaceTessData::kNoStyle);
        // Without a seam crossing or a domain rectangle, the chain of stripes in each loop still
        // has to be closed before it is added to the result.
        for (uint32_t i = 0; i < n; ++i)
      if (first[i]->GetCount() != 0) CloseLoopStripeChain(*first[i], face, request, tolerance, pool);
  }
  // Has to wait until out holds its final object, because the edge records are pointed at it.
  RefreshEdgeTessellations(face, request, *out);
  if (closed != nullptr && n < loops) return -1;
  // Filled in step with the loops added below. Since empty loops are skipped, its positions follow
  // the result's loops and not the face's.
  QmTArray<uint8_t> crossingOfResult;
  for (uint32_t i = 0; i < n; ++i) {
    if (first[i]->GetCount() == 0) continue;
    out->AddLoop(first[i].Get());
    out->m_aLoopFlags.Append(forward(i));
    if (closed != nullptr) {
      // The second array, with coinciding points merged, goes along as the working copy for the
      // seam meshing, while the first stays as the loop itself.
      AddToCountedPtrArray(out->m_aWorkLoops, second[i].Get());
      crossingOfResult.Append(crossing[i]);
    }
  }
  if (closed != nullptr) {
    // Runs once the loops, working loops and crossing flags are all in place, as it works on the
    // assembled result.
    const int32_t status = MeshSeamCrossingLoops(*closed, face, domain, closedU, closedV, request, tolerance,
                                                 crossingOfResult);
    if (status != 0) return status;
  }
  // With false a missing body is accepted, unlike on the path without gaps.
  return SyncOuterLoop(face, *out, body, false);
}
