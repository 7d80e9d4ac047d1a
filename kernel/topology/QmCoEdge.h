#pragma once
// QmCoEdge: the use of an edge by one loop of a face (type id 1000007, PRC
// 147): its direction relative to the edge, the UV curve of the edge on the
// face's surface with that curve's own direction, and a cached 3D curve
// computed from the UV curve.
//
// The co-edges that use one edge (the two sides of a manifold edge, the
// sides of a non-manifold one, the two uses of a seam) form a ring through
// their next-neighbour pointers, and the members of a ring share one edge.
// Orientation bytes: 1 same sense, 0 opposite, 2 unknown. The start of the
// co-edge is the edge's start vertex for orientation 1, its end vertex for
// 0; the start of the UV curve's interval is the co-edge's start for UV
// orientation 1, its end for 0. Curves are evaluated with the tolerance
// 5e-9.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmTopoItem.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"
#include "topology/KernelTopologyInterfaces.h"
#include "topology/QmConsistencyReport.h"  // TC: CheckConsistency
#include "topology/QmEdge.h"
#include "topology/QmVertex.h"

class QmLoop;
class QmFace;
class QmShell;
class QmBrepData;
class QmMapPtrToPtr;
class QmTopoContext;  // TC: checks
class QmgSurface;
class ZRVQVisitor;

class QM_KERNEL_API QmCoEdge : public QmTopoItem, public Kernel::Topology::ICoEdge {
  QM_IDENTITY(QmCoEdge)

 public:
  // No loop, orientation 2, no neighbour, UV orientation 2, no curves, no
  // edge.
  QmCoEdge() = default;
  // The neighbour is stored as the next neighbour as given, without any
  // linking (pass null, or a lone co-edge N and then call N.SetNeighbour
  // with the new co-edge to close a ring of two). The UV curve is set with
  // SetUVCurve; a non-null edge with SetEdge (which reaches the ring).
  QmCoEdge(uint8_t orientation, QmCoEdge* neighbour, QmgCurve* uvCurve, uint8_t uvOrientation, QmEdge* edge);
  QmCoEdge(const QmCoEdge&) = delete;
  QmCoEdge& operator=(const QmCoEdge&) = delete;
  // Leaves its ring first; then releases the edge, the cached 3D curve
  // and the UV curve.
  ~QmCoEdge() override;

  // True when the co-edge has no edge.
  bool IsEmpty() const override;
  // The edge when item is it is released and set to null: 0. Otherwise 20.
  uint32_t RemoveChild(QmTopoItem* child) override;

  // ---- Kernel::Topology::ICoEdge and plain accessors ----------------------------
  QmgCurve* GetUVCurve() const override { return m_pUVCurve.Get(); }
  // The surface the loop keeps for its face; null without loop.
  QmgSurface* GetSurface() const override;
  QmEdge* GetEdge() const override { return m_pEdge.Get(); }
  uint8_t GetOrientation() const override { return m_ucOrientation; }
  uint8_t GetUVOrientation() const override { return m_ucUVOrientation; }
  QmLoop* GetLoop() const { return m_pLoop; }
  // Set by the loop that takes the co-edge (null when it leaves it).
  void SetLoop(QmLoop* loop) { m_pLoop = loop; }
  QmCoEdge* GetNextNeighbour() const { return m_pNextNeighbour; }
  QmgCurve* GetCached3DCurvePointer() const { return m_pCached3DCurve.Get(); }

  // ---- ring and edge ----------------------------------------------------------------
  // Links other into this co-edge's ring (two rings become one, two lone
  // co-edges a ring of two) and makes both use one edge.
  void SetNeighbour(QmCoEdge* other);
  // Unlinks this co-edge from its ring: 0, or -1 (0xFFFFFFFF) when the
  // ring does not lead back to it (nothing changed).
  uint32_t RemoveFromRing();
  // The other members of the ring, each once, in ring order from the next
  // neighbour (counted references; out is emptied first). 0.
  uint32_t GetNeighbours(QmCountedPtrArray<QmCoEdge>& out) const;
  // Sets the edge on this co-edge and on the following ring members that
  // have none: 0, or -1 when the walk meets a member holding another edge
  // (that member and those after it keep theirs). A null edge releases
  // this co-edge's edge only.
  uint32_t SetEdge(QmEdge* edge);
  // Releases the edge of this co-edge and of every following ring member.
  // 0.
  uint32_t ClearEdgeInRing();
  // Counted copies of the edge's curve and vertices, in edge order; null
  // without edge.
  void GetEdgeCurve(QmCstPtr<QmgCurve>& out) const;
  void GetEdgeStartVertex(QmCstPtr<QmVertex>& out) const;
  void GetEdgeEndVertex(QmCstPtr<QmVertex>& out) const;
  // Counted assignment of the edge's vertex; nothing without edge.
  void SetEdgeStartVertex(QmVertex* vertex);
  void SetEdgeEndVertex(QmVertex* vertex);
  // The edge's tolerance, 0 without edge.
  double GetEdgeTolerance() const;

  // ---- UV curve and orientations ------------------------------------------------------
  // Drops the cached 3D curve, then counted assignment of the UV curve.
  void SetUVCurve(QmgCurve* curve);
  void SetUVCurveAndOrientation(QmgCurve* curve, uint8_t uvOrientation);
  void SetUVOrientation(uint8_t uvOrientation) { m_ucUVOrientation = uvOrientation; }
  // Sets the orientation and drops the cached 3D curve.
  void SetOrientation(uint8_t orientation);
  void DropCached3DCurve();
  // The orientation worked out from the geometry (the UV ends on the
  // surface against the ends of the edge's curve). 0, or -1 without UV
  // curve, without edge curve or when the vote is undecided (orientation
  // then 2); evaluation failures are traced and returned.
  uint32_t RecomputeOrientation(const QmgSurface& surface);
  // The vote of RecomputeOrientation for the 3D points a (start of the
  // UV run) and b (its end): 1, 0, or 2 when the edge's curve ends cannot
  // be had.
  uint8_t VoteOrientation(const QmgVector3d& a, const QmgVector3d& b) const;

  // ---- end points ------------------------------------------------------------------------
  // The UV curve at the co-edge's start (end). 200 without UV curve, -1
  // for UV orientation 2, otherwise 0.
  uint32_t GetUVStartPoint(QmgVector2d& out) const;
  uint32_t GetUVEndPoint(QmgVector2d& out) const;
  // The UV start (end) evaluated on the surface.
  uint32_t Get3DStartPointFromUV(const QmgSurface& surface, QmgVector3d& out) const;
  uint32_t Get3DEndPointFromUV(const QmgSurface& surface, QmgVector3d& out) const;
  // The edge's curve over the edge's interval at the co-edge's start
  // (end): the interval's start for orientation 1 and its end otherwise
  // (for the end the reverse). 200 without edge or edge curve.
  uint32_t Get3DStartPointFromCurve(QmgVector3d& out) const;
  uint32_t Get3DEndPointFromCurve(QmgVector3d& out) const;
  // From the edge's curve when the edge has one, else from the UV curve on
  // the surface.
  uint32_t Get3DStartPoint(const QmgSurface& surface, QmgVector3d& out) const;
  uint32_t Get3DEndPoint(const QmgSurface& surface, QmgVector3d& out) const;
  // The edge's curve at the start and the end of the edge's interval (edge
  // order). 200 without edge or curve.
  uint32_t GetEdgeCurveEnds(QmgVector3d& start, QmgVector3d& end) const;

  // ---- 3D curves ------------------------------------------------------------------------
  // The edge's curve (counted) and interval; without edge curve, a curve
  // on the loop's surface built from the UV curve, with its own interval.
  // No edge: 200 traced, result -1.
  uint32_t Get3DCurveAndInterval(QmCstPtr<QmgCurve>& curve, QmgInterval& interval) const;
  // The cached 3D curve (running along the edge), computed from the UV
  // curve and this co-edge's own loop surface when missing (the body is
  // not needed for that). out may be null (orientations unknown, no loop
  // surface). 0, or the failure of the computation.
  uint32_t GetCached3DCurve(QmCstPtr<QmgCurve>& out, QmBrepData* body);

  // ---- loop neighbourhood ------------------------------------------------------------------
  // The co-edge after (before) this one in its loop, wrapping around.
  // Without loop: null (200 traced); not found in its loop: null.
  QmCoEdge* GetNextInLoop() const;
  QmCoEdge* GetPreviousInLoop() const;
  // The loop neighbour meeting this co-edge at its edge's end (start)
  // vertex: next (previous) for orientation 1, previous (next) for 0,
  // null for 2.
  QmCoEdge* GetCoEdgeAtEdgeEnd() const;
  QmCoEdge* GetCoEdgeAtEdgeStart() const;
  // The ring neighbours that lie in faces of the shell, appended (counted)
  // to coEdges and their faces to faces when given. faceIndexes (co-edge
  // -> index of its face in the shell) replaces the search by the map.
  // stopAtFirst ends the walk after the first hit. The last non-zero
  // status of a face search, else 0.
  uint32_t GetNeighboursInShell(QmShell& shell, const QmMapPtrToPtr* faceIndexes, bool stopAtFirst,
                                QmCountedPtrArray<QmCoEdge>& coEdges, QmCountedPtrArray<QmFace>* faces) const;

  // ---- search and traversal --------------------------------------------------------------------
  // The co-edge's part of a body's father search (vertex, edge, co-edge
  // and loop type ids; any other: 20).
  uint32_t FindFather(uint32_t typeId, const QmTopoItem* item, QmTopoItem*& father) const;
  // Enter co-edge; the edge's Accept; leave co-edge.
  virtual uint32_t Accept(ZRVQVisitor& visitor);

  // ---- checks, vertex pass and comparison (TC) ---------------------------------
  // QmConsistencyChecks.cpp. The co-edge's check: loop and edge present,
  // point co-edges alone, orientation against the neighbour in the shell
  // (flag 8, required with flag 16), known orientations, vertices present
  // (unless flag 2), curve ends within the vertex tolerances. With flag 4
  // an inconsistent co-edge whose ends coincide is flipped, and a 3D or UV
  // curve that alone misses its vertices is dropped. The problem code.
  uint32_t CheckConsistency(QmTopoContext* context, QmShell* shell, QmMapPtrToPtr* coEdgeFaceIndexMap,
                            uint8_t flags, QmConsistencyReport* report);
  // After a flip: the edge's start vertex is widened (or given a point) so
  // that it covers the end vertex. 0, or the failure of the vertex search.
  uint32_t MergeEndVertexIntoStart(QmTopoContext* context, QmShell& shell);
  // QmVertexComputation.cpp. The edge's start (end) vertex: its own, else
  // one found by turning around the corner through loops and rings; null
  // when there is none (or the walk fails on an unknown orientation).
  QmVertex* FindStartVertexAroundCorner() const;
  QmVertex* FindEndVertexAroundCorner() const;
  // Finds or creates (a QmMultipleVertex) the vertex of the edge's start
  // (end) and adds the point to it when it is a multiple vertex. 0.
  uint32_t AddPointToStartVertex(const QmgVector3d& point);
  uint32_t AddPointToEndVertex(const QmgVector3d& point);
  // Widens a unique vertex (tolerance 1.1 times the gap) or adds the curve
  // end to a multiple vertex where a curve end of the co-edge misses the
  // edge's vertex by the larger of its tolerance and the minimum. 7 when
  // something was repaired, else 0.
  uint32_t FixVertexTolerances(double minimumTolerance);
  // QmCoEdgeComparison.cpp. The sampled comparison of the curves of two
  // co-edges (sample count, at least 2): same when every sample lies within
  // the tolerance (the end samples also within a vertex's tolerance), not
  // same at once beyond the maximum distance; the direction from the walk
  // along b, overruled by shared vertices. Disagreement goes to the out
  // values; the status tells evaluation and projection failures.
  static uint32_t CompareGeometry(const QmCoEdge& a, QmBrepData* bodyA, const QmCoEdge& b, QmBrepData* bodyB,
                                  double tolerance, bool& same, bool& sameDirection, double maximumDistance,
                                  double* maximumDeviation, uint32_t sampleCount);
  // The five-point test: the vertices match (direction 1 same, 0
  // opposite; 2 for one edge) and five UV samples (else three 3D samples)
  // lie within the tolerance.
  static bool IsSameGeometry(const QmCoEdge& a, const QmCoEdge& b, double tolerance, uint8_t& direction);
  // At the parameter of the edge's curve: the point, the unit direction
  // that points from the boundary into the face (normal x tangent), and on
  // request the tangent, the normal (reversed for face orientation 0) and
  // the UV point. 0; -1 for unknown orientations or no direction; 200
  // without loop, surface or any curve.
  static uint32_t ComputeInFaceDirection(const QmCoEdge& coEdge, QmTopoContext* context, uint8_t faceOrientation,
                                         double parameter, bool skipUVCurve, QmgVector3d& outPoint,
                                         QmgVector3d& outDirection, QmgVector3d* outTangent, QmgVector3d* outNormal,
                                         QmgVector2d* outUV);

  // PRC and native forms (bodies in the PRC serialization of topology).
  uint32_t SerializePRC(QmSerialization& writer) override;
  uint32_t PrepareSerializationPRC(QmSerialization& writer) override;
  uint32_t DeserializePRC(QmDeserialization& reader) override;
  uint32_t Serialize(QmSerialization& writer) override;
  uint32_t Deserialize(QmDeserialization& reader) override;

  QmLoop* m_pLoop = nullptr;
  uint8_t m_ucOrientation = 2;
  QmCoEdge* m_pNextNeighbour = nullptr;
  uint8_t m_ucUVOrientation = 2;
  QmCstPtr<QmgCurve> m_pUVCurve;
  QmCstPtr<QmgCurve> m_pCached3DCurve;
  QmCstPtr<QmEdge> m_pEdge;
};
