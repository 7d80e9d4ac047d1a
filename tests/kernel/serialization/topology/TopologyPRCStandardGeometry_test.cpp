// The standard-geometry test of topology contexts and its use: the answer
// kept on the context (additional data of kind 10158), and a body whose
// context fails it written without content in the standard section and
// registered with the user-data sub-context instead when there is one.
#include <gtest/gtest.h>

#include <vector>

#include "../StartedKernelTest.h"

#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "kernel/serialization/topology/TopologyPRCTestSupport.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgCountedObjectWithType.h"
#include "qmkgeom/QmgCurveOnSurface.h"
#include "qmkgeom/QmgCylindricalSurface.h"
#include "qmkgeom/QmgLine.h"
#include "qmkgeom/QmgOffsetSurface.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgTrimmedCurve.h"
#include "qmkgeom/QmgTypeIds.h"
#include "serialization/topology/QmContextSerializationHelper.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/topology/QmTopologyPRC.h"
#include "topology/QmBrepData.h"
#include "topology/QmTopoContext.h"

namespace {

constexpr uint32_t kStandardGeometryKind = 10158;

class TopologyPRCStandardGeometryTest : public prctest::StartedKernelTest {};

// Keeps the values as the context's standard-geometry answer.
void Keep(QmTopoContext& context, const std::vector<int32_t>& values) {
  context.RemoveAdditionalData(kStandardGeometryKind);
  auto* kept = new QmgAdditionalDataBaseTypes(kStandardGeometryKind);
  for (int32_t v : values) kept->m_aiIntegers.Append(v);
  ASSERT_EQ(context.AddAdditionalData(kept), 0u);
}

std::vector<int32_t> Kept(const QmTopoContext& context) {
  QmgCountedPtr<QmgAdditionalData> kept = context.FindAdditionalData(kStandardGeometryKind);
  std::vector<int32_t> out;
  if (!kept) return out;
  const auto* values = static_cast<const QmgAdditionalDataBaseTypes*>(kept.Get());
  for (uint32_t i = 0; i < values->m_aiIntegers.Count(); ++i) out.push_back(values->m_aiIntegers[i]);
  return out;
}

}  // namespace

// The first answer is computed and kept as one integer; a kept answer is
// used as it is: an empty array or a first value 1 mean standard.
TEST_F(TopologyPRCStandardGeometryTest, TheAnswerIsKeptOnTheContext) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmTopoContext& context = *cube->GetTopoContext();
  ASSERT_TRUE(Kept(context).empty());
  EXPECT_TRUE(QmTopologyPRC::HasOnlyStandardGeometry(context));
  EXPECT_EQ(Kept(context), std::vector<int32_t>{1}) << "kept after the first answer";
  const struct {
    std::vector<int32_t> kept;
    bool standard;
  } cases[] = {{{}, true}, {{1}, true}, {{0}, false}, {{0, 1}, false}, {{1, 0}, true}, {{2}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.kept));
    Keep(context, c.kept);
    EXPECT_EQ(QmTopologyPRC::HasOnlyStandardGeometry(context), c.standard);
    EXPECT_EQ(QmTopologyPRC::HasOnlyStandardGeometry(cube.Get()), c.standard);
    EXPECT_EQ(Kept(context), c.kept) << "not recomputed";
  }
  EXPECT_TRUE(QmTopologyPRC::HasOnlyStandardGeometry(static_cast<const QmBody*>(nullptr)));
}

// A body of a context without standard geometry: with a user-data
// sub-context it writes no connex in the standard section and is
// registered with the sub-context's helper; without one it is written
// whole. A standard body is written whole and stays out of the
// sub-context.
TEST_F(TopologyPRCStandardGeometryTest, NonStandardBodiesGoToTheUserDataSubContext) {
  const struct {
    const char* name;
    bool standard;
    bool nested;
    uint32_t connexes;
    bool inNested;
  } cases[] = {
      {"non-standard, sub-context", false, true, 0, true},
      {"non-standard, no sub-context", false, false, 1, false},
      {"standard, sub-context", true, true, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
    Keep(*cube->GetTopoContext(), {c.standard ? 1 : 0});
    QmSerializationHelper data;
    if (c.nested) data.MakeNestedWriteData();
    const topoprc::ReadResult read = topoprc::ReadGeometry(topoprc::WriteGeometry({cube.Get()}, &data));
    ASSERT_EQ(read.status, 1) << "stream error " << read.error;
    ASSERT_EQ(read.bodies.size(), 1u);
    EXPECT_EQ(static_cast<QmBrepData&>(*read.bodies[0]).m_aConnexes.m_uiCount, c.connexes);
    if (!c.nested) continue;
    uint32_t contextIndex = 0, bodyIndex = 0;
    data.GetNestedWriteData()->GetContextHelper().FindBody(cube.Get(), contextIndex, bodyIndex);
    EXPECT_EQ(contextIndex != 0 && bodyIndex != 0, c.inNested);
  }
}

namespace {

// A geometry that answers only its class id.
class ClassIdOnly : public QmgCountedObjectWithType {
 public:
  explicit ClassIdOnly(uint32_t id) : m_uiId(id) {}
  uint32_t GetType() const override { return m_uiId; }

 private:
  uint32_t m_uiId;
};

}  // namespace

// The class ids outside standard PRC geometry, at the edges of their
// ranges; every other id (the library's own kinds among them) is standard.
TEST(TopologyPRCStandardGeometry, ClassIdsOutsideStandardGeometry) {
  const std::vector<uint32_t> nonStandard = {14312, 14320, 14322, 14324, 14326, 14330, 14332, 15044, 15050,
                                             15052, 15055, 15057, 15060, 15062, 15066, 15068, 15069};
  const std::vector<uint32_t> standard = {14033, 14304, 14305, 14311, 14313, 14319, 14325, 14331, 14333,
                                          14334, 15002, 15011, 15034, 15043, 15045, 15051, 15056, 15061,
                                          15067, 15070, 15072};
  for (uint32_t id : nonStandard) {
    const ClassIdOnly geometry(id);
    EXPECT_FALSE(QmTopologyPRC::IsStandardGeometry(&geometry)) << id;
  }
  for (uint32_t id : standard) {
    const ClassIdOnly geometry(id);
    EXPECT_TRUE(QmTopologyPRC::IsStandardGeometry(&geometry)) << id;
  }
  EXPECT_TRUE(QmTopologyPRC::IsStandardGeometry(nullptr));
}

namespace {

// A plane answering another class id (one outside standard geometry).
class PlaneOfKind : public QmgPlane {
 public:
  PlaneOfKind(const QmgPlane& plane, uint32_t id) : QmgPlane(plane), m_uiId(id) {}
  uint32_t GetType() const override { return m_uiId; }

 private:
  uint32_t m_uiId;
};

// A curve of the given class id whose underlying object is the given curve.
class CurveOver : public QmgTrimmedCurve {
 public:
  CurveOver(const QmgTrimmedCurve& piece, uint32_t id, QmgCurve* underlying)
      : QmgTrimmedCurve(piece), m_uiId(id), m_pUnderlying(underlying) {}
  uint32_t GetType() const override { return m_uiId; }
  QmgCurve* GetUnderlyingCurve() const override { return m_pUnderlying.Get(); }

 private:
  uint32_t m_uiId;
  QmgCountedPtr<QmgCurve> m_pUnderlying;
};

QmgCountedPtr<QmgCurve> Line() {
  QmgCountedPtr<QmgCurve> line;
  EXPECT_EQ(QmgLine::Create(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), &line), 0u);
  return line;
}

// A curve of the class id over the underlying one (none: over nothing).
QmgCountedPtr<QmgCurve> Over(uint32_t id, QmgCurve* underlying) {
  QmgCountedPtr<QmgCurve> line = Line();
  QmgCountedPtr<QmgCurve> piece;
  EXPECT_EQ(QmgTrimmedCurve::Create(line.Get(), QmgInterval(0.0, 1.0), &piece), 0u);
  return QmgCountedPtr<QmgCurve>(new CurveOver(static_cast<const QmgTrimmedCurve&>(*piece), id, underlying));
}

QmgCountedPtr<QmgSurface> Offset(QmgSurface* basis) {
  QmgCountedPtr<QmgSurface> out;
  EXPECT_EQ(QmgOffsetSurface::Create(basis, 0.5, &out), 0u);
  return out;
}

QmgCountedPtr<QmgSurface> Cylindrical(QmgSurface* basis) {
  QmgCountedPtr<QmgSurface> out;
  EXPECT_EQ(QmgCylindricalSurface::Create(basis, 1e-3, &out), 0u);
  return out;
}

QmgCountedPtr<QmgCurve> OnSurface(QmgSurface* surface) {
  QmgCountedPtr<QmgCurve> uv;
  EXPECT_EQ(QmgLine::Create(QmgVector3d(0, 0, 0), QmgVector3d(1, 1, 0), &uv, nullptr, 2), 0u);
  QmgCountedPtr<QmgCurve> out;
  EXPECT_EQ(QmgCurveOnSurface::Create(surface, uv.Get(), &out), 0u);
  return out;
}

}  // namespace

// An underlying object of kind 14553 under a geometry of class id 14318
// makes it non-standard; and a geometry built on others (offset, cylindrical
// and curve-on-surface kinds, underlying curves) is standard only when every
// one of those is, at any depth.
TEST(TopologyPRCStandardGeometry, UnderlyingAndBasisGeometriesMustPass) {
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  ASSERT_EQ(plane->SetDomain(QmgDomain(0, 0, 1, 1)), 0u);
  QmgCountedPtr<QmgSurface> odd(new PlaneOfKind(static_cast<const QmgPlane&>(*plane), 15044));
  QmgCountedPtr<QmgCurve> nonStandardObject = Over(kQmgTypeNonStandardObject, nullptr);
  QmgCountedPtr<QmgCurve> nonStandardCurve = Over(14312, nullptr);
  QmgCountedPtr<QmgCurve> line = Line();
  ASSERT_TRUE(plane && odd && nonStandardObject && nonStandardCurve && line);
  const struct {
    const char* name;
    QmgCountedPtr<QmgCountedObjectWithType> geometry;
    bool standard;
  } cases[] = {
      {"14318 over kind 14553", Over(kQmgTypeUnderlyingObject, nonStandardObject.Get()).Get(), false},
      {"14318 over a line", Over(kQmgTypeUnderlyingObject, line.Get()).Get(), true},
      {"14318 over nothing", Over(kQmgTypeUnderlyingObject, nullptr).Get(), true},
      {"other kind over kind 14553", Over(kQmgTypeParametricCurve, nonStandardObject.Get()).Get(), true},
      {"curve over a non-standard curve", Over(kQmgTypeParametricCurve, nonStandardCurve.Get()).Get(), false},
      {"two levels down non-standard",
       Over(kQmgTypeParametricCurve, Over(kQmgTypeParametricCurve, nonStandardCurve.Get()).Get()).Get(), false},
      {"offset of a plane", Offset(plane.Get()).Get(), true},
      {"offset of a non-standard surface", Offset(odd.Get()).Get(), false},
      {"offset of an offset of a non-standard surface", Offset(Offset(odd.Get()).Get()).Get(), false},
      {"cylindrical of a non-standard surface", Cylindrical(odd.Get()).Get(), false},
      {"cylindrical of a plane", Cylindrical(plane.Get()).Get(), true},
      {"curve on a plane", OnSurface(plane.Get()).Get(), true},
      {"curve on a non-standard surface", OnSurface(odd.Get()).Get(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.geometry);
    EXPECT_EQ(QmTopologyPRC::IsStandardGeometry(c.geometry.Get()), c.standard);
  }
}
