// Drafting standards in their native records: standard sets with their
// positions mapped through the stream's own table, standards with their
// children and typed attributes, absent objects, and bad input.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "../GraphicsStreamSupport.h"
#include "normes/QmNorme.h"
#include "normes/QmStandard.h"
#include "normes/QmStandardAttrib.h"
#include "normes/QmStandardGeneral.h"
#include "normes/QmStandardsMap.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/graphics/QmStandardStream.h"

namespace {

using gfxtest::RoundTrip;

// Checks that drafting standards survive a write followed by a read, and that damaged or too
// deeply nested records end in an error. Most tests build objects or raw fields, write them
// through a QmSerializationHelper, then read the result with a QmDeserializationHelper of the same
// version. Standard sets also depend on shared state: the pre-pass fills the writer's table of
// standards, and the reader's index maps turn positions in that table into session positions.
// Standards themselves are written without a pre-pass and bring their children and attributes
// along recursively, which is why nesting depth is tested on both sides.
constexpr uint32_t kCurrent = 8137;

// Gives each test a session with standards in its table, since a set stores positions in that
// table and not the standards themselves.
class StandardRecordTest : public gfxtest::SessionTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first, because the loop below already uses the session.
    gfxtest::SessionTest::SetUp();
    // Four entries make positions 0 to 3 valid, which lets the first test use 9 as a position
    // outside the table.
    for (int k = 0; k < 4; ++k) session->m_oStandards.m_apStandards.emplace_back(new QmStandardGeneral());
  }
};

// A null text becomes an empty string, because building a std::u16string from a null pointer is
// undefined. Null and empty names therefore compare equal in these tests.
std::u16string Text(const QmString& s) { return s.GetText() != nullptr ? std::u16string(s.GetText()) : u""; }

// Returns a named attribute that nothing owns yet. The caller has to hand it to an m_apAttributes
// entry, which then keeps it alive.
template <class T>
T* Attribute(const char16_t* name) {
  auto* a = new T();
  a->m_sName = QmString(name);
  return a;
}

TEST_F(StandardRecordTest, StandardSetsRefertoTheSessionTableThroughTheStreamsTable) {
  QmNorme out;
  out.m_sName = QmString(u"ISO");
  // The list mixes a repeated position (2), a negative one and one past the table (9), so that
  // registration, skipping and order are all covered by one set.
  for (int32_t p : {2, -1, 0, 2, 9, 3}) out.m_aiStandards.Append(p);
  // This set is deliberately left out of the pre-pass below. Position 1 is valid in the session
  // but gets no place in the stream's table, so it has to come back as -1.
  QmNorme unregistered;
  unregistered.m_aiStandards.Append(1);
  QmSerializationHelper writeData(kCurrent);
  const auto written = gfxtest::Write(writeData, [&](QmSerialization& w) {
    // The pre-pass must run before the set is written: it enters the positions in the table
    // through which the written ones are expressed.
    QmStandardStream::PrepareSerialization(out, w);
    QmStandardStream::SerializeOptional(&out, w);
    QmStandardStream::SerializeOptional(&unregistered, w);
    QmStandardStream::SerializeOptional(nullptr, w);
  });
  // Registered in order, each once; -1 and 9 (outside the session's table) skipped.
  EXPECT_EQ(writeData.GetGraphicsTables().m_aStandards, (std::vector<int32_t>{2, 0, 3}));
  // The read side's globals put the stream's standards at session 7, 5, 6.
  QmDeserializationHelper readData(kCurrent);
  // Entry k of this map is the session position for stream position k: 0 gives 7, 1 gives 5 and 2
  // gives 6.
  for (int32_t s : {7, 5, 6}) readData.GetIndexMaps().Append(QmFileIndexMaps::kStandards, s);
  // The third pointer starts out non-null, so finding it null afterwards proves that the reader
  // cleared it for the absent set.
  QmCstPtr<QmNorme> first, second, absent(new QmNorme());
  ASSERT_EQ(gfxtest::Read(written, readData,
                          [&](QmDeserialization& r) {
                            // The reads follow the order of the writes, and the chain stops at the
                            // first failure, so a later set is not read from a wrong place.
                            return QmStandardStream::ReadNorme(r, first) && QmStandardStream::ReadNorme(r, second) &&
                                           QmStandardStream::ReadNorme(r, absent)
                                       ? 1
                                       : 0;
                          }),
            1);
  ASSERT_NE(first.Get(), nullptr);
  EXPECT_EQ(Text(first->m_sName), u"ISO");
  ASSERT_EQ(first->m_aiStandards.GetCount(), 6u);
  // Traced for each entry: 2 was registered first, so it is stream position 0 and becomes 7; 0 is
  // stream position 1 and becomes 5; 3 is stream position 2 and becomes 6. The entries -1 and 9
  // have no stream position and yield -1, yet keep their slots, so the count stays 6.
  const int32_t expected[] = {7, -1, 5, 7, -1, 6};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(first->m_aiStandards[i], expected[i]) << i;
  ASSERT_NE(second.Get(), nullptr);
  EXPECT_EQ(second->m_aiStandards[0], -1) << "a position the pre-pass did not register";
  EXPECT_EQ(absent.Get(), nullptr);
}

TEST_F(StandardRecordTest, StandardsRoundTripWithChildrenAndEveryAttributeKind) {
  QmStandardGeneral out;
  out.m_sName = QmString(u"general");
  auto* child = new QmStandardGeneral();
  child->m_sName = QmString(u"child");
  out.m_apChildren.emplace_back(child);
  // A null child keeps its slot, so the plain standard after it must come back at index 2.
  out.m_apChildren.emplace_back(nullptr);
  out.m_apChildren.emplace_back(new QmStandard());
  auto* d = Attribute<QmStandardAttribDouble>(u"d");
  d->m_dValue = 2.5;
  auto* f = Attribute<QmStandardAttribFloat>(u"f");
  f->m_fValue = 0.1f;
  auto* i = Attribute<QmStandardAttribInt>(u"i");
  i->m_iValue = -7;
  auto* u = Attribute<QmStandardAttribUInt>(u"u");
  // Above the signed 32-bit maximum, so a value limited to the signed range would show up here.
  u->m_uiValue = 0xFFFFFFF0u;
  auto* s = Attribute<QmStandardAttribString>(u"s");
  s->m_sValue = QmString(u"value");
  auto* ad = Attribute<QmStandardAttribADouble>(u"ad");
  ad->m_adValues.Append(1.5);
  ad->m_adValues.Append(-3.0);
  auto* emptyArray = Attribute<QmStandardAttribADouble>(u"none");
  auto* ai = Attribute<QmStandardAttribAInt>(u"ai");
  ai->m_aiValues.Append(4);
  // The element type is spelled out because the pointers have different types and one is null, so
  // it could not be deduced. The order here fixes the indices 0 to 9 checked after the read.
  for (QmStandardAttrib* a : std::initializer_list<QmStandardAttrib*>{d, f, i, u, s, ad, emptyArray, ai,
                                                                       Attribute<QmStandardAttribWithName>(u"n"), nullptr})
    out.m_apAttributes.emplace_back(a);
  QmCstPtr<QmStandard> in;
  ASSERT_EQ(RoundTrip(
                kCurrent, [&](QmSerialization& w) { QmStandardStream::Serialize(&out, w); },
                [&](QmDeserialization& r) { return QmStandardStream::ReadStandard(r, in); }),
            1);
  const auto* general = dynamic_cast<const QmStandardGeneral*>(in.Get());
  ASSERT_NE(general, nullptr);
  EXPECT_EQ(Text(general->m_sName), u"general");
  ASSERT_EQ(general->m_apChildren.size(), 3u);
  ASSERT_NE(dynamic_cast<const QmStandardGeneral*>(general->m_apChildren[0].Get()), nullptr);
  // The static_cast relies on the dynamic_cast check just above, which ends the test if the child
  // is of another kind.
  EXPECT_EQ(Text(static_cast<const QmStandardGeneral*>(general->m_apChildren[0].Get())->m_sName), u"child");
  EXPECT_EQ(general->m_apChildren[1].Get(), nullptr);
  ASSERT_NE(general->m_apChildren[2].Get(), nullptr);
  EXPECT_EQ(dynamic_cast<const QmStandardGeneral*>(general->m_apChildren[2].Get()), nullptr) << "a plain standard";
  ASSERT_EQ(general->m_apAttributes.size(), 10u);
  const auto& a = general->m_apAttributes;
  EXPECT_EQ(dynamic_cast<const QmStandardAttribDouble*>(a[0].Get())->m_dValue, 2.5);
  EXPECT_EQ(dynamic_cast<const QmStandardAttribFloat*>(a[1].Get())->m_fValue, 0.1f) << "the same float again";
  EXPECT_EQ(dynamic_cast<const QmStandardAttribInt*>(a[2].Get())->m_iValue, -7);
  EXPECT_EQ(dynamic_cast<const QmStandardAttribUInt*>(a[3].Get())->m_uiValue, 0xFFFFFFF0u);
  EXPECT_EQ(Text(dynamic_cast<const QmStandardAttribString*>(a[4].Get())->m_sValue), u"value");
  const auto* doubles = dynamic_cast<const QmStandardAttribADouble*>(a[5].Get());
  ASSERT_EQ(doubles->m_adValues.GetCount(), 2u);
  EXPECT_EQ(doubles->m_adValues[1], -3.0);
  EXPECT_EQ(dynamic_cast<const QmStandardAttribADouble*>(a[6].Get())->m_adValues.GetCount(), 0u);
  EXPECT_EQ(dynamic_cast<const QmStandardAttribAInt*>(a[7].Get())->m_aiValues[0], 4);
  EXPECT_EQ(Text(dynamic_cast<const QmStandardAttribWithName*>(a[8].Get())->m_sName), u"n");
  EXPECT_EQ(a[9].Get(), nullptr);
}

TEST_F(StandardRecordTest, UnknownTypeIdsTruncationAndOversizedCountsFail) {
  // An id no factory knows.
  for (int which = 0; which < 3; ++which) {
    SCOPED_TRACE(which);
    QmSerializationHelper writeData(kCurrent);
    // The stream holds just a type id, so each of the three readers has to refuse it at its first
    // field.
    const auto written = gfxtest::Write(writeData, [](QmSerialization& w) { w.WriteTypeId(1001599); }, false);
    QmDeserializationHelper readData(kCurrent);
    gfxtest::Reader held(written, readData);
    QmCstPtr<QmNorme> n;
    QmCstPtr<QmStandard> s;
    QmCstPtr<QmStandardAttrib> a;
    const int result = which == 0   ? QmStandardStream::ReadNorme(held.reader, n)
                       : which == 1 ? QmStandardStream::ReadStandard(held.reader, s)
                                    : QmStandardStream::ReadStandardAttrib(held.reader, a);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(held.reader.GetError(), kQmgStreamCorrupt);
  }
  // Every prefix of a full standard fails.
  QmStandardGeneral out;
  out.m_sName = QmString(u"x");
  out.m_apChildren.emplace_back(new QmStandardGeneral());
  out.m_apAttributes.emplace_back(Attribute<QmStandardAttribADouble>(u"a"));
  static_cast<QmStandardAttribADouble*>(out.m_apAttributes[0].Get())->m_adValues.Append(1.0);
  QmSerializationHelper writeData(kCurrent);
  const auto written = gfxtest::Write(writeData, [&](QmSerialization& w) { QmStandardStream::Serialize(&out, w); }, false);
  // Counts the shortened streams that the reader accepts; zero means that no cut inside the child,
  // the name or the attribute array passes for a complete standard.
  EXPECT_EQ(gfxtest::AcceptedPrefixes(written, kCurrent, [](QmDeserialization& r) {
              QmCstPtr<QmStandard> in;
              return QmStandardStream::ReadStandard(r, in);
            }),
            0);
  // A set whose count runs past the stream.
  const auto huge = gfxtest::Write(writeData, [](QmSerialization& w) {
    // The set ends right after its count, with no positions behind it, so the reader has to fail
    // on the missing data however large the count is.
    w.WriteTypeId(1001530);
    w.WriteWideString(u"n");
    w.WriteUnsignedInteger(0xFFFFFFFF);
  }, false);
  QmDeserializationHelper readData(kCurrent);
  gfxtest::Reader held(huge, readData);
  QmCstPtr<QmNorme> set;
  EXPECT_EQ(QmStandardStream::ReadNorme(held.reader, set), 0);
  EXPECT_NE(held.reader.GetError(), 0u);
}

}  // namespace

namespace {

// A chain of plain standards, each the only child of the one before:
// levels standards below the top.
QmCstPtr<QmStandard> StandardChain(uint32_t levels) {
  QmCstPtr<QmStandard> top(new QmStandard());
  QmStandard* last = top.Get();
  for (uint32_t i = 0; i < levels; ++i) {
    QmCstPtr<QmStandard> child(new QmStandard());
    last->m_apChildren.push_back(child);
    // The raw pointer stays valid after the local child pointer goes out of scope, because the
    // parent's array now holds the child.
    last = child.Get();
  }
  return top;
}

}  // namespace

// Standards whose children nest without end end with a stream error
// instead of exhausting the stack, also when the stream stops inside the
// chain.
TEST_F(StandardRecordTest, StandardsNestedWithoutEndEndWithAStatus) {
  struct Case {
    const char* name;
    uint32_t levels;
    bool general;
  } cases[] = {
      {"500000 plain standards", 500000, false},
      {"300000 general standards", 300000, true},
      {"one past the bound", kQmMaxStandardNesting + 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmSerializationHelper writeData(kCurrent);
    const auto written = gfxtest::Write(
        writeData,
        [&](QmSerialization& w) {
          // The records are written field by field rather than from objects, so the writer's own
          // nesting check cannot stop the chain before the reader sees it. Each pass opens a
          // standard that announces one child, which puts the closing standard exactly c.levels
          // below the top.
          for (uint32_t i = 0; i < c.levels; ++i) {
            w.WriteTypeId(c.general ? 1001532 : 1001531);
            w.WriteUnsignedInteger(1);
          }
          w.WriteTypeId(1001531);
          w.WriteUnsignedInteger(0);
          // General standards end with their name and attributes; the
          // chain is left open there: the bound comes first.
        },
        false);
    QmDeserializationHelper readData(kCurrent);
    gfxtest::Reader held(written, readData);
    QmCstPtr<QmStandard> in;
    EXPECT_EQ(QmStandardStream::ReadStandard(held.reader, in), 0);
    EXPECT_EQ(held.reader.GetError(), kQmgStreamCorrupt);
  }
}

// Standards nested down to the bound write and read back; one level more
// is refused by the writer, with its error set. A chain far deeper than
// the bound is released without exhausting the stack.
TEST_F(StandardRecordTest, TheWriterRefusesWhatTheReaderRefuses) {
  for (const uint32_t levels : {kQmMaxStandardNesting, kQmMaxStandardNesting + 1}) {
    SCOPED_TRACE(levels);
    QmCstPtr<QmStandard> top = StandardChain(levels);
    QmSerializationHelper writeData(kCurrent);
    uint32_t status = 0;
    uint32_t error = 0;
    const auto written = gfxtest::Write(writeData, [&](QmSerialization& w) {
      status = QmStandardStream::Serialize(top.Get(), w);
      // The error is taken inside the callback, where the writer is at hand, and is compared after
      // the write.
      error = w.GetError();
    });
    if (levels <= kQmMaxStandardNesting) {
      EXPECT_EQ(status, 1u);
      EXPECT_EQ(error, 0u);
      QmDeserializationHelper readData(kCurrent);
      QmCstPtr<QmStandard> in;
      ASSERT_EQ(gfxtest::Read(written, readData, [&](QmDeserialization& r) { return QmStandardStream::ReadStandard(r, in); }),
                1);
      uint32_t depth = 0;
      // The walk ends at the deepest standard, which has no children, so the steps counted equal
      // the levels below the top.
      for (const QmStandard* s = in.Get(); s->m_apChildren.size() == 1; s = s->m_apChildren[0].Get()) ++depth;
      EXPECT_EQ(depth, levels);
    } else {
      EXPECT_EQ(status, 0u);
      EXPECT_EQ(error, kQmgStreamCorrupt);
    }
  }
  QmCstPtr<QmStandard> deep = StandardChain(500000);
  // Drops the last reference to the top while the test is still running. Each lower standard is
  // held by its parent alone, so all 500001 go here, and a release that recursed from parent to
  // child would need a call depth of that order.
  deep = nullptr;
}
