/*
 * Checks the tables that number entities for a write and find them again on a read, and the tables
 * that match linked items with their targets. On the write side a counter in the file structure
 * hands out identifiers, which are stored on the entities and grouped into records by type; on the
 * read side type and identifier together lead back to the entity. Some tests drive the tables
 * directly, others go through the write and read helpers, which register entities only once their
 * nested data exists. The write helper needs a file structure as well.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/QmCstPtr.h"
#include "core/QmGraphics.h"
#include "model/QmFileStructure.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmEntityRegistrationTable.h"
#include "serialization/stream/QmLinkTargetTables.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"

namespace {

// The vector owns the parts, so it has to outlive a table that was given their raw pointers. The
// parts start without an identifier.
std::vector<QmCstPtr<QmPartDefinition>> MakeParts(std::size_t n) {
  std::vector<QmCstPtr<QmPartDefinition>> parts;
  for (std::size_t i = 0; i < n; ++i) parts.emplace_back(new QmPartDefinition);
  return parts;
}

TEST(EntityRegistration, UniqueIdentifiersByKind) {
  QmCstPtr<QmPartDefinition> step(new QmPartDefinition);
  EXPECT_EQ(step->GetGraphics(), nullptr);
  EXPECT_EQ(GetPRCUniqueId(step.Get(), 77), 77u) << "a step without graphics reads as the default";
  // Setting an identifier on a step creates the graphics that hold it, so the 77 passed as default
  // no longer shows.
  SetPRCUniqueId(step.Get(), 9);
  ASSERT_NE(step->GetGraphics(), nullptr);
  EXPECT_EQ(GetPRCUniqueId(step.Get(), 77), 9u);
  QmFileStructure base;  // a PRC base keeps it in its own member
  SetPRCUniqueId(&base, 12);
  EXPECT_EQ(base.m_uiPRCUniqueIdentifier, 12u);
  EXPECT_EQ(GetPRCUniqueId(&base, 77), 12u);
  EXPECT_TRUE(IsReferencablePRCType(311));
  EXPECT_TRUE(IsReferencablePRCType(742));
  EXPECT_FALSE(IsReferencablePRCType(722));
  EXPECT_FALSE(IsReferencablePRCType(302));
}

TEST(EntityRegistration, WriteSideGivesIdentifiers) {
  QmFileStructure fs;
  // The file structure's value is the next identifier to give. Part 0 carries 7, which is not
  // below 5, so it takes 5 and the counter goes to 6; part 1 carries 3, which is below, so it
  // keeps 3 and the counter stays.
  fs.m_uiValue = 5;
  QmEntityRegistrationTable table;
  auto parts = MakeParts(3);
  SetPRCUniqueId(parts[0].Get(), 7);  // not below the counter: renumbered
  SetPRCUniqueId(parts[1].Get(), 3);  // kept with reuse
  EXPECT_EQ(table.RegisterForWrite(parts[0].Get(), true, &fs), 5u);
  EXPECT_EQ(fs.m_uiValue, 6u);
  EXPECT_EQ(table.RegisterForWrite(parts[1].Get(), true, &fs), 3u);
  EXPECT_EQ(fs.m_uiValue, 6u);
  EXPECT_EQ(table.RegisterForWrite(parts[0].Get(), true, &fs), 5u) << "twice: the same identifier";
  EXPECT_EQ(fs.m_uiValue, 6u);
  // Without reuse the part takes the counter's value, and the identifier is stored on the part
  // itself, where later lookups read it.
  EXPECT_EQ(table.RegisterForWrite(parts[2].Get(), false, &fs), 6u);
  EXPECT_EQ(GetPRCUniqueId(parts[2].Get(), 0), 6u);

  QmFileStructure other;  // a type that takes no identifier
  // 0xFFFFFFFF means no identifier was given, yet the entity is still entered: it counts as
  // registered and its type gets a record, which is why two records are expected below.
  EXPECT_EQ(table.RegisterForWrite(&other, false, &fs), 0xFFFFFFFFu);
  EXPECT_EQ(table.IsRegistered(&other), 0);
  // 0 means found and is not a position: the second part registered answers 0 as well.
  EXPECT_EQ(table.IsRegistered(parts[1].Get()), 0);
  QmCstPtr<QmPartDefinition> stranger(new QmPartDefinition);
  EXPECT_EQ(table.IsRegistered(stranger.Get()), -1);

  const auto& records = table.GetRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_LT(records[0].m_uiType, records[1].m_uiType) << "records by ascending type";
}

TEST(EntityRegistration, DigestWritesAtMostAHundredEntries) {
  QmFileStructure fs;
  QmEntityRegistrationTable table;
  // 120 parts and one occurrence make 121 entities. The limit of 100 covers all types together, so
  // the occurrence takes one entry and 99 parts follow.
  auto parts = MakeParts(120);
  for (auto& p : parts) table.RegisterForWrite(p.Get(), false, &fs);
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
  table.RegisterForWrite(occurrence.Get(), false, &fs);  // type 310 sorts first

  std::vector<uint8_t> bytes;
  {
    QmgMemoryOutputStream out(bytes);
    QmSerialization w(&out);
    table.WriteDigestEntries(w);
    // The bytes are read only after the flush and after both writing objects are gone.
    w.Flush();
  }
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmDeserialization r(&in, 0, false);
  uint32_t type = 0, id = 0;
  QmString name;
  ASSERT_TRUE(r.ReadUnsignedInteger(&type));
  EXPECT_EQ(type, occurrence->GetPRCType());
  ASSERT_TRUE(r.ReadWideString(name));
  ASSERT_TRUE(r.ReadUnsignedInteger(&id));
  // A type is written once, ahead of its entries; after it come name and identifier pairs until
  // the next type, so the loop below reads no type.
  ASSERT_TRUE(r.ReadUnsignedInteger(&type));
  EXPECT_EQ(type, parts[0]->GetPRCType());
  uint32_t previous = 0;
  for (int i = 0; i < 99; ++i) {
    ASSERT_TRUE(r.ReadWideString(name));
    ASSERT_TRUE(r.ReadUnsignedInteger(&id));
    EXPECT_GT(id, previous) << "by ascending identifier";
    previous = id;
  }
  uint32_t extra = 0;
  // Leftover bits of the last byte may still read as a zero, so both a failed read and a zero
  // count as the end.
  EXPECT_FALSE(r.ReadUnsignedInteger(&extra) && extra != 0) << "nothing after the hundredth entry";
}

TEST(EntityRegistration, ReadSideFindsByIdentifier) {
  QmEntityRegistrationTable table;
  const uint32_t n = QmEntityRegistrationTable::kMapThreshold + 1;
  auto parts = MakeParts(n);
  // 7919 shares no factor with 4097, so the identifiers are 1 to 4097, each used once, in mixed
  // order: part 0 gets 1, part 1 gets 3823, part 10 gets 1348.
  for (uint32_t i = 0; i < n; ++i) SetPRCUniqueId(parts[i].Get(), (i * 7919u) % n + 1);  // scrambled order
  const uint32_t type = parts[0]->GetPRCType();
  // Stops one short, at exactly the threshold, where the type still keeps its pairs; the last part
  // is registered on its own to show the switch.
  for (uint32_t i = 0; i + 1 < n; ++i) ASSERT_GE(table.RegisterForRead(parts[i].Get(), 0), 0);
  ASSERT_FALSE(table.GetRecords()[0].m_bHasMap);
  EXPECT_EQ(table.FindById(type, GetPRCUniqueId(parts[10].Get(), 0)), parts[10].Get());
  table.RegisterForRead(parts[n - 1].Get(), 0);
  EXPECT_TRUE(table.GetRecords()[0].m_bHasMap) << "the 4097th entity moves the type to the map";
  for (uint32_t i : {0u, 10u, n - 1}) EXPECT_EQ(table.FindById(type, GetPRCUniqueId(parts[i].Get(), 0)), parts[i].Get());
  // Identifiers end at n, so n + 5 misses within a known type, while the next lookup misses
  // because the type has no record.
  EXPECT_EQ(table.FindById(type, n + 5), nullptr);
  EXPECT_EQ(table.FindById(type + 1000, 1), nullptr);

  // Same identifier: the second replaces the first (pairs and map alike).
  QmEntityRegistrationTable small;
  auto twins = MakeParts(2);
  SetPRCUniqueId(twins[0].Get(), 4);
  SetPRCUniqueId(twins[1].Get(), 4);
  EXPECT_EQ(small.RegisterForRead(twins[0].Get(), 0), 0);
  EXPECT_EQ(small.RegisterForRead(twins[1].Get(), 0), 1) << "the replaced pair's position plus one";
  EXPECT_EQ(small.FindById(type, 4), twins[1].Get());
  // The large table already holds an entity with identifier 4, so this is the same collision on
  // the map.
  table.RegisterForRead(twins[1].Get(), 0);
  EXPECT_EQ(table.FindById(type, 4), twins[1].Get());
}

TEST(EntityRegistration, ReplaceEntityNeedsSameTypeAndIdentifier) {
  QmEntityRegistrationTable table;
  auto parts = MakeParts(3);
  SetPRCUniqueId(parts[0].Get(), 8);
  SetPRCUniqueId(parts[1].Get(), 8);
  table.RegisterForRead(parts[0].Get(), 0);
  const uint32_t type = parts[0]->GetPRCType();
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
  SetPRCUniqueId(occurrence.Get(), 8);
  // The new entity comes first and the old one second. Both carry 8 here, so only the type can
  // cause the refusal.
  EXPECT_EQ(table.ReplaceEntity(occurrence.Get(), parts[0].Get(), 0), -1) << "different types";
  EXPECT_EQ(table.ReplaceEntity(parts[1].Get(), parts[2].Get(), 0), -1) << "old entity without identifier";
  // Both refused calls left the table as it was.
  EXPECT_EQ(table.FindById(type, 8), parts[0].Get());
  EXPECT_EQ(table.ReplaceEntity(parts[1].Get(), parts[0].Get(), 0), 0);
  EXPECT_EQ(table.FindById(type, 8), parts[1].Get());
}

// An entity that no file structure of the write registered has no place
// in the file, whatever identifier an earlier write left on it: a
// reference to it made from that identifier would name whichever entity
// of this file took it.
TEST(EntityRegistration, WrittenEntityLookupAnswersOnlyForEntitiesOfTheWrite) {
  const struct {
    uint32_t version;
    uint32_t staleId;
  } cases[] = {{7042, 1}, {7042, 41}, {8137, 1}, {8137, 41}, {7042, 0xFFFFFFFFu}, {8137, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << " " << c.staleId);
    QmCstPtr<QmFileStructure> fs(new QmFileStructure);
    QmSerializationHelper write(c.version);
    write.GetFileStructureInfo().SetFileStructure(fs.Get(), 0);
    write.MakeNestedWriteData();
    auto parts = MakeParts(2);
    const uint32_t id = write.RegisterEntity(parts[0].Get());
    SetPRCUniqueId(parts[1].Get(), c.staleId);
    QmPRCEntityReference ref;
    // Arbitrary values that a failed lookup must not overwrite.
    ref.m_uiType = 5;
    ref.m_uiId = 77;
    EXPECT_EQ(write.FindWrittenEntityIndex(parts[1].Get(), ref), -1);
    EXPECT_EQ(ref.m_uiType, 5u) << "the record is left as it was";
    EXPECT_EQ(ref.m_uiId, 77u);
    ASSERT_EQ(write.FindWrittenEntityIndex(parts[0].Get(), ref), 0);
    EXPECT_EQ(ref.m_uiId, id);
  }
}

TEST(EntityRegistration, WriteAndReadDataUseTheirTables) {
  QmCstPtr<QmFileStructure> fs(new QmFileStructure);
  QmSerializationHelper write;
  auto parts = MakeParts(2);
  // The two missing preconditions answer differently: 0xFFFFFFFF without a file structure, 0
  // without nested write data. Neither call uses up an identifier, as the first real registration
  // still gets 1.
  EXPECT_EQ(write.RegisterEntity(parts[0].Get()), 0xFFFFFFFFu) << "no file structure";
  write.GetFileStructureInfo().SetFileStructure(fs.Get(), 0);
  EXPECT_EQ(write.RegisterEntity(parts[0].Get()), 0u) << "no nested data: nothing registered";
  write.MakeNestedWriteData();
  const uint32_t id = write.RegisterEntity(parts[0].Get());
  EXPECT_EQ(id, 1u);
  QmPRCEntityReference ref;
  ASSERT_EQ(write.FindWrittenEntityIndex(parts[0].Get(), ref), 0);
  EXPECT_EQ(ref.m_uiType, parts[0]->GetPRCType());
  EXPECT_EQ(ref.m_uiId, id);
  EXPECT_EQ(write.FindWrittenEntityIndex(parts[1].Get(), ref), -1) << "unregistered, default identifier";

  QmDeserializationHelper read;
  // A return of 1 alone does not prove that the entity was entered; the failed lookup on the next
  // line shows it was not.
  EXPECT_EQ(read.EnterReadEntity(parts[0].Get()), 1) << "without nested read data nothing is entered";
  EXPECT_EQ(read.FindEntityByReference({read.GetFileStructureInfo().GetIdentifier(), ref.m_uiType, id}), nullptr);
  read.MakeNestedReadData();
  EXPECT_EQ(read.EnterReadEntity(parts[1].Get()), 0) << "default identifier";
  EXPECT_EQ(read.EnterReadEntity(parts[0].Get()), 1);
  // A reference names the file structure, the type and the identifier. The lookups below change
  // one part at a time, and each change has to miss.
  const QmPRCEntityReference here{read.GetFileStructureInfo().GetIdentifier(), ref.m_uiType, id};
  EXPECT_EQ(read.FindEntityByReference(here), parts[0].Get());
  EXPECT_EQ(read.FindEntityByReference({here.m_oFileStructure, ref.m_uiType, 0xFFFFFFFFu}), nullptr);
  EXPECT_EQ(read.FindEntityByReference({QmPRCIdentifier(1, 2, 3, 4), ref.m_uiType, id}), nullptr)
      << "unknown file structure";
  EXPECT_EQ(read.FindReadDataOfEntity(parts[0].Get()), &read);
  EXPECT_EQ(read.FindReadDataOfEntity(parts[1].Get()), nullptr);
  // Replacement needs equal type and identifier, so the second part first takes the first one's
  // identifier.
  SetPRCUniqueId(parts[1].Get(), id);
  EXPECT_EQ(read.RegisterReadEntity(parts[1].Get(), parts[0].Get()), 0);
  EXPECT_EQ(read.FindEntityByReference(here), parts[1].Get());
}

}  // namespace

namespace {

TEST(LinkTargetTables, WriteSideIndexesAndOwners) {
  auto parts = MakeParts(3);
  QmLinkWriteTables tables;
  // The second argument is the index of the external file that holds the owner's targets, -1 for
  // none. The refused third call must not leave its 3 in the index list.
  EXPECT_EQ(tables.RegisterLinkOwner(parts[0].Get(), -1), 0);
  EXPECT_EQ(tables.RegisterLinkOwner(parts[1].Get(), 2), 1);
  EXPECT_EQ(tables.RegisterLinkOwner(parts[0].Get(), 3), -1) << "an owner registers once";
  EXPECT_EQ(tables.m_aOwnerFileIndexes, (std::vector<int32_t>{-1, 2}));

  // The list becomes part 1 at 0 and part 2 at 1; adding part 1 again answers its existing place.
  EXPECT_EQ(tables.AddLinkEntity(parts[1].Get()), 0u);
  EXPECT_EQ(tables.AddLinkEntity(parts[2].Get()), 1u);
  EXPECT_EQ(tables.AddLinkEntity(parts[1].Get()), 0u);
  tables.ResetWrittenIndexes();
  EXPECT_TRUE(tables.m_bHasWrittenIndexes);
  EXPECT_EQ(tables.GetWrittenEntityIndex(parts[2].Get()), -1) << "not written yet";
  tables.m_iCounter = 4;
  // The argument is a place in the list, and the entity there gets the counter's value: place 1 is
  // part 2, which becomes 4. Place 2 is past the end and gives -1.
  EXPECT_EQ(tables.SetWrittenEntityIndex(1), 0);
  EXPECT_EQ(tables.SetWrittenEntityIndex(2), -1);
  EXPECT_EQ(tables.GetWrittenEntityIndex(parts[2].Get()), 4);
  EXPECT_EQ(tables.GetWrittenEntityIndex(parts[0].Get()), -1) << "not listed";
}

TEST(LinkTargetTables, ReadSideTargetsAndReplacement) {
  auto parts = MakeParts(3);
  QmLinkReadTables tables;
  EXPECT_EQ(tables.RegisterLinkTarget(parts[0].Get()), 0);
  EXPECT_EQ(tables.RegisterLinkTarget(parts[0].Get()), -1);
  // The new entity comes first. The list goes from part 0 to part 1, then to parts 1 and 2 once
  // part 0 can no longer be found.
  EXPECT_EQ(tables.ReplaceLinkTarget(parts[1].Get(), parts[0].Get()), 0) << "takes the old one's place";
  EXPECT_EQ(tables.GetTarget(0), parts[1].Get());
  EXPECT_EQ(tables.ReplaceLinkTarget(parts[2].Get(), parts[0].Get()), 1) << "old one absent: appended";
  EXPECT_EQ(tables.ReplaceLinkTarget(parts[2].Get(), parts[0].Get()), -1) << "already present";
  EXPECT_EQ(tables.GetTarget(7), nullptr) << "an index beyond the list gives no target";
  tables.Clear();
  EXPECT_EQ(tables.GetTargetCount(), 0u);

  // The read data enters only kinds that can be targets: a product
  // occurrence from 6131, not a part definition.
  QmDeserializationHelper read(8137);
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
  read.RegisterLinkTarget(occurrence.Get());
  read.RegisterLinkTarget(parts[0].Get());
  ASSERT_EQ(read.GetLinkReadTables().GetTargetCount(), 1u);
  EXPECT_EQ(read.GetLinkReadTables().GetTarget(0), occurrence.Get());
  EXPECT_FALSE(IsLinkTargetKind(occurrence.Get(), 6000));

  // A replaced read entity takes the old one's place in the target list
  // too when read entities enter it.
  read.GetLinkReadTables().m_bEnterReadEntities = true;
  read.MakeNestedReadData();
  QmCstPtr<QmProductOccurrence> converted(new QmProductOccurrence);
  // Equal identifiers let the entity table accept the replacement; the target list then has to
  // follow at the same index, since streams name targets by index.
  SetPRCUniqueId(occurrence.Get(), 3);
  SetPRCUniqueId(converted.Get(), 3);
  read.EnterReadEntity(occurrence.Get());
  EXPECT_EQ(read.RegisterReadEntity(converted.Get(), occurrence.Get()), 0);
  EXPECT_EQ(read.GetLinkReadTables().GetTarget(0), converted.Get());
}

}  // namespace
