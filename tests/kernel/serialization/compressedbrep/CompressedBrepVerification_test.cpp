// The read-back of compressed items: with verification on, a body of a
// legacy pure B-rep item is read back before it is written and its
// decoded twin kept with the writer; wire bodies likewise. The decoded
// twins then take the written items' place in the model.
#include <gtest/gtest.h>

#include <vector>

#include "CompressionTestFixture.h"

#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCompressionPreparationServices.h"
#include "representation/QmCurve.h"
#include "representation/QmOldBrep.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/compressedbrep/QmVJCoderPrimitives.h"
#include "serialization/compressedbrep/QmVJCoderTolerances.h"
#include "serialization/compressedbrep/QmVJCompressedBrep.h"
#include "serialization/compressedbrep/QmVJCompressedWireBody.h"
#include "serialization/compressedbrep/QmVJDecodedItems.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"
#include "topology/QmSingleWireBody.h"
#include "topology/QmTopoContext.h"
#include "topology/QmWireEdge.h"

namespace {

class CompressedBrepVerification : public cbreptest::CompressionTest {};

uint32_t FaceCount(const QmBrepData& body) {
  QmTArray<QmFace*> faces;
  body.GetFaces(faces, nullptr);
  return faces.m_uiCount;
}

TEST_F(CompressedBrepVerification, BodiesOfLegacyItemsAreReadBackOnce) {
  QmCstPtr<QmBrepData> legacyBody(CreateSampleUnitCube());
  QmCstPtr<QmOldBrep> legacy(new QmOldBrep(legacyBody.Get()));
  // The owner is what tells this body from the loose one below, which is put into no item.
  ASSERT_EQ(legacyBody->GetOwner(), legacy.Get());
  QmCstPtr<QmBrepData> loose(CreateSampleCylinder());
  std::vector<uint8_t> streams[2];
  for (const bool verify : {false, true}) {
    SCOPED_TRACE(verify ? "verifying" : "not verifying");
    // Index 0 takes the stream without verification and index 1 the one with it, for the
    // comparison after the loop.
    QmgMemoryOutputStream out(streams[verify ? 1 : 0]);
    QmSerialization writer(&out);
    writer.GetVJDecodedItems().m_bVerify = verify;
    EXPECT_EQ(WriteCompressedBrepData(writer, *legacyBody), 1);
    EXPECT_EQ(WriteCompressedBrepData(writer, *loose), 1);
    // The same body twice is kept once.
    EXPECT_EQ(WriteCompressedBrepData(writer, *legacyBody), 1);
    writer.Flush();
    const QmVJDecodedItems& items = writer.GetVJDecodedItems();
    // Three writes give one entry: the loose body is written but not recorded, and the second
    // write of the legacy body adds nothing.
    ASSERT_EQ(items.m_aVerifiedBodies.size(), verify ? 1u : 0u);
    ASSERT_EQ(items.m_aDecodedBodies.size(), items.m_aVerifiedBodies.size());
    // The checks below index entry 0, which exists only in the verifying pass.
    if (!verify) continue;
    EXPECT_EQ(items.m_aVerifiedBodies[0].Get(), legacyBody.Get());
    EXPECT_EQ(items.m_aVerifiedFlags[0], 1u);
    const QmBrepData& decoded = *items.m_aDecodedBodies[0];
    // The twin is an object of its own, decoded from the stream, and not a second reference to the
    // written body.
    EXPECT_NE(&decoded, legacyBody.Get());
    EXPECT_EQ(FaceCount(decoded), FaceCount(*legacyBody));
    ASSERT_NE(decoded.GetTopoContext(), nullptr);
    EXPECT_TRUE(decoded.GetTopoContext()->IsCompressed());
  }
  // The read-back leaves the stream as it is without it.
  EXPECT_EQ(streams[0], streams[1]);
}

TEST_F(CompressedBrepVerification, DecodedTwinsTakeTheWrittenItemsPlace) {
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream out(bytes);
  QmSerialization writer(&out);
  // The lists are filled by hand here, without writing any body, so that only the replacement step
  // is under test.
  QmVJDecodedItems& items = writer.GetVJDecodedItems();
  // A body of a B-rep model, and one of a legacy item, which stays.
  QmCstPtr<QmBrepData> written(CreateSampleUnitCube()), decoded(CreateSampleUnitCube());
  QmBrepModel* raw = nullptr;
  ASSERT_EQ(QmBrepModel::Create(written.Get(), 0, raw), 0u);
  QmCstPtr<QmBrepModel> model(raw);
  // Checked beforehand so that the owner found empty after the replacement is a real change.
  ASSERT_EQ(written->GetOwner(), model.Get());
  QmCstPtr<QmBrepData> legacyBody(CreateSampleCylinder()), legacyTwin(CreateSampleCylinder());
  QmCstPtr<QmOldBrep> legacy(new QmOldBrep(legacyBody.Get()));
  ASSERT_TRUE(items.AddBody(written.Get(), decoded.Get()));
  ASSERT_TRUE(items.AddBody(legacyBody.Get(), legacyTwin.Get()));
  // A body already listed is refused; the count of 2 at the end of the test shows that the refused
  // call left no entry.
  EXPECT_FALSE(items.AddBody(written.Get(), decoded.Get()));
  // Wire bodies: one whose twin has a wire edge, one whose twin has none.
  auto wire = [](double x) {
    QmgCountedPtr<QmgCurve> line;
    // EXPECT rather than ASSERT, because a fatal assertion returns void and this lambda returns a
    // value. Each call makes its own line, so curves can be told apart by pointer.
    EXPECT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(x, 1, 0), 3, &line), 0u);
    QmSingleWireBody* body = nullptr;
    EXPECT_EQ(QmSingleWireBody::Create(nullptr, 0, body), 0u);
    QmCstPtr<QmSingleWireBody> held(body);
    held->SetWireEdge(QmCstPtr<QmWireEdge>(new QmWireEdge(line.Get(), QmgInterval())));
    return held;
  };
  QmCstPtr<QmSingleWireBody> wireA = wire(1), twinA = wire(2), wireB = wire(3);
  QmSingleWireBody* bare = nullptr;
  ASSERT_EQ(QmSingleWireBody::Create(nullptr, 0, bare), 0u);
  QmCstPtr<QmSingleWireBody> twinB(bare);
  ASSERT_TRUE(items.AddWireBody(wireA.Get(), twinA.Get()));
  ASSERT_TRUE(items.AddWireBody(wireB.Get(), twinB.Get()));
  // Noted before the replacement, to show afterwards that wireB still has the very same curve.
  const QmgCurve* keptB = wireB->GetWireEdge()->GetCurve();
  // A curve item and its twin.
  QmCstPtr<QmCurve> curve(new QmCurve()), curveTwin(new QmCurve());
  QmgCountedPtr<QmgCurve> c1, c2;
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 3, &c1), 0u);
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(0, 1, 0), 3, &c2), 0u);
  curve->SetCurve(c1.Get());
  curveTwin->SetCurve(c2.Get());
  ASSERT_TRUE(items.AddCurve(curve.Get(), curveTwin.Get()));

  // The replacement works on the items listed in the writer and returns 0 here; everything below
  // compares the model with the state set up above.
  EXPECT_EQ(ApplyVJDecodedItems(writer), 0);
  // The model swaps whole bodies: the twin gains the model as its owner and the written body loses
  // it. The local handle keeps the written body alive for that last check.
  EXPECT_EQ(model->GetBrepData(), decoded.Get());
  EXPECT_EQ(decoded->GetOwner(), model.Get());
  EXPECT_EQ(written->GetOwner(), nullptr);
  // Although a twin was listed for it, the legacy item keeps its own body and the ownership is
  // unchanged.
  EXPECT_EQ(legacy->GetBrepData(), legacyBody.Get());
  EXPECT_EQ(legacyBody->GetOwner(), legacy.Get());
  // Wire bodies are not exchanged as objects: wireA stays and takes over the curve of its twin.
  // twinB has no wire edge to give, so wireB keeps its own curve.
  EXPECT_EQ(wireA->GetWireEdge()->GetCurve(), twinA->GetWireEdge()->GetCurve());
  EXPECT_EQ(wireB->GetWireEdge()->GetCurve(), keptB);
  // Both contexts are marked compressed, including that of wireB, whose curve did not change.
  for (const QmSingleWireBody* w : {wireA.Get(), wireB.Get()}) {
    ASSERT_NE(w->GetTopoContext(), nullptr);
    EXPECT_TRUE(w->GetTopoContext()->IsCompressed());
  }
  // As with the wire body, the curve item stays the same object and now refers to the geometry of
  // its twin.
  EXPECT_EQ(curve->GetCurve(), c2.Get());
  // The lists stay.
  EXPECT_EQ(items.m_aVerifiedBodies.size(), 2u);
}

TEST_F(CompressedBrepVerification, WireBodiesAreReadBackWhenVerifying) {
  QmgCountedPtr<QmgCurve> line;
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0.123, 2, 3), QmgVector3d(4, -5.5, 6.25), 3, &line), 0u);
  QmSingleWireBody* raw = nullptr;
  ASSERT_EQ(QmSingleWireBody::Create(nullptr, 0, raw), 0u);
  QmCstPtr<QmSingleWireBody> body(raw);
  body->SetWireEdge(QmCstPtr<QmWireEdge>(new QmWireEdge(line.Get(), QmgInterval())));
  std::vector<uint8_t> verified, plain;
  for (const bool verify : {true, false}) {
    QmgMemoryOutputStream out(verify ? verified : plain);
    QmSerialization writer(&out);
    writer.GetVJDecodedItems().m_bVerify = verify;
    // This body belongs to no item, yet it is read back; a loose B-rep body, by contrast, is not
    // recorded.
    EXPECT_EQ(WriteCompressedWireBody(writer, *body), 1);
    writer.Flush();
    // The flag alone decides whether a twin is kept: one when verifying, none otherwise.
    EXPECT_EQ(writer.GetVJDecodedItems().m_aDecodedWireBodies.size(), verify ? 1u : 0u);
    if (verify) { ASSERT_NE(writer.GetVJDecodedItems().m_aDecodedWireBodies[0]->GetWireEdge(), nullptr); }
  }
  // The read-back leaves the stream as it is without it.
  EXPECT_EQ(verified, plain);
}

}  // namespace
