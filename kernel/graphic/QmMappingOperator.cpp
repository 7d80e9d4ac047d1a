/*
 * Projects a 3D point and its normal to texture coordinates, using the placement or the transform
 * of an owned transformation; the box projection reads world coordinates instead. The operator is
 * the sole owner of its transformation, marked by the exclusive count, so copying an operator
 * copies the transformation as well. ComputeTextureCoordinates needs a transformation for each
 * code, even for the box. Some projections return lengths and others fractions of a turn, so the
 * scale of uv depends on the operator code.
 */
#include "graphic/QmMappingOperator.h"

#include <cmath>

#include "graphic/ComputeAngleBetweenVectors.h"
#include "qmkgeom/QmKGeomTrace.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kQuarterPi = 0.7853981633974483;

// Takes the exclusive mark off the count before deleting, and nulls the pointer so that the owner
// is not left with a dangling one.
void DeleteExclusive(QmCartesianTransformation3d*& held) {
  if (held == nullptr) return;
  held->m_uiCount = 0;
  delete held;
  held = nullptr;
}

float Dot(const float d[3], const QmgVector3d& axis) {
  return static_cast<float>(double{d[0]} * axis.m_dX + double{d[1]} * axis.m_dY + double{d[2]} * axis.m_dZ);
}

// Whether the first of three absolute values is at least both others.
bool Dominates(float a, float b, float c) { return std::fabs(a) >= std::fabs(b) && std::fabs(a) >= std::fabs(c); }

}  // namespace

QmMappingOperator::QmMappingOperator(const QmMappingOperator& other)
    : QmMappingType(other), m_uiOperator(other.m_uiOperator) {
  if (other.m_pTransformation != nullptr) {
    m_pTransformation = new QmCartesianTransformation3d(*other.m_pTransformation);
    m_pTransformation->m_uiCount = kQmgExclusiveCount;
  }
}

QmMappingOperator::~QmMappingOperator() { DeleteExclusive(m_pTransformation); }

void QmMappingOperator::SetTransformation(QmCartesianTransformation3d* transformation) {
  // Without this return, setting the held transformation again would delete it and then store the
  // freed pointer.
  if (transformation == m_pTransformation) return;
  DeleteExclusive(m_pTransformation);
  if (transformation == nullptr) return;
  // A count of 0 means nobody holds the object, so it is taken over as it is. Any other count,
  // including another operator's exclusive mark, leads to a copy.
  if (transformation->m_uiCount != 0) transformation = new QmCartesianTransformation3d(*transformation);
  transformation->m_uiCount = kQmgExclusiveCount;
  m_pTransformation = transformation;
}

QmMappingType* QmMappingOperator::Clone() const { return new QmMappingOperator(*this); }

bool QmMappingOperator::IsEqual(const QmMappingType& other) const {
  const auto* op = dynamic_cast<const QmMappingOperator*>(&other);
  if (op == nullptr || !QmMappingType::IsEqual(other) || m_uiOperator != op->m_uiOperator) return false;
  // Equal pointers include both being null, so a null found on the next line means that just one
  // side has a transformation.
  if (m_pTransformation == op->m_pTransformation) return true;
  if (m_pTransformation == nullptr || op->m_pTransformation == nullptr) return false;
  return m_pTransformation->IsEqualWithin(*op->m_pTransformation, 1e-12);
}

int32_t QmMappingOperator::ComputeTextureCoordinates(const float p[3], const float n[3], float uv[2],
                                                     const double* box) const {
  if (m_pTransformation == nullptr) {
    QmKGeomTraceError(200, u"graphic/textureapplication", 417, 0);
    return 200;
  }
  const QmgAxis2Placement& frame = m_pTransformation->GetPlacement();
  const QmgVector3d& X = frame.m_xAxis;
  const QmgVector3d& Y = frame.m_yAxis;
  const QmgVector3d& Z = frame.m_zAxis;
  const QmgVector3d& O = frame.m_origin;
  // The subtraction runs in double and is narrowed afterwards, which keeps small offsets exact far
  // from the world origin.
  const float d[3] = {static_cast<float>(p[0] - O.m_dX), static_cast<float>(p[1] - O.m_dY),
                      static_cast<float>(p[2] - O.m_dZ)};
  switch (m_uiOperator) {
    case 1:
      uv[0] = Dot(d, X);
      uv[1] = Dot(d, Y);
      return 0;
    case 2:
      // u is a fraction of a turn from -0.5 to 0.5, so a point on the Y axis gives 0.25; v stays a
      // height in length units.
      uv[0] = static_cast<float>(std::atan2(Dot(d, Y), Dot(d, X)) / kTwoPi);
      uv[1] = Dot(d, Z);
      return 0;
    case 3: {
      // At the origin itself the direction is taken as zero: the centre of
      // the texture.
      const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      float unit[3] = {0.0f, 0.0f, 0.0f};
      if (length > 0.0f)
        for (int k = 0; k < 3; ++k) unit[k] = d[k] / length;
      // The shift by 0.5 moves both values into 0 to 1: a point on the X axis gives (0.5, 0.5),
      // and one on the positive Z axis has v = 1.
      uv[0] = static_cast<float>(std::atan2(Dot(unit, Y), Dot(unit, X)) / kTwoPi + 0.5);
      uv[1] = static_cast<float>(std::asin(Dot(unit, Z)) / kPi + 0.5);
      return 0;
    }
    case 4:
    case 7: {
      // The largest component of the normal in the frame picks the face; ties go to X first, then
      // to Y.
      const float nx = Dot(n, X), ny = Dot(n, Y), nz = Dot(n, Z);
      if (Dominates(nx, ny, nz)) {
        uv[0] = Dot(d, Y) * (nx >= 0 ? 1.0f : -1.0f);
        uv[1] = Dot(d, Z);
      } else if (std::fabs(ny) >= std::fabs(nz)) {
        // The sign is the reverse of the X faces' one. With Z up and a right-handed frame, u then
        // runs to the right on all four side faces when seen from outside.
        uv[0] = Dot(d, X) * (ny >= 0 ? -1.0f : 1.0f);
        uv[1] = Dot(d, Z);
      } else {
        const float s = nz >= 0 ? 1.0f : -1.0f;
        // The codes differ only where nz is negative: the offset (2, 3) becomes (2, -3) with code
        // 4 and (-2, 3) with code 7.
        if (m_uiOperator == 4) {
          uv[0] = Dot(d, X);
          uv[1] = Dot(d, Y) * s;
        } else {
          uv[0] = Dot(d, X) * s;
          uv[1] = Dot(d, Y);
        }
      }
      return 0;
    }
    case 6: {
      if (box == nullptr) return 0;
      const double px = p[0], py = p[1], pz = p[2];
      if (Dominates(n[0], n[1], n[2])) {
        // Distances are taken from the box edge where u starts, so they are not negative inside
        // the box. With y from 1 to 5, a point at y = 2 gets u = 1 on the positive face and 3 on
        // the negative one.
        uv[0] = static_cast<float>(n[0] >= 0 ? py - box[1] : box[4] - py);
        uv[1] = static_cast<float>(pz - box[2]);
      } else if (std::fabs(n[1]) >= std::fabs(n[2])) {
        uv[0] = static_cast<float>(n[1] >= 0 ? box[3] - px : px - box[0]);
        uv[1] = static_cast<float>(pz - box[2]);
      } else {
        uv[0] = static_cast<float>(px - box[0]);
        uv[1] = static_cast<float>(n[2] >= 0 ? py - box[1] : box[4] - py);
      }
      return 0;
    }
    case 8:
    case 9: {
      QmgVector3d tp(p[0], p[1], p[2]), tn(n[0], n[1], n[2]);
      m_pTransformation->TransformVector(tp, true);
      m_pTransformation->TransformVector(tn, false);
      const double planar[3] = {tp.m_dX, tp.m_dY, 0.0};
      const double xAxis[3] = {1.0, 0.0, 0.0};
      const double zAxis[3] = {0.0, 0.0, 1.0};
      if (m_uiOperator == 8) {
        // The normal's tilt from Z is measured separately in the YZ and XZ planes. If either angle
        // cannot be computed, the point is treated as part of the side.
        const double yz[3] = {0.0, tn.m_dY, tn.m_dZ};
        const double xz[3] = {tn.m_dX, 0.0, tn.m_dZ};
        double a1 = 0.0, a2 = 0.0;
        if (ComputeAngleBetweenVectors(yz, zAxis, &a1) == 0 && ComputeAngleBetweenVectors(xz, zAxis, &a2) == 0) {
          // Angles past a right angle are folded back, so a normal pointing down counts like one
          // pointing up: 170 degrees becomes 10. Both tilts must be under 45 degrees for a cap.
          if (a1 > kHalfPi) a1 = kPi - a1;
          if (a2 > kHalfPi) a2 = kPi - a2;
          if (a1 < kQuarterPi && a2 < kQuarterPi) {
            uv[0] = static_cast<float>(tn.m_dZ > 0 ? tp.m_dX : -tp.m_dX);
            uv[1] = static_cast<float>(tp.m_dY);
            return 0;
          }
        }
        double theta = 0.0;
        // A failed angle counts as 0. On the axis itself r is 0, so u is 0 whatever the angle.
        if (ComputeSignedAngleBetweenVectors(planar, xAxis, zAxis, &theta) != 0) theta = 0.0;
        const double r = std::sqrt(tp.m_dX * tp.m_dX + tp.m_dY * tp.m_dY);
        // This is an arc length, not a fraction of a turn as in code 2: r = 2 and theta = 0.5 give
        // u = -1.
        uv[0] = static_cast<float>(-r * theta);
        uv[1] = static_cast<float>(tp.m_dZ);
        return 0;
      }
      double theta = 0.0;
      if (ComputeSignedAngleBetweenVectors(planar, xAxis, zAxis, &theta) != 0) theta = 0.0;
      const double r2 = tp.SquaredLength();
      // Within 1e-12 of the origin the division by r below would be meaningless, so the point maps
      // to (0, 0).
      if (r2 > 1e-24) {
        const double r = std::sqrt(r2);
        uv[0] = static_cast<float>(-r * theta);
        // Latitude times radius: the point (3, 0, 4) has r = 5 and v = asin(0.8) * 5, about 4.64.
        uv[1] = static_cast<float>(std::asin(tp.m_dZ / r) * r);
      } else {
        uv[0] = uv[1] = 0.0f;
      }
      return 0;
    }
    default: return -1;
  }
}

int32_t CreateMappingOperator(uint32_t mappingType, uint32_t operatorCode,
                              const QmCstPtr<QmCartesianTransformation3d>& transformation, QmMappingOperator*& out) {
  // Cleared first, so out does not keep a stale pointer if an allocation below throws.
  out = nullptr;
  auto* made = new QmMappingOperator();
  made->m_uiMappingType = mappingType;
  made->m_uiOperator = operatorCode;
  made->SetTransformation(transformation.Get());
  out = made;
  return 0;
}
