#pragma once
// QmKRiTable: a table drawn as a note. Type id 14, kind chain 14, 7,
// 13, 1.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRiNote.h"

class QM_KERNEL_API QmKRiTable : public QmKRiNote {
  QM_IDENTITY(QmKRiTable)

 public:
  // The note defaults, flagged as a text item.
  QmKRiTable() { m_uiItemFlags |= kQmKRiTextItem; }
  // Only a table markup: its RTF text, its anchor code (none becomes 0)
  // and its leaders; 0xFFFFFFFF for any other markup.
  uint32_t SetFromMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters) override;
  QmKRiTable(const QmKRiTable&) = default;
  ~QmKRiTable() override;
};
