/*
 * Applies one transformation in place to flat arrays of x, y, z triples. Points and normals go
 * through the same loop, where a flag picks the treatment, and TransformMesh runs it on the
 * normals only if the points gave 0. Triples written before a failure stay written, so a mesh with
 * a non-zero status can be half moved.
 */
#include "tessellation/QmMeshTransform.h"

#include <algorithm>
#include <cmath>

#include "core/QmCstPtr.h"
#include "representation/QmCoordinateSystem.h"
#include "tessellation/QmMesh.h"
#include "transformation/QmTransformation3d.h"

namespace {
constexpr int32_t kNotTransformed = 20;

bool IsIdentity(const QmTransformation3d& t) {
  const double tolerance = 1e-12;
  return t.IsIdentityWithin(tolerance, tolerance, tolerance);
}

// status: the largest seen (statuses are compared as unsigned, so -1 wins).
int32_t Worse(int32_t a, int32_t b) {
  return static_cast<uint32_t>(a) >= static_cast<uint32_t>(b) ? a : b;
}

int32_t TransformTriples(const QmTransformation3d& t, std::vector<double>& values, bool points) {
  if (IsIdentity(t)) return 0;
  if (values.size() % 3 != 0) return kNotTransformed;
  int32_t status = 0;
  for (std::size_t i = 0; i < values.size(); i += 3) {
    QmgVector3d v(values[i], values[i + 1], values[i + 2]);
    status = Worse(status, t.TransformVector(v, points));
    // Worse never goes back to 0, so after one failure nothing more is written, while the later
    // triples are still tried to find the largest status.
    if (status != 0) continue;
    if (!points) {
      const double squared = v.m_dX * v.m_dX + v.m_dY * v.m_dY + v.m_dZ * v.m_dZ;
      // A length up to 1e-12, or a NaN, gives the zero vector instead of a division; (3, 0, 4) has
      // the square 25 and becomes (0.6, 0, 0.8).
      if (squared > 1e-24) {
        const double length = std::sqrt(squared);
        v = QmgVector3d(v.m_dX / length, v.m_dY / length, v.m_dZ / length);
      } else {
        v = QmgVector3d(0.0, 0.0, 0.0);
      }
    }
    values[i] = v.m_dX;
    values[i + 1] = v.m_dY;
    values[i + 2] = v.m_dZ;
  }
  return status;
}
}  // namespace

int32_t TransformMeshPoints(const QmTransformation3d& transformation, std::vector<double>& points) {
  return TransformTriples(transformation, points, true);
}

int32_t TransformMeshNormals(const QmTransformation3d& transformation, std::vector<double>& normals) {
  return TransformTriples(transformation, normals, false);
}

int32_t TransformMesh(QmMesh& mesh, const QmCoordinateSystem* coordinateSystem) {
  if (coordinateSystem == nullptr) return kNotTransformed;
  QmCstPtr<QmTransformation3d> global(coordinateSystem->GetGlobalTransformation());
  if (!global) return kNotTransformed;
  int32_t status = TransformMeshPoints(*global, mesh.m_aPoints);
  if (status == 0) status = TransformMeshNormals(*global, mesh.m_aNormals);
  return status;
}

bool IsMeshComplete(const QmMesh& mesh) {
  // A mesh without normals passes, since 0 % 3 is 0; the triangle indexes are not looked at.
  return !mesh.m_aPoints.empty() && !mesh.m_aTriangles.empty() && mesh.m_aPoints.size() % 3 == 0 &&
         mesh.m_aNormals.size() % 3 == 0;
}
