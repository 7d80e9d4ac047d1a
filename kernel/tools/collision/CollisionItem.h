#pragma once
// QmKernelTools::Collision::QmItem: one representation item of a clash
// check (a B-rep or a poly B-rep model with its world placement), with the
// tessellation it is checked on and its triangle trees: one over every
// face, and one per face built on first use (for a B-rep item from a finer
// tessellation of that face alone).
//
// Statuses: 0; 20 a wrong item kind; 200 no tessellation, or a point that
// is not a finite float once placed (not a number, or a placement beyond
// the float range); -1 a tessellation that cannot be made or indexed. Failures are traced with the source
// tools/collision/collision_item.
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgCountedObject.h"

class Qm3DTessData;
class QmMatrix;
class QmRepresentationItem;

namespace QmKernelTools::SpacePartition {
class FaceTriangleTree;
}

namespace QmKernelTools::Collision {

class QM_KERNEL_API QmItem : public QmgCountedObject {
 public:
  // Releases out first; 20 unless the item is exactly a B-rep model or a
  // poly B-rep model; the status of Initialize.
  static uint32_t Create(const QmCstPtr<QmRepresentationItem>& item, const std::shared_ptr<QmMatrix>& placement,
                         QmCstPtr<QmItem>& out);
  ~QmItem() override;

  // The item's tessellation (a B-rep model with exact geometry is
  // tessellated again for the check) and the tree over all its faces.
  uint32_t Initialize();
  // The item's tessellation when it is a 3D one, else null.
  Qm3DTessData* GetCurrentTessellation() const;
  // A tessellation at least as fine as the accuracy (made once for the
  // finest accuracy asked), or null when it cannot be made.
  Qm3DTessData* GetTessellation(double accuracy);
  // The face's own triangle tree, built on first use. 0, 200 or -1.
  uint32_t GetFaceTree(uint32_t face, double accuracy, SpacePartition::FaceTriangleTree*& out);
  // The same representation item with equal placements (a missing one is
  // the identity).
  bool IsSameAs(const QmItem& other) const;
  void SetGroup(uint32_t group, uint32_t index) {
    m_uiGroup = group;
    m_uiIndex = index;
  }
  const QmMatrix* GetPlacement() const { return m_pPlacement.get(); }

  QmCstPtr<QmRepresentationItem> m_pItem;
  std::shared_ptr<QmMatrix> m_pPlacement;
  uint32_t m_uiGroup = 0xFFFFFFFFu;
  uint32_t m_uiIndex = 0xFFFFFFFFu;
  SpacePartition::FaceTriangleTree* m_pTree = nullptr;
  std::vector<SpacePartition::FaceTriangleTree*> m_aFaceTrees;
  double m_dChordHeight = 0.0;
  uint32_t m_uiFaceCount = 0;
  bool m_bTessellationOnly = true;
  bool m_bSolid = false;
  QmCstPtr<Qm3DTessData> m_pFineTessellation;
  double m_dFineChordHeight = std::numeric_limits<double>::max();

 private:
  QmItem(const QmCstPtr<QmRepresentationItem>& item, const std::shared_ptr<QmMatrix>& placement);
  bool HasBrepData() const;
};

}  // namespace QmKernelTools::Collision
