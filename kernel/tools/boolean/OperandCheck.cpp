#include "tools/boolean/OperandCheck.h"

#include <cmath>
#include <functional>
#include <vector>

#include "tessellation/Qm3DTessData.h"
#include "tools/boolean/BooleanTrace.h"
#include "tools/metric/tessellation/self_intersection/ExactTrianglePairTest.h"
#include "tools/metric/tessellation/self_intersection/ToolMetricSelfIntersection.h"
#include "tools/spacepartitionning/FaceTriangleTree.h"
#include "tools/spacepartitionning/QmKeySort.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {

constexpr const char16_t* kUnit = u"tools/boolean/boolean_tess_helper";

// Every triangle's point entries name whole points within the coordinates.
bool NamesItsPoints(const Qm3DTessData& tessellation) {
  const uint32_t floats = const_cast<Qm3DTessData&>(tessellation).GetCoordinatesForWrite().GetCount();
  for (uint32_t f = 0; f < tessellation.GetNumberOfFaces(); ++f) {
    QmTArray<unsigned int> points, normals;
    if (tessellation.CollectFaceTriangles(f, points, normals, nullptr) != 0) return false;
    for (uint32_t i = 0; i < points.GetCount(); ++i)
      if (points[i] % 3 != 0 || points[i] + 2 >= floats) return false;
  }
  return true;
}

// The sides of the triangles (three point offsets each) by point index:
// 20 when one is used an odd number of times, the misorientation when one
// is run more often one way than the other, else 0. Triangles that repeat
// a point bound nothing and are left out.
// With counted, only the sides both of whose ends (offsets) it takes.
int32_t CheckSides(const std::vector<uint32_t>& corners, const std::function<bool(uint32_t)>* counted = nullptr) {
  // (lower point, higher point, whether the side runs from the higher).
  std::vector<uint64_t> sides;
  sides.reserve(corners.size());
  for (size_t t = 0; t + 2 < corners.size(); t += 3) {
    const uint32_t p[3] = {corners[t] / 3, corners[t + 1] / 3, corners[t + 2] / 3};
    if (p[0] == p[1] || p[1] == p[2] || p[0] == p[2]) continue;
    for (int k = 0; k < 3; ++k) {
      if (counted != nullptr && !((*counted)(corners[t + k]) && (*counted)(corners[t + (k + 1) % 3]))) continue;
      const uint64_t from = p[k], to = p[(k + 1) % 3];
      sides.push_back(from < to ? (from << 32) | (to << 1) : (to << 32) | (from << 1) | 1u);
    }
  }
  SpacePartition::StableSortByKey(sides.data(), sides.size(), [](uint64_t side) { return side; });
  int32_t status = 0;
  for (size_t i = 0; i < sides.size();) {
    size_t end = i, backward = 0;
    while (end < sides.size() && (sides[end] >> 1) == (sides[i] >> 1)) backward += sides[end++] & 1u;
    const size_t uses = end - i;
    if (uses % 2 != 0) return 20;
    if (2 * backward != uses) status = kQmBooleanOperandMisoriented;
    i = end;
  }
  return status;
}

// The enclosed volume, six times over, about the centre of the points'
// box (so that far placed points lose no digits), and the sum of its
// terms' magnitudes, which bounds its rounding.
void EnclosedVolume(const SpacePartition::FaceTriangleTree& tree, double& volume, double& magnitude) {
  volume = magnitude = 0.0;
  QmgBox box;
  tree.GetBox(box);
  const QmgVector3d centre = (box.m_min + box.m_max) * 0.5;
  const double c[3] = {centre.m_dX, centre.m_dY, centre.m_dZ};
  for (uint32_t t = 0; t < tree.GetTriangleCount(); ++t) {
    double p[3][3];
    tree.GetTrianglePoints(t, p);
    double a[3], b[3], d[3];
    for (int k = 0; k < 3; ++k) {
      a[k] = p[0][k] - c[k];
      b[k] = p[1][k] - c[k];
      d[k] = p[2][k] - c[k];
    }
    const double term = a[0] * (b[1] * d[2] - b[2] * d[1]) - a[1] * (b[0] * d[2] - b[2] * d[0]) +
                        a[2] * (b[0] * d[1] - b[1] * d[0]);
    volume += term;
    magnitude += std::fabs(term);
  }
}

// Whether two triangles of one plane facing the same way overlap beyond
// their borders (seen along the axis of the first one's normal's largest
// component): a corner's centroid strictly inside the other, or two sides
// crossing strictly. Triangles facing away from each other bound bodies
// flush against each other: no overlap.
bool CoplanarInteriorsOverlap(const double (&a)[3][3], const double (&b)[3][3]) {
  const auto normal = [](const double (&t)[3][3], double n[3]) {
    const double e0[3] = {t[1][0] - t[0][0], t[1][1] - t[0][1], t[1][2] - t[0][2]};
    const double e1[3] = {t[2][0] - t[0][0], t[2][1] - t[0][1], t[2][2] - t[0][2]};
    n[0] = e0[1] * e1[2] - e0[2] * e1[1];
    n[1] = e0[2] * e1[0] - e0[0] * e1[2];
    n[2] = e0[0] * e1[1] - e0[1] * e1[0];
  };
  double na[3], nb[3];
  normal(a, na);
  normal(b, nb);
  if (na[0] * nb[0] + na[1] * nb[1] + na[2] * nb[2] <= 0.0) return false;
  const int drop = std::fabs(na[0]) >= std::fabs(na[1]) && std::fabs(na[0]) >= std::fabs(na[2]) ? 0
                   : std::fabs(na[1]) >= std::fabs(na[2])                                       ? 1
                                                                                                  : 2;
  const int u = (drop + 1) % 3, v = (drop + 2) % 3;
  const auto orient = [&](const double* p, const double* q, const double* r) {
    const double d = (q[u] - p[u]) * (r[v] - p[v]) - (q[v] - p[v]) * (r[u] - p[u]);
    return d > 0.0 ? 1 : (d < 0.0 ? -1 : 0);
  };
  const auto strictlyInside = [&](const double (&t)[3][3], const double* p) {
    const int s = orient(t[0], t[1], t[2]);
    return s != 0 && orient(t[0], t[1], p) == s && orient(t[1], t[2], p) == s && orient(t[2], t[0], p) == s;
  };
  const double ca[3] = {(a[0][0] + a[1][0] + a[2][0]) / 3, (a[0][1] + a[1][1] + a[2][1]) / 3,
                        (a[0][2] + a[1][2] + a[2][2]) / 3};
  const double cb[3] = {(b[0][0] + b[1][0] + b[2][0]) / 3, (b[0][1] + b[1][1] + b[2][1]) / 3,
                        (b[0][2] + b[1][2] + b[2][2]) / 3};
  if (strictlyInside(a, cb) || strictlyInside(b, ca)) return true;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const double *p = a[i], *q = a[(i + 1) % 3], *r = b[j], *t = b[(j + 1) % 3];
      if (orient(p, q, r) * orient(p, q, t) < 0 && orient(r, t, p) * orient(r, t, q) < 0) return true;
    }
  return false;
}

// Whether two meeting triangles that share no point only touch: one lies
// on one side of the other's plane, its corners on the plane or beyond
// it on that side (a corner or side against a face, as where bodies of
// one mesh touch), or they lie in one plane without overlapping (bodies
// flush against each other or side by side). Triangles that cross, or
// overlap facing the same way, are a defect.
bool TouchOnly(const SpacePartition::FaceTriangleTree& tree, uint32_t a, uint32_t b) {
  using Metric::Tessellation::Orient3d;
  const uint32_t* ca = &tree.m_aTriangles[3 * size_t{a}];
  const uint32_t* cb = &tree.m_aTriangles[3 * size_t{b}];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (ca[i] == cb[j]) return false;
  double pa[3][3], pb[3][3];
  tree.GetTrianglePoints(a, pa);
  tree.GetTrianglePoints(b, pb);
  // The sides of the other's corners of each plane, as a mask: 1 below, 2
  // above.
  const auto sides = [](const double (&t)[3][3], const double (&o)[3][3]) {
    int mask = 0;
    for (const auto& corner : o) {
      const int s = Orient3d(t[0], t[1], t[2], corner);
      mask |= s < 0 ? 1 : (s > 0 ? 2 : 0);
    }
    return mask;
  };
  const int ofB = sides(pa, pb), ofA = sides(pb, pa);
  if (ofB == 0 && ofA == 0) return !CoplanarInteriorsOverlap(pa, pb);
  return ofB != 3 || ofA != 3;
}

}  // namespace

int32_t CheckOperand(const Qm3DTessData& tessellation, const QmMatrix* placement) {
  if (tessellation.GetNumberOfTriangles() == 0) return TraceBoolean(200, kUnit, __LINE__);
  if (!NamesItsPoints(tessellation)) return TraceBoolean(20, kUnit, __LINE__);
  // The tree copies the points placed and in single precision, as the
  // solid's point pool holds them.
  SpacePartition::FaceTriangleTree tree;
  if (tree.Initialize(const_cast<Qm3DTessData&>(tessellation), placement) != 0) return TraceBoolean(200, kUnit, __LINE__);
  const int32_t sides = CheckSides(tree.m_aTriangles);
  if (sides == 20) return TraceBoolean(sides, kUnit, __LINE__);
  for (const float v : tree.m_aCoordinates)
    if (!std::isfinite(v)) return TraceBoolean(kQmBooleanOperandNotFinite, kUnit, __LINE__);
  if (sides != 0) return TraceBoolean(sides, kUnit, __LINE__);
  double volume = 0.0, magnitude = 0.0;
  EnclosedVolume(tree, volume, magnitude);
  if (!(std::fabs(volume) > 1e-9 * magnitude)) return TraceBoolean(kQmBooleanOperandEnclosesNoVolume, kUnit, __LINE__);
  if (volume < 0.0) return TraceBoolean(kQmBooleanOperandInsideOut, kUnit, __LINE__);
  bool crossing = false;
  Metric::Tessellation::ToolMetricSelfIntersection::VisitCrossingPairs(tree, [&](uint32_t a, uint32_t b) {
    crossing = !TouchOnly(tree, a, b);
    return !crossing;
  });
  if (crossing) return TraceBoolean(kQmBooleanOperandSelfIntersecting, kUnit, __LINE__);
  return 0;
}

int32_t CheckResultClosure(const Qm3DTessData& tessellation) {
  if (tessellation.GetNumberOfTriangles() == 0) return 0;
  if (!NamesItsPoints(tessellation)) return TraceBoolean(kQmBooleanResultNotClosed, kUnit, __LINE__);
  std::vector<uint32_t> corners;
  corners.reserve(3 * static_cast<size_t>(tessellation.GetNumberOfTriangles()));
  for (uint32_t f = 0; f < tessellation.GetNumberOfFaces(); ++f) {
    QmTArray<unsigned int> points, normals;
    if (tessellation.CollectFaceTriangles(f, points, normals, nullptr) != 0)
      return TraceBoolean(kQmBooleanResultNotClosed, kUnit, __LINE__);
    corners.insert(corners.end(), points.GetData(), points.GetData() + points.GetCount());
  }
  return CheckTriangleClosure(corners);
}

int32_t CheckTriangleClosure(const std::vector<uint32_t>& corners, const std::function<bool(uint32_t)>* counted) {
  if (CheckSides(corners, counted) != 0) return TraceBoolean(kQmBooleanResultNotClosed, kUnit, __LINE__);
  return 0;
}

}  // namespace QmKernelTools::Boolean::Tessellated
