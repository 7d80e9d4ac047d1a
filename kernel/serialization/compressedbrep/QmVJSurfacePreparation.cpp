/*
 * Turns an offset of a cone into a plain cone and keeps sorted lists of distinct parameter values.
 * The conversion measures the offset surface at one point and its basis at two, derives the radius
 * in the placement's plane and builds a new cone from it. The outputs are assigned only at the
 * end, so every early return leaves the cone pointer untouched and the flag false.
 */
#include "serialization/compressedbrep/QmVJSurfacePreparation.h"

#include <cmath>

#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgOffsetSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "qmkgeom/QmgVector2d.h"

void ConvertOffsetCone(const QmgOffsetSurface& offset, bool* produced, QmgCountedPtr<QmgSurface>* cone) {
  *produced = false;
  const QmgSurface* basis = offset.GetBasisSurface();
  if (basis == nullptr || basis->GetType() != kQmgTypeCone) return;
  QmgAxis2Placement placement;
  double radius = 0.0, halfAngle = 0.0;
  QmgVector3d scale;
  if (static_cast<const QmgCone*>(basis)->GetDefinition(&placement, &radius, &halfAngle, &scale) != 0) return;
  // A scaled cone is refused, because the new cone is created from placement, radius and half
  // angle alone and the scale would be lost.
  if (std::fabs(scale.m_dX - 1.0) > 1e-12 || std::fabs(scale.m_dY - 1.0) > 1e-12 || std::fabs(scale.m_dZ - 1.0) > 1e-12)
    return;
  QmgVector3d point, normal;
  const double tolerance = 1e-8;
  const QmgVector2d origin(0.0, 0.0);
  if (offset.Evaluate(origin, &point) != 0 || offset.EvaluateNormal(origin, &tolerance, &normal) != 0) return;
  // The negated comparison also rejects a NaN; 1e-24 squared corresponds to a length of 1e-12.
  if (!(normal.SquaredLength() >= 1e-24)) return;
  // The offset cone shares the basis's axis and half angle; its circle in
  // the plane of the offset point has that point's distance to the axis.
  // The rate at which the basis's radius grows along the axis is measured
  // on the basis itself.
  QmgVector3d axis = placement.m_zAxis;
  if (!axis.Normalize()) return;
  auto heightAndRadius = [&](const QmgVector3d& p, double* h, double* rho) {
    *h = (p - placement.m_origin).Dot(axis);
    *rho = std::sqrt(((p - placement.m_origin) - axis * *h).SquaredLength());
  };
  QmgVector3d b0, b1;
  if (basis->Evaluate(QmgVector2d(0.0, 0.0), &b0) != 0 || basis->Evaluate(QmgVector2d(0.0, 1.0), &b1) != 0) return;
  double h0 = 0.0, r0 = 0.0, h1 = 0.0, r1 = 0.0, height = 0.0, distance = 0.0;
  heightAndRadius(b0, &h0, &r0);
  heightAndRadius(b1, &h1, &r1);
  // Two points at the same height would make the slope a division by zero.
  if (!(std::fabs(h1 - h0) > 1e-12)) return;
  const double slope = (r1 - r0) / (h1 - h0);
  heightAndRadius(point, &height, &distance);
  // The radius in the placement's own plane.
  const double shifted = distance - height * slope;
  if (!std::isfinite(shifted) || !(shifted >= 0.0)) return;
  QmgCountedPtr<QmgSurface> made;
  if (QmgCone::Create(placement, shifted, halfAngle, &made) != 0 || !made) return;
  const bool reverseU = basis->IsParameterReversed(0), reverseV = basis->IsParameterReversed(1);
  if ((reverseU || reverseV) && made->SetParameterMaps(reverseU ? -1.0 : 1.0, 0.0, reverseV ? -1.0 : 1.0, 0.0) != 0)
    return;
  if (basis->HasReversedOrientation() != made->HasReversedOrientation()) made->Reverse();
  *cone = made;
  *produced = true;
}

void InsertVJDistinctValue(double value, std::vector<double>& sorted, double tolerance) {
  if (sorted.empty()) {
    sorted.push_back(value);
    return;
  }
  if (value < sorted.front() - tolerance) {
    sorted.insert(sorted.begin(), value);
    return;
  }
  // Looks for a gap that holds the value with more than the tolerance free on both sides. For {0,
  // 1} and tolerance 0.1, 0.5 goes in at index 1, while 0.05 fits nowhere and is dropped.
  for (size_t i = 0; i + 1 < sorted.size(); ++i) {
    if (value > sorted[i] + tolerance && value < sorted[i + 1] - tolerance) {
      sorted.insert(sorted.begin() + static_cast<std::ptrdiff_t>(i) + 1, value);
      return;
    }
  }
  if (value > sorted.back() + tolerance) sorted.push_back(value);
}
