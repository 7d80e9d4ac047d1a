/*
 * Collects a table cell's text chains into lines and lays them out. AddText fills the content and
 * leaves a pending-break mark for the next call; Measure then wraps the lines to the cell's width
 * and sets the content box, inset and height. A layout state handed from cell to cell carries the
 * descent that insets depend on.
 */
#include "markup/QmTableCellRichText.h"

#include <algorithm>
#include <cmath>

#include "markup/QmBaseRichText.h"
#include "markup/QmLinesRichText.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmRichText.h"
#include "markup/QmRichTextLayoutState.h"
#include "markup/QmTableRowRichText.h"

QmTableCellRichText::QmTableCellRichText() = default;

QmTableCellRichText::~QmTableCellRichText() = default;

void QmTableCellRichText::AddText(QmBaseRichText* chain, bool newLine) {
  if (chain == nullptr) return;
  if (!m_pContent) {
    m_pContent = new QmLinesRichText;
    m_pContent->AddLine(chain);
  } else if (m_ucLineBreak != 0 || m_pContent->GetLineCount() == 0) {
    m_pContent->AddLine(chain);
  } else {
    QmBaseRichText* last = m_pContent->GetLine(m_pContent->GetLineCount() - 1);
    if (last != nullptr)
      last->AppendToChain(chain);
    else
      m_pContent->AddLine(chain);
  }
  m_ucLineBreak = newLine ? 1 : 0;
}

float QmTableCellRichText::Measure(const QmMarkupTessParam& parameters, QmRichTextLayoutState& shared) {
  if (!m_pContent) return 0.0f;
  QmMarkupTessParam wrapped(parameters);
  // A negative width wraps like its positive value.
  wrapped.m_fWrapWidth = std::fabs(m_fWidth);
  // Values above 2 leave the lines' justification as it was.
  if (m_uiValue <= 2) m_pContent->SetLinesJustification(m_uiValue);
  m_pContent->Layout(wrapped);
  m_pContent->GetLaidOutSize(m_fContentWidth, m_fContentHeight);
  if ((parameters.m_uiTextFlags & kQmTextTrimming) != 0) {
    // A reference height of 4 gives an inset of 2, so content 10 high makes the cell 14 high.
    m_fInset = GetRichTextReferenceHeight(*m_pContent, wrapped) * 0.5f;
    m_fHeight = m_fContentHeight + 2.0f * m_fInset;
  } else {
    shared.m_fDescent = std::max(shared.m_fDescent, m_pContent->GetDescent());
    m_fInset = shared.m_fDescent;
    m_fHeight = m_fContentHeight + m_fInset;
  }
  return m_fContentWidth;
}
