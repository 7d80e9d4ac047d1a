/*
 * Supplies the defaults of the drawing entities and the helpers they share. The box helpers send
 * points through an optional matrix and extend the target without emptying it, so callers empty it
 * first. The point-count helper picks a rule by the curve's type number; for circles and ellipses
 * it derives an angular step from the chord height and the angle limit, then rounds the count up
 * to a power of two.
 */
#include "view/QmDrwEntity.h"

#include <cmath>

#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgCircle.h"
#include "qmkgeom/QmgConic.h"
#include "qmkgeom/QmgEllipse.h"
#include "qmkgeom/QmgPolyline.h"
#include "tessellation/QmGraphicParameters.h"
#include "transformation/QmMatrix.h"

QM_CHECK_IDENTITY(QmDrwEntity, QmTopoItem);

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kBSplineKind = 14033;
constexpr uint32_t kEllipseKind = 14303;
constexpr uint32_t kCircleKind = 14304;
constexpr uint32_t kLineKind = 14305;
constexpr uint32_t kPolylineKind = 14316;

}  // namespace

QmDrwEntity::~QmDrwEntity() = default;

void QmDrwEntity::SetFlagBit(uint32_t bit, bool value) {
  // Shifting a 32-bit value by 32 or more is undefined, so such bits are ignored.
  if (bit >= 32) return;
  if (value)
    m_uiFlags |= 1u << bit;
  else
    m_uiFlags &= ~(1u << bit);
}

uint32_t QmDrwEntity::ComputeBoundingBox(QmgBox& box, const QmMatrix*) const {
  box.SetEmpty();
  return 0;
}

uint32_t QmDrwEntity::GetTessellationPointCount(const QmGraphicParameters&) const { return 0; }

QmDrwEntity* QmDrwEntity::LocateByFlatIndex(uint32_t& index) {
  if (index == 0) return this;
  // A caller can hand the same index to one entity after another: starting at 2, the first two
  // lower it to 0 and the third returns itself.
  --index;
  return nullptr;
}

void QmAddDrawingPoint(QmgBox& box, double x, double y, double z, const QmMatrix* matrix) {
  QmgVector3d point(x, y, z);
  if (matrix != nullptr) {
    QmgVector3d mapped;
    matrix->TransformPoint(point, mapped);
    point = mapped;
  }
  box.Extend(point);
}

void QmAddDrawingBoxCorners(QmgBox& box, const QmgBox& source, const QmMatrix* matrix) {
  // An invalid source adds nothing, and the target keeps what it has.
  if (!source.IsValid()) return;
  for (int corner = 0; corner < 8; ++corner) {
    QmAddDrawingPoint(box, (corner & 1) != 0 ? source.m_max.m_dX : source.m_min.m_dX,
                      (corner & 2) != 0 ? source.m_max.m_dY : source.m_min.m_dY,
                      (corner & 4) != 0 ? source.m_max.m_dZ : source.m_min.m_dZ, matrix);
  }
}

uint32_t QmGetCurveTessellationPointCount(const QmgCurve& curve, const QmGraphicParameters& parameters) {
  const uint32_t kind = curve.GetType();
  if (kind == kBSplineKind) return static_cast<const QmgBSplineCurve&>(curve).GetControlPointCount();
  if (kind == kLineKind) return 2;
  if (kind == kPolylineKind) {
    QmgArray<QmgVector3d> points;
    static_cast<const QmgPolyline&>(curve).GetDefinition(&points);
    return points.Count();
  }
  if (kind != kEllipseKind && kind != kCircleKind) return 7;
  const auto& conic = static_cast<const QmgConic&>(curve);
  double sweep = std::fabs(conic.GetFirstAngle() - conic.GetSecondAngle()) * kPi / 180.0;
  // Equal angles mean a full turn, not an empty arc.
  if (sweep == 0.0) sweep = 2.0 * kPi;
  double radius = 0.0;
  if (kind == kCircleKind) {
    radius = std::fabs(static_cast<const QmgCircle&>(curve).GetRadius());
  } else {
    const auto& ellipse = static_cast<const QmgEllipse&>(curve);
    // The larger radius needs the smaller step for a given chord height, so it decides for the
    // whole ellipse.
    radius = std::fmax(std::fabs(ellipse.m_dRadiusX), std::fabs(ellipse.m_dRadiusY));
  }
  radius = std::fmax(radius, 1e-12);
  // A chord over the angle s lies up to r * (1 - cos(s / 2)) from its arc, hence s = 2 * acos(1 -
  // h / r): height 0.5 on radius 1 gives 120 degrees. From a height of 2 r on, a full turn is
  // allowed.
  const double a = 1.0 - parameters.m_dChordHeight / radius;
  double step = a > -1.0 ? 2.0 * std::acos(std::fmin(a, 1.0)) : 2.0 * kPi;
  step = std::fmin(step, parameters.m_dAngle * kPi / 180.0);
  // A zero step (no chord height and no angle) would ask for endless points.
  if (!(step > 0.0)) return 2;
  const double ratio = sweep / step;
  // Refuses NaN as well as ratios that would not fit the cast below.
  if (!(ratio < 4294967295.0)) return 0x80000000u;
  const uint32_t n = static_cast<uint32_t>(ratio);
  // m is the next even number above n: a ratio of 7.5 gives n 7, m 8 and result 8, while 12 gives
  // m 14 and result 16. For n 0 the subtraction wraps to an odd number and m is 2.
  const uint32_t m = n + 1 + ((n - 1) & 1u);
  uint32_t result = 2;
  while (result < m && result < 0x80000000u) result <<= 1;
  return result;
}
