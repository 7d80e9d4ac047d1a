#pragma once
// QmPRCBaseWithFileStructure: a QmPRCBase tagged with the 128-bit
// identifier of the file structure it belongs to. It answers with
// QmPRCBase's identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmPRCBase.h"

class QM_KERNEL_API QmPRCBaseWithFileStructure : public QmPRCBase {
 public:
  QmPRCBaseWithFileStructure() = default;
  QmPRCBaseWithFileStructure(const QmPRCBaseWithFileStructure&) = default;
  // The QmPRCBase assignment, then the file-structure identifier.
  QmPRCBaseWithFileStructure& operator=(const QmPRCBaseWithFileStructure& other);
  ~QmPRCBaseWithFileStructure() override;

  // Four unsigned 32-bit words, compared first word first.
  uint32_t m_auiFileStructureId[4] = {0, 0, 0, 0};
};
