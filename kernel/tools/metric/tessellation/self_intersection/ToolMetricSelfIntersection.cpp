#include "tools/metric/tessellation/self_intersection/ToolMetricSelfIntersection.h"

#include "tools/metric/tessellation/self_intersection/ExactTrianglePairTest.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmBrepModel.h"
#include "representation/QmNewPureFace.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmTessDataIterator.h"
#include "tools/boolean/MeetingBoxPairs.h"
#include "tools/metric/tessellation/TessellationToolInput.h"
#include "tools/metric/tessellation/free_edges/ToolMetricFreeEdges.h"
#include "tools/spacepartitionning/FaceTriangleTree.h"

namespace QmKernelTools::Metric::Tessellation {

using QmKernel::Accessor::ReportNode;
using SpacePartition::FaceTriangleTree;
using SpacePartition::TreeNode;

namespace {

constexpr char16_t kSource[] = u"tools/metric/tessellation/self_intersection/toolmetricselfintersection";

// Below this many triangles the boxes' pairs are walked in place (the
// count below which the pairs' search walks them plainly).
constexpr uint32_t kWalkBelow = 16;

const uint32_t* CornersOf(const FaceTriangleTree& tree, uint32_t triangle) { return &tree.m_aTriangles[3 * size_t{triangle}]; }

bool Holds(const uint32_t corners[3], uint32_t index) {
  return corners[0] == index || corners[1] == index || corners[2] == index;
}

}  // namespace

uint32_t ToolMetricSelfIntersection::PreApply(const QmExtractedItem&) {
  m_ullTotal = 0;
  m_mCounts.clear();
  return 0;
}

uint32_t ToolMetricSelfIntersection::Apply(const QmExtractedItem& item) {
  TessellationToolInput input;
  const uint32_t status = ReadTessellationToolInput(item, false, false, kSource, input);
  if (status != 0 || input.m_pTessData == nullptr) return status;
  return CountSelfIntersections(*input.m_pTessData, input.m_pBrepModel);
}

ReportNode ToolMetricSelfIntersection::GetReport() const { return BuildCountReport(m_ullTotal, m_mCounts); }

namespace {

// Whether two triangles, by their point offsets and points, cross or
// overlap.
bool CrossingOf(const uint32_t* ca, const uint32_t* cb, const double (&pa)[3][3], const double (&pb)[3][3]) {
  // The shared point indices (at most three, on the stack: the test runs
  // for every pair of meeting boxes).
  uint32_t sharedIndices[3];
  uint32_t sharedCount = 0;
  for (uint32_t k = 0; k < 3; ++k)
    if (Holds(cb, ca[k]) && std::find(sharedIndices, sharedIndices + sharedCount, ca[k]) == sharedIndices + sharedCount)
      sharedIndices[sharedCount++] = ca[k];
  const std::span<uint32_t> shared(sharedIndices, sharedCount);
  // The triangles' corners with the shared ones first (in the order of
  // their indices), each triangle's others after them.
  auto arrange = [&](const uint32_t* corners, const double (&points)[3][3], double (&out)[3][3]) -> bool {
    uint32_t at = 0;
    auto take = [&](uint32_t k) {
      for (int c = 0; c < 3; ++c) out[at][c] = points[k][c];
      ++at;
    };
    for (const uint32_t index : shared)
      for (uint32_t k = 0; k < 3; ++k)
        if (corners[k] == index) {
          take(k);
          break;
        }
    for (uint32_t k = 0; k < 3 && at < 3; ++k)
      if (std::find(shared.begin(), shared.end(), corners[k]) == shared.end()) take(k);
    return at == 3;
  };
  switch (shared.size()) {
    case 0:
      return TrianglesMeet(pa, pb);
    case 1:
    case 2: {
      std::sort(shared.begin(), shared.end());
      double ra[3][3], rb[3][3];
      // A triangle with a repeated index has no corner outside a common
      // edge: the pair is not told to meet.
      if (!arrange(ca, pa, ra) || !arrange(cb, pb, rb)) return false;
      return shared.size() == 1 ? TrianglesMeetBeyondCommonCorner(ra, rb) : TrianglesFoldOnCommonEdge(ra, rb);
    }
    default:
      return true;
  }
}

// The triangles the pairs' tests read: three point offsets a triangle into
// the float coordinates (each within them), and each triangle's box.
struct TriangleTable {
  const uint32_t* corners = nullptr;
  const float* xyz = nullptr;
  const QmgBox* boxes = nullptr;
  uint32_t count = 0;

  const uint32_t* CornersOf(uint32_t t) const { return corners + 3 * size_t{t}; }
  void PointsOf(uint32_t t, double (&p)[3][3]) const {
    const uint32_t* c = CornersOf(t);
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < 3; ++i) p[k][i] = xyz[c[k] + i];
  }
  bool Crossing(uint32_t a, uint32_t b) const {
    double pa[3][3], pb[3][3];
    PointsOf(a, pa);
    PointsOf(b, pb);
    return CrossingOf(CornersOf(a), CornersOf(b), pa, pb);
  }
};

void VisitPairsIn(const TriangleTable& table, const std::function<bool(uint32_t, uint32_t)>& visit);

// A mesh of fewer than kWalkBelow triangles read straight from its
// tessellation, as the tree reads it (the same triangles in the same order,
// on the same points), into tables of that size: its pairs need none of
// the tree's arrays. False, with nothing kept, for a larger mesh (told
// first from its index count: a triangle takes one index at least) and
// for any data the tree would refuse, which the tree then reports, or
// would box apart (a point not a finite number).
class SmallMesh {
 public:
  bool Read(Qm3DTessData& tessellation) {
    if (tessellation.m_aTriangulatedIndexes.GetCount() > kMostIndexes) return false;
    const QmTArray<float>& coordinates = tessellation.GetCoordinatesForWrite();
    const uint64_t values = coordinates.GetCount();
    if (values == 0) return false;
    m_aCorners.reserve(3 * size_t{kWalkBelow});
    for (uint32_t f = 0; f < tessellation.GetNumberOfFaces(); ++f) {
      const QmFaceTessData* face = tessellation.GetFaceTessData(f);
      if (face == nullptr) continue;
      QmTessDataIteratorTriangleNormal it(*face, tessellation, 0xFFFF, 0);
      it.AppendTrianglePoints(m_aCorners);
      if (m_aCorners.size() >= 3 * size_t{kWalkBelow}) return false;
      while (m_uiCount < m_aCorners.size() / 3) m_aFaces[m_uiCount++] = f;
    }
    if (m_uiCount == 0) return false;
    const float* xyz = coordinates.GetData();
    for (const uint32_t corner : m_aCorners)
      if (uint64_t{corner} + 3 > values || !std::isfinite(xyz[corner]) || !std::isfinite(xyz[corner + 1]) ||
          !std::isfinite(xyz[corner + 2]))
        return false;
    for (uint32_t t = 0; t < m_uiCount; ++t) {
      const float* p[3] = {xyz + m_aCorners[3 * t], xyz + m_aCorners[3 * t + 1], xyz + m_aCorners[3 * t + 2]};
      double lo[3], hi[3];
      for (int i = 0; i < 3; ++i) {
        lo[i] = std::min({p[0][i], p[1][i], p[2][i]});
        hi[i] = std::max({p[0][i], p[1][i], p[2][i]});
      }
      m_aBoxes[t] = QmgBox(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
    }
    m_pXYZ = xyz;
    return true;
  }
  TriangleTable Table() const { return {m_aCorners.data(), m_pXYZ, m_aBoxes, m_uiCount}; }
  uint32_t FaceOf(uint32_t triangle) const { return m_aFaces[triangle]; }

 private:
  static constexpr uint64_t kMostIndexes = 32 * uint64_t{kWalkBelow};
  std::vector<uint32_t> m_aCorners;
  uint32_t m_aFaces[kWalkBelow] = {};
  QmgBox m_aBoxes[kWalkBelow];
  const float* m_pXYZ = nullptr;
  uint32_t m_uiCount = 0;
};

}  // namespace

bool ToolMetricSelfIntersection::IsIntersecting(const FaceTriangleTree& tree, uint32_t a, uint32_t b) {
  double pa[3][3], pb[3][3];
  tree.GetTrianglePoints(a, pa);
  tree.GetTrianglePoints(b, pb);
  return CrossingOf(CornersOf(tree, a), CornersOf(tree, b), pa, pb);
}

uint32_t ToolMetricSelfIntersection::CountSelfIntersections(Qm3DTessData& tessellation, QmBrepModel* model) {
  SmallMesh small;
  FaceTriangleTree tree;
  const bool isSmall = small.Read(tessellation);
  if (!isSmall) {
    // The pairs come from the triangles' boxes: the tree is not split.
    int32_t status = tree.Initialize(tessellation, nullptr);
    if (status == 0 && !tree.HasValidBox()) status = -1;
    if (status != 0) {
      QmKGeomTraceError(static_cast<uint32_t>(status), kSource, __LINE__, 0);
      return static_cast<uint32_t>(status);
    }
  }
  // The pairs of a run under one surface class are counted together and
  // added to the counts when the class changes (no key built per pair).
  const char* runName = nullptr;
  uint64_t runCount = 0;
  const auto endRun = [&] {
    if (runCount != 0) m_mCounts[runName] += runCount;
    runCount = 0;
  };
  const auto count = [&](uint32_t, uint32_t b) {
    ++m_ullTotal;
    const char* key = "unknown_geometry";
    if (model != nullptr) {
      QmCstPtr<QmNewPureFace> face;
      model->GetPureFace(face, isSmall ? small.FaceOf(b) : tree.GetFaceIndex(b));
      const QmgSurface* surface = face.Get() != nullptr ? face->GetFaceSurface() : nullptr;
      const char* name = surface != nullptr ? surface->GetClassName() : nullptr;
      if (name != nullptr && *name != '\0') key = name;
    }
    if (runCount != 0 && std::strcmp(key, runName) != 0) endRun();
    runName = key;
    ++runCount;
    return true;
  };
  if (isSmall)
    VisitPairsIn(small.Table(), count);
  else
    VisitCrossingPairs(tree, count);
  endRun();
  return 0;
}

void ToolMetricSelfIntersection::VisitCrossingPairs(const FaceTriangleTree& tree,
                                                    const std::function<bool(uint32_t, uint32_t)>& visit) {
  const TriangleTable table = {tree.m_aTriangles.data(), tree.m_aCoordinates.data(), tree.m_aBoxes.data(),
                               tree.GetTriangleCount()};
  VisitPairsIn(table, visit);
}

namespace {

void VisitPairsIn(const TriangleTable& table, const std::function<bool(uint32_t, uint32_t)>& visit) {
  // Each triangle's plane, its normal E0 x E1, and a bound of the rounding
  // of a point's distance to it, per unit of the point's distance from the
  // first corner: a thousand times the products' rounding of the widened
  // float corners. Most pairs of a mesh are settled by it: the corners of
  // one that the other does not share lie clear of its plane, on one side
  // (apart, meeting at the common corner only, or not folded onto each
  // other), which is the first thing the exact tests look at.
  struct Plane {
    double normal[3];
    double bound;
  };
  const uint32_t count = table.count;
  // A small mesh's planes on the stack, its pairs walked in place below.
  Plane fewPlanes[kWalkBelow];
  std::vector<Plane> manyPlanes(count < kWalkBelow ? 0 : count);
  Plane* const planes = count < kWalkBelow ? fewPlanes : manyPlanes.data();
  for (uint32_t t = 0; t < count; ++t) {
    double p[3][3];
    table.PointsOf(t, p);
    const double e0[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
    const double e1[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
    Plane& plane = planes[t];
    plane.normal[0] = e0[1] * e1[2] - e0[2] * e1[1];
    plane.normal[1] = e0[2] * e1[0] - e0[0] * e1[2];
    plane.normal[2] = e0[0] * e1[1] - e0[1] * e1[0];
    plane.bound = 1e-12 * (std::fabs(e0[0]) + std::fabs(e0[1]) + std::fabs(e0[2])) *
                  (std::fabs(e1[0]) + std::fabs(e1[1]) + std::fabs(e1[2]));
  }
  const float* xyz = table.xyz;
  const auto clearOfPlane = [&](uint32_t t, uint32_t o) {
    const uint32_t* ct = table.CornersOf(t);
    const uint32_t* co = table.CornersOf(o);
    const Plane& plane = planes[t];
    const float* origin = xyz + ct[0];
    int side = 0;
    for (uint32_t k = 0; k < 3; ++k) {
      if (Holds(ct, co[k])) continue;
      const float* q = xyz + co[k];
      const double w[3] = {double{q[0]} - origin[0], double{q[1]} - origin[1], double{q[2]} - origin[2]};
      const double distance = plane.normal[0] * w[0] + plane.normal[1] * w[1] + plane.normal[2] * w[2];
      const double margin = plane.bound * (std::fabs(w[0]) + std::fabs(w[1]) + std::fabs(w[2]));
      const int s = distance > margin ? 1 : (distance < -margin ? -1 : 0);
      if (s == 0 || (side != 0 && s != side)) return false;
      side = s;
    }
    return side != 0;
  };
  // A plane through an edge of one triangle along its normal separates
  // the pair when that triangle's third corner lies clearly on one side
  // and every corner of the other clearly on the other side, or is a
  // shared corner on the edge: each triangle lies in its closed half-space
  // and they can meet in the plane only at what they share. Most pairs on
  // flat stretches of a mesh, which lie in one another's planes, and most
  // neighbours sharing an edge or a corner are settled by it; the bound is
  // that of the planes' test.
  const auto separatedByAnEdgePlane = [&](uint32_t t, uint32_t o) {
    const uint32_t* ct = table.CornersOf(t);
    const uint32_t* co = table.CornersOf(o);
    const double* n = planes[t].normal;
    const double nScale = 1e-12 * (std::fabs(n[0]) + std::fabs(n[1]) + std::fabs(n[2]));
    for (uint32_t k = 0; k < 3; ++k) {
      const uint32_t u0 = ct[k], u1 = ct[(k + 1) % 3], r = ct[(k + 2) % 3];
      if (u0 == u1 || u0 == r || u1 == r) return false;
      const float* s0 = xyz + u0;
      const float* s1 = xyz + u1;
      const double e[3] = {double{s1[0]} - s0[0], double{s1[1]} - s0[1], double{s1[2]} - s0[2]};
      const double scale = nScale * (std::fabs(e[0]) + std::fabs(e[1]) + std::fabs(e[2]));
      const auto side = [&](uint32_t corner) {
        const float* q = xyz + corner;
        const double w[3] = {double{q[0]} - s0[0], double{q[1]} - s0[1], double{q[2]} - s0[2]};
        const double c[3] = {e[1] * w[2] - e[2] * w[1], e[2] * w[0] - e[0] * w[2], e[0] * w[1] - e[1] * w[0]};
        const double d = c[0] * n[0] + c[1] * n[1] + c[2] * n[2];
        const double margin = scale * (std::fabs(w[0]) + std::fabs(w[1]) + std::fabs(w[2]));
        return d > margin ? 1 : (d < -margin ? -1 : 0);
      };
      const int own = side(r);
      if (own == 0) continue;
      bool separated = true;
      for (uint32_t m = 0; m < 3 && separated; ++m)
        separated = co[m] == u0 || co[m] == u1 || side(co[m]) == -own;
      if (separated) return true;
    }
    return false;
  };
  // The pair given to the visit when it crosses; false once the visit
  // answers false.
  const auto visitIfCrossing = [&](uint32_t a, uint32_t b) {
    return clearOfPlane(a, b) || clearOfPlane(b, a) || separatedByAnEdgePlane(a, b) ||
           separatedByAnEdgePlane(b, a) || !table.Crossing(a, b) || visit(a, b);
  };
  if (count < kWalkBelow) {
    // Every pair of meeting boxes in order, as the pairs' search below
    // walks so few boxes, without copying them.
    for (uint32_t a = 0; a < count; ++a)
      for (uint32_t b = a + 1; b < count; ++b)
        if (SpacePartition::BoxesMeet(table.boxes[a], table.boxes[b]) && !visitIfCrossing(a, b)) return;
    return;
  }
  const std::vector<QmgBox> boxes(table.boxes, table.boxes + count);
  // The pairs of meeting triangle boxes through a grid over the boxes
  // (each pair once where the boxes fit one run, else found both ways and
  // each box with itself), for one run of
  // triangles at a time, so that the list of pairs stays within a few tens
  // of megabytes whatever the mesh.
  constexpr size_t kRun = size_t{1} << 17;
  std::vector<QmgBox> run;
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
  for (size_t first = 0; first < boxes.size(); first += kRun) {
    const size_t last = std::min(boxes.size(), first + kRun);
    const bool whole = first == 0 && last == boxes.size();
    if (!whole)
      run.assign(boxes.begin() + static_cast<std::ptrdiff_t>(first), boxes.begin() + static_cast<std::ptrdiff_t>(last));
    if (whole)
      Boolean::Tessellated::CollectMeetingBoxPairsWithin(boxes, pairs);
    else
      Boolean::Tessellated::CollectMeetingBoxPairs(run, boxes, pairs);
    for (const auto& [at, b] : pairs) {
      const auto a = static_cast<uint32_t>(first + at);
      if (b > a && !visitIfCrossing(a, b)) return;
    }
  }
}

}  // namespace

}  // namespace QmKernelTools::Metric::Tessellation
