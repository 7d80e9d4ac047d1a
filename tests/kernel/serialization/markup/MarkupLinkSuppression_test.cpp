// Markups written and read with linked items suppressed: the markup's
// items, its leaders' links and its datums' links stay out from the
// version that knows the option; older streams carry them whatever the
// option says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GraphicsStreamSupport.h"
#include "../StartedKernelTest.h"
#include "MarkupFileSupport.h"
#include "MarkupTestSupport.h"
#include "markup/QmDrwDatum.h"
#include "markup/QmDrwRow.h"
#include "markup/QmFeatureFrameControl.h"
#include "markup/QmMarkupGdt.h"
#include "markup/QmMarkupLinkedItem.h"
#include "markup/QmMarkupPosition3d.h"
#include "markup/QmMarkupText.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "serialization/markup/QmLeaderTextTables.h"
#include "serialization/markup/QmMarkupNativeStream.h"
#include "serialization/markup/QmMarkupPRCStream.h"

namespace {

using gfxtest::Read;
using gfxtest::Write;
using gfxtest::Written;

class MarkupLinkSuppressionTest : public gfxtest::SessionTest {};
class MarkupLinkSuppressionFileTest : public prctest::StartedKernelTest {};

std::string Text(const QmString& s) {
  std::string out;
  for (const char16_t* c = s.GetText(); c != nullptr && *c != 0; ++c) out += static_cast<char>(*c);
  return out;
}

int IndexIn(const QmMarkup& m, const QmMarkupLinkedItem* item) {
  for (uint32_t i = 0; i < m.m_aLinkedItems.GetCount(); ++i)
    if (m.m_aLinkedItems.GetAt(i) == item) return static_cast<int>(i);
  return -1;
}

// Everything that travels: the item count, each leader's positions and
// link, each datum's label, code and link.
std::string Describe(const QmMarkup& m) {
  std::string d = "items " + std::to_string(m.m_aLinkedItems.GetCount());
  for (uint32_t i = 0; i < m.m_aLeaders.GetCount(); ++i) {
    const QmMarkupLeader* l = m.m_aLeaders.GetAt(i);
    d += " | leader " + std::to_string(l->m_aPositions.GetCount()) + " link " + std::to_string(IndexIn(m, l->m_pLinkedItem));
    if (l->m_aPositions.GetCount() != 0) {
      const auto* p = dynamic_cast<const QmMarkupPosition3d*>(l->m_aPositions.GetAt(0));
      d += " x " + (p != nullptr ? std::to_string(p->m_adPoint[0]) : std::string("?"));
    }
  }
  if (const auto* t = dynamic_cast<const QmMarkupText*>(&m))
    for (const QmString& line : t->m_aLines) d += " | line " + Text(line);
  if (const auto* g = dynamic_cast<const QmMarkupGdt*>(&m))
    for (uint32_t i = 0; i < g->m_apTolerances.GetCount(); ++i)
      if (const auto* c = dynamic_cast<const QmFeatureFrameControl*>(g->m_apTolerances.GetAt(i)))
        for (uint32_t j = 0; j < c->m_apRows.GetCount(); ++j)
          if (const auto* row = dynamic_cast<const QmDrwRow*>(c->m_apRows.GetAt(j)))
            if (const auto* datum = dynamic_cast<const QmDrwDatum*>(row->m_pDatum.Get()))
              d += " | datum " + Text(datum->m_sLabel) + " " + std::to_string(datum->m_uiCode) + " link " +
                   std::to_string(IndexIn(m, datum->m_pLink));
  return d;
}

// A markup with two linked items (flagged or not), a leader naming the
// second, a leader without link, and for a GD&T frame a datum naming the
// first.
void AddLinks(QmMarkup& m, bool links, bool flagged) {
  QmMarkupLinkedItem* first = nullptr;
  QmMarkupLinkedItem* second = nullptr;
  if (links) {
    first = new QmMarkupLinkedItem;
    first->m_ucFlags = flagged ? 1 : 0;
    second = new QmMarkupLinkedItem;
    second->m_ucFlags = flagged ? 2 : 0;
    m.m_aLinkedItems.Append(first);
    m.m_aLinkedItems.Append(second);
  }
  auto* linked = new QmMarkupLeader;
  auto* p = new QmMarkupPosition3d;
  p->m_adPoint[0] = 4.5;
  linked->m_aPositions.Append(p);
  linked->m_pLinkedItem = second;
  m.m_aLeaders.Append(linked);
  m.m_aLeaders.Append(new QmMarkupLeader);
  if (auto* g = dynamic_cast<QmMarkupGdt*>(&m)) {
    auto* control = new QmFeatureFrameControl;
    auto* row = new QmDrwRow;
    auto* datum = new QmDrwDatum;
    datum->m_sLabel = QmString(u"A");
    datum->m_uiCode = 3;
    datum->m_pLink = first;
    row->m_pDatum = datum;
    control->m_apRows.Append(row);
    g->m_apTolerances.Append(control);
  }
}

// The markup of the table: a text or a GD&T frame, with its links or
// as it comes back with them suppressed (no item, no link).
QmCstPtr<QmMarkup> Make(bool gdt, bool links, bool flagged = true) {
  QmCstPtr<QmMarkup> m(gdt ? static_cast<QmMarkup*>(new QmMarkupGdt) : static_cast<QmMarkup*>(new QmMarkupText));
  if (auto* t = dynamic_cast<QmMarkupText*>(m.Get())) t->m_aLines = {QmString(u"R5")};
  AddLinks(*m, links, flagged);
  return m;
}

Written WriteMarkup(QmMarkup& m, uint32_t v, bool prc, bool suppressed, bool kernel, uint32_t* written) {
  QmSerializationHelper writeData(v);
  writeData.GetOptions().SetLinkedItemSuppressed(suppressed);
  if (prc || v >= 6300 || kernel) writeData.GetOptions().m_uiKernelVersion = QmKGeomGetCurrentKernelVersion();
  return Write(writeData, [&](QmSerialization& s) {
    if (prc)
      QmMarkupPRCStream::PrepareSerializationPRC(m, s);
    else
      QmMarkupNativeStream::Prepare(m, s);
    ASSERT_EQ(prc ? writeData.GetLeaderTextTables().WritePRC(s) : writeData.GetLeaderTextTables().WriteNative(s), 1u);
    *written = prc ? QmMarkupPRCStream::SerializePRC(m, s) : QmMarkupNativeStream::Write(m, s);
  });
}

QmCstPtr<QmMarkup> ReadMarkup(const Written& w, uint32_t v, bool prc, bool suppressed, bool kernel) {
  QmDeserializationHelper readData(v);
  readData.GetOptions().SetLinkedItemSuppressed(suppressed);
  if (prc || v >= 6300 || kernel) readData.GetOptions().m_uiKernelVersion = QmKGeomGetCurrentKernelVersion();
  if (prc) {
    readData.SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 0);
  }
  QmCstPtr<QmMarkup> back;
  const int ok = Read(w, readData, [&](QmDeserialization& r) {
    if (!(prc ? readData.GetLeaderTextTables().ReadPRC(r) : readData.GetLeaderTextTables().ReadNative(r))) return 0;
    return prc ? QmMarkupPRCStream::ReadPRCMarkup(r, back) : QmMarkupNativeStream::ReadNativeMarkup(r, back);
  });
  EXPECT_EQ(ok, 1) << markuptest::TraceText();
  return ok == 1 ? back : QmCstPtr<QmMarkup>();
}

}  // namespace

TEST_F(MarkupLinkSuppressionTest, LinksStayOutFromTheVersionThatKnowsTheOption) {
  struct Case {
    uint32_t version;
    bool prc;
    bool writeSuppressed;
    bool readSuppressed;
    bool linksBack;  // false: the suppressed form
    bool refused;    // the stream has no place for the links: the write fails
  };
  const Case cases[] = {
      {8137, true, true, true, false, false},    {8137, false, true, true, false, false},
      {8137, false, false, false, false, true},  {6299, false, true, true, false, false},
      {6299, false, false, false, true, false},  {5340, false, true, true, false, false},
      {5340, false, false, false, false, true},  {5340, false, true, false, false, false},
      {5339, false, true, true, false, true},    {5339, false, false, true, false, true},
      {5339, false, true, false, false, true},   {5339, false, false, false, false, true},
  };
  for (const bool gdt : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.version) + (c.prc ? " prc" : " native") + " write " + std::to_string(c.writeSuppressed) +
                   " read " + std::to_string(c.readSuppressed) + (gdt ? " gdt" : " text"));
      QmCstPtr<QmMarkup> m = Make(gdt, true);
      uint32_t written = 0;
      Written w = WriteMarkup(*m, c.version, c.prc, c.writeSuppressed, gdt, &written);
      if (c.refused) {
        EXPECT_EQ(written, 0u);
        continue;
      }
      // The native record of a link has no place for its flags: flagged
      // links are refused there, links without flags travel.
      if (!c.prc && c.version < 6300 && !c.writeSuppressed) {
        EXPECT_EQ(written, 0u);
        m = Make(gdt, true, false);
        w = WriteMarkup(*m, c.version, c.prc, c.writeSuppressed, gdt, &written);
      }
      ASSERT_EQ(written, 1u) << markuptest::TraceText();
      QmCstPtr<QmMarkup> back = ReadMarkup(w, c.version, c.prc, c.readSuppressed, gdt);
      ASSERT_NE(back.Get(), nullptr);
      EXPECT_EQ(Describe(*back), Describe(*Make(gdt, c.linksBack)));
      for (uint32_t i = 0; i < back->m_aLinkedItems.GetCount(); ++i)
        EXPECT_EQ(back->m_aLinkedItems.GetAt(i)->m_pOwner, back.Get());
    }
  }
}

// A whole file: with the option the markups' lists of linked items and the
// links of leaders and datums are left out; the file still reads whole.
TEST_F(MarkupLinkSuppressionFileTest, SuppressedLinksLeaveTheFileWithoutItems) {
  for (const bool suppressed : {false, true}) {
    SCOPED_TRACE(suppressed);
    QmCstPtr<QmMarkup> text = Make(false, true);
    QmCstPtr<QmMarkup> gdt = Make(true, true);
    QmSerializationHelper data;
    data.GetOptions().SetLinkedItemSuppressed(suppressed);
    const std::vector<QmCstPtr<QmMarkup>> back =
        markuptest::WriteAndLoadMarkups({text.Get(), gdt.Get()}, data, "prcmarkupsuppressed");
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(Describe(*back[0]), Describe(*Make(false, !suppressed)));
    EXPECT_EQ(Describe(*back[1]), Describe(*Make(true, !suppressed)));
  }
}
