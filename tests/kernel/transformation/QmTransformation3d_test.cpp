/*
 * Checks the Cartesian and general 3D transformations, and the factories that convert between
 * them, against long double matrices from the refm helpers. Most tests build an object, read its
 * matrix through MatrixOf and compare it with a product or hand-built matrix, so an error in the
 * kernel's own arithmetic cannot hide in the expected value. Two rules recur. A product or matrix
 * gets the Cartesian type only if a placement, positive scale factors and a mirror of the third
 * axis can express it. A cached inverse has to follow each change of its owner. The last test
 * swaps entries of a shared service table and puts them back.
 */
#include <gtest/gtest.h>

#include "transformation/QmTransformationStreamServices.h"

#include <cmath>
#include <sstream>
#include <string>

#include "core/QmCstPtr.h"
#include "kernel/transformation/ReferenceMatrix.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgTransformation.h"
#include "serialization/stream/QmSerialization.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "transformation/QmGeneralTransformation3d.h"
#include "transformation/QmMatrix.h"
#include "transformation/QmTransformationFactories.h"

namespace {

constexpr uint32_t kCartesianId = 1000061;
constexpr uint32_t kGeneralId = 1000575;

// The check on Init is non-fatal: a rejected frame marks a failure, but a placement is still
// returned and the caller runs on.
QmgAxis2Placement Frame(const QmgVector3d& origin, const QmgVector3d& x, const QmgVector3d& y) {
  QmgTransformation t;
  EXPECT_EQ(t.Init(origin, x, y, 0), 0u);
  return t.GetPlacement();
}

// The matrix [sx X | sy Y | m sz Z | O] built by hand.
refm::Mat CartesianByHand(const QmgAxis2Placement& p, const double s[3], bool mirror) {
  refm::Mat m = refm::Identity();
  const QmgVector3d axes[3] = {p.m_xAxis, p.m_yAxis, p.m_zAxis};
  for (int c = 0; c < 3; ++c) {
    // The mirror touches the third column alone: scale {1, 2, 3} with mirror gives the column
    // factors 1, 2 and -3. The factor is long double, so the expected entries carry less rounding
    // than the kernel's doubles.
    const long double f = s[c] * ((c == 2 && mirror) ? -1.0L : 1.0L);
    m[0][c] = axes[c].m_dX * f;
    m[1][c] = axes[c].m_dY * f;
    m[2][c] = axes[c].m_dZ * f;
  }
  m[0][3] = p.m_origin.m_dX;
  m[1][3] = p.m_origin.m_dY;
  m[2][3] = p.m_origin.m_dZ;
  return m;
}

// Reads the matrix through the base class, so the same helper serves both kinds of transformation
// and callers can compare them entry by entry.
refm::Mat MatrixOf(const QmTransformation3d& t) {
  QmMatrix m;
  EXPECT_EQ(t.GetMatrix(m), 0);
  return refm::FromKernel(m);
}

// Takes over a new transformation (count 0).
QmCstPtr<QmTransformation3d> Own(QmTransformation3d* t) { return QmCstPtr<QmTransformation3d>(t); }

// The two directions are perpendicular but not of unit length. Their cross product is (1, -1, 2),
// so the third axis has a nonzero part in each coordinate and a wrong mirror sign shows in three
// matrix entries.
const QmgAxis2Placement kTilted = Frame({1, -2, 3}, {1, 1, 0}, {-1, 1, 1});

}  // namespace

TEST(QmCartesianTransformation3d, ConstructionAndBehaviour) {
  const QmCartesianTransformation3d id;
  EXPECT_EQ(id.GetBehaviour(), 0);
  EXPECT_TRUE(id.IsIdentity());
  EXPECT_EQ(id.GetType(), kCartesianId);
  EXPECT_EQ(id.GetPRCType(), 202u);
  EXPECT_TRUE(id.IsKindOf(1000577));
  // Compared with exact zero: a default object must give the identity without rounding.
  EXPECT_EQ(refm::MaxDiff(MatrixOf(id), refm::Identity()), 0);

  struct Case {
    const char* name;
    QmgAxis2Placement placement;
    double scale[3];
    bool mirror;
    // Expected behaviour byte, a sum of bits: 1 translation, 2 rotation, 4 mirror, 8 uniform
    // scale, 16 non-uniform scale. The last row therefore expects 1 + 2 + 4 + 16 = 23. The two
    // scale bits exclude each other in these rows.
    uint8_t bits;
  } cases[] = {
      {"identity", QmgAxis2Placement(), {1, 1, 1}, false, 0},
      {"scale 1 + 1e-9 in z", QmgAxis2Placement(), {1, 1, 1 + 1e-9}, false, 16},
      {"scale 1 + 1e-13", QmgAxis2Placement(), {1 + 1e-13, 1, 1}, false, 0},
      {"uniform 2", QmgAxis2Placement(), {2, 2, 2}, false, 8},
      {"mirror", QmgAxis2Placement(), {1, 1, 1}, true, 4},
      {"translated", Frame({0, 0, 1e-11}, {1, 0, 0}, {0, 1, 0}), {1, 1, 1}, false, 1},
      {"below the translation tolerance", Frame({1e-13, 0, 0}, {1, 0, 0}, {0, 1, 0}), {1, 1, 1}, false, 0},
      {"tilted, scaled, mirrored", kTilted, {1, 2, 3}, true, 1 | 2 | 4 | 16},
  };
  for (const Case& c : cases) {
    const QmCartesianTransformation3d t(c.placement, c.scale, c.mirror);
    EXPECT_EQ(t.GetBehaviour(), c.bits) << c.name;
    // The bound is tighter than the tolerance behind the bits. A shift of 1e-13 sets no
    // translation bit, yet it must still appear in the matrix, since dropping it would give a
    // difference of 1e-13, above 1e-15. The same goes for the factor 1 + 1e-13.
    EXPECT_LT(refm::MaxDiff(MatrixOf(t), CartesianByHand(c.placement, c.scale, c.mirror)), 1e-15) << c.name;
  }

  // The uniform-scale constructor: exactly 1.0 is no scale, anything else is.
  EXPECT_EQ(QmCartesianTransformation3d(QmgAxis2Placement(), false, 1.0).GetBehaviour(), 0);
  // Unlike the constructor with three factors, which treats 1 + 1e-13 as no scale, this one
  // applies no tolerance. The factor must also be stored unrounded, which the exact comparison of
  // GetScale checks.
  const QmCartesianTransformation3d nearOne(QmgAxis2Placement(), true, 1.0 + 1e-15);
  EXPECT_EQ(nearOne.GetBehaviour(), 4 | 8);
  EXPECT_EQ(nearOne.GetScale().m_dY, 1.0 + 1e-15);
}

TEST(QmCartesianTransformation3d, MirrorFlipsTheThirdAxis) {
  const double s[3] = {2, 3, 4};
  const QmCartesianTransformation3d t(kTilted, s, true);
  const refm::Mat m = MatrixOf(t);
  EXPECT_NEAR(static_cast<double>(m[0][2]), -4 * kTilted.m_zAxis.m_dX, 1e-15);
  EXPECT_NEAR(static_cast<double>(m[1][2]), -4 * kTilted.m_zAxis.m_dY, 1e-15);
  EXPECT_NEAR(static_cast<double>(m[2][2]), -4 * kTilted.m_zAxis.m_dZ, 1e-15);
  EXPECT_TRUE(t.IsMirror());
  // This object receives only matrix entries, so its mirror answer has to come from them. The
  // upper-left determinant is 2 * 3 * -4 = -24, and negative means mirrored. The pure rotation
  // below has determinant +1.
  const QmGeneralTransformation3d g(refm::ToKernel(m));
  EXPECT_TRUE(g.IsMirror());
  EXPECT_FALSE(QmGeneralTransformation3d(refm::ToKernel(refm::Rotation(0, 0, 1, 2.0))).IsMirror());
  QmgVector3d signedScale;
  EXPECT_EQ(t.GetSignedScale(signedScale), 0u);
  // The stored factors stay positive; the signed form moves the mirror into z.
  EXPECT_EQ(signedScale, QmgVector3d(2, 3, -4));
}

TEST(QmCartesianTransformation3d, ScaleMembers) {
  QmCartesianTransformation3d t;
  t.SetUniformScale(3.0);
  EXPECT_EQ(t.GetBehaviour(), 8);
  double s = 0;
  EXPECT_EQ(t.GetUniformScale(s), 0u);
  EXPECT_EQ(s, 3.0);
  EXPECT_EQ(t.GetMaxScale(), 3.0);
  t.SetScale({1, 5, 2});
  EXPECT_EQ(t.GetBehaviour(), 16);
  EXPECT_TRUE(t.IsNonUniformScale());
  // The call reports failure but still writes its output: s becomes 5, the largest of {1, 5, 2}.
  // Callers therefore have to look at the status, not at whether the value changed.
  EXPECT_EQ(t.GetUniformScale(s), 0xFFFFFFFFu);
  EXPECT_EQ(s, 5.0);
  EXPECT_EQ(t.GetMaxScale(), 5.0);
  t.SetUniformScale(1.0 + 1e-14);  // equal to 1 within the relative tolerance
  EXPECT_EQ(t.GetBehaviour(), 0);
  EXPECT_FALSE(t.HasScale());
  EXPECT_EQ(t.SetMirror(true), 4);
  // Setting the flag twice gives 4 both times, so it is an assignment and not a toggle.
  EXPECT_EQ(t.SetMirror(true), 4);
  EXPECT_EQ(t.SetMirror(false), 0);
  // Six decimals are printed, so this text would be the same whether 1 or 1 + 1e-14 is stored.
  EXPECT_EQ(t.FormatScale(), "1.000000, 1.000000, 1.000000");
  t.SetScale({0.5, 2, 12.25});
  EXPECT_EQ(t.FormatScale(), "0.500000, 2.000000, 12.250000");
}

TEST(QmCartesianTransformation3d, TransformVectorAndInverse) {
  const double s[3] = {2, 0.5, 3};
  const QmCartesianTransformation3d t(kTilted, s, true);
  const refm::Mat m = CartesianByHand(kTilted, s, true);
  const QmgVector3d p(0.3, -1.7, 2.2);
  // Without translation the input is handled as a direction, with it as a point. Both modes must
  // be undone by the inverse call that gets the same flag.
  for (bool withTranslation : {false, true}) {
    QmgVector3d v = p;
    EXPECT_EQ(t.TransformVector(v, withTranslation), 0);
    for (int r = 0; r < 3; ++r) {
      const long double e = m[r][0] * p.m_dX + m[r][1] * p.m_dY + m[r][2] * p.m_dZ + (withTranslation ? m[r][3] : 0);
      // Indexing from m_dX relies on the three coordinates lying one after another in memory, in
      // the order x, y, z.
      EXPECT_NEAR((&v.m_dX)[r], static_cast<double>(e), 1e-14);
    }
    EXPECT_EQ(t.InverseTransformPoint(v, withTranslation), 0u);
    EXPECT_NEAR(v.m_dX, p.m_dX, 1e-14);
    EXPECT_NEAR(v.m_dY, p.m_dY, 1e-14);
    EXPECT_NEAR(v.m_dZ, p.m_dZ, 1e-14);
  }
  QmMatrix* inverse = nullptr;
  EXPECT_EQ(t.GetInverseMatrix(inverse), 0u);
  ASSERT_NE(inverse, nullptr);
  // The pointer handed out is the object's own cache and not a copy, so the caller must not delete
  // it.
  EXPECT_EQ(inverse, t.GetCachedInverse());
  EXPECT_LT(refm::MaxDiff(refm::Multiply(refm::FromKernel(*inverse), m), refm::Identity()), 1e-14);
}

TEST(QmCartesianTransformation3d, SingularTransformationHasNoInverse) {
  // A zero y factor flattens space onto a plane, so no inverse exists although the placement
  // itself is regular.
  const double s[3] = {1, 0, 1};
  const QmCartesianTransformation3d t(QmgAxis2Placement(), s, false);
  // Emptied first, so that the entry read further down can only come from the failing calls in
  // this test.
  QmKGeomClearTrace();
  QmMatrix* inverse = nullptr;
  EXPECT_EQ(t.GetInverseMatrix(inverse), 0xFFFFFFFFu);
  EXPECT_EQ(inverse, nullptr);
  EXPECT_EQ(t.GetCachedInverse(), nullptr);
  QmgVector3d v(1, 2, 3);
  EXPECT_EQ(t.InverseTransformPoint(v, true), 0xFFFFFFFFu);
  // A failed inverse leaves the point as it was instead of half transformed.
  EXPECT_EQ(v, QmgVector3d(1, 2, 3));
  QmKGeomTraceEntry last;
  ASSERT_TRUE(QmKGeomLastTrace(&last));
  EXPECT_EQ(last.status, 0xFFFFFFFFu);
  EXPECT_EQ(std::u16string(last.source), u"transformation/cartesiantransformation3d");

  // Composing with a singular one changes nothing.
  const double s2[3] = {2, 2, 2};
  QmCartesianTransformation3d regular(kTilted, s2, false);
  // Kept as the reference for the unchanged check, and reused as a regular operand for the
  // opposite order.
  const QmCartesianTransformation3d before(regular);
  EXPECT_FALSE(regular.ComposeInPlace(t));
  EXPECT_TRUE(regular == before);
  QmCartesianTransformation3d singular(t);
  // The in-place call refuses a singular operand on either side.
  EXPECT_FALSE(singular.ComposeInPlace(before));
  EXPECT_TRUE(singular == t);
  // Compose still gives the product, as a general transformation.
  QmCstPtr<QmTransformation3d> product = Own(before.Compose(t));
  ASSERT_TRUE(product);
  // The columns of this product are perpendicular, one of them being zero, and still the type is
  // general: perpendicular columns are not enough, the factors must also be nonzero.
  EXPECT_EQ(product->GetType(), kGeneralId);
  EXPECT_LT(refm::MaxDiff(MatrixOf(*product), refm::Multiply(MatrixOf(before), MatrixOf(t))), 1e-14);
}

// Whether the columns of the upper-left block are mutually perpendicular
// (relative to their lengths): the products a placement with scale factors
// can stand for.
bool HasPerpendicularColumns(const refm::Mat& m) {
  // Squared column lengths; the root is taken only once, in the comparison below.
  long double length[3] = {0, 0, 0};
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) length[c] += m[r][c] * m[r][c];
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b) {
      long double dot = 0;
      for (int r = 0; r < 3; ++r) dot += m[r][a] * m[r][b];
      // Compares the cosine of the angle between two columns with 1e-9, multiplied out to avoid a
      // division. For diag(2, 1, 1) times a 45 degree turn, the first two columns have the dot
      // product -1.5 and squared length 2.5 each, a cosine of -0.6, so the answer is false. A zero
      // column gives 0 > 0 and passes as perpendicular.
      if (std::fabs(static_cast<double>(dot)) > 1e-9 * std::sqrt(static_cast<double>(length[a] * length[b])))
        return false;
    }
  return true;
}

TEST(QmCartesianTransformation3d, CompositionMatchesTheMatrixProduct) {
  const double s1[3] = {2, 2, 2}, s2[3] = {1, 1, 1}, s3[3] = {0.5, 0.5, 0.5}, s4[3] = {2, 1, 1}, s5[3] = {1, 2, 3};
  const QmgAxis2Placement rotation45 =
      Frame({0, 0, 0}, {std::sqrt(0.5), std::sqrt(0.5), 0}, {-std::sqrt(0.5), std::sqrt(0.5), 0});
  const QmgAxis2Placement quarterTurn = Frame({3, 0, 0}, {0, 1, 0}, {-1, 0, 0});
  // Entries 0, 1, 4, 5 and 6 are addressed by index after the loops. A new entry belongs at the
  // end, otherwise those checks use other operands.
  const QmCartesianTransformation3d cases[] = {
      QmCartesianTransformation3d(kTilted, s1, false),
      QmCartesianTransformation3d(Frame({0, 5, 0}, {0, 0, 1}, {1, 0, 0}), s2, true),
      QmCartesianTransformation3d(Frame({-1, 0, 2}, {1, -1, 2}, {0, 1, 3}), s3, false),
      QmCartesianTransformation3d(),
      // Non-uniform scales: with a rotation their product has no Cartesian
      // form; with a quarter turn or a shift it keeps one.
      QmCartesianTransformation3d(QmgAxis2Placement(), s4, false),
      QmCartesianTransformation3d(rotation45, s2, false),
      QmCartesianTransformation3d(quarterTurn, s2, false),
      QmCartesianTransformation3d(kTilted, s5, true),
  };
  int general = 0;
  for (const auto& a : cases)
    for (const auto& b : cases) {
      // a.Compose(b) stands for the matrix A * B: a point goes through b first and then through a.
      // The order matters for the type too. Scale after a 45 degree turn is general, while the
      // turn after the scale keeps perpendicular columns.
      const refm::Mat expected = refm::Multiply(MatrixOf(a), MatrixOf(b));
      QmCstPtr<QmTransformation3d> c = Own(a.Compose(b));
      ASSERT_TRUE(c);
      EXPECT_LT(refm::MaxDiff(MatrixOf(*c), expected), 1e-13);
      if (!HasPerpendicularColumns(expected)) {
        // Counted so that the check after the loops can prove this branch ran; otherwise a change
        // to the cases could silently drop the general products from the test.
        ++general;
        EXPECT_EQ(c->GetType(), kGeneralId);
        continue;
      }
      EXPECT_EQ(c->GetType(), kCartesianId);
      const auto& cart = static_cast<const QmCartesianTransformation3d&>(*c);
      // Two mirrors cancel, so the product is mirrored only if exactly one operand is.
      EXPECT_EQ(cart.IsMirror(), a.IsMirror() != b.IsMirror());
      // The translation, mirror and scale bits agree with the matrix's own
      // classification (the rotation bit of a placement looks at X and Y
      // only).
      uint8_t bits = 0;
      ASSERT_EQ(refm::ToKernel(expected).ComputeBehaviour(false, bits), 0);
      // 0x1D is 16 + 8 + 4 + 1, which leaves out just the rotation bit 2.
      EXPECT_EQ(cart.GetBehaviour() & 0x1D, bits & 0x1D);
      // The cached inverse is the inverse of the product, and it agrees
      // with the placement and scale: a point mapped forward comes back.
      ASSERT_NE(cart.GetCachedInverse(), nullptr);
      // The product carries its inverse already, before one has been asked for. It is multiplied
      // with the independently computed product, so a wrong order of the two inverses shows up.
      EXPECT_LT(refm::MaxDiff(refm::Multiply(refm::FromKernel(*cart.GetCachedInverse()), expected), refm::Identity()),
                1e-13);
      QmgVector3d p(1, 1, 0);
      cart.TransformVector(p, true);
      ASSERT_EQ(cart.InverseTransformPoint(p, true), 0u);
      EXPECT_LT(std::sqrt((p - QmgVector3d(1, 1, 0)).SquaredLength()), 1e-12);
    }
  EXPECT_GT(general, 0);
  // Composing leaves both operands unchanged.
  const QmCartesianTransformation3d a0(cases[0]), b0(cases[1]);
  QmCstPtr<QmTransformation3d> c = Own(cases[0].Compose(cases[1]));
  EXPECT_TRUE(a0 == cases[0]);
  EXPECT_TRUE(b0 == cases[1]);
  // In place, a product without a Cartesian form leaves this unchanged
  // and says so.
  QmCartesianTransformation3d scaled(cases[4]);
  EXPECT_FALSE(scaled.ComposeInPlace(cases[5]));
  EXPECT_TRUE(scaled == cases[4]);
  // A quarter turn only swaps the scaled directions. The columns become (0, 1, 0), (-2, 0, 0) and
  // (0, 0, 1), still perpendicular, with the factors 1, 2 and 1.
  EXPECT_TRUE(scaled.ComposeInPlace(cases[6]));
}

TEST(QmCartesianTransformation3d, SettersDropTheCachedInverse) {
  const double s[3] = {1, 1, 1};
  QmCartesianTransformation3d t(kTilted, s, false);
  const QmgVector3d point(2, 4, 6);
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*change)(QmCartesianTransformation3d&);
  };
  const Case cases[] = {
      {"uniform scale", [](QmCartesianTransformation3d& x) { x.SetUniformScale(2); }},
      {"scale", [](QmCartesianTransformation3d& x) { x.SetScale(QmgVector3d(1, 1, 3)); }},
      {"mirror", [](QmCartesianTransformation3d& x) { x.SetMirror(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh copy, so the changes do not add up.
    QmCartesianTransformation3d changed(t);
    QmgVector3d v = point;
    ASSERT_EQ(changed.InverseTransformPoint(v, true), 0u);  // builds the cache
    c.change(changed);
    // The inverse of the changed transformation, not of the old one.
    v = point;
    ASSERT_EQ(changed.InverseTransformPoint(v, true), 0u);
    // Inverse first, then forward, must return to the point. With a stale inverse and the new
    // scale 2, the offset (1, 6, 3) from the origin (1, -2, 3) would be doubled and the result
    // would be (3, 10, 9) instead of (2, 4, 6).
    changed.TransformVector(v, true);
    EXPECT_LT(std::sqrt((v - point).SquaredLength()), 1e-12);
    // Composing through the cache keeps the new scale and mirror.
    QmCartesianTransformation3d shift(Frame({5, 0, 0}, {1, 0, 0}, {0, 1, 0}), s, false);
    // Has to be computed before the in-place call, which overwrites the left operand. A pure shift
    // on the right leaves the columns alone, so the call succeeds even for the factors 1, 1, 3.
    const refm::Mat expected = refm::Multiply(MatrixOf(changed), MatrixOf(shift));
    ASSERT_TRUE(changed.ComposeInPlace(shift));
    EXPECT_LT(refm::MaxDiff(MatrixOf(changed), expected), 1e-13);
  }
}

TEST(QmCartesianTransformation3d, CompositionWithAGeneralTransformationIsGeneral) {
  const double s[3] = {1, 2, 3};
  const QmCartesianTransformation3d a(kTilted, s, false);
  QmMatrix shear;
  // Storage is by columns: index 4 is row 0, column 1, so x gains 0.5 * y. Index 3 is row 3,
  // column 0, in the bottom row, so the matrix is not affine either.
  shear.m_ad[4] = 0.5;
  shear.m_ad[3] = 0.1;
  const QmGeneralTransformation3d g(shear);
  QmCstPtr<QmTransformation3d> ag = Own(a.Compose(g));
  ASSERT_TRUE(ag);
  EXPECT_EQ(ag->GetType(), kGeneralId);
  EXPECT_LT(refm::MaxDiff(MatrixOf(*ag), refm::Multiply(MatrixOf(a), refm::FromKernel(shear))), 1e-14);
  QmCstPtr<QmTransformation3d> ga = Own(g.Compose(a));
  EXPECT_EQ(ga->GetType(), kGeneralId);
  EXPECT_LT(refm::MaxDiff(MatrixOf(*ga), refm::Multiply(refm::FromKernel(shear), MatrixOf(a))), 1e-14);
}

TEST(QmTransformationFactories, CreateTransformationFromMatrix) {
  {
    QmCstPtr<QmTransformation3d> t = Own(CreateTransformationFromMatrix(refm::ToKernel(refm::Scale(1, 1, -1))));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetType(), kCartesianId);
    // The placement keeps the unit X and Y axes: only the mirror bit.
    EXPECT_EQ(static_cast<QmCartesianTransformation3d&>(*t).GetBehaviour(), 4);
    EXPECT_LT(refm::MaxDiff(MatrixOf(*t), refm::Scale(1, 1, -1)), 1e-15);
  }
  // Rotations, scales, mirrors and translations come back exactly as they went in.
  const refm::Mat affine[] = {
      refm::Identity(),
      refm::Multiply(refm::Translation(1, 2, 3), refm::Rotation(0, 0.6, 0.8, 0.9)),
      refm::Multiply(refm::Rotation(1, 0, 0, -2.0), refm::Scale(2, 3, -4)),
      refm::Multiply(refm::Translation(-7, 0, 1), refm::Scale(-1, 1, 1)),
  };
  for (const refm::Mat& m : affine) {
    QmCstPtr<QmTransformation3d> t = Own(CreateTransformationFromMatrix(refm::ToKernel(m)));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetType(), kCartesianId);
    // The mirror in x is the hard case, since the Cartesian form can only flip the third axis.
    // With positive factors it takes X = (-1, 0, 0) and Y = (0, 1, 0), whose cross product is (0,
    // 0, -1); the mirror turns that back to (0, 0, 1).
    EXPECT_LT(refm::MaxDiff(MatrixOf(*t), m), 1e-14);
  }
  QmMatrix shear;
  shear.m_ad[4] = 1;
  QmCstPtr<QmTransformation3d> s = Own(CreateTransformationFromMatrix(shear));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->GetType(), kGeneralId);
  QmMatrix homogeneous;
  // Index 15 is the bottom right entry. A value other than 1 there has no place in a placement
  // with scale factors.
  homogeneous.m_ad[15] = 2;
  EXPECT_EQ(Own(CreateTransformationFromMatrix(homogeneous))->GetType(), kGeneralId);
  // A volume below the tolerance: no Cartesian form, kept as a matrix.
  QmCstPtr<QmTransformation3d> tiny = Own(CreateTransformationFromMatrix(refm::ToKernel(refm::Scale(1e-5, 1e-5, 1e-5))));
  ASSERT_TRUE(tiny);
  EXPECT_EQ(tiny->GetType(), kGeneralId);
  // A determinant of exactly zero gives null, whereas the tiny but regular matrix above, with
  // determinant 1e-15, is kept as a general one. Callers have to expect null.
  EXPECT_EQ(CreateTransformationFromMatrix(refm::ToKernel(refm::Scale(1, 0, 1))), nullptr);
}

TEST(QmTransformationFactories, CartesianFromAxesAndFromGeneral) {
  // Four triples: the X, Y and Z axes and then the origin. Each axis has length 2, which becomes
  // the uniform scale, and X cross Y points along +Z, so no mirror bit is expected.
  const double axes[12] = {0, 2, 0, -2, 0, 0, 0, 0, 2, 1, 2, 3};
  QmCstPtr<QmCartesianTransformation3d> t = CreateCartesianTransformationFromAxes(axes, 1e-12);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->GetBehaviour(), 1 | 2 | 8);
  EXPECT_EQ(t->GetReferenceCount(), 1u);
  // The third axis has length 1e-13, below the tolerance 1e-12 passed in, so no object is created.
  const double flat[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1e-13, 0, 0, 0};
  EXPECT_EQ(CreateCartesianTransformationFromAxes(flat, 1e-12), nullptr);
  const double mirrored[12] = {1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 0};
  QmCstPtr<QmCartesianTransformation3d> m = CreateCartesianTransformationFromAxes(mirrored, 1e-12);
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->IsMirror());

  const refm::Mat rm = refm::Multiply(refm::Translation(3, 2, 1), refm::Multiply(refm::Rotation(0, 0, 1, 0.7), refm::Scale(1, 2, -3)));
  const QmGeneralTransformation3d g(refm::ToKernel(rm));
  QmCstPtr<QmCartesianTransformation3d> c;
  // The function returns its own output argument, which lets a caller go on with the result in the
  // same expression.
  EXPECT_EQ(&g.GetCartesianTransformation(c), &c);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->GetReferenceCount(), 1u);
  EXPECT_TRUE(c->IsMirror());
  EXPECT_LT(refm::MaxDiff(MatrixOf(*c), rm), 1e-14);
  QmMatrix shear;
  shear.m_ad[8] = 0.3;
  // The pointer still holds the earlier result here; a shear (x gains 0.3 * z) must reset it to
  // null rather than leave the old object in place.
  EXPECT_EQ(QmGeneralTransformation3d(shear).GetCartesianTransformation(c).Get(), nullptr);
  EXPECT_EQ(QmGeneralTransformation3d(refm::ToKernel(refm::Scale(1, 0, 1))).CreateCartesianTransformation(), nullptr);
  const QmCartesianTransformation3d self(kTilted, true, 2.0);
  self.GetCartesianTransformation(c);
  ASSERT_TRUE(c);
  // A separate object is required: self is a local variable, which a counted pointer must not take
  // over.
  EXPECT_NE(c.Get(), &self);
  EXPECT_TRUE(*c == self);

  // The factor is the cube root of the absolute determinant: 2 * 4 * 1 = 8 gives 2. A singular
  // matrix yields 1 instead of 0.
  EXPECT_DOUBLE_EQ(ComputeMatrixScaleFactor(refm::ToKernel(refm::Scale(2, 4, -1))), 2.0);
  EXPECT_EQ(ComputeMatrixScaleFactor(refm::ToKernel(refm::Scale(2, 0, 1))), 1.0);
  // For the general kind this is the cube root of 1 * 2 * 3, about 1.82, and not the largest
  // factor 3. The Cartesian kind returns the largest one, 5 for {1, 5, 2}.
  EXPECT_DOUBLE_EQ(g.GetMaxScale(), std::cbrt(6.0));
}

TEST(QmTransformation3d, IdentityWithinTolerances) {
  struct Case {
    const char* name;
    QmgAxis2Placement placement;
    double scale;
    bool mirror;
    // Holds for the Cartesian kind only; the general kind gets its own expectation inside the
    // loop.
    bool expected;
  } cases[] = {
      {"identity", QmgAxis2Placement(), 1, false, true},
      {"small shift", Frame({1e-4, 0, 0}, {1, 0, 0}, {0, 1, 0}), 1, false, true},
      {"large shift", Frame({1e-2, 0, 0}, {1, 0, 0}, {0, 1, 0}), 1, false, false},
      {"turned by 0.5 degree", Frame({0, 0, 0}, {1, std::tan(0.5 * M_PI / 180), 0}, {0, 1, 0}), 1, false, true},
      {"turned by 2 degrees", Frame({0, 0, 0}, {1, std::tan(2 * M_PI / 180), 0}, {0, 1, 0}), 1, false, false},
      {"slightly scaled", QmgAxis2Placement(), 1.0001, false, true},
      {"scaled", QmgAxis2Placement(), 1.1, false, false},
      {"mirror", QmgAxis2Placement(), 1, true, false},
  };
  // The angle is in degrees, as the rows with 0.5 and 2 degrees on either side of 1.0 show.
  const double distance = 1e-3, angle = 1.0, scaleTol = 1e-3;
  for (const Case& c : cases) {
    const QmCartesianTransformation3d t(c.placement, c.mirror, c.scale);
    EXPECT_EQ(t.IsIdentityWithin(distance, angle, scaleTol), c.expected) << c.name;
    QmMatrix m;
    t.GetMatrix(m);
    // The general form uses the matrix entries against distance (the
    // angle plays no part).
    const QmGeneralTransformation3d g(m);
    // The two kinds can disagree. A turn by 0.5 degree passes the Cartesian angle test, but puts
    // about sin(0.5 degree) = 0.0087 into the matrix, more than the distance 0.001, so the general
    // form is not an identity.
    const bool generalExpected = !c.mirror && std::fabs(std::cbrt(std::fabs(m.GetDeterminant())) - 1) <= scaleTol &&
                                 m.IsEqualWithin(QmMatrix(), distance);
    EXPECT_EQ(g.IsIdentityWithin(distance, angle, scaleTol), generalExpected) << c.name;
  }
  // Zero tolerances are still met by the exact identity, so the limits are inclusive.
  EXPECT_TRUE(QmGeneralTransformation3d().IsIdentityWithin(0.0, 0.0, 0.0));
}

TEST(QmTransformation3d, EqualityWithinATolerance) {
  const double s[3] = {1, 2, 3};
  const QmCartesianTransformation3d a(kTilted, s, false);
  // The deviation of 1e-9 lies between the tolerances 1e-10 and 1e-8 used below, so one comparison
  // must fail and the other pass.
  const double s2[3] = {1, 2, 3 + 1e-9};
  const QmCartesianTransformation3d nearA(kTilted, s2, false);
  const QmCartesianTransformation3d mirrorA(kTilted, s, true);
  EXPECT_TRUE(a.IsEqual(a));
  EXPECT_FALSE(a.IsEqual(nearA));
  EXPECT_TRUE(a.IsEqualWithin(nearA, 1e-8));
  EXPECT_FALSE(a.IsEqualWithin(nearA, 1e-10));
  // The mirror flips a third column of length 3, whose z entry of about 2.45 changes by about 4.9,
  // well beyond the tolerance of 1.0.
  EXPECT_FALSE(a.IsEqualWithin(mirrorA, 1.0));
  QmMatrix m;
  a.GetMatrix(m);
  const QmGeneralTransformation3d g(m);
  // Comparing different kinds has to work from both sides, with either one as the left operand.
  EXPECT_TRUE(a.IsEqualWithin(g, 1e-15));
  EXPECT_TRUE(g.IsEqualWithin(a, 1e-15));
  EXPECT_FALSE(g.IsEqualWithin(nearA, 1e-10));
  EXPECT_TRUE(g.IsEqualWithin(nearA, 1e-8));
}

TEST(QmTransformation3d, CopiesAndClonesAreIndependent) {
  const double s[3] = {2, 2, 2};
  QmCartesianTransformation3d a(kTilted, s, false);
  QmMatrix* inverse = nullptr;
  // Builds the cache first; without it the copy would have no inverse to duplicate.
  ASSERT_EQ(a.GetInverseMatrix(inverse), 0u);
  const QmCartesianTransformation3d copy(a);
  ASSERT_NE(copy.GetCachedInverse(), nullptr);
  // The copy needs its own inverse matrix: with a shared one, changing or destroying one object
  // would affect the other.
  EXPECT_NE(copy.GetCachedInverse(), a.GetCachedInverse());
  EXPECT_TRUE(copy.GetCachedInverse()->IsEqual(*a.GetCachedInverse()));
  EXPECT_EQ(copy.GetReferenceCount(), 0u);

  QmCstPtr<QmTransformation3d> clone = Own(a.Clone());
  ASSERT_TRUE(clone);
  auto& c = static_cast<QmCartesianTransformation3d&>(*clone);
  c.SetUniformScale(5);
  const refm::Mat expected = refm::Multiply(MatrixOf(c), MatrixOf(copy));
  EXPECT_TRUE(c.ComposeInPlace(copy));
  EXPECT_LT(refm::MaxDiff(MatrixOf(c), expected), 1e-12);
  // The clone has been rescaled and composed by now, so this shows that nothing reached back into
  // the source.
  EXPECT_TRUE(a == copy);

  QmCartesianTransformation3d assigned;
  assigned = a;
  EXPECT_TRUE(assigned == a);
  EXPECT_NE(assigned.GetCachedInverse(), nullptr);
  // Self-assignment must not release the cached inverse before reading it.
  assigned = assigned;
  EXPECT_TRUE(assigned == a);

  QmMatrix shear;
  shear.m_ad[4] = 2;
  QmGeneralTransformation3d g(shear);
  QmCstPtr<QmTransformation3d> gclone = Own(g.Clone());
  static_cast<QmGeneralTransformation3d&>(*gclone).m_sMatrix.m_ad[4] = 3;
  EXPECT_EQ(g.m_sMatrix.m_ad[4], 2);
  g = a;  // any kind: through its matrix
  QmMatrix am;
  a.GetMatrix(am);
  EXPECT_TRUE(g.m_sMatrix.IsEqual(am));
  QmgVector3d v(1, 1, 1), w(1, 1, 1);
  g.TransformVector(v, true);
  a.TransformVector(w, true);
  EXPECT_NEAR(v.m_dX, w.m_dX, 1e-14);
  EXPECT_NEAR(v.m_dY, w.m_dY, 1e-14);
  EXPECT_NEAR(v.m_dZ, w.m_dZ, 1e-14);
}

TEST(QmCartesianTransformation3d, ComparisonOperators) {
  const double s[3] = {1, 1, 1};
  QmgAxis2Placement p = kTilted;
  const QmCartesianTransformation3d a(p, s, false);
  QmgAxis2Placement q = p;
  q.m_yAxis = QmgVector3d(9, 9, 9);  // Y is not compared
  EXPECT_TRUE(a == QmCartesianTransformation3d(q, s, false));
  EXPECT_FALSE(a == QmCartesianTransformation3d(p, s, true));
  // Nothing may be less than itself, as sorted containers and algorithms require.
  EXPECT_FALSE(a < a);
  // Origins ordered by z first.
  const QmCartesianTransformation3d lowZ(Frame({5, 5, 0}, {1, 0, 0}, {0, 1, 0}), s, false);
  const QmCartesianTransformation3d highZ(Frame({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), s, false);
  // The origins are (5, 5, 0) and (0, 0, 1). An order that looked at x or y first would give the
  // opposite answer.
  EXPECT_TRUE(lowZ < highZ);
  EXPECT_FALSE(highZ < lowZ);
  // Equal placements: the scale, then the behaviour byte decide.
  const double s2[3] = {2, 1, 1};
  EXPECT_TRUE(QmCartesianTransformation3d(p, s, false) < QmCartesianTransformation3d(p, s2, false));
  // Placement and scale are equal, so the byte decides: 1 + 2 = 3 without the mirror against 7
  // with it.
  EXPECT_TRUE(QmCartesianTransformation3d(p, s, false) < QmCartesianTransformation3d(p, s, true));
}

TEST(QmTransformation3d, StreamOutput) {
  const double s[3] = {1, 2, 3};
  const QmCartesianTransformation3d c(QmgAxis2Placement(), s, false);
  std::ostringstream dump;
  // The cast selects the output operator: through the base class the members are dumped by name,
  // while the derived type further down prints a heading and readable labels.
  dump << static_cast<const QmTransformation3d&>(c);
  const std::string text = dump.str();
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(text.rfind("\nm_sAxis2Placement\t", 0), 0u) << text;
  EXPECT_NE(text.find("\nm_sScale\t1.000000, 2.000000, 3.000000\n"), std::string::npos) << text;
  EXPECT_NE(text.find("m_ucBehaviour\t16\n"), std::string::npos) << text;
  std::ostringstream own;
  own << c;
  EXPECT_EQ(own.str().rfind("QmCartesianTransformation3d\n", 0), 0u);
  EXPECT_NE(own.str().find("\tScale: 1.000000, 2.000000, 3.000000"), std::string::npos);

  std::ostringstream g;
  g << QmGeneralTransformation3d();
  // The identity is symmetric, so this text does not show whether rows or columns are written per
  // line.
  EXPECT_EQ(g.str(), "QmGeneralTransformation3d\n\n1\t0\t0\t0\n0\t1\t0\t0\n0\t0\t1\t0\n0\t0\t0\t1\n\n");
  std::ostringstream gd;
  gd << static_cast<const QmTransformation3d&>(QmGeneralTransformation3d());
  EXPECT_EQ(gd.str(), "\nm_sMatrix\t\n1\t0\t0\t0\n0\t1\t0\t0\n0\t0\t1\t0\n0\t0\t0\t1\n\n");
}

TEST(QmTransformation3d, StreamSlotsWaitForTheirBodies) {
  // Without registered serialization bodies the slots say "not implemented".
  // The serialization registers its bodies when the library loads: they
  // are taken out for the check and the table restored after.
  const QmTransformationStreamServices registered = TransformationStreamServices();
  TransformationStreamServices().cartesianSerializePRC = nullptr;
  TransformationStreamServices().generalSerializePRC = nullptr;
  TransformationStreamServices().writeByPlugin = nullptr;
  QmCartesianTransformation3d c;
  QmGeneralTransformation3d g;
  QmSerialization writer;
  EXPECT_EQ(c.SerializePRC(writer), 22u);
  EXPECT_EQ(g.SerializePRC(writer), 22u);
  EXPECT_EQ(c.WriteByPlugin(nullptr), -1);
  // The checks above are non-fatal, so this line is reached even when one fails; a fatal one would
  // return early and leave the slots empty for later tests.
  TransformationStreamServices() = registered;
}
