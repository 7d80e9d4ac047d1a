#pragma once
// QmKernelTools::Collision::QmCollision: one pair of clash-check items and
// its result: a simultaneous descent of the two items' triangle trees
// finds the triangle pairs nearer than a search distance; each is judged at
// once (items without exact geometry, or a face pair) or refined on the
// two faces it belongs to with finer face trees (QmCollisionFaceFace).
// Touching closed solids are measured by how deep they interfere; pairs
// that do not touch are tested for containment by ray parity. The
// minimum distance is the smallest over every triangle pair found.
//
// Result states: -1 nothing found (or not computed), -2 failed, 0
// clearance, 1 contact, 2 touching with a light interference, 3 clash, 4
// item A inside item B, 5 item B inside item A.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgCountedObject.h"
#include "tools/collision/CollisionItem.h"

class Qm3DTessData;

namespace QmKernelTools::SpacePartition {
class FaceTriangleTree;
}

namespace QmKernelTools::Collision {

inline constexpr int32_t kQmCollisionNone = -1;
inline constexpr int32_t kQmCollisionFailed = -2;
inline constexpr int32_t kQmCollisionClearance = 0;
inline constexpr int32_t kQmCollisionContact = 1;
inline constexpr int32_t kQmCollisionLightInterference = 2;
inline constexpr int32_t kQmCollisionClash = 3;
inline constexpr int32_t kQmCollisionAInsideB = 4;
inline constexpr int32_t kQmCollisionBInsideA = 5;

class QM_KERNEL_API QmCollision : public QmgCountedObject {
 public:
  // Both items are required (a missing one is refused by the manager).
  QmCollision(const QmCstPtr<QmItem>& a, const QmCstPtr<QmItem>& b, double clearance, double contactTolerance,
              double interferenceThreshold, double accuracy);
  ~QmCollision() override = default;

  // The whole computation: 0, or the status of the first failure (the
  // state is then -2).
  uint32_t Compute();
  // Groups and indexes of both items: 0; 200 when an item is missing.
  uint32_t GetItemIndices(uint32_t& groupA, uint32_t& indexA, uint32_t& groupB, uint32_t& indexB) const;

  QmCstPtr<QmItem> m_pItemA;
  QmCstPtr<QmItem> m_pItemB;
  int32_t m_iState = kQmCollisionNone;
  double m_dClearance;
  double m_dContactTolerance;
  double m_dInterferenceThreshold;
  double m_dSearchDistance;
  double m_dMinDistance = -1.0;
  double m_dAccuracy;

 protected:
  virtual SpacePartition::FaceTriangleTree* GetTree(bool first);
  virtual bool IsFaceLevel() const { return false; }
  virtual uint32_t Prepare();

  uint32_t Traverse();
  uint32_t ProcessTrianglePair(double distance, uint32_t faceA, uint32_t faceB);
  bool ComputeTrianglePairDistance(const SpacePartition::FaceTriangleTree& treeA, uint32_t a,
                                   const SpacePartition::FaceTriangleTree& treeB, uint32_t b, double& distance) const;
  uint32_t ClassifyContainment(int32_t& state);
  uint32_t MeasureInterference();
  // The thickness of the solids' common part (0 when they share none),
  // taken as the smaller of six times its volume over its area and its
  // box's smallest side. 0 or the status of a failing step.
  uint32_t MeasureCommonThickness(Qm3DTessData& meshA, Qm3DTessData& meshB, double& thickness) const;
  bool IsFacePairDone(uint32_t faceA, uint32_t faceB) const;
  void SetFacePairDone(uint32_t faceA, uint32_t faceB);

  // One flag per (face of A, face of B), row by row.
  std::vector<bool> m_aFacePairs;
  uint32_t m_uiFacePairColumns = 0;
};

// The refinement of one face pair of a pair of items on the faces' own
// trees.
class QM_KERNEL_API QmCollisionFaceFace : public QmCollision {
 public:
  QmCollisionFaceFace(const QmCollision& parent, uint32_t faceA, uint32_t faceB);
  uint32_t Run() { return Traverse(); }

  uint32_t m_uiFaceA;
  uint32_t m_uiFaceB;

 protected:
  SpacePartition::FaceTriangleTree* GetTree(bool first) override;
  bool IsFaceLevel() const override { return true; }
  uint32_t Prepare() override;
};

}  // namespace QmKernelTools::Collision
