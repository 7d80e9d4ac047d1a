// The leader symbol of a markup's link in whole files: from the kernel
// version that shares markup parts the links name it in the file's table of
// leader symbols (two links holding one symbol hold one after the read),
// before it each link carries its own record; the native record of a link
// has no place for it and refuses it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../StartedKernelTest.h"
#include "MarkupFileSupport.h"
#include "markup/QmLeaderSymbol.h"
#include "markup/QmMarkupLinkedItem.h"
#include "markup/QmMarkupText.h"
#include "serialization/markup/QmSharedMarkupData.h"
#include "serialization/stream/QmSerializationHelper.h"

namespace {

class MarkupLinkSymbolsFileTest : public prctest::StartedKernelTest {};

// A note with three links: two holding one symbol, one without.
QmMarkupText* NoteWithLinks(QmLeaderSymbol* symbol) {
  auto* note = new QmMarkupText;
  note->m_aLines = {QmString(u"linked")};
  for (int i = 0; i < 3; ++i) {
    auto* link = new QmMarkupLinkedItem;
    link->m_pOwner = note;
    link->m_ucValue = static_cast<uint8_t>(i + 1);
    if (i < 2) link->m_pLeaderSymbol = symbol;
    note->m_aLinkedItems.Append(link);
  }
  return note;
}

TEST_F(MarkupLinkSymbolsFileTest, LinksKeepTheirLeaderSymbols) {
  const struct {
    uint32_t version;
    uint32_t kernelVersion;  // 0: the library's
  } cases[] = {{8137, 0}, {8137, QmSharedMarkupData::kKernelVersion - 1}, {7046, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + " kernel " + std::to_string(c.kernelVersion));
    QmCstPtr<QmLeaderSymbol> symbol(new QmLeaderSymbol);
    symbol->m_iKind = 3;
    symbol->m_dSize = 2.5;
    symbol->m_dAngle = 45.0;
    QmSerializationHelper data;
    data.GetOptions().m_uiVersion = c.version;
    if (c.kernelVersion != 0) data.GetOptions().m_uiKernelVersion = c.kernelVersion;
    const std::vector<QmCstPtr<QmMarkup>> back =
        markuptest::WriteAndLoadMarkups({NoteWithLinks(symbol.Get())}, data, "prcmarkuplinksymbols");
    ASSERT_EQ(back.size(), 1u);
    ASSERT_NE(back[0].Get(), nullptr);
    ASSERT_EQ(back[0]->m_aLinkedItems.GetCount(), 3u);
    const QmLeaderSymbol* first = back[0]->m_aLinkedItems.GetAt(0)->m_pLeaderSymbol.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_iKind, 3);
    EXPECT_EQ(first->m_dSize, 2.5);
    EXPECT_EQ(first->m_dAngle, 45.0);
    const QmLeaderSymbol* second = back[0]->m_aLinkedItems.GetAt(1)->m_pLeaderSymbol.Get();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->IsSame(*first));
    if (c.kernelVersion == 0) {
      EXPECT_EQ(second, first) << "one symbol, shared through the table";
    }
    EXPECT_EQ(back[0]->m_aLinkedItems.GetAt(2)->m_pLeaderSymbol.Get(), nullptr);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(back[0]->m_aLinkedItems.GetAt(i)->m_ucValue, i + 1) << i;
  }
}

TEST_F(MarkupLinkSymbolsFileTest, TheNativeRecordRefusesALinkWithASymbol) {
  // The native record of a link has no place for a symbol, flags or a
  // value: each is refused; a link without them comes back.
  const struct {
    const char* name;
    bool symbol;
    bool values;
    uint8_t flags;
  } cases[] = {{"symbol", true, false, 0}, {"values", false, true, 0}, {"flags", false, false, 4}, {"none", false, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmLeaderSymbol> symbol(c.symbol ? new QmLeaderSymbol : nullptr);
    QmMarkupText* note = NoteWithLinks(symbol.Get());
    for (uint32_t i = 0; i < note->m_aLinkedItems.GetCount(); ++i) {
      QmMarkupLinkedItem* link = note->m_aLinkedItems.GetAt(i);
      if (!c.values) link->m_ucValue = 0;
      link->m_ucFlags = c.flags;
    }
    QmSerializationHelper data;
    data.GetOptions().m_uiVersion = 6200;
    int32_t written = -100;
    const std::vector<QmCstPtr<QmMarkup>> back =
        markuptest::WriteAndLoadPartMarkups({note}, data, "prcmarkuplinksymbolsold", written);
    if (c.symbol || c.values || c.flags != 0) {
      EXPECT_EQ(written, -2099);
      continue;
    }
    ASSERT_EQ(written, 0) << markuptest::TraceText();
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->m_aLinkedItems.GetCount(), 3u);
  }
}

}  // namespace
