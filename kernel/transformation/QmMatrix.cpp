/*
 * Builds, multiplies, inverts, applies and classifies 4 x 4 matrices held as sixteen doubles,
 * column after column. The helpers at the top work on bare arrays, so an inverse can be computed
 * in a temporary and copied into the object only on success. The setters for rotation and
 * translation write separate entries, so a placement can be put together from one of each in
 * either order, on top of whatever the other entries already hold. Mapping a point reads the upper
 * three rows only and never divides by a fourth coordinate. The decompositions work on the lengths
 * and unit directions of the first three columns, which separates scale from orientation.
 */
#include "transformation/QmMatrix.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "base/QmStrongAssertFailed.h"
#include "base/TPrintFunctions.h"
#include "qmkgeom/QmKGeomLineRoutines.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgTransformation.h"
#include "transformation/QmTransformation3d.h"

namespace {

// Cut-off for the two factors of the divisor in stInverse; it is absolute and tiny, so that
// strongly shrinking matrices still count as invertible.
constexpr double kSmallestNormalFloat = 1.1754943508222875e-38;
constexpr double kDoubleEpsilon = 2.220446049250313e-16;
constexpr const char16_t* kSource = u"transformation/qmmatrix";

// Normalises v when its squared length exceeds 1e-24.
bool stNormalize(QmgVector3d& v) {
  const double sq = v.SquaredLength();
  // The negated comparison also refuses a NaN length. The limit is on the square, so it stands for
  // a length of 1e-12. On false, v keeps its values.
  if (!(sq > qm::transform::kSquaredLengthTolerance)) return false;
  const double len = std::sqrt(sq);
  v.m_dX /= len;
  v.m_dY /= len;
  v.m_dZ /= len;
  return true;
}

// The fourth entry of the column, which belongs to the bottom row, is left out; stSetColumn
// likewise never touches it.
QmgVector3d stColumn(const double* m, int c) { return {m[4 * c], m[4 * c + 1], m[4 * c + 2]}; }

void stSetColumn(double* m, int c, const QmgVector3d& v) {
  m[4 * c] = v.m_dX;
  m[4 * c + 1] = v.m_dY;
  m[4 * c + 2] = v.m_dZ;
}

double stLength(const QmgVector3d& v) { return std::sqrt(v.SquaredLength()); }

// Determinant of the upper-left 3 x 3 block.
double stDeterminant3(const double* m) {
  // Expanded along the first row, with m0, m4 and m8 as the factors. The result is the signed
  // volume of the three axis columns: negative for a left-handed set, 0 when they lie in one
  // plane.
  return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
         m[8] * (m[1] * m[6] - m[5] * m[2]);
}

// The adjugate (transposed matrix of cofactors) of the 4 x 4 matrix a,
// both column-major.
void stAdjugate(const double* a, double* inv) {
  // Each entry is a signed 3 x 3 determinant of a, so nothing is divided here and a singular input
  // still gives finite results for ordinary values. The caller does the division. inv must not be
  // the same array as a, because the entries of a are read until the last line.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
}

// The inverse of a into out; false (out untouched) when a is singular.
bool stInverse(const double* a, double* out) {
  // m15 and the 3 x 3 determinant are the two factors of the divisor below, so both are checked
  // before anything is divided.
  if (std::fabs(a[15]) < kSmallestNormalFloat) return false;
  const double d = stDeterminant3(a);
  // A uniform scale of 1e-10 has the determinant 1e-30 and passes; one of 1e-13 has 1e-39 and is
  // refused.
  if (std::fabs(d) < kSmallestNormalFloat) return false;
  double adj[16];
  stAdjugate(a, adj);
  // Exact comparisons: with this bottom row the 4 x 4 determinant equals d, which was just tested,
  // so the relative test is needed only for other matrices.
  const bool affine = a[3] == 0.0 && a[7] == 0.0 && a[11] == 0.0 && a[15] == 1.0;
  if (!affine) {
    // The divisor m15 x D is not the determinant of a projective matrix, so
    // those two tests alone would let a singular one through and hand out
    // its (rank-deficient) adjugate as an inverse. A singular 4 x 4 matrix
    // is refused here: its determinant, relative to the product of its row
    // lengths (the largest it can be), is not above 1e-12.
    const double det4 = a[0] * adj[0] + a[4] * adj[1] + a[8] * adj[2] + a[12] * adj[3];
    double bound = 1.0;
    for (int r = 0; r < 4; ++r) {
      bound *= std::sqrt(a[r] * a[r] + a[r + 4] * a[r + 4] + a[r + 8] * a[r + 8] + a[r + 12] * a[r + 12]);
    }
    // Being relative, the test does not depend on the overall size of the entries. The negated
    // form also refuses a NaN, and a null row gives 0 > 0, which is refused too.
    if (!(std::fabs(det4) > qm::transform::kTolerance * bound)) return false;
  }
  // With m3, m7 and m11 at 0 this is the true determinant. For the identity with m15 = 2, d is 1,
  // the adjugate is diag(2, 2, 2, 1) and the result diag(1, 1, 1, 0.5), the exact inverse.
  const double divisor = a[15] * d;
  for (int k = 0; k < 16; ++k) out[k] = adj[k] / divisor;
  return true;
}

}  // namespace

namespace qm::transform {
bool AreEqual(double a, double b) {
  // The tolerance grows with the values but never falls below 1e-12: around 1000 it is about 1e-9.
  // The comparison is strict, and a NaN on either side gives false.
  return std::fabs(a - b) < (std::max(std::fabs(a), std::fabs(b)) + 1.0) * kTolerance;
}
bool IsZero(double a) { return std::fabs(a) < kTolerance; }
}  // namespace qm::transform

using qm::transform::AreEqual;
using qm::transform::IsZero;

// ---- construction and access -------------------------------------------------

QmMatrix::QmMatrix() {
  // The multiples of 5 (0, 5, 10, 15) are the diagonal.
  for (int k = 0; k < 16; ++k) m_ad[k] = (k % 5 == 0) ? 1.0 : 0.0;
}

QmMatrix::QmMatrix(const QmMatrix& other) {
  for (int k = 0; k < 16; ++k) m_ad[k] = other.m_ad[k];
}

QmMatrix& QmMatrix::operator=(const QmMatrix& other) {
  for (int k = 0; k < 16; ++k) m_ad[k] = other.m_ad[k];
  return *this;
}

QmMatrix::QmMatrix(const double coefficients[16]) {
  for (int k = 0; k < 16; ++k) m_ad[k] = coefficients[k];
}

// Delegating to the default constructor first means the early return leaves a complete identity.
// With 16 values, rowMajor[3] (row 0, column 3) lands in m_ad[12], the x translation.
QmMatrix::QmMatrix(const std::vector<double>& rowMajor) : QmMatrix() {
  if (rowMajor.size() != 16) return;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m_ad[4 * c + r] = rowMajor[4 * r + c];
}

QmMatrix::~QmMatrix() = default;

double* QmMatrix::GetCoefficients(double out[16]) const {
  for (int k = 0; k < 16; ++k) out[k] = m_ad[k];
  return out;
}

void QmMatrix::SetTranslation(double x, double y, double z) {
  m_ad[12] = x;
  m_ad[13] = y;
  m_ad[14] = z;
}

void QmMatrix::ScaleTranslation(double f) {
  m_ad[12] *= f;
  m_ad[13] *= f;
  m_ad[14] *= f;
}

// Scaling the columns is the product M x diag(a, b, c, 1): the scale acts on a point before the
// rotation and translation do, which is why the translation is not scaled.
void QmMatrix::ScaleAxes(double a, double b, double c) {
  for (int r = 0; r < 3; ++r) {
    m_ad[r] *= a;
    m_ad[4 + r] *= b;
    m_ad[8 + r] *= c;
  }
}

bool QmMatrix::SetFromTransformation(const QmCstPtr<QmTransformation3d>& transformation) {
  if (!transformation) ThrowStrongAssertFailed();
  transformation->GetMatrix(*this);
  return true;
}

// ---- rotation builders -----------------------------------------------------------

void QmMatrix::SetRotationFromEulerAngles(double a, double b, double c, bool inDegrees) {
  if (inDegrees) {
    a *= qm::transform::kDegreesToRadians;
    b *= qm::transform::kDegreesToRadians;
    c *= qm::transform::kDegreesToRadians;
  }
  const double ca = std::cos(a), sa = std::sin(a);
  const double cb = std::cos(b), sb = std::sin(b);
  const double cc = std::cos(c), sc = std::sin(c);
  // The entries are those of Rz(c) x Ry(b) x Rx(a), written out. With a = b = 0 and c = 90
  // degrees, column 0 becomes (0, 1, 0) up to rounding: the X axis turns onto Y.
  m_ad[0] = cc * cb;
  m_ad[1] = sc * cb;
  m_ad[2] = -sb;
  m_ad[4] = sa * sb * cc - ca * sc;
  m_ad[5] = sa * sb * sc + ca * cc;
  m_ad[6] = sa * cb;
  m_ad[8] = ca * sb * cc + sa * sc;
  m_ad[9] = ca * sb * sc - sa * cc;
  m_ad[10] = ca * cb;
}

void QmMatrix::SetRotationFromQuaternion(const double q[4]) {
  const double w = q[0], x = q[1], y = q[2], z = q[3];
  const double s = 2.0 * (w * w + x * x + y * y + z * z);
  m_ad[0] = 1.0 - s * (y * y + z * z);
  m_ad[1] = s * (w * z + x * y);
  m_ad[2] = s * (x * z - w * y);
  m_ad[4] = s * (x * y - w * z);
  m_ad[5] = 1.0 - s * (x * x + z * z);
  m_ad[6] = s * (w * x + y * z);
  m_ad[8] = s * (w * y + x * z);
  m_ad[9] = s * (y * z - w * x);
  m_ad[10] = 1.0 - s * (x * x + y * y);
}

bool QmMatrix::SetRotationFromDirection(const QmgVector3d& direction) {
  QmgVector3d d = direction;
  if (!stNormalize(d)) return false;
  const double ax = std::fabs(d.m_dX), ay = std::fabs(d.m_dY), az = std::fabs(d.m_dZ);
  QmgVector3d e;
  // Picks the axis along which the direction has its smallest component, so that e is never
  // parallel to d and the cross product below cannot vanish.
  if (std::min(ax, ay) > az)
    e = {0.0, 0.0, 1.0};
  else if (ax > ay)
    e = {0.0, 1.0, 0.0};
  else
    e = {1.0, 0.0, 0.0};
  // x is perpendicular to d, and d x x then completes a right-handed frame. For the direction (0,
  // 0, 1), e is (1, 0, 0), which gives the columns (0, 1, 0), (-1, 0, 0), (0, 0, 1): the Z
  // direction yields a quarter turn, not the identity.
  QmgVector3d x = d.Cross(e);
  if (!stNormalize(x)) return false;
  stNormalize(x);
  stSetColumn(m_ad, 0, x);
  stSetColumn(m_ad, 1, d.Cross(x));
  stSetColumn(m_ad, 2, d);
  return true;
}

bool QmMatrix::SetRotationFromAxes(const QmgVector3d& x, const QmgVector3d& y, const QmgVector3d& z) {
  QmgVector3d ux = x, uy = y, uz = z;
  // All three copies are normalised before the first column is written, so a null axis cannot
  // leave the matrix half changed.
  if (!stNormalize(ux) || !stNormalize(uy) || !stNormalize(uz)) return false;
  stSetColumn(m_ad, 0, ux);
  stSetColumn(m_ad, 1, uy);
  stSetColumn(m_ad, 2, uz);
  return true;
}

// ---- whole-matrix operations --------------------------------------------------------

QmMatrix QmMatrix::operator*(const QmMatrix& other) const {
  // The sums go into a separate matrix, so either operand may also be the target of the assignment
  // that follows.
  QmMatrix result;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      double sum = 0.0;
      for (int i = 0; i < 4; ++i) sum += m_ad[4 * i + r] * other.m_ad[4 * c + i];
      result.m_ad[4 * c + r] = sum;
    }
  return result;
}

QmMatrix& QmMatrix::operator*=(const QmMatrix& other) {
  // Both operands are copied first, so that other may be this matrix.
  double left[16], right[16];
  for (int k = 0; k < 16; ++k) {
    left[k] = m_ad[k];
    right[k] = other.m_ad[k];
  }
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      double sum = 0.0;
      for (int i = 0; i < 4; ++i) sum += left[4 * i + r] * right[4 * c + i];
      m_ad[4 * c + r] = sum;
    }
  return *this;
}

bool QmMatrix::SetInverse(const QmMatrix& other) {
  double out[16];
  // The result is built in a local array, which lets Invert pass this matrix as its own source and
  // keeps the old values when the inversion is refused.
  if (!stInverse(other.m_ad, out)) return false;
  for (int k = 0; k < 16; ++k) m_ad[k] = out[k];
  return true;
}

bool QmMatrix::Invert() { return SetInverse(*this); }

bool QmMatrix::SetMirror(const QmgVector3d& point, const QmgVector3d& normal) {
  // The reflection I - 2 u u^T about the plane through point with unit
  // normal u, and the translation 2 (u . point) u. Any plane with a normal
  // has one; a null normal gives none.
  const double sq = normal.SquaredLength();
  if (!(sq > 1e-24)) return false;
  const QmgVector3d u = normal * (1.0 / std::sqrt(sq));
  const double uc[3] = {u.m_dX, u.m_dY, u.m_dZ};
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) m_ad[4 * c + r] = (r == c ? 1.0 : 0.0) - 2.0 * uc[r] * uc[c];
  // Twice the signed distance of the plane from the origin along u. For the point (0, 0, 5) and
  // the normal (0, 0, 2), u is (0, 0, 1) and d is 10, so z maps to 10 - z and the plane z = 5
  // stays where it is.
  const double d = 2.0 * u.Dot(point);
  m_ad[12] = d * u.m_dX;
  m_ad[13] = d * u.m_dY;
  m_ad[14] = d * u.m_dZ;
  return true;
}

bool QmMatrix::RemoveScale() {
  // The cube root of the volume is the mean scale: lengths of 2, 2 and 2 give 8, hence 2. The
  // absolute value drops the sign of a mirror, and the mirror itself survives because the columns
  // are only divided by positive lengths.
  double s = std::cbrt(std::fabs(stDeterminant3(m_ad)));
  // Axes that lie in one plane have no volume; s = 1 then makes the next test return with the
  // matrix untouched.
  if (s == 0.0) s = 1.0;
  if (!(std::fabs(s - 1.0) > 1e-6)) return true;
  for (int c = 0; c < 3; ++c) {
    const double len = stLength(stColumn(m_ad, c));
    // A null column keeps its values (and its translation component).
    if (len == 0.0) continue;
    for (int r = 0; r < 3; ++r) m_ad[4 * c + r] /= len;
    m_ad[12 + c] /= len;
  }
  return true;
}

QmgVector3d& QmMatrix::TransformPoint(const QmgVector3d& p, QmgVector3d& out) const {
  // The coordinates are read before out is written, so p and out may be the same vector.
  const double x = p.m_dX, y = p.m_dY, z = p.m_dZ;
  out.m_dX = m_ad[0] * x + m_ad[4] * y + m_ad[8] * z + m_ad[12];
  out.m_dY = m_ad[1] * x + m_ad[5] * y + m_ad[9] * z + m_ad[13];
  out.m_dZ = m_ad[2] * x + m_ad[6] * y + m_ad[10] * z + m_ad[14];
  return out;
}

QmgVector2d QmMatrix::TransformPoint2d(const QmgVector2d& p) const {
  return {m_ad[0] * p.m_dX + m_ad[4] * p.m_dY + m_ad[12], m_ad[1] * p.m_dX + m_ad[5] * p.m_dY + m_ad[13]};
}

QmBox2d& QmMatrix::TransformBox2d(const QmBox2d& in, QmBox2d& out) const {
  // An empty box stays empty; a box's image is bounded by the images of
  // its four corners (two are not enough once the matrix turns).
  QmBox2d result;
  // Turning the square from (0, 0) to (1, 1) by 45 degrees shows the need for all corners: min and
  // max land on (0, 0) and (0, 1.414), a box without width, while the other two reach x = -0.707
  // and 0.707. The box is gathered in a local, so in and out may be the same object.
  if (!in.IsEmpty()) {
    result.Extend(TransformPoint2d(in.m_min));
    result.Extend(TransformPoint2d(in.m_max));
    result.Extend(TransformPoint2d(QmgVector2d(in.m_min.m_dX, in.m_max.m_dY)));
    result.Extend(TransformPoint2d(QmgVector2d(in.m_max.m_dX, in.m_min.m_dY)));
  }
  out = result;
  return out;
}

// ---- tests and decompositions --------------------------------------------------------

bool QmMatrix::IsIdentity() const {
  for (int k = 0; k < 16; ++k) {
    const double expected = (k % 5 == 0) ? 1.0 : 0.0;
    // No tolerance is applied, so rounding left by earlier products makes this false; a negative
    // zero still passes as 0.
    if (!(m_ad[k] == expected)) return false;
  }
  return true;
}

bool QmMatrix::IsEqualWithin(const QmMatrix& other, double tol) const {
  // The sign of tol is ignored. The comparison below is strict, so a tolerance of 0 gives false
  // even for a matrix compared with itself.
  const double t = std::fabs(tol);
  for (int k = 0; k < 16; ++k)
    if (!(std::fabs(m_ad[k] - other.m_ad[k]) < t)) return false;
  return true;
}

// The epsilon is absolute. Neighbouring doubles of size 1 or more are at least that far apart, so
// such coefficients must match exactly.
bool QmMatrix::IsEqual(const QmMatrix& other) const { return IsEqualWithin(other, kDoubleEpsilon); }

double QmMatrix::GetDeterminant() const {
  // Elimination overwrites its input, so it runs on a copy, indexed by row and column.
  double a[4][4];  // a[r][c]
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) a[r][c] = m_ad[4 * c + r];
  double sign = 1.0;
  double product = 1.0;
  for (int p = 0; p < 3; ++p) {
    // A pivot that is too small is exchanged for the first usable row below, and each exchange
    // flips the sign. A matrix that swaps X and Y has a[0][0] = 0: rows 0 and 1 change places, the
    // product of pivots is 1 and the result -1.
    if (std::fabs(a[p][p]) < qm::transform::kTolerance) {
      int swap = -1;
      for (int r = p + 1; r < 4; ++r)
        if (std::fabs(a[r][p]) >= qm::transform::kTolerance) {
          swap = r;
          break;
        }
      if (swap < 0) return 0.0;
      for (int c = 0; c < 4; ++c) std::swap(a[p][c], a[swap][c]);
      sign = -sign;
    }
    for (int r = p + 1; r < 4; ++r) {
      if (std::fabs(a[r][p]) < qm::transform::kTolerance) continue;
      const double f = -a[r][p] / a[p][p];
      for (int c = p; c < 4; ++c) a[r][c] += f * a[p][c];
    }
    product *= a[p][p];
  }
  // The last pivot has no row below to exchange with, so it enters the product untested.
  return sign * product * a[3][3];
}

int QmMatrix::ComputeBehaviour(bool twoD, uint8_t& bits) const {
  bits = 0;
  const QmgVector3d t = GetTranslation();
  if (t.SquaredLength() > qm::transform::kSquaredLengthTolerance) bits |= kQmBehaviourTranslate;

  const QmgVector3d c0 = stColumn(m_ad, 0), c1 = stColumn(m_ad, 1), c2 = stColumn(m_ad, 2);
  const double l0 = stLength(c0), l1 = stLength(c1), l2 = stLength(c2);
  // Written so that a NaN length fails too.
  if (!(l0 >= qm::transform::kTolerance) || !(l1 >= qm::transform::kTolerance) ||
      !(l2 >= qm::transform::kTolerance)) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return -1;
  }
  // From here on the unit columns decide orientation and the lengths decide scale. diag(2, 2, 2)
  // thus gives only the uniform scale bit, 8.
  const QmgVector3d u0 = c0 * (1.0 / l0), u1 = c1 * (1.0 / l1), u2 = c2 * (1.0 / l2);
  auto equalsVector = [](const QmgVector3d& v, double x, double y, double z) {
    return AreEqual(v.m_dX, x) && AreEqual(v.m_dY, y) && AreEqual(v.m_dZ, z);
  };

  if (twoD) {
    // The plane must map into itself: no z translation, and no z part in the images of X and Y.
    bool ok = IsZero(t.m_dZ) && IsZero(u0.m_dZ) && IsZero(u1.m_dZ);
    if (ok && IsZero(u2.m_dX) && IsZero(u2.m_dY)) ok = AreEqual(u2.m_dZ, 1.0);
    if (!ok) {
      if (g_PrintFunctions.m_error != nullptr) g_PrintFunctions.m_error(nullptr, u"not a 2d transformation matrix!");
      return -1;
    }
    if (!(equalsVector(u0, 1.0, 0.0, 0.0) && equalsVector(u1, 0.0, 1.0, 0.0)))
      bits |= IsZero(u0.Dot(u1)) ? kQmBehaviourRotate : kQmBehaviourNonOrthogonal;
    // Only the X and Y lengths count in 2D; the length of the third column has no influence on the
    // scale bits.
    if (AreEqual(l0, l1)) {
      if (!AreEqual(l0, 1.0)) bits |= kQmBehaviourUniformScale;
    } else {
      bits |= kQmBehaviourNonUniformScale;
    }
    // The sign of the 2 x 2 determinant tells a reflection. It is looked at only for perpendicular
    // axes, so the mirror and non-orthogonal bits never occur together.
    if (!(bits & kQmBehaviourNonOrthogonal) && u0.m_dX * u1.m_dY - u0.m_dY * u1.m_dX < 0.0)
      bits |= kQmBehaviourMirror;
    // m11 is not tested here, since it multiplies z, which is 0 for points of the plane.
    if (!(IsZero(m_ad[3]) && IsZero(m_ad[7]) && AreEqual(m_ad[15], 1.0))) bits |= kQmBehaviourHomogeneous;
    return 0;
  }

  // A change of orientation sets the rotate bit even when it is a pure reflection: diag(1, 1, -1)
  // has perpendicular columns but not the standard ones, so it yields rotate and mirror, 2 + 4 =
  // 6.
  if (!(equalsVector(u0, 1.0, 0.0, 0.0) && equalsVector(u1, 0.0, 1.0, 0.0) && equalsVector(u2, 0.0, 0.0, 1.0))) {
    const bool orthogonal = IsZero(u0.Dot(u1)) && IsZero(u0.Dot(u2)) && IsZero(u1.Dot(u2));
    bits |= orthogonal ? kQmBehaviourRotate : kQmBehaviourNonOrthogonal;
  }
  if (AreEqual(l0, l1) && AreEqual(l0, l2)) {
    if (!AreEqual(l0, 1.0)) bits |= kQmBehaviourUniformScale;
  } else {
    bits |= kQmBehaviourNonUniformScale;
  }
  if (!(bits & kQmBehaviourNonOrthogonal) && u0.Cross(u1).Dot(u2) < 0.0) bits |= kQmBehaviourMirror;
  if (!(IsZero(m_ad[3]) && IsZero(m_ad[7]) && IsZero(m_ad[11]) && AreEqual(m_ad[15], 1.0)))
    bits |= kQmBehaviourHomogeneous;
  return 0;
}

bool QmMatrix::GetAxisPlacementAndScale(QmgAxis2Placement& placement, QmgVector3d* scale,
                                        bool keepPositive) const {
  const QmgVector3d origin = GetTranslation();
  const QmgVector3d c0 = stColumn(m_ad, 0), c1 = stColumn(m_ad, 1), c2 = stColumn(m_ad, 2);
  const double l0 = stLength(c0), l1 = stLength(c1), l2 = stLength(c2);
  // A null column stays null, so that the placement below refuses it.
  const QmgVector3d x = l0 > 0.0 ? c0 * (1.0 / l0) : c0;
  const QmgVector3d y = l1 > 0.0 ? c1 * (1.0 / l1) : c1;
  if (scale != nullptr) {
    *scale = QmgVector3d(l0, l1, l2);
    // The frame below is built from x and y alone, so the sign of the third length is the only
    // place where a left-handed matrix shows. scale is filled in before the frame is tried and
    // therefore holds values even when false is returned.
    if (!keepPositive && x.Cross(y).Dot(c2) < 0.0) scale->m_dZ = -l2;
  }
  QmgTransformation frame;
  // placement is assigned only after the frame accepts the axes; on failure it keeps its old
  // value.
  if (frame.Init(origin, x, y, 0) != 0) return false;
  placement = frame.GetPlacement();
  return true;
}

std::ostream& operator<<(std::ostream& out, const QmMatrix& m) {
  out << '\n';
  for (int r = 0; r < 4; ++r) {
    out << m.m_ad[r] << '\t' << m.m_ad[r + 4] << '\t' << m.m_ad[r + 8] << '\t' << m.m_ad[r + 12] << '\n';
  }
  return out;
}
