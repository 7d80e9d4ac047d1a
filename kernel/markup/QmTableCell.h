#pragma once
// QmTableCell: a cell of a markup table as a reader describes it: a value
// of the reader's own, the cell's text (written into the table's RTF as it
// is) and its merge flags. Type id 1000661.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmTableCell : public QmMemoryManageableObject {
  QM_IDENTITY(QmTableCell)

 public:
  // Starts a horizontal merge: the following cells flagged kMergeRight
  // belong to it.
  static constexpr uint16_t kMergeStart = 0x100;
  static constexpr uint16_t kMergeRight = 0x200;
  // Starts a vertical merge; continues one.
  static constexpr uint16_t kMergeDownStart = 0x400;
  static constexpr uint16_t kMergeDown = 0x800;

  // Value 0, null text, no flags.
  QmTableCell() = default;
  QmTableCell(const QmTableCell&) = default;
  QmTableCell& operator=(const QmTableCell&) = default;
  ~QmTableCell() override;

  // A new cell with the same value, text (shared) and flags.
  virtual QmTableCell* Clone() const;

  uint64_t m_ullValue = 0;
  QmString m_sText;
  uint16_t m_usFlags = 0;
};
