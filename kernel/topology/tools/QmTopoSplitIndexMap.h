#pragma once
// QmTopoSplitIndexMap: the way back from the faces and co-edges of bodies
// whose faces were split to those of the bodies before the split. It is
// built from the split-origin tags that the split leaves on the new
// topology (additional data of kind 106 holding integers: on a face its
// source face's index; on an edge pairs of a source face index and the
// co-edge's index in that source face), and keeps only what differs from
// the identity.
//
// Faces are numbered as QmBrepData::GetFaces gives them, co-edges within
// a face as QmFace::GetCoEdgePointers. Built on one thread; once the last
// body is added, FindSourceIndices may be called from several threads.
#include <cstdint>
#include <map>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgCountedObject.h"
#include "qmkgeom/QmgCountedPtr.h"

class QmBrepData;
class QmFace;

// A co-edge index with no counterpart before the split (a co-edge on an
// edge the split made), and a face not yet given its source.
inline constexpr uint32_t kQmSplitIndexNone = 0xFFFFFFFFu;

// One face of a split body: its source face and the co-edge indexes.
class QM_KERNEL_API TopoSplitIndexMap_Face : public QmgCountedObject {
 public:
  TopoSplitIndexMap_Face() = default;
  ~TopoSplitIndexMap_Face() override;
  // Fills the entry from the face's co-edges and their edges' tags: 0; 200
  // for a null co-edge; -1 for a tag of the wrong shape or without a pair
  // for the source face; a failure of the co-edge collection.
  uint32_t Build(const QmFace& face, uint32_t sourceFace);

  uint32_t m_uiSourceFace = kQmSplitIndexNone;
  std::map<uint32_t, uint32_t> m_mapCoEdges;
  // True while every co-edge keeps its index.
  bool m_bCoEdgesKept = true;
};

// One split body: its faces that do not map to themselves.
class QM_KERNEL_API TopoSplitIndexMap_Brep : public QmgCountedObject {
 public:
  TopoSplitIndexMap_Brep() = default;
  ~TopoSplitIndexMap_Brep() override;
  // Fills the entry from the body's faces: 0, 200 for a null face, -1 for a
  // face tag of the wrong shape, or a failing step's status.
  uint32_t Build(const QmBrepData& body);

  std::map<uint32_t, QmgCountedPtr<TopoSplitIndexMap_Face>> m_mapFaces;
};

class QM_KERNEL_API QmTopoSplitIndexMap : public QmgCountedObject {
 public:
  QmTopoSplitIndexMap() = default;
  QmTopoSplitIndexMap(const QmTopoSplitIndexMap&) = delete;
  QmTopoSplitIndexMap& operator=(const QmTopoSplitIndexMap&) = delete;
  ~QmTopoSplitIndexMap() override;

  // Builds the entry of the split body under the caller's item index (a
  // body whose faces all map to themselves stores nothing; a second call
  // for an index replaces its entry). 0, or the failure of the build with
  // the map unchanged.
  uint32_t AddBrep(const QmBrepData& body, uint32_t item);
  // Translates the face and co-edge indexes of the item's split body in
  // place into those before the split. True when something was
  // translated; a co-edge index may become kQmSplitIndexNone. False, both
  // unchanged, when the item or the face has no entry.
  bool FindSourceIndices(uint32_t item, uint32_t& face, uint32_t& coEdge) const;

  std::map<uint32_t, QmgCountedPtr<TopoSplitIndexMap_Brep>> m_mapBreps;
};
