#pragma once
// One run of the point-cloud projection: what its passes share (the
// manager, the call's settings, the level counts, the named locks and the
// stop and error state) and the passes after the triangle search. Used
// only by the manager's projection.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgVector3d.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgCurve.h"

class QmFace;
class QmProjectPointCloudManager;
struct QmProjectPointCloudResult;

namespace QmKernelTools::ProjectPointCloud {

struct ProjectionRun {
  ProjectionRun(QmProjectPointCloudManager& manager, std::vector<QmProjectPointCloudResult>& results)
      : m_manager(manager), m_results(results) {}

  QmProjectPointCloudManager& m_manager;
  std::vector<QmProjectPointCloudResult>& m_results;
  uint32_t m_uiThreads = 1;
  double m_dEdgeDistance = 0.0;
  double m_dOffset = 0.0;
  bool m_bOrientation = false;
  double m_dOrientationRadius = 0.0;
  // Records per level (counted once the triangle pass's searches are
  // done).
  std::vector<uint32_t> m_aLevelCounts;
  std::mutex m_progress;
  std::mutex m_resultLists;
  std::mutex m_curveBuilding;
  std::mutex m_surfaceProjection;
  std::mutex m_errors;
  std::atomic<bool> m_bStopped{false};
  // Set with the status under m_errors: the remaining faces are skipped.
  std::atomic<bool> m_bAborted{false};
  uint32_t m_uiStatus = 0;
  // Records that the face-domain pass takes out of the level passes,
  // applied once the pass is over.
  std::vector<QmProjectPointCloudResult*> m_aPruned;

  // True, with the run marked stopped, when the host asks to stop.
  bool StopRequested();
};

// A coarse polyline of one co-edge's curve, to start its projections.
struct EdgePolyline {
  std::vector<QmgVector3d> m_aPoints;
  std::vector<QmgInterval> m_aSegments;
  uint8_t m_bComputed = 0;
  uint8_t m_bValid = 0;

  uint32_t Compute(const QmgCurve& curve, const QmgInterval& interval, uint32_t segments);
  // The curve parameter of the polyline point nearest q.
  uint32_t FindClosestParameter(const QmgVector3d& q, double& parameter) const;
};

// The boundary of one face for a run: per co-edge its curve (null
// without one), interval, box and polyline.
struct FaceEdgeCurves {
  std::vector<QmCstPtr<QmgCurve>> m_aCurves;
  std::vector<QmgInterval> m_aIntervals;
  std::vector<QmgBox> m_aBoxes;
  std::vector<EdgePolyline> m_aPolylines;
  uint8_t m_bInitialised = 0;
  uint8_t m_bValid = 0;

  uint32_t Initialize(const QmFace& face, std::mutex& curveBuilding);
  EdgePolyline& GetPolyline(uint32_t coEdge);
};

// The placement of a face's item: to item space and back, and its scale
// (identity and 1 without placements).
struct ItemFrame {
  ItemFrame(const QmProjectPointCloudManager& manager, uint32_t face);
  bool m_bPlaced = false;
  double m_adToItem[16] = {};
  double m_adToWorld[16] = {};
  double m_dScale = 1.0;
};

// The record to item space (inverse placement, distances by 1 / scale)
// and back (placement, distances by the scale).
void TransformRecord(QmProjectPointCloudResult& r, const double m[16], double factor);

// The exact passes, parallel over faces (the wire pass over points). 0,
// 300 when stopped, 301 for an exception in the boundary-edge pass.
uint32_t ProjectOnFaceSurfaces(ProjectionRun& run, uint32_t level, bool secondMode);
uint32_t ClassifyInFaces(ProjectionRun& run, uint32_t level);
uint32_t FindNearestWires(ProjectionRun& run);
uint32_t ProjectOnFaceEdges(ProjectionRun& run, std::vector<FaceEdgeCurves>& edges, uint32_t level);

}  // namespace QmKernelTools::ProjectPointCloud
