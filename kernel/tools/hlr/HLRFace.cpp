#include "tools/hlr/HLRFace.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>

#include "base/TPrintFunctions.h"
#include "base/ThreadScratch.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmTessDataIterator.h"
#include "tools/hlr/HLREdgeNI.h"
#include "tools/hlr/HLREndPoints.h"
#include "tools/hlr/HLRMap.h"
#include "tools/hlr/HLRObjectData.h"
#include "tools/hlr/HLRSegmentChaining.h"
#include "tools/hlr/HLRSegmentIntersection.h"
#include "tools/spacepartitionning/QmTriangleRoutines.h"

namespace QmKernelTools::HLR {

using SpacePartition::IndexPair;

namespace {

constexpr const char16_t* kUnit = u"tools/hlr/hlr_face";

int32_t Fail(int32_t status, int line) {
  QmKGeomTraceError(static_cast<uint32_t>(status), kUnit, line, 0);
  return status;
}

IndexPair Pair(uint32_t a, uint32_t b) { return a < b ? IndexPair{a, b} : IndexPair{b, a}; }

uint64_t SideKey(const IndexPair& p) { return uint64_t{p.m_uiFirst} << 32 | p.m_uiSecond; }

// Room for the sides of the triangles (three corners each) in the list.
void ReserveSides(size_t corners, QmTArray<IndexPair>& sides) {
  const size_t wanted = sides.GetCount() + corners;
  if (wanted > sides.GetCapacity() && wanted <= UINT32_MAX) sides.SetCapacity(static_cast<uint32_t>(wanted));
}

void AddSides(const uint32_t* t, QmTArray<IndexPair>& sides) {
  sides.Append(Pair(t[0], t[1]));
  sides.Append(Pair(t[1], t[2]));
  sides.Append(Pair(t[2], t[0]));
}

bool Contains(const QmTArray<IndexPair>& sorted, const IndexPair& p) {
  return std::binary_search(sorted.GetData(), sorted.GetData() + sorted.GetCount(), p, SpacePartition::IndexPairLess);
}

inline double SquaredDistance(const float* c, uint32_t a, uint32_t b) {
  const double dx = double{c[a]} - c[b], dy = double{c[a + 1]} - c[b + 1], dz = double{c[a + 2]} - c[b + 2];
  return dx * dx + dy * dy + dz * dz;
}

// An edge's box in the picture.
struct PlaneBox {
  double xLo, xHi, yLo, yHi;
};

// The lists of a pair's test keep their room from pair to pair on each
// thread (a pair's test runs no other pair's).
struct PairScratch {
  std::vector<HLREdge*> edgesA, edgesB;
  std::vector<std::vector<double>> onA, onB;
  std::vector<SpacePartition::TreeNode*> leaves;
  std::vector<PlaneBox> boxesB;
  std::vector<uint32_t> nearB;
};

// The lists of the reading of a face's triangles.
struct TriangleScratch {
  std::vector<uint32_t> points, normals, textures;
  std::vector<uint8_t> front;
};

// The leaves' list of the hidden-point test.
struct HiddenPointLeavesTag;

// The projected crossings of two edges: a parameter goes to the edge that
// lies behind at the crossing (to both at equal depth). Repeated values
// are dropped where the parameters are sorted.
int32_t CrossEdges(const HLREdge& a, const HLREdge& b, std::vector<double>& onA, std::vector<double>& onB) {
  const uint32_t na = a.GetNumberOfBuiltPoints(), nb = b.GetNumberOfBuiltPoints();
  if (na == 0 || nb == 0) return Fail(-1, __LINE__);
  if (!HLRBoxesOverlapInPlane(a.m_sBox, b.m_sBox) || na < 2) return 0;
  const double* pa = a.m_aPoints.data();
  const double* pb = b.m_aPoints.data();
  // Each edge's segments in runs, each run's points bounded in the plane,
  // and all of them (made with the points): a segment wholly off the other
  // edge's bounds meets none of its segments, and a run wholly off a
  // segment's box is passed over, as each of its segments would be.
  // Bounds with a point that is not a number exclude nothing.
  using RunBox = HLRCurve::RunBox;
  constexpr uint32_t kRun = HLRCurve::kRunLength;
  constexpr size_t kRunsOnStack = 64;
  const RunBox* runs = b.m_aRuns.data();
  const size_t runCount = b.m_aRuns.size();
  const RunBox& whole = b.m_sRunsWhole;
  if (runCount != (nb - 1 + kRun - 1) / kRun || a.m_aRuns.size() != (na - 1 + kRun - 1) / kRun)
    return Fail(-1, __LINE__);
  // The edge's own segments go in runs of kRun too: a run of them meets
  // only the other's runs that its box meets, found once for the run.
  uint32_t nearOnStack[kRunsOnStack];
  std::vector<uint32_t> nearOnHeap;
  uint32_t* nearRuns = nearOnStack;
  if (runCount > kRunsOnStack) {
    nearOnHeap.resize(runCount);
    nearRuns = nearOnHeap.data();
  }
  for (uint32_t i0 = 0; i0 + 1 < na; i0 += kRun) {
    const uint32_t i1 = std::min<uint32_t>(na - 1, i0 + kRun);
    const RunBox& block = a.m_aRuns[i0 / kRun];
    const double bxLo = block.xLo - 1e-12, bxHi = block.xHi + 1e-12, byLo = block.yLo - 1e-12, byHi = block.yHi + 1e-12;
    if (!block.walk && whole.Off(bxLo, bxHi, byLo, byHi)) continue;
    size_t nearCount = 0;
    for (size_t r = 0; r < runCount; ++r)
      if (block.walk || !runs[r].Off(bxLo, bxHi, byLo, byHi)) nearRuns[nearCount++] = static_cast<uint32_t>(r);
    for (uint32_t i = i0; i < i1 && nearCount != 0; ++i) {
      const double* a0 = pa + 3 * size_t{i};
      const double* a1 = a0 + 3;
      const double da[2] = {a1[0] - a0[0], a1[1] - a0[1]};
      if (da[0] * da[0] + da[1] * da[1] <= 1e-24) continue;
      const double xLo = std::min(a0[0], a1[0]) - 1e-12, xHi = std::max(a0[0], a1[0]) + 1e-12;
      const double yLo = std::min(a0[1], a1[1]) - 1e-12, yHi = std::max(a0[1], a1[1]) + 1e-12;
      if (whole.Off(xLo, xHi, yLo, yHi)) continue;
      for (size_t q = 0; q < nearCount; ++q) {
        const uint32_t r = nearRuns[q];
        if (runs[r].Off(xLo, xHi, yLo, yHi)) continue;
        const uint32_t jEnd = std::min<uint32_t>(nb - 1, (r + 1) * kRun);
        for (uint32_t j = r * kRun; j < jEnd; ++j) {
          const double* b0 = pb + 3 * size_t{j};
          const double* b1 = b0 + 3;
          if (std::max(b0[0], b1[0]) < xLo || std::min(b0[0], b1[0]) > xHi || std::max(b0[1], b1[1]) < yLo ||
              std::min(b0[1], b1[1]) > yHi)
            continue;
          const double db[2] = {b1[0] - b0[0], b1[1] - b0[1]};
          const double lb = db[0] * db[0] + db[1] * db[1];
          if (lb <= 1e-24) continue;
          const HLRSegmentContact contact = IntersectSegments2d(a0, da, b0, db);
          if (contact.m_eKind == HLRSegmentContact::kNone) continue;
          auto record = [&](double s) {
            const double px = a0[0] + s * da[0], py = a0[1] + s * da[1];
            const double t = ((px - b0[0]) * db[0] + (py - b0[1]) * db[1]) / lb;
            const double za = a0[2] + s * (a1[2] - a0[2]), zb = b0[2] + t * (b1[2] - b0[2]);
            const double dz = zb - za;
            if (std::fabs(dz) < 1e-12 || dz > 0.0) onA.push_back(i + s);
            if (std::fabs(dz) < 1e-12 || dz < 0.0) onB.push_back(j + t);
          };
          record(contact.m_dS);
          if (contact.m_eKind == HLRSegmentContact::kOverlap) record(contact.m_dS1);
        }
      }
    }
  }
  return 0;
}

// The parameters where the edge passes through one of the face's
// triangles in depth, inside the triangle in the picture: there it goes
// from in front of the face to behind it without crossing any of the
// face's edges in the picture.
int32_t PierceFace(const HLREdge& edge, HLRFace& face, std::vector<double>& out) {
  if (edge.IsOnFace(&face) || !SpacePartition::BoxesMeet(edge.m_sBox, face.m_sBox)) return 0;
  const uint32_t n = edge.GetNumberOfBuiltPoints();
  const double* points = edge.m_aPoints.data();
  HLRTriangleTree& tree = face.m_sTriangleTree;
  std::vector<SpacePartition::TreeNode*> leaves;
  for (uint32_t i = 0; i + 1 < n; ++i) {
    const double* a = points + 3 * size_t{i};
    const double* b = a + 3;
    QmgBox box;
    box.Extend(QmgVector3d(a[0], a[1], a[2]));
    box.Extend(QmgVector3d(b[0], b[1], b[2]));
    if (!SpacePartition::BoxesMeet(box, face.m_sBox)) continue;
    leaves.clear();
    if (const int32_t status = tree.CollectLeavesInBox(box, leaves); status != 0) return Fail(status, __LINE__);
    for (const SpacePartition::TreeNode* leaf : leaves)
      for (uint32_t t : leaf->m_aElements) {
        if (t >= tree.m_aBoxes.size() || !SpacePartition::BoxesMeet(box, tree.m_aBoxes[t])) continue;
        double v[3][3];
        HLRTriangleCorners(face.m_aTriangles, face.m_pObjectData->m_aProjected, t, v);
        const double e0[3] = {v[1][0] - v[0][0], v[1][1] - v[0][1], v[1][2] - v[0][2]};
        const double e1[3] = {v[2][0] - v[0][0], v[2][1] - v[0][1], v[2][2] - v[0][2]};
        const double nx = e0[1] * e1[2] - e0[2] * e1[1], ny = e0[2] * e1[0] - e0[0] * e1[2],
                     nz = e0[0] * e1[1] - e0[1] * e1[0];
        if (std::fabs(nz) <= 1e-24) continue;  // seen edge-on
        // The depth of each end above the triangle's plane.
        auto above = [&](const double* q) {
          return q[2] - v[0][2] + ((q[0] - v[0][0]) * nx + (q[1] - v[0][1]) * ny) / nz;
        };
        const double d0 = above(a), d1 = above(b);
        if (!((d0 > 1e-12 && d1 < -1e-12) || (d0 < -1e-12 && d1 > 1e-12))) continue;
        const double s = d0 / (d0 - d1);
        const double x = a[0] + s * (b[0] - a[0]), y = a[1] + s * (b[1] - a[1]);
        // Inside the triangle in the picture (its sides included).
        const double w0 = (v[1][0] - v[0][0]) * (y - v[0][1]) - (v[1][1] - v[0][1]) * (x - v[0][0]);
        const double w1 = (v[2][0] - v[1][0]) * (y - v[1][1]) - (v[2][1] - v[1][1]) * (x - v[1][0]);
        const double w2 = (v[0][0] - v[2][0]) * (y - v[2][1]) - (v[0][1] - v[2][1]) * (x - v[2][0]);
        const double slack = 1e-12 * std::fabs(nz);
        if ((w0 >= -slack && w1 >= -slack && w2 >= -slack) || (w0 <= slack && w1 <= slack && w2 <= slack))
          out.push_back(i + s);
      }
  }
  return 0;
}

// The outline of a face turned partly away, where its surface is seen
// edge-on, from the normals at its triangles' corners: on each triangle
// side whose ends' normals lie on either side of the view direction, the
// point where the normal interpolated along the side is square to it (a
// corner whose normal is square to it is taken itself); the segments join
// the two such points of each triangle. The points are appended to the
// projected coordinates. Without throughCorners, a segment that joins two
// corners square to the view is left out (the surface may only touch
// square there). False with nothing made in a perspective view, when a
// corner has no normal, or when no triangle is crossed though some normal
// is not square to the view.
template <class OnEdge>
bool BuildSmoothOutline(HLRObjectData& object, const std::vector<uint32_t>& triangles,
                        const std::vector<uint32_t>& corners, OnEdge isOnEdge, bool throughCorners,
                        QmTArray<IndexPair>& segments) {
  segments.m_uiCount = 0;
  const HLRMap* map = object.m_pMap;
  Qm3DTessData* tessellation = object.m_pTessellation;
  if (map == nullptr || map->m_bPerspective != 0 || tessellation == nullptr || corners.size() != triangles.size())
    return false;
  const QmTArray<float>& normals = tessellation->GetNormalsForWrite();
  if (normals.GetCount() < 3) return false;
  // The view direction in the model's coordinates (its placement's linear
  // part taken along): the normal's depth in view coordinates.
  double e[16];
  map->m_sViewMatrix.GetCoefficients(e);
  double w[3] = {e[2], e[6], e[10]};
  if (object.m_pPlacement) {
    double q[16];
    object.m_pPlacement->GetCoefficients(q);
    const double placed[3] = {q[0] * w[0] + q[1] * w[1] + q[2] * w[2], q[4] * w[0] + q[5] * w[1] + q[6] * w[2],
                              q[8] * w[0] + q[9] * w[1] + q[10] * w[2]};
    for (int k = 0; k < 3; ++k) w[k] = placed[k];
  }
  // Each corner's normal depth.
  std::vector<double> depths(corners.size());
  std::vector<uint8_t> positive(corners.size());
  for (size_t k = 0; k < corners.size(); ++k) {
    if (uint64_t{corners[k]} + 3 > normals.GetCount()) return false;
    const float* n = &normals[corners[k]];
    // A normal within the noise of a mesher's single precision normals
    // (a hundred-thousandth) of square to the view is square to it: a face
    // seen edge-on has no outline across it, nor one beside a wall seen
    // edge-on along which the normals only waver about square.
    const double d = n[0] * w[0] + n[1] * w[1] + n[2] * w[2];
    const double squared = double{n[0]} * n[0] + double{n[1]} * n[1] + double{n[2]} * n[2];
    depths[k] = d * d < 1e-10 * squared ? 0.0 : d;
    positive[k] = depths[k] > 0.0 ? 1 : 0;
  }
  // The crossed sides (a corner twice where the crossing is within a
  // millionth of the side from it), each once, sorted: the k-th is the
  // k-th new point.
  auto keyOf = [&](size_t a, size_t b, double& along) {
    uint32_t i = triangles[a], j = triangles[b];
    const double t = depths[a] / (depths[a] - depths[b]);
    if (t < 1e-6) j = i;
    if (t > 1.0 - 1e-6) i = j;
    along = i == j ? 0.0 : i < j ? t : 1.0 - t;
    if (i > j) std::swap(i, j);
    return uint64_t{i} << 32 | j;
  };
  // Whether the triangle's corners' normals lie on both sides of the view.
  auto crossed = [&](size_t t) {
    const int m = positive[t] + positive[t + 1] + positive[t + 2];
    return m == 1 || m == 2;
  };
  std::vector<uint64_t> keys;
  for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
    if (!crossed(t)) continue;
    for (int k = 0; k < 3; ++k) {
      const size_t a = t + k, b = t + (k + 1) % 3;
      double along = 0.0;
      if (positive[a] != positive[b]) keys.push_back(keyOf(a, b, along));
    }
  }
  // A side between two triangles whose corners' normals there lie on
  // either side of the view, one triangle's on one side and the other's on
  // the other (the normals differ across the side, as around a singular
  // point of the surface or along a fold inside the face): the outline
  // runs along the side, from corner to corner.
  struct SideUse {
    uint64_t key;
    int8_t sign;  // 1 or -1: the normals at both ends on that side (or square)
  };
  // Only a side with an end at which the normals of some corners lie on one
  // side of the view and those of others on the other (a point whose
  // corners carry differing normals) can be such a side.
  std::vector<uint32_t> several;  // such ends, sorted
  const bool bothSides = std::any_of(depths.begin(), depths.end(), [](double d) { return d > 0.0; }) &&
                         std::any_of(depths.begin(), depths.end(), [](double d) { return d < 0.0; });
  if (bothSides && !triangles.empty()) {
    // The sides of the view met at each point (1 in front, 2 behind), over
    // the span of the face's point offsets (a face's points mostly lie
    // together), else through the sorted corners.
    auto sideOf = [&](size_t k) -> uint8_t { return depths[k] > 0.0 ? 1 : depths[k] < 0.0 ? 2 : 0; };
    const auto [low, high] = std::minmax_element(triangles.begin(), triangles.end());
    const size_t span = (*high - *low) / 3 + 1;
    if (span <= 4 * triangles.size()) {
      std::vector<uint8_t> met(span, 0);
      for (size_t k = 0; k < triangles.size(); ++k) met[(triangles[k] - *low) / 3] |= sideOf(k);
      for (size_t k = 0; k < triangles.size(); ++k)
        if (met[(triangles[k] - *low) / 3] == 3) several.push_back(triangles[k]);
    } else {
      std::vector<uint64_t> sides(triangles.size());
      for (size_t k = 0; k < triangles.size(); ++k) sides[k] = uint64_t{triangles[k]} << 2 | sideOf(k);
      std::sort(sides.begin(), sides.end());
      sides.erase(std::unique(sides.begin(), sides.end()), sides.end());
      for (size_t k = 0; k < sides.size(); ++k) {
        uint8_t met = 0;
        size_t end = k;
        for (; end < sides.size() && sides[end] >> 2 == sides[k] >> 2; ++end) met |= static_cast<uint8_t>(sides[end] & 3);
        if (met == 3) several.push_back(static_cast<uint32_t>(sides[k] >> 2));
        k = end - 1;
      }
    }
    std::sort(several.begin(), several.end());
    several.erase(std::unique(several.begin(), several.end()), several.end());
  }
  auto hasSeveral = [&](uint32_t v) { return std::binary_search(several.begin(), several.end(), v); };
  std::vector<SideUse> uses;
  for (size_t t = 0; t + 2 < triangles.size() && !several.empty(); t += 3)
    for (int k = 0; k < 3; ++k) {
      const size_t a = t + k, b = t + (k + 1) % 3;
      if (triangles[a] == triangles[b] || !(hasSeveral(triangles[a]) || hasSeveral(triangles[b]))) continue;
      const double da = depths[a], db = depths[b];
      const int8_t sign = da >= 0.0 && db >= 0.0 && (da > 0.0 || db > 0.0)   ? 1
                          : da <= 0.0 && db <= 0.0 && (da < 0.0 || db < 0.0) ? -1
                                                                               : 0;
      uses.push_back({SideKey(Pair(triangles[a], triangles[b])), sign});
    }
  std::sort(uses.begin(), uses.end(), [](const SideUse& x, const SideUse& y) { return x.key < y.key; });
  std::vector<uint64_t> turningSides;
  for (size_t k = 0; k < uses.size();) {
    size_t end = k + 1;
    while (end < uses.size() && uses[end].key == uses[k].key) ++end;
    if (end - k == 2 && uses[k].sign * uses[k + 1].sign < 0) {
      turningSides.push_back(uses[k].key);
      const uint64_t i = uses[k].key >> 32, j = uses[k].key & 0xFFFFFFFFu;
      keys.push_back(i << 32 | i);
      keys.push_back(j << 32 | j);
    }
    k = end;
  }
  // A crossed triangle with a corner at such a point (a singular point of
  // the surface, round which the normals turn both ways) whose side across
  // from it is crossed between its ends: the outline that enters there
  // runs into the point (the normals round it turn with the way one
  // arrives, and one normal per corner cannot say so; the crossing on a
  // side at the point would end the outline short of it).
  auto intoSingular = [&](size_t t) -> int {
    if (several.empty() || !crossed(t)) return -1;
    for (int k = 0; k < 3; ++k) {
      const size_t p = t + k, a = t + (k + 1) % 3, b = t + (k + 2) % 3;
      if (positive[a] == positive[b] || depths[p] == 0.0 || !hasSeveral(triangles[p]) ||
          triangles[p] == triangles[a] || triangles[p] == triangles[b])
        continue;
      double along = 0.0;
      const uint64_t key = keyOf(a, b, along);
      if (key >> 32 != (key & 0xFFFFFFFFu)) return k;
    }
    return -1;
  };
  for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    if (const int k = intoSingular(t); k >= 0) keys.push_back(uint64_t{triangles[t + k]} << 32 | triangles[t + k]);
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  std::vector<float>& projected = object.m_aProjected;
  const uint32_t first = static_cast<uint32_t>(projected.size());
  projected.resize(projected.size() + 3 * keys.size());
  std::vector<uint8_t> made(keys.size(), 0);
  auto pointOn = [&](size_t a, size_t b, bool& corner) -> uint32_t {
    double along = 0.0;
    const uint64_t key = keyOf(a, b, along);
    const size_t n = static_cast<size_t>(std::lower_bound(keys.begin(), keys.end(), key) - keys.begin());
    const uint32_t i = static_cast<uint32_t>(key >> 32), j = static_cast<uint32_t>(key);
    const uint32_t at = first + 3 * static_cast<uint32_t>(n);
    corner = i == j;
    if (made[n] == 0) {
      for (int c = 0; c < 3; ++c)
        projected[at + c] = static_cast<float>(projected[i + c] + along * (double{projected[j + c]} - projected[i + c]));
      made[n] = 1;
    }
    return at;
  };
  auto cornerPoint = [&](uint32_t i) -> uint32_t {
    const uint64_t key = uint64_t{i} << 32 | i;
    const size_t n = static_cast<size_t>(std::lower_bound(keys.begin(), keys.end(), key) - keys.begin());
    const uint32_t at = first + 3 * static_cast<uint32_t>(n);
    if (made[n] == 0) {
      for (int c = 0; c < 3; ++c) projected[at + c] = projected[i + c];
      made[n] = 1;
    }
    return at;
  };
  for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
    if (!crossed(t)) continue;
    uint32_t ends[2];
    bool atCorner[2] = {false, false};
    int found = 0;
    if (const int k = intoSingular(t); k >= 0) {
      ends[0] = pointOn(t + (k + 1) % 3, t + (k + 2) % 3, atCorner[0]);
      ends[1] = cornerPoint(triangles[t + k]);
      atCorner[1] = true;
      found = 2;
    }
    for (int k = 0; k < 3 && found < 2; ++k) {
      const size_t a = t + k, b = t + (k + 1) % 3;
      if (positive[a] != positive[b]) {
        ends[found] = pointOn(a, b, atCorner[found]);
        ++found;
      }
    }
    if (found != 2 || ends[0] == ends[1]) continue;
    // An outline along an edge of the face (a seam or a boundary seen
    // edge-on) is drawn by the edge.
    if (atCorner[0] && atCorner[1]) {
      if (!throughCorners) continue;
      const uint32_t c0 = static_cast<uint32_t>(keys[(ends[0] - first) / 3] >> 32);
      const uint32_t c1 = static_cast<uint32_t>(keys[(ends[1] - first) / 3] >> 32);
      if (isOnEdge(Pair(c0, c1))) continue;
    }
    segments.Append(Pair(ends[0], ends[1]));
  }
  for (const uint64_t side : turningSides) {
    const uint32_t i = static_cast<uint32_t>(side >> 32), j = static_cast<uint32_t>(side);
    if (isOnEdge(Pair(i, j))) continue;
    segments.Append(Pair(cornerPoint(i), cornerPoint(j)));
  }
  // One normal for a face whose triangles turn both ways (a folded face)
  // tells nothing. Normals that differ yet turn square to the view nowhere
  // inside the face (at most along its edges, which draw that outline)
  // say it has no outline: triangles that turn away beside its edges,
  // where it meets a wall seen edge-on, fold only in the mesh. A face seen
  // edge-on all over has none.
  if (segments.GetCount() != 0 || corners.empty()) return true;
  const float* n0 = &normals[corners[0]];
  return std::any_of(corners.begin(), corners.end(), [&](uint32_t c) {
    const float* n = &normals[c];
    return n[0] != n0[0] || n[1] != n0[1] || n[2] != n0[2];
  }) || std::all_of(depths.begin(), depths.end(), [](double d) { return d == 0.0; });
}

}  // namespace

// The segments of one side of a split face, looked up by end point index
// and by end point position (x first), so that each segment of an edge is
// placed in about log n steps.
class BoundaryLookup {
 public:
  BoundaryLookup(const QmTArray<IndexPair>& set, const float* c)
      : m_pSet(&set), m_pCoordinates(c), m_oEnds(EndsOf(set, c)) {
    m_aByIndex.reserve(2 * size_t{set.GetCount()});
    for (uint32_t k = 0; k < set.GetCount(); ++k) {
      m_aByIndex.emplace_back(set[k].m_uiFirst, k);
      m_aByIndex.emplace_back(set[k].m_uiSecond, k);
    }
    std::sort(m_aByIndex.begin(), m_aByIndex.end());
  }

  // The segment lies on one of the set: it shares an end with it and the
  // other ends coincide, or both ends coincide with the other's ends.
  bool Matches(const IndexPair& s) const {
    const float* c = m_pCoordinates;
    for (uint32_t end : {s.m_uiFirst, s.m_uiSecond}) {
      const uint32_t other = end == s.m_uiFirst ? s.m_uiSecond : s.m_uiFirst;
      auto it = std::lower_bound(m_aByIndex.begin(), m_aByIndex.end(), std::pair<uint32_t, uint32_t>(end, 0));
      for (; it != m_aByIndex.end() && it->first == end; ++it) {
        const IndexPair& o = (*m_pSet)[it->second];
        const uint32_t far = o.m_uiFirst == end ? o.m_uiSecond : o.m_uiFirst;
        if (SquaredDistance(c, other, far) < HLREndPoints::kClose) return true;
      }
    }
    bool found = false;
    m_oEnds.ForEachEndNear(c + s.m_uiFirst, [&](const HLREndPoints::End& e) {
      const IndexPair& o = (*m_pSet)[e.segment];
      const uint32_t far = o.m_uiFirst == e.index ? o.m_uiSecond : o.m_uiFirst;
      if (SquaredDistance(c, s.m_uiSecond, far) < HLREndPoints::kClose) found = true;
      return !found;
    });
    return found;
  }

  // The larger of the distances (squared) from the segment's ends to the
  // nearest end point of the set.
  double Distance(const IndexPair& s) const {
    return std::max(m_oEnds.Nearest(m_pCoordinates + s.m_uiFirst), m_oEnds.Nearest(m_pCoordinates + s.m_uiSecond));
  }

 private:
  static std::vector<HLREndPoints::End> EndsOf(const QmTArray<IndexPair>& set, const float* c) {
    std::vector<HLREndPoints::End> ends;
    ends.reserve(2 * size_t{set.GetCount()});
    for (uint32_t k = 0; k < set.GetCount(); ++k)
      for (const uint32_t end : {set[k].m_uiFirst, set[k].m_uiSecond})
        ends.push_back({c[end], c[end + 1], c[end + 2], end, k});
    return ends;
  }

  const QmTArray<IndexPair>* m_pSet;
  const float* m_pCoordinates;
  std::vector<std::pair<uint32_t, uint32_t>> m_aByIndex;  // (end point, segment), sorted
  HLREndPoints m_oEnds;
};

namespace {

// Whether the face's triangles that reach the depth z cover the point of
// the picture.
bool CoversInPicture(const HLRTriangleTree& tree, double x, double y, double z) {
  thread_local std::vector<SpacePartition::TreeNode*> leaves;
  leaves.clear();
  const double q[3] = {x, y, z};
  tree.CollectNodesNearPoint(q, 0.0, leaves);
  for (const SpacePartition::TreeNode* leaf : leaves)
    for (uint32_t t : leaf->m_aElements) {
      if (t >= tree.m_aBoxes.size() || !HLRIsPointNearBox(tree.m_aBoxes[t], q, 0.0)) continue;
      double v[3][3];
      tree.GetTrianglePoints(t, v);
      const double area = (v[1][0] - v[0][0]) * (v[2][1] - v[0][1]) - (v[1][1] - v[0][1]) * (v[2][0] - v[0][0]);
      if (area == 0.0) continue;
      bool inside = true;
      for (int k = 0; k < 3 && inside; ++k) {
        const double* a = v[k];
        const double* b = v[(k + 1) % 3];
        inside = ((b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0])) * area >= 0.0;
      }
      if (inside) return true;
    }
  return false;
}

// The turn in the picture from the direction a -> b to b -> c (radians,
// positive to the left); 0 where a side has no length.
double TurnAt(const double* a, const double* b, const double* c) {
  const double u[2] = {b[0] - a[0], b[1] - a[1]}, w[2] = {c[0] - b[0], c[1] - b[1]};
  if ((u[0] == 0.0 && u[1] == 0.0) || (w[0] == 0.0 && w[1] == 0.0)) return 0.0;
  return std::atan2(u[0] * w[1] - u[1] * w[0], u[0] * w[0] + u[1] * w[1]);
}

// A boundary segment of a face is a chord of the face's true boundary
// curve, which bulges out of the mesh by the chord's sag where the curve
// turns away from the face: a point of the picture in that sliver, behind
// the chord, lies behind the true face, though beside its triangles (an
// edge lying in the picture along the rim of a face in front, with other
// mesh points, passes in and out of the triangles by up to the sag). The
// sag is had from the boundary's turns at the chord's ends (a circle's
// chord of angle a has sag about length x a / 8), the sliver taken as the
// parabola over the chord with a quarter to spare; a boundary turning both
// ways along the chord, or sharply (a corner), has none.
bool IsBehindBoundaryBulge(const std::vector<HLREdge*>& edges, const HLRTriangleTree& tree, const double p[3],
                           double depthTolerance) {
  constexpr double kSharpestTurn = 0.8;
  for (const HLREdge* edge : edges) {
    if (edge == nullptr) continue;
    const uint32_t n = edge->GetNumberOfBuiltPoints();
    if (n < 3) continue;
    const QmgBox& box = edge->m_sBox;
    const double margin = 0.25 * std::fmax(box.m_max.m_dX - box.m_min.m_dX, box.m_max.m_dY - box.m_min.m_dY);
    if (p[0] < box.m_min.m_dX - margin || p[0] > box.m_max.m_dX + margin || p[1] < box.m_min.m_dY - margin ||
        p[1] > box.m_max.m_dY + margin)
      continue;
    const double* points = edge->m_aPoints.data();
    const bool runs = edge->m_aRuns.size() == (n - 2) / HLRCurve::kRunLength + 1;
    for (uint32_t i = 0; i + 1 < n; ++i) {
      // A run of segments whose box lies off the point by more than a
      // quarter of its larger side holds no sliver with it.
      if (runs && i % HLRCurve::kRunLength == 0) {
        const HLRCurve::RunBox& run = edge->m_aRuns[i / HLRCurve::kRunLength];
        const double margin = 0.25 * std::fmax(run.xHi - run.xLo, run.yHi - run.yLo);
        if (run.Off(p[0] - margin, p[0] + margin, p[1] - margin, p[1] + margin)) {
          i += HLRCurve::kRunLength - 1;
          continue;
        }
      }
      const double* a = points + 3 * size_t{i};
      const double* b = a + 3;
      const double dx = b[0] - a[0], dy = b[1] - a[1], length = std::sqrt(dx * dx + dy * dy);
      if (!(length > 0.0)) continue;
      // The sliver lies within a quarter of the chord of it.
      const double reach = 0.25 * length;
      if (p[0] < std::min(a[0], b[0]) - reach || p[0] > std::max(a[0], b[0]) + reach ||
          p[1] < std::min(a[1], b[1]) - reach || p[1] > std::max(a[1], b[1]) + reach)
        continue;
      const double s = ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / (length * length);
      if (!(s > 0.0 && s < 1.0)) continue;
      const double turnA = i > 0 ? TurnAt(a - 3, a, b) : 0.0;
      const double turnB = i + 2 < n ? TurnAt(a, b, b + 3) : 0.0;
      if (turnA * turnB < 0.0 || std::fabs(turnA) > kSharpestTurn || std::fabs(turnB) > kSharpestTurn) continue;
      const double turn = i > 0 && i + 2 < n ? 0.5 * (turnA + turnB) : turnA + turnB;
      if (turn == 0.0) continue;
      const double sag = length * std::fabs(turn) / 8.0;
      // The distance out of the chord, on the side away from the turn.
      const double left = (dx * (p[1] - a[1]) - dy * (p[0] - a[0])) / length;
      const double out = turn > 0.0 ? -left : left;
      if (!(out > 1e-9 * length && out <= 1.25 * 4.0 * sag * s * (1.0 - s))) continue;
      if (!(a[2] + s * (b[2] - a[2]) > p[2] + depthTolerance)) continue;
      // The face lies on the turn's side of the chord (a hole's rim bulges
      // into the face): a triangle on the chord reaches the depth of its
      // farther end.
      const double inward = std::min(sag, 0.25 * length);
      const double mx = 0.5 * (a[0] + b[0]) + (turn > 0.0 ? -dy : dy) / length * inward;
      const double my = 0.5 * (a[1] + b[1]) + (turn > 0.0 ? dx : -dx) / length * inward;
      if (CoversInPicture(tree, mx, my, std::min(a[2], b[2]))) return true;
    }
  }
  return false;
}

}  // namespace

HLRFace::HLRFace(HLRObjectData* objectData, uint32_t faceIndex)
    : m_pObjectData(objectData), m_uFaceIndex(faceIndex), m_sTriangleTree(this) {}

HLRFace::~HLRFace() {
  // Each edge once, however often the face lists it: one sorted copy
  // rather than a node a listed edge.
  std::vector<HLREdge*> distinct(m_aEdges.begin(), m_aEdges.end());
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  for (HLREdge* edge : distinct) {
    if (edge == nullptr) continue;
    if (edge->m_pFace1 == this) {
      if (edge->m_pFace2 == nullptr || edge->m_pFace2 == this) {
        delete edge;
        continue;
      }
      edge->m_pFace1 = edge->m_pFace2;
      edge->m_pFace2 = nullptr;
    } else if (edge->m_pFace2 == this) {
      edge->m_pFace2 = nullptr;
    }
  }
  if (m_bOwnsSilhouettes)
    for (HLREdge* edge : m_aSilhouettes) delete edge;
}

int32_t HLRFace::Create(HLRObjectData* objectData, uint32_t faceIndex, HLREdgeMap& edgeMap,
                        const QmTArray<uint32_t>& wireIds, uint32_t& wireCounter, HLRFace*& out) {
  out = new (std::nothrow) HLRFace(objectData, faceIndex);
  if (out == nullptr) return Fail(200, __LINE__);
  if (const int32_t status = out->BuildEdges(edgeMap, wireIds, wireCounter); status != 0) {
    delete out;
    out = nullptr;
    return Fail(status, __LINE__);
  }
  return 0;
}

bool HLRFace::CanHide() const {
  if (m_uState == kHLROutside) return false;
  if (m_uState == kHLRHidden) return !IsOfSolid();
  return true;
}

bool HLRFace::IsOfSolid() const { return m_pObjectData != nullptr && m_pObjectData->m_bSolid != 0; }

int32_t HLRFace::GetTag() const { return m_pObjectData != nullptr ? m_pObjectData->GetTag(m_uFaceIndex) : 0; }

void HLRFace::GetEdges(std::vector<HLREdge*>& out) const {
  out.assign(m_aEdges.begin(), m_aEdges.end());
  out.insert(out.end(), m_aSilhouettes.begin(), m_aSilhouettes.end());
}

int32_t HLRFace::BuildEdges(HLREdgeMap& edgeMap, const QmTArray<uint32_t>& wireIds, uint32_t& wireCounter) {
  Qm3DTessData* tessellation = m_pObjectData != nullptr ? m_pObjectData->m_pTessellation : nullptr;
  if (tessellation == nullptr) return Fail(200, __LINE__);
  const QmFaceTessData* record = tessellation->GetFaceTessData(m_uFaceIndex);
  if (record == nullptr) return Fail(200, __LINE__);
  const bool flagged = m_pObjectData->IsFaceFlagged(m_uFaceIndex);
  if (record->m_aSizesWire.GetCount() != 0) {
    QmTessDataIteratorWire wires(*record, *tessellation);
    uint32_t wire[5];
    while (wires.GetNextWire(wire) == 0) {
      const uint32_t first = wire[1], count = wire[2];
      const uint32_t id = wireCounter < wireIds.GetCount() ? wireIds[wireCounter++] : kHLRNone;
      if (id != kHLRNone) {
        auto found = edgeMap.find(id);
        if (found != edgeMap.end()) {
          HLREdge* edge = found->second;
          if (edge->m_pFace2 == nullptr && edge->m_pFace1 != this) {
            if (flagged) {
              // The flagged face's own wire describes the edge.
              edge->m_pFace2 = edge->m_pFace1;
              edge->m_pFace1 = this;
              if (auto* wireEdge = dynamic_cast<HLREdgeNI*>(edge)) wireEdge->SetWire(first, count);
              edge->m_uWireId = id;
              edge->m_bOfFlaggedFace = 1;
            } else {
              edge->m_pFace2 = this;
            }
            m_aEdges.push_back(edge);
            continue;
          }
          if (!flagged && (edge->m_pFace2 == nullptr || edge->m_pFace2 == this)) continue;
        }
      }
      if (count < 2) continue;
      if (uint64_t{first} + count > tessellation->m_aWireIndexes.GetCount()) return Fail(-1, __LINE__);
      HLREdgeNI* edge = new (std::nothrow) HLREdgeNI(first, count);
      if (edge == nullptr) return Fail(200, __LINE__);
      edge->m_pFace1 = this;
      edge->m_uWireId = id;
      edge->m_bOfFlaggedFace = flagged ? 1 : 0;
      m_aEdges.push_back(edge);
      if (id != kHLRNone) edgeMap[id] = edge;
    }
  }
  if (m_aEdges.empty()) {
    if (const int32_t status = BuildTriangles(); status != 0) return Fail(status, __LINE__);
    if (const int32_t status = BuildBoundaryEdges(); status != 0) return Fail(status, __LINE__);
  }
  return 0;
}

int32_t HLRFace::BuildTriangles() {
  if ((m_ucFlags & kTrianglesBuilt) != 0) return 0;
  Qm3DTessData* tessellation = m_pObjectData != nullptr ? m_pObjectData->m_pTessellation : nullptr;
  if (tessellation == nullptr) return Fail(200, __LINE__);
  const QmFaceTessData* record = tessellation->GetFaceTessData(m_uFaceIndex);
  if (record == nullptr) return Fail(200, __LINE__);
  const uint64_t coordinates = tessellation->GetCoordinatesForWrite().GetCount();
  QmTessDataIteratorTriangleNormal triangles(*record, *tessellation, 0xFFFF, 0);
  // The offsets are gathered in the thread's lists, which keep their room
  // from face to face, then copied once at their size.
  TriangleScratch& scratch = ThreadScratch<TriangleScratch>();
  scratch.textures.resize(3 * size_t{triangles.m_aIndexes.GetCount()} + 3);
  scratch.points.clear();
  scratch.normals.clear();
  uint32_t v[6];
  m_aTriangles.clear();
  m_aNormals.clear();
  while (triangles.GetNextTriangle(v, scratch.textures.data()) == 0) {
    for (int k = 0; k < 3; ++k) {
      if (uint64_t{v[2 * k]} + 3 > coordinates) return Fail(-1, __LINE__);
      scratch.points.push_back(v[2 * k]);
      scratch.normals.push_back(v[2 * k + 1]);
    }
  }
  m_aTriangles.assign(scratch.points.begin(), scratch.points.end());
  m_aNormals.assign(scratch.normals.begin(), scratch.normals.end());
  m_ucFlags |= kTrianglesBuilt;
  return 0;
}

int32_t HLRFace::BuildBoundaryEdges() {
  QmTArray<IndexPair> sides;
  ReserveSides(m_aTriangles.size(), sides);
  for (size_t t = 0; t + 2 < m_aTriangles.size(); t += 3) AddSides(&m_aTriangles[t], sides);
  SpacePartition::KeepUnpairedSegments(sides);
  std::vector<HLREdge*> edges;
  if (const int32_t status = BuildEdgesFromSegments(sides, nullptr, edges); status != 0) return Fail(status, __LINE__);
  for (HLREdge* edge : edges) {
    edge->m_pFace1 = this;
    m_aEdges.push_back(edge);
  }
  return 0;
}

int32_t HLRFace::PrepareForHLR() {
  if (m_pObjectData == nullptr || m_pObjectData->m_aProjected.empty()) return Fail(-1, __LINE__);
  for (const std::vector<HLREdge*>* list : {&m_aEdges, &m_aSilhouettes})
    for (HLREdge* edge : *list) {
      if (edge == nullptr || (edge->m_ucFlags & HLRCurve::kPointsBuilt) != 0) continue;
      if (const int32_t status = edge->BuildPoints(m_pObjectData->m_aProjected); status != 0)
        return Fail(status, __LINE__);
    }
  if (const int32_t status = BuildTriangles(); status != 0) return Fail(status, __LINE__);
  if (const int32_t status = m_sTriangleTree.Build(); status != 0) return Fail(status, __LINE__);
  if (m_sTriangleTree.GetRoot() == nullptr) return Fail(200, __LINE__);
  m_sBox = m_sTriangleTree.GetRoot()->m_sBox;
  // Flat within a millionth of its largest coordinate (the rounding of
  // single precision points).
  m_bFlat = false;
  const std::vector<float>& c = m_pObjectData->m_aProjected;
  double normal[3] = {0.0, 0.0, 0.0};
  const float* origin = nullptr;
  for (size_t t = 0; t + 2 < m_aTriangles.size() && origin == nullptr; t += 3) {
    const float* a = &c[m_aTriangles[t]];
    const float* b = &c[m_aTriangles[t + 1]];
    const float* d = &c[m_aTriangles[t + 2]];
    const double u[3] = {double{b[0]} - a[0], double{b[1]} - a[1], double{b[2]} - a[2]};
    const double v[3] = {double{d[0]} - a[0], double{d[1]} - a[1], double{d[2]} - a[2]};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (!(l > 1e-30) || !std::isfinite(l)) continue;
    for (int k = 0; k < 3; ++k) normal[k] = n[k] / l;
    origin = a;
  }
  if (origin != nullptr) {
    const double scale = std::max({std::fabs(m_sBox.m_min.m_dX), std::fabs(m_sBox.m_max.m_dX), std::fabs(m_sBox.m_min.m_dY),
                                   std::fabs(m_sBox.m_max.m_dY), std::fabs(m_sBox.m_min.m_dZ), std::fabs(m_sBox.m_max.m_dZ)});
    const double tolerance = 1e-6 * scale;
    m_bFlat = std::all_of(m_aTriangles.begin(), m_aTriangles.end(), [&](uint32_t k) {
      const float* p = &c[k];
      return std::fabs((p[0] - double{origin[0]}) * normal[0] + (p[1] - double{origin[1]}) * normal[1] +
                       (p[2] - double{origin[2]}) * normal[2]) <= tolerance;
    });
  }
  const uint32_t edges = GetNumberOfEdges();
  if (edges > kEdgeTreeThreshold) m_sEdgeTree.Build(this, edges < 11000 ? 10 : edges / 1000);
  return 0;
}

int32_t HLRFace::SplitByOrientation(HLRElement*& backHalf) {
  backHalf = nullptr;
  if (const int32_t status = BuildTriangles(); status != 0) return Fail(status, __LINE__);
  const std::vector<float>& c = m_pObjectData->m_aProjected;
  if (c.empty() && !m_aTriangles.empty()) return Fail(-1, __LINE__);
  double sign = 1.0;
  if (m_pObjectData->m_pPlacement) {
    double e[16];
    m_pObjectData->m_pPlacement->GetCoefficients(e);
    const double det = e[0] * (e[5] * e[10] - e[6] * e[9]) - e[4] * (e[1] * e[10] - e[2] * e[9]) +
                       e[8] * (e[1] * e[6] - e[2] * e[5]);
    if (det <= 0.0) sign = -1.0;
  }
  // Each triangle's side first, so that each half's list is made at its
  // size.
  std::vector<uint8_t>& inFront = ThreadScratch<TriangleScratch>().front;
  inFront.clear();
  size_t frontCount = 0;
  for (size_t t = 0; t + 2 < m_aTriangles.size(); t += 3) {
    const float* p0 = &c[m_aTriangles[t]];
    const float* p1 = &c[m_aTriangles[t + 1]];
    const float* p2 = &c[m_aTriangles[t + 2]];
    const double area = (double{p1[0]} - p0[0]) * (double{p2[1]} - p0[1]) - (double{p1[1]} - p0[1]) * (double{p2[0]} - p0[0]);
    inFront.push_back(area * sign > 0.0 ? 1 : 0);
    frontCount += inFront.back();
  }
  std::vector<uint32_t> front, back;
  front.reserve(3 * frontCount);
  back.reserve(3 * (inFront.size() - frontCount));
  for (size_t k = 0; k < inFront.size(); ++k) {
    std::vector<uint32_t>& side = inFront[k] != 0 ? front : back;
    side.insert(side.end(), &m_aTriangles[3 * k], &m_aTriangles[3 * k] + 3);
  }
  QmTArray<IndexPair> edgeSegments;
  std::unique_ptr<BoundaryLookup> edgeLookup;
  auto isOnEdge = [&](const IndexPair& s) {
    if (!edgeLookup) {
      for (HLREdge* edge : m_aEdges) {
        if (edge == nullptr || edge->FillIndices() != 0) continue;
        const std::vector<uint32_t>& indices = edge->GetPointIndices();
        for (size_t k = 1; k < indices.size(); ++k)
          if (indices[k - 1] != indices[k]) edgeSegments.Append(Pair(indices[k - 1], indices[k]));
      }
      edgeLookup = std::make_unique<BoundaryLookup>(edgeSegments,
                                                    m_pObjectData->m_pTessellation->GetCoordinatesForWrite().GetData());
    }
    return edgeLookup->Matches(s);
  };
  if (front.empty() || back.empty()) {
    m_uState = front.empty() ? kHLRHidden : kHLRVisible;
    // The triangles all turn one way, yet the normals at their corners may
    // turn square to the view inside the face (past the outline by less
    // than a row of triangles): the outline runs across them, on this
    // face alone, where the normals pass from one side of the view to the
    // other along the triangles' sides (not where they only reach square
    // at corners).
    QmTArray<IndexPair> outline;
    if (!BuildSmoothOutline(*m_pObjectData, m_aTriangles, m_aNormals, isOnEdge, false, outline) ||
        outline.GetCount() == 0)
      return 0;
    std::vector<HLREdge*> contour;
    if (const int32_t status = BuildEdgesFromSegments(outline, nullptr, contour); status != 0)
      return Fail(status, __LINE__);
    for (HLREdge* edge : contour) {
      edge->m_pFace1 = this;
      edge->m_bSilhouette = 1;
      m_aSilhouettes.push_back(edge);
    }
    return 0;
  }
  QmTArray<IndexPair> frontBoundary, backBoundary, silhouettes;
  ReserveSides(front.size(), frontBoundary);
  ReserveSides(back.size(), backBoundary);
  for (size_t t = 0; t + 2 < front.size(); t += 3) AddSides(&front[t], frontBoundary);
  for (size_t t = 0; t + 2 < back.size(); t += 3) AddSides(&back[t], backBoundary);
  SpacePartition::KeepUnpairedSegments(frontBoundary);
  SpacePartition::KeepUnpairedSegments(backBoundary);
  ReserveSides(size_t{frontBoundary.GetCount()} + backBoundary.GetCount(), silhouettes);
  for (uint32_t k = 0; k < frontBoundary.GetCount(); ++k) silhouettes.Append(frontBoundary[k]);
  for (uint32_t k = 0; k < backBoundary.GetCount(); ++k) silhouettes.Append(backBoundary[k]);
  SpacePartition::KeepPairedSegments(silhouettes);
  // The outline follows the surface where the normals allow; what hides
  // it is decided on the outline along the mesh edges.
  QmTArray<IndexPair> outline;
  std::shared_ptr<std::vector<double>> meshOutline;
  if (BuildSmoothOutline(*m_pObjectData, m_aTriangles, m_aNormals, isOnEdge, true, outline)) {
    meshOutline = std::make_shared<std::vector<double>>();
    meshOutline->reserve(6 * size_t{silhouettes.GetCount()});
    for (uint32_t k = 0; k < silhouettes.GetCount(); ++k)
      for (const uint32_t end : {silhouettes[k].m_uiFirst, silhouettes[k].m_uiSecond})
        for (int i = 0; i < 3; ++i) meshOutline->push_back(c[end + i]);
    silhouettes = outline;
  }
  std::vector<HLREdge*> contour;
  if (const int32_t status = BuildEdgesFromSegments(silhouettes, nullptr, contour); status != 0)
    return Fail(status, __LINE__);
  for (HLREdge* edge : contour) edge->m_pMeshOutline = meshOutline;

  HLRFace* backFace = new (std::nothrow) HLRFace(m_pObjectData, m_uFaceIndex);
  if (backFace == nullptr) {
    for (HLREdge* edge : contour) delete edge;
    return Fail(200, __LINE__);
  }
  backFace->m_aTriangles = std::move(back);
  backFace->m_ucFlags |= kTrianglesBuilt;
  backFace->m_uState = kHLRHidden;
  backFace->m_bOwnsSilhouettes = false;
  m_aTriangles = std::move(front);
  std::vector<uint32_t>().swap(m_aNormals);
  m_uState = kHLRVisible;
  backHalf = backFace;
  for (HLREdge* edge : contour) {
    edge->m_pFace1 = this;
    edge->m_pFace2 = backFace;
    edge->m_bSilhouette = 1;
    m_aSilhouettes.push_back(edge);
    backFace->m_aSilhouettes.push_back(edge);
  }
  std::vector<HLREdge*> edges;
  edges.swap(m_aEdges);
  // Each segment of each edge goes to the half whose boundary holds it,
  // by its end points or by their positions (the lookups are made at the
  // first segment that is no side of the triangles); one inside a half's
  // triangles (a seam whose points the triangles on both of its sides
  // share) goes with them, found in one pass over the triangles; the rest
  // go to the half whose boundary is nearer.
  const float* points = m_pObjectData->m_pTessellation->GetCoordinatesForWrite().GetData();
  std::unique_ptr<BoundaryLookup> lookups[2];
  auto lookup = [&](int side) -> const BoundaryLookup& {
    if (!lookups[side])
      lookups[side] = std::make_unique<BoundaryLookup>(side == 0 ? frontBoundary : backBoundary, points);
    return *lookups[side];
  };
  std::vector<std::vector<PlacedSegment>> placements(edges.size());
  std::vector<uint64_t> pending;
  for (size_t k = 0; k < edges.size(); ++k) {
    if (edges[k] == nullptr) continue;
    if (const int32_t status = edges[k]->FillIndices(); status != 0) {
      m_aEdges = std::move(edges);
      return Fail(status, __LINE__);
    }
    const std::vector<uint32_t>& indices = edges[k]->GetPointIndices();
    for (size_t i = 1; i < indices.size(); ++i) {
      if (indices[i - 1] == indices[i]) continue;
      const IndexPair s = Pair(indices[i - 1], indices[i]);
      int8_t side = -1;
      if (Contains(frontBoundary, s) || (!Contains(backBoundary, s) && lookup(0).Matches(s)))
        side = 1;
      else if (Contains(backBoundary, s) || lookup(1).Matches(s))
        side = 0;
      else
        pending.push_back(SideKey(s));
      placements[k].push_back({s, side});
    }
  }
  if (!pending.empty()) {
    std::sort(pending.begin(), pending.end());
    pending.erase(std::unique(pending.begin(), pending.end()), pending.end());
    std::vector<int8_t> holder(pending.size(), -1);
    for (const auto& [triangles, side] : {std::pair<const std::vector<uint32_t>*, int8_t>{&m_aTriangles, 1},
                                          std::pair<const std::vector<uint32_t>*, int8_t>{&backFace->m_aTriangles, 0}})
      for (size_t t = 0; t + 2 < triangles->size(); t += 3)
        for (int k = 0; k < 3; ++k) {
          const uint64_t key = SideKey(Pair((*triangles)[t + k], (*triangles)[t + (k + 1) % 3]));
          if (key < pending.front() || key > pending.back()) continue;
          auto at = std::lower_bound(pending.begin(), pending.end(), key);
          if (at != pending.end() && *at == key && holder[static_cast<size_t>(at - pending.begin())] < 0)
            holder[static_cast<size_t>(at - pending.begin())] = side;
        }
    for (std::vector<PlacedSegment>& placed : placements)
      for (PlacedSegment& p : placed) {
        if (p.side >= 0) continue;
        const auto at = std::lower_bound(pending.begin(), pending.end(), SideKey(p.segment));
        const int8_t held = holder[static_cast<size_t>(at - pending.begin())];
        p.side = held >= 0 ? held : lookup(1).Distance(p.segment) > lookup(0).Distance(p.segment) ? 1 : 0;
      }
  }
  for (size_t k = 0; k < edges.size(); ++k) {
    if (edges[k] == nullptr) continue;
    if (const int32_t status = DivideEdge(edges[k], placements[k], *backFace); status != 0) {
      // The edges not divided stay on this face.
      m_aEdges.insert(m_aEdges.end(), edges.begin() + static_cast<std::ptrdiff_t>(k), edges.end());
      return Fail(status, __LINE__);
    }
  }
  return 0;
}

int32_t HLRFace::DivideEdge(HLREdge* edge, const std::vector<PlacedSegment>& placed, HLRFace& backFace) {
  HLRFace* other = edge->GetOtherFace(this);
  if (other == this) other = nullptr;
  QmTArray<IndexPair> frontSegments, backSegments;
  size_t inFront = 0;
  for (const PlacedSegment& p : placed) inFront += p.side == 1 ? 1 : 0;
  if (inFront != 0 && inFront <= UINT32_MAX) frontSegments.SetCapacity(static_cast<uint32_t>(inFront));
  if (placed.size() != inFront && placed.size() - inFront <= UINT32_MAX)
    backSegments.SetCapacity(static_cast<uint32_t>(placed.size() - inFront));
  for (const PlacedSegment& p : placed) (p.side == 1 ? frontSegments : backSegments).Append(p.segment);
  if (frontSegments.GetCount() == 0 || backSegments.GetCount() == 0) {
    if (backSegments.GetCount() != 0 || frontSegments.GetCount() == 0) {
      edge->m_pFace1 = other != nullptr ? other : &backFace;
      edge->m_pFace2 = other != nullptr ? &backFace : nullptr;
      backFace.m_aEdges.push_back(edge);
    } else {
      edge->m_pFace1 = this;
      edge->m_pFace2 = other;
      m_aEdges.push_back(edge);
    }
    return 0;
  }
  std::vector<HLREdge*> frontPieces, backPieces;
  if (const int32_t status = BuildEdgesFromSegments(backSegments, edge, backPieces); status != 0) {
    m_aEdges.push_back(edge);
    return Fail(status, __LINE__);
  }
  if (const int32_t status = BuildEdgesFromSegments(frontSegments, edge, frontPieces); status != 0) {
    for (HLREdge* piece : backPieces) delete piece;
    m_aEdges.push_back(edge);
    return Fail(status, __LINE__);
  }
  for (HLREdge* piece : backPieces) {
    piece->m_pFace1 = other != nullptr ? other : &backFace;
    piece->m_pFace2 = other != nullptr ? &backFace : nullptr;
    backFace.m_aEdges.push_back(piece);
  }
  for (HLREdge* piece : frontPieces) {
    piece->m_pFace1 = this;
    piece->m_pFace2 = other;
    m_aEdges.push_back(piece);
  }
  if (other != nullptr) {
    auto at = std::find(other->m_aEdges.begin(), other->m_aEdges.end(), edge);
    std::vector<HLREdge*> pieces(backPieces);
    pieces.insert(pieces.end(), frontPieces.begin(), frontPieces.end());
    if (at != other->m_aEdges.end()) {
      *at = pieces.front();
      other->m_aEdges.insert(other->m_aEdges.end(), pieces.begin() + 1, pieces.end());
    } else {
      other->m_aEdges.insert(other->m_aEdges.end(), pieces.begin(), pieces.end());
    }
  }
  delete edge;
  return 0;
}

int32_t HLRFace::ClipToView(const HLRMap& map) {
  const QmgDomain& r = map.GetViewRectangle();
  if (r.m_max.m_dX < r.m_min.m_dX || r.m_max.m_dY < r.m_min.m_dY) return 0;
  const QmgBox& b = m_sBox;
  if (b.m_max.m_dX < r.m_min.m_dX || b.m_min.m_dX > r.m_max.m_dX || b.m_max.m_dY < r.m_min.m_dY ||
      b.m_min.m_dY > r.m_max.m_dY) {
    m_uState = kHLROutside;
    return 0;
  }
  if (b.m_min.m_dX >= r.m_min.m_dX && b.m_max.m_dX <= r.m_max.m_dX && b.m_min.m_dY >= r.m_min.m_dY &&
      b.m_max.m_dY <= r.m_max.m_dY)
    return 0;
  for (const std::vector<HLREdge*>* list : {&m_aEdges, &m_aSilhouettes})
    for (HLREdge* edge : *list)
      if (edge != nullptr)
        if (const int32_t status = edge->ClipToView(map); status != 0) return Fail(status, __LINE__);
  return 0;
}

int32_t HLRFace::ComputeVisibilityAgainst(HLRElement* other) {
  if (!CanHide() || other == nullptr || !other->IsKindOf(kHLRClassFace)) return 0;
  HLRFace* face = static_cast<HLRFace*>(other);
  return GetNumberOfEdges() > face->GetNumberOfEdges() ? face->RunPairTest(*this) : RunPairTest(*face);
}

int32_t HLRFace::RunPairTest(HLRFace& b) {
  HLRFace& a = *this;
  if (!a.CanHide() || !b.CanHide() || !HLRBoxesOverlapInPlane(a.m_sBox, b.m_sBox)) return 0;
  PairScratch& lists = ThreadScratch<PairScratch>();
  std::vector<HLREdge*>& edgesA = lists.edgesA;
  std::vector<HLREdge*>& edgesB = lists.edgesB;
  a.GetEdges(edgesA);
  b.GetEdges(edgesB);
  auto emptied = [](std::vector<std::vector<double>>& on, size_t n) -> std::vector<std::vector<double>>& {
    if (on.size() < n) on.resize(n);
    for (size_t k = 0; k < n; ++k) on[k].clear();
    return on;
  };
  std::vector<std::vector<double>>& onA = emptied(lists.onA, edgesA.size());
  std::vector<std::vector<double>>& onB = emptied(lists.onB, edgesB.size());
  const bool useTree = b.m_sEdgeTree.HasValidBox();
  std::vector<SpacePartition::TreeNode*>& leaves = lists.leaves;
  // Whether two boxes are apart in the picture (a bound that is not a
  // number keeps them together); the bounds of all of b's edges: an edge
  // of a apart from them crosses none of them. b's edges' boxes are read
  // from one list (a missing edge's bounds are not numbers).
  auto apart = [](const QmgBox& p, const PlaneBox& q) {
    return p.m_min.m_dX > q.xHi || q.xLo > p.m_max.m_dX || p.m_min.m_dY > q.yHi || q.yLo > p.m_max.m_dY;
  };
  auto apartPlane = [](const PlaneBox& p, const PlaneBox& q) {
    return p.xLo > q.xHi || q.xLo > p.xHi || p.yLo > q.yHi || q.yLo > p.yHi;
  };
  const size_t countA = edgesA.size(), countB = edgesB.size();
  HLREdge* const* listA = edgesA.data();
  HLREdge* const* listB = edgesB.data();
  std::vector<double>* crossA = onA.data();
  std::vector<double>* crossB = onB.data();
  lists.boxesB.resize(countB);
  PlaneBox* boxesB = lists.boxesB.data();
  // Grows the bounds by an edge's box in the picture; bounded stays true
  // while every bound is a number.
  // The bounds are numbers throughout: a bound that is not a number leaves
  // them as they are, as fmin and fmax would, compared inline.
  auto grow = [](PlaneBox& bounds, bool& bounded, const QmgBox& e) {
    bounded = bounded && e.m_min.m_dX == e.m_min.m_dX && e.m_max.m_dX == e.m_max.m_dX &&
              e.m_min.m_dY == e.m_min.m_dY && e.m_max.m_dY == e.m_max.m_dY;
    bounds.xLo = e.m_min.m_dX < bounds.xLo ? e.m_min.m_dX : bounds.xLo;
    bounds.yLo = e.m_min.m_dY < bounds.yLo ? e.m_min.m_dY : bounds.yLo;
    bounds.xHi = e.m_max.m_dX > bounds.xHi ? e.m_max.m_dX : bounds.xHi;
    bounds.yHi = e.m_max.m_dY > bounds.yHi ? e.m_max.m_dY : bounds.yHi;
  };
  PlaneBox boundsB = {HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
  bool boundedB = true;
  for (size_t j = 0; j < countB; ++j) {
    const HLREdge* eb = listB[j];
    if (eb == nullptr) {
      const double none = std::numeric_limits<double>::quiet_NaN();
      boxesB[j] = {none, none, none, none};
      continue;
    }
    const QmgBox& e = eb->m_sBox;
    boxesB[j] = {e.m_min.m_dX, e.m_max.m_dX, e.m_min.m_dY, e.m_max.m_dY};
    grow(boundsB, boundedB, e);
  }
  // Without the tree, b's edges apart from the bounds of all of a's are
  // left out once for the pair: they are apart from each of a's edges.
  std::vector<uint32_t>& nearB = lists.nearB;
  nearB.clear();
  if (!useTree) {
    PlaneBox boundsA = {HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
    bool boundedA = true;
    for (size_t i = 0; i < countA; ++i) {
      if (listA[i] == nullptr) continue;
      grow(boundsA, boundedA, listA[i]->m_sBox);
    }
    for (size_t j = 0; j < countB; ++j)
      if (!boundedA || !apartPlane(boundsA, boxesB[j])) nearB.push_back(static_cast<uint32_t>(j));
  }
  for (size_t i = 0; i < countA; ++i) {
    if (IsProgressStopRequested(&g_PrintFunctions)) return Fail(300, __LINE__);
    HLREdge* ea = listA[i];
    if (ea == nullptr || (boundedB && apart(ea->m_sBox, boundsB))) continue;
    const QmgBox boxA = ea->m_sBox;
    auto test = [&](size_t j) -> int32_t {
      if (apart(boxA, boxesB[j])) return 0;
      HLREdge* eb = listB[j];
      if (eb == nullptr || eb == ea) return 0;
      return CrossEdges(*ea, *eb, crossA[i], crossB[j]);
    };
    if (useTree) {
      b.m_sEdgeTree.CollectNodesInBox(ea->m_sBox, leaves);
      for (const SpacePartition::TreeNode* leaf : leaves)
        for (uint32_t j : leaf->m_aElements)
          if (j < countB)
            if (const int32_t status = test(j); status != 0) return Fail(status, __LINE__);
    } else {
      for (const uint32_t j : nearB)
        if (const int32_t status = test(j); status != 0) return Fail(status, __LINE__);
    }
  }
  // An edge may pass through a face in depth: a face of another model, or
  // one of its own model's unless that model is a solid, whose faces meet
  // only along their edges (sheets and bodies that share one mesh may pass
  // through each other).
  if (a.m_pObjectData != b.m_pObjectData || !a.IsOfSolid()) {
    for (size_t i = 0; i < edgesA.size(); ++i)
      if (edgesA[i] != nullptr)
        if (const int32_t status = PierceFace(*edgesA[i], b, onA[i]); status != 0) return Fail(status, __LINE__);
    for (size_t j = 0; j < edgesB.size(); ++j)
      if (edgesB[j] != nullptr)
        if (const int32_t status = PierceFace(*edgesB[j], a, onB[j]); status != 0) return Fail(status, __LINE__);
  }
  for (size_t i = 0; i < edgesA.size(); ++i) {
    if (onA[i].empty()) continue;
    if (IsProgressStopRequested(&g_PrintFunctions)) return Fail(300, __LINE__);
    if (const int32_t status = edgesA[i]->HideByFace(onA[i], &b); status != 0) return Fail(status, __LINE__);
  }
  for (size_t j = 0; j < edgesB.size(); ++j) {
    if (onB[j].empty()) continue;
    if (IsProgressStopRequested(&g_PrintFunctions)) return Fail(300, __LINE__);
    if (const int32_t status = edgesB[j]->HideByFace(onB[j], &a); status != 0) return Fail(status, __LINE__);
  }
  return 0;
}

int32_t HLRFace::ClassifyEdges(const HLRMap& map) {
  if (m_bDone) return 0;
  m_bDone = true;
  const HLRGrid* grid = map.GetGrid();
  if (grid == nullptr && !map.HasNoHidingFace()) return Fail(200, __LINE__);
  for (const std::vector<HLREdge*>* list : {&m_aEdges, &m_aSilhouettes})
    for (HLREdge* edge : *list) {
      if (edge == nullptr || edge->m_bDone || edge->m_pFace1 != this) continue;
      if (m_uState == kHLROutside) {
        edge->m_bDone = true;
        if (edge->m_pIntervals) edge->m_pIntervals->SetAll(kHLROutside);
        continue;
      }
      if (const int32_t status = edge->ComputeHiddenIntervals(grid); status != 0) return Fail(status, __LINE__);
    }
  return 0;
}

bool HLRFace::IsPointHidden(const double p[3]) const {
  if (!m_sBox.IsValid()) return false;
  const double dx = m_sBox.m_max.m_dX - m_sBox.m_min.m_dX, dy = m_sBox.m_max.m_dY - m_sBox.m_min.m_dY,
               dz = m_sBox.m_max.m_dZ - m_sBox.m_min.m_dZ;
  const double tol = std::min(std::sqrt(dx * dx + dy * dy + dz * dz) / 100.0, 0.001);
  // The leaves' list keeps its room from call to call on each thread.
  std::vector<SpacePartition::TreeNode*>& leaves =
      ThreadScratch<std::vector<SpacePartition::TreeNode*>, HiddenPointLeavesTag>();
  leaves.clear();
  m_sTriangleTree.CollectNodesNearPoint(p, tol, leaves);
  for (const SpacePartition::TreeNode* leaf : leaves)
    for (uint32_t t : leaf->m_aElements) {
      if (t >= m_sTriangleTree.m_aBoxes.size() || !HLRIsPointNearBox(m_sTriangleTree.m_aBoxes[t], p, tol)) continue;
      double v[3][3];
      HLRTriangleCorners(m_aTriangles, m_pObjectData->m_aProjected, t, v);
      // A point off the triangle in the picture by more than a billionth
      // neither lies on it within the tests below (which leave it alone)
      // nor is hidden by it: its foot on the triangle's plane is at least
      // as far off the triangle. A triangle seen edge-on is left to them.
      const double area = (v[1][0] - v[0][0]) * (v[2][1] - v[0][1]) - (v[1][1] - v[0][1]) * (v[2][0] - v[0][0]);
      if (std::fabs(area) > 1e-24) {
        bool off = false;
        for (int k = 0; k < 3 && !off; ++k) {
          const double* a = v[k];
          const double* b = v[(k + 1) % 3];
          const double ex = b[0] - a[0], ey = b[1] - a[1];
          const double w = (ex * (p[1] - a[1]) - ey * (p[0] - a[0])) * (area > 0.0 ? 1.0 : -1.0);
          off = w < 0.0 && w * w > 1e-18 * (ex * ex + ey * ey);
        }
        if (off) continue;
      }
      const double e0[3] = {v[1][0] - v[0][0], v[1][1] - v[0][1], v[1][2] - v[0][2]};
      const double e1[3] = {v[2][0] - v[0][0], v[2][1] - v[0][1], v[2][2] - v[0][2]};
      double n[3] = {e0[1] * e1[2] - e0[2] * e1[1], e0[2] * e1[0] - e0[0] * e1[2], e0[0] * e1[1] - e0[1] * e1[0]};
      const double nn = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
      // A triangle without area neither holds nor hides the point.
      if (nn <= 1e-24) continue;
      const double inv = 1.0 / std::sqrt(nn);
      for (double& x : n) x *= inv;
      // A triangle seen edge-on or behind the point leaves it alone, on its
      // surface or not: those tests go first, being cheaper.
      if (std::fabs(n[2]) < 1e-12) continue;  // seen edge-on
      const double z = v[0][2] + ((v[0][0] - p[0]) * n[0] + (v[0][1] - p[1]) * n[1]) / n[2];
      if (z < p[2]) continue;
      uint8_t position = SpacePartition::kQmTriangleOutside;
      uint32_t index = 0;
      double s = 0.0, u = 0.0;
      if (SpacePartition::ComputePointTriangleSquaredDistance(p, v[0], v[1], v[2], e0, e1, s, u) < tol * tol) {
        SpacePartition::ClassifyPointOnTriangle(v[0], v[1], v[2], n, p, tol, position, index);
        if (position != SpacePartition::kQmTriangleOutside) continue;  // on this surface
      }
      const double q[3] = {p[0], p[1], z};
      SpacePartition::ClassifyPointOnTriangle(v[0], v[1], v[2], n, q, 1e-12, position, index);
      if (position == SpacePartition::kQmTriangleInside || position == SpacePartition::kQmTriangleOnVertex ||
          position == SpacePartition::kQmTriangleOnEdge)
        return true;
    }
  return IsBehindBoundaryBulge(m_aEdges, m_sTriangleTree, p, tol);
}

}  // namespace QmKernelTools::HLR
