// The native record form: the QmStep base content (graphics block with its
// repeat bits, identifiers by version, attached additional data), the
// additional-data records, the entity factory with its legacy conversions,
// transformations, attribute items and representation items.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "../GraphicsStreamSupport.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmCstPtr.h"
#include "core/QmGraphics.h"
#include "core/QmModellerAttribute.h"
#include "core/QmPHasAttribute.h"
#include "core/QmPointerAttribute.h"
#include "core/QmSingleModellerAttribute.h"
#include "core/QmStep.h"
#include "core/QmWideText.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"
#include "qmkgeom/QmgLine.h"
#include "qmkgeom/QmgStream.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmCurve.h"
#include "representation/QmDirection.h"
#include "representation/QmGeometricSet.h"
#include "representation/QmOldCompositeCurve.h"
#include "representation/QmPoint.h"
#include "representation/QmSet.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "product/QmStepEntityReference.h"
#include "serialization/native/QmNativeReferences.h"
#include "serialization/stream/QmEntityNestingScope.h"
#include "serialization/stream/QmLinkTargetTables.h"
#include "serialization/native/QmNativeAttributeItems.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/native/QmNativeEntityFactory.h"
#include "serialization/native/QmNativeRepresentationItems.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "transformation/QmGeneralTransformation3d.h"

namespace {

using gfxtest::AcceptedPrefixes;
using gfxtest::Read;
using gfxtest::Reader;
using gfxtest::SessionTest;
using gfxtest::Write;
using gfxtest::Written;

// A null name and an empty one both become an empty string here, so a test that must prove a name
// is absent compares GetName() with nullptr instead of going through this helper.
std::u16string Text(const char16_t* text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

// The defaults leave both identifiers at 0. The block comes back as a bare heap object: tests
// either hand it to SetGraphics and forget it, or pass it by reference to WriteIdentifiers and
// delete it themselves. Doing both with one block would free it twice.
QmGraphics* Block(uint16_t layer, uint16_t style, const char16_t* name, uint32_t a = 0, uint32_t b = 0) {
  auto* graphics = new QmGraphics;
  graphics->m_usLayer = layer;
  graphics->m_usStyle = style;
  AssignWideText(graphics->m_pName, name);
  graphics->m_uiCADIdentifier = a;
  graphics->m_uiCADPersistentIdentifier = b;
  return graphics;
}

// Builds the smallest list worth checking: one attribute with a title and a single integer. One
// value is deliberate, since an attribute with several values is written with none. The caller
// must give the result an owner, either an additional-data array or a smart pointer.
QmArrayOfModellerAttributes* Attributes(const char16_t* title, int32_t value) {
  auto* attributes = new QmArrayOfModellerAttributes;
  attributes->m_uiKind = 11000;
  QmModellerAttribute attribute;
  attribute.SetTitle(QmString(title));
  attribute.AddInteger(value);
  attributes->Append(attribute);
  return attributes;
}

// The buffer comes from malloc, not new[], and goes straight to a QmPoint or QmDirection; no test
// releases it. The way it is allocated therefore has to stay matched to the way those classes
// release their coordinates.
double* Xyz(double x, double y, double z) {
  auto* p = static_cast<double*>(std::malloc(3 * sizeof(double)));
  p[0] = x;
  p[1] = y;
  p[2] = z;
  return p;
}

class NativeRecordTest : public SessionTest {};

// Gives the source lines of at most 16 trace entries, each with a space before it, so that it can
// be appended to a failure message. The assertion macros evaluate streamed text only when the
// check fails, so passing runs don't pay for it.
std::string DumpTrace() {
  QmKGeomTraceEntry e[16];
  const std::size_t n = QmKGeomGetTrace(e, 16);
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += " " + std::to_string(e[i].line);
  return out;
}

// ---- base content -------------------------------------------------------------------------

TEST_F(NativeRecordTest, BareEntityIsOneBoolBelowAdditionalDataAndTwoFieldsFromIt) {
  // 2200 lies below the version that brought additional data, 2302 is the first version with it,
  // and 5000 shows that the later form costs the same for an empty entity.
  for (uint32_t version : {2200u, 2302u, 5000u}) {
    QmSerializationHelper writeData(version);
    QmStep entity;
    const Written w = Write(writeData, [&](QmSerialization& s) { QmNativeBaseContent::WriteStep(entity, s); }, false);
    // The first bit says that there is no graphics block. From 2302 an additional-data count of 0
    // follows, and an UnsignedInteger of 0 is nothing but its end bit, which makes 2 bits in all.
    EXPECT_EQ(w.bits, version < 2302 ? 1u : 2u) << version;
  }
}

// The repeat bits refer to the graphics and name current in the stream, so the four entities have
// to go through one serialization in this order and be read in the same order. The third has no
// name, which forces the fourth to write "part" in full even though the second had it.
TEST_F(NativeRecordTest, RepeatedRecordAndNameAreTwoBoolsAndAnAbsentNameClearsTheCurrentOne) {
  const uint32_t version = 5000;
  QmStep first, second, third, fourth;
  first.SetGraphics(Block(3, kQmNoStyle, u"part", 0, 11));
  // Layer, style and name equal those of the first entity but the persistent identifier differs.
  // This shows that a differing identifier does not stop the record from counting as repeated; it
  // is written next to the repeat bits.
  second.SetGraphics(Block(3, kQmNoStyle, u"part", 0, 12));
  third.SetGraphics(Block(3, kQmNoStyle, nullptr));
  fourth.SetGraphics(Block(3, kQmNoStyle, u"part"));
  QmSerializationHelper writeData(version);
  uint64_t afterFirst = 0, afterSecond = 0;
  const Written w = Write(writeData, [&](QmSerialization& s) {
    QmNativeBaseContent::WriteStep(first, s);
    // These are running totals of one stream, so only their difference gives the size of the
    // second entity alone. The first entity is larger, because it has nothing before it to repeat.
    afterFirst = s.CurrentBits().BitCount();
    QmNativeBaseContent::WriteStep(second, s);
    afterSecond = s.CurrentBits().BitCount();
    QmNativeBaseContent::WriteStep(third, s);
    QmNativeBaseContent::WriteStep(fourth, s);
  });
  // has-graphics, same-record, same-name, the persistent identifier (12:
  // one UnsignedInteger group of 9 bits and the end bit) and the empty
  // additional data.
  EXPECT_EQ(afterSecond - afterFirst, 1u + 1u + 1u + 10u + 1u);
  QmDeserializationHelper readData(version);
  QmStep r1, r2, r3, r4;
  // The && chain fixes the reading order and stops at the first failure. A later entity read after
  // a failed one would start at the wrong bit and with the wrong current name.
  ASSERT_NE(Read(w, readData, [&](QmDeserialization& d) {
              return QmNativeBaseContent::ReadStep(r1, d) && QmNativeBaseContent::ReadStep(r2, d) &&
                     QmNativeBaseContent::ReadStep(r3, d) && QmNativeBaseContent::ReadStep(r4, d);
            }),
            0);
  ASSERT_NE(r2.GetGraphics(), nullptr);
  EXPECT_EQ(Text(r2.GetName()), u"part");
  EXPECT_EQ(r2.GetGraphics()->m_usLayer, 3);
  EXPECT_EQ(r2.GetGraphics()->m_uiCADPersistentIdentifier, 12u);
  // Checked against nullptr and not through Text, because the name must be absent, neither empty
  // nor left over from the second entity.
  EXPECT_EQ(r3.GetName(), nullptr);
  EXPECT_EQ(Text(r4.GetName()), u"part");
}

// Three layouts are covered. At 3000 only the first identifier travels, at 3500 both do, and at
// 4100 and 5000 only the persistent one does. So the pair 7 and 42 written at 4100 reads back as 0
// and 42, while 7 and 9 written at 3000 reads back as 7 and 0.
TEST_F(NativeRecordTest, IdentifiersTravelByVersion) {
  struct Case {
    uint32_t version;
    uint32_t a, b;          // written
    uint32_t readA, readB;  // read back
  } cases[] = {
      {3000, 7, 9, 7, 0},  {3000, 0, 9, 0, 0},  {3500, 7, 0, 7, 0},      {3500, 7, 0x01020304, 7, 0x01020304},
      {3500, 0, 0, 0, 0},  {4100, 7, 42, 0, 42}, {4100, 7, 0, 0, 0},     {5000, 7, 42, 0, 42},
  };
  for (const Case& c : cases) {
    QmSerializationHelper writeData(c.version);
    // WriteIdentifiers takes the block by reference and no entity adopts it, so each round deletes
    // its own block at the end. The checks in between are EXPECT, which don't return early and so
    // don't skip that delete.
    QmGraphics* block = Block(kQmNoLayer, kQmNoStyle, nullptr, c.a, c.b);
    QmGraphics out;
    const Written w = Write(writeData, [&](QmSerialization& s) { QmNativeBaseContent::WriteIdentifiers(*block, s); });
    QmDeserializationHelper readData(c.version);
    EXPECT_NE(Read(w, readData, [&](QmDeserialization& d) { return QmNativeBaseContent::ReadIdentifiers(out, d); }), 0);
    EXPECT_EQ(out.m_uiCADIdentifier, c.readA) << c.version;
    EXPECT_EQ(out.m_uiCADPersistentIdentifier, c.readB) << c.version;
    delete block;
  }
  // At 3500 with A = 7 and B = 0: bool, UnsignedInteger 7 (10 bits), bool.
  QmSerializationHelper writeData(3500);
  QmGraphics* block = Block(kQmNoLayer, kQmNoStyle, nullptr, 7, 0);
  // The trailing bool is what tells the reader that no persistent identifier follows. It costs one
  // bit even when that identifier is 0, which gives 1 + 10 + 1 = 12.
  EXPECT_EQ(Write(writeData, [&](QmSerialization& s) { QmNativeBaseContent::WriteIdentifiers(*block, s); }, false).bits,
            12u);
  delete block;
}

// The block is written by hand: it starts with 6 and then holds two characters where an identifier
// would be expected. Such a block must not fail the read; it leaves the persistent identifier at
// 0, the same result as when none was written.
TEST_F(NativeRecordTest, IdentifierBlockOfUnknownLengthIsPassedOver) {
  QmSerializationHelper writeData(4100);
  const Written w = Write(writeData, [](QmSerialization& s) {
    s.WriteUnsignedInteger(6);
    s.WriteCharacter('x');
    s.WriteCharacter('y');
  });
  QmDeserializationHelper readData(4100);
  QmGraphics out;
  EXPECT_NE(Read(w, readData, [&](QmDeserialization& d) { return QmNativeBaseContent::ReadIdentifiers(out, d); }), 0);
  EXPECT_EQ(out.m_uiCADPersistentIdentifier, 0u);
}

TEST_F(NativeRecordTest, AdditionalDataWritesOnlyFlaggedItemsAndReadsThemBack) {
  // The two versions use different layouts for the items: 5000 puts an index before each one, 8137
  // writes them without it. The result has to be the same in both.
  for (uint32_t version : {5000u, 8137u}) {
    QmStep entity;
    auto* items = new QmgArrayOfAdditionalData;
    items->Add(Attributes(u"mass", 5));
    items->Add(new QmPointerAttribute);  // not written with its owner
    auto* base = new QmgAdditionalDataBaseTypes(77, 1, 1);
    base->m_aiIntegers.Append(4);
    items->Add(base);
    entity.SetAdditionalData(items);
    QmSerializationHelper writeData(version);
    const Written w = Write(writeData, [&](QmSerialization& s) { QmNativeBaseContent::WriteStep(entity, s); });
    QmDeserializationHelper readData(version);
    QmStep back;
    ASSERT_NE(Read(w, readData, [&](QmDeserialization& d) { return QmNativeBaseContent::ReadStep(back, d); }), 0);
    ASSERT_NE(back.GetAdditionalData(), nullptr);
    // Three items go in and two come out, because the pointer attribute is left out of the stream.
    // The items after it move up, so the one added third is found at position 1 below.
    ASSERT_EQ(back.GetAdditionalData()->GetCount(), 2u) << version;
    auto* attributes = dynamic_cast<QmArrayOfModellerAttributes*>(back.GetAdditionalData()->GetAt(0));
    ASSERT_NE(attributes, nullptr);
    ASSERT_EQ(attributes->GetCount(), 1u);
    QmString title;
    EXPECT_EQ(Text(attributes->GetAt(0).GetTitleString(title).GetText()), u"mass");
    ASSERT_EQ(attributes->GetAt(0).GetValueCount(), 1u);
    EXPECT_EQ(attributes->GetAt(0).GetValue(0).GetInteger(), 5);
    auto* read = dynamic_cast<QmgAdditionalDataBaseTypes*>(back.GetAdditionalData()->GetAt(1));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetKind(), 77u);
  }
}

TEST_F(NativeRecordTest, AdditionalDataIndexesNameItemsReadBefore) {
  const uint32_t version = 5000;
  QmSerializationHelper writeData(version);
  QmArrayOfModellerAttributes* attributes = Attributes(u"t", 1);
  // Each call of the lambda below serializes the same list again, and no entity owns it here, so
  // this pointer has to keep it alive for the whole test.
  QmCstPtr<QmArrayOfModellerAttributes> hold(attributes);
  // First entity: one inline item. Second: index 1 (a copy of it). Third:
  // index 2, which names no item.
  const auto bytes = [&](uint32_t secondIndex) {
    // Each entity is written field by field: no graphics block, one additional-data item, then the
    // item's index. An index of 0 means that the record itself follows; other indexes count from 1
    // over the items read so far, and no record follows them.
    return Write(writeData, [&](QmSerialization& s) {
      s.WriteBoolean(0);
      s.WriteUnsignedInteger(1);
      s.WriteUnsignedInteger(0);
      attributes->Serialize(s);
      s.WriteBoolean(0);
      s.WriteUnsignedInteger(1);
      s.WriteUnsignedInteger(secondIndex);
    });
  };
  {
    QmDeserializationHelper readData(version);
    QmStep a, b;
    ASSERT_NE(Read(bytes(1), readData,
                   [&](QmDeserialization& d) { return QmNativeBaseContent::ReadStep(a, d) && QmNativeBaseContent::ReadStep(b, d); }),
              0);
    ASSERT_NE(b.GetAdditionalData(), nullptr);
    ASSERT_EQ(b.GetAdditionalData()->GetCount(), 1u);
    // The two entities must not share one item, or a change made through one of them would show up
    // in the other.
    EXPECT_NE(b.GetAdditionalData()->GetAt(0), a.GetAdditionalData()->GetAt(0)) << "a copy, not the same item";
  }
  // Only one item has been read before, so 2 is the first index out of range and 100 lies well
  // beyond it. The first entity still reads; the second fails with the corrupt status and is left
  // without an additional-data array, not with an empty or partly filled one.
  for (uint32_t bad : {2u, 100u}) {
    QmDeserializationHelper readData(version);
    const Written w = bytes(bad);
    Reader r(w, readData);
    QmStep a, b;
    EXPECT_NE(QmNativeBaseContent::ReadStep(a, r.reader), 0);
    EXPECT_EQ(QmNativeBaseContent::ReadStep(b, r.reader), 0);
    EXPECT_EQ(r.reader.GetError(), kQmgStreamCorrupt);
    EXPECT_EQ(b.GetAdditionalData(), nullptr);
  }
}

// Type id 0 means no item and counts as success, so callers have to check the pointer as well as
// the result. The refused ids don't share one status: 12070 reports lack of memory, while 999 and
// 1000041 report corrupt data. In each case the output pointer stays null.
TEST_F(NativeRecordTest, AdditionalDataRecordsByTypeId) {
  struct Case {
    uint32_t typeId;
    int ok;
    uint32_t error;
  } cases[] = {{0, 1, 0}, {12070, 0, kQmgStreamNoMemory}, {999, 0, kQmgStreamCorrupt}, {1000041, 0, kQmgStreamCorrupt}};
  for (const Case& c : cases) {
    QmSerializationHelper writeData(5000);
    const Written w = Write(writeData, [&](QmSerialization& s) { s.WriteTypeId(c.typeId); }, false);
    QmDeserializationHelper readData(5000);
    Reader r(w, readData);
    QmCstPtr<QmgAdditionalData> item;
    EXPECT_EQ(r.reader.ReadAdditionalData(item) != 0, c.ok != 0) << c.typeId;
    EXPECT_EQ(r.reader.GetError(), c.error) << c.typeId;
    EXPECT_EQ(item.Get(), nullptr);
  }
}

TEST_F(NativeRecordTest, ReferencableEntityHandsOverToItsPRCFormFrom6300) {
  // A curve (PRC type 233) writes no native record from 6300 on.
  QmCstPtr<QmCurve> curve(new QmCurve);
  QmSerializationHelper writeData(8137);
  // The factory returns 1, its success value, although not a single bit reaches the stream. A
  // caller can't tell from the return value alone whether a native record was written.
  EXPECT_EQ(Write(writeData, [&](QmSerialization& s) { EXPECT_EQ(QmNativeEntityFactory::Write(*curve, s), 1u); }, false)
                .bits,
            0u);
  // A non-referencable entity keeps its native base content, items
  // without index prefix.
  QmStep entity;
  entity.SetGraphics(Block(1, kQmNoStyle, u"n"));
  QmSerializationHelper current(8137);
  const Written w = Write(current, [&](QmSerialization& s) { QmNativeBaseContent::WriteStep(entity, s); });
  QmDeserializationHelper readData(8137);
  QmStep back;
  ASSERT_NE(Read(w, readData, [&](QmDeserialization& d) { return QmNativeBaseContent::ReadStep(back, d); }), 0);
  EXPECT_EQ(Text(back.GetName()), u"n");
}

// ---- factory -------------------------------------------------------------------------------------

TEST_F(NativeRecordTest, FactoryAnswersByTypeIdAndVersion) {
  // Every listed class has a reader: one is taken away for this test and
  // given back after it.
  struct Restore {
    QmNativeEntityClass row;
    // Register hands back the row it replaces, and that row is kept here. Restoring it in a
    // destructor matters because a failed ASSERT leaves the test function at once, and code placed
    // at the end would then be skipped, leaving 1000169 without a reader for later tests.
    ~Restore() { QmNativeEntityFactory::Register(1000169, row); }
  } restore{QmNativeEntityFactory::Register(1000169, {})};
  struct Case {
    uint32_t version;
    uint32_t typeId;
    bool ok;
  } cases[] = {
      {5000, 0, true},         // no entity
      {5000, 1000065, false},  // B-rep models have no native record
      {5000, 999, false},      // not a kernel class
      {3100, 1000610, true},   // an old list of markups (empty)
      {3101, 1000610, false},  // no such record from 3101 on
      {5000, 1000169, false},  // listed, but its content reader is not registered (taken away above)
  };
  for (const Case& c : cases) {
    QmSerializationHelper writeData(c.version);
    const Written w = Write(writeData, [&](QmSerialization& s) {
      s.WriteTypeId(c.typeId);
      // The content is written for both 3100 and 3101, so the two cases differ in nothing but the
      // version. At 3101 the type id alone is enough for the read to be refused.
      if (c.typeId == 1000610) {
        s.WriteBoolean(0);           // no graphics block
        s.WriteUnsignedInteger(0);   // no additional data
        s.WriteBoolean(0);           // no placement
        s.WriteUnsignedInteger(0);   // no markup
      }
    }, c.ok);
    QmDeserializationHelper readData(c.version);
    QmCstPtr<QmStep> out;
    if (c.ok) {
      EXPECT_NE(Read(w, readData, [&](QmDeserialization& d) { return d.ReadNewEntity(out); }), 0) << c.typeId;
    } else {
      Reader r(w, readData);
      EXPECT_EQ(r.reader.ReadNewEntity(out), 0) << c.typeId;
      EXPECT_EQ(r.reader.GetError(), kQmgStreamCorrupt) << c.typeId;
    }
    // This holds for the accepted cases too: type id 0 and the old markup list both read
    // successfully without producing an entity. Success from ReadNewEntity therefore doesn't
    // promise a pointer that can be used.
    EXPECT_EQ(out.Get(), nullptr);
  }
}

TEST_F(NativeRecordTest, OldCompositeCurveComesBackAsPlainCurveThatReplacesIt) {
  const uint32_t version = 5000;
  QmCstPtr<QmOldCompositeCurve> old(new QmOldCompositeCurve);
  old->SetCurve(new QmgLine(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0)));
  old->SetGraphics(Block(2, kQmNoStyle, u"old"));
  QmSerializationHelper writeData(version);
  const Written w = Write(writeData, [&](QmSerialization& s) {
    // WriteCurveContent writes the content only, so the type id has to be put in front by hand.
    // ReadNewEntity reads that id first and picks the content reader by it.
    s.WriteTypeId(1000060);
    QmNativeRepresentationItems::WriteCurveContent(*old, s);
  });
  QmDeserializationHelper readData(version);
  // Has to be set before the read, because the checks at the end look at the table of link targets
  // that is filled while entities are read.
  readData.GetLinkReadTables().m_bEnterReadEntities = true;
  QmCstPtr<QmStep> out;
  ASSERT_NE(Read(w, readData, [&](QmDeserialization& d) { return d.ReadNewEntity(out); }), 0);
  ASSERT_NE(out.Get(), nullptr);
  EXPECT_EQ(out->GetType(), 1000052u);
  auto* curve = static_cast<QmCurve*>(out.Get());
  EXPECT_NE(curve->GetCurve(), nullptr);
  EXPECT_EQ(Text(curve->GetName()), u"old");
  // Exactly one target may be entered. If the old curve and its replacement both took a place, the
  // numbers of all later entities would shift by one and references would find the wrong target.
  ASSERT_EQ(readData.GetLinkReadTables().GetTargetCount(), 1u);
  EXPECT_EQ(readData.GetLinkReadTables().GetTarget(0), out.Get()) << "references to the old curve find the new one";
}

// ---- transformations -----------------------------------------------------------------------------

TEST_F(NativeRecordTest, CartesianTransformationKeepsItsFirstScaleAndMirror) {
  // Just one scale factor survives the trip: the first one is used for all three axes, so (2, 3,
  // 4) comes back as (2, 2, 2). A caller who needs different factors per axis can't store them in
  // this record.
  struct Case {
    QmgVector3d scale;
    bool mirror;
    double readScale;
    uint8_t bits;  // behaviour bits 4, 8, 16 read back
  } cases[] = {{{2, 3, 4}, false, 2, 8}, {{1, 1, 1}, true, 1, 4}, {{1, 1, 1}, false, 1, 0}};
  for (uint32_t version : {3000u, 5000u, 6200u, 8137u}) {
    for (const Case& c : cases) {
      QmgAxis2Placement placement;
      placement.m_origin = QmgVector3d(1, 2, 3);
      const double scale[3] = {c.scale.m_dX, c.scale.m_dY, c.scale.m_dZ};
      QmCartesianTransformation3d t(placement, scale, c.mirror);
      QmCartesianTransformation3d back;
      QmSerializationHelper writeData(version);
      uint32_t typeId = 0;
      const Written w = Write(writeData, [&](QmSerialization& s) { t.Serialize(s); });
      QmDeserializationHelper readData(version);
      ASSERT_NE(Read(w, readData, [&](QmDeserialization& d) {
                  // The caller reads the type id, because Deserialize starts at the content behind
                  // it. Leaving out the ReadTypeId would make Deserialize take the id's bits for
                  // content.
                  return d.ReadTypeId(&typeId) && typeId == 1000061 && back.Deserialize(d) == 1;
                }),
                0);
      EXPECT_EQ(back.GetScale(), QmgVector3d(c.readScale, c.readScale, c.readScale));
      // The mask 28 is 4 + 8 + 16, so other behaviour bits are not compared. The scaled case must
      // give 8, the mirrored one 4 and the plain one 0. Bit 16 must be clear in all three, even
      // though the first case was built with unequal factors.
      EXPECT_EQ(back.GetBehaviour() & 28, c.bits) << version;
      EXPECT_EQ(back.GetPlacement().m_origin, placement.m_origin);
    }
  }
}

TEST_F(NativeRecordTest, GeneralTransformationKeepsItsMatrix) {
  double values[16];
  // The values run from 0 to 7.5 in steps of 0.5. They are all different, so two swapped
  // coefficients would show, and all exact in binary, so they can be compared without a tolerance.
  for (int i = 0; i < 16; ++i) values[i] = 0.5 * i;
  QmGeneralTransformation3d t{QmMatrix(values)};
  QmGeneralTransformation3d back;
  QmSerializationHelper writeData(5000);
  const Written w = Write(writeData, [&](QmSerialization& s) { t.Serialize(s); });
  QmDeserializationHelper readData(5000);
  uint32_t typeId = 0;
  ASSERT_NE(Read(w, readData, [&](QmDeserialization& d) { return d.ReadTypeId(&typeId) && back.Deserialize(d) == 1; }), 0);
  EXPECT_EQ(typeId, 1000575u);
  double read[16];
  back.m_sMatrix.GetCoefficients(read);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(read[i], values[i]);
}

// ---- attribute items --------------------------------------------------------------------------

TEST_F(NativeRecordTest, ModellerAttributeValuesByTypeAndVersion) {
  for (uint32_t version : {5000u, 5100u, 8137u}) {
    QmArrayOfModellerAttributes attributes;
    QmModellerAttribute text, real, time, two, key;
    text.SetTitle(QmString(u"s"));
    text.AddString("abc");
    real.SetTitle(QmString(u"r"));
    real.AddReal(2.5);
    time.SetTitle(QmString(u"t"));
    time.AddTime(600);
    two.SetTitle(QmString(u"two"));
    two.AddInteger(1);
    two.AddInteger(2);
    key.SetTitleKey(7);
    key.AddInteger(3);
    for (const auto* a : {&text, &real, &time, &two, &key}) attributes.Append(*a);
    QmSerializationHelper writeData(version);
    const Written w = Write(writeData, [&](QmSerialization& s) { attributes.Serialize(s); });
    QmDeserializationHelper readData(version);
    QmCstPtr<QmgAdditionalData> item;
    ASSERT_NE(Read(w, readData, [&](QmDeserialization& d) { return d.ReadAdditionalData(item); }), 0) << version;
    auto* back = dynamic_cast<QmArrayOfModellerAttributes*>(item.Get());
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->GetCount(), 5u);
    EXPECT_STREQ(back->GetAt(0).GetValue(0).GetString(), "abc");
    EXPECT_EQ(back->GetAt(1).GetValue(0).GetReal(), 2.5);
    EXPECT_EQ(back->GetAt(2).GetValue(0).GetTime(), 600u) << version;
    // The attribute itself stays in the list, which is why the count above is still 5. Only its
    // values are lost: both of them, not just the second.
    EXPECT_EQ(back->GetAt(3).GetValueCount(), 0u) << "several values travel as none";
    // Of the versions tested, 5100 and 8137 reach this check and 5000 does not. At 5000 nothing is
    // required of the title key, but the attribute's value must still come back.
    if (version >= 5084) {
      EXPECT_TRUE(back->GetAt(4).IsTitleKey());
      EXPECT_EQ(back->GetAt(4).GetTitleKey(), 7u);
    }
    EXPECT_EQ(back->GetAt(4).GetValue(0).GetInteger(), 3);
  }
}

TEST_F(NativeRecordTest, StringAttributeRecordAndOldTimes) {
  // bool true, Integer 3 and three characters.
  QmModellerAttribute text;
  text.SetTitle(QmString(u"s"));
  text.AddString("abc");
  QmSerializationHelper writeData(8137);
  const Written w = Write(writeData, [&](QmSerialization& s) { QmNativeAttributeItems::WriteAttribute(text, s); });
  QmDeserializationHelper readData(8137);
  Reader r(w, readData);
  bool isKey = true;
  QmString title;
  int32_t type = 0, length = 0;
  bool hasText = false;
  // Reads the record field by field to pin its layout: key flag, title, value type, text flag,
  // length. ReadBit and ReadBoolean are separate calls, and the order has to mirror what
  // WriteAttribute writes.
  ASSERT_TRUE(r.reader.ReadBit(&isKey) && r.reader.ReadWideString(title) && r.reader.ReadInteger(&type) &&
              r.reader.ReadBoolean(&hasText) && r.reader.ReadInteger(&length));
  EXPECT_FALSE(isKey);
  EXPECT_EQ(type, 4);
  EXPECT_TRUE(hasText);
  EXPECT_EQ(length, 3);
  // The first argument selects how the old value is converted: with 3 a stored 10 becomes 60,
  // while with 2 the same 10 gives 0.
  EXPECT_EQ(QmNativeAttributeItems::ConvertOldTimeValue(3, 10), 60u);
  EXPECT_EQ(QmNativeAttributeItems::ConvertOldTimeValue(2, 10), 0u);
  // A hostile string length fails cleanly.
  const Written bad = Write(writeData, [](QmSerialization& s) {
    s.WriteBit(false);
    s.WriteWideString(u"s");
    s.WriteInteger(4);
    s.WriteBoolean(1);
    // The length is a signed Integer, so a stream can hold a negative one. It must be refused
    // before it is used as a size; the read returns 0 and reports corrupt data.
    s.WriteInteger(-5);
  }, false);
  QmDeserializationHelper badData(8137);
  Reader rb(bad, badData);
  QmModellerAttribute out;
  EXPECT_EQ(QmNativeAttributeItems::ReadAttributeInto(out, rb.reader), 0);
  EXPECT_EQ(rb.reader.GetError(), kQmgStreamCorrupt);
}

TEST_F(NativeRecordTest, PointerAttributeCarriesARepresentationItemOnly) {
  QmCstPtr<QmPoint> point(new QmPoint(Xyz(1, 2, 3)));
  QmCstPtr<QmStep> notAnItem(new QmStep);
  // Both elements are cast to the common base because a braced list in a range-based for needs one
  // element type, and QmPoint* and QmStep* would not agree on one.
  for (QmgCountedObject* target : {static_cast<QmgCountedObject*>(point.Get()), static_cast<QmgCountedObject*>(notAnItem.Get())}) {
    QmPointerAttribute attribute(5, target, 1, 1);
    QmSerializationHelper writeData(5000);
    const Written w = Write(writeData, [&](QmSerialization& s) { attribute.Serialize(s); });
    QmDeserializationHelper readData(5000);
    QmCstPtr<QmgAdditionalData> item;
    ASSERT_NE(Read(w, readData, [&](QmDeserialization& d) { return d.ReadAdditionalData(item); }), 0);
    auto* back = dynamic_cast<QmPointerAttribute*>(item.Get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetKind(), 5u);
    if (target == point.Get()) {
      auto* readPoint = dynamic_cast<QmPoint*>(back->GetObject());
      ASSERT_NE(readPoint, nullptr);
      EXPECT_EQ(readPoint->m_pCoordinates[2], 3.0);
    } else {
      // A target that is not a representation item does not make the write or the read fail. The
      // attribute and its kind 5 arrive, but with no object, so users of a read attribute have to
      // expect null here.
      EXPECT_EQ(back->GetObject(), nullptr);
    }
    attribute.SetObject(nullptr);
  }
}

// ---- representation items --------------------------------------------------------------------

TEST_F(NativeRecordTest, CoordinateSystemsRoundTripInlineAndByIndex) {
  for (uint32_t version : {3000u, 4200u, 5000u, 8137u}) {
    QmgAxis2Placement placement;
    placement.m_origin = QmgVector3d(4, 5, 6);
    QmCstPtr<QmCoordinateSystem> frame(new QmCoordinateSystem);
    // This constructor takes the mirror flag before a single scale, whereas the one with three
    // factors takes the scale array before the flag.
    frame->SetTransformation(new QmCartesianTransformation3d(placement, false, 2.0));
    QmCstPtr<QmCoordinateSystem> cs(new QmCoordinateSystem);
    cs->SetTransformation(new QmCartesianTransformation3d(placement, true, 1.0));
    cs->SetCoordinateSystem(frame.Get());  // not registered: written inline
    cs->SetGraphics(Block(kQmNoLayer, kQmNoStyle, u"cs", 9, 0));
    QmSerializationHelper writeData(version);
    const Written w = Write(writeData, [&](QmSerialization& s) { EXPECT_EQ(QmNativeEntityFactory::Write(*cs, s), 1u); });
    QmDeserializationHelper readData(version);
    QmCstPtr<QmStep> out;
    ASSERT_NE(Read(w, readData, [&](QmDeserialization& d) { return d.ReadNewEntity(out); }), 0) << version << DumpTrace();
    auto* back = dynamic_cast<QmCoordinateSystem*>(out.Get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Text(back->GetName()), u"cs");
    EXPECT_TRUE(back->GetTransformation()->IsMirror());
    ASSERT_NE(back->GetCoordinateSystem(), nullptr);
    EXPECT_TRUE(QmCoordinateSystem::IsEqual(back->GetCoordinateSystem(), cs->GetCoordinateSystem(), 1e-12)) << version;
    // Of the versions in the loop only 4200 falls into the gap from 4029 up to 4350, where the
    // identifier 9 is not expected back. At 5000 it does come back although WriteIdentifiers drops
    // it at that version, so for this kind of entity it travels outside that identifier block.
    if (version < 4029 || version >= 4350) { EXPECT_EQ(back->GetGraphics()->m_uiCADIdentifier, 9u) << version; }
  }
}

TEST_F(NativeRecordTest, PointsDirectionsAndSetsRoundTrip) {
  const uint32_t version = 5000;
  QmCstPtr<QmPoint> point(new QmPoint(Xyz(1, 2, 3)));
  QmCstPtr<QmPoint> empty(new QmPoint);
  const double vector[3] = {0, 0, 2};
  QmCstPtr<QmDirection> direction(new QmDirection(vector, Xyz(1, 1, 1), nullptr));
  QmCstPtr<QmGeometricSet> set(new QmGeometricSet);
  set->AddPoint(new QmPoint(Xyz(7, 8, 9)), false);
  QmSerializationHelper writeData(version);
  const Written w = Write(writeData, [&](QmSerialization& s) {
    // All four records go into one stream without separators, so the read below must ask for them
    // in exactly this order. A record that is read too short or too long breaks the ones after it.
    for (QmStep* e : {static_cast<QmStep*>(point.Get()), static_cast<QmStep*>(empty.Get()),
                      static_cast<QmStep*>(direction.Get()), static_cast<QmStep*>(set.Get())})
      EXPECT_EQ(QmNativeEntityFactory::Write(*e, s), 1u);
  });
  QmDeserializationHelper readData(version);
  QmCstPtr<QmStep> r[4];
  ASSERT_NE(Read(w, readData, [&](QmDeserialization& d) {
              return d.ReadNewEntity(r[0]) && d.ReadNewEntity(r[1]) && d.ReadNewEntity(r[2]) && d.ReadNewEntity(r[3]);
            }),
            0);
  auto* p = dynamic_cast<QmPoint*>(r[0].Get());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->m_pCoordinates[1], 2.0);
  // A point without coordinates is valid at 5000 and comes back with a null pointer, not with
  // zeros. Code that uses a read point has to check for that.
  EXPECT_EQ(static_cast<QmPoint*>(r[1].Get())->m_pCoordinates, nullptr);
  auto* d = dynamic_cast<QmDirection*>(r[2].Get());
  ASSERT_NE(d, nullptr);
  // The vector (0, 0, 2) has length 2 and keeps it, so the record does not normalize directions.
  EXPECT_EQ(d->m_adDirection[2], 2.0);
  ASSERT_NE(d->m_pOrigin, nullptr);
  EXPECT_EQ(d->m_pOrigin[0], 1.0);
  // The geometric set comes back as the set that stands for it.
  auto* g = dynamic_cast<QmSet*>(r[3].Get());
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->m_aItems.GetCount(), 1u);
  auto* member = dynamic_cast<QmPoint*>(g->m_aItems.GetAt(0));
  ASSERT_NE(member, nullptr);
  EXPECT_EQ(member->m_pCoordinates[0], 7.0);
}

TEST_F(NativeRecordTest, SetsNestedDeeperThanTheBoundAreRefused) {
  // n geometric sets, each the one other item of the set before, the
  // innermost holding a null entry: up to the bound the chain reads whole;
  // deeper ones are refused as corrupt data, however deep the stream
  // claims to go, instead of running out of stack.
  const uint32_t version = 5000;
  QmCstPtr<QmGeometricSet> empty(new QmGeometricSet);
  // Writes the n sets as brackets around one another: first the heads of all levels, then the null
  // entry, then one box flag per level. For n = 2 this gives head, head, 0, flag, flag. The flags
  // come last because a set's box follows its items, so an outer set is complete only after the
  // inner one has been read.
  const auto chain = [&](uint32_t n) {
    QmSerializationHelper writeData(version);
    return Write(writeData, [&](QmSerialization& s) {
      for (uint32_t i = 0; i < n; ++i) {
        s.WriteTypeId(1000054);
        QmNativeRepresentationItems::WriteItemContent(*empty, s);
        s.WriteUnsignedInteger(0);  // points
        s.WriteUnsignedInteger(0);  // curves
        s.WriteUnsignedInteger(0);  // surfaces
        s.WriteUnsignedInteger(1);  // other items: the next level
      }
      s.WriteTypeId(0);
      for (uint32_t i = 0; i < n; ++i) s.WriteBit(false);  // no box
    });
  };
  const uint32_t bound = QmEntityNestingScope::kMaxNesting;
  {
    QmDeserializationHelper readData(version);
    QmCstPtr<QmStep> out;
    ASSERT_NE(Read(chain(bound), readData, [&](QmDeserialization& d) { return d.ReadNewEntity(out); }), 0)
        << DumpTrace();
    uint32_t depth = 0;
    // Walks down through the first item of each set. The innermost set holds a null entry, so the
    // cast gives null there and the loop ends after counting that set, which makes the depth equal
    // to the bound.
    for (auto* at = dynamic_cast<QmSet*>(out.Get()); at != nullptr;
         at = at->m_aItems.GetCount() != 0 ? dynamic_cast<QmSet*>(at->m_aItems.GetAt(0)) : nullptr)
      ++depth;
    EXPECT_EQ(depth, bound);
  }
  // One level over the bound shows exactly where refusal begins. The chain a hundred times as deep
  // shows that reading stops at the bound and does not descend first and check afterwards.
  for (uint32_t n : {bound + 1, 100 * bound}) {
    SCOPED_TRACE(n);
    const Written written = chain(n);
    QmDeserializationHelper readData(version);
    Reader r(written, readData);
    QmCstPtr<QmStep> out;
    EXPECT_EQ(r.reader.ReadNewEntity(out), 0);
    EXPECT_EQ(r.reader.GetError(), 1u);
    EXPECT_EQ(out.Get(), nullptr);
  }
}

TEST_F(NativeRecordTest, OlderVersionsOfPointsAndDirections) {
  // Below 2309 a point item must hold its point.
  QmCstPtr<QmPoint> empty(new QmPoint);
  QmSerializationHelper oldData(2200);
  Write(oldData, [&](QmSerialization& s) {
    // The same empty point is accepted at 5000. Here the write returns 0 and also leaves an error
    // on the stream, so the failure is still visible to a caller who ignores the return value.
    EXPECT_EQ(QmNativeEntityFactory::Write(*empty, s), 0u);
    EXPECT_NE(s.GetStream()->GetError(), 0u);
  }, false);
  // A direction written for 3000 reads back as a plain curve.
  const double vector[3] = {1, 0, 0};
  // The direction is given a line as its curve because that is what comes back at 3000: the result
  // is a QmCurve, and its type no longer shows that it was a direction.
  QmCstPtr<QmDirection> direction(new QmDirection(vector, nullptr, new QmgLine(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0))));
  QmSerializationHelper writeData(3000);
  const Written w = Write(writeData, [&](QmSerialization& s) { EXPECT_EQ(QmNativeEntityFactory::Write(*direction, s), 1u); });
  QmDeserializationHelper readData(3000);
  QmCstPtr<QmStep> out;
  ASSERT_NE(Read(w, readData, [&](QmDeserialization& d) { return d.ReadNewEntity(out); }), 0);
  ASSERT_NE(out.Get(), nullptr);
  EXPECT_EQ(out->GetType(), 1000052u);
  EXPECT_NE(static_cast<QmCurve*>(out.Get())->GetCurve(), nullptr);
}

TEST_F(NativeRecordTest, TruncatedRecordsFailCleanly) {
  for (uint32_t version : {3000u, 5000u}) {
    QmgAxis2Placement placement;
    QmCstPtr<QmCoordinateSystem> cs(new QmCoordinateSystem);
    cs->SetTransformation(new QmCartesianTransformation3d(placement, false, 3.0));
    // Layer, name, both identifiers and an additional-data item are all filled in, so that the
    // cuts fall inside each of these parts and not just inside the transformation.
    cs->SetGraphics(Block(1, kQmNoStyle, u"name", 3, 4));
    auto* items = new QmgArrayOfAdditionalData;
    items->Add(Attributes(u"a", 1));
    cs->SetAdditionalData(items);
    QmSerializationHelper writeData(version);
    const Written w = Write(writeData, [&](QmSerialization& s) { QmNativeEntityFactory::Write(*cs, s); }, false);
    EXPECT_EQ(AcceptedPrefixes(w, version, [](QmDeserialization& d) {
                QmCstPtr<QmStep> out;
                const int ok = d.ReadNewEntity(out);
                // A failed read must also leave an error on the stream. Returning 0 without one
                // would let a caller who looks only at the stream status go on with a missing
                // entity.
                EXPECT_TRUE(ok != 0 || d.GetError() != 0);
                return ok;
              }),
              0)
        << version;
  }
}

// ---- references ------------------------------------------------------------------------------

TEST_F(NativeRecordTest, TopologyReferencesKeepASingleIndexAsAFace) {
  struct Case {
    uint32_t kind;
    std::vector<uint32_t> indexes;
    uint32_t readKind;
    uint32_t readCount;
  } cases[] = {{1000009, {1, 2, 3}, 1000009, 0}, {1000006, {4}, 1000009, 1}, {1000003, {2}, 1000003, 1}};
  for (uint32_t version : {4000u, 5000u}) {
    for (const Case& c : cases) {
      QmCstPtr<QmReferenceOnTopoItem> reference(new QmReferenceOnTopoItem);
      reference->m_uiKind = c.kind;
      for (uint32_t i : c.indexes) reference->m_aIndexes.Append(i);
      QmSerializationHelper writeData(version);
      const Written w = Write(writeData, [&](QmSerialization& s) { EXPECT_EQ(QmNativeEntityFactory::Write(*reference, s), 1u); });
      QmDeserializationHelper readData(version);
      QmCstPtr<QmReferenceOnTopoItem> back(new QmReferenceOnTopoItem);
      uint32_t typeId = 0;
      ASSERT_NE(Read(w, readData, [&](QmDeserialization& d) {
                  return d.ReadTypeId(&typeId) && typeId == 1000077 && QmNativeEntityFactory::ReadContent(*back, d);
                }),
                0);
      EXPECT_EQ(back->m_uiKind, c.readKind);
      ASSERT_EQ(back->m_aIndexes.GetCount(), c.readCount);
      if (c.readCount == 1) { EXPECT_EQ(back->m_aIndexes[0], c.indexes[0]); }
    }
  }
  // Before 3336 there is no such record.
  QmCstPtr<QmReferenceOnTopoItem> reference(new QmReferenceOnTopoItem);
  QmSerializationHelper oldData(3000);
  // The old version is not treated as an error: nothing is written, and the stream stays empty.
  EXPECT_EQ(Write(oldData, [&](QmSerialization& s) { QmNativeEntityFactory::Write(*reference, s); }, false).bits, 0u);
}

TEST_F(NativeRecordTest, EntityReferencesFindTheirTargetByWrittenIndex) {
  const uint32_t version = 5000;
  QmCstPtr<QmPoint> point(new QmPoint(Xyz(1, 1, 1)));
  QmCstPtr<QmPoint> unwritten(new QmPoint(Xyz(2, 2, 2)));
  QmCstPtr<QmStepEntityReference> toPoint(new QmStepEntityReference);
  toPoint->SetTarget(point.Get());
  QmCstPtr<QmStepEntityReference> toUnwritten(new QmStepEntityReference);
  toUnwritten->SetTarget(unwritten.Get());
  QmSerializationHelper writeData(version);
  // A first pass over the references, before anything is written, lets the writer learn which
  // entities are referred to. Its output is thrown away; what counts is the state left in
  // writeData, so the real write below has to use the same helper.
  Write(writeData, [&](QmSerialization& s) {
    QmNativeEntityFactory::Prepare(*toPoint, s);
    QmNativeEntityFactory::Prepare(*toUnwritten, s);
  }, false);
  // Starts the numbering afresh for the real write, so that the point written first gets index 0,
  // the position it will also have among the entities read.
  writeData.GetLinkWriteTables().ResetWrittenIndexes();
  const Written w = Write(writeData, [&](QmSerialization& s) {
    // The point has to be written before the reference to it, because the reference stores the
    // index given to its target on writing. The other target is never written, keeps index -1, and
    // its reference reads back as null without failing the read.
    EXPECT_EQ(QmNativeEntityFactory::Write(*point, s), 1u);
    EXPECT_EQ(QmNativeEntityFactory::Write(*toPoint, s), 1u);
    EXPECT_EQ(QmNativeEntityFactory::Write(*toUnwritten, s), 1u);
  });
  EXPECT_EQ(writeData.GetWrittenEntityIndex(point.Get()), 0);
  EXPECT_EQ(writeData.GetWrittenEntityIndex(unwritten.Get()), -1);
  QmDeserializationHelper readData(version);
  readData.GetLinkReadTables().m_bEnterReadEntities = true;
  QmCstPtr<QmStep> readPoint;
  QmCstPtr<QmStepEntityReference> a(new QmStepEntityReference), b(new QmStepEntityReference);
  ASSERT_NE(Read(w, readData, [&](QmDeserialization& d) {
              uint32_t t1 = 0, t2 = 0;
              return d.ReadNewEntity(readPoint) && d.ReadTypeId(&t1) && t1 == 1000903 &&
                     QmNativeEntityFactory::ReadContent(*a, d) && d.ReadTypeId(&t2) && t2 == 1000903 &&
                     QmNativeEntityFactory::ReadContent(*b, d);
            }),
            0);
  EXPECT_EQ(a->GetTarget(), readPoint.Get());
  EXPECT_EQ(b->GetTarget(), nullptr);
}

// A fixed seed makes every run see the same bytes, so a failure can be repeated. The generator
// runs on across the versions, which gives each one different input; adding or reordering versions
// changes the bytes of those that follow.
TEST_F(NativeRecordTest, HostileBytesEndWithAStatus) {
  uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<uint8_t>(seed >> 16);
  };
  for (uint32_t version : {2200u, 3100u, 4100u, 5000u, 8137u}) {
    for (int round = 0; round < 200; ++round) {
      // Gives between 1 and 64 random bytes, never an empty tail after the type id.
      std::vector<uint8_t> bytes(1 + next() % 64);
      for (uint8_t& b : bytes) b = next();
      // Start most inputs with a listed type id so that content readers run.
      static const uint32_t ids[] = {1000051, 1000052, 1000054, 1000062, 1000064, 1000060, 1000610};
      QmSerializationHelper writeData(version);
      Written w = Write(writeData, [&](QmSerialization& s) { s.WriteTypeId(ids[round % 7]); }, false);
      w.bytes.insert(w.bytes.end(), bytes.begin(), bytes.end());
      QmDeserializationHelper readData(version);
      // Odd rounds also enter what they read into the link target table, so the random data runs
      // both with and without that bookkeeping.
      readData.GetLinkReadTables().m_bEnterReadEntities = (round & 1) != 0;
      Reader r(w, readData);
      QmCstPtr<QmStep> out;
      // Random bytes may happen to form a valid record, so success is allowed. The rule tested is
      // that a refusal always comes with an error status.
      if (r.reader.ReadNewEntity(out) == 0) { EXPECT_NE(r.reader.GetError(), 0u) << version << " " << round << DumpTrace(); }
      // Emptied every round, so that a later failure message shows the trace of its own round and
      // not leftovers from earlier ones.
      QmKGeomClearTrace();
      QmCstPtr<QmStep> base(new QmStep);
      // Goes on with the same reader, whatever state the first read left it in. The result is
      // ignored on purpose: the call only has to return.
      QmNativeBaseContent::ReadStep(*base, r.reader);
    }
  }
}

}  // namespace
