// The way back of the face bridge: the kernel edges the library cut split
// alike, kernel edges for its new edges, and new kernel faces for the
// faces of its result; or, when nothing was cut, the library's surface,
// domain and uv curves on the bridged face.
#include "zrlibwrapper/QmFaceGxTools.h"

#include <algorithm>
#include <set>
#include <vector>

#include "base/TPrintFunctions.h"
#include "geomlib/adapters/GxQmgCurveConversion.h"
#include "geomlib/adapters/GxQmgSurfaceConversion.h"
#include "geomlib/base/GxAttribute.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxCEdge.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxLoop.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxOwningTopology.h"
#include "geomlib/topology/GxVertex.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmEdgeSplit.h"
#include "topology/tools/QmToolDebugEvent.h"
#include "zrlibwrapper/QmCreateGxBrep.h"
#include "zrlibwrapper/QmFaceGxBridge.h"
#include "zrlibwrapper/QmGxAttributeTransfer.h"
#include "zrlibwrapper/QmGxBrepConversionContext.h"
#include "zrlibwrapper/QmGxBrepRestoreState.h"
#include "zrlibwrapper/QmGxRestoreSteps.h"

namespace {

// All bits set, the value the status descriptions call -1. It stands for an inconsistent state or
// a refused library step, while 200 marks something absent.
constexpr uint32_t kStatusFailure = 0xFFFFFFFFu;
constexpr uint32_t kStatusMissing = 200;

// Hands the status back unchanged, so a caller can trace and return in one expression. Where the
// call stands alone, the traced status and the returned one differ: a missing map entry is traced
// as 200, but the caller gets -1.
uint32_t stTrace(uint32_t status, int32_t line) {
  return QmGxBridgeTrace(status, u"zrlibwrapper/topology_bridge2qm", line);
}

void stTakeGraphics(const GxAObject* entity, QmStep& step) { QmCreateFromGxBrepTakeGraphics(entity, step); }

// One library edge of a compound and its interval (empty when reversed).
struct CompoundEdgePiece {
  // Minimum above maximum reads as an empty interval. A piece whose library interval is reversed
  // keeps these values, so it sorts as if it began at 1.
  double m_dMin = 1.0;
  double m_dMax = -1.0;
  GxEdge* m_pEdge = nullptr;
};

// Widens and never narrows: with an edge at 0.01, a call with 0.001 changes nothing and a call
// with 0.02 sets 0.02. Several pieces can therefore report to one kernel edge in any order.
void stRaiseTolerance(QmEdge& edge, double tolerance) {
  if (tolerance > edge.GetTolerance()) edge.SetTolerance(tolerance);
}

// Whether some edge-use of the face-use has no parameter curve on its
// pair.
bool stLacksParameterCurves(const GxFaceuse& faceuse) {
  // Stops at the first use without a curve, so a true answer does not tell how many are lacking. A
  // face-use without edge-uses answers false.
  GxTA<GxEdgeuse*> uses;
  faceuse.GetEdgeuses(uses);
  for (uint32_t i = 0; i < uses.GetCount(); ++i)
    if (uses[i]->GetPairCurve() == nullptr) return true;
  return false;
}

// Answers a null pointer or an empty counted pointer for an unknown key. Unlike the map's index
// operator it inserts nothing, which matters because CreateKernelEdges takes a mapped, non-null
// entry as the sign that an edge already has its kernel edge.
template <class K, class V>
V stFind(const std::map<K, V>& map, K key) {
  const auto found = map.find(key);
  return found != map.end() ? found->second : V();
}

}  // namespace

// The maps are taken by address, so what the steps add lands in the bridge's own record and
// outlives this object. Brep, face and surface pointers are borrowed, and the bridge must not be
// reset while the tools are in use.
QmFaceGxTools::QmFaceGxTools(QmFaceGxBridge& bridge)
    : m_pBrep(bridge.m_pBrep),
      m_pGxFace(bridge.m_pGxFace),
      m_uiOrientation(bridge.m_uiOrientation),
      m_pTopoContext(bridge.m_pTopoContext),
      m_pEdgeMap(&bridge.m_oEdgeMap),
      m_pEdgeuseMap(&bridge.m_oEdgeuseMap),
      m_pFirstCoEdgeMap(&bridge.m_oFirstCoEdgeMap),
      m_pCurveMap(&bridge.m_oCurveMap),
      m_pVertexMap(&bridge.m_oVertexMap),
      m_pGxSurface(bridge.m_pGxSurface),
      m_pKernelSurface(bridge.m_pSurfaceOverride ? bridge.m_pSurfaceOverride.Get()
                       : bridge.m_pFace != nullptr ? bridge.m_pFace->GetSurface()
                                                   : nullptr),
      m_ucIgnoreUV(bridge.m_ucIgnoreUV) {}

// Sides and the bridge's orientation share the codes 1 and 2. With orientation 2 and a first
// face-use on side 1, the mate is followed. Callers check for null, which is the answer when there
// is no Gx face or it has no face-use.
GxFaceuse* QmFaceGxTools::GetFollowedFaceuse() const {
  GxFaceuse* first = m_pGxFace != nullptr ? m_pGxFace->GetFaceuse() : nullptr;
  if (first == nullptr) return nullptr;
  return first->GetSide() == m_uiOrientation ? first : first->GetMate();
}

// Must run before CreateKernelEdges: it enters every piece in the edge map, and an edge not found
// there would be given a separate kernel edge instead of its part of the split one.
uint32_t QmFaceGxTools::SplitEdgesAlongCompoundEdge(GxCEdge* cedge) {
  if (cedge == nullptr) return stTrace(kStatusMissing, __LINE__);
  GxTA<GxEdge*> edges;
  cedge->GetEdges(edges);
  std::vector<CompoundEdgePiece> pieces;
  QmEdge* kernel = nullptr;
  for (uint32_t i = 0; i < edges.GetCount(); ++i) {
    CompoundEdgePiece piece;
    piece.m_pEdge = edges[i];
    if (edges[i] == nullptr) continue;
    const GxExtent1d& interval = edges[i]->GetInterval();
    if (interval.m_dMin <= interval.m_dMax) {
      piece.m_dMin = interval.m_dMin;
      piece.m_dMax = interval.m_dMax;
    }
    pieces.push_back(piece);
    // The compound need not start with a known edge, so the search goes on until one piece leads
    // to a kernel edge. That edge is the one to be cut.
    if (kernel == nullptr) kernel = stFind(*m_pEdgeMap, edges[i]);
  }
  if (kernel == nullptr) {
    // A compound of new edges only: on a surface periodic both ways the
    // library may make one of its own, whose edges are made below.
    if (m_pKernelSurface && m_pKernelSurface->IsPeriodicInDirection(true) &&
        m_pKernelSurface->IsPeriodicInDirection(false))
      return 0;
    stTrace(kStatusMissing, __LINE__);
    return kStatusFailure;
  }
  // The cuts run upwards along the edge, since after each one only the remainder is cut again.
  // Pieces 4..9, 0..4 and 9..10 are sorted to 0..4, 4..9, 9..10 and give cuts at 4 and 9.
  std::sort(pieces.begin(), pieces.end(),
            [](const CompoundEdgePiece& a, const CompoundEdgePiece& b) { return a.m_dMin < b.m_dMin; });
  QmEdge* current = kernel;
  const bool hasCurve = kernel->GetCurve() != nullptr;
  QmCoEdge* coEdge = nullptr;
  double a = 0.0, b = 0.0;
  bool reversedUV = false;
  if (!hasCurve) {
    // Without a 3D curve the edge is cut through its co-edge's uv curve.
    const auto found = m_pFirstCoEdgeMap->find(kernel);
    if (found == m_pFirstCoEdgeMap->end()) return stTrace(kStatusFailure, __LINE__);
    coEdge = found->second;
    if (coEdge == nullptr || coEdge->GetUVCurve() == nullptr) return stTrace(kStatusMissing, __LINE__);
    // Read once, before the first cut: the mirroring in the loop refers to the whole curve's
    // interval, also when a later cut works on a shorter co-edge.
    const QmgInterval interval = coEdge->GetUVCurve()->GetInterval();
    a = interval.m_dMin;
    b = interval.m_dMax;
    // When the uv curve and the co-edge run in different senses, the library's parameter has to be
    // mirrored within the curve's interval before it can be used as a cut.
    reversedUV = coEdge->GetUVOrientation() != coEdge->GetOrientation();
  }
  // One cut fewer than there are pieces, as the end of the last piece is the end of the edge. A
  // compound of a single piece is not cut at all.
  for (size_t i = 0; i + 1 < pieces.size(); ++i) {
    const CompoundEdgePiece& piece = pieces[i];
    QmCstPtr<QmCoEdge> made;
    double t = piece.m_dMax;
    uint32_t status;
    if (!hasCurve) {
      // With an interval of 0..10, library cuts at 3 and 6 become 7 and 4 on the uv curve.
      if (reversedUV) t = b - (t - a);
      status = QmKernelTools::SplitCoEdge(m_pTopoContext, coEdge, t, &made, false);
    } else {
      status = QmKernelTools::SplitEdge(m_pTopoContext, current, &t, nullptr, &made, false);
    }
    if (status != 0) return stTrace(status, __LINE__);
    (*m_pEdgeMap)[piece.m_pEdge] = current;
    // The front part keeps the current kernel edge, and takes over the piece's tolerance if that
    // is wider.
    stRaiseTolerance(*current, piece.m_pEdge->GetTolerance());
    if (made && made->GetEdge() != nullptr) {
      // The new kernel vertex stands for the library's vertex between the
      // two pieces.
      QmEdge* next = made->GetEdge();
      // The vertex opposite the piece's start is its end, where the next piece begins. Recording
      // it lets new edges that end at this cut share the kernel vertex; without the entry
      // CreateKernelEdges would make a second vertex at the same point. An existing entry is left
      // alone.
      GxVertex* between = piece.m_pEdge->GetOtherVertex(piece.m_pEdge->GetStartVertex());
      if (between != nullptr && next->GetStartVertex() != nullptr && m_pVertexMap->count(between) == 0)
        (*m_pVertexMap)[between] = next->GetStartVertex();
      current = next;
      (*m_pFirstCoEdgeMap)[current] = made.Get();
      // Without a 3D curve the next cut goes through a co-edge, so it has to be the one on the
      // remainder just split off.
      if (!hasCurve) coEdge = made.Get();
    }
  }
  // What is left after the last cut belongs to the last piece, which the loop does not reach. With
  // one piece this is the uncut kernel edge.
  if (!pieces.empty()) (*m_pEdgeMap)[pieces.back().m_pEdge] = current;
  return 0;
}

double QmFaceGxTools::KernelTolerance() const {
  // For example, a B-rep widened to 0.01 under a context tolerance of 0.001 gives 0.001, and new
  // entities held at 0.01 then store that wider value explicitly.
  const double brepTolerance = m_pBrep->GetTolerance();
  return m_pTopoContext != nullptr ? std::min(brepTolerance, m_pTopoContext->GetTolerance()) : brepTolerance;
}

// Expects the compound edges to be dealt with already, so that an edge missing from the map really
// is new. The flag is set but never cleared here, which keeps a mark the caller made for a
// compound edge.
uint32_t QmFaceGxTools::CreateKernelEdges(uint8_t* changed) {
  GxTA<GxEdge*> edges;
  if (m_pBrep->GetEdgeList() != nullptr) m_pBrep->GetEdgeList()->GetChildrenAs(edges);
  const double brepTolerance = m_pBrep->GetTolerance();
  // What the library makes carries the tolerance it was made at when that
  // is above the kernel's own (the B-rep's may be wider than the context's
  // for a face with a wide edge).
  const double newTolerance = KernelTolerance();
  const bool widened = newTolerance < brepTolerance;
  // The kernel vertex of a library vertex: the one it was made from or
  // split off, else a new one at its point.
  auto vertexOf = [&](GxVertex* vertex) -> QmVertex* {
    if (vertex == nullptr) return nullptr;
    // Looking up before making gives all new edges at one library vertex the same kernel vertex,
    // so neighbouring edges stay connected.
    if (QmVertex* known = stFind(*m_pVertexMap, vertex); known != nullptr) {
      // A B-rep made wider than the kernel's tolerance places the ends of
      // its new edges within its own: a kernel vertex they end at takes
      // what the library holds it to.
      if (widened && vertex->GetTolerance() > known->GetTolerance())
        known->GetStoredTolerance() = vertex->GetTolerance();
      return known;
    }
    const GxVector3d& p = vertex->GetPoint();
    // Made with a stored tolerance of 0, which is replaced only where the library holds the vertex
    // wider than the kernel's fallback tolerance.
    QmCstPtr<QmVertex> made(new QmUniqueVertex(QmgVector3d(p.x, p.y, p.z), 0.0));
    if (vertex->GetTolerance() > newTolerance) made->GetStoredTolerance() = vertex->GetTolerance();
    // The vertex map holds plain pointers, so this array keeps the new vertex referenced once the
    // local pointer goes out of scope.
    m_aNewVertices.Append(made.Get());
    (*m_pVertexMap)[vertex] = made.Get();
    return made.Get();
  };
  for (uint32_t i = 0; i < edges.GetCount(); ++i) {
    GxEdge* edge = edges[i];
    if (QmEdge* known = stFind(*m_pEdgeMap, edge); known != nullptr) {
      // Measured against the B-rep's tolerance, not the smaller kernel one: being as wide as the
      // B-rep itself is no sign that the library raised this edge.
      if (edge->GetTolerance() > brepTolerance) known->SetTolerance(edge->GetTolerance());
      continue;
    }
    QmCstPtr<QmEdge> made(new QmEdge());
    (*m_pEdgeMap)[edge] = made.Get();
    *changed = 1;
    if (GxCurve* curve = edge->GetCurve(); curve != nullptr) {
      // Library edges that share a curve get one shared kernel curve, converted at the first of
      // them. The interval is set per edge, so they can cover different stretches of it.
      QmCstPtr<QmgCurve> kernel = stFind(*m_pCurveMap, curve);
      if (!kernel) {
        QmgCountedPtr<QmgCurve> converted;
        if (const uint32_t status = ConvertGxCurveToKernel(curve, &converted); status != 0)
          return stTrace(status, __LINE__);
        kernel = converted.Get();
        (*m_pCurveMap)[curve] = kernel;
      }
      made->SetCurve(kernel.Get());
      SetKernelEdgeIntervalFromGx(*edge, *curve, *made);
    }
    if (GxVertex* start = edge->GetStartVertex(); start != nullptr) {
      made->SetStartVertex(vertexOf(start));
      made->SetEndVertex(vertexOf(edge->GetOtherVertex(start)));
    }
    if (edge->GetTolerance() > newTolerance) made->SetTolerance(edge->GetTolerance());
    // Holds a reference until the co-edges of the new loops take up the edge, as the edge map
    // alone does not own it.
    m_aNewEdges.Append(made.Get());
  }
  return 0;
}

// Needs CreateKernelEdges to have run: an edge-use whose edge has no kernel edge makes the whole
// loop fail with -1. The output is emptied first and filled at the end, so a failure leaves it
// null.
uint32_t QmFaceGxTools::CreateKernelLoop(GxFaceuse* faceuse, GxLoopuse* loopuse, QmCstPtr<QmLoop>& out) {
  out.Reset();
  if (faceuse == nullptr || loopuse == nullptr) return stTrace(kStatusMissing, __LINE__);
  QmCstPtr<QmLoop> loop(new QmLoop(faceuse->GetSide() == 1 ? 1 : 0));
  GxTA<GxEdgeuse*> uses;
  loopuse->GetEdgeuses(uses);
  for (uint32_t k = 0; k < uses.GetCount(); ++k) {
    GxEdgeuse* use = uses[k];
    QmCstPtr<QmCoEdge> coEdge(new QmCoEdge());
    coEdge->SetOrientation(use->GetSense() == 1 ? 1 : 0);
    QmEdge* edge = stFind(*m_pEdgeMap, use->GetEdge());
    if (edge == nullptr) {
      stTrace(kStatusMissing, __LINE__);
      return kStatusFailure;
    }
    coEdge->SetEdge(edge);
    // Joins the co-edge to the ring of an edge that Build or a split has recorded. An edge made by
    // CreateKernelEdges has no such entry, and its co-edges meet through the radial neighbour
    // below.
    if (QmCoEdge* first = stFind(*m_pFirstCoEdgeMap, edge); first != nullptr) coEdge->SetNeighbour(first);
    if (const uint32_t status = SetCoEdgeUVCurveFromGx(*use, *coEdge); status != 0) return stTrace(status, __LINE__);
    (*m_pEdgeuseMap)[use] = coEdge.Get();
    // The use of the next face round the edge, when its co-edge is made.
    GxEdgeuse* partner = use->GetRadialNeighbour();
    if (partner != nullptr && partner != use) {
      // Of two uses of one new edge, the first finds no co-edge for its partner and stays
      // unlinked; the second then finds the first and joins the two. The order in which loops are
      // converted therefore does not matter.
      if (QmCoEdge* other = stFind(*m_pEdgeuseMap, partner); other != nullptr) coEdge->SetNeighbour(other);
    }
    loop->AddCoEdge(coEdge.Get());
  }
  if (loopuse->GetLoop() != nullptr) stTakeGraphics(loopuse->GetLoop(), *loop);
  out = loop;
  return 0;
}

uint32_t QmFaceGxTools::SetFaceSurfaceAndDomain(QmFace* face, GxFace* gxFace) {
  if (face == nullptr || gxFace == nullptr || gxFace->GetSurface() == nullptr) return stTrace(kStatusMissing, __LINE__);
  GxSurface* surface = gxFace->GetSurface();
  // Compares the objects, not their geometry. As long as the library kept the surface it was
  // given, the kernel surface is used again without a conversion there and back.
  if (surface != m_pGxSurface && m_pKernelSurface) {
    // The library replaced the surface.
    QmgCountedPtr<QmgSurface> converted;
    if (const uint32_t status = ConvertGxSurfaceToKernel(surface, &converted); status != 0)
      return stTrace(status, __LINE__);
    m_pKernelSurface = converted.Get();
  }
  if (!m_pKernelSurface) return stTrace(kStatusMissing, __LINE__);
  face->SetSurface(m_pKernelSurface.Get());
  const GxExtent2d natural = surface->GetNaturalUVDomain();
  const GxExtent2d& box = gxFace->GetParameterBox();
  // The box counts only when it is a domain of its own with respect to the natural domain;
  // otherwise the surface's natural domain is stored.
  face->SetUVDomain(ConvertGxExtent2d(IsGxFaceBoxOwnDomain(box, natural) ? box : natural));
  return 0;
}

uint32_t QmFaceGxTools::CreateKernelFaces(QmCountedPtrArray<QmFace>& faces, QmTArray<uint8_t>& orientations) {
  faces.Clear();
  orientations.SetSize(0);
  GxFaceuse* followed = GetFollowedFaceuse();
  if (followed == nullptr) return stTrace(kStatusMissing, __LINE__);
  GxTA<GxFaceuse*> faceuses;
  faceuses.Add(followed);
  // The library's own status goes to the trace alone; the caller gets -1.
  if (const GxStatus status = followed->CollectConnected(faceuses); status != kGxSuccess) {
    stTrace(status, __LINE__);
    return kStatusFailure;
  }
  const double kernelTolerance = KernelTolerance();
  for (uint32_t i = 0; i < faceuses.GetCount(); ++i) {
    GxFaceuse* faceuse = faceuses[i];
    GxFace* gxFace = faceuse->GetFace();
    if (gxFace == nullptr) return stTrace(kStatusMissing, __LINE__);
    // Skipped before anything is appended, so the face and orientation arrays keep matching
    // indexes.
    if (gxFace->FindAttribute(kQmGxBrepRecordAttribute) != nullptr) continue;
    QmCstPtr<QmFace> face(new QmFace());
    if (gxFace->GetTolerance() != kernelTolerance) face->SetTolerance(gxFace->GetTolerance());
    CopyGenericAttributeToKernel(gxFace, face.Get(), 106);
    CopyModellerAttributesToKernel(gxFace, face.Get());
    if (const uint32_t status = SetFaceSurfaceAndDomain(face.Get(), gxFace); status != 0)
      return stTrace(status, __LINE__);
    // The library makes the parameter curves of the edges it adds when
    // they are first asked for; they are made now, so that the co-edges on
    // those edges get their uv curves. Where the library cannot make one
    // (an edge curve it cannot project) the co-edge is left without, as
    // the kernel allows.
    if (stLacksParameterCurves(*faceuse)) gxFace->UpdateCurvesOnSurface();
    GxTA<GxLoopuse*> loopuses;
    faceuse->GetChildrenAs(loopuses);
    for (uint32_t l = 0; l < loopuses.GetCount(); ++l) {
      QmCstPtr<QmLoop> loop;
      if (const uint32_t status = CreateKernelLoop(faceuse, loopuses[l], loop); status != 0)
        return stTrace(status, __LINE__);
      // A loop-use without edge-uses yields a loop without co-edges, which is dropped, so kernel
      // loop indexes can be lower than the library's.
      if (loop->GetCoEdgeCount() != 0) face->AddLoop(loop);
    }
    // A provisional choice; SetOuterLoopIndexes corrects it once all faces exist.
    face->SetOuterLoopIndex(0);
    stTakeGraphics(gxFace, *face);
    faces.Append(face.Get());
    orientations.Append(faceuse->GetSide() == 1 ? 1 : 0);
  }
  return 0;
}

// The seam mark sits on library curves while the new loops hold kernel edges, so the marked edges
// are first translated through the edge map. That map must be complete by now, which is why the
// bridge calls this last.
uint32_t QmFaceGxTools::SetOuterLoopIndexes(const QmCountedPtrArray<QmFace>& faces) {
  std::set<const QmEdge*> seams;
  GxTA<GxEdge*> edges;
  if (m_pBrep != nullptr && m_pBrep->GetEdgeList() != nullptr) m_pBrep->GetEdgeList()->GetChildrenAs(edges);
  for (uint32_t i = 0; i < edges.GetCount(); ++i) {
    const GxCurve* curve = edges[i]->GetCurve();
    if (curve != nullptr && curve->FindAttribute(kGxSeamCurveAttribute) != nullptr)
      seams.insert(stFind(*m_pEdgeMap, edges[i]));
  }
  for (uint32_t f = 0; f < faces.GetCount(); ++f) {
    QmFace* face = faces.GetAt(f);
    const uint32_t count = face->GetNumberOfLoops();
    if (count == 1) face->SetOuterLoopIndex(0);
    if (count < 2) continue;
    bool found = false;
    for (uint32_t i = 0; i < count; ++i) {
      const QmLoop* loop = face->GetLoop(i);
      for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k) {
        // The index is read afresh for every co-edge. Once a loop has been made the outer one, its
        // further seam edges are passed over here and do not count as a second loop.
        if (seams.count(loop->GetCoEdge(k)->GetEdge()) == 0 ||
            face->GetOuterLoopIndexSigned() == static_cast<int32_t>(i))
          continue;
        // With outer index 0 and seam edges in loops 1 and 2, loop 1 becomes the outer loop and
        // loop 2 gets the warning.
        if (!found) {
          face->SetOuterLoopIndex(static_cast<int16_t>(i));
          found = true;
          continue;
        }
        QmToolDebugEvent("QmFaceGxTools::SetOuterLoopIndexes multiple loops with seam edges");
        if (g_PrintFunctions.m_warning != nullptr) g_PrintFunctions.m_warning(nullptr, u"Multiple loops with seam edges\n");
        // Leaves this loop after one warning, however many seam edges it holds; the outer loop
        // already chosen stands.
        break;
      }
    }
  }
  return 0;
}

uint32_t QmFaceGxTools::UpdateCoEdgeUVCurves() {
  GxFaceuse* followed = GetFollowedFaceuse();
  if (followed == nullptr) return stTrace(kStatusMissing, __LINE__);
  const bool sideOne = followed->GetSide() == 1;
  // Parameter curves the library has not made yet are made now (see
  // CreateKernelFaces).
  if (stLacksParameterCurves(*followed)) m_pGxFace->UpdateCurvesOnSurface();
  GxTA<GxLoopuse*> loopuses;
  followed->GetChildrenAs(loopuses);
  for (uint32_t l = 0; l < loopuses.GetCount(); ++l) {
    GxTA<GxEdgeuse*> uses;
    loopuses[l]->GetEdgeuses(uses);
    for (uint32_t k = 0; k < uses.GetCount(); ++k) {
      GxEdgeuse* use = uses[k];
      QmCoEdge* coEdge = stFind(*m_pEdgeuseMap, use);
      // The map may know the co-edge by the use's side record instead of the use itself, so both
      // are tried before the co-edge counts as unreachable.
      if (coEdge == nullptr) coEdge = stFind(*m_pEdgeuseMap, use->GetSideRecord());
      if (coEdge == nullptr) {
        stTrace(kStatusMissing, __LINE__);
        return kStatusFailure;
      }
      const GxCurve* uv = GetGxEdgeuseUVCurve(*use);
      const bool replace = coEdge->GetUVCurve() == nullptr || m_ucIgnoreUV != 0;
      // A co-edge that has its uv curve is left as it is unless uv curves were ignored. One
      // without a curve stays without when the library has none either, and that is no failure.
      if (!replace || (uv == nullptr && coEdge->GetUVCurve() == nullptr)) continue;
      // A co-edge whose uv curves were ignored needs the library's; it keeps
      // its own when the library has none (or cannot hand it back).
      if (uv == nullptr) return stTrace(kStatusMissing, __LINE__);
      QmgCountedPtr<QmgCurve> converted;
      if (const uint32_t status = ConvertGxCurveToKernel(uv, &converted); status != 0) return stTrace(status, __LINE__);
      uint8_t orientation = use->GetSense() == 1 ? 1 : 0;
      const QmLoop* loop = coEdge->GetLoop();
      // The use's sense is relative to the side being followed. If that side and the kernel loop
      // disagree, the byte is turned: sense 1 on side 1 gives 1 in a loop of orientation 1, but 0
      // in a loop of orientation 0.
      if (loop != nullptr && sideOne != (loop->GetOrientation() == 1)) orientation = orientation == 1 ? 0 : 1;
      coEdge->SetUVCurveAndOrientation(converted.Get(), orientation);
      if (QmEdge* edge = coEdge->GetEdge(); edge != nullptr && use->GetEdge() != nullptr)
        stRaiseTolerance(*edge, use->GetEdge()->GetTolerance());
    }
  }
  return 0;
}

// Compound edges come first, then new edges, then faces, as each step relies on the map entries of
// the one before. Empty arrays with status 0 tell the caller that the bridged face itself carries
// the result.
uint32_t QmFaceGxBridge::CreateKernelFaces(QmCountedPtrArray<QmFace>& faces, QmTArray<uint8_t>& orientations) {
  faces.Clear();
  orientations.SetSize(0);
  if (m_pBrep == nullptr) return 0;
  try {
    QmFaceGxTools tools(*this);
    uint8_t changed = 0;
    GxTA<GxCEdge*> cedges;
    if (m_pBrep->GetCEdgeList() != nullptr) m_pBrep->GetCEdgeList()->GetChildrenAs(cedges);
    for (uint32_t i = 0; i < cedges.GetCount(); ++i) {
      // Set before the split, so a compound edge counts as a change even when its edges are all
      // new and nothing is cut here.
      changed = 1;
      if (const uint32_t status = tools.SplitEdgesAlongCompoundEdge(cedges[i]); status != 0)
        return stTrace(status, __LINE__);
    }
    if (const uint32_t status = tools.CreateKernelEdges(&changed); status != 0) return stTrace(status, __LINE__);
    if (changed == 0) {
      if (const uint32_t status = tools.SetFaceSurfaceAndDomain(m_pFace, m_pGxFace); status != 0)
        return stTrace(status, __LINE__);
      if (const uint32_t status = tools.UpdateCoEdgeUVCurves(); status != 0) return stTrace(status, __LINE__);
      return 0;
    }
    if (const uint32_t status = tools.CreateKernelFaces(faces, orientations); status != 0)
      return stTrace(status, __LINE__);
    tools.SetOuterLoopIndexes(faces);
  } catch (...) {
    // Exceptions from the library or the kernel end here as -1. Edges split before the throw stay
    // split.
    return stTrace(kStatusFailure, __LINE__);
  }
  return 0;
}
