// The reader's entry points for library objects: by category (the type
// code is read first) and by type (the caller read it), for curves and
// surfaces; anything else fails with the corrupt-stream error.
#include <gtest/gtest.h>

#include <vector>

#include "QmgTestHelpers.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgSurface.h"

using qmgtest::BytesOf;

namespace {

struct Records {
  std::vector<uint8_t> curve, surface;
  uint32_t curveType = 0, surfaceType = 0;
};

Records Write() {
  Records r;
  QmgAxis2Placement frame;
  QmgCountedPtr<QmgCurve> circle;
  EXPECT_EQ(QmKGeomCreateCircleCurve(frame, 2.0, &circle), 0u);
  QmgCountedPtr<QmgSurface> sphere;
  EXPECT_EQ(QmgSphere::Create(frame, 3.0, &sphere), 0u);
  r.curve = BytesOf([&](QmgSerialization& w) { EXPECT_TRUE(circle->SerializePRC(w)); });
  r.surface = BytesOf([&](QmgSerialization& w) { EXPECT_TRUE(sphere->SerializePRC(w)); });
  r.curveType = circle->GetPRCType();
  r.surfaceType = sphere->GetPRCType();
  return r;
}

TEST(QmgObjectDispatch, ByCategoryAndByType) {
  const Records rec = Write();
  {
    QmgMemoryInputStream in(rec.curve.data(), rec.curve.size());
    QmgDeserialization r(&in, 0, false);
    QmgCountedPtr<QmgCurve> c;
    ASSERT_TRUE(r.ReadObjectOfCategory(10, &c));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetPRCType(), rec.curveType);
  }
  {
    QmgMemoryInputStream in(rec.surface.data(), rec.surface.size());
    QmgDeserialization r(&in, 0, false);
    QmgCountedPtr<QmgSurface> s;
    ASSERT_TRUE(r.DeserializeSurface(&s));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetPRCType(), rec.surfaceType);
  }
  {
    // The caller reads the type code, then asks for the object of that type.
    QmgMemoryInputStream in(rec.surface.data(), rec.surface.size());
    QmgDeserialization r(&in, 0, false);
    uint32_t type = 0;
    ASSERT_TRUE(r.ReadUnsignedInteger(&type));
    EXPECT_EQ(type, rec.surfaceType);
    QmgCountedPtr<QmgSurface> s;
    ASSERT_TRUE(r.ReadObjectOfType(type, &s));
    EXPECT_TRUE(s);
  }
}

TEST(QmgObjectDispatch, OtherTypesAndMissingDestinationsFail) {
  const Records rec = Write();
  for (uint32_t type : {0u, 10u, 27u, 75u, 95u, 302u}) {
    QmgMemoryInputStream in(rec.curve.data(), rec.curve.size());
    QmgDeserialization r(&in, 0, false);
    QmgCountedPtr<QmgCurve> c;
    EXPECT_FALSE(r.ReadObjectOfType(type, &c)) << type;
    EXPECT_TRUE(r.HasError());
  }
  QmgMemoryInputStream in(rec.curve.data(), rec.curve.size());
  QmgDeserialization r(&in, 0, false);
  EXPECT_FALSE(r.ReadObjectOfCategory(10, nullptr));
  EXPECT_FALSE(r.ReadObjectOfCategory(11, nullptr));
}

}  // namespace
