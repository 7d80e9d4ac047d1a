// The geometry and extra-geometry sections of a file structure through the
// registered section services: items find their bodies by (context index,
// body index), bodies of one context share what they share, face graphics
// and serial types travel in the extra-geometry section, and items whose
// geometry is left unread receive empty bodies with their tolerance data.
#include <gtest/gtest.h>

#include <vector>

#include "QmSampleBodies.h"
#include "core/QmGraphics.h"
#include "kernel/serialization/topology/TopologyPRCTestSupport.h"
#include "model/QmFileStructureSection.h"
#include "model/QmFileStructureSectionServices.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "representation/QmBrepModel.h"
#include "representation/QmOldBrep.h"
#include "representation/QmOldFacetedModels.h"
#include "representation/QmOldSurface.h"
#include "representation/QmPlane.h"
#include "serialization/topology/QmContextSerialData.h"
#include "serialization/topology/QmContextSerializationHelper.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "topology/QmBrepData.h"
#include "topology/QmConnex.h"
#include "topology/QmFace.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"

namespace {

// Both sections of one write data, each in its own stream.
struct Written {
  std::vector<uint8_t> geometry, extra;
};

Written WriteSections(const std::vector<QmBody*>& bodies, QmSerializationHelper& data) {
  Written out;
  QmCstPtr<QmFileStructureGeometry> geometry(new QmFileStructureGeometry());
  QmCstPtr<QmFileStructureExtraGeometry> extra(new QmFileStructureExtraGeometry());
  {
    QmgMemoryOutputStream stream(out.geometry);
    QmSerialization w(&stream);
    w.SetFileWriteData(&data);
    for (QmBody* body : bodies) body->PrepareSerializationPRC(w);
    EXPECT_EQ(geometry->SerializePRC(w), 1u);
    w.Flush();
  }
  {
    QmgMemoryOutputStream stream(out.extra);
    QmSerialization w(&stream);
    w.SetFileWriteData(&data);
    EXPECT_EQ(extra->SerializePRC(w), 1u);
    w.Flush();
  }
  return out;
}

// Reads a section's code and its content; the read data stays the
// caller's.
template <class Section>
uint32_t ReadSection(const std::vector<uint8_t>& bytes, QmDeserializationHelper& data, uint32_t code) {
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmDeserialization r(&in, 0, false);
  r.SetFileReadData(&data);
  uint32_t read = 0;
  if (!r.ReadUnsignedInteger(&read) || read != code) return 0;
  QmCstPtr<Section> section(new Section());
  return section->DeserializePRC(r);
}

QmFace* FirstFace(QmBrepData& body, uint32_t index) {
  return body.m_aConnexes.m_pData[0]->GetShell(0)->GetFace(index);
}

}  // namespace

TEST(TopologyPRCSections, ItemsFindTheirBodiesAndSharedContentStaysShared) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  // A second body of the same context on the very same connex.
  QmCstPtr<QmBrepData> twin(new QmBrepData());
  ASSERT_EQ(twin->SetTopoContext(cube->GetTopoContext()), 0u);
  twin->AddConnex(cube->m_aConnexes.m_pData[0]);
  QmCstPtr<QmBrepData> stranger(CreateSampleTorus());

  QmSerializationHelper writeData;
  const Written bytes = WriteSections({cube.Get(), twin.Get()}, writeData);
  uint32_t c = 0, b = 0;
  QmContextSerializationHelper& registry = writeData.GetContextHelper();
  EXPECT_EQ(registry.FindBody(cube.Get(), c, b), 0u);
  EXPECT_EQ(c * 10 + b, 11u);
  EXPECT_EQ(registry.FindBody(twin.Get(), c, b), 0u);
  EXPECT_EQ(c * 10 + b, 12u);
  EXPECT_EQ(registry.FindBody(stranger.Get(), c, b), ~0u);
  EXPECT_EQ(c + b, 0u);
  EXPECT_EQ(registry.GetFaceCount(), 12u);

  QmDeserializationHelper readData;
  QmCstPtr<QmBrepModel> first(new QmBrepModel()), second(new QmBrepModel()), none(new QmBrepModel());
  readData.GetContextHelper().AddPendingLink(1, 2, second.Get());
  readData.GetContextHelper().AddPendingLink(1, 1, first.Get());
  readData.GetContextHelper().AddPendingLink(0, 0, none.Get());
  ASSERT_EQ(ReadSection<QmFileStructureGeometry>(bytes.geometry, readData, 306), 1u);
  ASSERT_NE(first->GetBrepData(), nullptr);
  ASSERT_NE(second->GetBrepData(), nullptr);
  EXPECT_EQ(none->GetBrepData(), nullptr);
  EXPECT_EQ(topoprc::Describe(*first->GetBrepData()), topoprc::Describe(*cube));
  // One connex for both, one context for both.
  EXPECT_EQ(second->GetBrepData()->m_aConnexes.m_pData[0].Get(), first->GetBrepData()->m_aConnexes.m_pData[0].Get());
  EXPECT_EQ(second->GetBrepData()->GetTopoContext(), first->GetBrepData()->GetTopoContext());
  EXPECT_EQ(first->GetBrepData()->GetTopoContext()->GetNumberOfBodies(), 2);
  ASSERT_EQ(ReadSection<QmFileStructureExtraGeometry>(bytes.extra, readData, 307), 1u);
}

TEST(TopologyPRCSections, FaceGraphicsAndSerialTypesTravelInTheExtraGeometry) {
  for (const bool withGraphics : {false, true}) {
    SCOPED_TRACE(withGraphics);
    QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
    if (withGraphics) {
      FirstFace(*cube, 2)->GetOrCreateGraphics()->m_usStyle = 3;
      FirstFace(*cube, 4)->GetOrCreateGraphics();  // the default record
    }
    QmSerializationHelper writeData;
    const Written bytes = WriteSections({cube.Get()}, writeData);
    QmDeserializationHelper readData;
    ASSERT_EQ(ReadSection<QmFileStructureGeometry>(bytes.geometry, readData, 306), 1u);
    ASSERT_EQ(ReadSection<QmFileStructureExtraGeometry>(bytes.extra, readData, 307), 1u);
    QmContextSerialData* record = readData.GetContextHelper().GetRecord(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetSerialTypes(), std::vector<uint32_t>{154});
    auto& back = static_cast<QmBrepData&>(*record->GetBody(1));
    for (uint32_t f = 0; f < 6; ++f) {
      const QmGraphics* graphics = FirstFace(back, f)->GetGraphics();
      const bool expected = withGraphics && (f == 2 || f == 4);
      ASSERT_EQ(graphics != nullptr, expected) << f;
      if (graphics != nullptr) { EXPECT_EQ(graphics->m_usStyle, f == 2 ? 3 : 0xFFFF); }
    }
  }
}

TEST(TopologyPRCSections, ItemsOfUnreadGeometryReceiveEmptyBodiesAndTheirToleranceData) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmSerializationHelper writeData;
  const Written bytes = WriteSections({cube.Get()}, writeData);
  QmDeserializationHelper readData;
  QmCstPtr<QmBrepModel> item(new QmBrepModel());
  readData.GetContextHelper().AddPendingLink(1, 1, item.Get());
  EXPECT_FALSE(readData.GetContextHelper().CanDeferGeometry());
  ASSERT_EQ(ReadSection<QmFileStructureExtraGeometry>(bytes.extra, readData, 307), 1u);
  ASSERT_NE(item->GetBrepData(), nullptr);
  EXPECT_EQ(item->GetBrepData()->m_aConnexes.m_uiCount, 0u);
  QmgCountedPtr<QmgAdditionalData> tolerance = item->FindAdditionalData(110);
  ASSERT_TRUE(tolerance);
  EXPECT_EQ(static_cast<QmgAdditionalDataBaseTypes*>(tolerance.Get())->m_adDoubles.Count(), 0u);
}

// Each kind of item takes the body its kind calls for: planes as B-rep
// models, legacy solids through the B-rep item they hold, legacy surfaces
// themselves; each gets one face wrapper per face of the body.
TEST(TopologyPRCSections, EveryKindOfItemTakesItsBodyWhereItsKindSays) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmSerializationHelper writeData;
  const Written bytes = WriteSections({cube.Get()}, writeData);
  QmDeserializationHelper readData;
  QmCstPtr<QmPlane> plane(new QmPlane());
  QmCstPtr<QmOldManifoldSolidBrep> solid(new QmOldManifoldSolidBrep());
  QmCstPtr<QmOldBrep> held(new QmOldBrep());
  solid->SetOldBrep(QmCstPtr<QmRepresentationItem>(held.Get()));
  QmCstPtr<QmOldManifoldSolidBrep> empty(new QmOldManifoldSolidBrep());
  QmCstPtr<QmOldTrimmedSurface> surface(new QmOldTrimmedSurface());
  QmContextSerializationHelper& helper = readData.GetContextHelper();
  for (QmPRCAllBase* item : std::initializer_list<QmPRCAllBase*>{plane.Get(), solid.Get(), empty.Get(), surface.Get()})
    helper.AddPendingLink(1, 1, item);
  ASSERT_EQ(ReadSection<QmFileStructureGeometry>(bytes.geometry, readData, 306), 1u);
  ASSERT_NE(plane->GetBrepData(), nullptr);
  EXPECT_EQ(plane->GetNumberOfGeometricEntities(), 6u);
  EXPECT_EQ(held->GetBrepData(), plane->GetBrepData());
  EXPECT_EQ(held->m_aPureFaces.m_uiCount, 6u);
  EXPECT_EQ(empty->GetOldBrep(), nullptr);
  EXPECT_EQ(surface->GetBrepData(), plane->GetBrepData());
  EXPECT_EQ(surface->m_aPureFaces.m_uiCount, 6u);
  ASSERT_EQ(ReadSection<QmFileStructureExtraGeometry>(bytes.extra, readData, 307), 1u);
}

TEST(TopologyPRCSections, AFileStructureWithoutContextsWritesCountZero) {
  QmSerializationHelper writeData;
  const Written bytes = WriteSections({}, writeData);
  QmDeserializationHelper readData;
  QmCstPtr<QmBrepModel> item(new QmBrepModel());
  readData.GetContextHelper().AddPendingLink(1, 1, item.Get());
  ASSERT_EQ(ReadSection<QmFileStructureGeometry>(bytes.geometry, readData, 306), 1u);
  EXPECT_TRUE(readData.GetContextHelper().AreLinksResolved());
  EXPECT_EQ(item->GetBrepData(), nullptr);
  ASSERT_EQ(ReadSection<QmFileStructureExtraGeometry>(bytes.extra, readData, 307), 1u);
}
// In a compressed context a body that compresses (the block; the sphere,
// whose outer loop among its seam and pole loops the face tessellation
// tells) travels as 156 with its tolerance in the summary; one that does
// not (a cube with an edge without curve) travels plain with the reserved
// attribute, which the reader removes, marking the context compressed
// again. The non-manifold body is split on a copy and compresses.
TEST(TopologyPRCSections, CompressedContextsKeepTheirStateThroughAFailedCompression) {
  struct Case {
    QmBrepData* (*create)();
    uint32_t serialType;
  };
  for (const Case& c : {Case{&CreateSampleUnitCube, 156}, Case{&CreateSampleSphere, 156},
                        Case{&CreateSampleNonManifoldBody, 156}, Case{&CreateSampleCubeWithCurvelessEdge, 154}}) {
    SCOPED_TRACE(c.serialType);
    QmCstPtr<QmBrepData> body(c.create());
    body->GetTopoContext()->SetCompressed(1);
    QmSerializationHelper writeData;
    const Written bytes = WriteSections({body.Get()}, writeData);
    EXPECT_EQ(writeData.GetContextHelper().GetRecord(0)->GetSerialTypes(), std::vector<uint32_t>{c.serialType});
    EXPECT_EQ(body->GetAttributes() != nullptr, c.serialType == 154);

    QmDeserializationHelper readData;
    ASSERT_EQ(ReadSection<QmFileStructureGeometry>(bytes.geometry, readData, 306), 1u);
    ASSERT_EQ(ReadSection<QmFileStructureExtraGeometry>(bytes.extra, readData, 307), 1u);
    QmContextSerialData* record = readData.GetContextHelper().GetRecord(0);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->GetBody(1), nullptr);
    EXPECT_TRUE(record->GetContext()->IsCompressed());
    EXPECT_EQ(record->GetBody(1)->GetAttributes(), nullptr);
    uint32_t serialType = 0;
    double tolerance = 0.0;
    ASSERT_EQ(record->GetBodySerialInfo(1, serialType, tolerance), 1);
    EXPECT_EQ(serialType, c.serialType);
    EXPECT_EQ(tolerance >= 0.0, c.serialType == 156);
  }
}

// With a user-data sub-context a face record equal to the one before is
// coded as a repeat; every context starts again from the default record
// (layer and style none, behaviour 1), on both sides. The first face of
// the second context either equals the last face of the first (a repeat
// would name the other context's record) or is the default record (coded
// as a repeat of the reset record, read back as the default one).
TEST(TopologyPRCSections, EachContextsFaceGraphicsStartFromTheDefaultRecord) {
  struct Case {
    const char* name;
    uint16_t firstStyle;
    bool repeated;
  } cases[] = {{"same as the other context's last face", 3, false}, {"the default record", 0xFFFF, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> a(CreateSampleUnitCube()), b(CreateSampleUnitCube());
    ASSERT_NE(a->GetTopoContext(), b->GetTopoContext());
    FirstFace(*a, 5)->GetOrCreateGraphics()->m_usStyle = 3;
    FirstFace(*b, 0)->GetOrCreateGraphics()->m_usStyle = c.firstStyle;
    FirstFace(*b, 1)->GetOrCreateGraphics()->m_usStyle = 7;
    QmSerializationHelper writeData;
    ASSERT_NE(writeData.MakeNestedWriteData(), nullptr);
    const Written bytes = WriteSections({a.Get(), b.Get()}, writeData);

    // The bits of the extra-geometry content.
    std::vector<uint8_t> extra;
    {
      QmgMemoryOutputStream stream(extra);
      QmSerialization w(&stream);
      w.SetFileWriteData(&writeData);
      ASSERT_GE(w.GetVersion(), 7045u);
      ASSERT_EQ(writeData.GetContextHelper().SerializeExtraGeometry(w), 1u);
      w.Flush();
    }
    QmgMemoryInputStream in(extra.data(), extra.size());
    QmDeserialization r(&in, 0, false);
    uint32_t value = 0;
    ASSERT_TRUE(r.ReadUnsignedInteger(&value));
    ASSERT_EQ(value, 2u);
    for (uint32_t context = 0; context < 2; ++context) {
      SCOPED_TRACE(context);
      uint32_t bodies = 0, type = 0, treatTypes = 0, code = 0, faces = 0;
      ASSERT_TRUE(r.ReadUnsignedInteger(&bodies) && r.ReadUnsignedInteger(&type));
      ASSERT_EQ(bodies * 1000 + type, 1154u);
      ASSERT_TRUE(r.ReadUnsignedInteger(&treatTypes) && r.ReadUnsignedInteger(&code) && r.ReadUnsignedInteger(&faces));
      ASSERT_EQ(treatTypes, 1u) << "the context has only standard geometry";
      ASSERT_EQ(faces, 6u);
      for (uint32_t f = 0; f < faces; ++f) {
        bool has = false, same = false;
        ASSERT_TRUE(r.ReadBit(&has));
        if (!has) continue;
        ASSERT_TRUE(r.ReadBit(&same));
        if (context == 1 && f == 0) { EXPECT_EQ(same, c.repeated); }
        if (same) continue;
        uint32_t layer = 0, style = 0;
        char low = 0, high = 0;
        ASSERT_TRUE(r.ReadUnsignedInteger(&layer) && r.ReadUnsignedInteger(&style) && r.ReadCharacter(&low) &&
                    r.ReadCharacter(&high));
      }
    }

    // Read back, each face has its own record.
    QmDeserializationHelper readData;
    ASSERT_NE(readData.MakeNestedReadData(), nullptr);
    ASSERT_EQ(ReadSection<QmFileStructureGeometry>(bytes.geometry, readData, 306), 1u);
    ASSERT_EQ(ReadSection<QmFileStructureExtraGeometry>(bytes.extra, readData, 307), 1u);
    QmContextSerialData* record = readData.GetContextHelper().GetRecord(1);
    ASSERT_NE(record, nullptr);
    auto& back = static_cast<QmBrepData&>(*record->GetBody(1));
    const QmGraphics* first = FirstFace(back, 0)->GetGraphics();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_usStyle, c.firstStyle);
    EXPECT_EQ(first->m_usLayer, 0xFFFF);
    EXPECT_EQ(first->m_usBehaviour & 0x3FFF, 1);
    ASSERT_NE(FirstFace(back, 1)->GetGraphics(), nullptr);
    EXPECT_EQ(FirstFace(back, 1)->GetGraphics()->m_usStyle, 7);
  }
}
