/*
 * Copies a tolerance markup so that the copy refers to its own linked items, and derives its PRC
 * type from the tolerances it holds. The copy constructor first clones the tolerances, then walks
 * every frame, row, indicator and datum of the clones to redirect their links. Since its members
 * are listed by hand, a new member must be added there too.
 */
#include "markup/QmMarkupGdt.h"

#include "markup/QmDftRow.h"
#include "markup/QmDrwRow.h"
#include "markup/QmFCFIndicator.h"
#include "markup/QmFeatureFrameControl.h"

QM_CHECK_IDENTITY(QmMarkupGdt, QmMarkup);

QmMarkupGdt::QmMarkupGdt(const QmMarkupGdt& other)
    : QmMarkup(other),
      m_pTextProperties(other.m_pTextProperties),
      m_dFirstReal(other.m_dFirstReal),
      m_dSecondReal(other.m_dSecondReal) {
  for (int i = 0; i < 4; ++i) m_asTexts[i] = other.m_asTexts[i];
  for (uint32_t i = 0; i < other.m_apTolerances.GetCount(); ++i) {
    const QmTolerance* tolerance = other.m_apTolerances.GetAt(i);
    // A null entry is appended as null, so the tolerances keep their indexes.
    m_apTolerances.Append(tolerance != nullptr ? tolerance->Clone() : nullptr);
  }
  // A link to an item the source does not hold stays as it is.
  auto remap = [&](const QmMarkupLinkedItem* link) -> const QmMarkupLinkedItem* {
    // The position in the source's list selects the item in the copy's list: a link to the
    // source's item 2 becomes the copy's item 2.
    const uint32_t index = FindCountedPtrInArray(other.m_aLinkedItems, link);
    if (link == nullptr || index == kQmIndexNotFound || index >= m_aLinkedItems.GetCount()) return link;
    return m_aLinkedItems.GetAt(index);
  };
  auto remapDatum = [&](QmDrwDatum& datum) { datum.m_pLink = remap(datum.m_pLink); };
  auto remapRow = [&](QmRow* row) {
    if (auto* drawing = dynamic_cast<QmDrwRow*>(row)) drawing->ForEachDatum(remapDatum);
    // A draft row keeps datums in its nested row, so these are visited through it. A null row
    // fails both casts and is skipped.
    if (auto* draft = dynamic_cast<QmDftRow*>(row); draft != nullptr && draft->m_pNestedRow)
      draft->m_pNestedRow->ForEachDatum(remapDatum);
  };
  for (uint32_t i = 0; i < m_apTolerances.GetCount(); ++i) {
    auto* frame = dynamic_cast<QmFeatureFrameControl*>(m_apTolerances.GetAt(i));
    if (frame == nullptr) continue;
    frame->ForEachFrame([&](QmFeatureFrameControl& f) {
      for (uint32_t r = 0; r < f.m_apRows.GetCount(); ++r) remapRow(f.m_apRows.GetAt(r));
      for (uint32_t n = 0; n < f.m_apIndicators.GetCount(); ++n) {
        auto* indicator = dynamic_cast<QmFCFIndicator*>(f.m_apIndicators.GetAt(n));
        if (indicator == nullptr) continue;
        QmDrwDatum::ForEachInChain(indicator->m_pDatum.Get(), remapDatum);
        for (const QmMarkupLinkedItem*& link : indicator->m_apLinkedItems) link = remap(link);
      }
    });
  }
}

QmMarkupGdt::~QmMarkupGdt() = default;

uint32_t QmMarkupGdt::GetPRCTypeAndSubType(uint32_t& type, uint32_t& subtype) const {
  type = 9;
  subtype = 0;
  // A single frame among the tolerances is enough for subtype 1; null entries fail the cast.
  for (uint32_t i = 0; i < m_apTolerances.GetCount(); ++i)
    if (dynamic_cast<const QmFeatureFrameControl*>(m_apTolerances.GetAt(i)) != nullptr) subtype = 1;
  return 0;
}
