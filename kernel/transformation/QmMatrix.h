#pragma once
// QmMatrix: the kernel's 4 x 4 matrix of doubles, the numeric form of every
// placement and transformation.
//
// Element m(4c + r) is row r, column c (column-major storage). A point
// p = (x, y, z) maps to
//   (m0 x + m4 y + m8 z + m12, m1 x + m5 y + m9 z + m13, m2 x + m6 y + m10 z + m14):
// columns 0 to 2 are the images of the unit axes, m12 to m14 the translation,
// m3, m7, m11, m15 the bottom row. A matrix is affine when its bottom row is
// (0, 0, 0, 1). Products follow (A x B)(r, c) = sum A(r, i) B(i, c): A x B
// applies B first, then A.
//
// Behaviour bits (ComputeBehaviour, the transformation behaviour values of
// the PRC format): 0 identity, 1 translate, 2 rotate, 4 mirror, 8 uniform
// scale, 16 non-uniform scale, 32 non-orthogonal, 64 homogeneous.
//
// Every operation works on fixed arrays: no allocation, no shared state.
#include <cstdint>
#include <iosfwd>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"
#include "transformation/QmBox2d.h"

class QmTransformation3d;

// Behaviour bits.
inline constexpr uint8_t kQmBehaviourIdentity = 0;
inline constexpr uint8_t kQmBehaviourTranslate = 1;
inline constexpr uint8_t kQmBehaviourRotate = 2;
inline constexpr uint8_t kQmBehaviourMirror = 4;
inline constexpr uint8_t kQmBehaviourUniformScale = 8;
inline constexpr uint8_t kQmBehaviourNonUniformScale = 16;
inline constexpr uint8_t kQmBehaviourNonOrthogonal = 32;
inline constexpr uint8_t kQmBehaviourHomogeneous = 64;

class QM_KERNEL_API QmMatrix {
 public:
  // The identity.
  QmMatrix();
  QmMatrix(const QmMatrix& other);
  QmMatrix& operator=(const QmMatrix& other);
  // Index k of the array becomes mk (translation at 12 to 14).
  explicit QmMatrix(const double coefficients[16]);
  // Exactly 16 values in row order (value 4r + c is row r, column c,
  // translation at 3, 7, 11), stored transposed. Any other count gives the
  // identity.
  explicit QmMatrix(const std::vector<double>& rowMajor);
  virtual ~QmMatrix();

  // Copies m0 ... m15 into out; returns out.
  double* GetCoefficients(double out[16]) const;
  QmgVector3d GetTranslation() const { return {m_ad[12], m_ad[13], m_ad[14]}; }
  void SetTranslation(double x, double y, double z);
  void SetTranslation(const QmgVector3d& t) { SetTranslation(t.m_dX, t.m_dY, t.m_dZ); }
  // Multiplies m12, m13, m14 by f.
  void ScaleTranslation(double f);
  // Multiplies column 0 by a, column 1 by b, column 2 by c; translation and
  // bottom row unchanged.
  void ScaleAxes(double a, double b, double c);
  void ScaleAxes(double s) { ScaleAxes(s, s, s); }
  void ScaleAxes(const QmgVector3d& s) { ScaleAxes(s.m_dX, s.m_dY, s.m_dZ); }
  // Fills this matrix through the transformation's GetMatrix; a null
  // pointer is a broken invariant (ThrowStrongAssertFailed). Returns true.
  bool SetFromTransformation(const QmCstPtr<QmTransformation3d>& transformation);

  // Rotation builders: each writes only the nine rotation entries.
  // Rotation by a about X, then b about Y, then c about Z; the angles are
  // in radians unless inDegrees.
  void SetRotationFromEulerAngles(double a, double b, double c, bool inDegrees);
  // q = (w, x, y, z), not normalised: a rotation only for a unit quaternion.
  void SetRotationFromQuaternion(const double q[4]);
  // A right-handed frame whose third column is the unit direction; false
  // and nothing written for a null direction.
  bool SetRotationFromDirection(const QmgVector3d& direction);
  // The three unit vectors become the columns (no orthogonality check);
  // false and nothing written when one of them is null.
  bool SetRotationFromAxes(const QmgVector3d& x, const QmgVector3d& y, const QmgVector3d& z);

  // this x other.
  QmMatrix operator*(const QmMatrix& other) const;
  // this := this x other. other may be this matrix.
  QmMatrix& operator*=(const QmMatrix& other);
  // this := the inverse of other; false and this unchanged when other is
  // singular. The inverse of a non-affine matrix is a non-zero multiple of
  // its inverse (the same homogeneous transformation).
  bool SetInverse(const QmMatrix& other);
  bool Invert();
  // Rotation entries and translation := the reflection about the plane
  // through point with the given normal (the bottom row is kept): I -
  // 2 u u^T with u the unit normal, and the translation 2 (u . point) u.
  // false and unchanged when the normal is null (squared length not above
  // 1e-24).
  bool SetMirror(const QmgVector3d& point, const QmgVector3d& normal);
  // Divides each axis column and the matching translation component by the
  // column's length, unless the volume scale is 1 within 1e-6. Returns
  // true.
  bool RemoveScale();

  // out := M p, translation included; returns out.
  QmgVector3d& TransformPoint(const QmgVector3d& p, QmgVector3d& out) const;
  // (m0 x + m4 y + m12, m1 x + m5 y + m13).
  QmgVector2d TransformPoint2d(const QmgVector2d& p) const;
  // out := the box of the four transformed corners of in (empty for an
  // empty in); returns out.
  QmBox2d& TransformBox2d(const QmBox2d& in, QmBox2d& out) const;

  // Every coefficient == the identity's (a NaN gives false).
  bool IsIdentity() const;
  bool IsExactIdentity() const { return IsIdentity(); }
  // |mk - other.mk| < |tol| for all sixteen k.
  bool IsEqualWithin(const QmMatrix& other, double tol) const;
  // IsEqualWithin with the double epsilon.
  bool IsEqual(const QmMatrix& other) const;
  // Gaussian elimination; 0 when no pivot reaches 1e-12.
  double GetDeterminant() const;
  // The behaviour bits of the matrix (3D, or the 2D subset of a matrix of
  // the xy plane). 0, or -1 on a column shorter than 1e-12 or a matrix that
  // is not 2D in 2D mode (the bits are then meaningless).
  int ComputeBehaviour(bool twoD, uint8_t& bits) const;
  // The placement (origin, unit X and Y of columns 0 and 1) and the column
  // lengths; the third length is negated for a left-handed matrix unless
  // keepPositive. scale may be null. True when the placement could be set.
  bool GetAxisPlacementAndScale(QmgAxis2Placement& placement, QmgVector3d* scale, bool keepPositive) const;

  double& operator[](int k) { return m_ad[k]; }
  double operator[](int k) const { return m_ad[k]; }
  // Row r, column c.
  double At(int r, int c) const { return m_ad[4 * c + r]; }

  double m_ad[16];
};

// A line break, then the four rows, each "m(r)\tm(r+4)\tm(r+8)\tm(r+12)"
// and a line break.
QM_KERNEL_API std::ostream& operator<<(std::ostream& out, const QmMatrix& m);

// Geometry tolerances shared by the matrix and transformation code.
namespace qm::transform {
inline constexpr double kTolerance = 1e-12;
inline constexpr double kSquaredLengthTolerance = 1e-24;
inline constexpr double kDegreesToRadians = 0.017453292519943295;
// a equals b: |a - b| < (max(|a|, |b|) + 1) x 1e-12.
QM_KERNEL_API bool AreEqual(double a, double b);
// |a| < 1e-12.
QM_KERNEL_API bool IsZero(double a);
}  // namespace qm::transform
