// The pure-face wrappers of legacy surfaces (their kinds per face, from the
// geometry or from the flags a writer stored) and the first wrapper's
// flags of surfaces and B-rep models, on the sample bodies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QmBrepModelTestSupport.h"
#include "QmSampleBodies.h"
#include "qmkgeom/QmgPlane.h"
#include "representation/QmBrepModel.h"
#include "representation/QmOldSurface.h"
#include "representation/QmPureFace.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"

namespace {

// The wrapper kinds as letters: T trimmed planar, U untrimmed planar,
// V void, P plain.
std::string Kinds(const QmOldPureBrep& item) {
  std::string out;
  for (uint32_t i = 0; i < item.m_aPureFaces.m_uiCount; ++i) {
    const QmPureFace* f = item.m_aPureFaces.m_pData[i].Get();
    if (dynamic_cast<const QmPureTrimmedPlanarFace*>(f) != nullptr)
      out += 'T';
    else if (dynamic_cast<const QmPureUntrimmedPlanarFace*>(f) != nullptr)
      out += 'U';
    else if (dynamic_cast<const QmPureVoidFace*>(f) != nullptr)
      out += 'V';
    else
      out += 'P';
    EXPECT_EQ(f->m_pOwner, &item);
    EXPECT_EQ(f->m_uiFaceIndex, i);
  }
  return out;
}

QmCstPtr<QmOldTrimmedSurface> SurfaceOn(QmBrepData* body) {
  QmCstPtr<QmOldTrimmedSurface> surface(new QmOldTrimmedSurface);
  surface->SetBrepData(body);
  surface->RebuildPureFaces(0xFFFFFFFFu);
  return surface;
}

}  // namespace

TEST(QmOldSurfaceFaces, EveryFaceGetsTheKindOfItsSurface) {
  // A plane's one face without loops: untrimmed when the plane is bounded.
  QmgAxis2Placement frame;
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(frame, &plane), 0u);
  // Copies need a topology context.
  QmCstPtr<QmTopoContext> planeContext(new QmTopoContext), voidContext(new QmTopoContext);
  QmBrepData* onPlane = nullptr;
  ASSERT_EQ(CreateBrepDataFromSurface(plane.Get(), planeContext.Get(), 8, onPlane), 0u);
  const QmFace* planeFace = onPlane->GetFace(0, nullptr, nullptr);
  ASSERT_NE(planeFace, nullptr);
  const bool untrimmed = planeFace->GetNumberOfLoops() == 0 && !plane->IsUnbounded();
  struct Case {
    const char* name;
    QmBrepData* body;
    std::string kinds;
  } cases[] = {
      {"cube: six planar faces with loops", CreateSampleUnitCube(), "TTTTTT"},
      {"cylinder: lateral face and two planar caps", CreateSampleCylinder(), "PTT"},
      {"face with a hole", CreateSampleFaceWithHole(), "T"},
      {"sphere", CreateSampleSphere(), "P"},
      {"faces without surface", breptest::NewBody(voidContext.Get(), 2), "VV"},
      {"a plane", onPlane, untrimmed ? "U" : "T"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.body, nullptr);
    QmCstPtr<QmOldTrimmedSurface> surface = SurfaceOn(c.body);
    EXPECT_EQ(Kinds(*surface), c.kinds);
    // Copies and deep clones keep the kinds.
    QmCstPtr<QmRepresentationItem> clone(surface->Clone());
    EXPECT_EQ(Kinds(static_cast<const QmOldPureBrep&>(*clone)), c.kinds);
    QmCstPtr<QmRepresentationItem> deep(surface->DeepClone());
    EXPECT_EQ(Kinds(static_cast<const QmOldPureBrep&>(*deep)), c.kinds);
    // The first wrapper's flags.
    uint8_t planar = 0xAA;
    const bool second = surface->GetFirstPureFaceFlags(&planar);
    const char first = c.kinds[0];
    EXPECT_EQ(planar, (first == 'T' || first == 'U') ? 1 : 0);
    EXPECT_EQ(second, first == 'U' || first == 'V');
  }
  QmOldUntrimmedSurface empty;
  empty.RebuildPureFaces(0xFFFFFFFFu);  // no body: nothing
  EXPECT_EQ(empty.m_aPureFaces.m_uiCount, 0u);
  uint8_t planar = 0xAA;
  EXPECT_TRUE(empty.GetFirstPureFaceFlags(&planar));
  EXPECT_EQ(planar, 0);
  EXPECT_TRUE(empty.GetFirstPureFaceFlags(nullptr));
}

TEST(QmOldSurfaceFaces, WrappersComeBackFromTheStoredFlags) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmCstPtr<QmOldTrimmedSurface> surface = SurfaceOn(cube.Get());
  const uint8_t planar[] = {1, 1, 0, 0};
  const uint8_t second[] = {1, 0, 1, 0};
  QmTArray<uint8_t> a, b;
  for (uint8_t v : planar) a.Append(v);
  for (uint8_t v : second) b.Append(v);
  ASSERT_EQ(surface->RebuildPureFacesFromFlags(a, b), 0u);
  EXPECT_EQ(Kinds(*surface), "UTVP");
  // The flags the wrappers report are the ones given.
  for (uint32_t i = 0; i < 4; ++i) {
    uint8_t p = 0xAA;
    EXPECT_EQ(surface->m_aPureFaces.m_pData[i]->GetKindFlags(&p), second[i] != 0) << i;
    EXPECT_EQ(p, planar[i]) << i;
  }
  // A second list shorter than the first is refused; nothing changes.
  b.m_uiCount = 3;
  EXPECT_EQ(surface->RebuildPureFacesFromFlags(a, b), 200u);
  EXPECT_EQ(Kinds(*surface), "UTVP");
  // No flags: no wrappers.
  QmTArray<uint8_t> none;
  EXPECT_EQ(surface->RebuildPureFacesFromFlags(none, none), 0u);
  EXPECT_EQ(surface->m_aPureFaces.m_uiCount, 0u);
}

TEST(QmOldSurfaceFaces, FirstPureFaceFlagsOfABrepModel) {
  struct Case {
    const char* name;
    QmBrepData* body;
    uint8_t planar;
    bool second;
  } cases[] = {
      {"one trimmed planar face", CreateSampleFaceWithHole(), 1, false},
      {"several faces: plain wrappers", CreateSampleUnitCube(), 0, false},
      {"one face without surface", breptest::NewBody(nullptr, 1), 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmBrepModel* made = nullptr;
    ASSERT_EQ(QmBrepModel::Create(c.body, 0, made), 0u);
    QmCstPtr<QmBrepModel> model(made);
    model->RebuildPureFaces(0xFFFFFFFFu);
    uint8_t planar = 0xAA;
    EXPECT_EQ(model->GetFirstPureFaceFlags(&planar), c.second);
    EXPECT_EQ(planar, c.planar);
  }
  QmBrepModel empty;
  uint8_t planar = 0xAA;
  EXPECT_TRUE(empty.GetFirstPureFaceFlags(&planar));
  EXPECT_EQ(planar, 0);
}
