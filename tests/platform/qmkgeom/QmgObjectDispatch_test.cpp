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

// The serialized bytes of one curve and one surface, with the type codes the objects themselves
// report, so the tests need no fixed numbers for them.
struct Records {
  std::vector<uint8_t> curve, surface;
  uint32_t curveType = 0, surfaceType = 0;
};

// SerializePRC puts the type code at the front of each record. The tests depend on this when they
// read the code first and then ask for the rest.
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
    // The stream is given the address of the bytes in rec, so rec has to stay alive and unchanged
    // while the reader works.
    QmgMemoryInputStream in(rec.curve.data(), rec.curve.size());
    QmgDeserialization r(&in, 0, false);
    QmgCountedPtr<QmgCurve> c;
    // Category 10 stands for curves. The reader takes the type code from the stream itself, so
    // nothing may be read beforehand.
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
    // The stream now stands just behind the type code. Passing the code in replaces reading it; a
    // second read would take record data for a type.
    ASSERT_TRUE(r.ReadObjectOfType(type, &s));
    EXPECT_TRUE(s);
  }
}

TEST(QmgObjectDispatch, OtherTypesAndMissingDestinationsFail) {
  const Records rec = Write();
  // 10 and 75 are included because they name whole families, not concrete types, so they are valid
  // for a category request but not here.
  for (uint32_t type : {0u, 10u, 27u, 75u, 95u, 302u}) {
    QmgMemoryInputStream in(rec.curve.data(), rec.curve.size());
    // Each code gets its own stream and reader, so an error left by one cannot make the next check
    // pass.
    QmgDeserialization r(&in, 0, false);
    QmgCountedPtr<QmgCurve> c;
    EXPECT_FALSE(r.ReadObjectOfType(type, &c)) << type;
    EXPECT_TRUE(r.HasError());
  }
  QmgMemoryInputStream in(rec.curve.data(), rec.curve.size());
  QmgDeserialization r(&in, 0, false);
  // A missing destination has to be refused even though the record itself is valid.
  EXPECT_FALSE(r.ReadObjectOfCategory(10, nullptr));
  EXPECT_FALSE(r.ReadObjectOfCategory(11, nullptr));
}

TEST(QmgObjectDispatch, ObjectsOfTheLibraryFamiliesByCode) {
  const Records rec = Write();
  // DeserializeObject accepts a family code or a concrete type code, and the two expect different
  // stream positions. With a family code the type is still unread; with a concrete one the caller
  // has already consumed it, which readTypeFirst imitates.
  struct Case {
    const char* name;
    const std::vector<uint8_t>* bytes;
    uint32_t code;
    bool readTypeFirst;  // the caller already read the object's type code
    uint32_t expectedPRCType;
    bool isCurve;
  };
  const Case cases[] = {
      {"curve family", &rec.curve, 10, false, rec.curveType, true},
      {"surface family", &rec.surface, 75, false, rec.surfaceType, false},
      {"curve type", &rec.curve, rec.curveType, true, rec.curveType, true},
      {"surface type", &rec.surface, rec.surfaceType, true, rec.surfaceType, false},
  };
  for (const Case& c : cases) {
    QmgMemoryInputStream in(c.bytes->data(), c.bytes->size());
    QmgDeserialization r(&in, 0, false);
    if (c.readTypeFirst) {
      uint32_t type = 0;
      ASSERT_TRUE(r.ReadUnsignedInteger(&type));
    }
    // The result arrives through the common base class, so the casts below check that it is a
    // curve or a surface, and not both.
    QmgCountedPtr<QmgCountedObjectWithType> object;
    ASSERT_TRUE(r.DeserializeObject(c.code, &object)) << c.name;
    ASSERT_TRUE(object) << c.name;
    EXPECT_EQ(object->GetPRCType(), c.expectedPRCType) << c.name;
    EXPECT_EQ(dynamic_cast<QmgCurve*>(object.Get()) != nullptr, c.isCurve) << c.name;
    EXPECT_EQ(dynamic_cast<QmgSurface*>(object.Get()) != nullptr, !c.isCurve) << c.name;
    EXPECT_FALSE(r.HasError()) << c.name;
  }
  // Family codes that are not the library's, and a record of another
  // family under a curve code.
  for (uint32_t code : {0u, 140u, 230u, 502u, 27u, 95u}) {
    QmgMemoryInputStream in(rec.curve.data(), rec.curve.size());
    QmgDeserialization r(&in, 0, false);
    QmgCountedPtr<QmgCountedObjectWithType> object;
    EXPECT_FALSE(r.DeserializeObject(code, &object)) << code;
    // On failure the destination stays empty as well, so a caller never receives a half-read
    // object.
    EXPECT_FALSE(object) << code;
    EXPECT_TRUE(r.HasError()) << code;
  }
  QmgMemoryInputStream in(rec.surface.data(), rec.surface.size());
  QmgDeserialization r(&in, 0, false);
  QmgCountedPtr<QmgCountedObjectWithType> object;
  // The sphere's record is valid in itself, but its type is not a curve, so asking under code 10
  // must fail instead of returning a surface.
  EXPECT_FALSE(r.DeserializeObject(10, &object));
  EXPECT_FALSE(object);
  EXPECT_TRUE(r.HasError());
  EXPECT_FALSE(r.DeserializeObject(10, nullptr));
}

}  // namespace
