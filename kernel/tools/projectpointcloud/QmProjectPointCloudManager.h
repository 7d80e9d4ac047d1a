#pragma once
// QmProjectPointCloudManager: the state of projecting point clouds onto
// the faces of B-rep and tessellated models (type id 1001901). Create
// prepares the items once: their tessellations merged into one triangle
// soup in world space with its search tree, the per-face tables, the wire
// trees and, in exact mode, the B-rep faces; the manager then answers any
// number of projections. A manager is owned by its holder, not through its
// reference count.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgCountedObjectWithType.h"
#include "tools/projectpointcloud/PointCloudTriangleTree.h"
#include "transformation/QmMatrix.h"

class Qm3DTessData;
class QmBrepData;
class QmFace;
class QmRepresentationItem;
class QmTopoSplitIndexMap;
class QmgVector3d;
class TProgress;
struct QmProjectPointCloudResult;

namespace QmKernelTools::ProjectPointCloud {
class FaceTessEdgeTree;
class TessEdgeSegmentMap;

// The records of a run assigned to one face, and the face's surface flags
// and body scale.
struct FaceResultList {
  std::vector<QmProjectPointCloudResult*> m_aResults;
  uint8_t m_bSurfaceFlagsComputed = 0;
  uint8_t m_bClosedU = 0;
  uint8_t m_bClosedV = 0;
  double m_dBodyScale = 1.0;
};
}  // namespace QmKernelTools::ProjectPointCloud

class QM_KERNEL_API QmProjectPointCloudManager : public QmgCountedObjectWithType {
  QM_IDENTITY(QmProjectPointCloudManager)

 public:
  QmProjectPointCloudManager();
  QmProjectPointCloudManager(const QmProjectPointCloudManager&) = delete;
  QmProjectPointCloudManager& operator=(const QmProjectPointCloudManager&) = delete;
  ~QmProjectPointCloudManager() override;

  // A ready manager over the items (B-rep or poly B-rep models), placed
  // by the placements (none, or one per item: item to world space). In
  // exact mode the B-rep faces are kept for the exact passes. 0 and the
  // manager in the holder (replacing the one it held); otherwise the
  // holder is unchanged: 20 for an empty list, a placement list of another
  // length or another kind of item; 3 in exact mode for a body lacking a
  // UV curve, or when nothing gives triangles; 200 for a null item or no
  // tessellation; -1 when the tessellation fails; 300 when stopped; 301
  // for an exception while tessellating.
  static uint32_t Create(const std::vector<QmRepresentationItem*>& items, const std::vector<QmMatrix>& placements,
                         bool exact, TProgress* parent, std::unique_ptr<QmProjectPointCloudManager>& holder);

  // 0 when the manager can project: -1 before initialisation or without a
  // valid tree, 3 without triangles or coordinates.
  uint32_t CheckIsReady() const;
  void SetProgress(TProgress* progress) { m_pProgress = progress; }

  // Projects the points (normals: one per point, read in orientation mode
  // only; may be null) and writes one record per point into results. On
  // threadCount threads (0 counts as 1, never more than points nor than
  // the machine's hardware threads).
  // edgeDistance: how near the boundary a projection is taken onto the
  // boundary edges; offset: the expected distance of the points from the
  // model; orientation: prefer faces facing the point, within
  // orientationRadius (DBL_MAX or more: no limit); trianglesOnly: stop
  // after the triangle search. 0; the readiness status; 0xFFFFFFFE when
  // some points are not finite (their records keep the point and name no
  // item or face, distance DBL_MAX; the other points are projected); 300
  // when stopped (the records of skipped points are not written); 301 for
  // an exception.
  uint32_t Project(const QmgVector3d* points, uint32_t pointCount, const QmgVector3d* normals, uint32_t threadCount,
                   double edgeDistance, double offset, bool orientation, double orientationRadius,
                   bool trianglesOnly, std::vector<QmProjectPointCloudResult>& results);

  // Fills the manager from per-item B-rep data and tessellations (null
  // entries allowed), placements (null: none), the tolerance and the split
  // map (the manager takes it). 0; 200 for a null array; -1 for a
  // tessellation whose faces do not match its body's; 300 when stopped.
  uint32_t Initialize(uint32_t count, QmBrepData* const* breps, Qm3DTessData* const* tessellations,
                      const QmMatrix* placements, const double* tolerance, QmTopoSplitIndexMap* splitMap);

  // ---- what the projection reads -------------------------------------------
  double GetTolerance() const { return m_dTolerance; }
  uint32_t GetFaceCount() const { return m_aFaceItems.GetCount(); }
  const QmTArray<int>& GetFaceItems() const { return m_aFaceItems; }
  const QmTArray<int>& GetFaceLocalFaces() const { return m_aFaceLocalFaces; }
  const QmTArray<const QmFace*>& GetFaces() const { return m_aFaces; }
  const QmTArray<char>& GetFaceOrientations() const { return m_aFaceOrientations; }
  const QmTArray<float>& GetCoordinates() const { return m_aCoordinates; }
  const QmTArray<float>& GetUVCoordinates() const { return m_aUVCoordinates; }
  const QmTArray<unsigned int>& GetTriangles() const { return m_aTriangles; }
  const QmTArray<unsigned int>& GetUVTriangles() const { return m_aUVTriangles; }
  const QmTArray<unsigned int>& GetTriangleFaces() const { return m_aTriangleFaces; }
  const QmKernelTools::ProjectPointCloud::TriangleTree& GetTriangleTree() const { return m_oTriangleTree; }
  const QmKernelTools::ProjectPointCloud::FaceTessEdgeTree& GetFaceWireTree(uint32_t face) const {
    return *m_aFaceWireTrees[face];
  }
  const QmKernelTools::ProjectPointCloud::TessEdgeSegmentMap* GetSegmentMap() const { return m_pSegmentMap.get(); }
  const QmTopoSplitIndexMap* GetSplitIndexMap() const { return m_pSplitMap.Get(); }
  const std::vector<QmMatrix>& GetPlacements() const { return m_aPlacements; }
  const std::vector<QmMatrix>& GetInversePlacements() const { return m_aInversePlacements; }
  const QmTArray<double>& GetItemScales() const { return m_aItemScales; }
  bool IsTessellationOnly() const { return m_bTessellationOnly != 0; }
  std::vector<QmKernelTools::ProjectPointCloud::FaceResultList>& GetFaceResultLists() { return m_aFaceResults; }

 private:
  std::vector<QmCstPtr<QmBrepData>> m_aBreps;
  std::vector<QmMatrix> m_aPlacements;
  std::vector<QmMatrix> m_aInversePlacements;
  QmTArray<double> m_aItemScales;
  double m_dTolerance = 0.001;
  QmCstPtr<QmTopoSplitIndexMap> m_pSplitMap;
  QmTArray<int> m_aFaceItems;
  QmTArray<int> m_aFaceLocalFaces;
  QmKernelTools::ProjectPointCloud::TriangleTree m_oTriangleTree;
  QmTArray<float> m_aCoordinates;
  QmTArray<float> m_aUVCoordinates;
  QmTArray<unsigned int> m_aTriangles;
  QmTArray<unsigned int> m_aUVTriangles;
  QmTArray<unsigned int> m_aTriangleFaces;
  std::unique_ptr<QmKernelTools::ProjectPointCloud::TessEdgeSegmentMap> m_pSegmentMap;
  std::vector<std::unique_ptr<QmKernelTools::ProjectPointCloud::FaceTessEdgeTree>> m_aFaceWireTrees;
  uint8_t m_bInitialised = 0;
  std::vector<QmKernelTools::ProjectPointCloud::FaceResultList> m_aFaceResults;
  QmTArray<const QmFace*> m_aFaces;
  QmTArray<char> m_aFaceOrientations;
  uint8_t m_bTessellationOnly = 0;
  TProgress* m_pProgress = nullptr;
};
