// Mapping objects and their projections of points to texture coordinates,
// the signed angle they use, and the texture transformation.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "graphic/ComputeAngleBetweenVectors.h"
#include "graphic/QmMappingOperator.h"
#include "graphic/QmMappingType.h"
#include "graphic/QmTextureTransformation.h"
#include "qmkgeom/QmKGeomTrace.h"

namespace {

// Checks how mapping operators turn a point and a normal into texture coordinates, and how texture
// transformations build and compare their matrices. Frame and Identity build the coordinate
// system, and Operator makes a mapping operator from a projection code and such a frame. The
// expected values are small enough to work out by hand. Outputs are often preset to odd values, so
// that a call which should leave them alone can be told from one that writes.
QmCstPtr<QmCartesianTransformation3d> Frame(const QmgVector3d& x, const QmgVector3d& y, const QmgVector3d& z,
                                            const QmgVector3d& origin, double scale = 1.0) {
  QmgAxis2Placement placement;
  placement.m_xAxis = x;
  placement.m_yAxis = y;
  placement.m_zAxis = z;
  placement.m_origin = origin;
  const double s[3] = {scale, scale, scale};
  return QmCstPtr<QmCartesianTransformation3d>(new QmCartesianTransformation3d(placement, s, false));
}

QmCstPtr<QmCartesianTransformation3d> Identity() { return Frame({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}); }

// Creation succeeds with unknown codes and with a null frame as well; those cases show up later,
// when the operator projects or is compared. The returned pointer takes over the raw object the
// creator hands out.
QmCstPtr<QmMappingOperator> Operator(uint32_t code, const QmCstPtr<QmCartesianTransformation3d>& frame) {
  QmMappingOperator* made = nullptr;
  EXPECT_EQ(CreateMappingOperator(3, code, frame, made), 0);
  return QmCstPtr<QmMappingOperator>(made);
}

TEST(QmTextureMapping, ProjectionsInTheIdentityFrame) {
  const float halfPi = static_cast<float>(std::numbers::pi / 2);
  // Code 2 gives the angle about Z as a share of a full turn: (0,1,5) lies at 90 degrees, so u is
  // 0.25 and v is the height 5. Codes 8 and 9 give an arc length instead: (0,2,0) is a quarter
  // turn at radius 2, so u is 2 * pi/2 = pi. For code 8 the normal, not the point, chooses between
  // side and caps.
  const struct {
    uint32_t code;
    float p[3], n[3];
    float u, v;
  } cases[] = {
      {1, {1, 2, 3}, {0, 0, 1}, 1, 2},
      {2, {0, 1, 5}, {0, 0, 1}, 0.25f, 5},
      {3, {0, 0, 1}, {0, 0, 1}, 0.5f, 1},
      {3, {1, 0, 0}, {0, 0, 1}, 0.5f, 0.5f},
      // At the centre itself the sphere gives the middle of the texture.
      {3, {0, 0, 0}, {0, 0, 1}, 0.5f, 0.5f},
      {8, {0, 1, 3}, {0, 1, 0}, halfPi, 3},  // side
      {8, {2, 3, 4}, {0, 0, 1}, 2, 3},       // top cap
      {8, {2, 3, 4}, {0, 0, -1}, -2, 3},     // bottom cap
      {9, {1, 0, 0}, {1, 0, 0}, 0, 0},
      {9, {0, 0, 0}, {1, 0, 0}, 0, 0},  // the centre
      {9, {0, 2, 0}, {0, 1, 0}, static_cast<float>(std::numbers::pi), 0},
  };
  for (const auto& c : cases) {
    const QmCstPtr<QmMappingOperator> op = Operator(c.code, Identity());
    float uv[2] = {-7, -7};
    ASSERT_EQ(op->ComputeTextureCoordinates(c.p, c.n, uv), 0) << c.code;
    EXPECT_FLOAT_EQ(uv[0], c.u) << c.code << " (" << c.p[0] << "," << c.p[1] << "," << c.p[2] << ")";
    EXPECT_FLOAT_EQ(uv[1], c.v) << c.code << " (" << c.p[0] << "," << c.p[1] << "," << c.p[2] << ")";
  }
}

TEST(QmTextureMapping, TheFrameOfTheTransformationIsUsed) {
  // X along world Y, Y along world -X, origin (1, 1, 0).
  const QmCstPtr<QmCartesianTransformation3d> turned = Frame({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 1, 0});
  // Relative to the origin (1,1,0) the point is (0,2,0). Along the frame's X axis, world Y, that
  // is 2, and along its Y axis, world -X, it is 0.
  const float p[3] = {1, 3, 0}, n[3] = {0, 0, 1};
  float uv[2];
  ASSERT_EQ(Operator(1, turned)->ComputeTextureCoordinates(p, n, uv), 0);
  EXPECT_FLOAT_EQ(uv[0], 2);
  EXPECT_FLOAT_EQ(uv[1], 0);
  // The unwrapped projections apply the whole transformation, scale too.
  const QmCstPtr<QmCartesianTransformation3d> doubled = Frame({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, 2.0);
  // Doubling moves the point to (0,2,6). The quarter turn at radius 2 gives u = pi, twice the
  // value in the identity frame, and v = 6.
  const float side[3] = {0, 1, 3}, sideNormal[3] = {0, 1, 0};
  ASSERT_EQ(Operator(8, doubled)->ComputeTextureCoordinates(side, sideNormal, uv), 0);
  EXPECT_FLOAT_EQ(uv[0], static_cast<float>(std::numbers::pi));
  EXPECT_FLOAT_EQ(uv[1], 6);
}

TEST(QmTextureMapping, CubicalAndBoxProjectionsFollowTheDominantNormal) {
  const float p[3] = {1, 2, 3};
  // With p = (1,2,3), a normal along +X gives (y,z) and one along +Y gives (-x,z). Codes 4 and 7
  // part ways for -Z: code 4 mirrors v and gives (1,-2), code 7 mirrors u and gives (-1,2). When
  // components are equal in size the earlier axis wins: (1,1,1) counts as X, and (0.5,1,-1) as Y.
  const struct {
    uint32_t code;
    float n[3];
    float u, v;
  } cases[] = {
      {4, {1, 0.5f, 0.5f}, 2, 3},    {7, {1, 0.5f, 0.5f}, 2, 3},    {4, {-1, 0, 0}, -2, 3},
      {7, {-1, 0, 0}, -2, 3},        {4, {0, 1, 0}, -1, 3},         {7, {0, -1, 0}, 1, 3},
      {4, {0, 0, 1}, 1, 2},          {7, {0, 0, 1}, 1, 2},          {4, {0, 0, -1}, 1, -2},
      {7, {0, 0, -1}, -1, 2},        {4, {1, 1, 1}, 2, 3},          {4, {0.5f, 1, -1}, -1, 3},
  };
  for (const auto& c : cases) {
    float uv[2];
    ASSERT_EQ(Operator(c.code, Identity())->ComputeTextureCoordinates(p, c.n, uv), 0);
    EXPECT_FLOAT_EQ(uv[0], c.u) << c.code << " n " << c.n[0] << "," << c.n[1] << "," << c.n[2];
    EXPECT_FLOAT_EQ(uv[1], c.v) << c.code << " n " << c.n[0] << "," << c.n[1] << "," << c.n[2];
  }

  const double box[6] = {0, 0, 0, 10, 10, 10};
  // Mirrored faces measure from the far side of the box, which keeps the coordinates positive: -X
  // gives 10 - 2 = 8 for u, +Y gives 10 - 1 = 9, and -Z gives 10 - 2 = 8 for v.
  const struct {
    float n[3];
    float u, v;
  } boxCases[] = {{{0, 0, -1}, 1, 8}, {{0, 0, 1}, 1, 2}, {{1, 0, 0}, 2, 3},
                  {{-1, 0, 0}, 8, 3}, {{0, 1, 0}, 9, 3}, {{0, -1, 0}, 1, 3}};
  const QmCstPtr<QmMappingOperator> boxOp = Operator(6, Identity());
  for (const auto& c : boxCases) {
    float uv[2];
    ASSERT_EQ(boxOp->ComputeTextureCoordinates(p, c.n, uv, box), 0);
    EXPECT_FLOAT_EQ(uv[0], c.u);
    EXPECT_FLOAT_EQ(uv[1], c.v);
  }
  float untouched[2] = {-3, -4};
  // Without a box, code 6 still returns 0 but writes nothing, so a caller cannot take status 0 as
  // proof that the coordinates were set.
  EXPECT_EQ(boxOp->ComputeTextureCoordinates(p, boxCases[0].n, untouched), 0);
  EXPECT_EQ(untouched[0], -3);
  EXPECT_EQ(untouched[1], -4);
}

TEST(QmTextureMapping, MissingFrameAndUnknownCodesLeaveTheOutputAlone) {
  const float p[3] = {1, 2, 3}, n[3] = {0, 0, 1};
  QmMappingOperator bare;
  EXPECT_EQ(bare.GetMappingType(), 3u);
  float uv[2] = {-1, -2};
  // The trace is emptied first because the count below must cover the one failing call and nothing
  // recorded before it.
  QmKGeomClearTrace();
  EXPECT_EQ(bare.ComputeTextureCoordinates(p, n, uv), 200);
  EXPECT_EQ(QmKGeomTraceCount(), 1u);
  // These operators do have a frame, so the failure comes from the code alone and has its own
  // status, -1 instead of 200.
  for (uint32_t code : {0u, 5u, 10u, 77u}) {
    EXPECT_EQ(Operator(code, Identity())->ComputeTextureCoordinates(p, n, uv), -1) << code;
    EXPECT_EQ(uv[0], -1);
    EXPECT_EQ(uv[1], -2);
  }
}

TEST(QmTextureMapping, EqualityAndOwnershipOfTheFrame) {
  const QmCstPtr<QmCartesianTransformation3d> frame = Identity();
  // Taken before the operator is made, to show afterwards that the operator kept no reference to
  // the caller's frame.
  const uint32_t countBefore = frame->GetReferenceCount();
  const QmCstPtr<QmMappingOperator> a = Operator(2, frame);
  // The caller's transformation is shared: the operator holds its own copy.
  ASSERT_NE(a->GetTransformation(), nullptr);
  EXPECT_NE(a->GetTransformation(), frame.Get());
  EXPECT_EQ(a->GetTransformation()->GetReferenceCount(), kQmgExclusiveCount);
  EXPECT_EQ(frame->GetReferenceCount(), countBefore);

  // An origin off by 1e-13 still counts as equal and one off by 1e-9 does not, so the frames are
  // compared by value with a tolerance between the two.
  const QmCstPtr<QmMappingOperator> b = Operator(2, Frame({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1e-13, 0, 0}));
  const QmCstPtr<QmMappingOperator> far = Operator(2, Frame({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1e-9, 0, 0}));
  const QmCstPtr<QmMappingOperator> none = Operator(2, QmCstPtr<QmCartesianTransformation3d>());
  const QmCstPtr<QmMappingOperator> other = Operator(1, frame);
  EXPECT_TRUE(a->IsEqual(*b));
  EXPECT_FALSE(a->IsEqual(*far));
  EXPECT_FALSE(a->IsEqual(*none));
  EXPECT_FALSE(none->IsEqual(*a));
  EXPECT_FALSE(a->IsEqual(*other));

  const QmMappingType plain(3);
  // Equality depends on which side is asked: the plain object compares the mapping type, 3 on both
  // sides, while the operator also wants an operator to compare with. Swapping the operands
  // changes the answer.
  EXPECT_TRUE(plain.IsEqual(*a));
  EXPECT_FALSE(a->IsEqual(plain));

  QmCstPtr<QmMappingType> clone(a->Clone());
  // Clone returns the base type, so the cast is what shows that the operator part survived. The
  // clone gets its own transformation, equal in value to the original's.
  auto* copy = dynamic_cast<QmMappingOperator*>(clone.Get());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->GetTransformation(), a->GetTransformation());
  EXPECT_TRUE(copy->IsEqual(*a));
  QmCstPtr<QmMappingType> plainClone(plain.Clone());
  EXPECT_EQ(dynamic_cast<QmMappingOperator*>(plainClone.Get()), nullptr);
  EXPECT_EQ(plainClone->GetMappingType(), 3u);
}

TEST(QmTextureMapping, SignedAngleAboutAnAxis) {
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1}, zero[3] = {0, 0, 0};
  const double nearX[3] = {1, 1e-9, 0}, nearMinusX[3] = {-1, 1e-9, 0};
  // The sign follows the right-hand rule about ref: x to y about z is +pi/2, and y to x is -pi/2.
  // The angle of 1e-9 rules out a plain arc cosine, because the cosine, about 1 - 5e-19, rounds to
  // 1 in a double and would give 0.
  const struct {
    const double *a, *b, *ref;
    double angle;
  } cases[] = {
      {x, y, z, std::numbers::pi / 2},
      {y, x, z, -std::numbers::pi / 2},
      // Nearly parallel vectors keep their small angle.
      {nearX, x, z, -1e-9},
      {x, nearMinusX, z, std::numbers::pi - 1e-9},
  };
  for (const auto& c : cases) {
    double angle = 99;
    ASSERT_EQ(ComputeSignedAngleBetweenVectors(c.a, c.b, c.ref, &angle), 0);
    EXPECT_NEAR(angle, c.angle, 1e-15);
  }
  double angle = 99;
  // A zero vector or a zero reference axis has no angle; the status is -1 and the caller's 99
  // stays in place.
  EXPECT_EQ(ComputeSignedAngleBetweenVectors(zero, x, z, &angle), -1);
  EXPECT_EQ(ComputeSignedAngleBetweenVectors(x, y, zero, &angle), -1);
  EXPECT_EQ(angle, 99);
  EXPECT_EQ(ComputeAngleBetweenVectors(x, zero, &angle), -1);
  EXPECT_EQ(angle, 99);
  ASSERT_EQ(ComputeAngleBetweenVectors(x, y, &angle), 0);
  EXPECT_DOUBLE_EQ(angle, std::numbers::pi / 2);
}

TEST(QmTextureTransformation, ParametersComposeOffsetCentreRotationAndScale) {
  // The first nine fields are the constructor's arguments, the rest the expected answers. With
  // flipS the scale still reads as +2 and the mirroring appears as a rotation of pi. In the last
  // case the offset 1 is scaled by 2, which makes the translation 2.
  const struct {
    double ou, ov, cu, cv, angle, su, sv;
    bool flipS, flipT;
    double scaleU, scaleV, rotation, tu, tv;
  } cases[] = {
      {0, 0, 0, 0, 0, 2, 2, false, false, 2, 2, 0, 0, 0},
      {0, 0, 0, 0, std::numbers::pi / 2, 1, 1, false, false, 1, 1, std::numbers::pi / 2, 0, 0},
      {0, 0, 0, 0, 0, 2, 1, true, false, 2, 1, std::numbers::pi, 0, 0},
      {1, 0, 0, 0, 0, 2, 3, false, false, 2, 3, 0, 2, 0},
  };
  for (const auto& c : cases) {
    const QmTextureTransformation t(c.ou, c.ov, c.cu, c.cv, c.angle, c.su, c.sv, c.flipS, c.flipT);
    EXPECT_NEAR(t.GetScaleU(), c.scaleU, 1e-12);
    EXPECT_NEAR(t.GetScaleV(), c.scaleV, 1e-12);
    EXPECT_NEAR(t.GetRotationAngle(), c.rotation, 1e-12);
    EXPECT_NEAR(t.GetTranslationU(), c.tu, 1e-12);
    EXPECT_NEAR(t.GetTranslationV(), c.tv, 1e-12);
    EXPECT_EQ(t.IsFlipS(), c.flipS);
    EXPECT_TRUE(t.Is2D());
  }
  // The whole matrix against its closed form, with a centre, an angle and
  // a negative scale given without a flip (its size is used).
  const double ou = 0.5, ov = -1, cu = 2, cv = 3, a = 0.3, sx = 1.5, sy = 2;
  // The scale -2 and the T flip do not cancel each other: the V terms carry -2, not +2.
  const QmTextureTransformation t(ou, ov, cu, cv, a, sx, -sy, false, true);
  const double syFlipped = -sy;
  // Entries 12 and 13 hold the translation: centre plus offset is rotated, then scaled, and the
  // centre is subtracted last. For U that is 1.5 * (2.5 cos 0.3 - 2 sin 0.3) - 2, about 0.696.
  const double expected[16] = {sx * std::cos(a), syFlipped * std::sin(a), 0, 0, -sx * std::sin(a),
                               syFlipped * std::cos(a), 0, 0, 0, 0, 1, 0,
                               sx * (std::cos(a) * (cu + ou) - std::sin(a) * (cv + ov)) - cu,
                               syFlipped * (std::sin(a) * (cu + ou) + std::cos(a) * (cv + ov)) - cv, 0, 1};
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(t.GetMatrix()[k], expected[k], 1e-12) << k;

  QmTextureTransformation near = t;
  near.m_sMatrix[12] += 1e-13;
  EXPECT_TRUE(t.IsEqual(near, 1e-12));
  // The shifts add up to 1.01e-11, beyond the tolerance of 1e-12 that the first shift stayed
  // within.
  near.m_sMatrix[12] += 1e-11;
  EXPECT_FALSE(t.IsEqual(near, 1e-12));
  QmTextureTransformation flags = t;
  // The matrix is unchanged here, so the flip flag must be compared in its own right.
  flags.m_bFlipS = 1;
  EXPECT_FALSE(t.IsEqual(flags, 1e-12));
  // A degenerate matrix has rotation 0.
  QmTextureTransformation flat;
  flat.m_sMatrix[0] = flat.m_sMatrix[1] = 0;
  EXPECT_EQ(flat.GetRotationAngle(), 0.0);
}

}  // namespace
