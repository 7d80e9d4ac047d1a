// The target of a native linked item: in the file being written by its
// written index, in another file structure of the same write by that
// structure's position and the target's key, and the old form of the
// oldest streams.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../GraphicsStreamSupport.h"
#include "core/QmGraphics.h"
#include "kernel/serialization/LinkedItemTestSupport.h"
#include "markup/QmOldMarkupLinkedItem.h"
#include "product/QmLinkedItem.h"
#include "qmkgeom/QmgStream.h"
#include "representation/QmPoint.h"
#include "serialization/native/QmExternalFileTable.h"
#include "serialization/stream/QmMultiFileContext.h"
#include "serialization/native/QmNativeLinkedItems.h"

namespace {

using linktest::NamedPoint;
std::string Name(const QmPRCAllBase* entity) { return linktest::AsciiName(entity); }

using gfxtest::Read;
using gfxtest::Reader;
using gfxtest::SessionTest;
using gfxtest::Write;
using gfxtest::Written;

using NativeLinkedItemTargetsTest = SessionTest;


// The entities take written indexes 0, 1, ... in order.
void MarkWritten(QmSerializationHelper& data, std::initializer_list<QmPRCAllBase*> entities) {
  // The order of steps matters: entities are listed first, because the reset turns on written
  // indexes only for tables that already list something. The counter is then moved by hand, as a
  // real write would, so the second entity of {first, target} ends with index 1.
  QmLinkWriteTables& tables = data.GetLinkWriteTables();
  for (QmPRCAllBase* entity : entities) tables.AddLinkEntity(entity);
  tables.ResetWrittenIndexes();
  for (uint32_t i = 0; i < entities.size(); ++i) {
    tables.SetWrittenEntityIndex(i);
    ++tables.m_iCounter;
  }
}

TEST_F(NativeLinkedItemTargetsTest, PlainItemOfTheOldestStreamsUsesTheOldForm) {
  QmCstPtr<QmPoint> first(NamedPoint(u"first", 1));
  QmCstPtr<QmPoint> target(NamedPoint(u"target", 2));
  QmCstPtr<QmLinkedItem> item(new QmLinkedItem);
  // The target is the second of two entities, so its written index is 1. A zero there could not be
  // told apart from a field that was never filled.
  item->SetTarget(target.Get());
  QmSerializationHelper writeData(3200);
  MarkWritten(writeData, {first.Get(), target.Get()});
  const Written bytes = Write(writeData, [&](QmSerialization& w) { EXPECT_EQ(QmNativeLinkedItems::Write(*item, w), 1u); });
  // No type id: has-next, then the index.
  QmDeserializationHelper rawData(3200);
  // The bytes are first decoded by hand, which pins the layout itself; reading them back with the
  // class under test would also pass if writer and reader shared the same mistake. The lambda
  // gives 1 only when has-next is false and the index is 1.
  EXPECT_EQ(Read(bytes, rawData,
                 [](QmDeserialization& r) {
                   bool next = true;
                   uint32_t index = 0;
                   return r.ReadBoolean(&next) && !next && r.ReadUnsignedInteger(&index) && index == 1 ? 1 : 0;
                 }),
            1);
  QmCstPtr<QmPoint> readFirst(NamedPoint(u"read first", 1));
  QmCstPtr<QmPoint> readTarget(NamedPoint(u"read target", 2));
  QmDeserializationHelper readData(3200);
  // Registration order gives the list positions, so the reader must register its entities in the
  // order the writer numbered them: position 1 is "read target".
  readData.GetLinkReadTables().RegisterLinkTarget(readFirst.Get());
  readData.GetLinkReadTables().RegisterLinkTarget(readTarget.Get());
  QmCstPtr<QmLinkedItem> read;
  ASSERT_EQ(Read(bytes, readData, [&](QmDeserialization& r) { return QmNativeLinkedItems::ReadLinkedItem(r, read); }), 1);
  ASSERT_NE(read.Get(), nullptr);
  EXPECT_EQ(Name(read->GetTarget()), "read target");
  // A chained item after an item that points at no relationship has no
  // place in the old form.
  item->SetNext(QmCstPtr<QmLinkedItem>(new QmLinkedItem).Get());
  // Starts at 1, the success value, so the 0 expected below can only come from the refused write.
  uint32_t status = 1;
  Write(writeData, [&](QmSerialization& w) { status = QmNativeLinkedItems::Write(*item, w); });
  EXPECT_EQ(status, 0u);
}

// A write spread over two file structures: the item is written with the
// first, its target "far" lives in the second (position 1 of the context),
// where it took written index 1. The reader's external-file entry 1 holds
// the second structure's entities.
struct TwoStructures {
  // The second argument is the identifier the key check relies on, so the three points need
  // different ones.
  QmCstPtr<QmPoint> near{NamedPoint(u"near", 5)};
  QmCstPtr<QmPoint> filler{NamedPoint(u"filler", 6)};
  QmCstPtr<QmPoint> far{NamedPoint(u"far", 7)};
  QmSerializationHelper own;
  QmSerializationHelper other;
  QmMultiFileContext context;

  // The context keeps the addresses of both helpers and own keeps the address of the context, so
  // an object of this type must stay where it was built and not be copied.
  explicit TwoStructures(uint32_t version) : own(version), other(version) {
    MarkWritten(own, {near.Get()});
    MarkWritten(other, {filler.Get(), far.Get()});
    // The order of these two calls fixes the positions: own is 0 and other is 1, which must match
    // the external-file entry the reader fills.
    context.AddFileData(&own);
    context.AddFileData(&other);
    own.GetLinkWriteTables().m_pMultiFileContext = &context;
  }
};

// The item always goes through own; the structure its target is looked up in is whichever one the
// caller made current in the context. The status comes back by reference because the return value
// holds the bytes.
Written WriteItem(TwoStructures& files, QmPRCAllBase* target, uint32_t& status) {
  QmCstPtr<QmLinkedItem> item(new QmOldMarkupLinkedItem);
  item->SetTarget(target);
  return Write(files.own, [&](QmSerialization& w) { status = QmNativeLinkedItems::Write(*item, w); });
}

TEST_F(NativeLinkedItemTargetsTest, TargetOfAnotherFileStructureTravelsByItsKey) {
  TwoStructures files(6200);
  uint32_t status = 0;
  files.context.SetCurrentFileData(&files.other);
  const Written bytes = WriteItem(files, files.far.Get(), status);
  ASSERT_EQ(status, 1u);
  // Both candidates are placed at index 1 in turn. Only the twin carries identifier 7 like "far",
  // so the index alone is not enough to accept a target.
  QmCstPtr<QmPoint> twin(NamedPoint(u"far twin", 7));
  QmCstPtr<QmPoint> impostor(NamedPoint(u"impostor", 8));
  for (QmPoint* atIndex : {twin.Get(), impostor.Get()}) {
    SCOPED_TRACE(Name(atIndex));
    QmDeserializationHelper readData(6200);
    QmExternalFileTable& table = readData.GetExternalFileTable();
    // The first entry only takes position 0, so that the second structure lands at position 1, as
    // in the writer's context.
    table.AddEntry(nullptr, QmString(u"first.prc"));
    table.AddEntry(nullptr, QmString(u"second.prc"));
    auto* second = new QmDeserializationHelper(6200);
    QmCstPtr<QmPoint> filler(NamedPoint(u"read filler", 6));
    // The filler takes position 0 and pushes the candidate to position 1, the written index of
    // "far".
    second->GetLinkReadTables().RegisterLinkTarget(filler.Get());
    second->GetLinkReadTables().RegisterLinkTarget(atIndex);
    // The middle argument is the helper for writing and the last one the helper for reading; only
    // the latter is needed here.
    table.SetHelpers(1, nullptr, second);
    QmCstPtr<QmLinkedItem> read;
    if (atIndex == twin.Get()) {
      ASSERT_EQ(Read(bytes, readData, [&](QmDeserialization& r) { return QmNativeLinkedItems::ReadLinkedItem(r, read); }),
                1);
      EXPECT_EQ(Name(read->GetTarget()), "far twin");
    } else {
      // The entity at the index has another key: nothing is named.
      Reader r(bytes, readData);
      EXPECT_EQ(QmNativeLinkedItems::ReadLinkedItem(r.reader, read), 0);
      EXPECT_EQ(r.reader.GetError(), kQmgStreamCorrupt);
    }
  }
}

TEST_F(NativeLinkedItemTargetsTest, TargetsThatCannotBeNamedAreRefused) {
  // Each row picks the current structure, whether the context lists it, and the target; status is
  // the expected result of the write. In the last row the current structure is other while the
  // target is near, which only own has written, so the result is 0.
  const struct {
    const char* what;
    uint32_t version;
    bool currentIsOther;
    bool listed;
    bool farTarget;
    uint32_t status;
  } cases[] = {
      {"the own structure's target", 6200, false, true, false, 1},
      {"another structure's target from 6003", 6003, true, true, true, 1},
      {"another structure's target below 6003", 5400, true, true, true, 0},
      {"a current structure not in the context", 6200, true, false, true, 0},
      {"a target not written in the current structure", 6200, true, true, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TwoStructures files(c.version);
    QmSerializationHelper stranger(c.version);
    // The stranger numbers filler and far exactly as other does, so the refusal in its row comes
    // from its absence from the context and not from a missing target.
    MarkWritten(stranger, {files.filler.Get(), files.far.Get()});
    // When currentIsOther is false no current structure is set, and the target is found among
    // own's written indexes.
    if (c.currentIsOther) files.context.SetCurrentFileData(c.listed ? &files.other : &stranger);
    // Starts at 2, which is neither result, so a write that never set it would fail every row.
    uint32_t status = 2;
    WriteItem(files, c.farTarget ? files.far.Get() : files.near.Get(), status);
    EXPECT_EQ(status, c.status);
  }
}

TEST_F(NativeLinkedItemTargetsTest, GuardRestoresTheCurrentFileData) {
  QmSerializationHelper a(6200);
  QmSerializationHelper b(6200);
  QmMultiFileContext context;
  EXPECT_EQ(context.AddFileData(&a), 0u);
  EXPECT_EQ(context.AddFileData(&b), 1u);
  EXPECT_EQ(context.AddFileData(&a), 0u) << "listed once";
  EXPECT_EQ(context.FindFileData(nullptr), -1);
  context.SetCurrentFileData(&a);
  {
    // The guard remembers a, the current data at its construction, and puts it back at the closing
    // brace, although b was set in between.
    QmMultiFileContextGuard guard(&context);
    context.SetCurrentFileData(&b);
    EXPECT_EQ(context.GetCurrentFileData(), &b);
  }
  EXPECT_EQ(context.GetCurrentFileData(), &a);
  QmMultiFileContextGuard none(nullptr);  // no context: nothing to restore
}

}  // namespace
