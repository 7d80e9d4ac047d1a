#pragma once
// QmKernelTools::HLR::HLRFace: one face record of a model's tessellation in
// the hidden-line computation (or the back-facing part of one): its
// triangles, the edges on its boundary, the silhouettes between its front-
// and back-facing parts, and its trees over triangles and edges.
//
// Edge ownership: an edge belongs to the faces that list it. A face that
// goes detaches its edges: an edge of which it is the first face is
// destroyed when it has no second face, else the second becomes the first;
// the second face is cleared. Silhouettes belong to the front-facing half,
// which destroys them; the back-facing half only refers to them. A face
// whose triangles all turn one way owns the outline across them alone.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "tools/hlr/HLREdge2DTree.h"
#include "tools/hlr/HLRElement.h"
#include "tools/hlr/HLRTriangleTree.h"
#include "tools/spacepartitionning/QmIndexPairs.h"

namespace QmKernelTools::HLR {

class HLREdge;
class HLRObjectData;

// The edges made for the wire ids of one model (wire id -> edge).
using HLREdgeMap = std::unordered_map<uint32_t, HLREdge*>;

class QM_KERNEL_API HLRFace : public HLRElement {
 public:
  static constexpr uint8_t kTrianglesBuilt = 1;
  // Faces with more edges get an edge tree.
  static constexpr uint32_t kEdgeTreeThreshold = 50;

  HLRFace(HLRObjectData* objectData, uint32_t faceIndex);
  ~HLRFace() override;

  // The face of the face number with its edges from the face's wires (the
  // wire ids taken in turn from the list through the shared counter, the
  // edges of shared ids through the edge map); a face without wire edges
  // gets its boundary from its triangles. 200 when it cannot be made or
  // its record is missing.
  static int32_t Create(HLRObjectData* objectData, uint32_t faceIndex, HLREdgeMap& edgeMap,
                        const QmTArray<uint32_t>& wireIds, uint32_t& wireCounter, HLRFace*& out);

  uint32_t GetType() const override { return kHLRClassFace; }
  const char* GetClassName() const override { return "HLRFace"; }
  bool IsKindOf(uint32_t id) const override { return id == kHLRClassFace || id == kHLRClassElement; }
  int32_t GetKindOfDepth(uint32_t id) const override {
    return id == kHLRClassFace ? 0 : id == kHLRClassElement ? 1 : -1;
  }
  const QmgBox* GetBoundingBox() const override { return &m_sBox; }
  // Not outside the view, and not the back of a closed solid.
  bool CanHide() const override;
  bool IsOfSolid() const override;
  uint32_t GetState() const override { return m_uState; }
  int32_t SplitByOrientation(HLRElement*& backHalf) override;
  int32_t PrepareForHLR() override;
  int32_t ComputeVisibilityAgainst(HLRElement* other) override;
  int32_t ClipToView(const HLRMap& map) override;
  int32_t ClassifyEdges(const HLRMap& map) override;
  int32_t GetTag() const override;

  int32_t BuildEdges(HLREdgeMap& edgeMap, const QmTArray<uint32_t>& wireIds, uint32_t& wireCounter);
  int32_t BuildTriangles();
  int32_t BuildBoundaryEdges();
  // The edge list, then the silhouette list.
  void GetEdges(std::vector<HLREdge*>& out) const;
  uint32_t GetNumberOfEdges() const { return static_cast<uint32_t>(m_aEdges.size() + m_aSilhouettes.size()); }
  // Whether the face lies in front of the view point p and covers it:
  // a point on the face's own surface is not hidden by it; one behind the
  // sliver that a boundary chord cuts off the curved rim is.
  bool IsPointHidden(const double p[3]) const;

  uint8_t m_ucFlags = 0;
  HLRObjectData* m_pObjectData = nullptr;
  uint32_t m_uFaceIndex = 0;
  std::vector<uint32_t> m_aTriangles;  // three coordinate offsets each
  std::vector<uint32_t> m_aNormals;    // the corners' normal offsets, until the split by orientation
  std::vector<HLREdge*> m_aEdges;
  std::vector<HLREdge*> m_aSilhouettes;
  uint32_t m_uState = kHLRVisible;
  bool m_bOwnsSilhouettes = true;
  // Its triangles lie in one plane (set when prepared): a plane maps one to
  // one onto the picture, so the face covers none of its own edges.
  bool m_bFlat = false;
  QmgBox m_sBox;
  HLRTriangleTree m_sTriangleTree;
  HLREdge2DTree m_sEdgeTree;

 private:
  int32_t RunPairTest(HLRFace& other);
  // A segment of an edge and the half of a face split by orientation
  // it goes to (1 the front, 0 the back).
  struct PlacedSegment {
    SpacePartition::IndexPair segment;
    int8_t side;
  };
  int32_t DivideEdge(HLREdge* edge, const std::vector<PlacedSegment>& placed, HLRFace& backFace);
};

}  // namespace QmKernelTools::HLR
