#pragma once
// QmKernelTools::HLR::HLRObjectData: what the hidden-line faces of one
// model share: its tessellation, placement, projected points, face and
// edge index, smooth edges and face tags.
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "tools/map/FaceEdgeIndex.h"
#include "transformation/QmMatrix.h"

class Qm3DTessData;
class QmEdge;
class QmFace;

namespace QmKernelTools::HLR {

class HLRMap;

class QM_KERNEL_API HLRObjectData {
 public:
  HLRObjectData(const HLRObjectData&) = delete;
  HLRObjectData& operator=(const HLRObjectData&) = delete;
  ~HLRObjectData();

  // A new object data with a copy of the placement, appended to the map's
  // list (which owns it). 200 without tessellation.
  static int32_t Create(HLRMap& map, Qm3DTessData* tessellation, const QmMatrix* placement, uint32_t objectId,
                        bool solid, const QmTArray<int>& faceTags, HLRObjectData*& out);

  // The points placed and projected into view coordinates, once; whether
  // every projected coordinate is finite.
  bool ProjectCoordinates(const HLRMap& map);
  // The tag of the face number; past the tags the first one, without tags 0.
  int32_t GetTag(uint32_t faceNumber) const;
  // The B-rep edge of the wire id and whether it is a smooth edge.
  QmEdge* LookupEdge(uint32_t wireId, bool& smooth) const;
  // The B-rep face of the face number and whether the index flags it.
  QmFace* LookupFace(uint32_t faceNumber, bool& flagged) const;
  // Whether the index flags the face number.
  bool IsFaceFlagged(uint32_t faceNumber) const;

  QmCstPtr<Map::FaceEdgeIndex> m_pIndex;
  std::unique_ptr<std::unordered_set<const QmEdge*>> m_pSmoothEdges;
  QmTArray<int> m_aFaceTags;
  HLRMap* m_pMap = nullptr;
  std::unique_ptr<QmMatrix> m_pPlacement;
  Qm3DTessData* m_pTessellation = nullptr;
  uint32_t m_uObjectId = 0;
  uint8_t m_bSolid = 0;
  std::vector<float> m_aProjected;
  uint8_t m_bProjected = 0;
  uint8_t m_bFinite = 0;

 private:
  HLRObjectData() = default;
};

}  // namespace QmKernelTools::HLR
