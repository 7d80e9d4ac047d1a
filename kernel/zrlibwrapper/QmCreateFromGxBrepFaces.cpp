// The per-entity rules of the conversion of a GxBrep into a kernel body:
// the edge pass (one kernel edge per library edge, with its curve,
// interval and vertices) and the faces of one kernel shell (surface, uv
// domain, loops, co-edges linked to the edges of the edge pass).
#include <algorithm>

#include "geomlib/adapters/GxQmgCurveConversion.h"
#include "geomlib/adapters/GxQmgSurfaceConversion.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxLoop.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxOwningTopology.h"
#include "geomlib/topology/GxVertex.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"
#include "zrlibwrapper/QmGxAttributeTransfer.h"
#include "zrlibwrapper/QmGxBrepRestoreState.h"
#include "zrlibwrapper/QmGxRestoreSteps.h"

namespace {

constexpr uint32_t kStatusMissing = 200;

uint32_t stTrace(uint32_t status, int32_t line) { return QmCreateFromGxBrepTrace(status, line); }
void stTakeGraphics(const GxAObject* entity, QmStep& step) { QmCreateFromGxBrepTakeGraphics(entity, step); }

// A kernel entity keeps tolerance 0 (the body's) unless the library
// entity's differs from the B-rep's.
double stTolerance(const QmGxBrepRestoreState& state, double tolerance) {
  // The comparison is exact, with no margin: with a B-rep tolerance of 0.001, an entity at 0.001
  // gets 0, while one at 0.005 keeps 0.005.
  return tolerance != state.m_dBrepTolerance ? tolerance : 0.0;
}

// Makes the kernel vertex the first time a library vertex is met and returns that same one
// afterwards. The edge pass and the vertex loops both come through here, which is what lets edges
// meeting at a library vertex meet at one kernel vertex. A null vertex gives null.
QmVertex* stVertex(QmGxBrepRestoreState& state, GxVertex* vertex) {
  if (vertex == nullptr) return nullptr;
  if (void* found = nullptr; state.m_oVertices.Lookup(vertex, found)) return static_cast<QmVertex*>(found);
  const GxVector3d& p = vertex->GetPoint();
  auto* made = new QmUniqueVertex(QmgVector3d(p.x, p.y, p.z), 0.0);
  CopyModellerAttributesToKernel(vertex, made);
  made->GetStoredTolerance() = stTolerance(state, vertex->GetTolerance());
  state.m_oVertices.SetAt(vertex, made);
  return made;
}

// The face's own domain when it lies within the surface's and is
// smaller; else the face uses the surface's domain (the empty one).
void stSetUVDomain(QmFace& face, const GxExtent2d& box, const GxExtent2d& natural) {
  if (IsGxFaceBoxOwnDomain(box, natural)) face.SetUVDomain(ConvertGxExtent2d(box));
}

// Converts a surface once and hands the same kernel surface to later faces on it. The const_cast
// only serves the map's key type; the surface is not changed through it.
uint32_t stSurface(QmGxBrepRestoreState& state, const GxSurface* surface, QmgCountedPtr<QmgSurface>* out) {
  out->Reset();
  if (surface == nullptr) return stTrace(kStatusMissing, __LINE__);
  if (void* found = nullptr; state.m_oSurfaces.Lookup(const_cast<GxSurface*>(surface), found)) {
    *out = static_cast<QmgSurface*>(found);
    return 0;
  }
  if (const uint32_t status = ConvertGxSurfaceToKernel(surface, out); status != 0) return stTrace(status, __LINE__);
  // The faces that take it hold it.
  state.m_oSurfaces.SetAt(const_cast<GxSurface*>(surface), out->Get());
  return 0;
}

// Needs the edge pass to have run, since the kernel edge is found through the index that pass
// recorded. The co-edge is entered in the state and the loop only after its uv curve is set, so a
// failure leaves neither with a half-made co-edge.
uint32_t stConvertEdgeuse(QmGxBrepRestoreState& state, GxEdgeuse* use, QmLoop& loop) {
  QmCstPtr<QmCoEdge> coEdge(new QmCoEdge());
  const uint8_t orientation = use->GetSense() == 1 ? 1 : 0;
  coEdge->SetOrientation(orientation);
  void* index = nullptr;
  // Stored indexes count from 1, so a null value can't be mistaken for the first edge: edge 0 is
  // stored as 1 and read back here as 1 - 1 = 0.
  if (!state.m_oEdgeIndexes.Lookup(use->GetEdge(), index) || index == nullptr) return stTrace(kStatusMissing, __LINE__);
  coEdge->SetEdge(state.m_aKernelEdges[reinterpret_cast<uintptr_t>(index) - 1].Get());
  if (const uint32_t status = SetCoEdgeUVCurveFromGx(*use, *coEdge); status != 0) return stTrace(status, __LINE__);
  state.m_aCoEdges.emplace_back(use, coEdge.Get());
  state.m_oCoEdges.SetAt(use, coEdge.Get());
  loop.AddCoEdge(coEdge.Get());
  return 0;
}

// A vertex loop of the face-use as a kernel point loop: one co-edge on an
// edge without curve from the loop's vertex back to it. The vertex is the
// kernel vertex of a vertex of the face's other loops at the same point
// (a pole on the seam's end), else one of its own.
uint32_t stConvertVertexLoop(QmGxBrepRestoreState& state, const GxLoopuse& loopuse,
                             const GxTA<GxLoopuse*>& loopuses, QmLoop& loop) {
  GxTA<GxVertex*> own;
  loopuse.GetVertices(own);
  if (own.GetCount() != 1 || own[0] == nullptr) return stTrace(kStatusMissing, __LINE__);
  GxVertex* vertex = own[0];
  // Both loop conditions test whether the vertex is still the loop's own, so the first other
  // vertex found within reach ends the whole search.
  for (uint32_t i = 0; i < loopuses.GetCount() && vertex == own[0]; ++i) {
    if (loopuses[i] == &loopuse || loopuses[i]->IsVertexLoop()) continue;
    GxTA<GxVertex*> others;
    loopuses[i]->GetVertices(others);
    for (uint32_t k = 0; k < others.GetCount() && vertex == own[0]; ++k) {
      // The looser of the two tolerances decides, bound included: with 0.001 and 0.005, vertices
      // 0.004 apart count as the same point.
      const double reach = std::max(others[k]->GetTolerance(), own[0]->GetTolerance());
      if ((others[k]->GetPoint() - own[0]->GetPoint()).Length() <= reach) vertex = others[k];
    }
  }
  QmVertex* kernelVertex = stVertex(state, vertex);
  // This edge has no library counterpart, so it goes into neither the edge index nor the kernel
  // edge array, and its co-edge isn't recorded in the state.
  QmCstPtr<QmEdge> edge(new QmEdge());
  edge->SetStartVertex(kernelVertex);
  edge->SetEndVertex(kernelVertex);
  QmCstPtr<QmCoEdge> coEdge(new QmCoEdge());
  coEdge->SetOrientation(1);
  coEdge->SetEdge(edge.Get());
  loop.AddCoEdge(coEdge.Get());
  return 0;
}

// Builds one kernel face per face-use. Faces are not looked up as vertices, curves and surfaces
// are, so two uses of one library face passed in would give two kernel faces on one shared
// surface.
uint32_t stConvertFaceuse(QmGxBrepRestoreState& state, GxFaceuse* use, QmShell& shell) {
  const GxFace* face = use->GetFace();
  if (face == nullptr) return stTrace(kStatusMissing, __LINE__);
  QmCstPtr<QmFace> made(new QmFace());
  CopyGenericAttributeToKernel(face, made.Get(), 106);
  CopyModellerAttributesToKernel(face, made.Get());
  made->SetTolerance(stTolerance(state, face->GetTolerance()));
  QmgCountedPtr<QmgSurface> surface;
  // A face without surface ends here with 200, so the surface can be dereferenced below without
  // another test.
  if (const uint32_t status = stSurface(state, face->GetSurface(), &surface); status != 0)
    return stTrace(status, __LINE__);
  made->SetSurface(surface.Get());
  stSetUVDomain(*made, face->GetParameterBox(), face->GetSurface()->GetNaturalUVDomain());
  // One value serves twice: it is given to each loop made below and is the face's orientation in
  // the shell.
  const uint8_t side = use->GetSide() == 1 ? 1 : 0;
  GxTA<GxLoopuse*> loopuses;
  use->GetChildrenAs(loopuses);
  for (uint32_t i = 0; i < loopuses.GetCount(); ++i) {
    GxLoopuse* loopuse = loopuses[i];
    QmCstPtr<QmLoop> loop(new QmLoop(side));
    if (loopuse->IsVertexLoop()) {
      if (const uint32_t status = stConvertVertexLoop(state, *loopuse, loopuses, *loop); status != 0) return status;
    } else {
      GxTA<GxEdgeuse*> edgeuses;
      loopuse->GetEdgeuses(edgeuses);
      for (uint32_t k = 0; k < edgeuses.GetCount(); ++k) {
        if (const uint32_t status = stConvertEdgeuse(state, edgeuses[k], *loop); status != 0) return status;
      }
    }
    if (loopuse->GetLoop() != nullptr) stTakeGraphics(loopuse->GetLoop(), *loop);
    // A loop that received no co-edges is dropped, so the kernel face can have fewer loops than
    // the face-use, with later ones moved down an index.
    if (loop->GetCoEdgeCount() != 0) made->AddLoop(loop);
  }
  // Index 0 relies on the outer loop coming first, the order stOuterLoopFirst sets up in the
  // opposite conversion.
  if (made->GetNumberOfLoops() != 0) made->SetOuterLoopIndex(0);
  stTakeGraphics(face, *made);
  // The face joins the shell only once complete; a failure above leaves the shell without it.
  shell.AddFace(made, side);
  return 0;
}

}  // namespace

// Must run before ConvertGxFaceusesToShell, whose co-edges look up the edges made here. The
// library edge array and the kernel edge array run in parallel: entry i of one corresponds to
// entry i of the other.
uint32_t ConvertGxEdgesToKernel(QmGxBrepRestoreState& state, const GxBrep& brep) {
  // Emptied first so that a B-rep without an edge list ends with no edges rather than those of an
  // earlier fill.
  state.m_aEdges.SetSize(0);
  if (brep.GetEdgeList() != nullptr) brep.GetEdgeList()->GetChildrenAs(state.m_aEdges);
  state.m_aKernelEdges.assign(state.m_aEdges.GetCount(), QmCstPtr<QmEdge>());
  for (uint32_t i = 0; i < state.m_aEdges.GetCount(); ++i) {
    GxEdge* edge = state.m_aEdges[i];
    QmCstPtr<QmEdge> made(new QmEdge());
    stTakeGraphics(edge, *made);
    CopyModellerAttributesToKernel(edge, made.Get());
    if (GxCurve* curve = edge->GetCurve(); curve != nullptr) {
      void* found = nullptr;
      QmgCountedPtr<QmgCurve> kernel;
      if (state.m_oCurves.Lookup(curve, found)) {
        kernel = static_cast<QmgCurve*>(found);
      } else {
        if (const uint32_t status = ConvertGxCurveToKernel(curve, &kernel); status != 0) return status;
        state.m_oCurves.SetAt(curve, kernel.Get());
      }
      made->SetCurve(kernel.Get());
      // The interval belongs to the edge, not the curve, because several edges may share one
      // kernel curve and each cover its own part of it.
      SetKernelEdgeIntervalFromGx(*edge, *curve, *made);
    }
    GxVertex* start = edge->GetStartVertex();
    // Without a start vertex the edge gets neither end.
    if (start != nullptr) {
      made->SetStartVertex(stVertex(state, start));
      made->SetEndVertex(stVertex(state, edge->GetOtherVertex(start)));
    }
    made->SetTolerance(stTolerance(state, edge->GetTolerance()));
    state.m_oEdgeIndexes.SetAt(edge, reinterpret_cast<void*>(static_cast<uintptr_t>(i) + 1));
    state.m_aKernelEdges[i] = made;
  }
  return 0;
}

// Faces enter the shell in the order of the face-uses. The first failure stops the pass, and the
// faces added before it stay in the shell.
uint32_t ConvertGxFaceusesToShell(QmGxBrepRestoreState& state, const GxTA<GxFaceuse*>& faceuses, QmShell& shell) {
  for (uint32_t i = 0; i < faceuses.GetCount(); ++i) {
    if (const uint32_t status = stConvertFaceuse(state, faceuses[i], shell); status != 0) return status;
  }
  return 0;
}
