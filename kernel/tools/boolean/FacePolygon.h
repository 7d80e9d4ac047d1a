#pragma once
// QmKernelTools::Boolean::Tessellated::FacePolygon: a face of a boolean
// solid whose points lie in one plane, held as closed polygon loops of the
// owner's pool points instead of triangles. After creation loop 0 is the
// outer loop (counter-clockwise about the normal) and every other loop is a
// hole (clockwise). The cutting lines the other solid's faces produce wait
// in m_aCuttingLines for their insertion into the loops.
//
// Polygon faces are not yet made by the solids: their intersection with
// other faces answers 22.
#include <cstdint>
#include <map>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector3d.h"
#include "tools/boolean/BooleanFace.h"
#include "tools/boolean/CuttingLine.h"
#include "tools/boolean/PolygonLoop.h"

class Qm3DTessData;
struct QmFaceTessData;

namespace QmKernelTools::Boolean::Tessellated {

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
                 std::map<int32_t, uint32_t>& pointMap) override;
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
