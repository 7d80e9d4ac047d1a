// Assembly constraints and their groupings in PRC: constraints shared by
// several sets of one file are written once and read back as one object,
// each constraint kind keeps its values, versions decide the reference and
// the code, and bad input is refused.
#include <gtest/gtest.h>

#include "../GraphicsStreamSupport.h"
#include "core/QmArrayOfCyclicReferenceFathers.h"
#include "core/QmFatherList.h"
#include "model/QmFileStructure.h"
#include "product/QmPartDefinition.h"
#include "product/QmConstraint.h"
#include "product/QmConstraintLinkedItem.h"
#include "product/QmPlacementInformation.h"
#include "qmkgeom/QmgSchema.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/stream/QmEntityRegistrationTable.h"
#include "serialization/graphics/QmKinematicsStream.h"
#include "serialization/prc/QmPRCReferencesAndFilters.h"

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

constexpr uint32_t kVersion = 23306;

class KinematicsRecordTest : public gfxtest::SessionTest {};

// Reads a code and the set (or connection) that follows it.
int ReadSet(QmDeserialization& r, QmCstPtr<QmConstraintSet>& out) {
  uint32_t code = 0;
  if (!r.ReadUnsignedInteger(&code)) return 0;
  if (code == 1506)
    out = new QmConnection();
  else if (code == 1504)
    out = new QmConstraintSet();
  else
    return 0;
  return out->DeserializePRC(r) == 1 ? 1 : 0;
}

TEST_F(KinematicsRecordTest, SharedConstraintsAreWrittenOnceAndReadAsOne) {
  QmCstPtr<QmDistanceConstraint> shared(new QmDistanceConstraint());
  shared->SetName(QmString(u"gap"));
  shared->m_uiValue = 7;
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
  EXPECT_EQ(writeData.GetGraphicsTables().m_apConstraints.size(), 5u) << "each constraint once";

  QmDeserializationHelper readData(kVersion);
  QmCstPtr<QmConstraintSet> in;
  ASSERT_EQ(gfxtest::Read(written, readData, [&](QmDeserialization& r) { return ReadSet(r, in); }), 1);
  EXPECT_EQ(std::u16string(in->GetName()), u"root");
  ASSERT_EQ(in->m_aConstraints.GetCount(), 1u);
  EXPECT_EQ(in->m_aConstraints.GetAt(0)->GetConstraintType(), 1u);
  EXPECT_EQ(in->m_aConstraints.GetAt(0)->GetSecondWord(), 5u);
  ASSERT_EQ(in->m_aSubSets.GetCount(), 2u);
  const auto* a = dynamic_cast<const QmConnection*>(in->m_aSubSets.GetAt(0));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->m_iValue, -3);
  const QmConstraintSet* b = in->m_aSubSets.GetAt(1);
  ASSERT_EQ(a->m_aConstraints.GetCount(), 2u);
  ASSERT_EQ(b->m_aConstraints.GetCount(), 3u);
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
    uint32_t version, kernelVersion;
  } cases[] = {{18000, 18000}, {18145, 18145}, {21000, 20000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    QmCstPtr<QmConstraint> plain(new QmConstraint(8));
    plain->SetSecondWord(6);
    QmConstraintSet set;
    set.AddConstraint(plain.Get());
    set.AddConstraint(plain.Get());
    QmSerializationHelper writeData(c.version);
    writeData.GetOptions().m_uiKernelVersion = c.kernelVersion;
    QmDeserializationHelper readData(c.version);
    readData.GetOptions().m_uiKernelVersion = c.kernelVersion;
    QmCstPtr<QmConstraintSet> in;
    ASSERT_EQ(gfxtest::Read(gfxtest::Write(writeData, [&](QmSerialization& w) { set.SerializePRC(w); }), readData,
                            [&](QmDeserialization& r) { return ReadSet(r, in); }),
              1);
    ASSERT_EQ(in->m_aConstraints.GetCount(), 2u);
    EXPECT_EQ(in->m_aConstraints.GetAt(0)->GetConstraintType(), 8u);
    EXPECT_EQ(in->m_aConstraints.GetAt(0)->GetSecondWord(), c.kernelVersion >= 20283 ? 6u : 0u);
    // Shared by reference only from 18145.
    EXPECT_EQ(in->m_aConstraints.GetAt(0) == in->m_aConstraints.GetAt(1), c.version >= 18145);
  }
}

TEST_F(KinematicsRecordTest, BadCodesAndReferencesAreRefused) {
  using Writer = std::function<void(QmSerialization&)>;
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
         w.WriteUnsignedInteger(1505);
       }},
      {"an unknown constraint code",
       [&](QmSerialization& w) {
         w.WriteUnsignedInteger(1504);
         base(w);
         w.WriteUnsignedInteger(1);
         w.WriteInteger(0);
         w.WriteUnsignedInteger(1503);
       }},
      {"a reference past the constraints read",
       [&](QmSerialization& w) {
         w.WriteUnsignedInteger(1504);
         base(w);
         w.WriteUnsignedInteger(1);
         w.WriteInteger(4);
       }},
      {"a constraint count past the stream",
       [&](QmSerialization& w) {
         w.WriteUnsignedInteger(1504);
         base(w);
         w.WriteUnsignedInteger(0xFFFFFFFF);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmSerializationHelper writeData(kVersion);
    const auto written = gfxtest::Write(writeData, c.write, false);
    QmDeserializationHelper readData(kVersion);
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
    EXPECT_EQ(set.SerializePRC(w), 1u);
    EXPECT_EQ(flexibility.SerializePRC(w), 1u);
  });
  QmDeserializationHelper readData(kVersion);
  QmCstPtr<QmConstraintSet> in;
  QmFlexibility readFlexibility;
  auto readBoth = [](QmDeserialization& r, QmCstPtr<QmConstraintSet>& s, QmFlexibility& f) {
    uint32_t code = 0;
    if (!ReadSet(r, s) || !r.ReadUnsignedInteger(&code) || code != 1505) return 0;
    return f.DeserializePRC(r) == 1 ? 1 : 0;
  };
  ASSERT_EQ(gfxtest::Read(written, readData, [&](QmDeserialization& r) { return readBoth(r, in, readFlexibility); }),
            1);
  ASSERT_EQ(in->m_aConstraints.GetCount(), 1u);
  const QmConstraint* c = in->m_aConstraints.GetAt(0);
  ASSERT_EQ(c->GetLinkedItemCount(), 2u);
  EXPECT_EQ(std::u16string(c->GetLinkedItem(0)->GetName()), u"face");
  EXPECT_EQ(c->GetLinkedItem(1)->GetTarget(), nullptr);
  ASSERT_EQ(readFlexibility.GetLinkedItemCount(), 1u);
  EXPECT_EQ(std::u16string(readFlexibility.GetLinkedItem(0)->GetName()), u"free");

  // Truncated anywhere, the record fails with a status.
  EXPECT_EQ(gfxtest::AcceptedPrefixes(written, kVersion,
                                      [&](QmDeserialization& r) {
                                        QmCstPtr<QmConstraintSet> s;
                                        QmFlexibility f;
                                        return readBoth(r, s, f);
                                      }),
            0);
}

}  // namespace

namespace {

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
    EXPECT_EQ(QmPRCReferencesAndFilters::ResolvePendingTargets(readData), 0u);
    ASSERT_EQ(c->GetLinkedItem(0)->GetTarget(), target.Get());
    ASSERT_EQ(readFlexibility->GetLinkedItem(0)->GetTarget(), target.Get());
    EXPECT_EQ(FatherUses(target.Get(), c.Get()), 1u);
    EXPECT_EQ(FatherUses(target.Get(), readFlexibility.Get()), 1u);
    // Unlinked as the owners' users unlink them, the records go.
    c->UnlinkReferences();
    EXPECT_EQ(FatherUses(target.Get(), c.Get()), 0u);
    readFlexibility->GetLinkedItem(0)->RemoveReferenceFather(readFlexibility.Get(), true);
    EXPECT_EQ(GetCyclicReferenceFathers(target.Get()), nullptr);
  }
}

// ---- nesting, null entries and damaged records ------------------------------------------------

namespace {

// The fields of a set's base (no attributes, null name).
void WriteEmptyBase(QmSerialization& w) {
  w.WriteUnsignedInteger(0);
  w.WriteBit(false);
  w.WriteBit(false);
}

// A chain of sets, each the only sub-set of the one before: levels sets
// below the root.
QmCstPtr<QmConstraintSet> Chain(uint32_t levels) {
  QmCstPtr<QmConstraintSet> root(new QmConstraintSet());
  QmConstraintSet* last = root.Get();
  for (uint32_t i = 0; i < levels; ++i) {
    auto* next = new QmConstraintSet();
    EXPECT_NE(last->AddSubSet(next), 0xFFFFFFFFu);
    last = next;
  }
  return root;
}

}  // namespace

// A set record whose sub-sets nest without end (each the only sub-set of
// the one before) ends with a stream error instead of exhausting the
// stack; so do records that end inside the chain.
TEST_F(KinematicsRecordTest, SetsNestedWithoutEndEndWithAStatus) {
  struct Case {
    const char* name;
    uint32_t levels;
    bool cut;  // the stream ends where the deepest set announces a sub-set
  } cases[] = {
      {"300000 levels", 300000, false},
      {"one past the bound", kQmMaxConstraintSetNesting + 1, false},
      {"cut short inside the chain", 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmSerializationHelper writeData(kVersion);
    const auto written = gfxtest::Write(
        writeData,
        [&](QmSerialization& w) {
          for (uint32_t i = 0; i <= c.levels; ++i) {
            w.WriteUnsignedInteger(1504);
            WriteEmptyBase(w);
            w.WriteUnsignedInteger(0);                              // no constraint
            w.WriteUnsignedInteger(i < c.levels || c.cut ? 1 : 0);  // one sub-set, none at the bottom
          }
        },
        false);
    QmDeserializationHelper readData(kVersion);
    gfxtest::Reader held(written, readData);
    QmCstPtr<QmConstraintSet> in;
    EXPECT_EQ(ReadSet(held.reader, in), 0);
    EXPECT_EQ(held.reader.GetError(), kQmgStreamCorrupt);
  }
}

// Sets nested down to the bound write and read back; one level more is
// refused by the writer, with the writer's error set, rather than written
// as a record no reader takes. A chain far deeper than the bound is
// released without exhausting the stack.
TEST_F(KinematicsRecordTest, TheWriterRefusesWhatTheReaderRefuses) {
  for (const uint32_t levels : {kQmMaxConstraintSetNesting, kQmMaxConstraintSetNesting + 1}) {
    SCOPED_TRACE(levels);
    QmCstPtr<QmConstraintSet> root = Chain(levels);
    QmSerializationHelper writeData(kVersion);
    uint32_t status = 0;
    uint32_t error = 0;
    const auto written = gfxtest::Write(writeData, [&](QmSerialization& w) {
      root->PrepareSerializationPRC(w);
      status = root->SerializePRC(w);
      error = w.GetError();
    });
    if (levels <= kQmMaxConstraintSetNesting) {
      EXPECT_EQ(status, 1u);
      EXPECT_EQ(error, 0u);
      QmDeserializationHelper readData(kVersion);
      QmCstPtr<QmConstraintSet> in;
      ASSERT_EQ(gfxtest::Read(written, readData, [&](QmDeserialization& r) { return ReadSet(r, in); }), 1);
      uint32_t depth = 0;
      for (const QmConstraintSet* s = in.Get(); s->m_aSubSets.GetCount() == 1; s = s->m_aSubSets.GetAt(0)) ++depth;
      EXPECT_EQ(depth, levels);
    } else {
      EXPECT_EQ(status, 0u);
      EXPECT_EQ(error, kQmgStreamCorrupt);
    }
  }
  QmCstPtr<QmConstraintSet> deep = Chain(300000);
  deep = nullptr;
}

// What the writer answers 1 for reads back: null entries of a set's
// arrays have no form in the record and are left out of its counts. A
// constraint kind in a stream whose reader reads plain constraints only is
// refused by the writer, with its error set.
TEST_F(KinematicsRecordTest, SetsWrittenWithSuccessReadBack) {
  struct Case {
    const char* name;
    uint32_t version;
    std::function<void(QmConstraintSet&)> fill;
    uint32_t constraints, subSets;
    bool refused = false;
  } cases[] = {
      {"a null entry in the constraint array", kVersion,
       [](QmConstraintSet& s) {
         s.AddConstraint(nullptr);
         s.AddConstraint(new QmConstraint(2));
       },
       1, 1},
      {"a null entry in the sub-set array", kVersion,
       [](QmConstraintSet& s) {
         s.m_aSubSets.Append(static_cast<QmConstraintSet*>(nullptr));
         s.AddConstraint(new QmParallelConstraint(3));
       },
       1, 1},
      {"only null constraints", kVersion,
       [](QmConstraintSet& s) {
         s.AddConstraint(nullptr);
         s.AddConstraint(nullptr);
       },
       0, 1},
      {"a plain constraint in a version-18000 stream", 18000,
       [](QmConstraintSet& s) { s.AddConstraint(new QmConstraint(3)); }, 1, 1},
      {"a distance constraint in a version-18000 stream", 18000,
       [](QmConstraintSet& s) { s.AddConstraint(new QmDistanceConstraint()); }, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmConstraintSet root;
    c.fill(root);
    auto* named = new QmConstraintSet();
    named->SetName(QmString(u"named"));
    root.AddSubSet(named);
    QmSerializationHelper writeData(c.version);
    uint32_t status = 0;
    uint32_t error = 0;
    const auto written = gfxtest::Write(writeData, [&](QmSerialization& w) {
      root.PrepareSerializationPRC(w);
      status = root.SerializePRC(w);
      error = w.GetError();
    });
    if (c.refused) {
      EXPECT_EQ(status, 0u);
      EXPECT_EQ(error, kQmgStreamCorrupt);
      continue;
    }
    ASSERT_EQ(status, 1u);
    QmDeserializationHelper readData(c.version);
    QmCstPtr<QmConstraintSet> in;
    ASSERT_EQ(gfxtest::Read(written, readData, [&](QmDeserialization& r) { return ReadSet(r, in); }), 1);
    EXPECT_EQ(in->m_aConstraints.GetCount(), c.constraints);
    ASSERT_EQ(in->m_aSubSets.GetCount(), c.subSets);
    EXPECT_EQ(std::u16string(in->m_aSubSets.GetAt(c.subSets - 1)->GetName()), u"named");
  }
}

// A connection record whose linked items stop short in a constraint
// (a damaged record) fails and leaves nothing behind: the
// items read so far go with the set.
TEST_F(KinematicsRecordTest, AFailedReadOfLinkedItemsLeavesNothingBehind) {
  static const uint8_t kBytes[] = {
      0x1b, 0x31, 0x40, 0x00, 0x00, 0x3b, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0x00, 0x01,
      0xf7, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xb2, 0xb2, 0x26};
  QmDeserializationHelper readData(15100);
  gfxtest::Written written;
  written.bytes.assign(std::begin(kBytes), std::end(kBytes));
  gfxtest::Reader held(written, readData);
  {
    QmConnection set;
    EXPECT_EQ(set.DeserializePRC(held.reader), 0u);
  }
  EXPECT_NE(held.reader.GetError(), 0u);
}
