// The targets of linked items written after the entities and resolved once
// they are read: targets in the same file by written index, targets in
// another file by their key, the version gates of the two layouts, items
// left without a target, and damaged streams.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../GraphicsStreamSupport.h"
#include "core/QmGraphics.h"
#include "core/QmStep.h"
#include "kernel/serialization/LinkedItemTestSupport.h"
#include "model/QmModelFile.h"
#include "product/QmLinkedItem.h"
#include "product/QmProductDefinition.h"
#include "qmkgeom/QmgStream.h"
#include "representation/QmPoint.h"
#include "serialization/stream/QmEntityKey.h"
#include "serialization/native/QmExternalFileTable.h"
#include "serialization/stream/QmLinkTargetTables.h"

namespace {

using linktest::NamedPoint;
std::string Name(const QmPRCAllBase* entity) { return linktest::AsciiName(entity); }

using gfxtest::AcceptedPrefixes;
using gfxtest::Read;
using gfxtest::Reader;
using gfxtest::SessionTest;
using gfxtest::Write;
using gfxtest::Written;

using LinkTargetStreamTest = SessionTest;

// An entity that owns linked items.
class LinkOwner : public QmStep {
 public:
  // Makes items without targets, as a reader has them before the targets are resolved.
  explicit LinkOwner(uint32_t count = 0) {
    for (uint32_t i = 0; i < count; ++i) Add(nullptr);
  }
  // A null target is allowed. The item goes into both vectors, so that held[i] owns what raw[i]
  // points to.
  void Add(QmPRCAllBase* target) {
    QmCstPtr<QmLinkedItem> item(new QmLinkedItem);
    item->SetTarget(target);
    held.push_back(item);
    raw.push_back(item.Get());
  }
  // The array stays the owner's: adding an item may move it, and removing one shifts the later
  // items down, so a caller must not keep the pointer or the count across such a change.
  QmLinkedItem** GetLinkedItems(uint32_t& count) override {
    count = static_cast<uint32_t>(raw.size());
    return raw.empty() ? nullptr : raw.data();
  }
  // Erases the same index from both vectors to keep them parallel. Returns 0 when an item was
  // removed and 0xFFFFFFFF for an index past the end, which changes nothing.
  uint32_t RemoveLinkedItemAt(uint32_t index) override {
    if (index >= raw.size()) return 0xFFFFFFFFu;
    held.erase(held.begin() + index);
    raw.erase(raw.begin() + index);
    return 0;
  }
  // Keeps the items alive.
  std::vector<QmCstPtr<QmLinkedItem>> held;
  // The same items in the same order as plain pointers, because GetLinkedItems has to hand out a
  // contiguous array of them.
  std::vector<QmLinkedItem*> raw;
};


// The owner's items' targets, comma separated.
std::string Targets(LinkOwner& owner) {
  // An item without a target appears as "none", so a dropped item and an item that lost its target
  // give different strings.
  std::string out;
  for (QmLinkedItem* item : owner.raw) out += (out.empty() ? "" : ",") + Name(item->GetTarget());
  return out;
}

// The listed entities take written indexes 0, 1, ... in order.
void MarkWritten(QmLinkWriteTables& tables, const std::vector<QmPRCAllBase*>& entities) {
  // An entity is listed once however often it is added, so the entities must be distinct and the
  // table empty: the loop below uses i as the place in the list.
  for (QmPRCAllBase* entity : entities) tables.AddLinkEntity(entity);
  // Leaves the listed entities at -1, not written, so it has to come before the numbers are set.
  tables.ResetWrittenIndexes();
  for (uint32_t i = 0; i < entities.size(); ++i) {
    tables.SetWrittenEntityIndex(i);
    // Setting an index does not advance the counter; without this step all entities would share
    // one index.
    ++tables.m_iCounter;
  }
}

// One file's side: the written targets "a" and "b" and their read twins.
struct SameFile {
  // The read twins carry the same numbers as the written points but other names, so a result
  // string shows that the target came from the read side.
  QmCstPtr<QmPoint> a{NamedPoint(u"a", 1)};
  QmCstPtr<QmPoint> b{NamedPoint(u"b", 2)};
  // Left out of MarkWritten, so it never has a written index.
  QmCstPtr<QmPoint> unwritten{NamedPoint(u"unwritten", 3)};
  QmCstPtr<QmPoint> readA{NamedPoint(u"read a", 1)};
  QmCstPtr<QmPoint> readB{NamedPoint(u"read b", 2)};
};

TEST_F(LinkTargetStreamTest, TargetsInTheSameFileReadBackAtEveryLayout) {
  for (uint32_t version : {3000u, 5000u, 6007u, 6008u, 6009u, 6200u}) {
    SCOPED_TRACE(version);
    SameFile file;
    QmCstPtr<LinkOwner> first(new LinkOwner);
    // The targets are added in the opposite order to their written indexes, so the first owner's
    // entries are 1 then 0 and must come back as "read b,read a".
    first->Add(file.b.Get());
    first->Add(file.a.Get());
    QmCstPtr<LinkOwner> second(new LinkOwner);
    second->Add(file.a.Get());
    QmSerializationHelper writeData(version);
    MarkWritten(writeData.GetLinkWriteTables(), {file.a.Get(), file.b.Get()});
    EXPECT_EQ(writeData.RegisterLinkOwner(first.Get(), -1), 0);
    EXPECT_EQ(writeData.RegisterLinkOwner(second.Get(), -1), 1);
    const Written bytes =
        Write(writeData, [&](QmSerialization& w) { EXPECT_EQ(writeData.GetLinkWriteTables().WriteLinkTargets(w), 1u); });

    QmDeserializationHelper readData(version);
    QmLinkReadTables& tables = readData.GetLinkReadTables();
    // The stream holds only the index, so the read targets have to be registered in the order in
    // which the written ones were numbered.
    tables.RegisterLinkTarget(file.readA.Get());
    tables.RegisterLinkTarget(file.readB.Get());
    // The stream carries neither owners nor item counts. Entries are matched by position, so the
    // read owners need the written number of items, 2 and 1, and have to be added in the order of
    // the write.
    QmCstPtr<LinkOwner> readFirst(new LinkOwner(2));
    QmCstPtr<LinkOwner> readSecond(new LinkOwner(1));
    tables.AddLinkOwner(readFirst.Get());
    tables.AddLinkOwner(readSecond.Get());
    ASSERT_EQ(Read(bytes, readData, [&](QmDeserialization& r) { return tables.ResolveLinkTargets(r); }), 1);
    EXPECT_EQ(Targets(*readFirst), "read b,read a");
    EXPECT_EQ(Targets(*readSecond), "read a");
  }
}

TEST_F(LinkTargetStreamTest, UnwrittenTargetsByVersion) {
  const struct {
    uint32_t version;
    bool written;         // the write succeeds
    const char* targets;  // the owner's targets read back
  } cases[] = {
      // Below 6008 no reader takes an unnamed target: the write refuses it.
      {5000, false, ""},
      {6007, false, ""},
      // 6008 names it "none" and keeps the item.
      {6008, true, "read a,none,read b"},
      // From 6009 it is a single false and the item is dropped, the others
      // keep their order.
      {6009, true, "read a,read b"},
      {6200, true, "read a,read b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    SameFile file;
    QmCstPtr<LinkOwner> owner(new LinkOwner);
    // The unnamed target sits in the middle, so dropping its item must also move the one after it
    // without mixing up their targets.
    owner->Add(file.a.Get());
    owner->Add(file.unwritten.Get());
    owner->Add(file.b.Get());
    QmSerializationHelper writeData(c.version);
    MarkWritten(writeData.GetLinkWriteTables(), {file.a.Get(), file.b.Get()});
    writeData.RegisterLinkOwner(owner.Get(), -1);
    uint32_t status = 0;
    bool failed = false;
    const Written bytes = Write(writeData, [&](QmSerialization& w) {
      // 1 is success and 0 is refusal. A refusal also leaves an error on the stream, which is
      // checked separately.
      status = writeData.GetLinkWriteTables().WriteLinkTargets(w);
      failed = w.GetStream()->GetError() != 0;
    });
    EXPECT_EQ(status, c.written ? 1u : 0u);
    EXPECT_EQ(failed, !c.written);
    if (!c.written) continue;
    QmDeserializationHelper readData(c.version);
    QmLinkReadTables& tables = readData.GetLinkReadTables();
    tables.RegisterLinkTarget(file.readA.Get());
    tables.RegisterLinkTarget(file.readB.Get());
    // Three items for three entries, even where one is dropped: at 6009 the second entry is a
    // false, the second item is removed, and the third item takes "read b".
    QmCstPtr<LinkOwner> read(new LinkOwner(3));
    tables.AddLinkOwner(read.Get());
    ASSERT_EQ(Read(bytes, readData, [&](QmDeserialization& r) { return tables.ResolveLinkTargets(r); }), 1);
    EXPECT_EQ(Targets(*read), c.targets);
  }
}

// Two file structures: the target "far" is written with the external file
// at index 2 of that file's write data; on reading, the external file's
// read data holds "far twin" at 2 and its product definition holds
// "far copy", both with the key of "far".
struct TwoFiles {
  QmCstPtr<QmPoint> filler0{NamedPoint(u"f0", 10)};
  QmCstPtr<QmPoint> filler1{NamedPoint(u"f1", 11)};
  // The three points named after "far" share the number 42, which goes into the key; "stranger"
  // has 43 and must not match.
  QmCstPtr<QmPoint> far{NamedPoint(u"far", 42)};
  QmCstPtr<QmPoint> farTwin{NamedPoint(u"far twin", 42)};
  QmCstPtr<QmPoint> farCopy{NamedPoint(u"far copy", 42)};
  QmCstPtr<QmPoint> stranger{NamedPoint(u"stranger", 43)};
  QmCstPtr<QmProductDefinition> writtenDefinition{new QmProductDefinition};
  QmCstPtr<QmProductDefinition> readDefinition{new QmProductDefinition};
  QmExternalFileTable writeFiles;

  explicit TwoFiles(uint32_t version) {
    writeFiles.AddEntry(writtenDefinition.Get(), QmString(u"other.prc"));
    auto* other = new QmSerializationHelper(version);
    // The two fillers push "far" to index 2, so an index that was ignored or read as 0 would give
    // a filler instead.
    MarkWritten(other->GetLinkWriteTables(), {filler0.Get(), filler1.Get(), far.Get()});
    writeFiles.SetHelpers(0, other, nullptr);
    // The stranger goes in first, so taking the definition's first item instead of comparing keys
    // would give the wrong target.
    readDefinition->AddRepresentationItem(stranger.Get());
    readDefinition->AddRepresentationItem(farCopy.Get());
  }
  // The read data of the file being read, with the external file's entry.
  void PrepareRead(QmDeserializationHelper& readData, uint32_t version, bool withTwin) {
    QmExternalFileTable& files = readData.GetExternalFileTable();
    // The external file is entry 0 here as in the write table, because the stream names it by its
    // index.
    files.AddEntry(readDefinition.Get(), QmString(u"other.prc"));
    auto* other = new QmDeserializationHelper(version);
    other->GetLinkReadTables().RegisterLinkTarget(filler0.Get());
    other->GetLinkReadTables().RegisterLinkTarget(filler1.Get());
    // Without the twin the list ends at index 1, so the written index 2 finds nothing and the
    // search has to fall back on the key.
    if (withTwin) other->GetLinkReadTables().RegisterLinkTarget(farTwin.Get());
    files.SetHelpers(0, nullptr, other);
  }
};

TEST_F(LinkTargetStreamTest, TargetsInAnotherFileAreFoundByTheirKey) {
  const struct {
    uint32_t version;
    bool withTwin;
    const char* target;
  } cases[] = {
      // From 6009 the index names the entity of the other file's list...
      {6009, true, "far twin"},
      {6200, true, "far twin"},
      // ...and without it the definition's item with the same key is taken.
      {6200, false, "far copy"},
      // 6008 carries no index: the definition answers.
      {6008, true, "far copy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + (c.withTwin ? " twin" : ""));
    TwoFiles files(c.version);
    QmCstPtr<LinkOwner> owner(new LinkOwner);
    owner->Add(files.far.Get());
    QmSerializationHelper writeData(c.version);
    // The write tables only point to the external files, so these must live until the write is
    // done.
    writeData.GetLinkWriteTables().m_pExternalFiles = &files.writeFiles;
    // File index 0 says that this owner's targets lie in the first external file; -1 would look
    // for them in the file being written.
    writeData.RegisterLinkOwner(owner.Get(), 0);
    const Written bytes =
        Write(writeData, [&](QmSerialization& w) { EXPECT_EQ(writeData.GetLinkWriteTables().WriteLinkTargets(w), 1u); });
    QmDeserializationHelper readData(c.version);
    files.PrepareRead(readData, c.version, c.withTwin);
    QmCstPtr<LinkOwner> read(new LinkOwner(1));
    readData.GetLinkReadTables().AddLinkOwner(read.Get());
    ASSERT_EQ(Read(bytes, readData,
                   [&](QmDeserialization& r) { return readData.GetLinkReadTables().ResolveLinkTargets(r); }),
              1);
    EXPECT_EQ(Targets(*read), c.target);
  }
}

TEST_F(LinkTargetStreamTest, CrossFileTargetBelow6008IsRefusedOnWrite) {
  TwoFiles files(6007);
  QmCstPtr<LinkOwner> owner(new LinkOwner);
  owner->Add(files.far.Get());
  QmSerializationHelper writeData(6007);
  writeData.GetLinkWriteTables().m_pExternalFiles = &files.writeFiles;
  writeData.RegisterLinkOwner(owner.Get(), 0);
  // Starts at 1, the success value, so the 0 expected below can only come from the call.
  uint32_t status = 1;
  Write(writeData, [&](QmSerialization& w) { status = writeData.GetLinkWriteTables().WriteLinkTargets(w); });
  EXPECT_EQ(status, 0u);
}

// Streams written by hand: each case writes the targets of one owner of
// three items (target list: "read a" at 0, a model file at 1).
TEST_F(LinkTargetStreamTest, HandWrittenTargetsGiveThePartsOutcome) {
  const struct {
    const char* what;
    uint32_t version;
    // A plain function pointer is enough, as the writers capture nothing.
    void (*write)(QmSerialization&);
    const char* targets;  // the owner's targets, or "fails"
  } cases[] = {
      {"index forms", 5000,
       [](QmSerialization& w) {
         // Below 6009 an entry starts with a single unsigned integer, the place in the target
         // list, with no flag before it.
         w.WriteUnsignedInteger(0);  // read a
         w.WriteUnsignedInteger(1);  // not a QmStep: none
         w.WriteUnsignedInteger(7);  // beyond the list: none
       },
       "read a,none,none"},
      {"no target below 6008", 6007,
       [](QmSerialization& w) {
         w.WriteUnsignedInteger(0);
         // 0xFFFFFFFF stands for no target. The valid entry before it does not save the stream:
         // one refused entry fails the whole resolve.
         w.WriteUnsignedInteger(0xFFFFFFFFu);
       },
       "fails"},
      {"cross-file marker below 6008", 6007,
       [](QmSerialization& w) {
         // 0xFFFFFFFE announces a target in another file and is followed by the file's integer and
         // the key; a null entity gives an empty key, just a count of 0.
         w.WriteUnsignedInteger(0xFFFFFFFEu);
         w.WriteInteger(1);
         w.SerializeEmbedded(nullptr);
       },
       "fails"},
      {"cross-file marker at 6008, unknown file", 6008,
       [](QmSerialization& w) {
         w.WriteUnsignedInteger(0);
         w.WriteUnsignedInteger(0xFFFFFFFEu);
         // The read data has no external files, so 5 names none. The key of three bytes still has
         // to be read past, otherwise the last entry would be taken from the middle of it.
         w.WriteInteger(5);
         w.WriteUnsignedInteger(3);
         for (char c : {'a', 'b', 'c'}) w.WriteCharacter(c);
         w.WriteUnsignedInteger(0xFFFFFFFFu);
       },
       "read a,none,none"},
      {"flagged forms drop what names nothing", 6100,
       [](QmSerialization& w) {
         // A flagged entry is true, the index and a file integer. With 0 the target is in this
         // file and no key follows; with another value, as in the third entry, a key comes next,
         // here an empty one.
         w.WriteBoolean(true);  // beyond the list
         w.WriteUnsignedInteger(9);
         w.WriteInteger(0);
         w.WriteBoolean(true);  // read a
         w.WriteUnsignedInteger(0);
         w.WriteInteger(0);
         w.WriteBoolean(true);  // unknown external file
         w.WriteUnsignedInteger(0);
         w.WriteInteger(6);
         w.WriteUnsignedInteger(0);
       },
       "read a"},
      {"a key longer than the stream", 6100,
       [](QmSerialization& w) {
         w.WriteBoolean(true);
         w.WriteUnsignedInteger(0);
         w.WriteInteger(2);
         // The count claims 4294967280 bytes while a single one follows, so reading the key has to
         // stop with an error at the end of the stream.
         w.WriteUnsignedInteger(0xFFFFFFF0u);
         w.WriteCharacter('x');
       },
       "fails"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QmSerializationHelper writeData(c.version);
    const Written bytes = Write(writeData, c.write, std::string(c.targets) != "fails");
    QmCstPtr<QmPoint> readA(NamedPoint(u"read a", 1));
    QmCstPtr<QmModelFile> notAStep(new QmModelFile);
    QmDeserializationHelper readData(c.version);
    QmLinkReadTables& tables = readData.GetLinkReadTables();
    tables.RegisterLinkTarget(readA.Get());
    // Takes index 1, so the list has two places: 1 names an entity of the wrong kind, while 7 and
    // 9 lie beyond the end.
    tables.RegisterLinkTarget(notAStep.Get());
    QmCstPtr<LinkOwner> owner(new LinkOwner(3));
    tables.AddLinkOwner(owner.Get());
    // Compared as a string, since comparing the two character pointers would compare addresses.
    if (std::string(c.targets) == "fails") {
      // The reader is set up by hand here so that its error can be looked at after the failed
      // resolve.
      Reader r(bytes, readData);
      EXPECT_EQ(tables.ResolveLinkTargets(r.reader), 0);
      // A version gate is corrupt data; a key cut short is the stream's end.
      EXPECT_NE(r.reader.GetError(), 0u);
      if (c.version < 6009) { EXPECT_EQ(r.reader.GetError(), kQmgStreamCorrupt); }
      continue;
    }
    ASSERT_EQ(Read(bytes, readData, [&](QmDeserialization& r) { return tables.ResolveLinkTargets(r); }), 1);
    EXPECT_EQ(Targets(*owner), c.targets);
  }
}

TEST_F(LinkTargetStreamTest, TruncatedTargetsGiveAStatus) {
  // One version for each cross-file layout: the marker form at 6008 and the flagged form with an
  // index at 6200.
  for (uint32_t version : {6008u, 6200u}) {
    SCOPED_TRACE(version);
    TwoFiles files(version);
    QmCstPtr<LinkOwner> owner(new LinkOwner);
    owner->Add(files.far.Get());
    // A second entry makes a cut right after the first complete one an error too, as the second
    // item then has nothing to read.
    owner->Add(files.far.Get());
    QmSerializationHelper writeData(version);
    writeData.GetLinkWriteTables().m_pExternalFiles = &files.writeFiles;
    writeData.RegisterLinkOwner(owner.Get(), 0);
    const Written bytes =
        Write(writeData, [&](QmSerialization& w) { writeData.GetLinkWriteTables().WriteLinkTargets(w); }, false);
    EXPECT_EQ(AcceptedPrefixes(bytes, version,
                               [&](QmDeserialization& r) {
                                 // Each attempt gets new items, so nothing resolved from one
                                 // prefix carries over to the next. Only the status matters here,
                                 // not which targets are found.
                                 QmCstPtr<LinkOwner> read(new LinkOwner(2));
                                 r.GetFileReadData()->GetLinkReadTables().AddLinkOwner(read.Get());
                                 return r.GetFileReadData()->GetLinkReadTables().ResolveLinkTargets(r);
                               }),
              0);
  }
}

TEST_F(LinkTargetStreamTest, KeysTellEntitiesApart) {
  QmCstPtr<QmPoint> byCad(NamedPoint(u"x", 42));
  QmCstPtr<QmPoint> sameCad(NamedPoint(u"y", 42));
  QmCstPtr<QmPoint> otherCad(NamedPoint(u"z", 43));
  QmCstPtr<QmPoint> persistent(NamedPoint(u"p", 42));
  persistent->GetGraphics()->m_uiCADPersistentIdentifier = 9;
  QmCstPtr<QmStep> bare(new QmStep);
  // Gives an entity's key as plain bytes to compare. The status must be 0 for a null entity as
  // well, whose key is simply empty.
  auto key = [](const QmPRCAllBase* e) {
    std::vector<uint8_t> bytes;
    EXPECT_EQ(SerializeEntityToBytes(e, 6200, bytes), 0u);
    return bytes;
  };
  EXPECT_FALSE(key(byCad.Get()).empty());
  EXPECT_EQ(key(byCad.Get()), key(sameCad.Get())) << "the name is not part of the key";
  EXPECT_NE(key(byCad.Get()), key(otherCad.Get()));
  EXPECT_NE(key(byCad.Get()), key(persistent.Get())) << "a persistent identifier replaces the CAD one";
  EXPECT_NE(key(byCad.Get()), key(bare.Get())) << "the type is part of the key";
  EXPECT_TRUE(key(nullptr).empty());
  // The embedded form is the byte count and the bytes.
  QmSerializationHelper writeData(6200);
  const std::vector<uint8_t> expected = key(byCad.Get());
  const Written bytes = Write(writeData, [&](QmSerialization& w) { w.SerializeEmbedded(byCad.Get()); });
  QmDeserializationHelper readData(6200);
  ASSERT_EQ(Read(bytes, readData,
                 [&](QmDeserialization& r) {
                   uint32_t count = 0;
                   // Returning 0 marks the read as failed, so a wrong count or byte shows up in
                   // the status compared with 1 below.
                   if (!r.ReadUnsignedInteger(&count) || count != expected.size()) return 0;
                   for (uint8_t byte : expected) {
                     char c = 0;
                     // The cast is needed because char may be signed: a byte of 0x80 or more would
                     // otherwise compare as a negative number and never match.
                     if (!r.ReadCharacter(&c) || static_cast<uint8_t>(c) != byte) return 0;
                   }
                   return 1;
                 }),
            1);
}

}  // namespace
