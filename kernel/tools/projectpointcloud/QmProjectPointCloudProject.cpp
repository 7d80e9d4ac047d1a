// The projection run of the point-cloud manager: the triangle search per
// point with the chains of competing faces, the exact passes level by
// level, the ordering and collapse of each point's chain, and the way back
// to the items' own faces and edges.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "base/TProgress.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tools/projectpointcloud/PointCloudParallelRanges.h"
#include "tools/projectpointcloud/PointCloudProjectionRun.h"
#include "tools/projectpointcloud/QmProjectPointCloudManager.h"
#include "tools/projectpointcloud/QmProjectPointCloudResult.h"
#include "topology/tools/QmTopoSplitIndexMap.h"

using namespace QmKernelTools::ProjectPointCloud;

namespace {

constexpr const char16_t* kSource = u"tools/projectpointcloud/qmprojectpointcloudproject";
constexpr double kEpsilon = 5e-9;
// Some points were left unprojected (their records name no face).
constexpr uint32_t kSomePointsNotProjected = 0xFFFFFFFEu;

bool IsFinitePoint(const QmgVector3d& p) { return std::isfinite(p.m_dX) && std::isfinite(p.m_dY) && std::isfinite(p.m_dZ); }

constexpr QmKGeomUnitTrace<uint32_t> Traced{kSource};

bool NearlyEqual(double a, double b) {
  return std::fabs(a - b) < (std::max(std::fabs(a), std::fabs(b)) + 1.0) * 1e-12;
}

// The class rule: a record facing the point (class 2) first; 1 a first, -1
// b first, 0 undecided.
int ByClass(int ca, int cb) {
  if (ca == cb) return 0;
  if (ca == 2) return 1;
  if (cb == 2) return -1;
  return 0;
}

// Whether a ranks before b in a point's chain.
bool RanksBefore(const QmProjectPointCloudResult& a, const QmProjectPointCloudResult& b, bool finalMode,
                 const ProjectionRun& run) {
  if ((a.m_bFinal != 0) != (b.m_bFinal != 0)) return a.m_bFinal != 0;
  const int ca = a.GetSideClass(), cb = b.GetSideClass();
  if (finalMode) {
    if (run.m_bOrientation && ca != cb) return cb == 3;
    const bool ea = a.m_bInsideFace != 0 || a.m_bOnEdge != 0, eb = b.m_bInsideFace != 0 || b.m_bOnEdge != 0;
    if (ea != eb) return ea;
  }
  const double errA = a.GetDistanceError(), errB = b.GetDistanceError();
  if (run.m_bOrientation && errA <= run.m_dOrientationRadius && errB <= run.m_dOrientationRadius) {
    int decided = 0;
    if (ca != 1 && cb != 1) {
      decided = ByClass(ca, cb);
    } else if (NearlyEqual(errA, errB)) {
      if (a.m_dSide != b.m_dSide) return a.m_dSide > b.m_dSide;
    } else if (errA < kEpsilon) {
      return true;
    } else if (errB < kEpsilon) {
      return false;
    } else {
      decided = ByClass(ca, cb);
    }
    if (decided != 0) return decided > 0;
  }
  if (errA < errB - kEpsilon) return true;
  if (errA > errB + kEpsilon) return false;
  if (a.m_uiItem != b.m_uiItem) return a.m_uiItem < b.m_uiItem;
  return a.m_uiLocalFace < b.m_uiLocalFace;
}

std::vector<QmProjectPointCloudResult*> ChainOf(QmProjectPointCloudResult& record) {
  QmProjectPointCloudResult* head = &record;
  while (head->m_pPrevious != nullptr) head = head->m_pPrevious;
  std::vector<QmProjectPointCloudResult*> chain;
  for (QmProjectPointCloudResult* r = head; r != nullptr; r = r->m_pNext) chain.push_back(r);
  return chain;
}

// Final records move towards the head while they rank before the record
// ahead of them, taking its level as they pass it.
void SortChain(QmProjectPointCloudResult& record, bool finalMode, const ProjectionRun& run) {
  if (record.m_pNext == nullptr && record.m_pPrevious == nullptr) return;
  std::vector<QmProjectPointCloudResult*> chain = ChainOf(record);
  for (size_t i = 0; i < chain.size(); ++i) {
    if (chain[i]->m_bFinal == 0) continue;
    for (size_t j = i; j > 0 && RanksBefore(*chain[j], *chain[j - 1], finalMode, run); --j) {
      std::swap(chain[j]->m_uiLevel, chain[j - 1]->m_uiLevel);
      std::swap(chain[j], chain[j - 1]);
    }
  }
  for (size_t i = 0; i < chain.size(); ++i) {
    chain[i]->m_pPrevious = i == 0 ? nullptr : chain[i - 1];
    chain[i]->m_pNext = i + 1 == chain.size() ? nullptr : chain[i + 1];
  }
}

// The point's record takes the values of the exact record nearest the head
// ahead of it; every other record of the chain is freed.
void FreeBehind(QmProjectPointCloudResult& record) {
  for (QmProjectPointCloudResult* r = record.m_pNext; r != nullptr;) {
    QmProjectPointCloudResult* next = r->m_pNext;
    delete r;
    r = next;
  }
  record.m_pNext = nullptr;
}

void CollapseChain(QmProjectPointCloudResult& record) {
  FreeBehind(record);
  for (QmProjectPointCloudResult* r = record.m_pPrevious; r != nullptr;) {
    QmProjectPointCloudResult* previous = r->m_pPrevious;
    if (r->m_bInsideFace != 0 || r->m_bOnEdge != 0) {
      record.m_dDistance = r->m_dDistance;
      record.m_projectedPoint = r->m_projectedPoint;
      record.m_dSurfaceDistance = r->m_dSurfaceDistance;
      record.m_uiItem = r->m_uiItem;
      record.m_uiLocalFace = r->m_uiLocalFace;
      record.m_uiEdge = r->m_uiEdge;
      record.m_dEdgeParameter = r->m_dEdgeParameter;
      record.m_surfacePoint = r->m_surfacePoint;
      record.m_uv = r->m_uv;
      record.m_uiTriangle = r->m_uiTriangle;
      record.m_bLocalProjection = r->m_bLocalProjection;
      record.m_bInsideFace = r->m_bInsideFace;
      record.m_bOnEdge = r->m_bOnEdge;
      record.m_uiChosenLevel = r->m_uiLevel;
    }
    delete r;
    r = previous;
  }
  record.m_pPrevious = record.m_pNext = nullptr;
}

// Frees what a run that did not finish leaves behind the points' records.
void ReleaseChains(std::vector<QmProjectPointCloudResult>& results) {
  for (QmProjectPointCloudResult& record : results) {
    FreeBehind(record);
    for (QmProjectPointCloudResult* r = record.m_pPrevious; r != nullptr;) {
      QmProjectPointCloudResult* previous = r->m_pPrevious;
      delete r;
      r = previous;
    }
    record.m_pPrevious = record.m_pNext = nullptr;
  }
}

void FillRecord(QmProjectPointCloudResult& r, const TriangleCandidate& c, const QmProjectPointCloudManager& manager,
                uint32_t i, const QmgVector3d& point, const QmgVector3d* normal, double offset, uint32_t level,
                bool final) {
  r.m_uiItem = static_cast<uint32_t>(manager.GetFaceItems()[c.m_uiFace]);
  r.m_uiLocalFace = static_cast<uint32_t>(manager.GetFaceLocalFaces()[c.m_uiFace]);
  r.m_uiGlobalFace = c.m_uiFace;
  r.m_uiTriangle = c.m_uiTriangle;
  r.m_uiPointIndex = i;
  r.m_point = point;
  if (normal != nullptr) {
    r.m_bHasNormal = 1;
    r.m_normal = *normal;
  }
  r.m_uiLevel = level;
  r.m_uiChosenLevel = 0xFFFFFFFFu;
  r.m_uiEdge = 0xFFFFFFFFu;
  r.m_dEdgeParameter = 0.0;
  r.m_dDistance = std::sqrt(c.m_dSquaredDistance);
  r.m_dOffset = offset;
  r.m_bBehind = c.m_bBehind;
  r.m_dSide = c.m_dOrientation;
  r.m_bFinal = final ? 1 : 0;
  r.m_projectedPoint = QmgVector3d(c.m_adClosest[0], c.m_adClosest[1], c.m_adClosest[2]);
}

// Three 21-bit coordinates interleaved bit by bit: the point's place on
// the Z-order curve through its cell of the grid.
uint64_t Interleave(uint32_t x, uint32_t y, uint32_t z) {
  auto spread = [](uint64_t v) {
    v &= 0x1FFFFF;
    v = (v | v << 32) & 0x1F00000000FFFFull;
    v = (v | v << 16) & 0x1F0000FF0000FFull;
    v = (v | v << 8) & 0x100F00F00F00F00Full;
    v = (v | v << 4) & 0x10C30C30C30C30C3ull;
    v = (v | v << 2) & 0x1249249249249249ull;
    return v;
  };
  return spread(x) | spread(y) << 1 | spread(z) << 2;
}

// The points' indices in the order of their cells along the Z-order curve
// over the cloud's box (2^21 cells per axis), so that points searched one
// after the other lie near each other and find the tree's nodes and
// triangles still in the cache. Points that are not finite come last, in
// their own order.
std::vector<uint32_t> SpatialOrder(const QmgVector3d* points, uint32_t count) {
  double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  const auto finite = IsFinitePoint;
  for (uint32_t i = 0; i < count; ++i) {
    if (!finite(points[i])) continue;
    const double c[3] = {points[i].m_dX, points[i].m_dY, points[i].m_dZ};
    for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
  }
  double scale[3];
  for (int k = 0; k < 3; ++k) {
    const double extent = hi[k] - lo[k];
    scale[k] = extent > 0.0 && std::isfinite(extent) ? 2097151.0 / extent : 0.0;
  }
  std::vector<std::pair<uint64_t, uint32_t>> keys(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint64_t key = ~uint64_t{0};
    if (finite(points[i])) {
      const double c[3] = {points[i].m_dX, points[i].m_dY, points[i].m_dZ};
      uint32_t cell[3];
      for (int k = 0; k < 3; ++k)
        cell[k] = static_cast<uint32_t>(std::clamp((c[k] - lo[k]) * scale[k], 0.0, 2097151.0));
      key = Interleave(cell[0], cell[1], cell[2]);
    }
    keys[i] = {key, i};
  }
  std::sort(keys.begin(), keys.end());
  std::vector<uint32_t> order(count);
  for (uint32_t i = 0; i < count; ++i) order[i] = keys[i].second;
  return order;
}

uint32_t TrianglePass(ProjectionRun& run, const QmgVector3d* points, const QmgVector3d* normals, bool trianglesOnly) {
  QmProjectPointCloudManager& manager = run.m_manager;
  std::vector<FaceResultList>& lists = manager.GetFaceResultLists();
  const double tolerance = manager.GetTolerance();
  const double radius = run.m_bOrientation ? run.m_dOrientationRadius : 0.0;
  const uint32_t count = static_cast<uint32_t>(run.m_results.size());
  // Each point's search is its own, so the points are searched in an order
  // that keeps the tree in the cache; the records still go to the faces'
  // lists in the points' own order, below.
  const std::vector<uint32_t> order = SpatialOrder(points, count);
  // Each thread hands the best triangle of its last point to the search of
  // its next one, which lies near it.
  std::vector<uint32_t> lastBest(run.m_uiThreads, TriangleTree::kNoHint);
  const bool ok = ParallelForRanges(run.m_uiThreads, count, [&](uint32_t k, uint32_t thread) {
    const uint32_t i = order[k];
    if (run.StopRequested()) return;
    // A point that is not finite is nearest to no face: its record keeps
    // the point and names none, out of the passes that follow.
    if (!IsFinitePoint(points[i])) {
      run.m_results[i].m_point = points[i];
      return;
    }
    const QmgVector3d* normal =
        run.m_bOrientation && run.m_dOffset <= 0.0 && normals != nullptr ? &normals[i] : nullptr;
    const double p[3] = {points[i].m_dX, points[i].m_dY, points[i].m_dZ};
    const double n[3] = {normal != nullptr ? normal->m_dX : 0.0, normal != nullptr ? normal->m_dY : 0.0,
                         normal != nullptr ? normal->m_dZ : 0.0};
    TriangleCandidateList list(run.m_bOrientation, radius * radius);
    double best2 = 0.0;
    manager.GetTriangleTree().FindNearest(p, normal != nullptr ? n : nullptr, manager.GetCoordinates(),
                                          manager.GetTriangles(), tolerance, run.m_dOffset, radius, list, best2,
                                          manager.GetTriangleFaces(), lastBest[thread]);
    const TriangleCandidate* c = list.GetHead();
    if (c == nullptr) return;
    lastBest[thread] = c->m_uiTriangle;
    QmProjectPointCloudResult& record = run.m_results[i];
    FillRecord(record, *c, manager, i, points[i], normal, run.m_dOffset, 0, trianglesOnly);
    if (trianglesOnly) return;
    const double reach = record.m_dDistance + tolerance;
    QmProjectPointCloudResult* previous = &record;
    for (c = c->m_pNext; c != nullptr && std::sqrt(c->m_dSquaredDistance) <= reach; c = c->m_pNext) {
      auto* r = new QmProjectPointCloudResult;
      FillRecord(*r, *c, manager, i, points[i], normal, run.m_dOffset, previous->m_uiLevel + 1, false);
      r->m_pPrevious = previous;
      previous->m_pNext = r;
      previous = r;
    }
  });
  if (!ok) return 301;
  if (run.m_bStopped.load()) return 300;
  if (trianglesOnly) return 0;
  // Every written record and its chain to the lists of their faces, and
  // counted at their levels, point by point.
  for (QmProjectPointCloudResult& record : run.m_results) {
    if (record.m_uiPointIndex == 0xFFFFFFFFu) continue;
    for (QmProjectPointCloudResult* r = &record; r != nullptr; r = r->m_pNext) {
      lists[r->m_uiGlobalFace].m_aResults.push_back(r);
      if (r->m_uiLevel == run.m_aLevelCounts.size()) run.m_aLevelCounts.push_back(0);
      ++run.m_aLevelCounts[r->m_uiLevel];
    }
  }
  return 0;
}

uint32_t OverPoints(ProjectionRun& run, void (*step)(QmProjectPointCloudResult&, const ProjectionRun&)) {
  const bool ok = ParallelForRanges(run.m_uiThreads, static_cast<uint32_t>(run.m_results.size()), [&](uint32_t i) {
    if (run.StopRequested()) return;
    step(run.m_results[i], run);
  });
  if (!ok) return 301;
  return run.m_bStopped.load() ? 300u : 0u;
}

// Advances the run's progress by ticks (from the calling thread, between
// passes); true when a stop is asked for.
bool Advance(ProjectionRun& run, TProgress* progress, double ticks) {
  if (progress != nullptr) {
    std::lock_guard<std::mutex> lock(run.m_progress);
    if (progress->Increment(static_cast<int32_t>(std::lround(ticks)))) run.m_bStopped.store(true);
  }
  return run.m_bStopped.load();
}

uint32_t ExactPasses(ProjectionRun& run, TProgress* progress) {
  const size_t levels = run.m_aLevelCounts.size();
  double total = 0.0;
  for (const uint32_t c : run.m_aLevelCounts) total += c;
  if (total == 0.0) total = 1.0;
  for (uint32_t l = 0; l < levels; ++l) {
    const double share = run.m_aLevelCounts[l] / total;
    if (const uint32_t s = ProjectOnFaceSurfaces(run, l, false); s != 0) return s;
    if (Advance(run, progress, 25.0 * share)) return 300;
    if (const uint32_t s = ClassifyInFaces(run, l); s != 0) return s;
    if (Advance(run, progress, 30.0 * share)) return 300;
  }
  if (const uint32_t s = FindNearestWires(run); s != 0) return s;
  if (Advance(run, progress, 9.0)) return 300;
  if (const uint32_t s = OverPoints(run, [](QmProjectPointCloudResult& r, const ProjectionRun& p) { SortChain(r, false, p); });
      s != 0)
    return s;
  std::vector<FaceEdgeCurves> edges(run.m_manager.GetFaceCount());
  for (uint32_t l = 0; l < levels; ++l) {
    if (const uint32_t s = ProjectOnFaceEdges(run, edges, l); s != 0) return s;
    if (Advance(run, progress, 15.0 / static_cast<double>(levels))) return 300;
    if (const uint32_t s = ProjectOnFaceSurfaces(run, l, true); s != 0) return s;
  }
  return OverPoints(run, [](QmProjectPointCloudResult& r, const ProjectionRun& p) {
    SortChain(r, true, p);
    CollapseChain(r);
  });
}

void MapBack(ProjectionRun& run) {
  const QmTopoSplitIndexMap* map = run.m_manager.GetSplitIndexMap();
  if (map == nullptr || map->m_mapBreps.empty()) return;
  ParallelForRanges(run.m_uiThreads, static_cast<uint32_t>(run.m_results.size()), [&](uint32_t i) {
    QmProjectPointCloudResult& r = run.m_results[i];
    uint32_t face = r.m_uiLocalFace, edge = r.m_uiEdge;
    if (!map->FindSourceIndices(r.m_uiItem, face, edge)) return;
    r.m_uiLocalFace = face;
    r.m_uiEdge = edge;
    if (edge == 0xFFFFFFFFu) {
      r.m_bOnEdge = 0;
      r.m_dEdgeParameter = 0.0;
    }
  });
}

}  // namespace

uint32_t QmProjectPointCloudManager::Project(const QmgVector3d* points, uint32_t pointCount,
                                             const QmgVector3d* normals, uint32_t threadCount, double edgeDistance,
                                             double offset, bool orientation, double orientationRadius,
                                             bool trianglesOnly, std::vector<QmProjectPointCloudResult>& results) {
  if (const uint32_t ready = CheckIsReady(); ready != 0) return ready;
  if (pointCount != 0 && points == nullptr) return Traced(200, __LINE__);
  try {
    ReleaseChains(results);
    results.assign(pointCount, QmProjectPointCloudResult());
    if (pointCount == 0) return 0;
    ProjectionRun run(*this, results);
    run.m_uiThreads = PointCloudThreadCount(threadCount, pointCount);
    run.m_dEdgeDistance = edgeDistance;
    run.m_dOffset = offset;
    run.m_bOrientation = orientation;
    run.m_dOrientationRadius =
        orientationRadius >= DBL_MAX ? std::numeric_limits<double>::infinity() : orientationRadius;
    for (FaceResultList& list : m_aFaceResults) list.m_aResults.clear();
    run.m_aLevelCounts.assign(1, 0);
    if (m_pProgress != nullptr) m_pProgress->SetRange(100);
    uint32_t status = TrianglePass(run, points, normals, trianglesOnly);
    if (status == 0 && Advance(run, m_pProgress, 20.0)) status = 300;
    if (status == 0 && !trianglesOnly) status = ExactPasses(run, m_pProgress);
    for (FaceResultList& list : m_aFaceResults) list.m_aResults.clear();
    if (status != 0) {
      ReleaseChains(results);
      return Traced(status, __LINE__);
    }
    MapBack(run);
    for (uint32_t i = 0; i < pointCount; ++i)
      if (!IsFinitePoint(points[i])) return Traced(kSomePointsNotProjected, __LINE__);
    return 0;
  } catch (...) {
    ReleaseChains(results);
    for (FaceResultList& list : m_aFaceResults) list.m_aResults.clear();
    return Traced(301, __LINE__);
  }
}
