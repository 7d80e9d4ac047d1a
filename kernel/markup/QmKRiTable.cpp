/*
 * Fills a note from a table markup: a non-empty RTF title becomes the note's text, the anchor code
 * is taken over, and the return value is that of the leader building.
 */
#include "markup/QmKRiTable.h"

#include "markup/QmMarkupTable.h"

QM_CHECK_IDENTITY(QmKRiTable, QmKRiNote);

QmKRiTable::~QmKRiTable() = default;

uint32_t QmKRiTable::SetFromMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters) {
  if (!markup || !markup->IsKindOf(qm::ident::TypeOf<qm::ident::QmMarkupTable>())) return 0xFFFFFFFFu;
  const auto& table = static_cast<const QmMarkupTable&>(*markup);
  if (table.m_sTitle.IsRtf() && !table.m_sTitle.IsEmpty()) SetRichText(table.m_sTitle);
  m_uiAnchorValue = markup->m_uiOptionValue == 0xFFFFFFFFu ? 0u : markup->m_uiOptionValue;
  return BuildLeadersFromMarkup(*markup, parameters);
}
