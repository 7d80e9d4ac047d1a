#include "tools/projectpointcloud/PointCloudTriangleTree.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/TProgress.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tools/projectpointcloud/PointCloudTreeWalk.h"
#include "tools/spacepartitionning/QmTriangleRoutines.h"

namespace QmKernelTools::ProjectPointCloud {

namespace {

constexpr const char16_t* kSource = u"tools/projectpointcloud/projectpointcloudtriangletree";
constexpr double kEpsilon = 5e-9;

int Sign(double v) { return std::fabs(v) < 1e-12 ? 0 : (v < 0.0 ? -1 : 1); }

void Unit(double v[3]) {
  const double l2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  if (l2 <= 1e-24) {
    v[0] = v[1] = v[2] = 0.0;
    return;
  }
  const double l = std::sqrt(l2);
  for (int i = 0; i < 3; ++i) v[i] /= l;
}

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

bool TriangleCandidateList::RanksBefore(const TriangleCandidate& a, const TriangleCandidate& b) const {
  if (m_bOrientation && a.m_dAdjusted <= m_dRadiusSquared && b.m_dAdjusted <= m_dRadiusSquared) {
    const int sa = Sign(a.m_dOrientation), sb = Sign(b.m_dOrientation);
    if (sa * sb < 0) return sa > 0;
    if (sa == 0 || sb == 0) {
      const double larger = std::max(std::fabs(a.m_dAdjusted), std::fabs(b.m_dAdjusted));
      if (std::fabs(a.m_dAdjusted - b.m_dAdjusted) < (larger + 1.0) * 1e-12) return a.m_dOrientation > b.m_dOrientation;
      if (a.m_dAdjusted < kEpsilon) return true;
      if (b.m_dAdjusted < kEpsilon) return false;
      if (sa > 0) return true;
      if (sb > 0) return false;
    }
  }
  if (a.m_dAdjusted < b.m_dAdjusted - kEpsilon) return true;
  if (a.m_dAdjusted >= b.m_dAdjusted + kEpsilon) return false;
  return a.m_uiFace < b.m_uiFace;
}

void TriangleCandidateList::Clear() {
  while (m_pHead != nullptr) {
    TriangleCandidate* next = m_pHead->m_pNext;
    delete m_pHead;
    m_pHead = next;
  }
}

void TriangleCandidateList::Unlink(TriangleCandidate* c) {
  if (m_pHead == c) {
    m_pHead = c->m_pNext;
  } else {
    for (TriangleCandidate* p = m_pHead; p != nullptr; p = p->m_pNext)
      if (p->m_pNext == c) {
        p->m_pNext = c->m_pNext;
        break;
      }
  }
  c->m_pNext = nullptr;
}

// In front of the first candidate it ranks before (behind every one that
// ranks before it).
void TriangleCandidateList::InsertSorted(TriangleCandidate* c) {
  if (m_pHead == nullptr || RanksBefore(*c, *m_pHead)) {
    c->m_pNext = m_pHead;
    m_pHead = c;
    return;
  }
  TriangleCandidate* p = m_pHead;
  while (p->m_pNext != nullptr && !RanksBefore(*c, *p->m_pNext)) p = p->m_pNext;
  c->m_pNext = p->m_pNext;
  p->m_pNext = c;
}

bool TriangleCandidateList::InsertOrImprove(const TriangleCandidate& candidate) {
  TriangleCandidate* previous = nullptr;
  TriangleCandidate* same = m_pHead;
  while (same != nullptr && same->m_uiFace != candidate.m_uiFace) {
    previous = same;
    same = same->m_pNext;
  }
  if (same == nullptr) {
    auto* copy = new TriangleCandidate(candidate);
    copy->m_pNext = nullptr;
    ++m_uiInsertions;
    InsertSorted(copy);
    return copy == m_pHead;
  }
  if (!RanksBefore(candidate, *same)) return false;
  TriangleCandidate* link = same->m_pNext;
  *same = candidate;
  same->m_pNext = link;
  if (previous != nullptr && RanksBefore(*previous, *same)) return same == m_pHead;
  Unlink(same);
  InsertSorted(same);
  return same == m_pHead;
}

int32_t TriangleTree::Build(TProgress* progress, const QmTArray<float>& coordinates,
                            const QmTArray<unsigned int>& triangles) {
  if (!m_aBoxes.empty() || m_pRoot != nullptr) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return -1;
  }
  const uint32_t count = triangles.GetCount() / 3;
  m_aBoxes.reserve(count);
  m_aCentres.reserve(count);
  const uint32_t floats = coordinates.GetCount();
  for (uint32_t t = 0; t < count; ++t) {
    double v[3][3];
    for (int k = 0; k < 3; ++k) {
      const uint32_t at = triangles[3 * t + k];
      if (at > floats || floats - at < 3) {
        m_aBoxes.clear();
        m_aCentres.clear();
        QmKGeomTraceError(200, kSource, __LINE__, 0);
        return -1;
      }
      for (int i = 0; i < 3; ++i) v[k][i] = coordinates[at + i];
    }
    QmgBox box(std::min({v[0][0], v[1][0], v[2][0]}), std::min({v[0][1], v[1][1], v[2][1]}),
               std::min({v[0][2], v[1][2], v[2][2]}), std::max({v[0][0], v[1][0], v[2][0]}),
               std::max({v[0][1], v[1][1], v[2][1]}), std::max({v[0][2], v[1][2], v[2][2]}));
    m_aBoxes.push_back(box);
    m_aCentres.emplace_back((v[0][0] + v[1][0] + v[2][0]) * 0.3333333333333333,
                            (v[0][1] + v[1][1] + v[2][1]) * 0.3333333333333333,
                            (v[0][2] + v[1][2] + v[2][2]) * 0.3333333333333333);
    if (progress != nullptr && count >= 100 && t % (count / 100) == 0 && progress->Increment(0)) return 300;
  }
  if (count == 0) return 0;
  if (const int32_t r = CreateRoot(); r != 0) {
    QmKGeomTraceError(static_cast<uint32_t>(r), kSource, __LINE__, 0);
    return -1;
  }
  return Tree::Build(progress);
}

void TriangleTree::FindNearest(const double point[3], const double* normal, const QmTArray<float>& coordinates,
                               const QmTArray<unsigned int>& triangles, double tolerance, double offset,
                               double radius, TriangleCandidateList& list, double& squaredDistance,
                               const QmTArray<unsigned int>& triangleFaces) const {
  squaredDistance = std::numeric_limits<double>::infinity();
  if (m_pRoot == nullptr) return;
  double bound = std::numeric_limits<double>::infinity();
  const QmgVector3d p(point[0], point[1], point[2]);
  WalkNearestLeaves(m_pRoot, m_uiLevelCount, p, bound, [&](const SpacePartition::TreeNode& leaf, double& bound) {
    for (const uint32_t t : leaf.m_aElements) {
      if (SpacePartition::PointToBoxSquaredDistance(m_aBoxes[t], p) > bound) continue;
      double v[3][3];
      for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i) v[k][i] = coordinates[triangles[3 * t + k] + i];
      double e0[3], e1[3];
      for (int i = 0; i < 3; ++i) e0[i] = v[1][i] - v[0][i], e1[i] = v[2][i] - v[0][i];
      double s = 0.0, u = 0.0;
      const double d2 = SpacePartition::ComputePointTriangleSquaredDistance(point, v[0], v[1], v[2], e0, e1, s, u);
      if (d2 >= bound) continue;
      TriangleCandidate c;
      double d = std::sqrt(d2);
      c.m_dSquaredDistance = d2;
      c.m_dAdjusted = d2;
      if (offset > 0.0) {
        c.m_dAdjusted = (d - offset) * (d - offset);
        d += offset;
      }
      const double reach = d + tolerance;
      for (int i = 0; i < 3; ++i) c.m_adClosest[i] = v[0][i] + s * e0[i] + u * e1[i];
      double n[3] = {e0[1] * e1[2] - e0[2] * e1[1], e0[2] * e1[0] - e0[0] * e1[2], e0[0] * e1[1] - e0[1] * e1[0]};
      Unit(n);
      double dir[3] = {point[0] - c.m_adClosest[0], point[1] - c.m_adClosest[1], point[2] - c.m_adClosest[2]};
      Unit(dir);
      c.m_bBehind = Dot(dir, n) < 0.0 ? 1 : 0;
      if (normal != nullptr) c.m_dOrientation = Dot(n, normal);
      else if (list.IsOrientationOn()) c.m_dOrientation = Dot(dir, n);
      c.m_uiTriangle = t;
      c.m_uiFace = t < triangleFaces.GetCount() ? triangleFaces[t] : 0xFFFFFFFFu;
      double newRadius = radius;
      if (list.IsOrientationOn() && !(c.m_dOrientation < 0.0)) newRadius = std::min(reach, radius);
      if (list.InsertOrImprove(c)) {
        radius = newRadius;
        list.SetRadiusSquared(radius * radius);
        const double b = std::max(newRadius, reach);
        bound = b * b;
      }
    }
  });
  if (list.GetHead() != nullptr) squaredDistance = list.GetHead()->m_dSquaredDistance;
}

}  // namespace QmKernelTools::ProjectPointCloud
