#include "tools/boolean/OperandCheck.h"

#include <cmath>
#include <vector>

#include "tessellation/Qm3DTessData.h"
#include "tools/boolean/BooleanTrace.h"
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
int32_t CheckSides(const std::vector<uint32_t>& corners) {
  // (lower point, higher point, whether the side runs from the higher).
  std::vector<uint64_t> sides;
  sides.reserve(corners.size());
  for (size_t t = 0; t + 2 < corners.size(); t += 3) {
    const uint32_t p[3] = {corners[t] / 3, corners[t + 1] / 3, corners[t + 2] / 3};
    if (p[0] == p[1] || p[1] == p[2] || p[0] == p[2]) continue;
    for (int k = 0; k < 3; ++k) {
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
  Metric::Tessellation::ToolMetricSelfIntersection::VisitCrossingPairs(tree, [&](uint32_t, uint32_t) {
    crossing = true;
    return false;
  });
  if (crossing) return TraceBoolean(kQmBooleanOperandSelfIntersecting, kUnit, __LINE__);
  return 0;
}

}  // namespace QmKernelTools::Boolean::Tessellated
