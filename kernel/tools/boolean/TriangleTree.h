#pragma once
// QmKernelTools::Boolean::Tessellated::TriangleTree: the box tree over the
// source triangles of a boolean solid's triangle faces (at most three per
// leaf), for the ray casting of the point classification. Building it also
// sets the box of every triangle face and of the solid (a polygon face
// keeps the box of its loops). It describes the solid as it
// was built: later cuts do not change it. Nodes are split as the queries
// reach them (the splits are those of a tree built ahead), so the parts
// of the solid no ray and no box query comes near stay unsplit.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "tools/boolean/FaceTriangle.h"
#include "tools/boolean/OrientedBoxTree.h"
#include "tools/spacepartitionning/SpacePartitionTree.h"

namespace QmKernelTools::Boolean::Tessellated {

class QM_KERNEL_API TriangleTree : public SpacePartition::Tree {
 public:
  TriangleTree() : Tree(3) {}
  ~TriangleTree() override;

  // Once, on a new tree. The status of the build.
  int32_t Initialize(Solid& solid);
  // The triangles (indices into m_aTriangles) of the leaves that the line,
  // or the ray, meets with the tolerance. A ray may leave the nodes not
  // split yet of at most wholeUpTo triangles whole (see
  // CollectNodesToScanAlongRay): their triangles then come in another
  // order, with more of them.
  int32_t CollectTriangles(const QmgVector3d& point, const QmgVector3d& direction, bool ray, double tolerance,
                           std::vector<uint32_t>& out, size_t wholeUpTo = 0);
  // The triangles (indices into m_aTriangles) whose box, grown by the
  // tolerance, may meet the line, in their order: a superset of those
  // whose grown box meets it, from a scan of every triangle instead of a
  // walk. A ray's walk splits every node it passes, and the few rays of a
  // classification pass the largest nodes, each split costing a pass over
  // its triangles with the split rule: the first queries scan instead.
  // False, with out emptied, once the scans made hold kScannedWhole times
  // the triangles (the caller then walks the tree).
  bool ScanTrianglesAlongLine(const QmgVector3d& point, const QmgVector3d& direction, double tolerance,
                              std::vector<uint32_t>& out);
  // The same for the box: the triangles whose box may meet it, a superset
  // of those whose box meets it, under the same count of scans, in a tree
  // of at most kBoxScannedMost triangles. A box is small: past that size
  // the few splits its walk asks cost less than scans of every box (a cut
  // of a sphere of 65,024 triangles asks thousands of near-surface boxes).
  bool ScanTrianglesInBox(const QmgBox& box, std::vector<uint32_t>& out);
  // The source triangles of the face (indices into its
  // m_aSourceTriangles) whose boxes may meet the box, in no set order: a
  // superset of those whose triangle box meets it. False when the tree
  // does not hold the face as it is now (another solid's face, source
  // triangles changed since, or points moved by the solid's transform);
  // the caller then searches without the tree.
  bool CollectFaceTrianglesInBox(const FaceTriangle& face, const QmgBox& box, std::vector<uint32_t>& out,
                                 int32_t& status);
  // The boxes of the face's source triangles, in their order, as the tree
  // measured them; null when the tree does not hold the face as it is now
  // (as for CollectFaceTrianglesInBox).
  const QmgBox* SourceTriangleBoxes(const FaceTriangle& face);
  // The solid's points moved or were renumbered, or its faces changed: the
  // elements no longer describe them for the box queries (the rays keep
  // the tree as it was built).
  void MarkPointsMoved() { m_bPointsMoved = true; }

  // The rays of the point classification: each reports the triangles it
  // tested exactly (their grown box met its line). Once the rays test many
  // each, more than kRayExactTestsMost on the mean over kRaysBeforeTurnedBoxes
  // rays at least (a fan of thin triangles about one point: every box
  // reaches the point), the tree of turned boxes is built from the solid's
  // points, and the rays take their triangles from it instead: every
  // triangle within the tolerance of a ray is among them, so the same ones
  // pass the exact test. Not once the points moved (the boxes here then no
  // longer describe the points the exact test reads).
  void NoteRayExactTests(uint64_t tests);
  bool WantsTurnedBoxes() const {
    return !m_bTurnedBoxesTried && !m_bPointsMoved && m_uiRays >= kRaysBeforeTurnedBoxes &&
           m_uiRayExactTests > kRayExactTestsMost * m_uiRays;
  }
  // Builds the tree of turned boxes over the triangles' points in the solid.
  void BuildTurnedBoxes(const Solid& solid);
  // The triangles (indices into m_aTriangles) within the tolerance of the
  // ray, a superset, from the tree of turned boxes; false when it is not
  // built (or the points moved since).
  bool CollectTurnedAlongRay(const QmgVector3d& origin, const QmgVector3d& direction, double tolerance,
                             std::vector<uint32_t>& out) const;
  // The rays noted and the exact tests they reported, and the rays that
  // took their triangles from the turned boxes.
  uint64_t Rays() const { return m_uiRays; }
  uint64_t RayExactTests() const { return m_uiRayExactTests; }
  uint64_t TurnedBoxRays() const { return m_uiTurnedRays; }

  std::vector<TriangleVertexIndices> m_aTriangles;

 private:
  // Per face of the solid (by its place in the face list when the tree was
  // built): the face, its first element and its element count, and
  // whether the face's source triangles were found to be the elements'.
  struct FaceRange {
    const FaceTriangle* m_pFace = nullptr;
    uint32_t m_uiFirst = 0;
    uint32_t m_uiCount = 0;
    bool m_bChecked = false;
  };
  // The face's range when the tree holds the face as it is now, else null.
  FaceRange* RangeOf(const FaceTriangle& face);

  // See ScanTrianglesAlongLine.
  static constexpr uint64_t kScannedWhole = 32;
  static constexpr size_t kBoxScannedMost = 16384;
  uint64_t m_uiScannedTriangles = 0;
  std::vector<FaceRange> m_aFaceRanges;
  std::vector<SpacePartition::TreeNode*> m_aLeaves;
  bool m_bPointsMoved = false;
  // See NoteRayExactTests.
  static constexpr uint64_t kRaysBeforeTurnedBoxes = 32;
  static constexpr uint64_t kRayExactTestsMost = 64;
  uint64_t m_uiRays = 0;
  uint64_t m_uiRayExactTests = 0;
  mutable uint64_t m_uiTurnedRays = 0;
  OrientedBoxTree m_sTurnedBoxes;
  bool m_bTurnedBoxesTried = false;
};

}  // namespace QmKernelTools::Boolean::Tessellated
