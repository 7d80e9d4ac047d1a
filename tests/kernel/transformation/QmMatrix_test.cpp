/*
 * Checks QmMatrix against hand-computed numbers and against the reference matrices of refm, which
 * are converted with ToKernel and FromKernel so that products, inverses and determinants can be
 * compared entry by entry. Coefficients are stored by columns: m_ad[4c + r] is row r, column c,
 * the translation sits at 12 to 14 and the bottom row at 3, 7, 11 and 15. Many tests fill the
 * result with recognisable values before a call, to show that a refused operation leaves it alone
 * or that an accepted one overwrites it. Random cases use fixed seeds, so a failure repeats with
 * the same matrices.
 */
#include "transformation/QmMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "base/TPrintFunctions.h"
#include "kernel/transformation/ReferenceMatrix.h"
#include "qmkgeom/QmKGeomTrace.h"

namespace {

// Starts from the identity a default QmMatrix holds, so only the diagonal, five slots apart in
// m_ad, differs. The default d = 1 keeps the matrix affine.
QmMatrix Diag(double a, double b, double c, double d = 1.0) {
  QmMatrix m;
  m.m_ad[0] = a;
  m.m_ad[5] = b;
  m.m_ad[10] = c;
  m.m_ad[15] = d;
  return m;
}

void ExpectNear(const QmgVector3d& v, double x, double y, double z, double tol = 1e-12) {
  EXPECT_NEAR(v.m_dX, x, tol);
  EXPECT_NEAR(v.m_dY, y, tol);
  EXPECT_NEAR(v.m_dZ, z, tol);
}

// Written by CaptureError and read by the 2D behaviour checks. The count only grows, so those
// checks compare running totals.
int g_iErrorCalls = 0;
std::u16string g_sLastError;
// Keeps the format string as passed and ignores the arguments after it, so expected messages are
// compared in unexpanded form.
int CaptureError(const char16_t*, const char16_t* format, ...) {
  ++g_iErrorCalls;
  g_sLastError = format;
  return 0;
}

}  // namespace

TEST(QmMatrix, ConstructionAndAccess) {
  const QmMatrix id;
  EXPECT_TRUE(id.IsIdentity());

  // Sixteen different values make any swapped or transposed slot visible.
  double a[16];
  for (int k = 0; k < 16; ++k) a[k] = k + 1;
  const QmMatrix fromArray(a);
  double back[16];
  // Compares addresses: GetCoefficients returns the buffer it was given. The loop below checks the
  // contents.
  EXPECT_EQ(fromArray.GetCoefficients(back), back);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(back[k], k + 1);
  ExpectNear(fromArray.GetTranslation(), 13, 14, 15, 0);

  // Row order: value 4r + c is row r, column c; the translation sits at 3, 7, 11.
  std::vector<double> rows(16);
  // The row constructor transposes into column storage, so rows[3] = 3 ends up in m_ad[12] as the
  // x translation.
  for (int k = 0; k < 16; ++k) rows[k] = k;
  const QmMatrix fromRows(rows);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(fromRows.At(r, c), 4 * r + c);
  ExpectNear(fromRows.GetTranslation(), 3, 7, 11, 0);

  // A vector that does not hold exactly 16 values gives the identity. The fill of 5.0 would expose
  // a partial copy from the lists of 15 and 17.
  for (size_t n : {0u, 15u, 17u}) {
    EXPECT_TRUE(QmMatrix(std::vector<double>(n, 5.0)).IsIdentity()) << n;
  }

  QmMatrix m(a);
  m.SetTranslation(QmgVector3d(1, 2, 3));
  m.ScaleTranslation(2.0);
  ExpectNear(m.GetTranslation(), 2, 4, 6, 0);
  // Each factor multiplies one column, in its upper three rows only. The bottom row and the
  // translation column are outside the scaling, so m_ad[3] must still be a[3] = 4.
  m.ScaleAxes(2.0, 3.0, 4.0);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(m.m_ad[r], a[r] * 2);
    EXPECT_EQ(m.m_ad[4 + r], a[4 + r] * 3);
    EXPECT_EQ(m.m_ad[8 + r], a[8 + r] * 4);
  }
  EXPECT_EQ(m.m_ad[3], a[3]);
  EXPECT_EQ(m.m_ad[15], a[15]);
}

TEST(QmMatrix, ProductsMatchTheDefinitionAndApplyTheRightOperandFirst) {
  std::mt19937 rng(7);
  for (int i = 0; i < 50; ++i) {
    // The left operand is affine in every second round and the right one is always general, so the
    // bottom row takes part in the products too.
    const refm::Mat a = refm::Random(rng, i % 2 == 0), b = refm::Random(rng, false);
    const QmMatrix ka = refm::ToKernel(a), kb = refm::ToKernel(b);
    const refm::Mat expected = refm::Multiply(a, b);
    EXPECT_LT(refm::MaxDiff(refm::FromKernel(ka * kb), expected), 1e-13);
    QmMatrix inPlace = ka;
    EXPECT_EQ(&(inPlace *= kb), &inPlace);
    EXPECT_LT(refm::MaxDiff(refm::FromKernel(inPlace), expected), 1e-13);
    // The same matrix on both sides.
    QmMatrix square = ka;
    // With both operands the same object, a product written straight into its own entries would
    // read values it had already replaced.
    square *= square;
    EXPECT_LT(refm::MaxDiff(refm::FromKernel(square), refm::Multiply(a, a)), 1e-13);
  }
  // A x B applies B first: translate, then rotate by 90 degrees about Z.
  const QmMatrix rot = refm::ToKernel(refm::Rotation(0, 0, 1, M_PI / 2));
  const QmMatrix tr = refm::ToKernel(refm::Translation(1, 0, 0));
  QmgVector3d out;
  // The origin moves to (1, 0, 0) and is then turned to (0, 1, 0). In the other order the turn
  // leaves the origin where it is and only the shift shows.
  ExpectNear((rot * tr).TransformPoint(QmgVector3d(0, 0, 0), out), 0, 1, 0);
  ExpectNear((tr * rot).TransformPoint(QmgVector3d(0, 0, 0), out), 1, 0, 0);
}

TEST(QmMatrix, TransformPointAndPoint2d) {
  double a[16];
  // Multiples of 0.5 are exact in binary, which allows the zero tolerance below. The bottom row is
  // not (0, 0, 0, 1): for the point (1, 2, 3) it gives w = 11.5, yet x stays -3 - 2 + 3 + 3 = 1,
  // so no division by w takes place.
  for (int k = 0; k < 16; ++k) a[k] = 0.5 * k - 3;
  const QmMatrix m(a);
  QmgVector3d out;
  const QmgVector3d& r = m.TransformPoint(QmgVector3d(1, 2, 3), out);
  EXPECT_EQ(&r, &out);
  ExpectNear(out, a[0] + 2 * a[4] + 3 * a[8] + a[12], a[1] + 2 * a[5] + 3 * a[9] + a[13],
             a[2] + 2 * a[6] + 3 * a[10] + a[14], 0);
  // The input may be the output.
  QmgVector3d p(1, 2, 3);
  // Writing x before y and z have been computed would spoil them here, since all three need the
  // old x.
  m.TransformPoint(p, p);
  ExpectNear(p, out.m_dX, out.m_dY, out.m_dZ, 0);
  // A 2D point has z = 0, so the third column drops out: x = 2 * -3 + 1 + 3 = -2.
  const QmgVector2d q = m.TransformPoint2d(QmgVector2d(2, -1));
  EXPECT_EQ(q.m_dX, a[0] * 2 - a[4] + a[12]);
  EXPECT_EQ(q.m_dY, a[1] * 2 - a[5] + a[13]);
}

TEST(QmMatrix, InverseOfAffineMatricesIsExact) {
  std::mt19937 rng(11);
  for (int i = 0; i < 50; ++i) {
    const refm::Mat a = refm::Random(rng, true);
    refm::Mat expected;
    ASSERT_TRUE(refm::Inverse(a, expected));
    QmMatrix inv;
    ASSERT_TRUE(inv.SetInverse(refm::ToKernel(a)));
    // The tolerance grows with the largest entry of the expected inverse, because a nearly
    // singular matrix has large inverse entries and correspondingly larger rounding errors.
    EXPECT_LT(refm::MaxDiff(refm::FromKernel(inv), expected), 1e-9 * (1 + refm::MaxDiff(expected, refm::Mat{})));
    // Inverting in place must agree with the form that reads from a separate matrix.
    QmMatrix self = refm::ToKernel(a);
    ASSERT_TRUE(self.Invert());
    EXPECT_LT(refm::MaxDiff(refm::FromKernel(self), refm::FromKernel(inv)), 1e-15);
  }
}

TEST(QmMatrix, InverseOfNonAffineMatrixIsANonZeroMultipleOfTheInverse) {
  std::mt19937 rng(13);
  for (int i = 0; i < 50; ++i) {
    const refm::Mat a = refm::Random(rng, false);
    QmMatrix inv;
    ASSERT_TRUE(inv.SetInverse(refm::ToKernel(a)));
    // inv x a = k I with k != 0.
    const refm::Mat p = refm::Multiply(refm::FromKernel(inv), a);
    // The factor is read from one diagonal entry and divided out below, so its size and sign are
    // free. It must be clearly non-zero for that division to mean anything.
    const long double k = p[0][0];
    EXPECT_GT(std::fabs(k), 1e-9L);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(static_cast<double>(p[r][c] / k), r == c ? 1.0 : 0.0, 1e-9);
  }
}

TEST(QmMatrix, SingularMatricesAreRefusedAndLeaveTheDestinationUnchanged) {
  QmMatrix regularBlock = Diag(2, 3, 4, 0);  // m15 = 0: refused although the block is regular
  QmMatrix zeroBlock = Diag(1, 0, 1);        // the 3 x 3 block is singular
  // A projective matrix whose last row repeats the first: m15 x D is not 0,
  // but the matrix is singular.
  const double projective[16] = {1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5};
  QmMatrix singularProjective(projective);
  // After these writes m15 = 1 and the 3 x 3 block is the identity, so m15 x D = 1. The full
  // determinant is 1 * 1 - 1 * 1 = 0, which only a test of the whole matrix finds.
  singularProjective.m_ad[15] = 1;
  singularProjective.m_ad[3] = 1;
  singularProjective.m_ad[12] = 1;  // row 3 = (1, 0, 0, 1) = row 0
  const QmMatrix cases[] = {regularBlock, zeroBlock, singularProjective};
  for (const QmMatrix& c : cases) {
    QmMatrix dest = Diag(5, 6, 7);
    dest.SetTranslation(1, 2, 3);
    const QmMatrix before = dest;
    EXPECT_FALSE(dest.SetInverse(c));
    // A tolerance of 1e-300 amounts to exact equality for entries of this size, so even a partly
    // written result would fail.
    EXPECT_TRUE(dest.IsEqualWithin(before, 1e-300));
    QmMatrix self = c;
    EXPECT_FALSE(self.Invert());
    EXPECT_TRUE(self.IsEqualWithin(c, 1e-300));
  }
}

TEST(QmMatrix, DeterminantMatchesCofactorExpansion) {
  std::mt19937 rng(17);
  for (int i = 0; i < 50; ++i) {
    const refm::Mat a = refm::Random(rng, i % 3 == 0);
    EXPECT_NEAR(refm::ToKernel(a).GetDeterminant(), static_cast<double>(refm::Det(a)), 1e-10);
  }
  // The values are listed by rows, as the vector constructor takes them. The tiny pivot case
  // expects exactly 0 although the product of its diagonal is 1e-13: a column without a pivot of
  // at least 1e-12 counts as zero. The scaled case includes m15: 2 * 3 * 4 * 2 = 48.
  struct Case {
    const char* name;
    std::vector<double> rows;
    double det;
  } cases[] = {
      {"identity", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 1},
      {"row swap needed", {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, -1},
      {"zero first column", {0, 1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 1, 1, 1}, 0},
      {"pivot below 1e-12 everywhere", {1e-13, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 0},
      {"mirror", {-1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1}, -1},
      {"scaled", {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 2}, 48},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(QmMatrix(c.rows).GetDeterminant(), c.det) << c.name;
}

TEST(QmMatrix, ComputeBehaviourClassifiesTheMatrix) {
  QmMatrix translation;
  translation.SetTranslation(1, 0, 0);
  QmMatrix rotZ = refm::ToKernel(refm::Rotation(0, 0, 1, M_PI / 2));
  QmMatrix shear;
  // The y axis now has length sqrt(2) and is no longer perpendicular to x. The expected 48 is
  // therefore 16 for unequal lengths plus 32 for the skew.
  shear.m_ad[4] = 1;  // column 1 = (1, 1, 0)
  QmMatrix homogeneousScale = Diag(2, 2, 2, 2);
  QmMatrix rotMirrorTrans = refm::ToKernel(refm::Multiply(refm::Translation(1, 2, 3), refm::Rotation(0, 1, 0, 0.3)));
  // Flips the third column after the rotation and leaves the translation as it is, giving 1 + 2 +
  // 4 = 7.
  rotMirrorTrans.ScaleAxes(1, 1, -1);
  // The expected values are sums of bits: 1 translation, 2 rotation, 4 mirror, 8 uniform scale, 16
  // non-uniform scale, 32 skew, 64 for m15 other than 1. A pure mirror also sets the rotation bit,
  // hence 6. Lengths are not divided by m15, so Diag(2, 2, 2, 2) gives 8 + 64 = 72. A deviation of
  // 1e-13 from unit length is ignored, one of 1e-9 is not.
  struct Case {
    const char* name;
    QmMatrix m;
    uint8_t bits;
  } cases[] = {
      {"identity", QmMatrix(), 0},
      {"translation", translation, 1},
      {"uniform scale", Diag(2, 2, 2), 8},
      {"non-uniform scale", Diag(1, 2, 3), 16},
      {"mirror x", Diag(-1, 1, 1), 6},
      {"mirror z", Diag(1, 1, -1), 6},
      {"m15 = 2", Diag(1, 1, 1, 2), 64},
      {"uniform scale, m15 = 2", homogeneousScale, 72},
      {"rotation about z", rotZ, 2},
      {"shear", shear, 48},
      {"rotate, mirror, translate", rotMirrorTrans, 7},
      {"near-unit scale", Diag(1 + 1e-13, 1, 1), 0},
      {"not quite unit scale", Diag(1 + 1e-9, 1 + 1e-9, 1 + 1e-9), 8},
  };
  for (const Case& c : cases) {
    // Starting with all bits set shows that the call overwrites the result instead of adding to
    // it, which matters most for the identity.
    uint8_t bits = 0xFF;
    EXPECT_EQ(c.m.ComputeBehaviour(false, bits), 0) << c.name;
    EXPECT_EQ(bits, c.bits) << c.name;
  }
}

TEST(QmMatrix, ComputeBehaviourFailures) {
  // Empties the trace first, so that the entry read below can only come from the failing call.
  QmKGeomClearTrace();
  uint8_t bits = 0;
  EXPECT_EQ(Diag(1, 1e-13, 1).ComputeBehaviour(false, bits), -1);
  QmKGeomTraceEntry last;
  ASSERT_TRUE(QmKGeomLastTrace(&last));
  EXPECT_EQ(last.status, 200u);
  EXPECT_EQ(std::u16string(last.source), u"transformation/qmmatrix");

  // NaN makes every ordered comparison false, so a plain "too short" test would let it through. It
  // has to be refused all the same.
  const QmMatrix nan = Diag(std::numeric_limits<double>::quiet_NaN(), 1, 1);
  EXPECT_EQ(nan.ComputeBehaviour(false, bits), -1);

  // Installed after the two failures above, so the count covers the 2D checks only: two refused
  // matrices give two calls, and the accepted ones add none.
  g_PrintFunctions.m_error = &CaptureError;
  QmMatrix lifted;
  lifted.SetTranslation(0, 0, 1);  // moves out of the xy plane
  QmMatrix tilted = refm::ToKernel(refm::Rotation(1, 0, 0, 0.5));
  QmMatrix flat2d = refm::ToKernel(refm::Rotation(0, 0, 1, 0.5));
  flat2d.SetTranslation(3, 4, 0);
  EXPECT_EQ(lifted.ComputeBehaviour(true, bits), -1);
  EXPECT_EQ(tilted.ComputeBehaviour(true, bits), -1);
  EXPECT_EQ(g_iErrorCalls, 2);
  EXPECT_EQ(g_sLastError, u"not a 2d transformation matrix!");
  EXPECT_EQ(flat2d.ComputeBehaviour(true, bits), 0);
  EXPECT_EQ(bits, 3);
  EXPECT_EQ(Diag(2, 3, 1).ComputeBehaviour(true, bits), 0);  // 2D looks at L0 and L1 only
  EXPECT_EQ(bits, 16);
  EXPECT_EQ(Diag(1, -1, 1).ComputeBehaviour(true, bits), 0);
  EXPECT_EQ(bits, 6);
  EXPECT_EQ(g_iErrorCalls, 2);
}

TEST(QmMatrix, EqualityAndIdentityAreStrict) {
  QmMatrix a, b;
  EXPECT_TRUE(a.IsEqual(b));
  // The entry was 0, so the difference is exactly 1e-15. That lets the check with tolerance 1e-15
  // separate "less than" from "less than or equal".
  b.m_ad[7] += 1e-15;
  EXPECT_FALSE(a.IsEqual(b));
  EXPECT_TRUE(a.IsEqualWithin(b, 1e-14));
  EXPECT_TRUE(a.IsEqualWithin(b, -1e-14));  // |tol|
  EXPECT_FALSE(a.IsEqualWithin(b, 1e-15));  // strictly less
  QmMatrix c;
  // The sum rounds to a double slightly above 1, so the identity test has no tolerance at all.
  c.m_ad[0] = 1 + 1e-15;
  EXPECT_FALSE(c.IsIdentity());
  QmMatrix n;
  n.m_ad[13] = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(n.IsIdentity());
  // NaN differs from everything, itself included, so a matrix holding one is not even equal to
  // itself.
  EXPECT_FALSE(n.IsEqualWithin(n, 1.0));
}

TEST(QmMatrix, EulerAnglesAndQuaternions) {
  QmMatrix m;
  m.SetTranslation(7, 8, 9);
  // A marker in the bottom row, which setting the rotation must not reset.
  m.m_ad[3] = 0.25;
  m.SetRotationFromEulerAngles(90, 0, 0, true);
  QmgVector3d out;
  ExpectNear(m.TransformPoint(QmgVector3d(0, 1, 0), out), 7, 8, 10);  // Y goes to Z
  EXPECT_EQ(m.m_ad[3], 0.25);                                          // bottom row kept
  ExpectNear(m.GetTranslation(), 7, 8, 9, 0);

  // Rotation by a about X, then b about Y, then c about Z.
  const double a = 0.3, b = -0.7, c = 1.1;
  QmMatrix e;
  e.SetRotationFromEulerAngles(a, b, c, false);
  // The rightmost factor acts first, so the turn about X stands last in the product.
  const refm::Mat expected =
      refm::Multiply(refm::Rotation(0, 0, 1, c), refm::Multiply(refm::Rotation(0, 1, 0, b), refm::Rotation(1, 0, 0, a)));
  EXPECT_LT(refm::MaxDiff(refm::FromKernel(e), expected), 1e-15);
  QmMatrix d;
  // Dividing by the radians in one degree converts the angles. The extra rounding is why the
  // tolerance is ten times wider than for radians.
  d.SetRotationFromEulerAngles(a / 0.017453292519943295, b / 0.017453292519943295, c / 0.017453292519943295, true);
  EXPECT_LT(refm::MaxDiff(refm::FromKernel(d), expected), 1e-14);

  // A unit quaternion of angle t about a unit axis.
  const double t = 0.8, ax = 2 / 3.0, ay = -1 / 3.0, az = 2 / 3.0;
  // The scalar part comes first, followed by x, y and z.
  const double q[4] = {std::cos(t / 2), ax * std::sin(t / 2), ay * std::sin(t / 2), az * std::sin(t / 2)};
  QmMatrix r;
  r.SetRotationFromQuaternion(q);
  EXPECT_LT(refm::MaxDiff(refm::FromKernel(r), refm::Rotation(ax, ay, az, t)), 1e-15);
  // Not normalised: the scale of a non-unit quaternion is a product.
  const double q2[4] = {2, 0, 0, 0};
  r.SetRotationFromQuaternion(q2);
  EXPECT_EQ(r.m_ad[0], 1.0);
  // The squared length is 4, so the factor is 2 * 4 = 8 and the entry becomes 1 - 8 * 4 = -31.
  // Normalising first would give -1.
  const double q3[4] = {0, 2, 0, 0};
  r.SetRotationFromQuaternion(q3);
  EXPECT_EQ(r.m_ad[5], 1.0 - 8.0 * 4.0);
}

TEST(QmMatrix, RotationFromDirectionAndAxes) {
  // Covers both directions along Z, the other axes, lengths other than 1 and a direction almost in
  // the xy plane, where the choice of a perpendicular helper axis could go wrong.
  const QmgVector3d dirs[] = {{0, 0, 1}, {0, 0, -3}, {1, 0, 0}, {0, 2, 0}, {1, 2, 3}, {-5, 0.1, 0.2}, {1, 1, 1e-9}};
  for (const QmgVector3d& d : dirs) {
    QmMatrix m;
    m.SetTranslation(1, 2, 3);
    ASSERT_TRUE(m.SetRotationFromDirection(d));
    const refm::Mat r = refm::FromKernel(m);
    // Orthonormal, right-handed, column 2 along d.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        long double dot = 0;
        for (int k = 0; k < 3; ++k) dot += r[k][i] * r[k][j];
        EXPECT_NEAR(static_cast<double>(dot), i == j ? 1.0 : 0.0, 1e-14);
      }
    // Orthonormal columns alone would also admit a mirrored frame with determinant -1.
    EXPECT_NEAR(m.GetDeterminant(), 1.0, 1e-14);
    const double len = std::sqrt(d.SquaredLength());
    ExpectNear({m.m_ad[8], m.m_ad[9], m.m_ad[10]}, d.m_dX / len, d.m_dY / len, d.m_dZ / len, 1e-15);
    ExpectNear(m.GetTranslation(), 1, 2, 3, 0);
  }
  QmMatrix m = Diag(2, 2, 2);
  const QmMatrix before = m;
  // A direction this short cannot be normalised reliably: it is refused and the matrix keeps its
  // values.
  EXPECT_FALSE(m.SetRotationFromDirection(QmgVector3d(1e-13, 0, 0)));
  EXPECT_TRUE(m.IsEqualWithin(before, 1e-300));

  // The axes are normalised one by one but not reordered or flipped: x, z, y is a left-handed set
  // and is taken as given.
  ASSERT_TRUE(m.SetRotationFromAxes({2, 0, 0}, {0, 0, 3}, {0, 4, 0}));
  ExpectNear({m.m_ad[4], m.m_ad[5], m.m_ad[6]}, 0, 0, 1, 0);
  ExpectNear({m.m_ad[8], m.m_ad[9], m.m_ad[10]}, 0, 1, 0, 0);
  const QmMatrix kept = m;
  EXPECT_FALSE(m.SetRotationFromAxes({1, 0, 0}, {0, 0, 0}, {0, 0, 1}));
  EXPECT_TRUE(m.IsEqualWithin(kept, 1e-300));
}

TEST(QmMatrix, AxisPlacementAndScaleOfDirectAndMirroredFrames) {
  const refm::Mat rot = refm::Rotation(0.6, 0.0, 0.8, 1.2);
  for (bool mirrored : {false, true}) {
    // The scale acts first, along the frame's own axes, so the columns are those of rot times 2, 3
    // and 5 or -5.
    refm::Mat m = refm::Multiply(refm::Translation(4, 5, 6), refm::Multiply(rot, refm::Scale(2, 3, mirrored ? -5 : 5)));
    const QmMatrix k = refm::ToKernel(m);
    QmgAxis2Placement p;
    QmgVector3d scale;
    ASSERT_TRUE(k.GetAxisPlacementAndScale(p, &scale, false));
    ExpectNear(p.m_origin, 4, 5, 6);
    ExpectNear(p.m_xAxis, static_cast<double>(rot[0][0]), static_cast<double>(rot[1][0]), static_cast<double>(rot[2][0]));
    ExpectNear(p.m_yAxis, static_cast<double>(rot[0][1]), static_cast<double>(rot[1][1]), static_cast<double>(rot[2][1]));
    // The third axis is always the right-handed one.
    ExpectNear(p.m_zAxis, static_cast<double>(rot[0][2]), static_cast<double>(rot[1][2]), static_cast<double>(rot[2][2]));
    // With the last argument false, the mirror shows as a negative third factor. With true, below,
    // the same frame reports 5 and the sign is lost.
    ExpectNear(scale, 2, 3, mirrored ? -5 : 5);
    ASSERT_TRUE(k.GetAxisPlacementAndScale(p, &scale, true));
    ExpectNear(scale, 2, 3, 5);
    EXPECT_TRUE(k.GetAxisPlacementAndScale(p, nullptr, true));
  }
  QmgAxis2Placement p;
  // A marker showing that the placement is untouched when a column of length zero makes the call
  // fail.
  p.m_origin = QmgVector3d(9, 9, 9);
  EXPECT_FALSE(Diag(0, 1, 1).GetAxisPlacementAndScale(p, nullptr, true));
  ExpectNear(p.m_origin, 9, 9, 9, 0);
}

TEST(QmMatrix, RemoveScale) {
  QmMatrix m = refm::ToKernel(refm::Multiply(refm::Rotation(1, 0, 0, 0.4), refm::Scale(2, 2, 2)));
  m.SetTranslation(2, 4, 6);
  EXPECT_TRUE(m.RemoveScale());
  uint8_t bits = 0;
  ASSERT_EQ(m.ComputeBehaviour(false, bits), 0);
  EXPECT_EQ(bits, 3);
  // The translation is divided by the scale of 2 along with the axes: (2, 4, 6) becomes (1, 2, 3).
  ExpectNear(m.GetTranslation(), 1, 2, 3);

  // A deviation of 1e-7 counts as scale 1 here and nothing is changed, a coarser limit than in
  // ComputeBehaviour, which still reports 1e-9.
  QmMatrix nearUnit = Diag(1 + 1e-7, 1, 1);
  nearUnit.SetTranslation(5, 5, 5);
  const QmMatrix before = nearUnit;
  EXPECT_TRUE(nearUnit.RemoveScale());
  EXPECT_TRUE(nearUnit.IsEqualWithin(before, 1e-300));

  QmMatrix flat = Diag(2, 0, 2);  // D = 0 counts as scale 1
  const QmMatrix flatBefore = flat;
  EXPECT_TRUE(flat.RemoveScale());
  EXPECT_TRUE(flat.IsEqualWithin(flatBefore, 1e-300));
}

TEST(QmMatrix, TransformBox2dBoundsTheImageOfTheBox) {
  const QmMatrix rot = refm::ToKernel(refm::Rotation(0, 0, 1, M_PI / 2));
  // Starts as a valid box away from the result, so extending it instead of replacing it would
  // leave a maximum of 8.
  QmBox2d out(7, 7, 8, 8);
  const QmBox2d& r = rot.TransformBox2d(QmBox2d(1, 2, 3, 5), out);
  EXPECT_EQ(&r, &out);
  // (1, 2) -> (-2, 1), (3, 5) -> (-5, 3).
  EXPECT_NEAR(out.m_min.m_dX, -5, 1e-15);
  EXPECT_NEAR(out.m_min.m_dY, 1, 1e-15);
  EXPECT_NEAR(out.m_max.m_dX, -2, 1e-15);
  EXPECT_NEAR(out.m_max.m_dY, 3, 1e-15);
  QmMatrix shift;
  shift.SetTranslation(10, 20, 0);
  // An empty box stays empty.
  shift.TransformBox2d(QmBox2d(), out);
  EXPECT_TRUE(out.IsEmpty());
  // Equality with a default box shows that the limits of the empty box were not shifted by 10 and
  // 20.
  EXPECT_EQ(out, QmBox2d());
  // Under a turn of 45 degrees the image of the unit square reaches the
  // images of all four corners: x in [-0.707, 0.707], y in [0, 1.414].
  const QmMatrix turn = refm::ToKernel(refm::Rotation(0, 0, 1, M_PI / 4));
  // The corners (0, 0) and (1, 1) both land on x = 0, so transforming only the minimum and maximum
  // would give a box of no width. The corners (1, 0) and (0, 1) supply x = h and x = -h.
  turn.TransformBox2d(QmBox2d(0, 0, 1, 1), out);
  const double h = std::sqrt(0.5);
  EXPECT_NEAR(out.m_min.m_dX, -h, 1e-15);
  EXPECT_NEAR(out.m_min.m_dY, 0, 1e-15);
  EXPECT_NEAR(out.m_max.m_dX, h, 1e-15);
  EXPECT_NEAR(out.m_max.m_dY, 2 * h, 1e-15);
}

TEST(QmMatrix, StreamOutput) {
  double a[16];
  for (int k = 0; k < 16; ++k) a[k] = k;
  std::ostringstream s;
  // Printed by rows although stored by columns, so the first line reads 0, 4, 8, 12. A newline
  // comes before the first row.
  s << QmMatrix(a);
  EXPECT_EQ(s.str(), "\n0\t4\t8\t12\n1\t5\t9\t13\n2\t6\t10\t14\n3\t7\t11\t15\n");
}

TEST(QmMatrix, SetMirrorReflectsAboutThePlane) {
  const struct {
    QmgVector3d point, normal;
  } planes[] = {{{0, 0, 3}, {0, 0, 2}},  {{1, 2, 3}, {1, 2, 2}},  {{-4, 0, 1}, {0.3, -1, 0.2}},
                // Normals perpendicular to (1, 1, 1): the plane x = y and others.
                {{0, 0, 0}, {1, -1, 0}}, {{2, 1, -3}, {1, 1, -2}}, {{0, 5, 0}, {0, 3, -3}}};
  for (const auto& pl : planes) {
    QmMatrix m;
    m.m_ad[7] = 0.5;  // the bottom row is kept
    ASSERT_TRUE(m.SetMirror(pl.point, pl.normal));
    EXPECT_EQ(m.m_ad[7], 0.5);
    // Cleared again because the marker would disturb the bottom row of m * m, which is compared
    // with the identity below.
    m.m_ad[7] = 0;
    // A cross product with the unit normal is perpendicular to it, so adding one to the plane's
    // point gives another point of the plane.
    const QmgVector3d u = pl.normal * (1.0 / std::sqrt(pl.normal.SquaredLength()));
    // Points of the plane stay, the normal flips, and the reflection is an involution.
    const QmgVector3d inPlane = pl.point + u.Cross(QmgVector3d(0.3, 0.5, 0.7)) * 2.0;
    QmgVector3d out;
    m.TransformPoint(inPlane, out);
    ExpectNear(out, inPlane.m_dX, inPlane.m_dY, inPlane.m_dZ, 1e-12);
    const QmgVector3d above = pl.point + u * 1.5;
    m.TransformPoint(above, out);
    const QmgVector3d below = pl.point - u * 1.5;
    ExpectNear(out, below.m_dX, below.m_dY, below.m_dZ, 1e-12);
    EXPECT_LT(refm::MaxDiff(refm::FromKernel(m * m), refm::Identity()), 1e-14);
    uint8_t bits = 0;
    ASSERT_EQ(m.ComputeBehaviour(false, bits), 0);
    // Only the mirror bit is tested, since the translation bit depends on the plane: z = 3 moves
    // the origin to z = 6, while a plane through the origin moves it nowhere.
    EXPECT_TRUE(bits & kQmBehaviourMirror);
  }
  // Degenerate constructions change nothing.
  QmMatrix m = Diag(2, 3, 4);
  const QmMatrix before = m;
  EXPECT_FALSE(m.SetMirror({0, 0, 0}, {0, 0, 0}));
  EXPECT_FALSE(m.SetMirror({1, 2, 3}, {1e-13, 0, 0}));
  EXPECT_TRUE(m.IsEqualWithin(before, 1e-300));
}
