// Contact and classification of two boolean solids.
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "qmkgeom/QmKGeomTrace.h"
#include "tools/boolean/BooleanTrace.h"
#include "tools/boolean/BorderSideClasses.h"
#include "tools/boolean/FaceTriangle.h"
#include "tools/boolean/MeetingBoxPairs.h"
#include "tools/boolean/TessellatedSolid.h"
#include "tools/boolean/TriangleTree.h"
#include "tools/spacepartitionning/QmPointTriangleDistance.h"
#include "tools/spacepartitionning/QmTriangleRoutines.h"
#include "tools/spacepartitionning/SpacePartitionTree.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {

constexpr const char16_t* kUnit = u"tools/boolean/boolean_tess_solid";

QmgBox CommonBox(const QmgBox& a, const QmgBox& b) {
  if (!a.IsValid() || !b.IsValid()) return QmgBox();
  return QmgBox(std::max(a.m_min.m_dX, b.m_min.m_dX), std::max(a.m_min.m_dY, b.m_min.m_dY),
                std::max(a.m_min.m_dZ, b.m_min.m_dZ), std::min(a.m_max.m_dX, b.m_max.m_dX),
                std::min(a.m_max.m_dY, b.m_max.m_dY), std::min(a.m_max.m_dZ, b.m_max.m_dZ));
}

// The queries of IsNearSurface test every triangle they are given and need
// only whether one is near: a node not yet split that holds this many
// triangles or fewer is tested whole, which costs less than its split
// down to the leaves (the rays split it where they pass).
constexpr size_t kNearSurfaceNodeScanned = 64;
// The same for the rays of the point classification, which pass most
// regions once or twice.
constexpr size_t kRayNodeScanned = 256;

struct RayHit {
  uint32_t m_uiTriangle;
  double m_dParameter;
  uint8_t m_ucPosition;
};

}  // namespace

int32_t Solid::Classify(Solid& a, Solid& b, double tolerance, bool& touching) {
  const QmgBox common = CommonBox(a.m_sBox, b.m_sBox);
  double largest = 0.0;
  for (const double v : {common.m_min.m_dX, common.m_min.m_dY, common.m_min.m_dZ, common.m_max.m_dX,
                         common.m_max.m_dY, common.m_max.m_dZ})
    largest = std::max(largest, std::fabs(v));
  const double t = std::max(tolerance, largest * 1.1920928955078125e-07);
  if (const int32_t status = FindContacts(a, b, t); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  if (a.IsPolygonal() && b.IsPolygonal()) return ClassifyPolygonSolids(a, b, t);
  a.m_aPointClasses.assign(a.m_pPool->GetNumberOfPoints(), kClassNone);
  b.m_aPointClasses.assign(b.m_pPool->GetNumberOfPoints(), kClassNone);
  // Cut triangles re-triangulated; the points where cuts cross are reported
  // for the faces of the other solid.
  std::vector<SplitPointRecord> splitPoints[2];
  for (int k = 0; k < 2; ++k) {
    Solid* s = k == 0 ? &a : &b;
    // Room in the pool for a point at each cut point (the most the cuts
    // can add), made at once rather than a tenth more at a time.
    uint64_t cutPoints = 0;
    for (Face* face : s->m_aFaces)
      if (const auto* triangles = dynamic_cast<const FaceTriangle*>(face); triangles != nullptr && face->IsInContact())
        for (const SegIntersect* record : triangles->m_aSegIntersects)
          if (record != nullptr) cutPoints += record->m_aPoints.size();
    s->ReservePoints(static_cast<uint32_t>(std::min<uint64_t>(cutPoints, 0xFFFFFFFFu / 3)));
    for (Face* face : s->m_aFaces) {
      auto* triangles = dynamic_cast<FaceTriangle*>(face);
      if (triangles == nullptr || !face->IsInContact()) continue;
      if (const int32_t status = triangles->SplitTriangles(t, s->m_aPointClasses, splitPoints[k]); status != 0)
        QmKGeomTraceError(static_cast<uint32_t>(status), kUnit, __LINE__, 0);
    }
  }
  // The points each solid's cuts made, by the face of the other solid whose
  // cut passes through them, inserted into that face's edges.
  for (int k = 0; k < 2; ++k) {
    Solid& target = k == 0 ? b : a;
    std::map<uint32_t, std::vector<QmgVector3d>> byFace;
    for (const SplitPointRecord& record : splitPoints[k]) byFace[record.m_uiOtherFace].push_back(record.m_sPoint);
    for (const auto& [position, points] : byFace)
      if (position < target.m_aFaces.size())
        if (auto* face = dynamic_cast<FaceTriangle*>(target.m_aFaces[position])) face->InsertEdgePoints(points, t);
  }
  if (const int32_t status = ClassifyFaces(a, b); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  if (const int32_t status = ClassifyFaces(b, a); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  touching = a.IsContactOnly() || b.IsContactOnly();
  return 0;
}

int32_t Solid::FindContacts(Solid& a, Solid& b, double t) {
  if (!a.m_sBox.IsValid() || !b.m_sBox.IsValid() || BoxesAreDisjoint(a.m_sBox, b.m_sBox)) {
    for (Solid* s : {&a, &b})
      for (Face* face : s->m_aFaces) face->m_eState = kFaceOutside;
    return 0;
  }
  QmgBox region = CommonBox(a.m_sBox, b.m_sBox);
  if (!region.IsValid()) return TraceBoolean(-1, kUnit, __LINE__);
  const double d = std::min(std::sqrt((region.m_max - region.m_min).SquaredLength()) / 1000.0, t);
  region = QmgBox(region.m_min.m_dX - d, region.m_min.m_dY - d, region.m_min.m_dZ - d, region.m_max.m_dX + d,
                  region.m_max.m_dY + d, region.m_max.m_dZ + d);
  if (const int32_t status = a.ClipFacesToBox(region, t); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  if (const int32_t status = b.ClipFacesToBox(region, t); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  auto grown = [d](const QmgBox& box) {
    return QmgBox(box.m_min.m_dX - d, box.m_min.m_dY - d, box.m_min.m_dZ - d, box.m_max.m_dX + d,
                  box.m_max.m_dY + d, box.m_max.m_dZ + d);
  };
  std::vector<Face*> facesA, facesB;
  std::vector<QmgBox> boxesA, boxesB;
  for (Face* face : a.m_aFaces)
    if (face->IsInContact()) {
      facesA.push_back(face);
      boxesA.push_back(grown(face->m_sBox));
    }
  for (Face* face : b.m_aFaces)
    if (face->IsInContact()) {
      facesB.push_back(face);
      boxesB.push_back(grown(face->m_sBox));
    }
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
  if (const int32_t status = CollectMeetingBoxPairs(boxesA, boxesB, pairs); status != 0)
    return TraceBoolean(status, kUnit, __LINE__);
  for (const auto& [i, j] : pairs)
    if (const int32_t status = facesA[i]->Intersect(*facesB[j], t); status != 0)
      return TraceBoolean(status, kUnit, __LINE__);
  return 0;
}

int32_t Solid::ClipFacesToBox(const QmgBox& region, double tolerance) {
  m_dTolerance = tolerance;
  for (Face* face : m_aFaces)
    if (const int32_t status = face->ClipToBox(region, tolerance); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  return 0;
}

int32_t Solid::ClassifyFaces(Solid& s, Solid& o) {
  if (const int32_t status = s.ResetPointClasses(); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  if (s.IsPolygonal()) return ClassifyPolygonFaces(s, o);
  // The sides on the borders of the faces classified so far, with their
  // triangles' classes: a face beyond such a side takes its class there
  // instead of casting rays.
  // The thread's list, kept from one classification to the next.
  thread_local BorderSideClasses borderClasses;
  borderClasses.Clear();
  struct Cleared {
    ~Cleared() { borderClasses.Clear(); }
  } cleared;
  for (Face* face : s.m_aFaces) {
    auto* triangles = dynamic_cast<FaceTriangle*>(face);
    if (triangles == nullptr || !face->IsInContact()) continue;
    if (const int32_t status = triangles->ClassifyTriangles(o, s.m_aPointClasses, &borderClasses); status != 0)
      return TraceBoolean(status, kUnit, __LINE__);
  }
  return 0;
}

int32_t Solid::ClassifyCoplanarFaces(Solid& s, Solid& o) {
  int32_t first = 0;
  for (Face* face : s.m_aFaces) {
    if (!face->IsInContact()) continue;
    if (const int32_t status = face->ClassifyCoplanar(o); status != 0 && first == 0) first = status;
  }
  return first;
}

int32_t Solid::AddUntouchedTriangles() {
  for (Face* face : m_aFaces)
    if (auto* triangles = dynamic_cast<FaceTriangle*>(face)) triangles->AddUntouchedTriangles();
  return 0;
}

int32_t Solid::ResetPointClasses() {
  if (m_pPool.Get() == nullptr) return TraceBoolean(200, kUnit, __LINE__);
  const uint32_t n = m_pPool->GetNumberOfPoints();
  m_aPointClasses.resize(n, kClassNone);
  for (uint32_t i = m_uiNbPoints; i < n; ++i) m_aPointClasses[i] = kClassOn;
  return 0;
}

bool Solid::IsContactOnly() const {
  for (const Face* face : m_aFaces)
    if (face->IsInContact() && !face->IsContactOnly()) return false;
  return true;
}

bool Solid::IsNearSurface(const QmgVector3d& point, double distance) {
  if (m_pTriangleTree == nullptr) return true;
  const QmgBox box(point.m_dX - distance, point.m_dY - distance, point.m_dZ - distance, point.m_dX + distance,
                   point.m_dY + distance, point.m_dZ + distance);
  // The thread's lists, kept between calls (a query asks for few leaves
  // and is made for every edge along the cuts). The first queries of the
  // tree scan every triangle box instead of splitting its largest nodes.
  thread_local std::vector<SpacePartition::TreeNode*> leaves;
  thread_local std::vector<uint32_t> scanned;
  leaves.clear();
  const bool whole = m_pTriangleTree->ScanTrianglesInBox(box, scanned);
  if (!whole && m_pTriangleTree->CollectNodesToScanInBox(box, kNearSurfaceNodeScanned, leaves) != 0) return true;
  const double p[3] = {point.m_dX, point.m_dY, point.m_dZ};
  auto near = [&](uint32_t e) {
    if (e >= m_pTriangleTree->m_aTriangles.size()) return true;
    if (!SpacePartition::BoxesMeet(box, m_pTriangleTree->m_aBoxes[e])) return false;
    double v[3][3];
    for (int c = 0; c < 3; ++c) {
      QmgVector3d q;
      GetPoint(m_pTriangleTree->m_aTriangles[e].Point(c), q);
      v[c][0] = q.m_dX;
      v[c][1] = q.m_dY;
      v[c][2] = q.m_dZ;
    }
    const double e0[3] = {v[1][0] - v[0][0], v[1][1] - v[0][1], v[1][2] - v[0][2]};
    const double e1[3] = {v[2][0] - v[0][0], v[2][1] - v[0][1], v[2][2] - v[0][2]};
    double s = 0.0, t = 0.0;
    return SpacePartition::PointTriangleSquaredDistance(p, v[0], v[1], v[2], e0, e1, s, t) <= distance * distance;
  };
  if (whole) {
    for (const uint32_t e : scanned)
      if (near(e)) return true;
    return false;
  }
  for (const SpacePartition::TreeNode* leaf : leaves)
    for (const uint32_t e : leaf->m_aElements)
      if (near(e)) return true;
  return false;
}

int32_t Solid::ClassifyPoint(const QmgVector3d& point, const QmgVector3d* direction, bool reportOn,
                             uint8_t& pointClass) {
  QmgVector3d d = direction != nullptr ? *direction : QmgVector3d(3.0, 8.0, 4.0) * (1.0 / std::sqrt(89.0));
  QmgVector3d origin = point;
  uint32_t crossings = 0;
  // The thread's lists, kept between calls.
  thread_local std::vector<uint32_t> candidates;
  thread_local std::vector<RayHit> hits;
  const double tol = m_dTolerance;
  const QmCstPtr<QmPoolOfPoints> pool(m_pPool.Get());
  if (m_pTriangleTree != nullptr && m_pTriangleTree->WantsTurnedBoxes()) m_pTriangleTree->BuildTurnedBoxes(*this);
  for (uint32_t tries = 0;;) {
    if (tries == 10) {
      pointClass = kClassNone;
      return -1;
    }
    ++tries;
    bool valid = true;
    if (m_pTriangleTree == nullptr) break;
    const double o[3] = {origin.m_dX, origin.m_dY, origin.m_dZ};
    const double dir[3] = {d.m_dX, d.m_dY, d.m_dZ};
    // The ray's hits, first from the nodes it meets with the small ones
    // left whole: the same hits as from the leaves (a triangle the ray
    // meets within the tolerance lies in a leaf whose grown box it meets),
    // in another order (or, for the first rays of the tree, from a scan of
    // every triangle box: the same hits again). Their count, whether one is
    // on an edge or a corner and whether one holds the origin answer as in
    // the leaves' order; a ray re-aimed at the first hit on an edge or a
    // corner takes them again in that order. Once the tree asks for them,
    // the first triangles come from its turned boxes instead, in their
    // order: again every triangle within the tolerance of the ray, so the
    // same hits.
    bool onOrigin = false;
    auto gather = [&](size_t wholeUpTo) {
      valid = true;
      hits.clear();
      uint64_t exactTests = 0;
      struct Noted {
        TriangleTree& tree;
        const uint64_t& tests;
        ~Noted() { tree.NoteRayExactTests(tests); }
      } noted{*m_pTriangleTree, exactTests};
      if (wholeUpTo == 0 || (!m_pTriangleTree->CollectTurnedAlongRay(origin, d, tol, candidates) &&
                             !m_pTriangleTree->ScanTrianglesAlongLine(origin, d, tol, candidates)))
        if (const int32_t status = m_pTriangleTree->CollectTriangles(origin, d, true, tol, candidates, wholeUpTo);
            status != 0)
          return TraceBoolean(status, kUnit, __LINE__);
      for (const uint32_t c : candidates) {
        const QmgBox& box = m_pTriangleTree->m_aBoxes[c];
        const QmgBox grown(box.m_min.m_dX - tol, box.m_min.m_dY - tol, box.m_min.m_dZ - tol, box.m_max.m_dX + tol,
                           box.m_max.m_dY + tol, box.m_max.m_dZ + tol);
        if (!grown.IntersectsLine(origin, d)) continue;
        ++exactTests;
        uint8_t position = 0;
        double t = 0.0;
        const uint8_t code = SpacePartition::IntersectRayTriangle(
            o, dir, m_pTriangleTree->m_aTriangles[c].m_auiIndices, pool, nullptr, tol, position, &t);
        if (code == SpacePartition::kQmTriangleOutside) continue;
        hits.push_back({c, t, code});
        if (code == SpacePartition::kQmTriangleOnVertex || code == SpacePartition::kQmTriangleOnEdge) valid = false;
        if (code == SpacePartition::kQmTriangleRayOrigin && reportOn) {
          onOrigin = true;
          return 0;
        }
      }
      return 0;
    };
    if (const int32_t status = gather(kRayNodeScanned); status != 0) return status;
    if (!onOrigin && !valid && hits.size() > 1)
      if (const int32_t status = gather(0); status != 0) return status;
    if (onOrigin) {
      pointClass = kClassOn;
      return 0;
    }
    if (valid || hits.size() <= 1) {
      if (!valid) continue;  // the same ray again: such a point ends undecided
      crossings += static_cast<uint32_t>(hits.size());
      if (tries >= 10) {
        pointClass = kClassNone;
        return -1;
      }
      pointClass = (crossings % 2 == 1) ? kClassInside : kClassOutside;
      return 0;
    }
    std::sort(hits.begin(), hits.end(),
              [](const RayHit& l, const RayHit& r) { return l.m_dParameter < r.m_dParameter; });
    for (size_t i = 0; i < hits.size(); ++i) {
      const uint8_t code = hits[i].m_ucPosition;
      if (code == SpacePartition::kQmTriangleInside || code == SpacePartition::kQmTriangleRayOrigin) {
        ++crossings;
        continue;
      }
      const double previous = i == 0 ? 0.0 : hits[i - 1].m_dParameter;
      origin = origin + d * ((hits[i].m_dParameter + previous) / 2.0);
      QmgVector3d corners[3];
      for (int k = 0; k < 3; ++k) GetPoint(m_pTriangleTree->m_aTriangles[hits[i].m_uiTriangle].Point(k), corners[k]);
      d = (corners[0] + corners[1] + corners[2]) * (1.0 / 3.0) - point;
      if (!d.Normalize()) d = QmgVector3d(0.0, 0.0, 0.0);
      break;
    }
  }
  pointClass = kClassOutside;
  return 0;
}

}  // namespace QmKernelTools::Boolean::Tessellated
