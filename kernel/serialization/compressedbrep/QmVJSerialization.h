#pragma once
// QmVJSerialization and QmVJDeserialization: the writer and the reader
// state of one compressed B-rep body. The writer state counts the edges
// and vertices written in full and holds the index width W of the body;
// the reader state holds the edge and vertex tables by index (with their
// two numbering series), the reading mode, the co-edge to face and face
// orientation maps, the faces whose base content follows the topology and
// the records read, which live until the end of the body.
//
// Both work on the PRC stream of their owner. The streams' versions decide
// the layout: the writer writes the layout of the library's current
// version, the reader follows the authoring version of the data.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgCountedObject.h"
#include "core/QmTarget.h"
#include "serialization/compressedbrep/QmVJProgress.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmVertex.h"

class QmgSerialization;
class QmgDeserialization;
class QmCoEdge;
class QmEdge;
class QmFace;
class QmVertex;
class QmTarget;

class QM_KERNEL_API QmVJSerialization {
 public:
  QmVJSerialization() = default;
  explicit QmVJSerialization(QmgSerialization* owner) : m_pOwner(owner) {}
  QmVJSerialization(const QmVJSerialization&) = delete;
  QmVJSerialization& operator=(const QmVJSerialization&) = delete;
  virtual ~QmVJSerialization();

  QmgSerialization& Stream() const { return *m_pOwner; }
  // Resets the counters of one body.
  void ResetBody();

  QmCountedPtrArray<QmgCountedObject> m_aCodedEntities;
  QmgSerialization* m_pOwner = nullptr;
  uint32_t m_uiEdgesWritten = 0;
  uint32_t m_uiVerticesWritten = 0;
  uint32_t m_uiIndexWidth = 0;
  // The multiple of the body's tolerance that becomes the base tolerance.
  uint32_t m_uiToleranceFactor = 100;
  double m_dRequestedTolerance = 0.1;
  // The faces whose base content follows the topology block, in order.
  std::vector<QmFace*> m_aFacesWithBaseData;
  // Advanced per face analysed; a stop leaves the body to the plain form.
  QmVJProgress m_oProgress;
};

class QM_KERNEL_API QmVJDeserialization {
 public:
  QmVJDeserialization() = default;
  QmVJDeserialization(QmgDeserialization* owner, uint32_t authoringVersion)
      : m_pOwner(owner), m_uiAuthoringVersion(authoringVersion) {}
  QmVJDeserialization(const QmVJDeserialization&) = delete;
  QmVJDeserialization& operator=(const QmVJDeserialization&) = delete;
  virtual ~QmVJDeserialization();

  QmgDeserialization& Stream() const { return *m_pOwner; }
  uint32_t GetAuthoringVersion() const { return m_uiAuthoringVersion; }
  // The stream's error code; SetStatus sets one only when none is set.
  uint32_t GetStatus() const;
  void SetStatus(uint32_t code);
  // Empties the tables (releasing their references) and the counters.
  void ResetBody();

  // The index that the next edge read in full takes (iso: an iso face's
  // edge) and the advance of that counter.
  uint32_t NextEdgeIndex(bool iso) const;
  void AdvanceEdgeIndex(bool iso);
  // Grows the edge table to hold index; false when the index is past what
  // the body's header allows.
  bool ReserveEdge(uint32_t index);
  bool ReserveVertex(uint32_t index);

  QmCountedPtrArray<QmgCountedObject> m_aDecodedEntities;
  QmgDeserialization* m_pOwner = nullptr;
  uint32_t m_uiAuthoringVersion = 0;
  // 1 while the loops of a plain face are read, 0 for an iso face, -1
  // outside faces.
  int32_t m_iMode = -1;
  uint32_t m_uiIndexWidth = 0;
  uint32_t m_uiVertexCountA = 0;
  uint32_t m_uiEdgeCountB = 0;
  uint32_t m_uiRunningEdge = 0;
  uint32_t m_uiRunningVertex = 0;
  uint32_t m_uiFirstSeriesEdge = 0;
  uint32_t m_uiSecondSeriesEdge = 0;
  uint32_t m_uiFirstSeriesVertex = 0;
  uint32_t m_uiSecondSeriesVertex = 0;
  // The edge table with the co-edge registered for each edge (the first
  // co-edge that met it) and the vertex table.
  std::vector<QmCstPtr<QmEdge>> m_aEdges;
  std::vector<QmCoEdge*> m_aEdgeCoEdges;
  std::vector<QmCstPtr<QmVertex>> m_aVertices;
  // 1 once the vertex at the index has received its point.
  std::vector<uint8_t> m_aVertexHasPoint;
  QmVertex* m_pLastVertex = nullptr;
  std::unordered_map<const QmCoEdge*, QmFace*> m_oCoEdgeFaces;
  std::unordered_map<const QmFace*, uint8_t> m_oFaceOrientations;
  // Counted: a body read half-way may lose faces before the reader ends.
  std::vector<QmCstPtr<QmFace>> m_aFacesWithBaseData;
  // Records that live until the end of the body.
  std::vector<QmCstPtr<QmTarget>> m_aRecordsRead;
  // Composite records being read inside one another.
  uint32_t m_uiCompositeDepth = 0;
  // Advanced per face read; a stop fails the body.
  QmVJProgress m_oProgress;
};
