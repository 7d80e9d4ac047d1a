// Native records of CSG operands: the analytic primitives and boolean
// results written through the native entity factory and read back through
// the operand reader, at versions on both sides of the legacy-placement
// and PRC thresholds; refused ids, truncated records and bad operands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "../GraphicsStreamSupport.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "representation/QmBlock.h"
#include "representation/QmBooleanResult.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmDirectTransformationPrimitive.h"
#include "representation/QmHalfSpaceSolidAgreed.h"
#include "representation/QmHalfSpaceSolidWithPoint.h"
#include "representation/QmHollowCylinder.h"
#include "representation/QmHollowSphere.h"
#include "representation/QmNotSupportedPrimitive.h"
#include "representation/QmPoint.h"
#include "representation/QmPrimitiveWithFeatureType.h"
#include "representation/QmRightCircularCone.h"
#include "representation/QmRightCircularCylinder.h"
#include "representation/QmSphere.h"
#include "representation/QmTorus.h"
#include "serialization/topology/QmCsgNativeRecords.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/native/QmNativeEntityFactory.h"
#include "transformation/QmCartesianTransformation3d.h"

namespace {

using gfxtest::AcceptedPrefixes;
using gfxtest::Read;
using gfxtest::Reader;
using gfxtest::SessionTest;
using gfxtest::Write;
using gfxtest::Written;

// Writes CSG operands to native records and reads them back, comparing fields one by one, and
// gives the operand reader records it has to refuse. PrimitiveCases is a table of make and check
// functions; the first test runs it over kVersions and adds the operand content common to the
// primitives. RoundTrip joins WriteOperand and the reader at one version, and As narrows the
// result to a class. The tests for refusals and for the legacy placement write their records by
// hand, so they depend on the order of the fields in an operand record.
class CsgNativeRecords : public SessionTest {};

// Two pairs: 3100 and 3101 lie on the two sides of the legacy placement change, 6200 and 6300 on
// the two sides of the PRC threshold.
constexpr uint32_t kVersions[] = {3100, 3101, 6200, 6300};

// Expects the factory to answer 1 within the write. A failure is recorded there, and the caller
// still gets whatever bytes were produced.
Written WriteOperand(QmStep& operand, uint32_t version) {
  QmSerializationHelper writeData(version);
  return Write(writeData, [&](QmSerialization& w) { EXPECT_EQ(QmNativeEntityFactory::Write(operand, w), 1u); });
}

// Writes the operand, reads it back; out holds what was read.
int RoundTrip(QmStep& operand, uint32_t version, QmCstPtr<QmStep>& out) {
  // Writer and reader must agree on the version, because the layout depends on it. A record
  // written at 3100 and read as 3101 would have its legacy placement flag taken for the item flag,
  // and the fields after it would be shifted.
  const Written written = WriteOperand(operand, version);
  QmDeserializationHelper readData(version);
  return Read(written, readData, [&](QmDeserialization& r) { return QmCsgNativeRecords::ReadBooleanOperand(r, out); });
}

// Gives null both when nothing was read and when the type id differs from that of a default-made
// T, so that a test needs a single ASSERT before it uses the pointer. The ids must be equal; a
// class derived from T with an id of its own does not pass.
template <class T>
const T* As(const QmCstPtr<QmStep>& read) {
  if (read.Get() == nullptr || read->GetType() != T().GetType()) return nullptr;
  return static_cast<const T*>(read.Get());
}

// One row of the table. The object from make is new and has no owner yet; the test puts it into a
// QmCstPtr. The check function compares only the fields of the kind and casts without asking, so
// it may be called only after the type ids have been compared.
struct PrimitiveCase {
  const char* name;
  std::function<QmCsgPrimitive*()> make;
  std::function<void(const QmStep&)> check;
};

// Three different components, one of them negative, so that swapped coordinates or a lost sign
// show up.
const QmgVector3d kPosition(1.5, -2.0, 3.25);
// A unit vector, since 0.36 + 0.64 = 1. Neither 0.6 nor 0.8 is exact in binary, but the exact
// comparisons hold as long as the stored double comes back bit for bit.
const QmgVector3d kAxis(0.0, 0.6, 0.8);

// Within a row the numbers differ from each other, so two fields read in the wrong order make the
// check fail: a torus has radii 8.0 and 1.0, a block has lengths 1.0, 2.0 and 3.0. A new primitive
// is covered by adding a row here.
std::vector<PrimitiveCase> PrimitiveCases() {
  return {
      {"sphere",
       [] {
         auto* s = new QmSphere;
         s->m_dRadius = 4.5;
         s->m_oCentre = kPosition;
         return s;
       },
       [](const QmStep& e) {
         auto& s = static_cast<const QmSphere&>(e);
         EXPECT_EQ(s.m_dRadius, 4.5);
         EXPECT_EQ(s.m_oCentre, kPosition);
       }},
      {"hollow sphere",
       [] {
         auto* s = new QmHollowSphere;
         s->m_dRadius = 4.5;
         s->m_oCentre = kPosition;
         // The hollow value comes on top of the plain sphere fields, and the check looks at both,
         // so a shift between the shared part and the added part is noticed.
         s->m_dHollowValue = 1.25;
         return s;
       },
       [](const QmStep& e) {
         auto& s = static_cast<const QmHollowSphere&>(e);
         EXPECT_EQ(s.m_dRadius, 4.5);
         EXPECT_EQ(s.m_oCentre, kPosition);
         EXPECT_EQ(s.m_dHollowValue, 1.25);
       }},
      {"cone",
       [] {
         auto* c = new QmRightCircularCone;
         c->m_dHeight = 10.0;
         c->m_dRadius = 2.0;
         c->m_dSemiAngle = 30.0;
         c->m_oPosition = kPosition;
         c->m_oAxis = kAxis;
         return c;
       },
       [](const QmStep& e) {
         auto& c = static_cast<const QmRightCircularCone&>(e);
         EXPECT_EQ(c.m_dHeight, 10.0);
         EXPECT_EQ(c.m_dRadius, 2.0);
         EXPECT_EQ(c.m_dSemiAngle, 30.0);
         EXPECT_EQ(c.m_oPosition, kPosition);
         EXPECT_EQ(c.m_oAxis, kAxis);
       }},
      {"hollow cylinder",
       [] {
         auto* c = new QmHollowCylinder;
         c->m_dRadius = 3.0;
         c->m_dHeight = 7.0;
         c->m_oPosition = kPosition;
         c->m_oAxis = kAxis;
         c->m_dHollowValue = 0.5;
         return c;
       },
       [](const QmStep& e) {
         auto& c = static_cast<const QmHollowCylinder&>(e);
         EXPECT_EQ(c.m_dRadius, 3.0);
         EXPECT_EQ(c.m_dHeight, 7.0);
         EXPECT_EQ(c.m_oPosition, kPosition);
         EXPECT_EQ(c.m_oAxis, kAxis);
         EXPECT_EQ(c.m_dHollowValue, 0.5);
       }},
      {"torus",
       [] {
         auto* t = new QmTorus;
         t->m_dMajorRadius = 8.0;
         t->m_dMinorRadius = 1.0;
         t->m_oPosition = kPosition;
         t->m_oAxis = kAxis;
         return t;
       },
       [](const QmStep& e) {
         auto& t = static_cast<const QmTorus&>(e);
         EXPECT_EQ(t.m_dMajorRadius, 8.0);
         EXPECT_EQ(t.m_dMinorRadius, 1.0);
         EXPECT_EQ(t.m_oPosition, kPosition);
         EXPECT_EQ(t.m_oAxis, kAxis);
       }},
      {"block",
       [] {
         auto* b = new QmBlock;
         // Only the origin is set and compared; the axes of the placement keep their defaults.
         b->m_oPlacement.m_origin = kPosition;
         b->m_adLengths[0] = 1.0;
         b->m_adLengths[1] = 2.0;
         b->m_adLengths[2] = 3.0;
         return b;
       },
       [](const QmStep& e) {
         auto& b = static_cast<const QmBlock&>(e);
         EXPECT_EQ(b.m_oPlacement.m_origin, kPosition);
         EXPECT_EQ(b.m_adLengths[0], 1.0);
         EXPECT_EQ(b.m_adLengths[1], 2.0);
         EXPECT_EQ(b.m_adLengths[2], 3.0);
       }},
      {"not supported",
       [] {
         auto* p = new QmNotSupportedPrimitive;
         p->m_sText = QmString(u"helix sweep");
         return p;
       },
       [](const QmStep& e) {
         auto& p = static_cast<const QmNotSupportedPrimitive&>(e);
         // Building a u16string compares the characters; comparing the pointer from GetText with
         // the literal would compare addresses.
         EXPECT_EQ(std::u16string(p.m_sText.GetText()), u"helix sweep");
       }},
      {"with feature type",
       [] {
         auto* p = new QmPrimitiveWithFeatureType;
         // Here the number is the value of a field. The type id at the head of the record comes
         // from the class of the primitive.
         p->m_iFeatureType = 1000129;
         return p;
       },
       [](const QmStep& e) { EXPECT_EQ(static_cast<const QmPrimitiveWithFeatureType&>(e).m_iFeatureType, 1000129); }},
      {"half space agreed",
       [] {
         auto* h = new QmHalfSpaceSolidAgreed;
         h->m_ucAgreed = 0;
         h->m_pBaseSurface = new QmCoordinateSystem;
         return h;
       },
       [](const QmStep& e) {
         auto& h = static_cast<const QmHalfSpaceSolidAgreed&>(e);
         EXPECT_EQ(h.m_ucAgreed, 0);
         // In a check function a failing ASSERT leaves just that function, not the test. It
         // protects the dereference on the next line.
         ASSERT_NE(h.m_pBaseSurface.Get(), nullptr);
         EXPECT_EQ(h.m_pBaseSurface->GetType(), QmCoordinateSystem().GetType());
       }},
      {"half space with point",
       [] {
         auto* h = new QmHalfSpaceSolidWithPoint;
         // The base surface is left null, so this row covers the absent form of the field, while
         // the row before covers the present form.
         h->m_oInsidePoint = kPosition;
         return h;
       },
       [](const QmStep& e) {
         auto& h = static_cast<const QmHalfSpaceSolidWithPoint&>(e);
         EXPECT_EQ(h.m_oInsidePoint, kPosition);
         EXPECT_EQ(h.m_pBaseSurface.Get(), nullptr);
       }},
      {"direct transformation",
       [] {
         auto* p = new QmDirectTransformationPrimitive;
         p->m_ucFlag = 1;
         p->m_iValue = -3;
         QmgAxis2Placement placement;
         placement.m_origin = QmgVector3d(0.0, 0.0, 4.0);
         // This transformation is a field of the primitive itself and is separate from the
         // operand's transformation, which the test sets later. Their origins, (0, 0, 4) and (10,
         // 20, 30), differ, so a mix-up of the two would be seen.
         p->m_pDirectTransformation.Adopt(new QmCartesianTransformation3d(placement, false, 1.0));
         return p;
       },
       [](const QmStep& e) {
         auto& p = static_cast<const QmDirectTransformationPrimitive&>(e);
         EXPECT_EQ(p.m_ucFlag, 1);
         EXPECT_EQ(p.m_iValue, -3);
         ASSERT_NE(p.m_pDirectTransformation.Get(), nullptr);
         EXPECT_EQ(p.m_pDirectTransformation->GetPlacement().m_origin, QmgVector3d(0.0, 0.0, 4.0));
       }},
  };
}

// Runs the table against the four versions with the same operand content around each primitive:
// flags, two values and a transformation, but no item.
TEST_F(CsgNativeRecords, PrimitivesRoundTripWithOperandContent) {
  for (const PrimitiveCase& c : PrimitiveCases()) {
    for (uint32_t version : kVersions) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(version));
      // The object is made anew for each version, so nothing that a write may leave on it reaches
      // the next round.
      QmCstPtr<QmCsgPrimitive> primitive(c.make());
      primitive->m_ucOperandFlags = 0x02;
      primitive->m_auiValues.Append(7);
      // The largest 32-bit value shows that the list keeps the full width and does not treat the
      // number as negative.
      primitive->m_auiValues.Append(0xFFFFFFFFu);
      QmgAxis2Placement placement;
      placement.m_origin = QmgVector3d(10.0, 20.0, 30.0);
      primitive->SetTransformation(new QmCartesianTransformation3d(placement, false, 1.0));

      QmCstPtr<QmStep> read;
      ASSERT_NE(RoundTrip(*primitive, version, read), 0);
      ASSERT_NE(read.Get(), nullptr);
      // Equal type ids make valid both the cast to QmCsgPrimitive below and the unchecked casts in
      // the check function called at the end of the loop.
      ASSERT_EQ(read->GetType(), primitive->GetType());
      auto& operand = static_cast<const QmCsgPrimitive&>(*read);
      EXPECT_EQ(operand.m_ucOperandFlags, 0x02);
      ASSERT_EQ(operand.m_auiValues.GetCount(), 2u);
      EXPECT_EQ(operand.m_auiValues[0], 7u);
      EXPECT_EQ(operand.m_auiValues[1], 0xFFFFFFFFu);
      ASSERT_NE(operand.GetTransformation(), nullptr);
      EXPECT_EQ(operand.GetTransformation()->GetPlacement().m_origin, QmgVector3d(10.0, 20.0, 30.0));
      // No item was set. An absent item has to come back as null, not as an empty object.
      EXPECT_EQ(operand.GetItem(), nullptr);
      c.check(*read);
    }
  }
}

// Looks at ownership as well as content: the item made by the reader must belong to the sphere
// alone, which shows in its reference count.
TEST_F(CsgNativeRecords, PrimitiveItemComesBackOwnedByThePrimitive) {
  auto* coordinates = static_cast<double*>(std::malloc(3 * sizeof(double)));
  coordinates[0] = 1.0;
  coordinates[1] = 2.0;
  coordinates[2] = 3.0;
  QmCstPtr<QmSphere> sphere(new QmSphere);
  sphere->SetItem(new QmPoint(coordinates));
  for (uint32_t version : {3100u, 6200u}) {
    SCOPED_TRACE(version);
    QmCstPtr<QmStep> read;
    ASSERT_NE(RoundTrip(*sphere, version, read), 0);
    const QmSphere* s = As<QmSphere>(read);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->GetItem(), nullptr);
    EXPECT_EQ(s->GetItem()->GetType(), QmPoint().GetType());
    // kQmgExclusiveCount marks an object held by one owner and not shared by counting. An item
    // left with an ordinary count would fail here.
    EXPECT_EQ(s->GetItem()->GetReferenceCount(), kQmgExclusiveCount);
  }
}

// The tree is operation 2 on a sphere and an inner result, which is operation 1 on a block and
// nothing. The null second operand must come back as null and must not disturb what was read
// before it.
TEST_F(CsgNativeRecords, BooleanTreeRoundTripsWithNullOperand) {
  QmCstPtr<QmBooleanResult> root(new QmBooleanResult);
  root->SetOperation(2);
  auto* sphere = new QmSphere;
  sphere->m_dRadius = 3.0;
  // The setters answer 0 when they take the operand. The ASSERT stops the test early if the tree
  // could not be built as intended.
  ASSERT_EQ(root->SetFirstOperand(sphere), 0u);
  auto* inner = new QmBooleanResult;
  inner->SetOperation(1);
  auto* block = new QmBlock;
  block->m_adLengths[2] = 9.0;
  ASSERT_EQ(inner->SetFirstOperand(block), 0u);
  ASSERT_EQ(root->SetSecondOperand(inner), 0u);

  for (uint32_t version : kVersions) {
    SCOPED_TRACE(version);
    QmCstPtr<QmStep> read;
    ASSERT_NE(RoundTrip(*root, version, read), 0);
    const QmBooleanResult* r = As<QmBooleanResult>(read);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetOperation(), 2u);
    ASSERT_NE(r->GetFirstOperand(), nullptr);
    ASSERT_EQ(r->GetFirstOperand()->GetType(), QmSphere().GetType());
    EXPECT_EQ(static_cast<const QmSphere*>(r->GetFirstOperand())->m_dRadius, 3.0);
    // The walk goes down one level at a time, and a pointer is checked before it is followed. The
    // operations 2 and 1 differ, which tells the outer result from the inner one.
    const QmCsgBooleanOperand* second = r->GetSecondOperand();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetOperation(), 1u);
    ASSERT_NE(second->GetFirstOperand(), nullptr);
    EXPECT_EQ(static_cast<const QmBlock*>(second->GetFirstOperand())->m_adLengths[2], 9.0);
    EXPECT_EQ(second->GetSecondOperand(), nullptr);
  }
}

// Keeps two outcomes apart: the id 0 is a valid way to say that there is no operand and gives
// answer 1 without error, while a refused id gives answer 0 and error 1. In both cases out is
// null, so a caller cannot tell them apart by the pointer.
TEST_F(CsgNativeRecords, OperandReaderRefusesIdsItDoesNotMake) {
  struct Case {
    uint32_t id;
    int answer;
    uint32_t error;
  };
  // 0 is no operand; the abstract and plain transformation classes, the
  // replica, a curve and an unknown id are refused as corrupt data.
  const Case cases[] = {{0, 1, 0}, {1000122, 0, 1}, {1000123, 0, 1}, {1000125, 0, 1},
                        {1000052, 0, 1}, {1000103, 0, 1}, {4242, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    QmSerializationHelper writeData(6200);
    // The id is the whole stream. Nothing behind it could help a reader that went on with an id it
    // does not make.
    const Written written = Write(writeData, [&](QmSerialization& w) { w.WriteTypeId(c.id); }, false);
    QmDeserializationHelper readData(6200);
    Reader r(written, readData);
    QmCstPtr<QmStep> out;
    EXPECT_EQ(QmCsgNativeRecords::ReadBooleanOperand(r.reader, out), c.answer);
    EXPECT_EQ(out.Get(), nullptr);
    EXPECT_EQ(r.reader.GetError(), c.error);
  }
}

// The cone has a value in its list and a transformation, the torus has neither, so the cuts fall
// into filled optional parts as well as between empty ones. 3100 adds the legacy placement field
// to the places where a record can end too early.
TEST_F(CsgNativeRecords, TruncatedRecordsFailWithAnError) {
  QmCstPtr<QmBooleanResult> root(new QmBooleanResult);
  auto* cone = new QmRightCircularCone;
  cone->m_auiValues.Append(5);
  cone->SetTransformation(new QmCartesianTransformation3d);
  ASSERT_EQ(root->SetFirstOperand(cone), 0u);
  ASSERT_EQ(root->SetSecondOperand(new QmTorus), 0u);
  for (uint32_t version : {3100u, 6300u}) {
    SCOPED_TRACE(version);
    const Written written = WriteOperand(*root, version);
    EXPECT_EQ(AcceptedPrefixes(written, version,
                               [](QmDeserialization& r) {
                                 QmCstPtr<QmStep> out;
                                 return QmCsgNativeRecords::ReadBooleanOperand(r, out);
                               }),
              0);
  }
}

TEST_F(CsgNativeRecords, OperandFieldHoldingANonOperandFails) {
  // A boolean result whose first operand field carries a record that is
  // not an operand: the whole read fails with corrupt data.
  QmSerializationHelper writeData(6200);
  QmCstPtr<QmBooleanResult> empty(new QmBooleanResult);
  const Written written = Write(writeData, [&](QmSerialization& w) {
    w.WriteTypeId(1000104);
    // In a boolean result the operation number follows the operand content directly. After it come
    // a presence flag and the record of the first operand, which is where the foreign id is put.
    QmCsgNativeRecords::WriteOperandContent(*empty, w);
    w.WriteUnsignedInteger(0);
    w.WriteBoolean(1);
    w.WriteTypeId(1000062);  // a coordinate system
  }, false);
  QmDeserializationHelper readData(6200);
  Reader r(written, readData);
  QmCstPtr<QmStep> out;
  EXPECT_EQ(QmCsgNativeRecords::ReadBooleanOperand(r.reader, out), 0);
  EXPECT_EQ(r.reader.GetError(), 1u);
  // The outer result existed before its operand failed, so out holds it although the answer is 0.
  // Callers must go by the answer and not by whether out is null.
  ASSERT_NE(out.Get(), nullptr);
  EXPECT_EQ(static_cast<const QmBooleanResult&>(*out).GetFirstOperand(), nullptr);
}

TEST_F(CsgNativeRecords, LegacyPlacementIsTakenAndNotKept) {
  // Below 3101 an operand record ends with a second placement; a present
  // one is read whole and baked into the geometry, not kept beside the
  // operand's own transformation. From 3101 the field does not exist.
  for (uint32_t version : {3100u, 3101u}) {
    SCOPED_TRACE(version);
    QmSerializationHelper writeData(version);
    QmCstPtr<QmSphere> plain(new QmSphere);
    QmgAxis2Placement legacy;
    legacy.m_origin = QmgVector3d(5.0, 0.0, 0.0);
    QmCstPtr<QmCartesianTransformation3d> t(new QmCartesianTransformation3d(legacy, false, 1.0));
    const Written written = Write(writeData, [&](QmSerialization& w) {
      // The record is laid out by hand: type id, step content, a flags character, a value count of
      // 0, the flag of the own placement, the legacy placement at 3100, the item flag, then the
      // radius and centre of the sphere.
      w.WriteTypeId(plain->GetType());
      QmNativeBaseContent::WriteStep(*plain, w);
      w.WriteCharacter(1);
      w.WriteUnsignedInteger(0);
      w.WriteBoolean(0);  // no placement of its own
      // Written before the item flag and only below 3101. If it were written at 3101 too, the
      // reader would take its first flag for the item flag.
      if (version < 3101) QmCsgNativeRecords::WriteTransformationField(t.Get(), w);
      w.WriteBoolean(0);  // no item
      w.WriteDouble(2.0);
      plain->m_oCentre.Serialize(w);
    });
    QmDeserializationHelper readData(version);
    QmCstPtr<QmStep> out;
    ASSERT_NE(Read(written, readData, [&](QmDeserialization& r) { return QmCsgNativeRecords::ReadBooleanOperand(r, out); }),
              0);
    const QmSphere* s = As<QmSphere>(out);
    ASSERT_NE(s, nullptr);
    // Holds at 3100 as well, where the record did contain a placement with origin (5, 0, 0): the
    // reader must not pass it off as the operand's own transformation.
    EXPECT_EQ(s->GetTransformation(), nullptr);
    // The radius stands behind the placement and item fields, so reading 2.0 shows that the reader
    // was still at the right place in the stream.
    EXPECT_EQ(s->m_dRadius, 2.0);
  }
}

TEST_F(CsgNativeRecords, TransformationOfAnotherTypeFailsTheRecord) {
  QmSerializationHelper writeData(6200);
  QmCstPtr<QmSphere> plain(new QmSphere);
  const Written written = Write(writeData, [&](QmSerialization& w) {
    w.WriteTypeId(plain->GetType());
    QmNativeBaseContent::WriteStep(*plain, w);
    w.WriteCharacter(1);
    w.WriteUnsignedInteger(0);
    // The flag announces the operand's own transformation, and the id that follows names another
    // class. The reader has to stop here, before it reaches the item flag or the sphere's own
    // fields, neither of which is on the stream.
    w.WriteBoolean(1);
    w.WriteTypeId(1000575);  // a general transformation where a Cartesian one belongs
  }, false);
  QmDeserializationHelper readData(6200);
  Reader r(written, readData);
  QmCstPtr<QmStep> out;
  EXPECT_EQ(QmCsgNativeRecords::ReadBooleanOperand(r.reader, out), 0);
  // The sphere made before the failure is still handed out, but without a transformation; the
  // rejected one leaves no trace on it.
  ASSERT_NE(out.Get(), nullptr);
  EXPECT_EQ(static_cast<const QmSphere&>(*out).GetTransformation(), nullptr);
}

}  // namespace
