// Entities nested in entities (sets of sets): the readers refuse a nesting
// deeper than QmEntityNestingScope::kMaxNesting with a status instead of
// running out of stack, the writer refuses to write what its reader would
// refuse, so that every file it writes reads back, and a deep chain of
// sets is freed without one destructor call per level on the stack.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../GraphicsStreamSupport.h"
#include "../StartedKernelTest.h"

#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmgDataInputStream.h"
#include "qmkgeom/QmgDataOutputStream.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmkgeom/QmgStream.h"
#include "readers/QmInfoLoadFile.h"
#include "representation/QmGeometricSet.h"
#include "representation/QmSet.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmEntityNestingScope.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/native/QmNativeEntityFactory.h"
#include "serialization/native/QmNativeRepresentationItems.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/prc/QmPRCRepresentationItems.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmSerializationNestedBlock.h"
#include "support/PrcModelBytes.h"
#include "support/ScratchDirectory.h"

namespace {

constexpr uint32_t kVersion = 8137;
constexpr uint32_t kSetCode = 239;
constexpr uint32_t kLimit = QmEntityNestingScope::kMaxNesting;

// A writer over memory bound to a write data with its user-data
// sub-context and a model file as root.
struct Stream {
  Stream() : data(kVersion) {
    data.MakeNestedWriteData();
    writer.SetStream(&layer);
    writer.BeginFile(&data, &model, nullptr);
  }
  std::vector<uint8_t> Finish() {
    writer.Flush();
    return bytes;
  }
  QmModelFile model;
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream memory{bytes};
  QmgDataOutputStream layer{&memory, 1u << 30, true};
  QmSerializationHelper data;
  QmSerialization writer;
};

// A reader of the kernel's own user data over (its copy of) the bytes.
struct Reader {
  explicit Reader(std::vector<uint8_t> read)
      : bytes(std::move(read)),
        memory(bytes.data(), bytes.size()),
        layer(&memory, bytes.size(), true),
        reader(&layer, 0, false),
        data(kVersion) {
    data.MakeNestedReadData();
    reader.SetFileReadData(&data);
  }
  std::vector<uint8_t> bytes;
  QmgMemoryInputStream memory;
  QmgDataInputStream layer;
  QmDeserialization reader;
  QmDeserializationHelper data;
};

// A set holding a set ..., depth sets in all, the innermost empty; linked
// without AddItem's ring walk, which would cost every level the depth
// below it.
QmCstPtr<QmSet> Chain(uint32_t depth) {
  QmCstPtr<QmSet> top(new QmSet);
  QmSet* at = top.Get();
  for (uint32_t d = 1; d < depth; ++d) {
    auto* inner = new QmSet;
    at->m_aItems.Append(inner);
    at = inner;
  }
  return top;
}

// The number of sets down the first items, from the item on.
uint32_t DepthOf(const QmRepresentationItem* item) {
  uint32_t depth = 0;
  while (item != nullptr && item->IsKindOf(qm::ident::TypeOf<qm::ident::QmSet>())) {
    ++depth;
    const auto* set = static_cast<const QmSet*>(item);
    item = set->m_aItems.GetCount() != 0 ? set->m_aItems.GetAt(0) : nullptr;
  }
  return depth;
}

// The stream of depth empty sets, each holding the next, written piece by
// piece as the set writer writes each level (code, item content, item
// count; after the items the kernel's fields in a user-data block: legacy
// type, no extension), so that any depth can be written. claimed is the
// item count of the innermost set (0: the set is empty and complete; more:
// the items are missing).
std::vector<uint8_t> NestedSets(uint32_t depth, uint32_t claimed = 0) {
  Stream s;
  QmCstPtr<QmSet> set(new QmSet);
  for (uint32_t d = 0; d < depth; ++d) {
    s.writer.WriteUnsignedInteger(kSetCode);
    QmPRCRepresentationItems::WriteItemContent(*set, s.writer);
    s.writer.WriteUnsignedInteger(d + 1 < depth ? 1 : claimed);
  }
  for (uint32_t d = 0; d < depth && claimed == 0; ++d) {
    QmSerializationNestedBlock block(s.writer);
    s.writer.WriteUnsignedInteger(set->m_uiElementType);
    s.writer.WriteBoolean(false);
    block.End();
  }
  return s.Finish();
}

class EntityNestingTest : public prctest::StartedKernelTest {
 protected:
  int32_t Write(QmModelFile& model, std::vector<uint8_t>& bytes) {
    QmSerializationHelper data;
    return prctest::WriteModelToBytes(model, data, bytes);
  }
  int32_t Load(const std::vector<uint8_t>& bytes, QmModelFile& model) {
    m_oScratch.WriteFile("nested.prc", std::string(bytes.begin(), bytes.end()));
    return prctest::LoadModelFile(m_oScratch.File("nested.prc"), model);
  }
  // A model of one part whose one item is a chain of depth sets.
  static void Fill(QmModelFile& model, uint32_t depth) {
    QmCstPtr<QmProductOccurrence> root(new QmProductOccurrence);
    QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
    part->m_aRepresentationItems.Append(Chain(depth).Get());
    root->SetPartDefinition(part.Get());
    model.AddRootOccurrence(root.Get(), true);
  }
  static uint32_t ItemDepth(QmModelFile& model) {
    if (model.GetRootOccurrences().GetCount() == 0) return 0;
    const QmPartDefinition* part = model.GetRootOccurrences().GetAt(0)->GetPartDefinition();
    if (part == nullptr || part->m_aRepresentationItems.GetCount() == 0) return 0;
    return DepthOf(part->m_aRepresentationItems.GetAt(0));
  }

  ScratchDirectory m_oScratch{"entitynesting"};
};

// The pieces above are what the set writer writes.
TEST_F(EntityNestingTest, TheNestedSetStreamIsTheWritersOwn) {
  QmCstPtr<QmSet> chain = Chain(3);
  Stream s;
  QmPRCRepresentationItems::WriteItem(chain.Get(), s.writer);
  EXPECT_EQ(s.Finish(), NestedSets(3));
}

// Reading a stream of nested sets: up to the limit the sets come back
// level by level; deeper, the read fails with error 1 (a stream that
// nests without end: before, the stack ran out); a set that claims more
// items than the data holds fails at the data's end.
TEST_F(EntityNestingTest, NestedSetsDeeperThanTheLimitEndWithAStatus) {
  const struct {
    const char* what;
    uint32_t depth;
    uint32_t claimed;
    int result;
    uint32_t error;
  } cases[] = {
      {"a few", 3, 0, 1, kQmgStreamOk},
      {"at the limit", kLimit, 0, 1, kQmgStreamOk},
      {"one past the limit", kLimit + 1, 0, 0, kQmgStreamCorrupt},
      {"a hundred thousand", 100000, 0, 0, kQmgStreamCorrupt},
      {"an innermost set claiming 2^32 - 1 items", 2, 0xFFFFFFFFu, 0, kQmgStreamEndOfData},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reader r(NestedSets(c.depth, c.claimed));
    QmCstPtr<QmRepresentationItem> item;
    ASSERT_EQ(QmPRCRepresentationItems::ReadItem(r.reader, item), c.result);
    EXPECT_EQ(r.reader.GetError(), c.error);
    EXPECT_EQ(DepthOf(item.Get()), c.result != 0 ? c.depth : 0u);
  }
}

// A model nested as deep as the reader takes writes and reads back; one
// level more fails the write instead of giving a file that does not read.
TEST_F(EntityNestingTest, EveryModelThatWritesReadsBack) {
  bool refused = false;
  for (uint32_t depth : {kLimit - 3, kLimit - 2, kLimit - 1, kLimit, kLimit + 1, 5 * kLimit}) {
    SCOPED_TRACE(depth);
    QmModelFile model;
    Fill(model, depth);
    std::vector<uint8_t> bytes;
    const int32_t status = Write(model, bytes);
    if (status != 0) {
      EXPECT_EQ(status, QmSerialization::kWriteOtherError);
      refused = true;
      continue;
    }
    EXPECT_FALSE(refused) << "a shallower model was refused";
    QmModelFile read;
    ASSERT_EQ(Load(bytes, read), 0);
    EXPECT_EQ(ItemDepth(read), depth);
  }
  EXPECT_TRUE(refused);
}

// A load whose entities nest past the limit (here the reading thread is
// already inside entities) ends with the load's status for a corrupt file.
TEST_F(EntityNestingTest, ALoadNestedPastTheLimitGivesTheCorruptFileStatus) {
  QmModelFile model;
  Fill(model, 20);
  std::vector<uint8_t> bytes;
  ASSERT_EQ(Write(model, bytes), 0);
  std::vector<std::unique_ptr<QmEntityNestingScope>> outer;
  for (uint32_t i = 0; i + 10 < kLimit; ++i)
    outer.push_back(std::make_unique<QmEntityNestingScope>(QmEntityNestingScope::Side::Read));
  QmModelFile read;
  EXPECT_EQ(Load(bytes, read), QmDeserialization::kReadFailure);
  outer.clear();
  QmModelFile again;
  EXPECT_EQ(Load(bytes, again), 0) << "the scopes left restore the depth";
  EXPECT_EQ(ItemDepth(again), 20u);
}

// The native form nests through its entity factory: geometric sets of
// streams below 6300 hold their other items as native records. Written
// piece by piece as the geometric-set writer writes each level (type id,
// item content, no points, curves or surfaces, one other item or none;
// after the items the box bit).
constexpr uint32_t kNativeVersion = 5000;
constexpr uint32_t kGeometricSetTypeId = 1000054;

gfxtest::Written NestedGeometricSets(uint32_t depth, QmSerializationHelper& data) {
  return gfxtest::Write(data, [depth](QmSerialization& w) {
    QmCstPtr<QmGeometricSet> set(new QmGeometricSet);
    for (uint32_t d = 0; d < depth; ++d) {
      w.WriteTypeId(kGeometricSetTypeId);
      QmNativeRepresentationItems::WriteItemContent(*set, w);
      w.WriteUnsignedInteger(0);
      w.WriteUnsignedInteger(0);
      w.WriteUnsignedInteger(0);
      w.WriteUnsignedInteger(d + 1 < depth ? 1 : 0);
    }
    for (uint32_t d = 0; d < depth; ++d) w.WriteBit(false);
  });
}

// The reader hands a legacy geometric set over as a set.
uint32_t GeometricDepthOf(const QmStep* entity) {
  if (entity == nullptr || !entity->IsKindOf(qm::ident::TypeOf<qm::ident::QmRepresentationItem>())) return 0;
  return DepthOf(static_cast<const QmRepresentationItem*>(entity));
}

TEST_F(EntityNestingTest, NestedNativeRecordsDeeperThanTheLimitEndWithAStatus) {
  {
    QmCstPtr<QmGeometricSet> top(new QmGeometricSet);
    QmCstPtr<QmGeometricSet> inner(new QmGeometricSet);
    ASSERT_EQ(top->AddOtherItem(inner.Get(), false), 0u);
    QmSerializationHelper own(kNativeVersion);
    QmSerializationHelper pieces(kNativeVersion);
    EXPECT_EQ(gfxtest::Write(own, [&](QmSerialization& w) { QmNativeEntityFactory::Write(*top, w); }).bytes,
              NestedGeometricSets(2, pieces).bytes)
        << "the pieces are what the writer writes";
  }
  const struct {
    uint32_t depth;
    int result;
  } cases[] = {{kLimit, 1}, {kLimit + 1, 0}, {100000, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    QmSerializationHelper writeData(kNativeVersion);
    QmDeserializationHelper readData(kNativeVersion);
    const gfxtest::Written bytes = NestedGeometricSets(c.depth, writeData);
    gfxtest::Reader r(bytes, readData);
    QmCstPtr<QmStep> read;
    EXPECT_EQ(r.reader.ReadNewEntity(read), c.result);
    if (c.result != 0) {
      EXPECT_EQ(GeometricDepthOf(read.Get()), c.depth);
    } else {
      EXPECT_EQ(r.reader.GetError(), 1u);
    }
  }
}

// Freeing a chain of sets frees it level after level in a loop: a chain
// of 200 000 sets used to take one destructor call per level.
TEST(SetChain, AVeryDeepChainIsFreedWithoutRecursion) {
  QmCstPtr<QmSet> chain = Chain(200000);
  ASSERT_EQ(DepthOf(chain.Get()), 200000u);
  chain = nullptr;
  // A chain shared with another holder stays whole when one lets go.
  QmCstPtr<QmSet> shared = Chain(1000);
  QmCstPtr<QmSet> holder(new QmSet);
  holder->m_aItems.Append(shared->m_aItems.GetAt(0));
  shared = nullptr;
  EXPECT_EQ(DepthOf(holder.Get()), 1000u);
}

}  // namespace
