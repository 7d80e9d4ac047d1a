#pragma once
// QmFileStructure: one file structure of a PRC model file (type id 1000047,
// shared with QmModelFile; PRC type 302). Its sections and identifiers
// come with the product structure and the PRC serialization.
#include "base/QmKernelExport.h"
#include "core/QmPRCBase.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmFileStructure : public QmPRCBase {
  QM_IDENTITY(QmFileStructure)

 public:
  QmFileStructure() = default;
  QmFileStructure(const QmFileStructure&) = delete;
  QmFileStructure& operator=(const QmFileStructure&) = delete;
  ~QmFileStructure() override;
};
