#pragma once
// QmLogManager: the counters of a read or write log (entities, errors,
// warnings), the base of QmReadLogManager and QmWriteLogManager.
#include <cstdint>
#include <map>
#include <utility>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmLogManager : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmLogManager)

 public:
  QmLogManager() = default;
  QmLogManager(const QmLogManager&) = delete;
  QmLogManager& operator=(const QmLogManager&) = delete;
  ~QmLogManager() override;

  // The counts of entities by kind (and by kind and type): the entities
  // and, where a count of sub-items is given (not negative), their sum
  // (the faces of the B-rep bodies written, for example).
  struct Count {
    uint32_t m_uiEntities = 0;
    uint64_t m_uiSubItems = 0;
  };
  void AddCount(uint32_t kind, uint32_t entities, int32_t subItems);
  void AddTypeCount(uint32_t kind, uint32_t type, uint32_t entities, int32_t subItems);
  // The count of the kind (of the kind and type), or null.
  const Count* GetCount(uint32_t kind) const;
  const Count* GetTypeCount(uint32_t kind, uint32_t type) const;

  uint32_t m_uiEntityCount = 0;
  uint32_t m_uiErrorCount = 0;
  uint32_t m_uiWarningCount = 0;
  uint8_t m_ucEnabled = 0;

 private:
  std::map<uint32_t, Count> m_oCounts;
  std::map<std::pair<uint32_t, uint32_t>, Count> m_oTypeCounts;
};
