#pragma once
// QmKernelTools::Boolean::Tessellated::FaceTriangle: the face of a boolean
// solid held as the triangles of its tessellation. The source triangles are
// sorted by ClipToBox into candidates (in the common region of the two
// solids) and untouched ones; Intersect records the cuts of the candidates
// by the other solid's faces; SplitTriangles re-triangulates the cut ones
// along the cuts; ClassifyTriangles gives every current triangle its class;
// RemoveParts, MoveTo and WriteToTessellation hand the kept triangles on.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "qmkgeom/QmgVector3d.h"
#include "tools/boolean/BooleanFace.h"
#include "tools/boolean/CandidateBoxIndex.h"
#include "tools/boolean/LoopIntersect.h"

class QmFace;
class QmFaceTessData;

namespace QmKernelTools::Boolean::Tessellated {

class BorderSideClasses;

// Point offset and normal offset of corner 0, 1, 2 (all ones when unset).
struct TriangleVertexIndices {
  uint32_t m_auiIndices[6] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  uint32_t Point(int corner) const { return m_auiIndices[2 * corner]; }
  uint32_t& Point(int corner) { return m_auiIndices[2 * corner]; }
};

// The corner after each corner of a triangle (side k runs from corner k to
// kNextCorner[k]) and the one before it.
inline constexpr int kNextCorner[3] = {1, 2, 0};
inline constexpr int kPreviousCorner[3] = {2, 0, 1};

// A point that splitting made where cuts cross inside a face.
struct SplitPointRecord {
  QmgVector3d m_sPoint;
  uint32_t m_uiOffset = 0;
  uint32_t m_uiFace = 0;
  uint32_t m_uiOtherFace = 0;
};

class QM_KERNEL_API FaceTriangle : public Face {
 public:
  // The face's lists start empty, with the room of those of a face the
  // thread destroyed earlier (KeptFaceLists.h).
  FaceTriangle(Solid* owner, uint32_t state);
  ~FaceTriangle() override;
  // The memory of the faces a thread destroyed is kept for the faces it
  // makes next (KeptFaceLists.h).
  static void* operator new(size_t size);
  static void operator delete(void* block, size_t size) noexcept;

  // The face of face record index of the solid's tessellation; 0, or 200.
  static int32_t CreateFromTessellation(Solid& solid, const Qm3DTessData* tessellation, uint32_t index,
                                        FaceTriangle*& out);
  // One new face per edge-connected component of the triangles.
  static int32_t CreateFaces(Solid& solid, uint32_t state, const std::vector<TriangleVertexIndices>& triangles,
                             std::vector<FaceTriangle*>& out);
  // True when every current triangle is flat: (1 + tol) x longest side is
  // at least the sum of the two others (also for no triangle).
  bool IsDegenerate(double tolerance) const;

  bool IsContactOnly() const override;
  int32_t ClassifyCoplanar(Solid& other) override;
  int32_t ClipToBox(const QmgBox& region, double tolerance) override;
  int32_t Intersect(Face& other, double tolerance) override;
  int32_t RemoveParts(bool inside, bool outside, bool on) override;
  int32_t WriteToTessellation(Qm3DTessData& result, std::vector<QmFaceTessData>& records,
                              std::vector<uint32_t>& pointMap, Map::TessEdgeMap& edgeMap,
                              std::vector<uint32_t>& chainIds) override;
  int32_t MoveTo(Solid& target, bool reverse, uint8_t keptClass, uint32_t newState,
                 MovedPoints& pointMap) override;
  int32_t RenumberPoints(const std::vector<uint32_t>& newOffset) override;
  bool HasContent() const override { return true; }

  // Records segment pq on candidate i; 1 when i does not fit the list.
  int32_t AddIntersectionSegment(uint32_t candidate, const QmgVector3d& p, const QmgVector3d& q, uint32_t face);
  // Re-triangulates every cut candidate along its segments; the current
  // triangles are the uncut candidates (class 1) and the pieces (class 16).
  // Split points where cuts cross are appended to splitPoints. 0, or -1
  // when a triangulation failed.
  int32_t SplitTriangles(double tolerance, std::vector<uint8_t>& pointClasses,
                         std::vector<SplitPointRecord>& splitPoints);
  // Points that the other solid's splitting made on this face: each one
  // that lies on an edge of pending triangles (within the tolerance) splits
  // the triangles of that edge into fans, so that the two solids meet
  // without a corner inside an edge.
  void InsertEdgePoints(const std::vector<QmgVector3d>& points, double tolerance);
  bool IsVertexOfPendingTriangle(uint32_t offset) const;
  // Gives every current triangle of class 1 or 16 its class against the
  // other solid: rays for a triangle no classified neighbour reaches, and
  // spreading across edges off the cuts (a side between two pieces of one
  // cut candidate lies off them unless both its ends lie on one cut
  // segment of that candidate, see m_aPieceOf); a pending triangle too thin to
  // cut (a cut may cross it) takes its own rays and passes no class on.
  // borderClasses, when given, carries classes across the faces of the
  // solid: a side of a classified triangle that no other triangle of its
  // face has is listed with that class (kClassNone once two triangles
  // listed it), and a triangle about to take rays that has a listed side
  // as one of its face's border takes that side's class as across an
  // edge of its own face.
  int32_t ClassifyTriangles(Solid& other, std::vector<uint8_t>& pointClasses,
                            BorderSideClasses* borderClasses = nullptr);
  // The untouched source triangles become current with class 4.
  int32_t AddUntouchedTriangles();
  // The boundary chains of the current triangles, then their loops.
  int32_t ComputeEdgeIntersects();
  int32_t ComputeLoopIntersects();
  // The face as a planar B-rep face, one loop per boundary loop: 0 (out
  // null without triangles or loops); -1 when its points lie farther than
  // 0.001 from their plane; the failure of the plane or of a loop.
  int32_t CreatePlanarFace(QmCstPtr<QmFace>& out);

  void ClearChains();
  // The wire ids of the pieces of one cut triangle in the solid's segment
  // map: their sides along a side of the triangle on a wire take its id,
  // the cuts a new id per face of the other solid (cutWires: those ids by
  // face, in order of the faces).
  void AddPieceWires(const QmgVector3d corners[3], const TriangleVertexIndices& source, size_t firstPiece,
                     const QmTArray<uint32_t>& segmentPoints, const std::vector<uint32_t>& segmentFaces, double tol,
                     std::vector<std::pair<uint32_t, uint32_t>>& cutWires);
  void GetPoint(uint32_t offset, QmgVector3d& point) const;
  // Whether the triangle is too thin for the splitting to cut at the
  // tolerance (its least height below it, or no area): such a triangle is
  // kept whole though a cut may cross it.
  static bool IsTooThinToCut(const QmgVector3d corners[3], double tolerance);
  // The pairs (place in mine, place in theirs) of kept candidate triangles
  // of this face and the other whose boxes meet, given by their boxes: for
  // each of ours in order, the other's in ascending order. 0, or the status
  // of a search.
  int32_t CollectCandidatePairs(FaceTriangle& other, double tolerance, const std::vector<QmgBox>& mine,
                                const std::vector<QmgBox>& theirs, std::vector<std::pair<uint32_t, uint32_t>>& pairs);

  std::vector<TriangleVertexIndices> m_aSourceTriangles;
  std::vector<TriangleVertexIndices> m_aTriangles;
  std::vector<uint32_t> m_aUntouched;
  std::vector<uint32_t> m_aCandidates;
  // The box of each candidate as the region test measured it (its corners'
  // box), while the candidates and their points stand as then.
  std::vector<QmgBox> m_aCandidateBoxes;
  // Those boxes indexed for the faces of the other solid that meet this
  // face, built once it was measured whole a few times, and the count of
  // those measures (both reset by the region test).
  CandidateBoxIndex m_oCandidateIndex;
  uint32_t m_uiCandidateScans = 0;
  std::vector<uint8_t> m_aClasses;
  // The tolerance the last splitting cut at.
  double m_dSplitTolerance = 0.0;
  std::vector<SegIntersect*> m_aSegIntersects;
  std::vector<uint32_t> m_aSplitPoints;
  // The sides of the pieces that the last splitting imposed as its cuts,
  // by their point offsets (the smaller in the high half), sorted: they lie
  // on the other solid by construction.
  std::vector<uint64_t> m_aCutSides;
  // While the current triangles wait for their classes: the cut candidate
  // each one is a piece of (kNoPiece for the others), and the cut segments
  // of cut candidate k as point pairs, from m_aPieceCutStarts[k] to
  // m_aPieceCutStarts[k + 1] in m_aPieceCuts. Made by the splitting, kept
  // by the edge-point insertion, dropped by the classification.
  static constexpr uint32_t kNoPiece = 0xFFFFFFFFu;
  std::vector<uint32_t> m_aPieceOf;
  std::vector<QmgVector3d> m_aPieceCuts;
  std::vector<uint32_t> m_aPieceCutStarts;
  std::vector<EdgeIntersect*> m_aEdgeIntersects;
  std::vector<LoopIntersect*> m_aLoopIntersects;
  // Whether the loops were made from the triangles since the chains were
  // last cleared (a face without a boundary has none).
  bool m_bLoopsKnown = false;
};

// Neighbour of each triangle across its edges 0-1, 1-2, 2-0 (-1 when none
// or when the edge has more than two users).
QM_KERNEL_API void ComputeTriangleNeighbours(const std::vector<TriangleVertexIndices>& triangles,
                                             std::vector<int32_t>& neighbours);

}  // namespace QmKernelTools::Boolean::Tessellated
