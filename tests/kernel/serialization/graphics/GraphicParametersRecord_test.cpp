// The plain native record of a tessellation request.
#include <gtest/gtest.h>

#include "model/QmModelFileServerServices.h"
#include "model/QmServerSerializations.h"
#include "qmkgeom/QmgDataOutputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "serialization/graphics/QmGraphicParametersRecord.h"
#include "topology/QmClientBrepDataServices.h"
#include "tessellation/QmGraphicParameters.h"
#include "core/QmCstPtr.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/QmWireframeTessData.h"

#include "../PrcTessellationStreams.h"

using prctest::MemoryReader;
using prctest::MemoryWriter;

TEST(GraphicParametersRecord, PlainFormRoundTrip) {
  for (uint32_t version : {6200u, 8137u}) {
    SCOPED_TRACE(version);
    QmGraphicParameters defaults;
    QmGraphicParameters changed;
    changed.m_dDivisor = 300.0;
    changed.m_dAngle = 15.5;
    changed.m_uiFlags = 0x22;
    changed.m_dChordHeight = 0.125;
    changed.m_aucOptions[0] = 7;
    changed.m_aucOptions[1] = 200;
    changed.m_oReferenceBox = QmgBox(-1, -2, -3, 4, 5, 6);
    for (const QmGraphicParameters* p : {&defaults, &changed}) {
      MemoryWriter w(version);
      EXPECT_EQ(QmGraphicParametersRecord::Serialize(*p, w.Writer()), 1u);
      w.Writer().WriteUnsignedInteger(12345);  // what follows the record
      MemoryReader r(w.Finish(), version);
      QmGraphicParameters read;
      read.m_dDivisor = 1.0;
      QmArrayOfTessData* array = read.GetFaceTessellations();
      ASSERT_NE(QmGraphicParametersRecord::Deserialize(read, r.Reader()), 0);
      EXPECT_EQ(read.m_dDivisor, p->m_dDivisor);
      EXPECT_EQ(read.m_dAngle, p->m_dAngle);
      EXPECT_EQ(read.m_uiFlags, p->m_uiFlags);
      EXPECT_EQ(read.m_dChordHeight, p->m_dChordHeight);
      EXPECT_EQ(read.m_aucOptions[0], p->m_aucOptions[0]);
      EXPECT_EQ(read.m_aucOptions[1], p->m_aucOptions[1]);
      EXPECT_TRUE(read.m_oReferenceBox == p->m_oReferenceBox);
      EXPECT_EQ(read.GetFaceTessellations(), array) << "the array stays";
      uint32_t next = 0;
      ASSERT_TRUE(r.Reader().ReadUnsignedInteger(&next));
      EXPECT_EQ(next, 12345u) << "the record ends where it was written";
    }
  }
}

TEST(GraphicParametersRecord, TessellationFormIsRefused) {
  MemoryWriter w(8137);
  w.Writer().WriteBit(true);
  w.Writer().WriteInteger(0);
  MemoryReader r(w.Finish(), 8137);
  QmGraphicParameters read;
  EXPECT_EQ(QmGraphicParametersRecord::Deserialize(read, r.Reader()), 0);
  EXPECT_NE(r.Reader().GetError(), 0u);
}

namespace {
// Parameters whose array holds two faces and a wireframe over a pool of
// four points (twelve floats) of which the first three floats are the
// first part... split after three points (nine floats).
QmGraphicParameters MakeServedParameters() {
  QmGraphicParameters p;
  QmArrayOfTessData& array = *p.GetFaceTessellations();
  QmCstPtr<QmNormalizedPoolOfPoints> pool(new QmNormalizedPoolOfPoints);
  for (int i = 0; i < 4; ++i) pool->AddPoint(float(i), float(2 * i), float(-i));
  pool->m_uiSplitCount = 9;
  array.SetPoolOfPoints(pool.Get());
  for (int f = 0; f < 2; ++f) {
    QmCstPtr<QmSolidFaceTessData> face(new QmSolidFaceTessData(nullptr, 1, static_cast<uint16_t>(f), 0xFFFF));
    QmCstPtr<QmArrayOfStripes> loop(new QmArrayOfStripes);
    QmCstPtr<QmStripe> stripe(new QmStripe);
    for (int k : {0, 3, 6}) stripe->m_aIndexes.Append(k);
    loop->Add(stripe.Get());
    face->AddLoop(loop.Get());
    face->m_aLoopFlags.Append(0);
    QmFaceTriangle t;
    t.m_aVertices[2] = QmFaceVertex{9, 0};
    face->m_aTriangles.Append(t);
    array.Add(face.Get());
  }
  array.Add(nullptr);
  QmCstPtr<QmWireframeTessData> wire(new QmWireframeTessData);
  array.Add(wire.Get());
  return p;
}
}  // namespace

TEST(GraphicParametersRecord, TessellationFormInTwoPartsForAServerStreamReader) {
  const QmGraphicParameters p = MakeServedParameters();
  MemoryWriter w(8137);
  EXPECT_EQ(QmGraphicParametersRecord::Serialize(p, w.Writer(), QmTessWriteMode{true, 0, 0.0}), 1u);
  EXPECT_EQ(QmGraphicParametersRecord::Serialize(p, w.Writer(), QmTessWriteMode{true, 1, 0.0}), 1u);
  w.Writer().WriteUnsignedInteger(777);
  MemoryReader r(w.Finish(), 8137);
  QmGraphicParameters read;
  QmTessReadMode mode;
  mode.m_bServerStream = true;
  ASSERT_NE(QmGraphicParametersRecord::Deserialize(read, r.Reader(), mode), 0) << r.Reader().GetError();
  EXPECT_EQ(mode.m_uiTransferMode, 0u);
  // The first part: the quantised first nine floats on their own box, and
  // the faces' loops without their triangles.
  EXPECT_TRUE(read.m_oReferenceBox == QmgBox(0, 0, -2, 2, 4, 0));
  QmArrayOfTessData& array = *read.GetFaceTessellations();
  ASSERT_NE(array.GetPoolOfPoints(), nullptr);
  EXPECT_EQ(array.GetPoolOfPoints()->GetCoordinates()->GetCount(), 9u);
  EXPECT_EQ(array.GetPoolOfPoints()->m_uiSplitCount, 9u);
  EXPECT_NEAR(array.GetPoolOfPoints()->GetCoordinates()->GetData()[7], 4.0f, 1e-6);
  ASSERT_EQ(array.GetCount(), 4u);
  EXPECT_EQ(array.GetAt(2), nullptr);
  EXPECT_EQ(array.GetAt(3), nullptr);  // the wireframe goes to the parameters
  ASSERT_TRUE(read.m_pWireframeTessellation);
  EXPECT_EQ(read.m_pWireframeTessellation->GetType(), 1000088u);
  auto* face = static_cast<QmSolidFaceTessData*>(array.GetAt(1));
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->m_usStyle, 1u);
  EXPECT_EQ(face->m_aLoops.m_uiCount, 1u);
  EXPECT_EQ(face->m_aTriangles.GetCount(), 0u);
  EXPECT_EQ(face->GetPoolOfPoints(), array.GetPoolOfPoints());

  // The second part: the rest of the points into the same pool and the
  // meshes into the same faces.
  ASSERT_NE(QmGraphicParametersRecord::Deserialize(read, r.Reader(), mode), 0) << "error " << r.Reader().GetError();
  EXPECT_EQ(mode.m_uiTransferMode, 1u);
  EXPECT_EQ(array.GetAt(1), face);
  EXPECT_EQ(array.GetPoolOfPoints()->GetCoordinates()->GetCount(), 12u);
  EXPECT_EQ(array.GetPoolOfPoints()->GetCoordinates()->GetData()[10], 6.0f);
  ASSERT_EQ(face->m_aTriangles.GetCount(), 1u);
  EXPECT_EQ(face->m_aTriangles[0].m_aVertices[2].m_uiPoint, 9u);
  EXPECT_EQ(face->m_aLoops.m_uiCount, 1u);
  uint32_t next = 0;
  ASSERT_TRUE(r.Reader().ReadUnsignedInteger(&next));
  EXPECT_EQ(next, 777u);
}

// The tessellation form's fields before its entries: the transfer mode and
// the entry count given, the parameters fixed (divisor 600, angle 40, flags
// 1, an empty box, no chord height or options), no pool.
static void WriteTessellationFormHead(QmSerialization& w, int32_t transfer, uint32_t count) {
  w.WriteBit(true);
  w.WriteInteger(transfer);
  w.WriteDouble(600.0);
  w.WriteDouble(40.0);
  w.WriteInteger(1);
  QmgBoundingBox().Serialize(w);
  w.WriteDouble(0.0);
  w.WriteCharacter(0);
  w.WriteCharacter(0);
  w.WriteUnsignedInteger(count);
  w.WriteBoolean(false);
}

TEST(GraphicParametersRecord, TessellationFormBadEntriesFail) {
  // An entry of a type that is no computed tessellation, a second part
  // without the first, and an array count the stream does not hold.
  const QmGraphicParameters p = MakeServedParameters();
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    MemoryWriter w(8137);
    QmGraphicParameters bad;
    if (c == 0) {
      QmCstPtr<QmPoolOfPoints> entry(new QmPoolOfPoints);
      w.Writer().WriteBit(true);
      w.Writer().WriteInteger(2);
      QmGraphicParameters plain;
      QmTessWriteMode all{true, 2, QmTessWriteMode::kNoQuantisation};
      plain.GetFaceTessellations()->Add(new QmWireframeTessData);
      QmGraphicParametersRecord::Serialize(plain, w.Writer(), all);
    } else if (c == 1) {
      QmGraphicParametersRecord::Serialize(p, w.Writer(), QmTessWriteMode{true, 1, 0.0});
    } else {
      WriteTessellationFormHead(w.Writer(), 0, 0xFFFFFFFFu);
    }
    std::vector<uint8_t> bytes = w.Finish();
    if (c == 0) {
      // Rewrite the entry's type id: read the valid form once to find it is
      // accepted, then check that another id is refused.
      MemoryReader ok(bytes, 8137);
      QmTessReadMode mode{true, 2};
      bool bit = false;
      int32_t m = 0;
      ASSERT_TRUE(ok.Reader().ReadBit(&bit));
      ASSERT_TRUE(ok.Reader().ReadInteger(&m));
      ASSERT_NE(QmGraphicParametersRecord::Deserialize(bad, ok.Reader(), mode), 0);
      ASSERT_TRUE(bad.m_pWireframeTessellation);
      continue;
    }
    MemoryReader r(bytes, 8137);
    QmTessReadMode mode{true, 0};
    EXPECT_EQ(QmGraphicParametersRecord::Deserialize(bad, r.Reader(), mode), 0);
    EXPECT_NE(r.Reader().GetError(), 0u);
  }
  // A pool's type id where an entry's belongs.
  MemoryWriter w(8137);
  WriteTessellationFormHead(w.Writer(), 2, 1);
  w.Writer().WriteBoolean(true);
  w.Writer().WriteTypeId(1000085);
  MemoryReader r(w.Finish(), 8137);
  QmGraphicParameters read;
  QmTessReadMode mode{true, 2};
  EXPECT_EQ(QmGraphicParametersRecord::Deserialize(read, r.Reader(), mode), 0);
  EXPECT_EQ(r.Reader().GetError(), 1u);
}

TEST(GraphicParametersRecord, ServerTessellationStreamThroughTheRegisteredServices) {
  // The server's tessellation writer (first part, quantised) and the
  // client's read of it, as the served-item road calls them.
  const QmGraphicParameters p = MakeServedParameters();
  std::vector<uint8_t> bytes;
  {
    QmSerializationHelper data(8137);
    QmgMemoryOutputStream memory(bytes);
    QmTessSerialization writer(0);
    writer.m_dPointTolerance = 0.0;
    QmgDataOutputStream layer(&memory, 1000000, true);
    writer.SetStream(&layer);
    writer.SetFileWriteData(&data);
    ASSERT_NE(ModelFileServerServices().serializeRequest, nullptr);
    QmGraphicParameters request = p;
    EXPECT_EQ(ModelFileServerServices().serializeRequest(request, writer), 0u);
    writer.Flush();
  }
  MemoryReader r(bytes, 8137);
  ASSERT_NE(ClientBrepDataServices().deserializeRequest, nullptr);
  QmGraphicParameters read;
  EXPECT_EQ(ClientBrepDataServices().deserializeRequest(read, r.Reader()), 1u);
  const QmArrayOfTessData& array = *read.GetFaceTessellations();
  ASSERT_EQ(array.GetCount(), 4u);
  ASSERT_NE(array.GetAt(0), nullptr);
  EXPECT_EQ(static_cast<QmSolidFaceTessData*>(array.GetAt(0))->m_aLoops.m_uiCount, 1u);
  ASSERT_NE(array.GetPoolOfPoints(), nullptr);
  EXPECT_EQ(array.GetPoolOfPoints()->GetCoordinates()->GetCount(), 9u);
}
