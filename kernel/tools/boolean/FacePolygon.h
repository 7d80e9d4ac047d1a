#pragma once
// QmKernelTools::Boolean::Tessellated::FacePolygon: a face of a boolean
// solid whose points lie in one plane, held as closed polygon loops of the
// owner's pool points instead of triangles. After creation loop 0 is the
// outer loop (counter-clockwise about the normal) and every other loop is a
// hole (clockwise). The cutting lines the other solid's faces produce wait
// in m_aCuttingLines for their insertion into the loops.
//
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector3d.h"
#include "tools/boolean/BooleanFace.h"
#include "tools/boolean/CuttingLine.h"
#include "tools/boolean/LineClassification.h"
#include "tools/boolean/PolygonLoop.h"

class Qm3DTessData;
struct QmFaceTessData;

namespace QmKernelTools::Boolean::Tessellated {

// The vector scaled to length 1; the zero vector when its squared length
// is not above 1e-24.
inline QmgVector3d UnitOrZero(const QmgVector3d& v) {
  const double squared = v.SquaredLength();
  return squared > 1e-24 ? v * (1.0 / std::sqrt(squared)) : QmgVector3d();
}

// The intersection of box a with box b, left in a: 0, or -1 when it is
// empty. An empty operand makes a the empty box (1, 0, 0, -1, 0, 0).
QM_KERNEL_API int32_t IntersectBoxes(QmgBox& a, const QmgBox& b);

class QM_KERNEL_API FacePolygon : public Face {
 public:
  FacePolygon(Solid* owner, uint32_t state, const QmgVector3d& planeOrigin, const QmgVector3d& planeNormal,
              const LoopPolygonContainer& loops)
      : Face(owner, state), m_sPlaneOrigin(planeOrigin), m_sPlaneNormal(planeNormal), m_sLoops(loops) {}
  ~FacePolygon() override;

  // The face of face record index of the tessellation, its wires joined
  // into loops (a loop ends with the wire whose size has bit 15), points on
  // a straight run dropped. planeCheck (may be null) receives the plane
  // deviation (-1 when no plane fits) and the planarity tolerance. 0; 200
  // without solid, pool, tessellation or record; -1 for a face that is not
  // planar or whose orientation fails; the status of OrientLoops.
  static int32_t Create(Solid* solid, const Qm3DTessData* tessellation, uint32_t index, FacePolygon*& out,
                        double* planeCheck);

  // Every loop's inner status from the sign of its area, the largest loop
  // first and counter-clockwise, the others clockwise. 0; 200 without
  // pool; -1 for no loop, a loop under three points or of no area.
  int32_t OrientLoops();
  // The inner status of the loops still unknown, from their area: 0 or -1.
  int32_t ComputeLoopOrientations();
  // Signed area of the loop about the plane normal.
  double GetLoopArea(const PolygonLoop& loop) const;
  // Negated normal, every loop reversed; inner statuses kept.
  void Reverse();
  // The contact face every vertex of every loop shares, or -1.
  int32_t GetCommonContactFace() const;
  // An outside face in contact only whose loops have a vertex not Out
  // past the first: it lies on a face of the other solid.
  bool IsOnFaceOfOtherSolid() const;
  std::vector<CuttingLine>& GetCuttingLines() { return m_aCuttingLines; }

  // A unit vector across the normal.
  static QmgVector3d AxisAcross(const QmgVector3d& normal);
  // Whether the other face's plane is the same within the tolerance
  // (coplanar) or parallel to it and apart (separated): 0, or the failure
  // of the angle or a projection.
  int32_t ComputeRelativePosition(const FacePolygon& other, double tolerance, bool& coplanar, bool& separated) const;
  // Every vertex of a lies within the tolerance of b's plane.
  static bool IsWithinPlaneOf(double tolerance, const FacePolygon& a, const FacePolygon& b);
  // The points where the frame's line meets the loops, ordered along it,
  // statuses unknown but along loop edges (On).
  void ComputeIntersectionLoopLine(LineClassification& out, const LineFrame& frame, double tolerance) const;
  // The status of every piece of the line: In, Out or On the face. 0; 200
  // without pool; 303 for an empty classification; -1 for an inconsistent
  // crossing.
  int32_t UpdateStatus(const LineFrame& frame, LineClassification& classification);
  // The unit edges leaving and reaching the start vertex of the position's
  // segment: 0, or -1 for an edge of no length.
  int32_t GetVertexEdges(const PointOnSegment& position, QmgVector3d& outgoing, QmgVector3d& incoming);
  // One more crossing when the line passes through the loop at the position.
  int32_t CountCrossing(const LineFrame& frame, const PointOnSegment& position, uint32_t& count);
  // The pieces of the common line inside or on both faces, as the cutting
  // lines of each.
  static int32_t MergeClassifications(FacePolygon& a, FacePolygon& b, const LineClassification& ca,
                                      const LineClassification& cb, CuttingLine& la, CuttingLine& lb,
                                      double tolerance);
  int32_t SetSegmentEnd(double tolerance, LineInterval& end, const LineInterval& own, const LineInterval& other,
                        IntervalStatus status) const;
  // Distance and parameter of the point on a loop segment: 0, or 20 for a
  // loop or segment that does not exist.
  int32_t ProjectOnLoopSegment(const QmgVector3d& point, uint64_t loop, uint64_t segment, double& parameter,
                               double& distance) const;
  void AddCuttingLine(CuttingLine&& line, const Face& other);
  // Faces in one plane: every loop edge of each face cuts the other, the
  // pieces inside or on it becoming cutting segments of both. 0, or the
  // first failure.
  int32_t ComputeCoplanarIntersection(FacePolygon& other, double tolerance);
  static int32_t CutByEdges(double tolerance, FacePolygon& a, FacePolygon& b);
  // Whether a point of the plane lies in the face: 0; -1 for a point off
  // the plane or an undecided piece; 303 for a point on the boundary when
  // strict (not strict: inside).
  int32_t ClassifyPoint(const QmgVector3d& point, double tolerance, bool strict, bool& inside);
  // Whether the ray hits the face: 0; 302 for a ray in the face's plane.
  int32_t IntersectRay(const QmgVector3d& origin, const QmgVector3d& direction, double tolerance, bool& hit,
                       double& parameter);

  // Insertion of the cutting segments into the loops: every segment end
  // put into the pool and the loops, segments split where another one's
  // free end lies on them, duplicates merged, then every segment inserted
  // with the positions of those still waiting renumbered after each
  // insertion. The cutting lines stay, their segments marked treated. 0;
  // 200 without owner or pool; 20 for a free end without pool point; -1 for
  // a failed insertion or renumbering; the failure of a step otherwise (the
  // insertions made so far stay).
  int32_t Split(Solid& other, double tolerance) override;
  int32_t InsertPoints(double tolerance);
  int32_t InsertPoint(const LineInterval& end, double tolerance);
  int32_t SplitInsertSegment(double tolerance);
  void MergeCuttingSegment();
  // The positions of the untreated segments of the line after the
  // insertion described by result (types other than new loop, add, merge
  // and split change nothing): 0, or -1 for a position that cannot be told.
  int32_t UpdateAfterInsertion(const InsertionResult& result, CuttingLine& line, double tolerance);
  int32_t UpdateAfterNewLoop(const InsertionResult& result, CuttingLine& line);
  int32_t UpdateAfterAddOrMerge(const InsertionResult& result, CuttingLine& line, double tolerance);
  int32_t UpdateAfterSplitLoop(const InsertionResult& result, CuttingLine& line, double tolerance);
  // The insertions of the process so far (they number the dump labels).
  static uint64_t GetInsertionCount();

  // The regions the loops describe once cut, one new face per outer loop
  // with the holes it contains, each classed from its loop statuses. A
  // face without cutting lines, or of a single outer loop, hands out
  // nothing (the latter only classed). On failure nothing is handed out
  // and the face keeps its loops.
  int32_t TakeSplitFaces(std::vector<Face*>& faces) override;
  int32_t SplitIntoFaces(std::vector<FacePolygon*>& out);
  // The state from the first loop whose vertices agree on In (2) or Out (3).
  void ClassifyFromLoops();
  // Whether the loop lies inside this face, from the first of its vertices
  // and then segment midpoints that is not on the boundary: 0; -1 when no
  // point decides; 200 without owner.
  int32_t ClassifyLoop(const PolygonLoop& loop, bool& inside);

  bool IsContactOnly() const override { return GetCommonContactFace() != -1; }
  // Inside (opposite normals) or on (same normals) the common contact face
  // of the other solid; -1 for normals nearly perpendicular.
  int32_t ClassifyCoplanar(Solid& other) override;
  int32_t ClipToBox(const QmgBox& region, double tolerance) override;
  int32_t Intersect(Face& other, double tolerance) override;
  int32_t RemoveParts(bool inside, bool outside, bool on) override;
  // One wire per loop (bit 15 on each size), no triangles: 7, or 0 for a
  // face without loop.
  int32_t WriteToTessellation(Qm3DTessData& result, std::vector<QmFaceTessData>& records,
                              std::vector<uint32_t>& pointMap, Map::TessEdgeMap& edgeMap,
                              std::vector<uint32_t>& chainIds) override;
  // Kept class 2, 4 or 8 moves a face inside, outside or on into the
  // target: its points copied into the target's pool, an empty face left
  // in its place.
  int32_t MoveTo(Solid& target, bool reverse, uint8_t keptClass, uint32_t newState,
                 MovedPoints& pointMap) override;
  int32_t RenumberPoints(const std::vector<uint32_t>& newOffset) override;
  bool HasContent() const override { return m_sLoops.Size() > 0; }
  void Clear() override { m_sLoops.Clear(); }
  // Turns the normal; the loop points move with the pool.
  void Transform(const QmMatrix& matrix) override;

  QmgVector3d m_sPlaneOrigin;
  QmgVector3d m_sPlaneNormal;
  LoopPolygonContainer m_sLoops;
  double m_dTolerance = 1e-12;
  std::vector<CuttingLine> m_aCuttingLines;
};

}  // namespace QmKernelTools::Boolean::Tessellated
