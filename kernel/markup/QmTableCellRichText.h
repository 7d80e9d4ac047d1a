#pragma once
// QmTableCellRichText: a cell of a table block: its width, its merge kind
// (2 first of a vertical merge, 5 merged into the cell above), its value
// (the justification of its text: 0 left, 1 centred, 2 right) and its
// text chain with whether that text ended a line. No type identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QmBaseRichText;

class QM_KERNEL_API QmTableCellRichText : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmTableCellRichText)

 public:
  QmTableCellRichText();
  QmTableCellRichText(const QmTableCellRichText&) = delete;
  ~QmTableCellRichText() override;

  float m_fWidth = 0.0f;
  uint32_t m_uiMergeKind = 0;
  uint32_t m_uiValue = 0;
  QmCstPtr<QmBaseRichText> m_pText;
  uint8_t m_ucLineBreak = 0;
};
