#include "geomlib/cache/GxBrepCache.h"

#include <initializer_list>

#include "geomlib/cache/GxTree.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxCEdge.h"
#include "geomlib/topology/GxCFace.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxVertex.h"

GxBrepCache::GxBrepCache(GxObject* object) {
  if (object != nullptr && object->IsKindOf(kGxClassBrep)) m_pBrep = static_cast<GxBrep*>(object);
}

GxBrepCache::~GxBrepCache() { DeleteTrees(); }

void GxBrepCache::DeleteTrees() {
  delete m_pVertices;
  delete m_pEdges;
  delete m_pFaces;
  m_pVertices = nullptr;
  m_pEdges = nullptr;
  m_pFaces = nullptr;
}

namespace {

// Inserts the box grown by the tolerance; an empty box has nothing to
// index.
GxStatus stInsert(GxTree* tree, GxExtent3d box, double tolerance, void* payload) {
  if (box.IsEmpty()) return kGxSuccess;
  box.Enlarge(tolerance);
  return tree->Insert(box, payload, 0);
}

template <typename T>
void stChildren(const GxOwningTopology* list, GxTA<T*>& children) {
  children.SetSize(0);
  if (list != nullptr) list->GetChildrenAs(children);
}

}  // namespace

GxStatus GxBrepCache::Build() {
  if (m_pBrep == nullptr) return kGxBadArgument;
  DeleteTrees();
  GxExtent3d root;
  GxStatus status = m_pBrep->GetBoundingBox(&root);
  if (status != kGxSuccess) return status;
  // A B-rep without geometry gets a root about the origin.
  if (root.IsEmpty()) root = GxExtent3d{{0, 0, 0}, {0, 0, 0}};
  root.Enlarge(100.0 * m_pBrep->GetTolerance());
  const GxVector3d half = 0.5 * (root.m_oMax - root.m_oMin);
  root.m_oMin = root.m_oMin - half;
  root.m_oMax = root.m_oMax + half;
  GxContext* context = GetContext();
  GxTree* trees[3] = {new (context) GxTree(root), new (context) GxTree(root), new (context) GxTree(root)};
  m_pVertices = trees[0];
  m_pEdges = trees[1];
  m_pFaces = trees[2];
  if (trees[0] == nullptr || trees[1] == nullptr || trees[2] == nullptr) {
    DeleteTrees();
    return kGxOutOfMemory;
  }
  const auto fail = [this](GxStatus failed) {
    DeleteTrees();
    return failed;
  };
  GxTA<GxVertex*> vertices;
  stChildren(m_pBrep->GetVertexList(), vertices);
  for (uint32_t i = 0; i < vertices.GetCount(); ++i) {
    GxExtent3d box;
    box.Add(vertices[i]->GetPoint());
    status = stInsert(m_pVertices, box, vertices[i]->GetTolerance(), vertices[i]);
    if (status != kGxSuccess) return fail(status);
  }
  // Edges and faces owning their geometry, then the compounds, which own
  // theirs while they have it.
  GxTA<GxEdge*> edges;
  for (const GxOwningTopology* list : {m_pBrep->GetEdgeList(), m_pBrep->GetCEdgeList()}) {
    stChildren(list, edges);
    for (uint32_t i = 0; i < edges.GetCount(); ++i) {
      const GxEdge& edge = *edges[i];
      if (edge.GetCurve() == nullptr || GxGetGeometryOwner(edge.GetCurve()) != &edge) continue;
      GxExtent3d box;
      status = edge.GetCurveBox(&box);
      if (status == kGxSuccess) status = stInsert(m_pEdges, box, edge.GetTolerance(), edge.GetCurve());
      if (status != kGxSuccess) return fail(status);
    }
  }
  GxTA<GxFace*> faces;
  for (const GxOwningTopology* list : {m_pBrep->GetFaceList(), m_pBrep->GetCFaceList()}) {
    stChildren(list, faces);
    for (uint32_t i = 0; i < faces.GetCount(); ++i) {
      const GxFace& face = *faces[i];
      if (face.GetSurface() == nullptr || GxGetGeometryOwner(face.GetSurface()) != &face) continue;
      // A compound has no boundary of its own: its surface over its box;
      // so is a face without loops, which its box alone bounds, on a
      // surface straight in a direction (its boundary's box is empty).
      GxExtent3d box;
      status = face.IsKindOf(kGxClassCFace)
                   ? face.GetSurface()->ComputeBoundingVolume(face.GetParameterBox(), &box, nullptr)
                   : face.GetBoundingBox(&box);
      if (status == kGxSuccess && box.IsEmpty())
        status = face.GetSurface()->ComputeBoundingVolume(face.GetParameterBox(), &box, nullptr);
      if (status == kGxSuccess) status = stInsert(m_pFaces, box, face.GetTolerance(), face.GetSurface());
      if (status != kGxSuccess) return fail(status);
    }
  }
  return kGxSuccess;
}
