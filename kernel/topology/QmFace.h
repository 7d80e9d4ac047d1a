#pragma once
// QmFace: a bounded piece of one surface (type id 1000009, PRC type 149),
// bounded by its loops. The stored UV domain is empty when the face uses
// its surface's own domain.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmTopoItem.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/IFace.h"
#include "topology/QmConsistencyReport.h"

class QmBrepModel;
class QmCoEdge;
class QmLoop;
class QmMapPtrToPtr;
class QmPolyBrepModel;
class QmShell;
class QmTopoContext;
class QmVertex;
class ZRVQVisitor;

class QM_KERNEL_API QmFace : public QmTopoItem, public Kernel::Topology::IFace {
  QM_IDENTITY(QmFace)

 public:
  // No loops, no surface, sense 1, no outer loop, empty UV domain,
  // tolerance 0.
  QmFace();
  // One reference is taken on the surface; the domain is copied as it is.
  QmFace(QmgSurface* surface, uint8_t surfaceSense, int16_t outerLoopIndex, const QmgDomain& domain,
         double tolerance);
  QmFace(const QmFace&) = delete;
  QmFace& operator=(const QmFace&) = delete;
  // Releases the surface, then every loop.
  ~QmFace() override;

  // ---- root slots ----------------------------------------------------------------
  // A face holds no representation item: both empty their output, 0.
  uint32_t GetBrepModels(QmArrayBase<QmBrepModel*>& out) override;
  uint32_t GetPolyBrepModels(QmArrayBase<QmPolyBrepModel*>& out) override;
  // True when the face has no loop.
  bool IsEmpty() const override;
  // Removes a loop of the face (the outer loop index follows): 0; 20 for
  // null or a loop of another face.
  uint32_t RemoveChild(QmTopoItem* child) override;

  // ---- IFace ---------------------------------------------------------------------
  QmgSurface* GetSurface() const override { return m_pSurface.Get(); }
  const QmArrayBase<QmCstPtr<QmLoop>>& GetLoops() const override { return m_aLoops; }
  uint16_t GetOuterLoopIndex() const override { return static_cast<uint16_t>(m_sOuterLoopIndex); }

  // ---- loops and surface ---------------------------------------------------------
  uint32_t GetNumberOfLoops() const { return m_aLoops.m_uiCount; }
  // The loop at the index (plain pointer); an index at or past the count
  // is a strong assertion failure.
  QmLoop* GetLoop(uint32_t index) const;
  // -1 when no outer loop is determined.
  int16_t GetOuterLoopIndexSigned() const { return m_sOuterLoopIndex; }
  void SetOuterLoopIndex(int16_t index) { m_sOuterLoopIndex = index; }
  // Appends the loop and hands it the face when it is not null. 0.
  uint32_t AddLoop(const QmCstPtr<QmLoop>& loop);
  // Counted assignment into the slot (index below the count, else a strong
  // assertion failure), then hands the loop the face. 0.
  uint32_t SetLoop(uint32_t index, const QmCstPtr<QmLoop>& loop);
  // Sets the number of loop slots (new slots null; filled with SetLoop).
  void SetLoopCount(uint32_t count);
  // Hands every loop the face again, in order.
  void AttachLoops();
  // Counted assignment of a different surface, then AttachLoops; the same
  // surface changes nothing.
  void SetSurface(QmgSurface* surface);
  uint8_t GetSurfaceSense() const { return m_ucSurfaceSense; }
  void SetSurfaceSense(uint8_t sense) { m_ucSurfaceSense = sense; }
  // 0: the face has no tolerance of its own.
  double GetTolerance() const { return m_dTolerance; }
  void SetTolerance(double tolerance) { m_dTolerance = tolerance; }

  // ---- UV domain -----------------------------------------------------------------
  // The surface's domain when the face uses it and has a surface, else the
  // stored domain; the result is also returned.
  QmgDomain& GetUVDomain(QmgDomain& out) const;
  // The stored domain as it is (empty: the surface's own domain).
  const QmgDomain& GetStoredUVDomain() const { return m_oUVDomain; }
  // True when the stored domain is empty, there is no surface, or the
  // stored domain equals the surface's within 1e-12 on each value.
  bool UsesSurfaceDomain() const;
  // Stores the domain, or the empty domain when it equals the surface's
  // within tolerance. The face must have a surface (strong assertion). 0.
  uint32_t SetUVDomain(const QmgDomain& domain);

  // ---- queries over the co-edges (loops in order, co-edges in order) -------------
  // Counted references to every co-edge (the array is emptied first). 0.
  uint32_t GetCoEdges(QmArrayBase<QmCstPtr<QmCoEdge>>& out) const;
  // The same with plain pointers. 0.
  uint32_t GetCoEdgePointers(QmTArray<QmCoEdge*>& out) const;
  // How many co-edges the loops hold (a missing loop counts none).
  uint64_t CountCoEdges() const;
  // Every co-edge has a UV curve (point loops skipped with the flag).
  bool HasAllUVCurves(bool skipPointLoops) const;
  // Some co-edge has a UV curve.
  bool HasUVCurves() const;
  // The edge of every co-edge has a 3D curve.
  bool HasAllEdgeCurves() const;
  // False as soon as a co-edge outside a point loop has no edge curve.
  bool HasAllEdgeCurvesOutsidePointLoops() const;
  // Some co-edge's edge has a 3D curve.
  bool HasAnyEdgeCurve() const;
  // The face test behind the topology context's non-NURBS bit: a surface
  // other than a B-spline (15002, 15011), or a UV curve other than kind
  // 14033, or an edge curve that needs a NURBS conversion.
  bool HasNonNurbsGeometry() const;

  // ---- copy (QmCopyTopology.cpp) ---------------------------------------------------
  // A copy of the face and its loops on a clone of the surface: sense 1,
  // the source's outer loop index, its effective UV domain and tolerance.
  // Handed out with count 0; a failure is traced and returned.
  virtual uint32_t CopyFace(QmFace*& out) const;

  // ---- traversal and checks ------------------------------------------------------
  // EnterFace, the loops in order, LeaveFace; the first non-zero result.
  uint32_t Accept(ZRVQVisitor& visitor);
  // Runs the loop check on every loop (with the report's loop index kept
  // up to date) and combines the results; flag 1 skips the test that each
  // loop holds the face's surface, flag 0x20 stops early.
  uint32_t CheckConsistency(QmTopoContext* context, QmShell* shell, QmMapPtrToPtr* coEdgeFaceIndexMap,
                            uint8_t flags, QmConsistencyReport* report);
  // The face's part of QmBrepData::FindFather: for the face type id the
  // face answers itself when it contains the item; the loop's index is
  // put at the front of the path.
  uint32_t FindFather(uint32_t typeId, const QmTopoItem* item, QmTopoItem*& outContainer,
                      QmTArray<uint32_t>* path);

  // ---- outer loop computation (TC) --------------------------------------------
  // QmOuterLoop.cpp. Appends a loop along the boundary of the surface's
  // domain (a QmOuterLoop, or a plain QmLoop with plainLoop), sharing the
  // edge of sides that meet on a seam and leaving out sides that collapse
  // to a pole, and makes it the outer loop. With removedLoops, the point
  // loops of the face sitting on its corners are taken over and removed,
  // their former indexes appended. 0; 200 without surface (nothing
  // changes) or when an allocation fails.
  uint32_t ComputeOuterLoop(bool plainLoop, QmTArray<uint32_t>* removedLoops);

  // ---- face geometry: UV domain, edge curves, boundary and measures ---------------
  // QmFaceUVDomain.cpp. The domain computed from the loops (with the
  // intersect flag, narrowed to the current domain) and stored; the status
  // of the computation. ComputeUVDomain only computes: 0 with out set, or
  // -1 (or a loop computation's failure) with out unchanged.
  uint32_t UpdateUVDomain(QmTopoContext& context, bool noMargin);
  uint32_t ComputeUVDomain(QmTopoContext& context, bool noMargin, QmgDomain& out, bool intersect);
  // QmFaceEdgeCurves.cpp. Missing 3D edge curves built from the UV curves;
  // UV curves moved back into a periodic surface's domain; loop
  // orientations and the outer loop found by tessellating the loops in
  // parameter space (4 on a periodic surface).
  uint32_t ComputeEdgeCurvesFromUVCurves(QmTopoContext& context);
  uint32_t MoveUVCurvesIntoDomain(QmTopoContext& context);
  uint32_t ComputeLoopOrientations(QmTopoContext& context, uint8_t& changed, uint32_t tessellationOption,
                                   double* smallestArea);
  uint32_t FindOuterLoopIndex(QmTopoContext& context, int16_t& index);
  // QmFaceBoundary.cpp. Boundary curves loop by loop (copies, counted) with
  // their orientations; -1 with empty outputs when a curve is missing or an
  // orientation unknown.
  uint32_t GetBoundaryCurves(QmTArray<uint32_t>& counts, QmCountedPtrArray<QmgCurve>& curves,
                             QmTArray<uint8_t>& orientations) const;
  uint32_t GetBoundaryUVCurves(QmTArray<uint32_t>& counts, QmCountedPtrArray<QmgCurve>& uvCurves,
                               QmTArray<uint8_t>& uvOrientations) const;
  uint32_t GetBoundaryCurvesAndUVCurves(QmTArray<uint32_t>& counts, QmCountedPtrArray<QmgCurve>& curves,
                                        QmCountedPtrArray<QmgCurve>& uvCurves, QmTArray<uint8_t>& orientations,
                                        QmTArray<uint8_t>& uvOrientations) const;
  // The distinct edge vertices in co-edge order (null once for a co-edge
  // without edge). 0.
  uint32_t GetVertices(QmTArray<QmVertex*>& out) const;
  // The box of the co-edges' curves and vertices (empty box first).
  virtual uint32_t ComputeBoundingBox(QmgBox& box) const;
  // Area from the tessellation of a one-face body (-1.0 on failure), the
  // perimeter-to-area compactness (1 for a disc; an area of 0 given is
  // computed first) and the area-to-diameter ratio (-1.0 on failure).
  uint32_t ComputeArea(QmTopoContext& context, double& area);
  uint32_t ComputeCompactness(QmTopoContext& context, double& ratio, double& area);
  double ComputeAreaToDiameterRatio(uint8_t behaviour);
  // The length of the longest triangle edge of the face's standard mesh
  // (a one-face body of the behaviour built around it, meshed at the chord
  // height its size gives); -1.0 when the face cannot be meshed.
  double ComputeMaxTessellationEdge(uint8_t behaviour);

  // PRC and native forms (bodies in the PRC serialization of topology).
  uint32_t SerializePRC(QmSerialization& writer) override;
  uint32_t PrepareSerializationPRC(QmSerialization& writer) override;
  uint32_t DeserializePRC(QmDeserialization& reader) override;
  uint32_t Serialize(QmSerialization& writer) override;
  uint32_t Deserialize(QmDeserialization& reader) override;

  // ---- members -------------------------------------------------------------------
  // Counted block (QmCountedArrays.h), in loop order.
  QmArrayBase<QmCstPtr<QmLoop>> m_aLoops;
  QmCstPtr<QmgSurface> m_pSurface;
  uint8_t m_ucSurfaceSense = 1;
  int16_t m_sOuterLoopIndex = -1;
  QmgDomain m_oUVDomain;
  double m_dTolerance = 0.0;
};

// Merges b into a (four doubles each, empty when a minimum exceeds its
// maximum): the union when both are set, a or b when only one is. 0 when a
// is set at the end, else -1 (a then the empty default).
QM_KERNEL_API uint32_t MergeUVDomain(QmgDomain& a, const QmgDomain& b);
// Intersects a with b: 0 when the intersection of two set domains is still
// set, else -1; a becomes the empty default when either is empty.
QM_KERNEL_API uint32_t IntersectUVDomain(QmgDomain& a, const QmgDomain& b);
