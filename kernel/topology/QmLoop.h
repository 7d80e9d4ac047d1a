#pragma once
// QmLoop: a closed chain of co-edges bounding a face (type id 1000008, PRC
// 148), and its computed forms QmComputedLoop (1000015, PRC 148) and
// QmOuterLoop (1000016, PRC 140; never written to PRC), which add nothing
// to it.
//
// The co-edges are kept in chain order (the end of each meets the start of
// the next, the last meets the first). The loop keeps a plain pointer to
// the surface of the face that holds it, so that its co-edges evaluate
// their UV curves without going up to the face. A point loop (vertex
// loop) has one co-edge whose edge starts and ends at one vertex and has
// no geometry: it marks an apex or a pole.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmTopoItem.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"
#include "topology/QmCoEdge.h"

class QmFace;
class QmBrepData;
class QmVertex;
class QmTopoContext;
class QmTessData;
class QmGraphicParameters;
class QmgSurface;
class ZRVQVisitor;

class QM_KERNEL_API QmLoop : public QmTopoItem {
  QM_IDENTITY(QmLoop)

 public:
  // No co-edges, orientation 2, no surface.
  QmLoop() = default;
  explicit QmLoop(uint8_t orientation) : m_ucOrientation(orientation) {}
  QmLoop(const QmLoop&) = delete;
  QmLoop& operator=(const QmLoop&) = delete;
  // Releases the co-edges (their loop pointers are cleared first).
  ~QmLoop() override;

  // True when there is no co-edge.
  bool IsEmpty() const override;
  // Removes the co-edge (later ones move down, its reference released): 0;
  // 20 when item is null or not a co-edge of this loop.
  uint32_t RemoveChild(QmTopoItem* child) override;

  // Closing of the gaps between edge tessellations (standard tessellator).
  virtual uint32_t FillTessellationGaps(QmFace& face, QmTessData& record);
  // The loop tessellated in the parameter space of the surface; reports
  // its orientation (2 when not determined) and signed area.
  virtual uint32_t TessellateLoop(QmTopoContext& context, QmgSurface& surface, const QmgDomain& domain,
                                  QmGraphicParameters& parameters, bool outerLoop, uint8_t& orientation,
                                  double& area);
  // False here, true for the computed loops.
  virtual bool IsComputedLoop() const;
  // True here and for computed loops, false for the outer loop.
  virtual bool IsNotOuterLoop() const;

  // ---- co-edges ------------------------------------------------------------------------
  uint32_t GetCoEdgeCount() const { return m_aCoEdges.m_uiCount; }
  // Co-edge i; an index at or past the count is a strong assertion failure.
  QmCoEdge* GetCoEdge(uint32_t index) const { return m_aCoEdges.GetAt(index); }
  const QmCountedPtrArray<QmCoEdge>& GetCoEdges() const { return m_aCoEdges; }
  // Appends (counted) and sets the co-edge's loop pointer. Null: 200.
  uint32_t AddCoEdge(QmCoEdge* coEdge);
  // Inserts before index (the count appends). Null: 200; index beyond the
  // count: -1 (0xFFFFFFFF).
  uint32_t InsertCoEdge(uint32_t index, QmCoEdge* coEdge);
  // Counted assignment at index and loop pointer set. Null: 200; index not
  // below the count: -1.
  uint32_t SetCoEdge(uint32_t index, QmCoEdge* coEdge);
  // The position of the co-edge in the loop.
  bool FindCoEdgeIndex(const QmCoEdge* coEdge, uint32_t& index) const;

  uint8_t GetOrientation() const { return m_ucOrientation; }
  void SetOrientation(uint8_t orientation) { m_ucOrientation = orientation; }
  QmgSurface* GetSurface() const { return m_pSurface; }
  // The surface part of AttachToFace: the surface becomes the given one
  // and every co-edge drops its cached 3D curve.
  void AttachToSurface(QmgSurface* surface);

  // ---- queries -------------------------------------------------------------------------
  // Every co-edge has a UV curve (true for an empty loop).
  bool HasUVCurves() const;
  // One co-edge whose edge starts and ends at the same vertex, without UV
  // curve and without 3D curve. The vertex's point through point when
  // asked; a loop without that vertex is no point loop.
  bool IsVertexLoop(QmgVector3d* point = nullptr) const;
  // Every co-edge has a next neighbour that belongs to this loop (true for
  // an empty loop).
  bool IsSelfAdjacent() const;
  // The surface becomes the face's; every co-edge drops its cached 3D
  // curve. 0.
  uint32_t AttachToFace(const QmFace& face);
  // The first father of the loop in the body's father map. 20 without
  // body; without father the face stays null and the map's status is
  // returned.
  uint32_t GetFace(QmBrepData* body, QmFace*& face) const;
  // A point loop at the vertex: a new edge from the vertex to itself, a
  // new co-edge on it, a new loop holding the co-edge (count 0, handed to
  // the caller).
  static uint32_t CreateVertexLoop(QmVertex* vertex, QmLoop*& out);
  // Closure of the loop in the parameter space of its surface, allowing
  // whole periods between co-edges. The periods default to the surface
  // domain's sizes. closed is true when every junction closes; shiftedInU
  // tells whether the last junction looked at needed a shift in u; a and b
  // are the points of the failing gap, or the UV start of the first
  // co-edge and the UV end of the last. 0 in both cases; 200 for a
  // missing surface or UV curve, -1 for a loop without co-edges.
  uint32_t CheckUVClosure(bool& closed, const double* uPeriod, const double* vPeriod, bool* shiftedInU,
                          QmgVector2d* a, QmgVector2d* b) const;
  // The loop's part of the father search of a body: answers itself for the
  // loop type id (1000008) when item is this loop, one of its co-edges or
  // something below one; otherwise asks its co-edges with the deeper type
  // ids. The index of the answering co-edge goes to the front of path.
  uint32_t FindFather(uint32_t typeId, const QmTopoItem* item, QmTopoItem*& father,
                      QmTArray<uint32_t>* path) const;
  // Enter loop; each co-edge's Accept in order; leave loop.
  virtual uint32_t Accept(ZRVQVisitor& visitor);

  // ---- checks (TC) ---------------------------------------------------------------
  // QmConsistencyChecks.cpp. Checks every co-edge (the report's co-edge
  // index follows; flag 0x20 stops early), then the vertex chain of the
  // co-edges (2) and the loop's orientation (4 when unknown). The
  // combined status.
  uint32_t CheckConsistency(QmTopoContext* context, QmShell* shell, QmMapPtrToPtr* coEdgeFaceIndexMap,
                            uint8_t flags, QmConsistencyReport* report);

  // PRC and native forms (bodies in the PRC serialization of topology).
  uint32_t SerializePRC(QmSerialization& writer) override;
  uint32_t PrepareSerializationPRC(QmSerialization& writer) override;
  uint32_t DeserializePRC(QmDeserialization& reader) override;
  uint32_t Serialize(QmSerialization& writer) override;
  uint32_t Deserialize(QmDeserialization& reader) override;

  QmCountedPtrArray<QmCoEdge> m_aCoEdges;
  uint8_t m_ucOrientation = 2;
  // The surface of the face that holds the loop (not counted).
  QmgSurface* m_pSurface = nullptr;
};

class QM_KERNEL_API QmComputedLoop : public QmLoop {
  QM_IDENTITY(QmComputedLoop)

 public:
  QmComputedLoop() = default;
  explicit QmComputedLoop(uint8_t orientation) : QmLoop(orientation) {}
  ~QmComputedLoop() override;

  bool IsComputedLoop() const override;
};

class QM_KERNEL_API QmOuterLoop : public QmComputedLoop {
  QM_IDENTITY(QmOuterLoop)

 public:
  QmOuterLoop() = default;
  explicit QmOuterLoop(uint8_t orientation) : QmComputedLoop(orientation) {}
  ~QmOuterLoop() override;

  bool IsNotOuterLoop() const override;
  // An outer loop never travels through PRC: nothing written or read. 0.
  uint32_t SerializePRC(QmSerialization& writer) override;
  uint32_t DeserializePRC(QmDeserialization& reader) override;
};
