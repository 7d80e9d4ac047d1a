#pragma once
// QmKernelTools::Boolean::Tessellated::Solid: one operand of a tessellated
// boolean operation: the points of a 3D tessellation copied into a point
// pool and placed in the common frame, one face per face record, the
// triangle tree for ray queries and the segment map of the tessellation's
// wires. Classify brings two solids into contact and classifies their
// pieces; Subtract, Unite and Intersect leave the result in the first one;
// BuildResultTessellation writes a solid back as a tessellation. A solid
// made in polygon mode holds one polygon face per planar face record when
// every record is planar, else one triangle face per record.
//
// Solids of separate booleans may be made on several threads: the
// registry of solid numbers is guarded.
#include <cstdint>
#include <map>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmStrongAssertFailed.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgBox.h"
#include "tessellation/QmPoolOfPointsFastFind.h"

class Qm3DTessData;
class QmBrepModel;
class QmMatrix;
class TEnvDumpDirectory;
class TEnvSwitch;

namespace QmKernelTools::Map {
class TessEdgeMap;
class FaceEdgeIndex;
}  // namespace QmKernelTools::Map

namespace QmKernelTools::Boolean::Tessellated {

class Face;
class FacePolygon;
class TriangleTree;

// Whether two boxes are disjoint (strict comparisons); an empty box is
// disjoint from every box.
QM_KERNEL_API bool BoxesAreDisjoint(const QmgBox& a, const QmgBox& b);

class QM_KERNEL_API Solid : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmKernelTools_Boolean_Tessellated_Solid)

 public:
  // An empty closed solid.
  Solid() : Solid(nullptr, nullptr, true) {}
  // The source's points, placed, in a pool whose search index is built
  // unless indexed is false (the caller then builds it before a search).
  Solid(const Qm3DTessData* source, const QmMatrix* placement, bool closed, bool indexed = true);
  Solid(const Solid&) = delete;
  Solid& operator=(const Solid&) = delete;
  ~Solid() override;

  // A complete solid: faces, segment map, merged points, tree. Mode 0
  // makes polygon faces when every face record is planar (and the
  // only-triangle switch is not set), any other mode triangle faces. 200
  // for a null tessellation; -1 when a face record gave no face; the status
  // of a failing step.
  static int32_t Create(const Qm3DTessData* source, const QmMatrix* placement, Map::FaceEdgeIndex* index,
                        bool closed, QmCstPtr<Solid>& out, int32_t lineNumber, uint32_t constructionMode);
  // The faces written as a new tessellation, polygon faces triangulated;
  // 0 with out null when no face wrote a record.
  int32_t BuildResultTessellation(QmCstPtr<Qm3DTessData>& out);
  // The triangle faces made from cut pieces, each one planar B-rep face
  // in a shell of its own, as a shell-based surface model (out null when
  // none is flat enough); the index, when given, takes each such face at
  // its face position with flag 1. 0, or the failure of the body's
  // creation.
  int32_t ExportCreatedFaces(QmCstPtr<QmBrepModel>& out, Map::FaceEdgeIndex* index);
  // At least one face, the first a polygon face (all are then).
  bool IsPolygonal() const;
  // The plane normal of the polygon face made at that position when the
  // solid was built: 0, or -1 (traced) when none was.
  int32_t GetFaceNormal(uint32_t position, QmgVector3d& normal) const;
  // NQJW_BOOLEAN_OPERATION_ONLY_TRIANGLE, read at load time: every solid
  // made of triangle faces.
  static const TEnvSwitch& GetOnlyTriangleSwitch();
  // NQJW_BOOLEAN_OPERATION_POLYGON_DUMP, read at load time: the folder of
  // the statistics, the face-creation logs and the operations' dumps.
  static const TEnvDumpDirectory& GetPolygonDumpSwitch();
  // Every polygon face of the solids (b may be null) into the polygon
  // dump, under the label.
  static void DumpPolygonFaces(const char* label, const Solid* a, const Solid* b);
  static bool HaveSameFaceKind(const Solid& a, const Solid& b);

  // The offset of a pool point within the tolerance, else of the point
  // appended.
  uint32_t FindOrAddPoint(const QmgVector3d& point, double tolerance);
  // Appends the point without entering the pool's search index; the next
  // MergeCoincidentPoints rebuilds it.
  uint32_t AppendPoint(const QmgVector3d& point);
  // Room for that many more points to be appended at once, rather than a
  // tenth more at a time as they come.
  void ReservePoints(uint32_t more);
  // The pool's point at the float offset, read from its coordinates in
  // place (an offset past them ends in ThrowStrongAssertFailed, as the
  // pool's GetPointData does).
  void GetPoint(uint32_t offset, QmgVector3d& point) const {
    const QmTArray<float>* coordinates = m_pPool->GetCoordinates();
    if (coordinates == nullptr || offset >= coordinates->GetCount()) ThrowStrongAssertFailed();
    const float* p = coordinates->GetData() + offset;
    point = QmgVector3d(p[0], p[1], p[2]);
  }
  // Points within the tolerance become one (first kept); faces and the
  // segment map are renumbered, the pool's search index rebuilt.
  int32_t MergeCoincidentPoints(double tolerance);
  int32_t BuildTriangleTree();
  uint64_t GetNumber() const;

  // Contact and classification of this solid and the other.
  static int32_t Classify(Solid& a, Solid& b, double tolerance, bool& touching);
  static int32_t FindContacts(Solid& a, Solid& b, double tolerance);
  int32_t ClipFacesToBox(const QmgBox& region, double tolerance);
  static int32_t ClassifyFaces(Solid& s, Solid& o);
  // The polygon faces of s cut along their intersections with o, each
  // replaced by the faces it splits into. On failure s keeps its faces.
  static int32_t SplitFaces(double tolerance, Solid& s, Solid& o);
  // Classify of two polygon solids: both split, then both classified.
  static int32_t ClassifyPolygonSolids(Solid& a, Solid& b, double tolerance);
  // The states of s's polygon faces and the classes of its points: those
  // the cuts decided spread to the faces they share points with, the rest
  // decided by a point test. -1 when a face stays undecided.
  static int32_t ClassifyPolygonFaces(Solid& s, Solid& o);
  // Every loop point of the face gets the class, but points of class 8 and
  // of vertices in coplanar contact, which get 8; or every point 8.
  static void MarkFacePoints(Solid& s, const FacePolygon& face, uint8_t pointClass);
  static void MarkFacePointsOn(Solid& s, const FacePolygon& face);
  // Ray parity against the polygon faces along z, else y, else x: 0; 200
  // for a face that is not a polygon face; -1 when every direction met a
  // face in its plane or an undecided one.
  int32_t ClassifyPointByFaces(const QmgVector3d& point, double tolerance, bool& inside);
  static int32_t ClassifyCoplanarFaces(Solid& s, Solid& o);
  int32_t AddUntouchedTriangles();
  // The class of a point by ray parity through the tree: 0 with 2, 4 or 8
  // (8 only with reportOn, for a point on a face); -1 with 1 when ten rays
  // gave no clean answer.
  int32_t ClassifyPoint(const QmgVector3d& point, const QmgVector3d* direction, bool reportOn, uint8_t& pointClass);
  // Whether a triangle of the solid as its tree was built lies within the
  // distance of the point; true without a tree or when the search fails.
  bool IsNearSurface(const QmgVector3d& point, double distance);
  int32_t ResetPointClasses();
  bool IsContactOnly() const;
  // Mode 2: faces in contact, inside or on drop their inside and on parts;
  // otherwise every face drops its outside and on parts (and its inside
  // parts when it is not in contact, inside or on).
  int32_t RemoveParts(uint8_t mode);
  void Transform(const QmMatrix& matrix);

  // The operations; the result is left in this solid. Of two closed
  // solids, a result whose triangle faces the clean-up leaves with sides
  // that do not pair up is kQmBooleanResultNotClosed (OperandCheck.h).
  int32_t Subtract(Solid& other, double tolerance, bool& touching);
  int32_t Unite(Solid& other, double tolerance, bool& touching);
  int32_t Intersect(Solid& other, double tolerance, bool& touching);
  int32_t SubtractWithDump(Solid* other, double tolerance, bool& touching, int32_t lineNumber);
  int32_t UniteWithDump(Solid* other, double tolerance, bool& touching);
  int32_t MergeFrom(Solid& other, bool onlyContact, bool reverse);
  // How deep the two solids interfere: the Hausdorff distance between the
  // part of each inside the other, exact below the threshold; reached when
  // it is at least the threshold. Both solids are left trimmed. Solids that
  // only touch give 0, not reached.
  int32_t ComputeInterferenceDistance(Solid& other, const double* threshold, bool& reached, double* distance);
  int32_t CleanUpTriangleFaces();
  // Three sides used an odd number of times around a triangle: the
  // triangle there goes when it exists, else it is added against its
  // neighbours. Four such sides round a thin quadrilateral: the two
  // triangles covering it go when they exist, else two are added.
  void FillTriangularCracks();
  // Sides used more often one way than the other after the repairs above:
  // where three or four such sides close a loop round a crack, triangles
  // turned against them close it (a triangle the result holds the other
  // way round goes instead of being added). uneven: the point offsets of
  // the sides found uneven before the repairs; nothing is done without.
  void CloseOrientedCracks(std::vector<uint32_t> uneven);
  // Whether the clean-up's crack repairs changed triangles of the result.
  bool CracksRepaired() const { return m_bCracksRepaired; }
  bool m_bCracksRepaired = false;
  // Whether the clean-up found sides of the triangle faces that do not
  // pair up, before its repairs, and the point offsets of those sides
  // (none when the points could not be told apart that way).
  bool m_bSidesUnpaired = false;
  std::vector<uint32_t> m_aUnpairedPoints;
  // The closure check of the triangle faces (CheckResultClosure's), made
  // after a clean-up that found sides not pairing up: 0, or
  // kQmBooleanResultNotClosed. The repairs change only triangles of those
  // points: only the sides between two of them are counted.
  int32_t CheckTriangleFacesClosed() const;

  const Qm3DTessData* m_pSourceTessellation = nullptr;
  QmCstPtr<QmPoolOfPointsFastFind> m_pPool;
  std::vector<uint8_t> m_aPointClasses;
  uint32_t m_uiNbPoints = 0;
  const QmMatrix* m_pMatrix = nullptr;
  QmgBox m_sBox;
  double m_dTolerance = 1e-12;
  uint8_t m_bIsSolid = 1;
  std::vector<Face*> m_aFaces;
  std::map<uint32_t, QmgVector3d> m_mapFaceNormals;
  TriangleTree* m_pTriangleTree = nullptr;
  Map::TessEdgeMap* m_pEdgeMap = nullptr;
  Map::FaceEdgeIndex* m_pSourceIndex = nullptr;
};

}  // namespace QmKernelTools::Boolean::Tessellated
