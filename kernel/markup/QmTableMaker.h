#pragma once
// QmTableMaker: lays out a markup table: its title with its font, its
// rows (an array of its own) and the widths of its columns. No type
// identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmStringWithFont.h"
#include "base/QmTArray.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmTableRow.h"

class QM_KERNEL_API QmTableMaker : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmTableMaker)

 public:
  // A null title, no row, no column.
  QmTableMaker() = default;
  QmTableMaker(const QmTableMaker&) = delete;
  QmTableMaker& operator=(const QmTableMaker&) = delete;
  // Frees the column widths, destroys the rows (array delete), then
  // releases the title.
  ~QmTableMaker() override;

  QmStringWithFont m_sTitle;
  // Made by array new of the pool family (NewObjectArrayBlock).
  QmTableRow* m_pRows = nullptr;
  uint32_t m_uiRowCount = 0;
  QmTArray<float> m_afColumnWidths;
};
