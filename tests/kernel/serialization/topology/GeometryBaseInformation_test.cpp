// The base information of curves and surfaces in PRC streams: the name and
// CAD persistent identifier of a geometry's graphics holder travel with the
// face surfaces and edge curves of a body and come back as a new holder;
// geometry without an identifier writes only the cleared bit, as the
// library's own writer does; the pre-pass registers the styles of the
// holders; a cut stream fails with the stream's error set.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "QmSampleBodies.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmFatherList.h"
#include "core/QmSourceForQmg.h"
#include "kernel/serialization/topology/TopologyPRCTestSupport.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmkgeom/QmgSerialization.h"
#include "qmkgeom/QmgSurface.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/graphics/QmFileGraphicsTables.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmTopoContext.h"

namespace {

const QmGraphics* HolderGraphics(const QmgObjectWithAdditionalData* geometry) {
  if (geometry == nullptr) return nullptr;
  auto* holder = dynamic_cast<const QmSourceForQmg*>(GetPointerAttribute10000(geometry));
  return holder != nullptr ? &holder->m_oGraphics : nullptr;
}

void Attach(QmgObjectWithAdditionalData* geometry, const char16_t* name, uint32_t identifier, uint16_t style = 65535) {
  QmgCountedPtr<QmSourceForQmg> holder(new QmSourceForQmg);
  holder->m_oGraphics = QmGraphics(0, QmString(name), 65535, style, 65535);
  holder->m_oGraphics.m_uiCADPersistentIdentifier = identifier;
  ASSERT_EQ(SetPointerAttribute10000(geometry, holder.Get()), 0u);
}

std::u16string NameOf(const QmGraphics* graphics) {
  return graphics != nullptr && graphics->GetName() != nullptr ? std::u16string(graphics->GetName()) : u"";
}

std::vector<QmFace*> Faces(QmBrepData& body) {
  QmArrayBase<QmCstPtr<QmFace>> faces;
  body.GetTopoContext()->CollectFaces(faces, &body, true);
  std::vector<QmFace*> out;
  for (uint32_t i = 0; i < faces.m_uiCount; ++i) out.push_back(faces.m_pData[i].Get());
  ClearCountedPtrArray(faces);
  return out;
}

// The distinct edges in the order their co-edges are met.
std::vector<QmEdge*> Edges(QmBrepData& body) {
  QmArrayBase<QmCstPtr<QmCoEdge>> coEdges;
  body.GetTopoContext()->CollectCoEdges(coEdges, &body, nullptr);
  std::vector<QmEdge*> out;
  for (uint32_t i = 0; i < coEdges.m_uiCount; ++i) {
    QmEdge* edge = coEdges.m_pData[i]->GetEdge();
    bool seen = false;
    for (QmEdge* e : out) seen = seen || e == edge;
    if (edge != nullptr && !seen) out.push_back(edge);
  }
  ClearCountedPtrArray(coEdges);
  return out;
}

QmgCountedPtr<QmgCurve> Segment() {
  QmgCountedPtr<QmgCurve> curve;
  EXPECT_EQ(QmKGeomCreateSegmentCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 2, 3), 3, &curve), 0u);
  return curve;
}

template <class Writer>
std::vector<uint8_t> CurveBytes(QmgCurve& curve) {
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream out(bytes);
  Writer writer(&out);
  EXPECT_TRUE(curve.SerializePRC(writer));
  EXPECT_TRUE(writer.Flush());
  return bytes;
}

}  // namespace

// Face surfaces and edge curves keep the name and identifier of their
// holders through a geometry section; a holder without an identifier and
// geometry without a holder come back without one.
TEST(GeometryBaseInformation, SurfacesAndCurvesOfABodyKeepTheirNamesAndIdentifiers) {
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  ASSERT_TRUE(body);
  std::vector<QmFace*> faces = Faces(*body);
  std::vector<QmEdge*> edges = Edges(*body);
  ASSERT_GE(faces.size(), 3u);
  ASSERT_GE(edges.size(), 3u);
  // Face 0 and edge 0 carry a holder with identifier 0; the last face and
  // the last edge none.
  for (size_t i = 0; i + 1 < faces.size(); ++i) {
    const std::u16string name = u"face " + std::u16string(1, char16_t(u'a' + i));
    Attach(faces[i]->GetSurface(), name.c_str(), i == 0 ? 0u : static_cast<uint32_t>(100 + i));
  }
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    // Every other edge repeats the previous name (the repeat bit).
    const std::u16string name = u"edge " + std::u16string(1, char16_t(u'a' + i / 2));
    Attach(edges[i]->GetCurve(), name.c_str(), i == 0 ? 0u : static_cast<uint32_t>(200 + i));
  }

  topoprc::ReadResult read = topoprc::ReadGeometry(topoprc::WriteGeometry({body.Get()}));
  ASSERT_EQ(read.status, 1) << "stream error " << read.error;
  ASSERT_EQ(read.bodies.size(), 1u);
  auto& back = static_cast<QmBrepData&>(*read.bodies[0]);
  EXPECT_EQ(topoprc::Describe(back), topoprc::Describe(*body));
  std::vector<QmFace*> backFaces = Faces(back);
  std::vector<QmEdge*> backEdges = Edges(back);
  ASSERT_EQ(backFaces.size(), faces.size());
  ASSERT_EQ(backEdges.size(), edges.size());
  for (size_t i = 0; i < faces.size(); ++i) {
    SCOPED_TRACE("face " + std::to_string(i));
    const QmGraphics* graphics = HolderGraphics(backFaces[i]->GetSurface());
    if (i == 0 || i + 1 == faces.size()) {
      EXPECT_EQ(graphics, nullptr);
      continue;
    }
    ASSERT_NE(graphics, nullptr);
    EXPECT_EQ(NameOf(graphics), NameOf(HolderGraphics(faces[i]->GetSurface())));
    EXPECT_EQ(graphics->m_uiCADPersistentIdentifier, 100 + i);
    // A default block otherwise.
    EXPECT_EQ(graphics->m_usLayer, 65535u);
    EXPECT_EQ(graphics->m_usStyle, 65535u);
  }
  for (size_t i = 0; i < edges.size(); ++i) {
    SCOPED_TRACE("edge " + std::to_string(i));
    const QmGraphics* graphics = HolderGraphics(backEdges[i]->GetCurve());
    if (i == 0 || i + 1 == edges.size()) {
      EXPECT_EQ(graphics, nullptr);
      continue;
    }
    ASSERT_NE(graphics, nullptr);
    EXPECT_EQ(NameOf(graphics), NameOf(HolderGraphics(edges[i]->GetCurve())));
    EXPECT_EQ(graphics->m_uiCADPersistentIdentifier, 200 + i);
  }
}

// Without base information the kernel's writer writes what the library's
// own writer writes: the cleared bit alone.
TEST(GeometryBaseInformation, GeometryWithoutAnIdentifierWritesTheClearedBit) {
  QmgCountedPtr<QmgCurve> curve = Segment();
  ASSERT_TRUE(curve);
  const std::vector<uint8_t> plain = CurveBytes<QmgSerialization>(*curve);
  EXPECT_EQ(CurveBytes<QmSerialization>(*curve), plain);
  Attach(curve.Get(), u"named", 0);
  EXPECT_EQ(CurveBytes<QmSerialization>(*curve), plain);
  Attach(curve.Get(), u"named", 5);
  EXPECT_NE(CurveBytes<QmSerialization>(*curve), plain);
}

// A curve with base information read from every cut of its record fails,
// with the stream's error set; the whole record reads back.
TEST(GeometryBaseInformation, ACutRecordFailsCleanly) {
  QmgCountedPtr<QmgCurve> curve = Segment();
  ASSERT_TRUE(curve);
  Attach(curve.Get(), u"a rather long curve name", 0x12345678u);
  const std::vector<uint8_t> bytes = CurveBytes<QmSerialization>(*curve);
  {
    QmgMemoryInputStream in(bytes.data(), bytes.size());
    QmDeserialization reader(&in, 0, false);
    QmgCountedPtr<QmgCurve> back;
    ASSERT_TRUE(QmKGeomDeserializePRCCurve(reader, &back));
    ASSERT_TRUE(back);
    const QmGraphics* graphics = HolderGraphics(back.Get());
    ASSERT_NE(graphics, nullptr);
    EXPECT_EQ(NameOf(graphics), u"a rather long curve name");
    EXPECT_EQ(graphics->m_uiCADPersistentIdentifier, 0x12345678u);
  }
  for (size_t size = 0; size + 1 < bytes.size(); ++size) {
    SCOPED_TRACE(size);
    QmgMemoryInputStream in(bytes.data(), size);
    QmDeserialization reader(&in, 0, false);
    QmgCountedPtr<QmgCurve> back;
    EXPECT_FALSE(QmKGeomDeserializePRCCurve(reader, &back));
    EXPECT_NE(reader.GetError(), 0u);
  }
  QmKGeomClearTrace();
}

namespace {

class GeometryBaseInformationStyles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetGlobalSession(), nullptr);
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
  }
  void TearDown() override {
    StopKernel();
    QmKGeomClearTrace();
  }
  static uint16_t Style(float red, float green, float blue) {
    QmGraphics graphics;
    graphics.SetColour(red, green, blue, false, false);
    EXPECT_NE(graphics.m_usStyle, 65535u);
    return graphics.m_usStyle;
  }
};

}  // namespace

// The pre-pass registers the style of the holder of a face surface, an
// edge curve and a co-edge's UV curve in the file's tables.
TEST_F(GeometryBaseInformationStyles, ThePrePassRegistersTheStylesOfTheHolders) {
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  ASSERT_TRUE(body);
  const uint16_t surfaceStyle = Style(1, 0, 0), curveStyle = Style(0, 1, 0), uvStyle = Style(0, 0, 1),
                 unused = Style(1, 1, 0);
  Attach(Faces(*body).at(1)->GetSurface(), u"face", 1, surfaceStyle);
  QmEdge* edge = Edges(*body).at(2);
  Attach(edge->GetCurve(), u"edge", 2, curveStyle);
  QmArrayBase<QmCstPtr<QmCoEdge>> coEdges;
  body->GetTopoContext()->CollectCoEdges(coEdges, body.Get(), nullptr);
  QmgCurve* uvCurve = nullptr;
  for (uint32_t i = 0; i < coEdges.m_uiCount && uvCurve == nullptr; ++i) uvCurve = coEdges.m_pData[i]->GetUVCurve();
  ClearCountedPtrArray(coEdges);
  if (uvCurve != nullptr) Attach(uvCurve, u"uv", 3, uvStyle);

  QmSerializationHelper data;
  topoprc::WriteGeometry({body.Get()}, &data);
  QmFileGraphicsTables& tables = data.GetGraphicsTables();
  tables.BuildWrittenTables();
  EXPECT_GE(tables.GetWrittenStyleIndex(surfaceStyle), 0);
  EXPECT_GE(tables.GetWrittenStyleIndex(curveStyle), 0);
  if (uvCurve != nullptr) {
    EXPECT_GE(tables.GetWrittenStyleIndex(uvStyle), 0);
  }
  EXPECT_EQ(tables.GetWrittenStyleIndex(unused), -1);
}
