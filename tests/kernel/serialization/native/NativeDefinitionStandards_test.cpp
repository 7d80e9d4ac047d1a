// A native product definition in full: the drafting standards it follows
// travel with it, and the items it holds are counted in the read log of
// the reader's status record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../GraphicsStreamSupport.h"
#include "model/QmModelFile.h"
#include "normes/QmNorme.h"
#include "product/QmProductDefinition.h"
#include "readers/QmInfoLoadFile.h"
#include "readers/QmReadLogManager.h"
#include "representation/QmCurve.h"
#include "representation/QmPoint.h"
#include "serialization/native/QmNativeProductDefinition.h"

namespace {

using NativeDefinitionStandardsTest = gfxtest::SessionTest;

// GetText can return null, and building a std::u16string from a null pointer is undefined, so null
// is turned into an empty string.
std::u16string Text(const QmString& s) { return s.GetText() != nullptr ? std::u16string(s.GetText()) : u""; }

TEST_F(NativeDefinitionStandardsTest, DraftingStandardsAndItemsReadBack) {
  // standardKept differs from standard only in the 6004 row: the definition has a standard when
  // written but none after reading, and the rest must still read back.
  const struct {
    uint32_t version;
    bool standard;
    bool standardKept;
  } cases[] = {
      {6100, true, true},    // after the standards came in
      {6100, false, false},  // a definition that follows none
      {6004, true, false},   // too old to carry them
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << " standard " << c.standard);
    QmModelFile model;
    QmCstPtr<QmProductDefinition> written(new QmProductDefinition);
    written->SetNameW(u"part");
    // The temporary pointer gives up its reference at the end of the statement, which leaves the
    // curve to the definition.
    written->AddRepresentationItem(QmCstPtr<QmCurve>(new QmCurve).Get());
    written->AddRepresentationItem(QmCstPtr<QmCurve>(new QmCurve).Get());
    if (c.standard) {
      QmCstPtr<QmNorme> standard(new QmNorme);
      standard->m_sName = QmString(u"ISO");
      written->m_pDraftingStandard = standard.Get();
    }
    QmSerializationHelper writeData(c.version);
    const gfxtest::Written bytes = gfxtest::Write(writeData, [&](QmSerialization& w) {
      // Prepare goes over the definition first, with the same writer and write data that Write
      // then uses.
      QmNativeProductDefinition::Prepare(*written, w);
      QmNativeProductDefinition::Write(*written, model, w);
    });
    // Must be the version used for writing, since that decides whether a standard is in the
    // stream.
    QmDeserializationHelper readData(c.version);
    QmInfoLoadFile status;
    QmCstPtr<QmProductDefinition> read(new QmProductDefinition);
    uint32_t typeId = 0;
    ASSERT_EQ(gfxtest::Read(bytes, readData,
                            [&](QmDeserialization& r) {
                              // Set before anything is read, because the items are counted in this
                              // record's log while Read runs.
                              r.SetStatusRecord(&status);
                              // Write puts the type id ahead of the content and Read starts after
                              // it, so the id is consumed here. A failure returns 0, which the
                              // assertion tells apart from the 1 of a full read.
                              if (!r.ReadTypeId(&typeId)) return 0;
                              return QmNativeProductDefinition::Read(*read, model, r);
                            }),
              1);
    EXPECT_EQ(typeId, QmNativeProductDefinition::kTypeId);
    ASSERT_EQ(read->m_aRepresentationItems.GetCount(), 2u);
    ASSERT_EQ(read->m_pDraftingStandard.Get() != nullptr, c.standardKept);
    if (c.standardKept) { EXPECT_EQ(Text(read->m_pDraftingStandard->m_sName), u"ISO"); }
    const QmLogManager::Count* curves = status.m_oReadLog.GetCount(QmReadLogManager::kCurveItems);
    ASSERT_NE(curves, nullptr);
    // The status record is new for each case, so the count stays 2 and does not grow to 4 and 6.
    EXPECT_EQ(curves->m_uiEntities, 2u);
  }
}

}  // namespace
