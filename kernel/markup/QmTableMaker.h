#pragma once
// QmTableMaker: writes a markup table as the RTF a table markup keeps: the
// content (a text with font), the rows (an array of its own) and the right
// boundary of each column in the markup's length unit. The caller opens
// the RTF group and writes any header into the content; WriteColorTable
// and WriteFontTable add the tables, WriteRows the rows and the closing
// brace, and mark the content as RTF ("TTF_RTF_CODE"). No type identity.
#include <cstdint>
#include <vector>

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

  // The content gets a row block of count empty rows (the old rows go).
  void SetRowCount(uint32_t count);
  QmTableRow* GetRow(uint32_t index) { return index < m_uiRowCount ? &m_pRows[index] : nullptr; }

  // "{\colortbl", each entry as "{entry;}", "}"; nothing for no entry. 0.
  int32_t WriteColorTable(const std::vector<QmString>& colours);
  // "{\fonttbl", the i-th name (from 1) as "{\fi name;}", "}"; nothing
  // for no name: "\f1" selects the first font. Names are written with
  // what is not ASCII escaped. 0.
  int32_t WriteFontTable(const std::vector<QmString>& fontNames);
  // "\qc", each row's RTF, "}", and the content marked as RTF. 0.
  int32_t WriteRows();

  QmStringWithFont m_sTitle;
  // Made by array new of the pool family (NewObjectArrayBlock).
  QmTableRow* m_pRows = nullptr;
  uint32_t m_uiRowCount = 0;
  QmTArray<float> m_afColumnWidths;
};
