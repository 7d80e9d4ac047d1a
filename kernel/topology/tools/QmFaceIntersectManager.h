#pragma once
// QmFaceIntersectManager: whether points of a face's parameter plane lie in
// the face, for many points on a moderate number of faces (type id 1001900).
// Each face asked about gets one QmFaceIntersectWithUVRay, built once and
// kept in a cache bounded by a number of faces and by an estimate of memory;
// the least recently used face leaves first. On top of the classifier: a
// tolerance test (a point whose 3D image lies within the tolerance of the
// face's boundary counts as in the face) and a robust mode.
//
// A cached face keeps one reference from the manager, so it stays alive
// while cached. A manager holds no lock: one manager serves one thread.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgCountedObjectWithType.h"
#include "topology/tools/QmFaceIntersectWithUVRay.h"

class QmFace;

class QM_KERNEL_API QmFaceIntersectManager : public QmgCountedObjectWithType {
  QM_IDENTITY(QmFaceIntersectManager)

 public:
  // maxFaces 0 counts as 1; maxMemory 0 sets no bound on memory.
  explicit QmFaceIntersectManager(uint32_t maxFaces = 1, uint64_t maxMemory = 0);
  QmFaceIntersectManager(const QmFaceIntersectManager&) = delete;
  QmFaceIntersectManager& operator=(const QmFaceIntersectManager&) = delete;
  ~QmFaceIntersectManager() override;

  // inFace is written only on success. A point the classifier places
  // outside is in the face when tolerance is given, > 0 and the point's 3D
  // image lies closer than it to an edge curve. When the classifier fails:
  // in robust mode the point is in the face when near the boundary, else the
  // classifier's status comes back; in normal mode the point is outside.
  uint32_t IsPointInFace(const QmFace* face, double u, double v, const double* tolerance, bool& inFace);
  void SetRobustMode(bool robust) { m_bRobust = robust; }
  bool IsRobustMode() const { return m_bRobust; }

  // The face's classifier, built and cached when needed. The manager keeps
  // ownership; the pointer stays valid until the face leaves the cache.
  uint32_t GetFaceClassifier(const QmFace* face, QmFaceIntersectWithUVRay*& classifier);
  // Caches a classifier of a face not cached yet, evicting first. On
  // success the manager owns it; on a failure the caller keeps it.
  uint32_t AddFaceIntersector(const QmFace* face, QmFaceIntersectWithUVRay* classifier);
  // Evicts the least recently used face; -1 when it had no classifier.
  uint32_t RemoveOldestFace();
  // 8 plus the estimates of the cached classifiers.
  uint64_t GetMemorySize() const;
  // near: the 3D image of the parameter point lies closer than the
  // tolerance to the curve of one of the face's co-edges.
  uint32_t IsPointNearFaceBoundary(const QmFace* face, double u, double v, const double* tolerance, bool& near);

  std::size_t GetCachedFaceCount() const { return m_aFaceMap.size(); }
  bool IsFaceCached(const QmFace* face) const { return m_aFaceMap.count(face) != 0; }

 private:
  std::map<const QmFace*, std::unique_ptr<QmFaceIntersectWithUVRay>> m_aFaceMap;
  // Least recently used at the front; each element holds a reference.
  std::deque<QmCstPtr<QmFace>> m_aUseOrder;
  uint32_t m_uiMaxFaces = 1;
  uint64_t m_uiMaxMemory = 0;
  const QmFace* m_pLastFace = nullptr;
  QmFaceIntersectWithUVRay* m_pLastClassifier = nullptr;
  bool m_bRobust = false;
};
