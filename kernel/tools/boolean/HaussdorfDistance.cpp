#include "tools/boolean/HaussdorfDistance.h"

#include <cmath>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tessellation/Qm3DTessData.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {

constexpr const char16_t* kUnit = u"tools/boolean/haussdorf_dist";

bool AllFinite(Qm3DTessData& tessellation) {
  const QmTArray<float>& xyz = tessellation.GetCoordinatesForWrite();
  for (uint32_t i = 0; i < xyz.GetCount(); ++i)
    if (!std::isfinite(xyz[i])) return false;
  return true;
}

}  // namespace

int32_t HaussdorfDistance::Initialize(Qm3DTessData* first, Qm3DTessData* second) {
  if (first == nullptr || second == nullptr || !AllFinite(*first) || !AllFinite(*second)) {
    QmKGeomTraceError(200, kUnit, __LINE__, 0);
    return 200;
  }
  m_apTessellations[0] = first;
  m_apTessellations[1] = second;
  for (int k = 0; k < 2; ++k) {
    int32_t status = -1;
    try {
      status = m_aTrees[k].Initialize(*m_apTessellations[k], nullptr);
    } catch (const QmStrongAssertFailed&) {
      // A triangle names a point past the coordinates.
      status = -1;
    }
    if (status != 0) {
      QmKGeomTraceError(static_cast<uint32_t>(status), kUnit, __LINE__, 0);
      m_apTessellations[0] = m_apTessellations[1] = nullptr;  // no Compute on half-built trees
      return status;
    }
  }
  return 0;
}

int32_t HaussdorfDistance::Compute(double& distance, double threshold) {
  distance = 0.0;
  if (m_apTessellations[0] == nullptr) {
    QmKGeomTraceError(200, kUnit, __LINE__, 0);
    return -1;
  }
  // Vertices of each tessellation against the other's triangles; the tree
  // of tessellation k holds a copy of its coordinates. Each vertex's
  // distance (or a bound of it from above) bounds the searches of the
  // triangles around it below.
  std::vector<double> vertexDistances[2];
  for (int k = 0; k < 2 && distance < threshold; ++k) {
    const std::vector<float>& xyz = m_aTrees[k].m_aCoordinates;
    SpacePartition::FaceTriangleTree& other = m_aTrees[1 - k];
    vertexDistances[k].assign(xyz.size() / 3, threshold);
    double previous[3] = {0, 0, 0}, previousDistance = threshold;
    for (size_t i = 0; i + 2 < xyz.size(); i += 3) {
      const double point[3] = {xyz[i], xyz[i + 1], xyz[i + 2]};
      // No farther than the previous point's distance plus the way to it.
      const double bound =
          i == 0 ? threshold
                 : std::fmin(threshold, previousDistance + std::hypot(point[0] - previous[0], point[1] - previous[1],
                                                                      point[2] - previous[2]));
      // A vertex no farther than the largest distance yet cannot raise it:
      // its search stops at the first triangle within that distance (the
      // distance kept is then that triangle's, a bound from above that the
      // bounds below may take).
      double d = 0.0;
      if (const int32_t status = other.ComputeDistanceToPoint(point, d, &bound, distance); status != 0) {
        QmKGeomTraceError(static_cast<uint32_t>(status), kUnit, __LINE__, 0);
        return status;
      }
      vertexDistances[k][i / 3] = d;
      previousDistance = d;
      for (int c = 0; c < 3; ++c) previous[c] = point[c];
      if (d > distance) {
        distance = d;
        if (d >= threshold) break;
      } else if (d < 0.0) {
        distance = threshold;
        break;
      }
    }
  }
  if (distance >= threshold) return 0;

  // Triangles of each tessellation, face by face; one touching the other
  // surface is measured at its centroid.
  for (int k = 0; k < 2; ++k) {
    const SpacePartition::FaceTriangleTree& own = m_aTrees[k];
    SpacePartition::FaceTriangleTree& other = m_aTrees[1 - k];
    const uint32_t count = own.GetTriangleCount();
    for (uint32_t t = 0; t < count; ++t) {
      double p[3][3];
      own.GetTrianglePoints(t, p);
      // The triangle lies no farther from the other surface than any of its
      // corners, which the vertex pass measured: only a triangle that
      // touches the other surface can raise the distance (through its
      // centroid), so the search asks only whether it touches, within a
      // distance whose square is still above 0. Its centroid lies no farther than a
      // corner's distance plus the way to it: a bound that leaves the answer
      // as it is and keeps the search near the triangle. A bound not below
      // the threshold is the threshold itself.
      double corner[3];
      for (int c = 0; c < 3; ++c) corner[c] = vertexDistances[k][own.m_aTriangles[3 * size_t{t} + c] / 3];
      const double touching = 1e-150;
      double d = 0.0;
      int32_t status = other.ComputeDistanceToTriangle(p, d, &touching);
      if (status == 0 && d == 0.0) {
        const double centroid[3] = {(p[0][0] + p[1][0] + p[2][0]) / 3.0, (p[0][1] + p[1][1] + p[2][1]) / 3.0,
                                    (p[0][2] + p[1][2] + p[2][2]) / 3.0};
        double centroidBound = threshold;
        for (int c = 0; c < 3; ++c)
          centroidBound = std::fmin(centroidBound, corner[c] + std::hypot(centroid[0] - p[c][0],
                                                                          centroid[1] - p[c][1],
                                                                          centroid[2] - p[c][2]));
        status = other.ComputeDistanceToPoint(centroid, d, &centroidBound, distance);
      }
      if (status != 0) {
        QmKGeomTraceError(static_cast<uint32_t>(status), kUnit, __LINE__, 0);
        return status;
      }
      bool stopFace = false;
      if (d > distance) {
        distance = d;
        stopFace = d >= threshold;
      } else if (d < 0.0) {
        distance = threshold;
        stopFace = true;
      }
      if (stopFace) {
        // The rest of this face's triangles are skipped; the next face is
        // still examined.
        const uint32_t face = own.GetFaceIndex(t);
        while (t + 1 < count && own.GetFaceIndex(t + 1) == face) ++t;
      }
    }
    if (distance >= threshold) return 0;
  }
  return 0;
}

}  // namespace QmKernelTools::Boolean::Tessellated
