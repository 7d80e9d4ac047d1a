#pragma once
// QmStandardsMap: the table of drafting standards known to the markup
// layout. It has no type identity; its content comes with the layout.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "normes/QmStandard.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmStandardsMap : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmStandardsMap)

 public:
  QmStandardsMap() = default;
  QmStandardsMap(const QmStandardsMap&) = default;
  ~QmStandardsMap() override;

  // The index of the first entry the same as the standard (IsSame, both
  // ways), or of the standard appended when none is.
  uint32_t AddStandard(QmStandard* standard);
  // The entry at the index, null outside the table.
  QmStandard* GetStandard(int32_t index) const;
  // Every entry released.
  void Clear();

  // The session's drafting standards; standard sets refer to them by
  // position. Their readers and writers hold the session tables' lock
  // (core/QmSessionTablesLock.h).
  uint32_t GetCount() const { return static_cast<uint32_t>(m_apStandards.size()); }
  std::vector<QmCstPtr<QmStandard>> m_apStandards;
};
