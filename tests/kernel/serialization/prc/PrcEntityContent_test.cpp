// Entities written into a PRC bit stream and read back through the entity
// factory: base content of the three roots (names repeated, identifiers by
// version, graphics), attributes, type codes, items of every kind, the raw
// user data of another application kept bit for bit, and unknown codes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/QmString.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmGraphics.h"
#include "core/QmModellerAttribute.h"
#include "core/QmPhysics.h"
#include "graphic/QmMaterialPhysic.h"
#include "graphic/QmMaterialProperties.h"
#include "graphic/QmMaterialsProperties.h"
#include "model/QmModelFile.h"
#include "model/QmServerSerializations.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "model/QmFileStructure.h"
#include "view/QmAnnotationItem.h"
#include "view/QmAnnotationTolSet.h"
#include "view/QmAnnotationSet.h"
#include "serialization/markup/QmAnnotationEntityStream.h"
#include "serialization/stream/QmEntityNestingScope.h"
#include <functional>
#include "markup/QmMarkupCoordinate.h"
#include "markup/QmMarkupPosition3d.h"
#include "markup/QmMarkupText.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "view/QmView.h"
#include "markup/QmMarkupLinkedItem.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgDataInputStream.h"
#include "qmkgeom/QmgDataOutputStream.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmkgeom/QmgStream.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmCurve.h"
#include "representation/QmDirection.h"
#include "representation/QmPlane.h"
#include "representation/QmPoint.h"
#include "representation/QmPointSet.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmSet.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/graphics/QmFileIndexMaps.h"
#include "serialization/prc/QmPRCBaseContent.h"
#include "serialization/prc/QmPRCEntityFactory.h"
#include "serialization/prc/QmPRCRepresentationItems.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "transformation/QmGeneralTransformation3d.h"

namespace {

// A writer over memory bound to a write data (with its user-data
// sub-context) and a model file as root; Read gives a reader over the
// bytes with a read data of the same version.
struct Stream {
  explicit Stream(uint32_t version = 8137) : data(version) {
    data.MakeNestedWriteData();
    writer.SetStream(&layer);
    if (version >= 6300) {
      writer.BeginFile(&data, &model, nullptr);
    } else {
      // Below 6300 the file header would come first: only the entities.
      writer.SetRoot(&model);
      writer.SetFileWriteData(&data);
    }
  }
  std::vector<uint8_t> Finish() {
    writer.Flush();
    return bytes;
  }
  QmModelFile model;
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream memory{bytes};
  QmgDataOutputStream layer{&memory, 1000000, true};
  QmSerializationHelper data;
  QmSerialization writer;
};

struct Reader {
  Reader(const std::vector<uint8_t>& bytes, uint32_t version, bool foreign)
      : memory(bytes.data(), bytes.size()), layer(&memory, bytes.size(), true), reader(&layer, 0, false), data(version) {
    data.SetReadFlag(QmDeserializationHelper::kFlagForeignFile, foreign ? 1 : 0);
    if (!foreign) data.MakeNestedReadData();
    reader.SetFileReadData(&data);
  }
  QmgMemoryInputStream memory;
  QmgDataInputStream layer;
  QmDeserialization reader;
  QmDeserializationHelper data;
};

class PrcEntityContentTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }
};

std::u16string Name(const QmPRCAllBase* e) {
  const char16_t* n = e != nullptr ? e->GetName() : nullptr;
  return n != nullptr ? std::u16string(n) : std::u16string(u"<none>");
}

TEST_F(PrcEntityContentTest, TypeCodes) {
  struct Case {
    uint32_t id;
    uint32_t version;
    bool readable;
    uint32_t readId;
  };
  // From 6300 the written rows become PRC codes; markups are never written
  // (code 0, which no reader accepts); below 6300 the id travels as it is.
  const Case cases[] = {
      {1000061, 8137, true, 1000061}, {1000901, 8137, true, 1000901}, {1000047, 8137, true, 1000047},
      {1000601, 8137, false, 0},      {1000601, 5000, true, 1000601}, {1000228, 8137, false, 0},
  };
  for (const Case& c : cases) {
    Stream s(c.version);
    s.writer.WriteTypeCode(c.id);
    const std::vector<uint8_t> bytes = s.Finish();
    Reader r(bytes, c.version, true);
    uint32_t id = 0;
    EXPECT_EQ(r.reader.ReadTypeCode(id, 0) != 0, c.readable) << c.id << " at " << c.version;
    if (c.readable) { EXPECT_EQ(id, c.readId); }
  }
  // Code 502 reads as a markup although it is never written; an expected
  // id must match.
  Stream s;
  s.writer.WriteUnsignedInteger(502);
  s.writer.WriteUnsignedInteger(202);
  const std::vector<uint8_t> bytes = s.Finish();
  Reader r(bytes, 8137, true);
  uint32_t id = 0;
  EXPECT_EQ(r.reader.ReadTypeCode(id, 0), 1);
  EXPECT_EQ(id, 1000601u);
  EXPECT_EQ(r.reader.ReadTypeCode(id, 1000903), 0) << "202 is not an entity reference";
}

// The base content by version: CAD identifiers from 7043, and the name
// written once for two entities in a row.
TEST_F(PrcEntityContentTest, StepBaseContentByVersion) {
  for (uint32_t version : {7042u, 7043u, 8137u}) {
    SCOPED_TRACE(version);
    Stream s(version);
    QmPartDefinition a;
    QmPartDefinition b;
    for (QmPartDefinition* p : {&a, &b}) {
      QmGraphics* g = p->GetOrCreateGraphics();
      g->m_uiCADIdentifier = 11;
      g->m_uiCADPersistentIdentifier = 12;
      g->m_uiPRCUniqueIdentifier = 13;
      g->m_usLayer = 4;
      p->SetNameW(u"same name");
    }
    QmPRCBaseContent::WriteStep(a, s.writer);
    const uint64_t afterFirst = s.writer.CurrentBits().BitCount();
    QmPRCBaseContent::WriteStep(b, s.writer);
    const uint64_t second = s.writer.CurrentBits().BitCount() - afterFirst;
    const std::vector<uint8_t> bytes = s.Finish();
    Reader r(bytes, version, true);
    QmPartDefinition ra;
    QmPartDefinition rb;
    ASSERT_EQ(QmPRCBaseContent::ReadStep(ra, r.reader), 1);
    ASSERT_EQ(QmPRCBaseContent::ReadStep(rb, r.reader), 1);
    for (QmPartDefinition* p : {&ra, &rb}) {
      EXPECT_EQ(Name(p), u"same name");
      ASSERT_NE(p->GetGraphics(), nullptr);
      EXPECT_EQ(p->GetGraphics()->m_uiCADIdentifier, version >= 7043 ? 11u : 0u);
      EXPECT_EQ(p->GetGraphics()->m_uiCADPersistentIdentifier, version >= 7043 ? 12u : 0u);
      EXPECT_EQ(p->GetGraphics()->m_uiPRCUniqueIdentifier, 13u);
      EXPECT_EQ(p->GetGraphics()->m_usLayer, 4u);
    }
    // The second entity: no attribute (1 group), repeated name (1 bit), the
    // identifiers and one bit of repeated graphics.
    const uint64_t ids = version >= 7043 ? 3 * 10 : 10;
    EXPECT_EQ(second, 1 + 1 + ids + 1);
  }
}

// The physics record of steps: each step's material properties come back
// as the session entry the file's list maps to; a run of equal records is
// written once (the "changed" flag 0 for the repeats); below the physics
// version no record travels and every step reads the default. A stream
// cut inside the records fails.
TEST_F(PrcEntityContentTest, StepPhysicsRecordsTravelOncePerRun) {
  QmStepSession* session = GetGlobalSession();
  ASSERT_NE(session, nullptr);
  QmCstPtr<QmMaterialProperties> copper(new QmMaterialProperties(8.9, QmString(u"copper"), QmCstPtr<QmMaterialPhysic>()));
  QmCstPtr<QmMaterialProperties> steel(new QmMaterialProperties(7.8, QmString(u"steel"), QmCstPtr<QmMaterialPhysic>()));
  QmCstPtr<QmMaterialProperties> held = copper;
  const uint16_t a = session->m_oMaterialProperties.AddMaterialProperties(held);
  held = steel;
  const uint16_t b = session->m_oMaterialProperties.AddMaterialProperties(held);
  ASSERT_NE(a, b);
  struct Step {
    uint16_t material;
    uint16_t value;
  };
  const Step steps[] = {{a, 3}, {a, 3}, {kQmNoMaterial, 0}, {b, 5}, {b, 5}, {a, 3}};
  for (uint32_t version : {15082u, 15083u, 15216u}) {
    SCOPED_TRACE(version);
    Stream s(version);
    std::vector<QmPartDefinition> parts(std::size(steps));
    for (size_t i = 0; i < parts.size(); ++i) {
      QmGraphics* g = parts[i].GetOrCreateGraphics();
      g->m_oPhysics.m_usMaterialIndex = steps[i].material;
      g->m_oPhysics.m_usSecondValue = steps[i].value;
      QmPRCBaseContent::PrepareStep(parts[i], s.writer);
    }
    // The file's list: copper first, steel second.
    ASSERT_EQ(s.data.GetGraphicsTables().m_apMaterialProperties.size(), 2u);
    uint64_t secondBits = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
      const uint64_t before = s.writer.CurrentBits().BitCount();
      QmPRCBaseContent::WriteStep(parts[i], s.writer);
      if (i == 1) secondBits = s.writer.CurrentBits().BitCount() - before;
    }
    const uint64_t bits = s.writer.CurrentBits().BitCount();
    // The second step repeats the first: no attribute, repeated name and
    // graphics, the three identifiers 0 (one bit each), and only the flag 0
    // of an unchanged physics record.
    Stream flag(version);
    flag.writer.WriteInteger(0);
    const uint64_t flagBits = version >= 15083 ? flag.writer.CurrentBits().BitCount() : 0;
    EXPECT_EQ(secondBits, 1 + 1 + 3 + 1 + flagBits);
    const std::vector<uint8_t> bytes = s.Finish();

    Reader r(bytes, version, true);
    r.data.GetIndexMaps().Append(QmFileIndexMaps::kMaterialProperties, a);
    r.data.GetIndexMaps().Append(QmFileIndexMaps::kMaterialProperties, b);
    for (size_t i = 0; i < parts.size(); ++i) {
      QmPartDefinition read;
      ASSERT_EQ(QmPRCBaseContent::ReadStep(read, r.reader), 1) << i;
      ASSERT_NE(read.GetGraphics(), nullptr);
      const QmPhysics& physics = read.GetGraphics()->m_oPhysics;
      EXPECT_EQ(physics.m_usMaterialIndex, version >= 15083 ? steps[i].material : kQmNoMaterial) << i;
      EXPECT_EQ(physics.m_usSecondValue, version >= 15083 ? steps[i].value : 0u) << i;
    }

    // Every cut before the last byte fails with an error on the stream.
    for (size_t n = 0; n + 1 < (bits + 7) / 8; ++n) {
      const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
      Reader t(cut, version, true);
      bool all = true;
      for (size_t i = 0; i < parts.size() && all; ++i) {
        QmPartDefinition read;
        all = QmPRCBaseContent::ReadStep(read, t.reader) == 1;
      }
      EXPECT_FALSE(all) << n << " bytes";
    }
  }
}

TEST_F(PrcEntityContentTest, PrcBaseIdentifiersOnlyForReferencableTypes) {
  Stream s;
  QmModelFile model;  // 301: not referencable
  model.SetNameW(u"m");
  model.m_uiPRCUniqueIdentifier = 7;
  QmPRCBaseContent::WriteBase(model, s.writer);
  const std::vector<uint8_t> bytes = s.Finish();
  Reader r(bytes, 8137, true);
  QmModelFile read;
  ASSERT_EQ(QmPRCBaseContent::ReadBase(read, r.reader), 1);
  EXPECT_EQ(Name(&read), u"m");
  EXPECT_EQ(read.m_uiPRCUniqueIdentifier, 0u) << "not written for a model file";
}

TEST_F(PrcEntityContentTest, AttributesTravelAndReservedOnesWithoutTheSaveOption) {
  for (bool save : {false, true}) {
    Stream s;
    s.data.GetOptions().SetSaveAttributes(save);
    QmPartDefinition part;
    auto* attributes = new QmArrayOfModellerAttributes;
    QmModellerAttribute plain;
    plain.SetTitle(QmString(u"Designer"));
    plain.AddString("Ann");
    plain.AddInteger(-3);
    plain.AddReal(2.5);
    plain.AddTime(99);
    attributes->Append(plain);
    QmModellerAttribute reserved;
    reserved.SetTitle(QmString(u"__PRC_RESERVED_ATTRIBUTE_LayersList"));
    reserved.AddInteger(5);
    attributes->Append(reserved);
    QmModellerAttribute keyed;
    keyed.SetTitleKey(0x21);
    keyed.AddInteger(1);
    attributes->Append(keyed);
    part.AddAdditionalData(attributes);
    QmPRCBaseContent::WriteStep(part, s.writer);
    const std::vector<uint8_t> bytes = s.Finish();
    Reader r(bytes, 8137, true);
    QmPartDefinition read;
    ASSERT_EQ(QmPRCBaseContent::ReadStep(read, r.reader), 1);
    const QmArrayOfModellerAttributes* got = read.GetAttributes();
    ASSERT_NE(got, nullptr);
    ASSERT_EQ(got->GetCount(), save ? 3u : 1u);
    if (!save) continue;
    const QmModellerAttribute& a = got->GetAt(0);
    ASSERT_EQ(a.GetValueCount(), 4u);
    EXPECT_STREQ(a.GetValue(0).GetString(), "Ann");
    EXPECT_EQ(a.GetValue(1).GetInteger(), -3);
    EXPECT_EQ(a.GetValue(2).GetReal(), 2.5);
    EXPECT_EQ(a.GetValue(3).GetTime(), 99u);
    EXPECT_TRUE(got->GetAt(2).IsTitleKey());
    EXPECT_EQ(got->GetAt(2).GetTitleKey(), 0x21u);
  }
}

// Every item kind written with its code and read back through the
// factory, with its kind's fields.
TEST_F(PrcEntityContentTest, ItemsOfEveryKind) {
  Stream s;
  std::vector<QmCstPtr<QmRepresentationItem>> items;
  items.reserve(8);
  auto* brep = new QmBrepModel;
  brep->SetNameW(u"brep");
  brep->m_uiLegacyTypeId = kQmLegacyTrimmedSurface;
  items.emplace_back(brep);
  auto* curve = new QmCurve;
  curve->SetNameW(u"curve");
  items.emplace_back(curve);
  const double d[3] = {0, 0, 1};
  auto* origin = static_cast<double*>(std::malloc(3 * sizeof(double)));
  origin[0] = 1;
  origin[1] = 2;
  origin[2] = 3;
  auto* direction = new QmDirection(d, origin, nullptr);
  items.emplace_back(direction);
  auto* points = new QmPointSet;
  points->GetPoints().Append(QmgVector3d(1, 2, 3));
  points->GetPoints().Append(QmgVector3d(4, 5, 6));
  items.emplace_back(points);
  auto* poly = new QmPolyBrepModel;
  poly->m_uiLegacyType = QmPolyBrepModel::kFacetedSurface;
  items.emplace_back(poly);
  auto* cs = new QmCoordinateSystem;
  QmgAxis2Placement placement;
  placement.m_origin = QmgVector3d(7, 8, 9);
  cs->SetTransformation(new QmCartesianTransformation3d(placement, false, 2.0));
  items.emplace_back(cs);
  auto* set = new QmSet;
  set->SetNameW(u"set");
  set->AddItem(QmCstPtr<QmRepresentationItem>(new QmCurve));
  items.emplace_back(set);
  auto* point = new QmPoint;
  items.emplace_back(point);
  for (const auto& item : items) QmPRCRepresentationItems::WriteItem(item.Get(), s.writer);
  QmPRCRepresentationItems::WriteItem(nullptr, s.writer);
  const std::vector<uint8_t> bytes = s.Finish();

  for (bool foreign : {true, false}) {
    SCOPED_TRACE(foreign);
    Reader r(bytes, 8137, foreign);
    std::vector<QmCstPtr<QmRepresentationItem>> read;
    for (std::size_t i = 0; i <= items.size(); ++i) {
      QmCstPtr<QmRepresentationItem> item;
      ASSERT_EQ(QmPRCRepresentationItems::ReadItem(r.reader, item), 1) << i;
      read.push_back(item);
    }
    EXPECT_EQ(read.back().Get(), nullptr) << "code 0 is no item";
    ASSERT_NE(read[0].Get(), nullptr);
    EXPECT_EQ(read[0]->GetPRCType(), 232u);
    EXPECT_EQ(Name(read[0].Get()), u"brep");
    // Read with the kernel's user data the legacy id comes back; read as
    // foreign data only the closed bit is known.
    EXPECT_EQ(static_cast<QmBrepModel*>(read[0].Get())->m_uiLegacyTypeId,
              foreign ? kQmLegacyShellBasedSurfaceModel : kQmLegacyTrimmedSurface);
    EXPECT_EQ(read[1]->GetPRCType(), 233u);
    auto* rd = static_cast<QmDirection*>(read[2].Get());
    ASSERT_NE(rd->m_pOrigin, nullptr);
    EXPECT_EQ(rd->m_pOrigin[1], 2.0);
    EXPECT_EQ(rd->m_adDirection[2], 1.0);
    auto* rp = static_cast<QmPointSet*>(read[3].Get());
    ASSERT_EQ(rp->GetPoints().GetCount(), 2u);
    EXPECT_EQ(rp->GetPoints()[1].m_dY, 5.0);
    EXPECT_EQ(static_cast<QmPolyBrepModel*>(read[4].Get())->m_uiLegacyType, QmPolyBrepModel::kFacetedSurface);
    auto* rcs = static_cast<QmCoordinateSystem*>(read[5].Get());
    ASSERT_NE(rcs->GetTransformation().Get(), nullptr);
    QmgVector3d o(0, 0, 0);
    rcs->GetTransformation()->TransformVector(o, true);
    EXPECT_EQ(o.m_dX, 7.0);
    EXPECT_EQ(rcs->GetTransformation()->GetMaxScale(), 2.0);
    auto* rs = static_cast<QmSet*>(read[6].Get());
    EXPECT_EQ(Name(rs), u"set");
    EXPECT_EQ(rs->m_aItems.GetCount(), 1u);
    // A point travels as a point set of one point (none here).
    EXPECT_EQ(read[7]->GetPRCType(), 236u);
    EXPECT_EQ(static_cast<QmPointSet*>(read[7].Get())->GetPoints().GetCount(), 0u);
  }
}

// The user data block of another application's entity is kept raw and
// written back bit for bit.
TEST_F(PrcEntityContentTest, ForeignUserDataSurvivesBitForBit) {
  Stream s;
  s.writer.WriteUnsignedInteger(236);
  QmPointSet set;
  QmPRCRepresentationItems::WriteItemContent(set, s.writer);
  s.writer.WriteUnsignedInteger(0);  // no point
  // A block of 45 bits that no kernel wrote.
  s.writer.WriteUnsignedInteger(45);
  s.writer.WriteBitField(0xDEADBEEFu, 32);
  s.writer.WriteBitField(0x1ABCu, 13);
  const std::vector<uint8_t> original = s.Finish();

  Reader r(original, 8137, true);
  QmCstPtr<QmRepresentationItem> item;
  ASSERT_EQ(QmPRCRepresentationItems::ReadItem(r.reader, item), 1);
  ASSERT_NE(item.Get(), nullptr);
  Stream again;
  QmPRCRepresentationItems::WriteItem(item.Get(), again.writer);
  EXPECT_EQ(again.Finish(), original);
}

// A user data block that claims more bits than the stream holds: a plane
// is kept with what it read before the block, the other raw readers fail.
// Either way the stream keeps its error, so nothing after the block is
// read from its bits.
TEST_F(PrcEntityContentTest, DamagedRawUserDataBlock) {
  struct Case {
    uint32_t code;
    int read;
  };
  const Case cases[] = {{235, 1}, {236, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Stream s;
    s.writer.WriteUnsignedInteger(c.code);
    QmCstPtr<QmRepresentationItem> written(c.code == 235 ? static_cast<QmRepresentationItem*>(new QmPlane)
                                                         : new QmPointSet);
    written->SetNameW(u"damaged");
    QmPRCRepresentationItems::WriteItemContent(*written, s.writer);
    if (c.code == 235)
      s.writer.WriteBoolean(false);  // no body
    else
      s.writer.WriteUnsignedInteger(0);  // no point
    s.writer.WriteUnsignedInteger(64);
    s.writer.WriteBitField(0x1ABCu, 13);
    const std::vector<uint8_t> bytes = s.Finish();

    Reader r(bytes, 8137, true);
    QmCstPtr<QmRepresentationItem> item;
    EXPECT_EQ(QmPRCRepresentationItems::ReadItem(r.reader, item), c.read);
    EXPECT_EQ(r.reader.GetError(), static_cast<uint32_t>(kQmgStreamEndOfData)) << "the data ran out in the block";
    uint32_t next = 0;
    EXPECT_FALSE(r.reader.ReadUnsignedInteger(&next)) << "the stream stays stopped";
    if (c.read == 0) continue;
    ASSERT_NE(item.Get(), nullptr);
    EXPECT_EQ(item->GetPRCType(), 235u);
    EXPECT_EQ(Name(item.Get()), u"damaged");
    EXPECT_EQ(item->FindAdditionalData(kQmPRCUserDataKind).Get(), nullptr) << "no part of the block is kept";
  }
}

TEST_F(PrcEntityContentTest, UnknownCodesNeedTheirSchema) {
  // Code 241 is no item: without a schema description it cannot be
  // passed over, and the read fails instead of taking its bits for what
  // follows.
  Stream s;
  s.writer.WriteUnsignedInteger(241);
  s.writer.WriteUnsignedInteger(5);
  const std::vector<uint8_t> bytes = s.Finish();
  Reader r(bytes, 8137, true);
  QmCstPtr<QmRepresentationItem> item;
  EXPECT_EQ(QmPRCRepresentationItems::ReadItem(r.reader, item), 0);
  EXPECT_EQ(r.reader.GetError(), static_cast<uint32_t>(kQmgStreamCorrupt));
  EXPECT_EQ(item.Get(), nullptr);
}

TEST_F(PrcEntityContentTest, TransformationBehaviours) {
  struct Case {
    uint8_t behaviour;
    double scale;
  };
  for (const Case& c : {Case{0, 1.0}, Case{1, 1.0}, Case{8, 3.0}, Case{24, 2.0}}) {
    SCOPED_TRACE(static_cast<int>(c.behaviour));
    Stream s;
    QmCartesianTransformation3d t;
    t.m_ucBehaviour = c.behaviour;
    t.m_sAxis2Placement.m_origin = QmgVector3d(1, 2, 3);
    t.m_sScale = QmgVector3d(c.scale, c.scale, c.scale);
    ASSERT_EQ(t.SerializePRC(s.writer), 1u);
    const std::vector<uint8_t> bytes = s.Finish();
    Reader r(bytes, 8137, true);
    uint32_t code = 0;
    ASSERT_TRUE(r.reader.ReadUnsignedInteger(&code));
    EXPECT_EQ(code, 202u);
    QmCartesianTransformation3d read;
    read.m_sAxis2Placement.m_origin = QmgVector3d(10, 0, 0);
    ASSERT_NE(read.DeserializePRC(r.reader), 0u);
    EXPECT_EQ(read.m_ucBehaviour, c.behaviour);
    // A translation adds to the origin held; without it the origin stays.
    EXPECT_EQ(read.m_sAxis2Placement.m_origin.m_dX, (c.behaviour & 1) != 0 ? 11.0 : 10.0);
    EXPECT_EQ(read.m_sScale.m_dZ, (c.behaviour & 24) != 0 ? c.scale : 1.0);
  }
}

TEST_F(PrcEntityContentTest, ServerWriterKeepsItsFlagAndServer) {
  QmSerialization plain;
  plain.SetServerFlag(true);
  EXPECT_FALSE(plain.IsServerFlagSet()) << "the plain writer has no server";
  EXPECT_EQ(plain.GetServerData(), nullptr);
  QmServerSerialization none(nullptr, true);
  EXPECT_TRUE(none.IsServerFlagSet());
  EXPECT_EQ(none.GetServerData(), nullptr);
  EXPECT_EQ(none.GetRoot(), nullptr) << "no server, no root entity";
  none.SetServerFlag(false);
  EXPECT_FALSE(none.IsServerFlagSet());
}

}  // namespace

// Annotation entities and views whose content has no PRC record fail the
// write of their part instead of leaving a null entry where they stood.
TEST_F(PrcEntityContentTest, PartWithoutRecordsForItsAnnotationsOrViewsIsRefused) {
  for (int which = 0; which < 3; ++which) {
    SCOPED_TRACE(which);
    Stream s;
    QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
    if (which == 1) part->AddAnnotationEntity(new QmAnnotationItem);
    if (which == 2) {
      auto* view = new QmView;
      view->m_aLinkedItems.Append(new QmMarkupLinkedItem);
      part->m_aViews.Append(view);
    }
    QmPRCEntityFactory::Write(part.Get(), s.writer);
    EXPECT_EQ(s.writer.HasError(), which != 0);
  }
}

// The failures traced so far, as "source:line" words.
static std::string TraceText() {
  QmKGeomTraceEntry e[64];
  std::string t;
  const std::size_t n = QmKGeomGetTrace(e, 64);
  for (std::size_t i = 0; i < n; ++i) {
    for (const char16_t* c = e[i].source; *c != 0; ++c) t += static_cast<char>(*c);
    t += ":" + std::to_string(e[i].line) + " ";
  }
  return t;
}

// A part's markups travel with it: each annotation item names its markup,
// the sets keep their kind and children, the markups their kind, texts,
// leaders and positions.
TEST_F(PrcEntityContentTest, PartMarkupsAndAnnotationSetsTravel) {
  Stream s;
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  auto* text = new QmMarkupText;
  text->SetNameW(u"note");
  text->m_aLines = {QmString(u"DEPTH 4")};
  auto* leader = new QmMarkupLeader;
  auto* point = new QmMarkupPosition3d;
  point->m_adPoint[0] = 5.0;
  leader->m_aPositions.Append(point);
  text->m_aLeaders.Append(leader);
  auto* item = new QmAnnotationItem;
  item->m_pMarkup = text;
  part->AddAnnotationEntity(item);
  auto* tolerances = new QmAnnotationTolSet;
  auto* inner = new QmAnnotationItem;
  auto* coordinate = new QmMarkupCoordinate;
  coordinate->m_adCoordinates[1] = 2.5;
  inner->m_pMarkup = coordinate;
  tolerances->m_apEntries.Append(inner);
  // The same markup named twice travels once.
  auto* again = new QmAnnotationItem;
  again->m_pMarkup = text;
  tolerances->m_apEntries.Append(again);
  part->AddAnnotationEntity(tolerances);
  // Leaders travel in the user data from kernel version 17320.
  s.data.GetOptions().m_uiKernelVersion = QmKGeomGetCurrentKernelVersion();
  s.data.GetNestedWriteData()->GetOptions().m_uiKernelVersion = QmKGeomGetCurrentKernelVersion();
  // References name entities of a file structure.
  const QmPRCIdentifier id(0x11, 0x2222, 0x333333, 0x44444444);
  QmCstPtr<QmFileStructure> writeStructure(new QmFileStructure), readStructure(new QmFileStructure);
  s.data.GetFileStructureInfo().SetFileStructure(writeStructure.Get(), 0);
  s.data.GetFileStructureInfo().SetIdentifier(id);
  QmPRCEntityFactory::Prepare(part.Get(), s.writer);
  ASSERT_EQ(QmPRCEntityFactory::Write(part.Get(), s.writer), 1u);
  ASSERT_FALSE(s.writer.HasError()) << TraceText();
  const std::vector<uint8_t> bytes = s.Finish();

  Reader r(bytes, 8137, false);
  r.data.GetOptions().m_uiKernelVersion = QmKGeomGetCurrentKernelVersion();
  r.data.GetNestedReadData()->GetOptions().m_uiKernelVersion = QmKGeomGetCurrentKernelVersion();
  r.data.GetFileStructureInfo().SetFileStructure(readStructure.Get(), 0);
  r.data.GetFileStructureInfo().SetIdentifier(id);
  QmCstPtr<QmPRCAllBase> read;
  QmKGeomClearTrace();
  ASSERT_EQ(QmPRCEntityFactory::ReadWithCode(r.reader, 0, read), 1) << TraceText();
  auto* back = dynamic_cast<QmPartDefinition*>(read.Get());
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->m_aAnnotationEntities.GetCount(), 2u);
  auto* item0 = dynamic_cast<QmAnnotationItem*>(back->m_aAnnotationEntities.GetAt(0));
  ASSERT_NE(item0, nullptr);
  auto* text0 = dynamic_cast<QmMarkupText*>(item0->GetMarkup());
  ASSERT_NE(text0, nullptr);
  EXPECT_EQ(Name(text0), u"note");
  ASSERT_EQ(text0->m_aLines.size(), 1u);
  EXPECT_EQ(std::u16string(text0->m_aLines[0].GetText()), u"DEPTH 4");
  ASSERT_EQ(text0->m_aLeaders.GetCount(), 1u);
  auto* point0 = dynamic_cast<QmMarkupPosition3d*>(text0->m_aLeaders.GetAt(0)->m_aPositions.GetAt(0));
  ASSERT_NE(point0, nullptr);
  EXPECT_EQ(point0->m_adPoint[0], 5.0);
  auto* set = dynamic_cast<QmAnnotationTolSet*>(back->m_aAnnotationEntities.GetAt(1));
  ASSERT_NE(set, nullptr) << "the set keeps its kind";
  ASSERT_EQ(set->m_apEntries.GetCount(), 2u);
  auto* coordinate0 =
      dynamic_cast<QmMarkupCoordinate*>(static_cast<QmAnnotationItem*>(set->m_apEntries.GetAt(0))->GetMarkup());
  ASSERT_NE(coordinate0, nullptr);
  EXPECT_EQ(coordinate0->m_adCoordinates[1], 2.5);
  EXPECT_EQ(static_cast<QmAnnotationItem*>(set->m_apEntries.GetAt(1))->GetMarkup(), text0)
      << "both items name the one markup read";
}

// An annotation item whose reference names no entity read (an identifier
// past the tables, another file structure, another record) fails with a
// stream error; a set nested past the bound too.
TEST_F(PrcEntityContentTest, DamagedAnnotationRecordsFail) {
  struct Case {
    const char* what;
    std::function<void(QmSerialization&)> write;
  };
  const std::vector<Case> cases = {
      {"identifier past the tables",
       [](QmSerialization& w) {
         QmAnnotationItem item;
         w.WriteUnsignedInteger(504);
         QmPRCBaseContent::WriteStep(item, w);
         w.WriteUnsignedInteger(205);
         w.WriteUnsignedInteger(502);
         w.WriteBit(true);
         w.WriteUnsignedInteger(999);
         w.WriteUnsignedInteger(0);
       }},
      {"another file structure",
       [](QmSerialization& w) {
         QmAnnotationItem item;
         w.WriteUnsignedInteger(504);
         QmPRCBaseContent::WriteStep(item, w);
         w.WriteUnsignedInteger(205);
         w.WriteUnsignedInteger(502);
         w.WriteBit(false);
       }},
      {"sets nested past the bound",
       [](QmSerialization& w) {
         QmAnnotationSet set;
         for (uint32_t i = 0; i < QmEntityNestingScope::kMaxNesting + 5; ++i) {
           w.WriteUnsignedInteger(505);
           QmPRCBaseContent::WriteStep(set, w);
           w.WriteUnsignedInteger(1);
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stream s;
    c.write(s.writer);
    const std::vector<uint8_t> bytes = s.Finish();
    Reader r(bytes, 8137, false);
    QmCstPtr<QmFileStructure> structure(new QmFileStructure);
    r.data.GetFileStructureInfo().SetFileStructure(structure.Get(), 0);
    QmCstPtr<QmAnnotationEntity> entity;
    EXPECT_EQ(QmAnnotationEntityStream::Read(r.reader, entity), 0);
    EXPECT_NE(r.reader.GetError(), 0u);
  }
}
