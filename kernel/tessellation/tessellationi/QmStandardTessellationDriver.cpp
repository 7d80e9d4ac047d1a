/*
 * Turns a B-rep body into one tessellation record per face, all drawing on one pool of points. A
 * body run makes up to three passes in fixed order: the faces, repeated while crossing loops ask
 * for more edge points, then their interiors, then their iso lines; request flags choose among
 * them. Each face is meshed from its surface domain, its loop stripes or gap filling, and its
 * record goes to the slot of its index in the body. The edge map carries edge cuts from face to
 * face, so a failed face has to take its records out. Single faces use the same face step with
 * their own map and pool.
 */
#include "tessellation/tessellationi/QmStandardTessellationDriver.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/DebugStatistics.h"
#include "base/QmStrongAssertFailed.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmGraphics.h"
#include "core/QmTopoContextMemoryGuard.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmSolidFaceTessDataLClosed.h"
#include "tessellation/QmStripe.h"
#include "tessellation/QmSurfaceClosureTable.h"
#include "tessellation/tessellationi/QmCurveCutTable.h"
#include "tessellation/tessellationi/QmEdgeTessellationMap.h"
#include "tessellation/tessellationi/QmFaceDomainTessellation.h"
#include "tessellation/tessellationi/QmLoopCrossingBreaks.h"
#include "tessellation/tessellationi/QmSharedCurvesTable.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "tessellation/tessgaps/QmFaceGapFilling.h"
#include "tessellation/tessinside/TessellateFaceInside.h"
#include "tessellation/tessinside/TessellateFaceIsoLines.h"
#include "tessellation/tessnogaps/TessellateFaceFromLoopStripes.h"
#include "tessellation/tessnogaps/QmLoopStripesWithoutGaps.h"
#include "tessellation/tessnogaps/QmLoopUVTable.h"
#include "tessellation/tessnogaps/QmNarrowFaceTable.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"

namespace {
constexpr uint32_t kFailed = 0xFFFFFFFFu;
// These bits of the request choose the passes. Without the compute bit the face records already in
// the result are used again, and only interiors or iso lines are redone.
constexpr uint32_t kComputeFlag = 0x1;
constexpr uint32_t kIsoLineFlag = 0x2;
constexpr uint32_t kInteriorFlag = 0x4;

// Gives back the spare capacity once no more points are to come, as the reservation made ahead for
// a body can be far above what its faces use.
void ShrinkPool(QmPoolOfPoints& pool) {
  QmTArray<float>* coordinates = pool.GetCoordinates();
  if (coordinates != nullptr) coordinates->SetCapacity(coordinates->GetCount());
}

QmSolidFaceTessData* AsFaceTess(QmTessData* t) {
  return t != nullptr && t->IsKindOf(qm::ident::TypeOf<qm::ident::QmSolidFaceTessData>())
             ? static_cast<QmSolidFaceTessData*>(t)
             : nullptr;
}

// The slot is emptied but not removed: records are found by the face's index in the body, so
// closing the gap would pair later records with the wrong faces. The passes that follow skip null
// slots.
void ReleaseEntry(QmArrayOfTessData& result, uint32_t index) {
  if (index < result.m_aTessData.m_uiCount) result.m_aTessData.m_pData[index] = nullptr;
}

// The records of the face's edges leave the map, so that a neighbour
// tessellated later builds its own.
void DropEdgeRecords(const QmFace& face, QmEdgeTessellationMap* map) {
  if (map == nullptr) return;
  QmTArray<QmCoEdge*> coEdges;
  face.GetCoEdgePointers(coEdges);
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i)
    if (coEdges[i] != nullptr && coEdges[i]->GetEdge() != nullptr) map->Remove(coEdges[i]->GetEdge());
}

// The face that stored an edge's points holds the stripes along it: the
// record keeps that face's result, so that a seam point the edge's other
// face inserts on the edge later reaches the stripes that face meshes with
// (whichever method built them), and the two meet without a T-junction.
void LinkEdgeRecordsToFace(const QmFace& face, QmEdgeTessellationMap* map, QmSolidFaceTessData& faceTess) {
  if (map == nullptr) return;
  QmTArray<QmCoEdge*> coEdges;
  face.GetCoEdgePointers(coEdges);
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    const QmEdge* edge = coEdges[i] != nullptr ? coEdges[i]->GetEdge() : nullptr;
    QmEdgeTessellation* record = edge != nullptr ? map->Find(edge) : nullptr;
    // The first face to claim a record keeps it, and only a face on the surface the record names
    // may claim it, so the neighbour sharing the edge does not take it over.
    if (record != nullptr && !record->m_pFaceTessellation && record->m_pSurface == face.GetSurface())
      record->m_pFaceTessellation = &faceTess;
  }
}

// The box is not passed in but gathered while a face is meshed, so the caller has to run
// ResetTessFaceBox before each face; otherwise the sphere would also take in the faces before it.
void GrowSphereWithFaceBox(QmSolidFaceTessData& faceTess) {
  const QmgBox* box = GetTessFaceBox();
  if (!box->IsValid()) return;
  const double values[6] = {box->m_min.m_dX, box->m_min.m_dY, box->m_min.m_dZ,
                            box->m_max.m_dX, box->m_max.m_dY, box->m_max.m_dZ};
  faceTess.m_sBoundingSphere.AddBox(values);
}

void CopyFaceGraphics(QmSolidFaceTessData& faceTess, const QmFace& face) {
  const QmGraphics* graphics = face.GetGraphics();
  if (graphics == nullptr) return;
  faceTess.m_usStyle = graphics->m_usStyle;
  faceTess.m_usBehaviour = graphics->m_usBehaviour;
  // The face's identifiers, so that the mesh can be traced back to it.
  faceTess.m_auiIdentifiers[0] = graphics->m_uiCADIdentifier;
  faceTess.m_auiIdentifiers[1] = graphics->m_uiCADPersistentIdentifier;
  faceTess.m_auiIdentifiers[2] = graphics->m_uiPRCUniqueIdentifier;
}

// The UV box of every stripe point of every loop: flat in u when its
// maximum u is not above its minimum u (the empty box included).
void LoopsUVBox(const QmSolidFaceTessData& faceTess, double& uMin, double& vMin, double& uMax, double& vMax) {
  // Without a stripe point these values stay: u runs from 1 to -1 and v from 0 to 0, so both
  // directions count as flat.
  uMin = 1.0;
  vMin = 0.0;
  uMax = -1.0;
  vMax = 0.0;
  bool any = false;
  for (uint32_t l = 0; l < faceTess.m_aLoops.m_uiCount; ++l) {
    const QmArrayOfStripes* loop = faceTess.m_aLoops.m_pData[l].Get();
    if (loop == nullptr) continue;
    for (uint32_t s = 0; s < loop->GetCount(); ++s) {
      const QmTArray<double>& uv = loop->GetStripe(s).m_aParameters;
      // Parameters lie as u, v pairs; testing k + 1 leaves out an unpaired last value.
      for (uint32_t k = 0; k + 1 < uv.GetCount(); k += 2) {
        const double u = uv[k];
        const double v = uv[k + 1];
        if (!any) {
          uMin = uMax = u;
          vMin = vMax = v;
          any = true;
        } else {
          uMin = std::min(uMin, u);
          uMax = std::max(uMax, u);
          vMin = std::min(vMin, v);
          vMax = std::max(vMax, v);
        }
      }
    }
  }
}

// A record stored while the copied face was tessellated: an older one is
// refreshed, and one that names the temporary surface forgets it.
void CleanRecordsOfCopy(const QmFace& copy, QmEdgeTessellationMap* map, const QmgSurface* temporary) {
  if (map == nullptr) return;
  QmTArray<QmCoEdge*> coEdges;
  copy.GetCoEdgePointers(coEdges);
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    const QmEdge* edge = coEdges[i] != nullptr ? coEdges[i]->GetEdge() : nullptr;
    if (edge == nullptr) continue;
    map->RefreshIfOld(edge);
    // The records outlive the retry while the temporary surface is made only for it, so none may
    // go on naming that surface. The record itself stays, with its points.
    if (QmEdgeTessellation* record = map->Find(edge); record != nullptr && record->m_pSurface == temporary)
      record->m_pSurface = nullptr;
  }
}

// A run over face records computed before: the pool goes back to the mark
// the earlier run left after the pass to be redone (the face pass when the
// interior is asked for, else the interior pass), and the records lose
// what came after it: their interior rows (interior redone), their iso
// lines, and any triangles on points dropped. No mark: nothing changes.
void TruncateToPassMark(QmArrayOfTessData& result, QmPoolOfPoints& pool, bool interior) {
  // Both marks are coordinate counts noted at the end of a pass. The iso-line case goes back to
  // the end of the interiors and so keeps them.
  const uint32_t mark = interior ? pool.m_uiFacePassMark : pool.m_uiInteriorPassMark;
  QmTArray<float>* coordinates = pool.GetCoordinates();
  if (mark == QmPoolOfPoints::kNoMark || coordinates == nullptr || mark > coordinates->GetCount()) return;
  for (uint32_t i = 0; i < result.m_aTessData.m_uiCount; ++i) {
    QmSolidFaceTessData* faceTess = AsFaceTess(result.m_aTessData.m_pData[i].Get());
    if (faceTess == nullptr) continue;
    if (interior) ClearCountedPtrArray(faceTess->m_aInnerWires);
    ClearCountedPtrArray(faceTess->m_aIsoULines);
    ClearCountedPtrArray(faceTess->m_aIsoVLines);
    // One vertex on a dropped point is enough to discard all triangles and strips of the face, as
    // they cannot be kept in part. With a mark of 900, a reference of 899 survives and one of 900
    // does not.
    bool beyond = false;
    for (uint32_t t = 0; t < faceTess->m_aTriangles.GetCount() && !beyond; ++t)
      for (const QmFaceVertex& v : faceTess->m_aTriangles[t].m_aVertices) beyond = beyond || v.m_uiPoint >= mark;
    for (uint32_t k = 0; k < faceTess->m_aStripVertices.GetCount() && !beyond; ++k)
      beyond = faceTess->m_aStripVertices[k].m_uiPoint >= mark;
    if (beyond) {
      faceTess->m_aTriangles.m_uiCount = 0;
      faceTess->m_aStripVertices.m_uiCount = 0;
      faceTess->m_aStripLengths.m_uiCount = 0;
      faceTess->m_aEdgeVisibility.m_uiCount = 0;
      faceTess->m_uiTriangleCount = 0;
      faceTess->m_uiStripCount = 0;
    }
  }
  // The cut comes after the records were checked against the mark; the redone pass then appends
  // from here.
  coordinates->m_uiCount = mark;
  // This mark may now lie beyond the shortened pool; the interior pass sets it again when it ends.
  if (interior) pool.m_uiInteriorPassMark = QmPoolOfPoints::kNoMark;
}

// Retries the gap-filling tessellation once on a copy of the face whose
// surface domain is shifted by the loops' flat UV coordinate. 0 on success
// with the shift stored; the failure code otherwise.
uint32_t RetryOnShiftedCopy(QmFace& face, QmTopoContext& context, QmShell& shell, uint32_t indexInBody,
                            QmPoolOfPoints* pool, QmGraphicParameters& request,
                            QmCstPtr<QmSolidFaceTessData>& faceTess, QmBrepData* body, uint32_t r) {
  double uMin;
  double vMin;
  double uMax;
  double vMax;
  LoopsUVBox(*faceTess, uMin, vMin, uMax, vMax);
  const bool flatU = !(uMax > uMin);
  const bool flatV = !(vMax > vMin);
  // The retry is for loops that run along a constant u or v. When they spread in both directions
  // the first failure code is handed back.
  if (!flatU && !flatV) return r;
  QmFace* copied = nullptr;
  if (face.CopyFace(copied) != 0 || copied == nullptr) return r;
  QmCstPtr<QmFace> copy(copied);
  const QmgSurface* surface = copy->GetSurface();
  if (surface == nullptr) return r;
  QmgCountedPtr<QmgSurface> moved;
  // The domain is moved on a clone, so the surface of the face being tessellated keeps its own
  // parameters.
  if (surface->Clone(&moved) != 0 || !moved) return r;
  QmgDomain domain = moved->GetDomain();
  // Moves the flat coordinate to 0: loops all at u = 3 on a domain from 0 to 10 give a domain from
  // -3 to 7. When both directions are flat only u is shifted.
  const double uShift = flatU ? uMax : 0.0;
  const double vShift = !flatU && flatV ? vMax : 0.0;
  domain.m_min.m_dX -= uShift;
  domain.m_max.m_dX -= uShift;
  domain.m_min.m_dY -= vShift;
  domain.m_max.m_dY -= vShift;
  if (moved->SetDomain(domain) != 0) return r;
  copy->SetSurface(moved.Get());
  QmCstPtr<QmSolidFaceTessData> retried;
  r = static_cast<uint32_t>(
      TessellateFaceWithGapFilling(*copy, context, &shell, indexInBody, *pool, request, retried, body));
  // Runs whether the retry succeeded or not, because edges may have been stored before a later
  // step failed.
  CleanRecordsOfCopy(*copy, request.m_pEdgeMap.Get(), moved.Get());
  if (retried) faceTess = retried;
  if (r != 0 || !faceTess) return r != 0 ? r : kFailed;
  // The record's UVs belong to the moved domain; adding the shift leads back to the face's own
  // surface, so u = 0 with a shift of 3 is u = 3 there.
  SetFaceTessParameterShift(*faceTess, uShift, vShift);
  return 0;
}
}  // namespace

// Recognises a torus with two loops or a sphere with one whose edges pair up, as happens when the
// loops only run along seams and bound nothing. The caller meshes such a face from the surface
// domain, as it does one without loops.
bool IsSeamOnlyFace(const QmFace& face) {
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr) return false;
  const uint32_t loops = face.GetNumberOfLoops();
  const uint32_t type = surface->GetType();
  if (!((type == kQmgTypeTorus && loops == 2) || (type == kQmgTypeSphere && loops == 1))) return false;
  std::vector<const QmEdge*> edges;
  for (uint32_t l = 0; l < loops; ++l) {
    const QmLoop* loop = face.GetLoop(l);
    if (loop == nullptr) continue;
    for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c)
      if (const QmCoEdge* coEdge = loop->GetCoEdge(c)) edges.push_back(coEdge->GetEdge());
  }
  const size_t n = edges.size();
  if (n % 2 != 0) return false;
  std::sort(edges.begin(), edges.end());
  size_t pairs = 0;
  // Sorting puts equal pointers side by side, and each equal neighbouring pair counts 2. Edges a,
  // b, a, b sort to a, a, b, b and give 4 of 4, a match; a, b, c, c give 2 of 4, no match. Loops
  // without any co-edge give 0 of 0 and match too.
  for (size_t k = 1; k < n; ++k)
    if (edges[k - 1] == edges[k]) pairs += 2;
  return pairs == n;
}

// The tolerance passed in is the starting value and can only grow: 0.1 with vertices of 0.05 and
// 0.3 becomes 0.3. Zero, negative and NaN vertex tolerances fail the comparison and leave it
// alone.
void ComputeFaceVertexTolerance(double& tolerance, const QmFace& face) {
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
    const QmLoop* loop = face.GetLoop(l);
    if (loop == nullptr || loop->IsVertexLoop()) continue;
    for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) {
      const QmCoEdge* coEdge = loop->GetCoEdge(c);
      const QmEdge* edge = coEdge != nullptr ? coEdge->GetEdge() : nullptr;
      if (edge == nullptr) continue;
      for (const QmVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()}) {
        if (vertex == nullptr) continue;
        const double t = vertex->GetTolerance();
        if (t > 0.0 && t > tolerance) tolerance = t;
      }
    }
  }
}

uint32_t SetFaceTessParameterShift(QmSolidFaceTessData& faceTess, double uShift, double vShift) {
  // Despite its name the array holds no box here: slots 0 and 1 take the chord height and the
  // vertex tolerance, slots 2 and 3 the shift.
  faceTess.m_aParamBox[2] = uShift;
  faceTess.m_aParamBox[3] = vShift;
  return 0;
}

// Meshes one face into the slot indexInBody, which has to exist already; indexInShell serves only
// to read the orientation. A null pool makes the function use one of its own. On failure the slot
// may hold nothing usable, so a body run releases it and drops the face's edge records.
uint32_t ComputeFaceTessellation(QmFace& face, QmTopoContext& context, QmShell& shell, uint32_t indexInShell,
                                 uint32_t indexInBody, QmPoolOfPoints* pool, QmGraphicParameters& request,
                                 QmArrayOfTessData& result, QmBrepData* body) {
  QmCstPtr<QmPoolOfPoints> own;
  if (pool == nullptr) {
    own = new QmNormalizedPoolOfPoints;
    pool = own.Get();
  }
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr) return kFailed;
  // A slot beyond the array is a caller's error and raises an assertion instead of being reported
  // as a failed face.
  if (indexInBody >= result.m_aTessData.m_uiCount) ThrowStrongAssertFailed();
  const bool orientation = shell.GetFaceOrientation(indexInShell) != 0;

  if (face.GetNumberOfLoops() == 0 || IsSeamOnlyFace(face)) {
    // The domain tessellation writes its record into the result itself, so the graphics are added
    // by reading the slot back, and its failure codes are folded into one.
    const uint32_t r = TessellateFaceDomain(*surface, indexInBody, orientation, request, face.GetTolerance(), result,
                                            pool);
    if (QmSolidFaceTessData* faceTess = AsFaceTess(result.m_aTessData.m_pData[indexInBody].Get()))
      CopyFaceGraphics(*faceTess, face);
    // Only a pool made here is trimmed; one handed in is still being filled by other faces.
    if (own) ShrinkPool(*pool);
    return r == 0 ? 0 : kFailed;
  }

  QmCstPtr<QmSolidFaceTessData> faceTess;
  // The outer-loop-first behaviour meshes each face from its loop stripes,
  // except a face closed over a seam: it needs the seam and pole handling
  // of the gap filling (which reads the behaviour too). Even with every
  // co-edge on a UV curve, the loop stripes lose a loop that goes once round
  // the seam (a latitude circle of a sphere zone folds back on itself).
  if (context.IsOuterLoopFirst() && !IsFaceClosedOverItsDomain(face, context)) {
    const uint32_t r = TessellateFaceFromLoopStripes(face, context, shell, indexInBody, pool, request, faceTess);
    if (r != 0) return r;
    if (!faceTess) return kFailed;
    // A negative index wraps in the unsigned field: -1 is stored as 65535.
    faceTess->m_usOuterLoop = static_cast<uint16_t>(face.GetOuterLoopIndexSigned());
  } else {
    uint32_t r = static_cast<uint32_t>(
        TessellateFaceWithGapFilling(face, context, &shell, indexInBody, *pool, request, faceTess, body));
    if (r != 0) {
      // The failed attempt's records go before the retry, which then cuts the edges afresh instead
      // of reusing them.
      DropEdgeRecords(face, request.m_pEdgeMap.Get());
      // A face with UV curves is not retried, as those curves are given in the parameters of the
      // unshifted surface. Without a record there are no stripes to measure the flat direction
      // from.
      if (face.HasUVCurves() || !faceTess) return r;
      r = RetryOnShiftedCopy(face, context, shell, indexInBody, pool, request, faceTess, body, r);
      if (r != 0) return r;
    }
  }

  faceTess->m_ucSameSense = orientation ? 1 : 0;
  faceTess->m_aParamBox[0] = request.m_dChordHeight;
  // Slot 1 starts from the chord height, and the next call raises it to the largest vertex
  // tolerance if that is greater.
  faceTess->m_aParamBox[1] = request.m_dChordHeight;
  ComputeFaceVertexTolerance(faceTess->m_aParamBox[1], face);
  const QmLoop* first = face.GetNumberOfLoops() != 0 ? face.GetLoop(0) : nullptr;
  faceTess->m_bParamFlag = first != nullptr && first->GetOrientation() != 2 ? 1 : 0;
  // Comes before the loop count is reported, so that the maximum includes the loops added here.
  AddVertexLoopStripes(*faceTess, face);
  RaiseTessMaximumLoopCount(faceTess->m_aLoops.m_uiCount);
  CopyFaceGraphics(*faceTess, face);
  // Has to wait until the record is final, since the retry can put another one in its place.
  LinkEdgeRecordsToFace(face, request.m_pEdgeMap.Get(), *faceTess);
  result.m_aTessData.m_pData[indexInBody] = faceTess.Get();
  if (own) ShrinkPool(*pool);
  return 0;
}

// Returns the number of failed faces, 0 when none failed, or kFailed when the run could not start.
// Failed faces lose their records and the others stay usable. The request is written to: it
// receives an edge map when it has none, and a new chord height when that is derived from the box.
uint32_t ComputeBrepTessellation(QmBrepData& body, QmGraphicParameters& request, QmArrayOfTessData& result) {
  QmTopoContext* context = body.GetTopoContext();
  if (context == nullptr) return kFailed;
  QmTopoContextMemoryGuard guard(context);
  context->LoadFromDisk();
  context->SetModified(true);

  const uint32_t nFaces = body.CountFaces();
  const bool compute = (request.m_uiFlags & kComputeFlag) != 0;
  SetTessContextFlag(body.IsCompressed() ? 1 : 0);
  // A map already in the request is kept, which lets bodies tessellated one after another meet
  // each other's edges.
  if (!request.m_pEdgeMap) {
    // Sized for the body's edges (each has a co-edge or two).
    uint64_t coEdges = 0;
    for (uint32_t i = 0; i < nFaces; ++i)
      if (const QmFace* face = body.GetFace(i, nullptr, nullptr)) coEdges += face->CountCoEdges();
    request.m_pEdgeMap = new QmEdgeTessellationMap;
    request.m_pEdgeMap->Init(coEdges);
  }
  QmEdgeTessellationMap* map = request.m_pEdgeMap.Get();
  // Takes in only surfaces whose whole domain is the outer boundary. It stays invalid when there
  // are none, or when the face pass does not run, and the body's box is then left alone.
  QmgBox accumulator;
  uint32_t failures = 0;
  QmCstPtr<QmPoolOfPoints> pool;
  // The closure of the faces' surfaces, asked by most steps of every face,
  // is found once per surface.
  QmSurfaceClosureTable closures;
  for (uint32_t i = 0; i < nFaces; ++i)
    if (const QmFace* face = body.GetFace(i, nullptr, nullptr)) closures.Add(face->GetSurface());

  if (!compute) {
    // The old records carry the pool; with none to be found there is nothing to build on and the
    // run fails.
    for (uint32_t i = 0; i < result.m_aTessData.m_uiCount && !pool; ++i)
      if (QmTessData* t = result.m_aTessData.m_pData[i].Get()) pool = t->GetPoolOfPoints();
    if (!pool) return kFailed;
    TruncateToPassMark(result, *pool, (request.m_uiFlags & kInteriorFlag) != 0);
  } else {
    if (nFaces == 0) {
      // A body without faces still leaves an empty result with a valid pool, but is reported as a
      // failure, not as 0 failed faces.
      ResetCountedPtrArray(result.m_aTessData, nFaces);
      result.m_aTessData.m_uiCount = nFaces;
      result.SetPoolOfPoints(new QmNormalizedPoolOfPoints);
      return kFailed;
    }
    // Three parallel lists: faces[k] is face inShell[k] of shells[k], and k is its index in the
    // body. With shells of 4 and 2 faces, k = 5 is face 1 of the second shell. Null faces are kept
    // so that the numbering holds. The later passes fetch faces by body index, so this walk has to
    // follow the same order.
    std::vector<QmFace*> faces;
    std::vector<QmShell*> shells;
    std::vector<uint32_t> inShell;
    for (uint32_t c = 0; c < body.GetNumberOfConnexes(); ++c) {
      QmConnex* connex = body.GetConnexArray().m_pData[c].Get();
      if (connex == nullptr) continue;
      for (uint32_t s = 0; s < connex->GetNumberOfShells(); ++s) {
        QmShell* shell = connex->GetShell(s);
        if (shell == nullptr) continue;
        for (uint32_t f = 0; f < shell->GetNumberOfFaces() && faces.size() < nFaces; ++f) {
          faces.push_back(shell->GetFace(f));
          shells.push_back(shell);
          inShell.push_back(f);
        }
      }
    }
    // Loop polylines that cross in a face's parameters get the points of
    // their edges there, and the pass runs again with them.
    QmLoopCrossingBreaks breaks;
    // A curve cut again with the same arguments, the parameter curves
    // sharing an edge's curve asked again, a loop walked again with the
    // same polylines, and a face's width measured again on the same loop
    // points, take what their earlier round gave.
    QmCurveCutTable cuts;
    QmSharedCurvesTable sharing;
    QmLoopUVTable walks;
    QmNarrowFaceTable widths;
    // Admission is finished before the first round, so that every round asks the tables about the
    // same set of objects.
    for (const QmFace* face : faces) {
      if (face == nullptr) continue;
      cuts.Admit(face->GetSurface());
      walks.Admit(face->GetSurface());
      for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
        const QmLoop* loop = face->GetLoop(l);
        walks.Admit(loop);
        for (uint32_t c = 0; loop != nullptr && c < loop->GetCoEdgeCount(); ++c) {
          const QmCoEdge* coEdge = loop->GetCoEdge(c);
          if (coEdge == nullptr) continue;
          cuts.Admit(coEdge->GetUVCurve());
          QmCstPtr<QmgCurve> curve;
          coEdge->GetEdgeCurve(curve);
          cuts.Admit(curve.Get());
          sharing.Admit(coEdge);
          sharing.Admit(curve.Get());
        }
      }
    }
    // Each round starts over with empty slots, a new pool, box and failure count, because the old
    // records refer to points of the old pool. Only the last round's failures are therefore
    // returned.
    for (uint32_t round = 0;; ++round) {
      ResetCountedPtrArray(result.m_aTessData, nFaces);
      result.m_aTessData.m_uiCount = nFaces;
      pool = new QmNormalizedPoolOfPoints;
      result.SetPoolOfPoints(pool.Get());
      accumulator = QmgBox();
      failures = 0;
      // 100 points per face ahead, at most 10 million: the pool grows
      // beyond that as the points come.
      const uint64_t reserve = 300ull * nFaces;
      // The product is formed in 64 bits, since 300 times 20 million faces would no longer fit in
      // 32.
      pool->GetCoordinates()->SetCapacity(static_cast<uint32_t>(reserve < 30000000ull ? reserve : 30000000ull));
      // Gives this round's records a new pass number, by which they are told apart from older ones
      // when the round is repeated.
      map->NextPass();
      for (uint32_t indexInBody = 0; indexInBody < faces.size(); ++indexInBody) {
        QmFace* face = faces[indexInBody];
        if (face == nullptr) continue;
        ResetTessFaceBox();
        const uint32_t r = ComputeFaceTessellation(*face, *context, *shells[indexInBody], inShell[indexInBody],
                                                   indexInBody, pool.Get(), request, result, &body);
        if (r != 0) {
          // A failed face does not end the run; its edges leave the map and its slot is cleared,
          // then the next face is taken.
          DropEdgeRecords(*face, map);
          ReleaseEntry(result, indexInBody);
          ++failures;
          if (AreDebugStatisticsEnabled())
            RecordDebugStatistic(nullptr, nullptr, nullptr, "QMKERNEL_TESS_STANDARD_FACE_FAILURE", nullptr, nullptr);
          continue;
        }
        QmSolidFaceTessData* faceTess = AsFaceTess(result.m_aTessData.m_pData[indexInBody].Get());
        if (faceTess == nullptr) continue;
        if (faceTess->IsKindOf(qm::ident::TypeOf<qm::ident::QmSolidFaceTessDataLClosed>()) &&
            static_cast<QmSolidFaceTessDataLClosed*>(faceTess)->m_ucDomainOuter != 0) {
          const QmgDomain domain = face->GetSurface()->GetDomain();
          QmgBox box;
          // The box of the whole domain is used here because the face has no outer loop of its own
          // to bound it.
          if (face->GetSurface()->ComputeBox(&domain, &box) == 0) accumulator.Extend(box);
        }
        GrowSphereWithFaceBox(*faceTess);
      }
      const uint32_t added = map->m_bOneFace ? 0 : breaks.Collect(faces, result, *map, request.m_dChordHeight);
      // Rounds count from 0, so kMaxRounds allows one pass more than its value; breaks added by
      // the last one are not cut in.
      if (added == 0 || round == QmLoopCrossingBreaks::kMaxRounds) break;
      // The edges stored by this pass are cut again, with their breaks.
      for (QmFace* face : faces) {
        if (face == nullptr) continue;
        QmTArray<QmCoEdge*> coEdges;
        face->GetCoEdgePointers(coEdges);
        for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
          const QmEdge* edge = coEdges[i] != nullptr ? coEdges[i]->GetEdge() : nullptr;
          const QmEdgeTessellation* record = edge != nullptr ? map->Find(edge) : nullptr;
          // Only records of the present pass are removed. Older ones were cut for a body meshed
          // before, whose mesh already uses those points.
          if (record != nullptr && record->m_uiPass == map->GetPass()) map->Remove(edge);
        }
      }
    }
    // Noted for a later run without the compute bit, which cuts the pool back to this count before
    // it redoes the interiors. The interior mark stays unset until that pass has ended.
    pool->m_uiFacePassMark = pool->GetCoordinates()->GetCount();
    pool->m_uiInteriorPassMark = QmPoolOfPoints::kNoMark;
  }

  if (accumulator.IsValid()) {
    // The x range starts inverted, 1 down to -1, so the box holds no point before the body's
    // stored one is read into it.
    double stored[6] = {1.0, 0.0, 0.0, -1.0, 0.0, 0.0};
    body.GetBoundingBox(16, stored);
    QmgBox merged(stored[0], stored[1], stored[2], stored[3], stored[4], stored[5]);
    merged.Extend(accumulator);
    const double values[6] = {merged.m_min.m_dX, merged.m_min.m_dY, merged.m_min.m_dZ,
                              merged.m_max.m_dX, merged.m_max.m_dY, merged.m_max.m_dZ};
    body.SetBoundingBox(16, values);
    const double d = std::sqrt((merged.m_max - merged.m_min).SquaredLength());
    // Without an absolute chord height it follows from the diagonal: a merged box of 3 by 4 by 12
    // has diagonal 13, and a divisor of 1000 gives 0.013. The faces were meshed with the earlier
    // value; this one serves the passes below.
    if ((request.m_uiFlags & QmGraphicParameters::kAbsoluteChordFlag) == 0) request.m_dChordHeight = d / request.m_dDivisor;
  }

  const uint32_t count = result.m_aTessData.m_uiCount;
  if ((request.m_uiFlags & kInteriorFlag) != 0) {
    for (uint32_t i = 0; i < count; ++i) {
      QmTessData* entry = result.m_aTessData.m_pData[i].Get();
      // An empty slot belongs to a face that failed before, and is neither retried nor counted
      // again.
      QmFace* face = entry != nullptr ? body.GetFace(i, nullptr, nullptr) : nullptr;
      if (face == nullptr || face->GetSurface() == nullptr) continue;
      ResetTessFaceBox();
      QmSolidFaceTessData* faceTess = AsFaceTess(entry);
      if (TessellateFaceInside(faceTess, *face->GetSurface(), request) != 0) {
        // A failed interior costs the face its whole record, loops included, though the slot keeps
        // its place.
        ReleaseEntry(result, i);
        ++failures;
      } else if (faceTess != nullptr) {
        GrowSphereWithFaceBox(*faceTess);
      }
    }
    // Taken before the iso lines add their points, so that a later run for iso lines alone can
    // drop the old ones and keep the interiors.
    pool->m_uiInteriorPassMark = pool->GetCoordinates()->GetCount();
  }
  if ((request.m_uiFlags & kIsoLineFlag) != 0) {
    for (uint32_t i = 0; i < count; ++i) {
      QmTessData* entry = result.m_aTessData.m_pData[i].Get();
      QmFace* face = entry != nullptr ? body.GetFace(i, nullptr, nullptr) : nullptr;
      if (face == nullptr || face->GetSurface() == nullptr) continue;
      if (TessellateFaceIsoLines(AsFaceTess(entry), *face->GetSurface(), request) != 0) {
        ReleaseEntry(result, i);
        ++failures;
      }
    }
  }
  if (compute) ShrinkPool(*pool);
  return failures;
}

// Meshes one face as if it were a body of its own, with one slot, its own pool and a map marked as
// holding one face. The new map stays in the request afterwards. The array is handed out even when
// the face failed, so the status has to be checked before its slot is used; without a topological
// context it is null.
uint32_t ComputeLoneFaceTessellation(QmFace& face, QmShell& shell, uint32_t indexInShell, QmBrepData& body,
                                     QmGraphicParameters& request, QmCstPtr<QmArrayOfTessData>* faces) {
  if (faces != nullptr) *faces = QmCstPtr<QmArrayOfTessData>();
  QmTopoContext* context = body.GetTopoContext();
  if (context == nullptr) return 0xFFFFFFFFu;
  request.m_pEdgeMap = new QmEdgeTessellationMap;
  request.m_pEdgeMap->Init();
  request.m_pEdgeMap->m_bOneFace = true;
  QmCstPtr<QmArrayOfTessData> local(new QmArrayOfTessData);
  QmCstPtr<QmPoolOfPoints> pool(new QmNormalizedPoolOfPoints);
  local->SetPoolOfPoints(pool.Get());
  ResetCountedPtrArray(local->m_aTessData, 1);
  local->m_aTessData.m_uiCount = 1;
  ResetTessFaceBox();
  const uint32_t r = ComputeFaceTessellation(face, *context, shell, indexInShell, 0, pool.Get(), request, *local, &body);
  if (faces != nullptr) *faces = local;
  return r;
}

uint32_t TessellateSingleFace(QmFace& face, uint32_t /*faceIndex*/, QmShell& shell, QmBrepData& body,
                              QmGraphicParameters& parameters) {
  if (body.GetTopoContext() == nullptr) return 0xFFFFFFFFu;
  uint32_t indexInShell = 0;
  while (indexInShell < shell.GetNumberOfFaces() && shell.GetFace(indexInShell) != &face) ++indexInShell;
  // The face is looked up by identity; 200 means that it does not belong to the given shell.
  if (indexInShell == shell.GetNumberOfFaces()) return 200;
  // Works on a copy because the lone-face run puts its own edge map into the request, which must
  // not reach the caller's parameters.
  QmGraphicParameters request(parameters);
  QmCstPtr<QmArrayOfTessData> faces;
  const uint32_t r = ComputeLoneFaceTessellation(face, shell, indexInShell, body, request, &faces);
  if (r != 0) return r;
  auto* faceTess = static_cast<QmSolidFaceTessData*>(faces->GetAt(0));
  // The outer loop is worked out from the mesh only when the face does not know it yet, and is
  // then stored on the face, so a later run finds it there.
  if (faceTess != nullptr && face.GetOuterLoopIndexSigned() < 0 && faceTess->ComputeOuterLoopIndex() == 0)
    face.SetOuterLoopIndex(static_cast<int16_t>(faceTess->m_usOuterLoop));
  return 0;
}
