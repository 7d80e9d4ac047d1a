/*
 * Chooses the record that describes a face's surface in the compressed stream and fills it from
 * the surface's definition. A sample point and normal are taken first, because the records fix a
 * natural outward side and the face may use the other one. Planes, cylinders, spheres, tori, cones
 * and B-splines have their own cases, and a B-spline that proves flat becomes a plane. A case that
 * cannot describe its surface breaks out without a record, which leads to the generic form at the
 * end.
 */
#include "serialization/vj/QmVJFaceAnalysis.h"

#include <cmath>
#include <vector>
#include <new>

#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSerialization.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTorus.h"
#include "qmkgeom/QmgTypeIds.h"
#include "serialization/vj/QmVJCoderPrimitives.h"
#include "serialization/vj/QmVJCoderTolerances.h"
#include "serialization/vj/QmVJFace.h"
#include "topology/QmFace.h"

namespace {

// A point of the face's surface and its normal there (the middle of the
// face's domain, else of the surface's).
bool SamplePoint(const QmFace& face, QmgVector3d* point, QmgVector3d* normal) {
  const QmgSurface* surface = face.GetSurface();
  QmgDomain domain;
  face.GetUVDomain(domain);
  if (domain.IsEmpty()) domain = surface->GetDomain();
  // The limits keep an unbounded parameter range from giving an infinite middle: a range of 2 to 6
  // gives 4, 0 to infinity gives 5000, and a range unbounded both ways gives 0.
  auto clamp = [](double a, double b) {
    const double lo = std::fmax(a, -1e4);
    const double hi = std::fmin(b, 1e4);
    return (lo + hi) / 2.0;
  };
  const QmgVector2d uv(clamp(domain.m_min.m_dX, domain.m_max.m_dX), clamp(domain.m_min.m_dY, domain.m_max.m_dY));
  const double tolerance = 1e-9;
  return surface->Evaluate(uv, point) == 0 && surface->EvaluateNormal(uv, &tolerance, normal) == 0;
}

// The factor of a placement whose three scales are equal (0 otherwise).
double UniformScale(const QmgVector3d& scale) {
  const double s = scale.m_dX;
  const double slack = (std::fabs(s) + 1.0) * 1e-12;
  // Written as a negated comparison so that a NaN scale is refused too.
  if (!(s > 0.0) || std::fabs(scale.m_dY - s) > slack || std::fabs(scale.m_dZ - s) > slack) return 0.0;
  return s;
}

// Unit vector from the axis out to p, found by removing the part of p - origin along the axis,
// which must have unit length. For origin 0, the z axis and p = (3, 0, 5) this leaves (3, 0, 0)
// and gives (1, 0, 0). A point on the axis has no such direction.
bool Radial(const QmgVector3d& p, const QmgVector3d& origin, const QmgVector3d& axis, QmgVector3d* out) {
  *out = (p - origin) - axis * (p - origin).Dot(axis);
  return out->Normalize();
}

// The surface in the stream's own form can be written.
bool CanWrite(const QmgSurface& surface) {
  // The trial output is discarded; it shows whether the surface can be written before the real
  // stream is touched.
  QmgMemoryOutputStream memory;
  QmgSerialization trial(&memory);
  return surface.SerializePRC(trial);
}

// A B-spline face that is in fact planar: the surface's iso curves at
// eleven values of each parameter are straight within T and every one of
// them lies within 1 degree of the plane of the two families' mean
// directions. The normal is that plane's, pointing the way of the
// surface's normal at the middle of the domain.
bool RecognisePlane(const QmgSurface& surface, const QmgDomain& box, QmgVector3d* normal) {
  const double tolerance = *GetVJBaseTolerance();
  constexpr int kSteps = 10;
  std::vector<QmgVector3d> directions[2];
  QmgVector3d sums[2];
  for (int family = 0; family < 2; ++family) {
    for (int i = 0; i <= kSteps; ++i) {
      QmgVector3d points[kSteps + 1];
      for (int j = 0; j <= kSteps; ++j) {
        const double a = static_cast<double>(i) / kSteps;
        const double b = static_cast<double>(j) / kSteps;
        // Family 0 holds u fixed and runs along v; family 1 swaps the two. Each has 11 curves of
        // 11 points.
        const double u = box.m_min.m_dX + (box.m_max.m_dX - box.m_min.m_dX) * (family == 0 ? a : b);
        const double v = box.m_min.m_dY + (box.m_max.m_dY - box.m_min.m_dY) * (family == 0 ? b : a);
        if (surface.Evaluate(QmgVector2d(u, v), &points[j]) != 0) return false;
      }
      // The chord from first to last point stands for the curve's direction. A closed or collapsed
      // iso curve has no chord, so the surface is not taken as a plane.
      QmgVector3d direction = points[kSteps] - points[0];
      if (!direction.Normalize()) return false;
      for (const QmgVector3d& p : points) {
        const QmgVector3d d = p - points[0];
        // Distance from the chord, compared as squares to avoid a root.
        if ((d - direction * d.Dot(direction)).SquaredLength() > tolerance * tolerance) return false;
      }
      directions[family].push_back(direction);
      // Directions of one family point the same way along the parameter.
      sums[family] = sums[family] + direction;
    }
  }
  // Only the direction of the product matters, so the sums need not be divided into means.
  // Parallel families give no normal and are refused.
  QmgVector3d n = sums[0].Cross(sums[1]);
  if (!n.Normalize()) return false;
  // For unit vectors the dot product with the normal is the sine of the angle to the plane, hence
  // a limit of sin 1 degree, about 0.01745.
  const double limit = std::sin(1.0 * 3.14159265358979323846 / 180.0);
  for (const auto& family : directions)
    for (const QmgVector3d& d : family)
      if (std::fabs(d.Dot(n)) >= limit) return false;
  QmgVector3d surfaceNormal;
  const double evaluation = 5e-9;
  const QmgVector2d middle((box.m_min.m_dX + box.m_max.m_dX) / 2.0, (box.m_min.m_dY + box.m_max.m_dY) / 2.0);
  if (surface.EvaluateNormal(middle, &evaluation, &surfaceNormal) != 0) return false;
  *normal = n.Dot(surfaceNormal) < 0.0 ? n * -1.0 : n;
  return true;
}

}  // namespace

// Returns 0 with the record in out, or -1 with out untouched. The -1 cases include a face without
// a surface and a surface that even the generic form cannot write.
int32_t AnalyseVJFace(QmFace& face, QmCstPtr<QmVJFace>& out) {
  QmgSurface* surface = face.GetSurface();
  if (surface == nullptr) return -1;
  const double grid = GetVJSharedHundredthTolerance();
  QmgVector3d point, normal;
  const bool sampled = SamplePoint(face, &point, &normal);
  QmVJFace* record = nullptr;
  bool reversed = false;
  switch (surface->GetType()) {
    case kQmgTypePlane: {
      QmgVector3d origin, n;
      // The definition is fetched only to confirm that it can be had; the record takes the sampled
      // normal, so the plane itself is never reversed.
      if (static_cast<QmgPlane*>(surface)->GetDefinition(&origin, &n) != 0 || !sampled) break;
      auto* plane = new QmVJAnaPlane();
      if (plane == nullptr) return -1;
      // The normal of the face's surface, as the reader takes it.
      plane->m_normal = normal;
      record = plane;
      break;
    }
    case kQmgTypeCylinder: {
      QmgAxis2Placement placement;
      double radius = 0.0;
      QmgVector3d scale;
      if (static_cast<QmgCylinder*>(surface)->GetDefinition(&placement, &radius, &scale) != 0 || !sampled) break;
      if (UniformScale(scale) == 0.0) break;
      auto* cylinder = new QmVJAnaCylinder();
      if (cylinder == nullptr) return -1;
      cylinder->m_axisPoint = SnapVJVectorToGrid(placement.m_origin, grid);
      cylinder->m_axisDirection = SnapVJVectorToGrid(placement.m_zAxis, grid);
      QmgVector3d radial;
      // Snapping can change the length of the direction, so a copy is normalised for Radial while
      // the record keeps the snapped value.
      QmgVector3d axis = cylinder->m_axisDirection;
      axis.Normalize();
      // Reversed means the surface normal points towards the axis. A sample on the axis decides
      // nothing and counts as not reversed.
      reversed = Radial(point, cylinder->m_axisPoint, axis, &radial) && radial.Dot(normal) < 0.0;
      record = cylinder;
      break;
    }
    case kQmgTypeSphere: {
      QmgAxis2Placement placement;
      double radius = 0.0;
      QmgVector3d scale;
      if (static_cast<QmgSphere*>(surface)->GetDefinition(&placement, &radius, &scale) != 0 || !sampled) break;
      if (UniformScale(scale) == 0.0) break;
      auto* sphere = new QmVJAnaSphere();
      if (sphere == nullptr) return -1;
      sphere->SetCenter(SnapVJVectorToGrid(placement.m_origin, grid));
      reversed = (point - sphere->m_center).Dot(normal) < 0.0;
      record = sphere;
      break;
    }
    case kQmgTypeTorus: {
      QmgAxis2Placement placement;
      double major = 0.0, minor = 0.0;
      QmgVector3d scale;
      if (static_cast<QmgTorus*>(surface)->GetDefinition(&placement, &major, &minor, &scale) != 0 || !sampled) break;
      const double factor = UniformScale(scale);
      if (factor == 0.0) break;
      // The scale is folded into both radii here, since the record has just vectors whose lengths
      // carry them: major 10 with factor 2 is stored as a vector of length 20.
      major *= factor;
      minor *= factor;
      auto* torus = new QmVJAnaTorus();
      if (torus == nullptr) return -1;
      torus->m_center = SnapVJVectorToGrid(placement.m_origin, grid);
      torus->m_majorVector = SnapVJVectorToGrid(placement.m_xAxis * major, grid);
      torus->m_minorVector = placement.m_yAxis * minor;
      QmgVector3d radial;
      if (Radial(point, placement.m_origin, placement.m_zAxis, &radial)) {
        // The outward side of a torus is judged from the centre of the tube. With major 10 and
        // minor 2, the inner point (8, 0, 0) has tube centre (10, 0, 0), so an outward normal
        // points to -x; measuring from the torus centre would wrongly call it reversed.
        const QmgVector3d tubeCentre = placement.m_origin + radial * major;
        reversed = (point - tubeCentre).Dot(normal) < 0.0;
      }
      record = torus;
      break;
    }
    case kQmgTypeCone: {
      QmgAxis2Placement placement;
      double radius = 0.0, halfAngle = 0.0;
      QmgVector3d scale;
      if (static_cast<QmgCone*>(surface)->GetDefinition(&placement, &radius, &halfAngle, &scale) != 0 || !sampled)
        break;
      const double tangent = std::tan(halfAngle * 3.14159265358979323846 / 180.0);
      const double factor = UniformScale(scale);
      // A half angle near zero would make the division by the tangent below blow up, so such a
      // cone goes to the generic form.
      if (factor == 0.0 || std::fabs(tangent) < 1e-12) break;
      radius *= factor;
      auto* cone = new QmVJAnaCone();
      if (cone == nullptr) return -1;
      cone->m_axisPointA = SnapVJVectorToGrid(placement.m_origin, grid);
      // The second point lies radius / tangent back along the axis, at the apex of a cone that
      // widens along it: radius 5 at 45 degrees puts it 5 units behind the origin.
      cone->m_axisPointB = SnapVJVectorToGrid(placement.m_origin - placement.m_zAxis * (radius / tangent), grid);
      QmgVector3d radial;
      reversed = Radial(point, placement.m_origin, placement.m_zAxis, &radial) && radial.Dot(normal) < 0.0;
      record = cone;
      break;
    }
    case kQmgTypeBSplineSurface: {
      QmgDomain box;
      face.GetUVDomain(box);
      if (box.IsEmpty()) box = surface->GetDomain();
      QmgVector3d n;
      // Loops are required because the plane record gets nothing but a normal; a face bounded only
      // by its surface's domain would lose its extent.
      if (face.GetNumberOfLoops() > 0 && RecognisePlane(*surface, box, &n)) {
        auto* plane = new QmVJAnaPlane();
        if (plane == nullptr) return -1;
        plane->m_normal = n;
        record = plane;
        break;
      }
      auto* bspline = new QmVJAnaBSplineSurface();
      if (bspline == nullptr) return -1;
      if (bspline->PrepareFromSurface(*static_cast<QmgBSplineSurface*>(surface))) {
        record = bspline;
      } else {
        // The record is still a raw pointer here, so it must be freed by hand before falling
        // through to the generic form.
        delete bspline;
      }
      break;
    }
    default:
      break;
  }
  if (record == nullptr) {
    // Any other surface, or one the records above cannot describe: the
    // surface in the stream's own form.
    if (!CanWrite(*surface)) return -1;
    auto* generic = new QmVJAnaGenericFace();
    if (generic == nullptr) return -1;
    generic->m_pSurface = surface;
    record = generic;
    reversed = false;
  }
  // Two reversals cancel: a normal pointing inwards on a face whose sense is 0 gives false.
  // WriteBaseRecord later uses this flag to flip the face and loop bits.
  record->m_bReversed = reversed != (face.GetSurfaceSense() == 0);
  out = record;
  return 0;
}
