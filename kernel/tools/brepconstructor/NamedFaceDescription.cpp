/*
 * Turns index-based descriptions of faces, loops and co-edges into linked topology, and wraps a
 * finished shell into a model. Faces are built loop by loop, and a table of the first co-edge on
 * each edge is carried through all loops, so co-edges of different faces on one edge find each
 * other. Separate helpers make straight edges between vertices for the tables. The last step nests
 * the shell in a connex, a body and a model.
 */
#include "tools/brepconstructor/NamedFaceDescription.h"

#include <utility>

#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmBrepModel.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmToolStatus.h"

namespace kernel::tools::brepconstructor {

namespace {

// The option byte of the primitive bodies: the general transformation is
// refused.
constexpr uint8_t kPrimitiveBodyBehaviour = 8;

}  // namespace

// Adapts the vectors of the topology to the plain tables of BuildLoop. The first co-edge table
// must be kept between the loops of one body, as it is what joins a later face to an earlier one.
uint32_t BuildDescribedLoop(DescribedTopology& topology, LoopDescription& description, QmCstPtr<QmLoop>& out,
                            const char16_t* unit) {
  // Resizing keeps the entries already set and fills new ones with null. A loop without co-edges
  // skips this, since BuildLoop then reads no entry.
  if (!description.m_aCoEdges.empty() && topology.m_aFirstCoEdges.size() != topology.m_aEdges.size())
    topology.m_aFirstCoEdges.resize(topology.m_aEdges.size(), nullptr);
  const EdgeTable edges = {topology.m_aEdges.data(), topology.m_aFirstCoEdges.data(),
                           static_cast<uint32_t>(topology.m_aEdges.size())};
  return BuildLoop(edges, description.m_ucOrientation, description.m_aCoEdges.data(),
                   static_cast<uint32_t>(description.m_aCoEdges.size()), out, unit);
}

// Makes the co-edges in the order given and writes out only when all succeeded. The first co-edge
// table holds plain pointers without ownership, so loops built earlier must stay alive while later
// ones are added.
uint32_t BuildLoop(const EdgeTable& edges, uint8_t orientation, CoEdgeDescription* coEdges, uint32_t coEdgeCount,
                   QmCstPtr<QmLoop>& out, const char16_t* unit) {
  QmCstPtr<QmLoop> loop = QmCstPtr<QmLoop>::Adopt(new QmLoop(orientation));
  for (uint32_t k = 0; k < coEdgeCount; ++k) {
    CoEdgeDescription& use = coEdges[k];
    // An index past the table and an empty slot are treated alike, as a missing edge.
    QmEdge* edge = use.m_uiEdge < edges.m_uiCount ? edges.m_pEdges[use.m_uiEdge].Get() : nullptr;
    if (edge == nullptr) return QmToolTrace(kQmToolMissing, unit, __LINE__);
    // The loop holds the new co-edge from the start (its one reference):
    // a failure below drops it with the loop.
    QmCoEdge* coEdge = new QmCoEdge();
    uint32_t status = loop->AddCoEdge(coEdge);
    if (status != 0) return QmToolTrace(status, unit, __LINE__);
    coEdge->SetOrientation(use.m_ucOrientation);
    if (edges.m_bTakeEdges)
      coEdge->m_pEdge = std::move(edges.m_pEdges[use.m_uiEdge]);  // SetEdge on a co-edge without ring
    else if ((status = coEdge->SetEdge(edge)) != 0)
      return QmToolTrace(status, unit, __LINE__);
    // The description's reference passes to the new co-edge (no cached
    // curve to drop yet): what SetUVCurveAndOrientation leaves, without
    // a count taken and dropped.
    if (use.m_uvCurve) {
      coEdge->m_pUVCurve = QmCstPtr<QmgCurve>(std::move(use.m_uvCurve));
      coEdge->m_ucUVOrientation = use.m_ucOrientation;
    }
    // The first use of an edge is remembered, and each later use is joined to it. For a cylinder's
    // top circle, the lateral face's co-edge fills the slot and the top plane's co-edge then
    // becomes its neighbour; the two uses of a seam meet the same way inside one loop.
    QmCoEdge*& first = edges.m_pFirstCoEdges[use.m_uiEdge];
    if (first != nullptr)
      coEdge->SetNeighbour(first);
    else
      first = coEdge;
  }
  out = std::move(loop);
  return 0;
}

// A face joins the shell only after all its loops are in place. On failure the faces added before
// remain in the shell, so the caller should discard it.
uint32_t BuildNamedFaces(DescribedTopology& topology, std::vector<NamedFaceDescription>& descriptions,
                         QmShell& shell, const char16_t* unit) {
  for (NamedFaceDescription& description : descriptions) {
    if (description.m_uiSurface >= topology.m_aSurfaces.size() || !topology.m_aSurfaces[description.m_uiSurface])
      return QmToolTrace(kQmToolMissing, unit, __LINE__);
    QmCstPtr<QmFace> face = QmCstPtr<QmFace>::Adopt(new QmFace());
    face->SetSurface(topology.m_aSurfaces[description.m_uiSurface].Get());
    face->SetNameW(description.m_pName);
    for (LoopDescription& loopDescription : description.m_aLoops) {
      QmCstPtr<QmLoop> loop;
      uint32_t status = BuildDescribedLoop(topology, loopDescription, loop, unit);
      // Already traced with the same unit inside BuildLoop, so it is passed on without a second
      // trace.
      if (status != 0) return status;
      if ((status = face->AddLoop(loop)) != 0) return QmToolTrace(status, unit, __LINE__);
    }
    const uint32_t status = shell.AddFace(face, description.m_ucShellOrientation);
    if (status != 0) return QmToolTrace(status, unit, __LINE__);
  }
  return 0;
}

// Returns plain statuses without a trace; the caller adds its own. With a null vertex, out still
// receives a new edge, but one with no vertices or curve.
uint32_t CreateSegmentEdge(QmVertex* start, QmVertex* end, const char16_t* name, QmCstPtr<QmEdge>& out) {
  out = QmCstPtr<QmEdge>::Adopt(new QmEdge());
  if (start == nullptr || end == nullptr) return kQmToolMissing;
  out->SetStartVertex(start);
  out->SetEndVertex(end);
  return SetSegmentCurve(*out, name);
}

// The end points are read from the vertices, so the curve starts and ends where they lie. The name
// is set only once the curve was made.
uint32_t SetSegmentCurve(QmEdge& edge, const char16_t* name) {
  QmVertex* start = edge.GetStartVertex();
  QmVertex* end = edge.GetEndVertex();
  if (start == nullptr || end == nullptr) return kQmToolMissing;
  QmgVector3d from;
  QmgVector3d to;
  start->GetPoint(from);
  end->GetPoint(to);
  // Made in the edge's own holder (what SetCurve stores on an edge
  // without interval), which takes the curve's one reference.
  const uint32_t status = QmKGeomCreateSegmentCurve(from, to, 3, &edge.m_pCurve);
  if (status != 0) return status;
  edge.SetNameW(name);
  return 0;
}

// Wraps from the inside out, each level being held by a local pointer until the next one takes it,
// so an early return releases what was made. Whether the shell is closed is the caller's statement
// and is stored before wrapping.
uint32_t CreateModelFromShell(const QmCstPtr<QmShell>& shell, bool closed, uint32_t legacyTypeId,
                              QmCstPtr<QmBrepModel>& out, const char16_t* unit) {
  if (!shell) return QmToolTrace(kQmToolMissing, unit, __LINE__);
  shell->SetClosed(closed);
  QmCstPtr<QmConnex> connex = QmCstPtr<QmConnex>::Adopt(new QmConnex());
  uint32_t status = connex->AddShell(shell);
  if (status != 0) return QmToolTrace(status, unit, __LINE__);
  QmBrepData* created = nullptr;
  if ((status = QmBrepData::Create(nullptr, kPrimitiveBodyBehaviour, created)) != 0)
    return QmToolTrace(status, unit, __LINE__);
  // Create hands back a plain pointer; adopting it at once means the later failure returns need no
  // release of their own.
  QmCstPtr<QmBrepData> body = QmCstPtr<QmBrepData>::Adopt(created);
  if ((status = body->AddConnex(connex)) != 0) return QmToolTrace(status, unit, __LINE__);
  QmBrepModel* model = nullptr;
  if ((status = QmBrepModel::Create(body.Get(), legacyTypeId, model)) != 0) return QmToolTrace(status, unit, __LINE__);
  out = QmCstPtr<QmBrepModel>::Adopt(model);
  return 0;
}

}  // namespace kernel::tools::brepconstructor
