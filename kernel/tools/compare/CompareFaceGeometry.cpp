/*
 * Moves points between the frames of a compared face and puts them on its exact surface. Surface
 * calls take B-rep coordinates, tessellation vertices are in model units and the points handed out
 * by the triangle functions are in world coordinates, so the unit scale and the placement are
 * applied in a fixed order. The placement matrix is fetched again for every conversion and nothing
 * is cached. Triangle points start from a seam-aware mean of the corner UVs and fall back to a
 * projection. Outputs count only after a return of 0, and those of a projection only when found is
 * true.
 */
#include "tools/compare/CompareFaceGeometry.h"

#include <cmath>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tools/compare/QmCompareFaceData.h"
#include "tools/compare/QmCompareFaceTessellation.h"
#include "tools/spacepartitionning/QmTriangleRoutines.h"
#include "transformation/QmMatrix.h"

namespace QmKernelTools::Compare {

namespace {

constexpr const char16_t* kUnit = u"tools/compare/compare_face_data";
// Goes to Evaluate unchanged, but as the tolerance of the centroid projection it is read in model
// units and divided by the unit scale there.
constexpr double kFacePointTolerance = 5e-9;

int32_t Fail(uint32_t status, int line) {
  QmKGeomTraceError(status, kUnit, line, 0);
  return static_cast<int32_t>(status);
}

// The status 200 traced, -1 returned.
int32_t FailMinusOne(int line) {
  QmKGeomTraceError(200, kUnit, line, 0);
  return -1;
}

QmgVector3d Scaled(const QmgVector3d& p, double s) { return QmgVector3d(p.m_dX * s, p.m_dY * s, p.m_dZ * s); }

// p through the matrix, or through its linear part only.
QmgVector3d Apply(const QmMatrix& m, const QmgVector3d& p, bool withTranslation) {
  // The linear part is the image of p minus the image of the origin. With a translation of (5, 0,
  // 0) and no rotation, p = (1, 0, 0) maps to (6, 0, 0), the origin to (5, 0, 0), and (1, 0, 0) is
  // left.
  QmgVector3d out;
  m.TransformPoint(p, out);
  if (!withTranslation) {
    QmgVector3d origin;
    m.TransformPoint(QmgVector3d(0.0, 0.0, 0.0), origin);
    out = out - origin;
  }
  return out;
}

// The placement's global matrix, inverted when asked; placed is false
// without a placement.
int32_t PlacementMatrix(const QmCompareFaceData& face, bool inverse, QmMatrix& out, bool& placed) {
  // The model is used without a test, so callers check m_pItem first. Without a coordinate system
  // out is not written, and the return is still 0; callers must look at placed before they use the
  // matrix.
  const QmCoordinateSystem* cs = face.m_pItem->GetCoordinateSystem();
  placed = cs != nullptr;
  if (cs == nullptr) return 0;
  QmMatrix global;
  if (const int32_t status = cs->GetGlobalMatrix(global); status != 0) return Fail(static_cast<uint32_t>(status), __LINE__);
  if (!inverse) {
    out = global;
    return 0;
  }
  // The all-ones status becomes -1 in the signed return value.
  if (!out.SetInverse(global)) return Fail(0xFFFFFFFFu, __LINE__);
  return 0;
}

// Shifts by whole periods into the range from minimum up to, but not including, minimum + period.
// With minimum 0 and period 1, 1.2 gives 0.2 and -0.3 gives 0.7. The period must not be zero.
double Wrap(double value, double minimum, double period) {
  return value - std::floor((value - minimum) / period) * period;
}

}  // namespace

int32_t GetCompareFacePlacement(const QmCompareFaceData& face, bool inverse, bool& placed,
                                QmgAxis2Placement& placement, double& largestScale) {
  // The defaults are set before the first return, so a face without placement yields the identity
  // and a factor of 1.
  placement = QmgAxis2Placement();
  largestScale = 1.0;
  placed = false;
  if (face.m_pItem == nullptr) return FailMinusOne(__LINE__);
  QmMatrix matrix;
  if (const int32_t status = PlacementMatrix(face, inverse, matrix, placed); status != 0 || !placed) return status;
  QmgVector3d scale(1.0, 1.0, 1.0);
  matrix.GetAxisPlacementAndScale(placement, &scale, true);
  const QmgVector3d& x = placement.m_xAxis;
  const QmgVector3d& y = placement.m_yAxis;
  // The z axis is rebuilt as x cross y, which keeps the frame right-handed even when the matrix
  // mirrors.
  placement.m_zAxis = QmgVector3d(x.m_dY * y.m_dZ - x.m_dZ * y.m_dY, x.m_dZ * y.m_dX - x.m_dX * y.m_dZ,
                                  x.m_dX * y.m_dY - x.m_dY * y.m_dX);
  placement.m_scale = QmgVector3d(1.0, 1.0, 1.0);
  // Signs are dropped, so factors of -3, 1 and 2 give 3. With inverse set these are the factors of
  // the inverted matrix: a placement that doubles lengths gives 0.5.
  largestScale = std::fmax(std::fabs(scale.m_dX), std::fmax(std::fabs(scale.m_dY), std::fabs(scale.m_dZ)));
  return 0;
}

QmgSurface* GetCompareFaceSurface(const QmCompareFaceData& face) {
  if (face.m_pItem == nullptr || face.m_pItem->GetBrepData() == nullptr) return nullptr;
  QmTArray<QmgSurface*> surfaces;
  face.m_pItem->GetPureFaces(surfaces);
  if (surfaces.GetCount() == 0) return nullptr;
  // Surfaces are compared by address. Two faces on equal but separate surface objects therefore
  // count as lying on several surfaces.
  for (uint32_t i = 1; i < surfaces.GetCount(); ++i)
    if (surfaces[i] != surfaces[0]) return nullptr;
  return surfaces[0];
}

int32_t CompareFaceWorldToLocal(const QmCompareFaceData& face, const QmgVector3d& point, QmgVector3d& out,
                                bool divideByScale, bool withTranslation) {
  if (face.m_pItem == nullptr) return FailMinusOne(__LINE__);
  out = point;
  QmMatrix inverse;
  bool placed = false;
  if (const int32_t status = PlacementMatrix(face, true, inverse, placed); status != 0) return status;
  // The placement is undone before the scale, the reverse of the order in CompareFaceLocalToWorld.
  // With scale 2 and a translation of (10, 0, 0), the world point (12, 0, 0) becomes (2, 0, 0) in
  // the model and (1, 0, 0) in the B-rep.
  if (placed) out = Apply(inverse, point, withTranslation);
  if (divideByScale) out = Scaled(out, 1.0 / face.m_pItem->GetScale());
  return 0;
}

int32_t CompareFaceLocalToWorld(const QmCompareFaceData& face, const QmgVector3d& point, QmgVector3d& out,
                                bool multiplyByScale, bool withTranslation) {
  if (face.m_pItem == nullptr) return FailMinusOne(__LINE__);
  out = multiplyByScale ? Scaled(point, face.m_pItem->GetScale()) : point;
  QmMatrix global;
  bool placed = false;
  if (const int32_t status = PlacementMatrix(face, false, global, placed); status != 0) return status;
  if (placed) out = Apply(global, out, withTranslation);
  return 0;
}

int32_t ProjectPointOnCompareFace(const QmCompareFaceData& face, const QmgVector3d& point, double tolerance,
                                  bool& found, QmgVector2d& uv, QmgVector3d& surfacePoint, double& distance) {
  found = false;
  if (face.m_pItem == nullptr || face.m_pItem->GetBrepData() == nullptr) return FailMinusOne(__LINE__);
  QmTArray<QmgSurface*> surfaces;
  face.m_pItem->GetPureFaces(surfaces);
  if (surfaces.GetCount() == 0 || surfaces[0] == nullptr) return FailMinusOne(__LINE__);
  const QmgSurface& surface = *surfaces[0];
  const double s = face.m_pItem->GetScale();
  // The tolerance is a length in model units and has to shrink with the point: 0.01 at scale 2 is
  // 0.005 in the B-rep.
  const double brepTolerance = tolerance / s;
  QmgArray<QmgSurfacePointResult> results;
  if (const uint32_t status = surface.ProjectPointAll(Scaled(point, 1.0 / s), &brepTolerance, &results); status != 0)
    return Fail(status, __LINE__);
  // No solution is not a failure: the return is 0, found stays false, and uv, surfacePoint and
  // distance keep what the caller had in them.
  if (results.Count() == 0) return 0;
  const QmgVector2d at(results.Data()[0].m_dU, results.Data()[0].m_dV);
  QmgVector3d q;
  if (const uint32_t status = surface.Evaluate(at, &q); status != 0) return Fail(status, __LINE__);
  found = true;
  uv = at;
  surfacePoint = Scaled(q, s);
  const QmgVector3d d = surfacePoint - point;
  distance = std::sqrt(d.m_dX * d.m_dX + d.m_dY * d.m_dY + d.m_dZ * d.m_dZ);
  return 0;
}

int32_t ComputeTriangleUVCentroid(const QmCompareFaceData& face, const uint32_t corners[3], QmgVector2d& uv,
                                  const QmTArray<QmgVector2d>* uvs) {
  const QmgSurface* surface = GetCompareFaceSurface(face);
  if (surface == nullptr) return FailMinusOne(__LINE__);
  const QmTArray<QmgVector2d>& table = uvs != nullptr ? *uvs : face.m_aUV;
  QmgVector2d c[3];
  // Corners index single coordinates, three to a point, so dividing by 3 gives the point number
  // and with it the UV entry: corner 12 is point 4.
  for (int k = 0; k < 3; ++k) c[k] = table[corners[k] / 3];
  const QmgDomain domain = surface->GetDomain();
  const double du = domain.m_max.m_dX - domain.m_min.m_dX, dv = domain.m_max.m_dY - domain.m_min.m_dY;
  for (int k = 1; k < 3; ++k) {
    // The width of the domain serves as the period. On a domain of 0 to 1, corners at 0.95, 0.05
    // and 0.1 become 0.95, 1.05 and 1.1; their mean 1.033 is wrapped to 0.033 below. Without the
    // move the mean would be 0.367, far from the triangle.
    if (face.m_bClosedU && std::fabs(c[k].m_dX - c[0].m_dX) > du / 2) c[k].m_dX += c[0].m_dX > c[k].m_dX ? du : -du;
    if (face.m_bClosedV && std::fabs(c[k].m_dY - c[0].m_dY) > dv / 2) c[k].m_dY += c[0].m_dY > c[k].m_dY ? dv : -dv;
  }
  uv = QmgVector2d((c[0].m_dX + c[1].m_dX + c[2].m_dX) / 3.0, (c[0].m_dY + c[1].m_dY + c[2].m_dY) / 3.0);
  if (face.m_bClosedU && du > 0.0) uv.m_dX = Wrap(uv.m_dX, domain.m_min.m_dX, du);
  if (face.m_bClosedV && dv > 0.0) uv.m_dY = Wrap(uv.m_dY, domain.m_min.m_dY, dv);
  return 0;
}

int32_t ComputeTriangleFacePoint(const QmCompareFaceData& face, uint32_t triangle, const QmArrayOfTessData& set,
                                 const QmTArray<QmgVector2d>* uvs, QmgVector2d& uv, QmgVector3d& point) {
  const QmCompareFaceTessellation tessellation(&set);
  if (!tessellation.IsUsable() || triangle >= tessellation.GetTriangleCount()) return FailMinusOne(__LINE__);
  uint32_t corners[3];
  tessellation.GetTriangleIndices(triangle, corners);
  if (const int32_t status = ComputeTriangleUVCentroid(face, corners, uv, uvs); status != 0)
    return Fail(static_cast<uint32_t>(status), __LINE__);
  const QmgSurface* surface = GetCompareFaceSurface(face);
  if (surface == nullptr) return FailMinusOne(__LINE__);
  const double s = face.m_pItem->GetScale();
  QmgVector3d q;
  if (const uint32_t status = surface->Evaluate(uv, &kFacePointTolerance, &q); status != 0) return Fail(status, __LINE__);
  // The vertices of the tessellation are in model units, so the surface point must be scaled
  // before it is tested against the triangle.
  q = Scaled(q, s);

  QmgVector3d v[3];
  tessellation.GetTriangle(triangle, v);
  const double a[3] = {v[0].m_dX, v[0].m_dY, v[0].m_dZ}, b[3] = {v[1].m_dX, v[1].m_dY, v[1].m_dZ},
               c[3] = {v[2].m_dX, v[2].m_dY, v[2].m_dZ};
  const QmgVector3d e0 = v[1] - v[0], e1 = v[2] - v[0];
  const double normal[3] = {e0.m_dY * e1.m_dZ - e0.m_dZ * e1.m_dY, e0.m_dZ * e1.m_dX - e0.m_dX * e1.m_dZ,
                            e0.m_dX * e1.m_dY - e0.m_dY * e1.m_dX};
  const double at[3] = {q.m_dX, q.m_dY, q.m_dZ};
  uint8_t position = 0;
  uint32_t index = 0;
  SpacePartition::ClassifyPointOnTriangle(a, b, c, normal, at, 0.0, position, index);
  // The mean of the UVs need not map to the middle of the triangle when the parametrisation is
  // uneven. A point that falls outside could belong to another part of the surface, so the
  // triangle's own centroid is projected instead.
  if (position == SpacePartition::kQmTriangleOutside) {
    const QmgVector3d centroid((v[0].m_dX + v[1].m_dX + v[2].m_dX) / 3.0, (v[0].m_dY + v[1].m_dY + v[2].m_dY) / 3.0,
                               (v[0].m_dZ + v[1].m_dZ + v[2].m_dZ) / 3.0);
    bool found = false;
    QmgVector2d projectedUV;
    QmgVector3d projected;
    double distance = 0.0;
    if (const int32_t status =
            ProjectPointOnCompareFace(face, centroid, kFacePointTolerance, found, projectedUV, projected, distance);
        status != 0)
      return Fail(static_cast<uint32_t>(status), __LINE__);
    // uv and q are replaced together so that they keep describing the same point. Without a
    // solution the point from the UV centroid stays in use.
    if (found) {
      uv = projectedUV;
      q = projected;
    }
  }
  // q is already in model units, hence no second multiplication by the scale.
  if (const int32_t status = CompareFaceLocalToWorld(face, q, point, false, true); status != 0)
    return Fail(static_cast<uint32_t>(status), __LINE__);
  return 0;
}

int32_t ProjectPointOnCompareFaceNearTriangle(const QmgVector3d& point, const QmCompareFaceData& face,
                                              uint32_t triangle, double tolerance, QmgVector2d& uv, QmgVector3d& out,
                                              bool& found, bool acceptAnyDistance) {
  found = false;
  // This uses the face's own tessellation, so its corners match the face's own UV array, which the
  // null argument below selects.
  const QmCompareFaceTessellation tessellation(face);
  if (!tessellation.IsUsable() || triangle >= tessellation.GetTriangleCount()) return FailMinusOne(__LINE__);
  uint32_t corners[3];
  tessellation.GetTriangleIndices(triangle, corners);
  if (const int32_t status = ComputeTriangleUVCentroid(face, corners, uv, nullptr); status != 0)
    return Fail(static_cast<uint32_t>(status), __LINE__);
  QmgVector3d local;
  if (const int32_t status = CompareFaceWorldToLocal(face, point, local, true, true); status != 0)
    return Fail(static_cast<uint32_t>(status), __LINE__);
  const QmgSurface* surface = GetCompareFaceSurface(face);
  if (surface == nullptr) return FailMinusOne(__LINE__);
  const double tl = tolerance / face.m_pItem->GetScale();
  // The projection works ten times finer than the acceptance limit. A tolerance of 0.01 at scale 2
  // gives a limit of 0.005 and a projection tolerance of 0.0005.
  const double projectionTolerance = tl / 10.0;
  const QmgDomain domain = surface->GetDomain();
  uint8_t converged = 0;
  QmgSurfacePointResult solution;
  // A failing status of the local projection is not returned; like a missing convergence or a
  // solution too far away, it leads to the global projection.
  bool have = surface->ProjectPointLocal(&domain, local, uv, &projectionTolerance, 0, 0, &converged, &solution) == 0 &&
              converged != 0 && (acceptAnyDistance || solution.m_dDistance <= tl);
  if (!have) {
    QmgArray<QmgSurfacePointResult> results;
    if (const uint32_t status = surface->ProjectPointAll(local, &projectionTolerance, &results); status != 0)
      return Fail(status, __LINE__);
    if (results.Count() != 0) {
      solution = results.Data()[0];
      have = true;
    }
  }
  // By now uv holds the triangle's centroid even when nothing is found, so only found tells
  // whether it is a solution. The comparison is strict: a distance equal to the limit is refused.
  if (!have || (!acceptAnyDistance && !(solution.m_dDistance < tl))) return 0;
  uv = QmgVector2d(solution.m_dU, solution.m_dV);
  QmgVector3d q;
  if (const uint32_t status = surface->Evaluate(uv, &kFacePointTolerance, &q); status != 0) return Fail(status, __LINE__);
  // Here q comes straight from the surface in B-rep units, so the scale has to be applied along
  // with the placement.
  if (const int32_t status = CompareFaceLocalToWorld(face, q, out, true, true); status != 0)
    return Fail(static_cast<uint32_t>(status), __LINE__);
  found = true;
  return 0;
}

}  // namespace QmKernelTools::Compare
