#pragma once
// QmCategory1LineStyles: the session's table of line styles, each held
// by a counted reference. No type identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "graphic/QmCategory1LineStyle.h"

class QM_KERNEL_API QmCategory1LineStyles : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmCategory1LineStyles)

 public:
  // No style.
  QmCategory1LineStyles() = default;
  QmCategory1LineStyles(const QmCategory1LineStyles&) = default;
  // Releases every style.
  ~QmCategory1LineStyles() override;

  uint32_t GetCount() const { return m_apStyles.GetCount(); }
  // The style at index, null when out of range.
  QmCategory1LineStyle* GetStyle(uint32_t index) const {
    return index < m_apStyles.GetCount() ? m_apStyles.GetAt(index) : nullptr;
  }
  // The index of an equal style, else of an appended copy of style. The
  // file structure (null allowed) is where the copy is recorded when the
  // style tables of file structures are kept; 0xFFFF when the table is
  // full (indices are 16-bit, 0xFFFF meaning no style).
  uint16_t AddLineStyle(const QmCategory1LineStyle& style, const void* fileStructure = nullptr);

  QmCountedPtrArray<QmCategory1LineStyle> m_apStyles;
};
