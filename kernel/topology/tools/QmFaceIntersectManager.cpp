/*
 * Answers point-in-face questions in two stages: a cached classifier casts rays in the parameter
 * plane, and a 3D distance test against the boundary can overrule an outside or failed result.
 * IsPointInFace gets the classifier from GetFaceClassifier, which caches a new one through
 * AddFaceIntersector, which in turn evicts through RemoveOldestFace. The cache is a map of owned
 * classifiers plus a queue of face references in order of use, and both must list the same faces.
 * The face asked about last is remembered separately with its classifier.
 */
#include "topology/tools/QmFaceIntersectManager.h"

#include <algorithm>
#include <new>

#include "base/QmTArray.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCurveOnSurface.h"
#include "qmkgeom/QmgCurvePointResult.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/tools/QmToolStatus.h"

QM_CHECK_IDENTITY(QmFaceIntersectManager, QmgCountedObjectWithType);

namespace {

constexpr const char16_t* kUnit = u"topology/tools/faceintersectmanager";

uint32_t Trace(uint32_t status, int32_t line) { return QmToolTrace(status, kUnit, line); }

}  // namespace

// At least one face must be allowed: with 0, AddFaceIntersector would take the empty cache for
// full and fail in RemoveOldestFace.
QmFaceIntersectManager::QmFaceIntersectManager(uint32_t maxFaces, uint64_t maxMemory)
    : m_uiMaxFaces(std::max<uint32_t>(maxFaces, 1)), m_uiMaxMemory(maxMemory) {}

// The classifiers go before the references that keep their faces alive.
QmFaceIntersectManager::~QmFaceIntersectManager() {
  m_aFaceMap.clear();
  m_aUseOrder.clear();
}

// Summed afresh at each call, as a classifier's candidate storage can grow after it was cached.
uint64_t QmFaceIntersectManager::GetMemorySize() const {
  uint64_t bytes = 8;
  for (const auto& [face, classifier] : m_aFaceMap) bytes += classifier->GetMemorySize();
  return bytes;
}

uint32_t QmFaceIntersectManager::RemoveOldestFace() {
  if (m_aUseOrder.empty()) return Trace(kQmToolRefused, __LINE__);
  // The face's reference goes last, once its classifier is gone.
  QmCstPtr<QmFace> oldest = m_aUseOrder.front();
  m_aUseOrder.pop_front();
  const auto it = m_aFaceMap.find(oldest.Get());
  if (it == m_aFaceMap.end()) return Trace(kQmToolRefused, __LINE__);
  // Without this reset GetFaceClassifier would go on handing out the deleted classifier.
  if (m_pLastFace == oldest.Get()) {
    m_pLastFace = nullptr;
    m_pLastClassifier = nullptr;
  }
  m_aFaceMap.erase(it);
  return 0;
}

uint32_t QmFaceIntersectManager::AddFaceIntersector(const QmFace* face, QmFaceIntersectWithUVRay* classifier) {
  if (face == nullptr || classifier == nullptr) return Trace(kQmToolMissing, __LINE__);
  try {
    // Room is made before the insertion: with a limit of 1, the first face leaves before the
    // second enters. The face must not be cached yet, or the queue would list it twice.
    if (m_aFaceMap.size() >= m_uiMaxFaces) {
      if (const uint32_t status = RemoveOldestFace(); status != 0) return status;
    }
    // The new classifier is not counted: one larger than the bound is
    // still cached.
    while (m_uiMaxMemory != 0 && !m_aFaceMap.empty() && GetMemorySize() > m_uiMaxMemory) {
      if (const uint32_t status = RemoveOldestFace(); status != 0) return status;
    }
    // The reference is queued first and taken back if the map cannot allocate, which keeps queue
    // and map in step.
    m_aUseOrder.emplace_back(const_cast<QmFace*>(face));
    try {
      m_aFaceMap.emplace(face, classifier);
    } catch (...) {
      m_aUseOrder.pop_back();
      throw;
    }
  } catch (const std::bad_alloc&) {
    return Trace(kQmToolMissing, __LINE__);
  }
  return 0;
}

uint32_t QmFaceIntersectManager::GetFaceClassifier(const QmFace* face, QmFaceIntersectWithUVRay*& classifier) {
  if (face == nullptr) return Trace(kQmToolMissing, __LINE__);
  // Repeated questions about one face end here, without a map lookup or a change of the use order.
  if (face == m_pLastFace) {
    classifier = m_pLastClassifier;
    return 0;
  }
  if (const auto it = m_aFaceMap.find(face); it != m_aFaceMap.end()) {
    // Asking for A turns the queue A B C into B C A, so B is evicted next.
    if (m_aUseOrder.back().Get() != face) {
      const auto at = std::find_if(m_aUseOrder.begin(), m_aUseOrder.end(),
                                   [face](const QmCstPtr<QmFace>& f) { return f.Get() == face; });
      // Moved to the back in place: nothing is allocated.
      if (at != m_aUseOrder.end()) std::rotate(at, at + 1, m_aUseOrder.end());
    }
    m_pLastFace = face;
    m_pLastClassifier = it->second.get();
    classifier = m_pLastClassifier;
    return 0;
  }
  std::unique_ptr<QmFaceIntersectWithUVRay> built(new QmFaceIntersectWithUVRay());
  if (!built) return Trace(kQmToolMissing, __LINE__);
  uint32_t status = 0;
  try {
    status = built->Init(*face);
  } catch (const std::bad_alloc&) {
    status = kQmToolMissing;
  }
  if (status != 0) return Trace(status, __LINE__);
  // built still owns the classifier during this call and deletes it on a failure; after success
  // the map owns it, so it must be released or it would be deleted twice. The last-face pair is
  // written afterwards because an eviction inside the call may clear it.
  if ((status = AddFaceIntersector(face, built.get())) != 0) return status;
  m_pLastFace = face;
  m_pLastClassifier = built.release();
  classifier = m_pLastClassifier;
  return 0;
}

uint32_t QmFaceIntersectManager::IsPointNearFaceBoundary(const QmFace* face, double u, double v,
                                                         const double* tolerance, bool& near) {
  near = false;
  if (face == nullptr) return Trace(kQmToolMissing, __LINE__);
  // Without a tolerance tol is 0, and as no distance is below 0, near stays false even on the
  // boundary.
  const double tol = tolerance != nullptr ? *tolerance : 0.0;
  QmTArray<QmCoEdge*> coEdges;
  uint32_t status = face->GetCoEdgePointers(coEdges);
  if (status != 0) return Trace(status, __LINE__);
  QmgSurface* surface = face->GetSurface();
  if (surface == nullptr) return Trace(kQmToolMissing, __LINE__);
  QmgVector3d point;
  if ((status = surface->Evaluate(QmgVector2d(u, v), &point)) != 0) return Trace(status, __LINE__);
  const double precision = tol / 2;
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    const QmCoEdge& coEdge = *coEdges[i];
    QmgCountedPtr<QmgCurve> curve;
    QmgInterval interval;
    // The edge's 3D curve is preferred; without one the UV curve is combined with the surface, and
    // a co-edge with neither is passed over.
    if (const QmEdge* edge = coEdge.GetEdge(); edge != nullptr && edge->GetCurve() != nullptr) {
      curve = edge->GetCurve();
      interval = edge->GetInterval();
    } else {
      if (coEdge.GetUVCurve() == nullptr) continue;
      if ((status = QmKGeomCombineCountedGeometries(surface, coEdge.GetUVCurve(), &curve)) != 0 || !curve)
        return Trace(status != 0 ? status : kQmToolMissing, __LINE__);
      interval = curve->GetInterval();
    }
    QmgArray<QmgCurvePointResult> feet;
    // A failed projection only leaves out this co-edge; another one can still make the point near.
    if (curve->ProjectPoint(&interval, point, true, nullptr, &precision, 0, &feet) != 0) continue;
    for (uint32_t k = 0; k < feet.Count(); ++k) {
      // Strictly less: with a tolerance of 0.01 a foot at 0.009 counts, one at exactly 0.01 does
      // not.
      if (feet[k].m_dValue < tol) {
        near = true;
        return 0;
      }
    }
  }
  return 0;
}

uint32_t QmFaceIntersectManager::IsPointInFace(const QmFace* face, double u, double v, const double* tolerance,
                                               bool& inFace) {
  QmFaceIntersectWithUVRay* classifier = nullptr;
  uint32_t status = GetFaceClassifier(face, classifier);
  if (status != 0) return status;
  bool inside = false;
  const uint32_t classified = classifier->IsPointInFace(u, v, m_bRobust, inside);
  const bool tolerant = tolerance != nullptr && *tolerance > 0.0;
  if (classified == 0) {
    // The boundary test projects the point onto the curves one by one, so it runs only for an
    // outside point with a positive tolerance; an inside answer is final.
    if (inside || !tolerant) {
      inFace = inside;
      return 0;
    }
    bool near = false;
    if ((status = IsPointNearFaceBoundary(face, u, v, tolerance, near)) != 0) return status;
    inFace = near;
    return 0;
  }
  if (!m_bRobust) {
    // In normal mode a point the rays cannot place counts as outside.
    inFace = false;
    return 0;
  }
  // With no verdict from the rays, nearness alone decides. A null tolerance makes near false, so
  // the classifier's status is returned.
  bool near = false;
  if ((status = IsPointNearFaceBoundary(face, u, v, tolerance, near)) != 0) return status;
  if (!near) return classified;
  inFace = true;
  return 0;
}
