// Assembly constraints and their groupings in PRC: constraints shared by
// several sets of one file are written once and read back as one object,
// each constraint kind keeps its values, versions decide the reference and
// the code, and bad input is refused.
#include <gtest/gtest.h>

#include "GraphicsStreamSupport.h"
#include "core/QmArrayOfCyclicReferenceFathers.h"
#include "core/QmFatherList.h"
#include "model/QmFileStructure.h"
#include "product/QmPartDefinition.h"
#include "product/QmConstraint.h"
#include "product/QmConstraintLinkedItem.h"
#include "product/QmPlacementInformation.h"
#include "qmkgeom/QmgSchema.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/QmEntityRegistrationTable.h"
#include "serialization/QmPRCReferencesAndFilters.h"

namespace {

using zrvq::mechanism::QmAngleConstraint;
using zrvq::mechanism::QmConstraint;
using zrvq::mechanism::QmConstraintLinkedItem;
using zrvq::mechanism::QmContactConstraint;
using zrvq::mechanism::QmDistanceConstraint;
using zrvq::mechanism::QmParallelConstraint;
using zrvq::mechanism::assembly::QmConnection;
using zrvq::mechanism::assembly::QmConstraintSet;
using zrvq::mechanism::assembly::QmFlexibility;

// Above both thresholds used in this file, 18145 for sharing and 20283 for the second word, so the
// tests with this version see the full record.
constexpr uint32_t kVersion = 23306;

class KinematicsRecordTest : public gfxtest::SessionTest {};

// Reads a code and the set (or connection) that follows it.
int ReadSet(QmDeserialization& r, QmCstPtr<QmConstraintSet>& out) {
  // The code decides which class to create, and it must be consumed here because DeserializePRC
  // starts after it. Any code other than 1506 and 1504 is refused before an object is made, which
  // leaves out as it was.
  uint32_t code = 0;
  if (!r.ReadUnsignedInteger(&code)) return 0;
  if (code == 1506)
    out = new QmConnection();
  else if (code == 1504)
    out = new QmConstraintSet();
  else
    return 0;
  // On a failed read out still holds the partly filled object, so callers must go by the answer
  // and not by the pointer.
  return out->DeserializePRC(r) == 1 ? 1 : 0;
}

TEST_F(KinematicsRecordTest, SharedConstraintsAreWrittenOnceAndReadAsOne) {
  QmCstPtr<QmDistanceConstraint> shared(new QmDistanceConstraint());
  shared->SetName(QmString(u"gap"));
  shared->m_uiValue = 7;
  // Slot 1 is left alone between two changed ones, so a value that slips into the wrong slot is
  // noticed.
  shared->m_dValues[0] = 1.5;
  shared->m_dValues[2] = -2.0;
  QmCstPtr<QmContactConstraint> contact(new QmContactConstraint(3, 4));
  QmCstPtr<QmAngleConstraint> angle(new QmAngleConstraint());
  angle->m_dValues[1] = 90.0;
  QmCstPtr<QmParallelConstraint> parallel(new QmParallelConstraint(9));
  QmCstPtr<QmConstraint> fixed(new QmConstraint(1));
  fixed->SetSecondWord(5);
  QmConstraintSet root;
  root.SetName(QmString(u"root"));
  auto* first = new QmConnection();
  first->m_iValue = -3;
  first->AddConstraint(shared.Get());
  first->AddConstraint(contact.Get());
  auto* second = new QmConstraintSet();
  second->AddConstraint(shared.Get());
  second->AddConstraint(angle.Get());
  second->AddConstraint(parallel.Get());
  root.AddConstraint(fixed.Get());
  root.AddSubSet(first);
  root.AddSubSet(second);

  QmSerializationHelper writeData(kVersion);
  const auto written = gfxtest::Write(writeData, [&](QmSerialization& w) {
    root.PrepareSerializationPRC(w);
    EXPECT_EQ(root.SerializePRC(w), 1u);
  });
  // Six additions were made, one in root, two in first and three in second; the shared distance
  // constraint accounts for two of them, which leaves five.
  EXPECT_EQ(writeData.GetGraphicsTables().m_apConstraints.size(), 5u) << "each constraint once";

  QmDeserializationHelper readData(kVersion);
  QmCstPtr<QmConstraintSet> in;
  ASSERT_EQ(gfxtest::Read(written, readData, [&](QmDeserialization& r) { return ReadSet(r, in); }), 1);
  EXPECT_EQ(std::u16string(in->GetName()), u"root");
  ASSERT_EQ(in->m_aConstraints.GetCount(), 1u);
  EXPECT_EQ(in->m_aConstraints.GetAt(0)->GetConstraintType(), 1u);
  EXPECT_EQ(in->m_aConstraints.GetAt(0)->GetSecondWord(), 5u);
  ASSERT_EQ(in->m_aSubSets.GetCount(), 2u);
  // The cast succeeds only if the nested record came back as a connection and not as a plain set.
  const auto* a = dynamic_cast<const QmConnection*>(in->m_aSubSets.GetAt(0));
  ASSERT_NE(a, nullptr);
  // Negative on purpose: the sign has to survive the stream.
  EXPECT_EQ(a->m_iValue, -3);
  const QmConstraintSet* b = in->m_aSubSets.GetAt(1);
  ASSERT_EQ(a->m_aConstraints.GetCount(), 2u);
  ASSERT_EQ(b->m_aConstraints.GetCount(), 3u);
  // Compared by address, since two equal copies would satisfy the value checks that follow.
  EXPECT_EQ(a->m_aConstraints.GetAt(0), b->m_aConstraints.GetAt(0)) << "one object for the shared constraint";
  const auto* distance = dynamic_cast<const QmDistanceConstraint*>(a->m_aConstraints.GetAt(0));
  ASSERT_NE(distance, nullptr);
  EXPECT_EQ(std::u16string(distance->GetName()), u"gap");
  EXPECT_EQ(distance->m_uiValue, 7u);
  EXPECT_EQ(distance->m_dValues[0], 1.5);
  EXPECT_EQ(distance->m_dValues[2], -2.0);
  const auto* c = dynamic_cast<const QmContactConstraint*>(a->m_aConstraints.GetAt(1));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->m_uiFirst, 3u);
  EXPECT_EQ(c->m_uiSecond, 4u);
  const auto* an = dynamic_cast<const QmAngleConstraint*>(b->m_aConstraints.GetAt(1));
  ASSERT_NE(an, nullptr);
  EXPECT_EQ(an->m_dValues[1], 90.0);
  const auto* p = dynamic_cast<const QmParallelConstraint*>(b->m_aConstraints.GetAt(2));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->m_uiValue, 9u);
}

TEST_F(KinematicsRecordTest, OlderStreamsCarryNoReferenceAndNoCode) {
  struct Case {
    // The first version lies below the sharing limit and yields two objects, while 18145 and 21000
    // yield one. The last row separates the two numbers: its file version is newer than its kernel
    // version.
    uint32_t version, kernelVersion;
  } cases[] = {{18000, 18000}, {18145, 18145}, {21000, 20000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    QmCstPtr<QmConstraint> plain(new QmConstraint(8));
    plain->SetSecondWord(6);
    QmConstraintSet set;
    set.AddConstraint(plain.Get());
    // The same constraint is added twice and both entries are kept, which gives the reader a
    // repetition to resolve.
    set.AddConstraint(plain.Get());
    QmSerializationHelper writeData(c.version);
    writeData.GetOptions().m_uiKernelVersion = c.kernelVersion;
    QmDeserializationHelper readData(c.version);
    // Reader and writer need the same kernel version, because it decides whether the second word
    // is part of the record.
    readData.GetOptions().m_uiKernelVersion = c.kernelVersion;
    QmCstPtr<QmConstraintSet> in;
    ASSERT_EQ(gfxtest::Read(gfxtest::Write(writeData, [&](QmSerialization& w) { set.SerializePRC(w); }), readData,
                            [&](QmDeserialization& r) { return ReadSet(r, in); }),
              1);
    ASSERT_EQ(in->m_aConstraints.GetCount(), 2u);
    EXPECT_EQ(in->m_aConstraints.GetAt(0)->GetConstraintType(), 8u);
    // The kernel version rules here, not the file version. The rows have 18000, 18145 and 20000,
    // below 20283, so the 6 set above is not carried and 0 comes back, even for file version
    // 21000.
    EXPECT_EQ(in->m_aConstraints.GetAt(0)->GetSecondWord(), c.kernelVersion >= 20283 ? 6u : 0u);
    // Shared by reference only from 18145.
    EXPECT_EQ(in->m_aConstraints.GetAt(0) == in->m_aConstraints.GetAt(1), c.version >= 18145);
  }
}

TEST_F(KinematicsRecordTest, BadCodesAndReferencesAreRefused) {
  using Writer = std::function<void(QmSerialization&)>;
  // The head that precedes the constraint count. Keeping it valid makes a case fail at the field
  // it is named after and not earlier.
  const auto base = [](QmSerialization& w) {
    w.WriteUnsignedInteger(0);  // no attributes
    w.WriteBit(false);
    w.WriteBit(false);          // null name
  };
  struct Case {
    const char* name;
    Writer write;
  } cases[] = {
      {"a flexibility among the sub-sets",
       [&](QmSerialization& w) {
         w.WriteUnsignedInteger(1504);
         base(w);
         w.WriteUnsignedInteger(0);
         w.WriteUnsignedInteger(1);
         // After 0 constraints and 1 sub-set comes the code of a flexibility, which cannot stand
         // as a sub-set.
         w.WriteUnsignedInteger(1505);
       }},
      {"an unknown constraint code",
       [&](QmSerialization& w) {
         w.WriteUnsignedInteger(1504);
         base(w);
         w.WriteUnsignedInteger(1);
         // Reference 0 announces a new constraint whose code follows; it must be written for the
         // reader to get as far as the bad code.
         w.WriteInteger(0);
         w.WriteUnsignedInteger(1503);
       }},
      {"a reference past the constraints read",
       [&](QmSerialization& w) {
         w.WriteUnsignedInteger(1504);
         base(w);
         w.WriteUnsignedInteger(1);
         // Nothing has been read yet when this reference arrives, so 4 points at no constraint.
         w.WriteInteger(4);
       }},
      {"a constraint count past the stream",
       [&](QmSerialization& w) {
         w.WriteUnsignedInteger(1504);
         base(w);
         // The largest 32-bit count with nothing behind it: the reader has to stop on the missing
         // data.
         w.WriteUnsignedInteger(0xFFFFFFFF);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmSerializationHelper writeData(kVersion);
    // No sentinel, so the stream ends with the faulty field and nothing after it can be taken for
    // content.
    const auto written = gfxtest::Write(writeData, c.write, false);
    QmDeserializationHelper readData(kVersion);
    // The reader is held here because its error is examined after the read; the one inside
    // gfxtest::Read is gone by then.
    gfxtest::Reader held(written, readData);
    QmCstPtr<QmConstraintSet> in;
    EXPECT_EQ(ReadSet(held.reader, in), 0);
    EXPECT_NE(held.reader.GetError(), 0u);
  }
}

// Linked items travel as extended entity reference contents: their base
// content and count come back, and each names its entity and occurrence
// to the resolution that runs once the file structure is read (a target
// the writer does not know is written as none).
TEST_F(KinematicsRecordTest, LinkedItemsOfConstraintsAndFlexibilitiesComeBack) {
  QmCstPtr<QmConstraint> linked(new QmConstraint(4));
  auto* first = new QmConstraintLinkedItem();
  first->SetName(QmString(u"face"));
  linked->m_aLinkedItems.Append(first);
  // The second item has neither a name nor an entity, so the order and the empty case are both
  // covered.
  linked->m_aLinkedItems.Append(new QmConstraintLinkedItem());
  QmConstraintSet set;
  set.AddConstraint(linked.Get());
  QmFlexibility flexibility;
  auto* loose = new QmConstraintLinkedItem();
  loose->SetName(QmString(u"free"));
  flexibility.m_aLinkedItems.Append(loose);

  QmSerializationHelper writeData(kVersion);
  const auto written = gfxtest::Write(writeData, [&](QmSerialization& w) {
    set.PrepareSerializationPRC(w);
    flexibility.PrepareSerializationPRC(w);
    // The two records follow one another in a single stream, so they must be read back in this
    // order.
    EXPECT_EQ(set.SerializePRC(w), 1u);
    EXPECT_EQ(flexibility.SerializePRC(w), 1u);
  });
  QmDeserializationHelper readData(kVersion);
  QmCstPtr<QmConstraintSet> in;
  QmFlexibility readFlexibility;
  auto readBoth = [](QmDeserialization& r, QmCstPtr<QmConstraintSet>& s, QmFlexibility& f) {
    uint32_t code = 0;
    // The flexibility's code is checked here, as ReadSet accepts only sets and connections.
    if (!ReadSet(r, s) || !r.ReadUnsignedInteger(&code) || code != 1505) return 0;
    return f.DeserializePRC(r) == 1 ? 1 : 0;
  };
  ASSERT_EQ(gfxtest::Read(written, readData, [&](QmDeserialization& r) { return readBoth(r, in, readFlexibility); }),
            1);
  ASSERT_EQ(in->m_aConstraints.GetCount(), 1u);
  const QmConstraint* c = in->m_aConstraints.GetAt(0);
  ASSERT_EQ(c->GetLinkedItemCount(), 2u);
  EXPECT_EQ(std::u16string(c->GetLinkedItem(0)->GetName()), u"face");
  // No entity was given to this item, and none is invented on reading.
  EXPECT_EQ(c->GetLinkedItem(1)->GetTarget(), nullptr);
  ASSERT_EQ(readFlexibility.GetLinkedItemCount(), 1u);
  EXPECT_EQ(std::u16string(readFlexibility.GetLinkedItem(0)->GetName()), u"free");

  // Truncated anywhere, the record fails with a status.
  EXPECT_EQ(gfxtest::AcceptedPrefixes(written, kVersion,
                                      [&](QmDeserialization& r) {
                                        // New objects for each prefix, so that nothing read from a
                                        // shorter one can help the next.
                                        QmCstPtr<QmConstraintSet> s;
                                        QmFlexibility f;
                                        return readBoth(r, s, f);
                                      }),
            0);
}

}  // namespace

namespace {

// Gives 0 both when the entity has no list of fathers and when the list does not contain this one;
// Find reports the latter as 0xFFFFFFFF.
uint32_t FatherUses(const QmPRCAllBase* entity, const QmPRCAllBase* father) {
  const QmArrayOfCyclicReferenceFathers* list = GetCyclicReferenceFathers(entity);
  if (list == nullptr) return 0;
  const uint32_t index = list->Find(father);
  return index == 0xFFFFFFFFu ? 0 : list->GetUseCount(index);
}

}  // namespace

// A constraint or flexibility read holds its linked items as if it had
// taken them through AddLinkedItem: once their targets are resolved it is
// their reference father, once.
TEST_F(KinematicsRecordTest, ReadConstraintsBecomeReferenceFathersOfTheirTargets) {
  QmCstPtr<QmPartDefinition> target(new QmPartDefinition());
  QmCstPtr<QmConstraint> constraint(new QmConstraint(4));
  auto* item = new QmConstraintLinkedItem();
  item->SetEntity(target.Get());
  // Appended straight to the array and not through AddLinkedItem, so the written constraint is not
  // entered as a father. The final check for a null list depends on this.
  constraint->m_aLinkedItems.Append(item);
  QmConstraintSet set;
  set.AddConstraint(constraint.Get());
  QmFlexibility flexibility;
  auto* loose = new QmConstraintLinkedItem();
  loose->SetEntity(target.Get());
  flexibility.m_aLinkedItems.Append(loose);

  QmSerializationHelper writeData(kVersion);
  // The target is written with the file: the pre-pass of its file
  // structure gives it its identifier, by which the writer names it.
  QmCstPtr<QmFileStructure> structure(new QmFileStructure);
  writeData.GetFileStructureInfo().SetFileStructure(structure.Get(), 0);
  writeData.MakeNestedWriteData();
  // Must happen before the write: an unregistered target would be written as none, and there would
  // be nothing to resolve afterwards.
  ASSERT_NE(writeData.RegisterEntity(target.Get()), 0xFFFFFFFFu);
  const auto written = gfxtest::Write(writeData, [&](QmSerialization& w) {
    set.PrepareSerializationPRC(w);
    flexibility.PrepareSerializationPRC(w);
    EXPECT_EQ(set.SerializePRC(w), 1u);
    EXPECT_EQ(flexibility.SerializePRC(w), 1u);
  });
  {
    QmDeserializationHelper readData(kVersion);
    // The target as the reader of its file structure would have entered it.
    readData.GetRegistrationTable().RegisterForRead(target.Get(), QmDefaultPRCUniqueId(kVersion));
    QmCstPtr<QmConstraintSet> in;
    QmCstPtr<QmFlexibility> readFlexibility(new QmFlexibility());
    ASSERT_EQ(gfxtest::Read(written, readData,
                            [&](QmDeserialization& r) {
                              uint32_t code = 0;
                              if (!ReadSet(r, in) || !r.ReadUnsignedInteger(&code) || code != 1505) return 0;
                              return readFlexibility->DeserializePRC(r) == 1 ? 1 : 0;
                            }),
              1);
    ASSERT_EQ(in->m_aConstraints.GetCount(), 1u);
    QmCstPtr<QmConstraint> c(in->m_aConstraints.GetAt(0));
    // Not yet resolved: no father recorded.
    EXPECT_EQ(FatherUses(target.Get(), c.Get()), 0u);
    // Takes the same read data that served the read, since the targets still to be resolved are
    // kept there.
    EXPECT_EQ(QmPRCReferencesAndFilters::ResolvePendingTargets(readData), 0u);
    // Resolution finds the very object registered above, not a copy of it.
    ASSERT_EQ(c->GetLinkedItem(0)->GetTarget(), target.Get());
    ASSERT_EQ(readFlexibility->GetLinkedItem(0)->GetTarget(), target.Get());
    // Exactly one use: a second entry from the same item would remain after a single unlink.
    EXPECT_EQ(FatherUses(target.Get(), c.Get()), 1u);
    EXPECT_EQ(FatherUses(target.Get(), readFlexibility.Get()), 1u);
    // Unlinked as the owners' users unlink them, the records go.
    c->UnlinkReferences();
    EXPECT_EQ(FatherUses(target.Get(), c.Get()), 0u);
    // The flexibility's entry is taken back through its linked item, with the flexibility named as
    // the father to remove.
    readFlexibility->GetLinkedItem(0)->RemoveReferenceFather(readFlexibility.Get(), true);
    // With both fathers gone the list itself is gone, not just empty.
    EXPECT_EQ(GetCyclicReferenceFathers(target.Get()), nullptr);
  }
}
