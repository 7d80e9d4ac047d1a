#pragma once
// RepairTJunction: removes the T-junctions of one stored tessellation. The
// triangles owning free edges are found; while two free edges sharing a
// vertex form a junction, the triangle owning the longer edge is split at
// the far end of the other, which closes the short edge and, where a
// neighbour has it, the rest of the split edge. New junctions are looked
// for whenever the queue has run empty. The split triangles are replaced in
// the index array at the end (TessellationUpdater) and the new normals and
// texture coordinates appended; no point is moved or added.
//
// One repair, run once, per tessellation and item.
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <unordered_map>
#include <vector>

#include "base/QmKernelExport.h"
#include "tessellation/QmPoolOfSharedVectorUpdate.h"
#include "tools/repair/tessellation/tjunction/TJunction.h"
#include "tools/repair/tessellation/tjunction/TriangleWithEdges.h"
#include "transformation/QmMatrix.h"

class Qm3DTessData;

namespace QmKernelTools::Repair::Tessellation {

class QM_KERNEL_API RepairTJunction {
 public:
  // The tolerance is already that of the item; the placement scales the
  // detection once more.
  RepairTJunction(Qm3DTessData& tessellation, const QmMatrix& placement, double tolerance, double angularTolerance);
  RepairTJunction(const RepairTJunction&) = delete;
  RepairTJunction& operator=(const RepairTJunction&) = delete;

  // 0; 20 (traced) for a face that is not made of plain triangles or a
  // triangle past the coordinates, before any change; -1 (traced) when the
  // splits do not come to an end; the failure of a step or of the update
  // otherwise (the index array is only written by the update).
  int32_t Run();

  uint32_t GetNumberOfSplits() const { return m_uiSplits; }

 private:
  using TriangleList = std::list<TriangleWithEdges>;

  int32_t BuildFreeEdges();
  int32_t FindTJunctions();
  int32_t ApplyTJunction(TJunction& junction);
  int32_t AddNewTriangle(std::unique_ptr<TriangleWithEdges> triangle);
  int32_t Commit();

  void Register(TriangleEdge* edge);
  void Unregister(const EdgeKey& key);
  // Keeps the edge counts of the triangles in the two lists searched for
  // the far edge.
  void Index(const TriangleWithEdges& triangle, int delta);
  TriangleList::iterator Append(TriangleList& list, const TriangleWithEdges& triangle);

  Qm3DTessData* m_pTessellation;
  QmMatrix m_oPlacement;
  TriangleList m_lFreeEdgeTriangles;
  std::deque<TJunction> m_dPending;
  std::map<uint32_t, std::vector<TriangleEdge*>> m_mFreeEdgesByVertex;
  TriangleList m_lRemoved;
  TriangleList m_lNewWithFreeEdges;
  TriangleList m_lNew;
  TriangleList m_lDiscarded;
  std::unordered_map<const TriangleWithEdges*, TriangleList::iterator> m_mPlaces;
  std::map<EdgeKey, uint32_t> m_mListedEdges;
  QmPoolOfSharedVector3dUpdate m_oNormals;
  QmPoolOfSharedVector2dUpdate m_oTextures;
  double m_dTolerance;
  double m_dAngularTolerance;
  uint32_t m_uiSplits = 0;
};

}  // namespace QmKernelTools::Repair::Tessellation
