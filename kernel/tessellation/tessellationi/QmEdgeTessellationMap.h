#pragma once
// QmEdgeTessellationMap: the shared tessellations of a body's (or a part's)
// edges. The face that tessellates an edge first stores its polyline with
// the points' pool indexes; the second face takes the same points, so both
// faces share the pool points along the edge. Each edge also gets a
// sequence number, carried by the stripes of both faces. The pass number
// (raised by the driver for every body's face pass) tells records stored
// with an earlier pool from those of this pass.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmMapPtrToPtr.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/tessellationi/QmEdgeTessPoint.h"

class QmEdge;
class QmSolidFaceTessData;
class QmStripe;
class QmgSurface;

// One edge's shared tessellation, owned by the map.
struct QmEdgeTessellation {
  QmEdgeTessPointArray m_aPoints;
  // What a record of an earlier pass becomes: kept with its pool indexes
  // reset (0), or dropped (1).
  uint8_t m_ucRebuild = 0;
  QmArrayBase<QmCstPtr<QmStripe>> m_aStripes;
  const QmgSurface* m_pSurface = nullptr;  // not counted
  QmCstPtr<QmSolidFaceTessData> m_pFaceTessellation;
  uint32_t m_uiPass = 0;
};

class QM_KERNEL_API QmEdgeTessellationMap : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmEdgeTessellationMap)

 public:
  QmEdgeTessellationMap() = default;
  QmEdgeTessellationMap(const QmEdgeTessellationMap&) = delete;
  QmEdgeTessellationMap& operator=(const QmEdgeTessellationMap&) = delete;
  // Destroys every record, then both maps.
  ~QmEdgeTessellationMap() override;

  // Creates the edge map and the edge-number map, their tables sized for
  // about the edges given (0: the maps' default size).
  void Init(uint64_t expectedEdges = 0);
  bool IsInitialised() const { return m_pEdges != nullptr && m_pNumbers != nullptr; }

  // The edge's record, or null.
  QmEdgeTessellation* Find(const QmEdge* edge) const;
  // Stores a new record for the edge (a former one is destroyed) with the
  // current pass number and returns it.
  QmEdgeTessellation* Store(const QmEdge* edge);
  // Removes the edge's record and destroys it: true when there was one.
  bool Remove(const QmEdge* edge);
  // Takes the edge's record out of the map without destroying it (null
  // when there is none): the caller owns it, until it is put back.
  QmEdgeTessellation* Detach(const QmEdge* edge);
  // Puts a detached record back as the edge's (a record stored since is
  // destroyed).
  void Attach(const QmEdge* edge, QmEdgeTessellation* record);
  // A record of an earlier pass: its pool indexes reset to -1 (rebuild
  // flag clear), or removed and destroyed (flag set). Records of this pass
  // are left alone.
  void RefreshIfOld(const QmEdge* edge);
  uint64_t GetRecordCount() const { return m_pEdges != nullptr ? m_pEdges->GetCount() : 0; }

  uint32_t GetPass() const { return m_uiPass; }
  void NextPass() { ++m_uiPass; }

  QmMapPtrToPtr* m_pNumbers = nullptr;
  QmMapPtrToPtr* m_pEdges = nullptr;
  uint32_t m_uiPass = 0;
  // The map of one face meshed alone: its edges are cut for that face only,
  // and other faces cut the same edges again on their own (so halving's
  // nested points are kept, on which such cuts meet).
  bool m_bOneFace = false;
};

// Releases the record's face tessellation and stripes and frees its
// points; with freeRecord, also the record.
QM_KERNEL_API void DestroyEdgeTessellation(QmEdgeTessellation* record, bool freeRecord);
// Deletes both maps of the edge map (records are not destroyed).
QM_KERNEL_API void FreeEdgeTessellationMaps(QmEdgeTessellationMap& map);
// The edge's new sequence number (the number of edges numbered before it).
// Callers look the edge up first.
QM_KERNEL_API uint32_t AssignEdgeNumber(QmEdgeTessellationMap& map, const QmEdge* edge);
// The edge's number, or 0xFFFFFFFF when it has none.
QM_KERNEL_API uint32_t FindEdgeNumber(const QmEdgeTessellationMap& map, const QmEdge* edge);
