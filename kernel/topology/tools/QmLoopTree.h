#pragma once
// The boundary of a face in its parameter plane as box trees, for the ray
// classification of points (QmFaceIntersectWithUVRay). One QmLoopTree per
// loop holds, in loop order, the tree of each co-edge's parameter curve and
// the tree of the straight segment that closes the gap after it at the
// vertex, with a box around all of them. On a periodic surface the co-edges
// of a loop may lie in different periods: they are shifted by whole periods
// first, so that each loop forms one continuous chain.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

class QmCoEdge;
class QmFace;
class QmLoop;
class QmgBSplineCurveTree;

// Type ids of what an entry stands for.
inline constexpr uint32_t kQmCoEdgeTreeOfCoEdge = 1000007;
inline constexpr uint32_t kQmCoEdgeTreeOfVertex = 1000002;
inline constexpr uint32_t kQmCoEdgeTreeUnset = 10000;

// One element of a loop's boundary: a co-edge's curve or a gap segment.
// The tree's user record is this entry.
struct QM_KERNEL_API QmCoEdgeTree {
  QmCoEdgeTree() = default;
  QmCoEdgeTree(const QmCoEdgeTree&) = delete;
  QmCoEdgeTree& operator=(const QmCoEdgeTree&) = delete;
  ~QmCoEdgeTree();
  std::size_t GetMemorySize() const;

  uint32_t m_uiKind = kQmCoEdgeTreeUnset;
  // Running number of the co-edge in its face (a gap segment: the co-edge
  // it follows).
  uint32_t m_uiIndex = 0;
  bool m_bFlag = false;
  QmgBSplineCurveTree* m_pTree = nullptr;  // owned
};

// Offsets of whole periods (u, v), one per co-edge of a loop, or none.
using QmCoEdgeUVOffsets = std::vector<QmgVector2d>;

class QM_KERNEL_API QmLoopTree {
 public:
  QmLoopTree() = default;
  QmLoopTree(const QmLoopTree&) = delete;
  QmLoopTree& operator=(const QmLoopTree&) = delete;
  ~QmLoopTree();

  // The entries of the loop (nothing when the tree already has some); the
  // running co-edge number goes up by one per co-edge.
  uint32_t Build(const QmLoop& loop, const QmCoEdgeUVOffsets& offsets, uint32_t& number);
  // The entry of the co-edge's parameter curve, moved by the offset (the
  // co-edge's curve is never changed). 200 without a parameter curve.
  uint32_t AddCoEdge(const QmCoEdge& coEdge, const QmgVector2d* offset, uint32_t number);
  // The entry of the gap segment from start to end, also when they coincide.
  uint32_t AddVertexSegment(const QmgVector3d& start, const QmgVector3d& end, uint32_t number, bool flag);

  const QmTArray<QmCoEdgeTree*>& GetEntries() const { return m_aEntries; }
  const QmgBox& GetBox() const { return m_oBox; }
  std::size_t GetMemorySize() const;

 private:
  uint32_t Append(QmCoEdgeTree* entry, QmgBSplineCurveTree* tree);

  QmTArray<QmCoEdgeTree*> m_aEntries;
  QmgBox m_oBox;
};

namespace QmBrepDataTools {

// One loop tree per loop of the face, in the face's loop order, into an
// empty array (an array with entries is left as it is). 3 when a co-edge
// outside the point loops lacks its parameter curve; a point loop (a vertex
// without parameter curve) encloses nothing and gets an empty tree.
QM_KERNEL_API uint32_t BuildLoopTrees(QmTArray<QmLoopTree*>& trees, const QmFace& face);
// The offsets of whole periods that make the loop one chain in the
// parameter plane: empty on a surface periodic in neither direction, or
// when no co-edge anchors the chain. Always 0.
QM_KERNEL_API uint32_t ComputeCoEdgeUVOffsets(const QmLoop& loop, const QmgDomain& domain, bool periodicU,
                                              bool periodicV, QmCoEdgeUVOffsets& offsets);
// Deletes every loop tree of the array and frees its storage.
QM_KERNEL_API void DeleteLoopTrees(QmTArray<QmLoopTree*>& trees);
QM_KERNEL_API std::size_t GetLoopTreesMemorySize(const QmTArray<QmLoopTree*>& trees);

}  // namespace QmBrepDataTools
