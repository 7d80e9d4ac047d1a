// Native records of the element-holding primitives (fillets, chamfers,
// thicknesses, hollows) and of their construction elements: lists with
// null entries keep their size and places, elements keep their values and
// context elements; an element of the wrong kind, an unknown element id
// and truncated records fail with an error.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../GraphicsStreamSupport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "representation/QmChamfer.h"
#include "representation/QmChamferElement.h"
#include "representation/QmCtxElementVariable.h"
#include "representation/QmFillet.h"
#include "representation/QmFilletElement.h"
#include "representation/QmHollow.h"
#include "representation/QmHollowElement.h"
#include "representation/QmThickness.h"
#include "representation/QmThicknessElement.h"
#include "serialization/topology/QmCsgElementRecords.h"
#include "serialization/topology/QmCsgNativeRecords.h"
#include "serialization/native/QmNativeEntityFactory.h"

namespace {

using gfxtest::AcceptedPrefixes;
using gfxtest::Read;
using gfxtest::Reader;
using gfxtest::SessionTest;
using gfxtest::Write;
using gfxtest::Written;

// Sends primitives built in memory through a write and a read and compares what comes back, then
// feeds the readers damaged bytes. WriteOperand goes through QmNativeEntityFactory, ReadOperand
// through QmCsgNativeRecords, and both ends have to be set up with the same version number. Where
// a bad record is wanted, the tests put type ids and fields on the stream by hand. A failed read
// is known by the answer 0 together with error 1 on the reader. The fixture adds nothing of its
// own to SessionTest.
class CsgElementRecords : public SessionTest {};

// The factory has to answer 1. The check sits inside the lambda, so a refused write is reported
// here and not first as a puzzling read failure.
Written WriteOperand(QmStep& operand, uint32_t version) {
  QmSerializationHelper writeData(version);
  return Write(writeData, [&](QmSerialization& w) { EXPECT_EQ(QmNativeEntityFactory::Write(operand, w), 1u); });
}

// Non-zero means the record was read; 0 means failure. The object goes to out, which the tests
// dereference after a successful read.
int ReadOperand(QmDeserialization& r, QmCstPtr<QmStep>& out) { return QmCsgNativeRecords::ReadBooleanOperand(r, out); }

// Context elements hold doubles as 64-bit patterns, so the tests compare bits and not values. The
// copy goes through memcpy because reading a double through an integer pointer is undefined in
// C++. With IEEE doubles, Bits(-2.0) is 0xC000000000000000.
uint64_t Bits(double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Returns a raw pointer that the caller has to take over; both callers put it straight into a
// QmCstPtr. The first element carries a context variable, which makes three levels: fillet,
// element, context element.
QmFillet* FilletWithNullBetween() {
  auto* fillet = new QmFillet;
  auto* first = new QmFilletElement;
  first->m_auiValues[0] = 3;
  first->m_auiValues[1] = 4;
  first->m_dRadius = 2.5;
  auto* variable = new QmCtxElementVariable;
  variable->m_auiValues[0] = Bits(1.0);
  variable->m_auiValues[1] = Bits(-2.0);
  variable->m_auiValues[2] = Bits(0.125);
  AddToCountedPtrArray(first->m_apEntities, variable);
  AddToCountedPtrArray(fillet->m_apElements, first);
  // The null stands between two real entries on purpose. A reader that dropped it would give a
  // count of 2 and move the element with radius 7.0 from index 2 to index 1. The cast gives the
  // null the pointer type of the list.
  AddToCountedPtrArray(fillet->m_apElements, static_cast<QmFilletElement*>(nullptr));
  auto* third = new QmFilletElement;
  third->m_dRadius = 7.0;
  AddToCountedPtrArray(fillet->m_apElements, third);
  return fillet;
}

TEST_F(CsgElementRecords, FilletListKeepsNullEntriesAndContextElements) {
  // At 3100 an operand record still has the legacy placement field, at 6200 and 6300 it has not,
  // so the element list is found behind two different layouts.
  for (uint32_t version : {3100u, 6200u, 6300u}) {
    SCOPED_TRACE(version);
    QmCstPtr<QmFillet> fillet(FilletWithNullBetween());
    QmDeserializationHelper readData(version);
    QmCstPtr<QmStep> out;
    ASSERT_NE(Read(WriteOperand(*fillet, version), readData, [&](QmDeserialization& r) { return ReadOperand(r, out); }),
              0);
    ASSERT_NE(out.Get(), nullptr);
    ASSERT_EQ(out->GetType(), fillet->GetType());
    // The cast is valid because the type ids were compared just before; keep the two in this
    // order.
    auto& read = static_cast<const QmFillet&>(*out);
    ASSERT_EQ(read.m_apElements.GetCount(), 3u);
    EXPECT_EQ(read.m_apElements.GetAt(1), nullptr);
    const QmFilletElement* first = read.m_apElements.GetAt(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_auiValues[0], 3u);
    EXPECT_EQ(first->m_auiValues[1], 4u);
    EXPECT_EQ(first->m_dRadius, 2.5);
    ASSERT_EQ(first->m_apEntities.GetCount(), 1u);
    // The entry is looked at as a context variable without a type check of its own, so the bit
    // patterns below are what shows that the right element came back.
    auto* variable = static_cast<const QmCtxElementVariable*>(first->m_apEntities.GetAt(0));
    ASSERT_NE(variable, nullptr);
    EXPECT_EQ(variable->m_auiValues[1], Bits(-2.0));
    EXPECT_EQ(variable->m_auiValues[2], Bits(0.125));
    ASSERT_NE(read.m_apElements.GetAt(2), nullptr);
    EXPECT_EQ(read.m_apElements.GetAt(2)->m_dRadius, 7.0);
  }
}

TEST_F(CsgElementRecords, EachElementPrimitiveRoundTrips) {
  QmCstPtr<QmChamfer> chamfer(new QmChamfer);
  auto* c = new QmChamferElement;
  c->m_uiChamferType = 1;
  c->m_uiValue = 9;
  c->m_adOffsets[0] = 0.5;
  c->m_adOffsets[1] = 45.0;
  AddToCountedPtrArray(chamfer->m_apElements, c);
  QmCstPtr<QmThickness> thickness(new QmThickness);
  auto* t = new QmThicknessElement;
  t->m_dThickness = 1.75;
  AddToCountedPtrArray(thickness->m_apElements, t);
  QmCstPtr<QmHollow> hollow(new QmHollow);
  auto* h = new QmHollowElement;
  h->m_adOffsets[0] = 0.25;
  h->m_adOffsets[1] = 0.75;
  AddToCountedPtrArray(hollow->m_apElements, h);

  // One helper and one out pointer serve three reads in a row. Each cast below relies on the read
  // just before it having replaced what out held.
  QmDeserializationHelper readData(6200);
  QmCstPtr<QmStep> out;
  ASSERT_NE(Read(WriteOperand(*chamfer, 6200), readData, [&](QmDeserialization& r) { return ReadOperand(r, out); }), 0);
  const auto* rc = static_cast<const QmChamfer&>(*out).m_apElements.GetAt(0);
  ASSERT_NE(rc, nullptr);
  EXPECT_EQ(rc->m_uiChamferType, 1u);
  EXPECT_EQ(rc->m_uiValue, 9u);
  EXPECT_EQ(rc->m_adOffsets[1], 45.0);

  ASSERT_NE(Read(WriteOperand(*thickness, 6200), readData, [&](QmDeserialization& r) { return ReadOperand(r, out); }),
            0);
  ASSERT_NE(static_cast<const QmThickness&>(*out).m_apElements.GetAt(0), nullptr);
  EXPECT_EQ(static_cast<const QmThickness&>(*out).m_apElements.GetAt(0)->m_dThickness, 1.75);

  ASSERT_NE(Read(WriteOperand(*hollow, 6200), readData, [&](QmDeserialization& r) { return ReadOperand(r, out); }), 0);
  ASSERT_NE(static_cast<const QmHollow&>(*out).m_apElements.GetAt(0), nullptr);
  EXPECT_EQ(static_cast<const QmHollow&>(*out).m_apElements.GetAt(0)->m_adOffsets[1], 0.75);
}

// Covers three kinds of failure: a list entry of another kind, a lone type id given to the element
// reader, and records cut short. The chamfer record written first is used by the last part.
TEST_F(CsgElementRecords, BadElementsFail) {
  // An element of another kind in a fillet's list, and an id that is not
  // an element.
  QmCstPtr<QmChamfer> chamfer(new QmChamfer);
  AddToCountedPtrArray(chamfer->m_apElements, new QmChamferElement);
  const Written written = WriteOperand(*chamfer, 6200);
  {
    // A fillet record whose list holds a chamfer element.
    QmSerializationHelper writeData(6200);
    QmCstPtr<QmFillet> fillet(new QmFillet);
    // Spells out a fillet record by field: type id, primitive content, a list count of 1, a
    // presence flag, then a complete chamfer element. The element record itself is well formed;
    // the fault lies in where it stands.
    const Written wrong = Write(writeData, [&](QmSerialization& w) {
      w.WriteTypeId(fillet->GetType());
      QmCsgNativeRecords::WritePrimitiveContent(*fillet, w);
      w.WriteUnsignedInteger(1);
      w.WriteBoolean(1);
      QmCstPtr<QmChamferElement> element(new QmChamferElement);
      QmNativeEntityFactory::Write(*element, w);
    }, false);
    QmDeserializationHelper readData(6200);
    Reader r(wrong, readData);
    QmCstPtr<QmStep> out;
    EXPECT_EQ(ReadOperand(r.reader, out), 0);
    EXPECT_EQ(r.reader.GetError(), 1u);
  }
  // The stream holds nothing beyond the id, so no element may be made: out stays null and the
  // reader reports error 1.
  for (uint32_t id : {1000148u, 1000149u, 1000106u, 77u}) {
    SCOPED_TRACE(id);
    QmSerializationHelper writeData(6200);
    const Written bytes = Write(writeData, [&](QmSerialization& w) { w.WriteTypeId(id); }, false);
    QmDeserializationHelper readData(6200);
    Reader r(bytes, readData);
    QmCstPtr<QmStep> out;
    EXPECT_EQ(QmCsgElementRecords::ReadCsgElement(r.reader, out), 0);
    EXPECT_EQ(out.Get(), nullptr);
    EXPECT_EQ(r.reader.GetError(), 1u);
  }
  // The expected 0 says that no shortened copy of the chamfer record was taken for a whole one.
  // The lambda makes a new out for each call, so one attempt leaves nothing for the next.
  EXPECT_EQ(AcceptedPrefixes(written, 6200,
                             [](QmDeserialization& r) {
                               QmCstPtr<QmStep> out;
                               return ReadOperand(r, out);
                             }),
            0);
  QmCstPtr<QmFillet> fillet(FilletWithNullBetween());
  // Here the cuts also fall inside a nested context element, next to the null entry, and in the
  // legacy part that a 3100 record has.
  EXPECT_EQ(AcceptedPrefixes(WriteOperand(*fillet, 3100), 3100,
                             [](QmDeserialization& r) {
                               QmCstPtr<QmStep> out;
                               return ReadOperand(r, out);
                             }),
            0);
}

}  // namespace
