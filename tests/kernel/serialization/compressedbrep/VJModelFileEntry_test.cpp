// A model file's B-rep entry stored as a byte block: the block starts with
// the index and the value, the decoded body takes the place of the written
// one in the entry and in its B-rep model, and entries that are no B-rep
// model's body give no block.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "representation/QmBrepModel.h"
#include "serialization/compressedbrep/QmVJModelFileEntry.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"

namespace {

TEST(VJModelFileEntry, TheDecodedBodyTakesTheWrittenOnesPlace) {
  for (QmBrepData* (*create)() : {&CreateSampleUnitCube, &CreateSampleTorus, &CreateSampleFaceWithHole}) {
    QmCstPtr<QmBrepData> written(create());
    QmBrepModel* raw = nullptr;
    ASSERT_EQ(QmBrepModel::Create(written.Get(), 0, raw), 0u);
    QmCstPtr<QmBrepModel> model(raw);
    QmVJModelFileEntries holder;
    holder.m_aBodies = {QmCstPtr<QmBrepData>(), written};
    QmTArray<uint8_t> block;
    block.Append(0xAB);  // the block is appended to what the array holds
    const uint32_t count = SerializeVJModelFileEntry(holder, 1, 2.5, block);
    ASSERT_GT(count, 0u);
    ASSERT_EQ(block.GetCount(), count + 1);
    EXPECT_EQ(block[0], 0xAB);
    // Index and value first.
    QmgMemoryInputStream in(&block[1], count);
    QmgDeserialization reader(&in, 0, false);
    reader.SetVersion(QmKGeomGetCurrentPRCVersion());
    int32_t index = -1;
    double value = 0.0;
    ASSERT_TRUE(reader.ReadInteger(&index));
    ASSERT_TRUE(reader.ReadDouble(&value));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(value, 2.5);
    // The model and the entry hold the decoded body; the written one has
    // no owner left.
    QmBrepData* decoded = holder.m_aBodies[1].Get();
    ASSERT_NE(decoded, nullptr);
    EXPECT_NE(decoded, written.Get());
    EXPECT_EQ(model->GetBrepData(), decoded);
    EXPECT_EQ(decoded->GetOwner(), model.Get());
    EXPECT_EQ(written->GetOwner(), nullptr);
    EXPECT_EQ(decoded->GetNumberOfFaces(), written->GetNumberOfFaces());
    ASSERT_NE(decoded->GetTopoContext(), nullptr);
    EXPECT_TRUE(decoded->GetTopoContext()->IsCompressed());
  }
}

TEST(VJModelFileEntry, EntriesWithoutAModelsBodyGiveNoBlock) {
  QmCstPtr<QmBrepData> loose(CreateSampleUnitCube());
  QmVJModelFileEntries holder;
  holder.m_aBodies = {QmCstPtr<QmBrepData>(), loose};
  QmTArray<uint8_t> block;
  // No body, a body without model, an index past the entries.
  for (const uint32_t index : {0u, 1u, 2u, 0xFFFFFFFFu}) {
    EXPECT_EQ(SerializeVJModelFileEntry(holder, index, 1.0, block), 0u) << index;
    EXPECT_EQ(block.GetCount(), 0u) << index;
  }
  EXPECT_EQ(holder.m_aBodies[1].Get(), loose.Get());
}

}  // namespace

namespace {

TEST(VJModelFileEntry, ABodyTheCoderRefusesIsStoredPlainAndKept) {
  // An edge without curve between two vertices: no compressed form.
  QmCstPtr<QmBrepData> written(CreateSampleCubeWithCurvelessEdge());
  QmBrepModel* raw = nullptr;
  ASSERT_EQ(QmBrepModel::Create(written.Get(), 0, raw), 0u);
  QmCstPtr<QmBrepModel> model(raw);
  QmVJModelFileEntries holder;
  holder.m_aBodies = {written};
  QmTArray<uint8_t> block;
  const uint32_t count = SerializeVJModelFileEntry(holder, 0, 2.5, block);
  ASSERT_GT(count, 0u);
  ASSERT_EQ(block.GetCount(), count);
  QmgMemoryInputStream in(&block[0], count);
  QmgDeserialization reader(&in, 0, false);
  reader.SetVersion(QmKGeomGetCurrentPRCVersion());
  int32_t index = -1;
  ASSERT_TRUE(reader.ReadInteger(&index));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(holder.m_aBodies[0].Get(), written.Get());
  EXPECT_EQ(model->GetBrepData(), written.Get());
  EXPECT_EQ(written->GetOwner(), model.Get());
}

}  // namespace
