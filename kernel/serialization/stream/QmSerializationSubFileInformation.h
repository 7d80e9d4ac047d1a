#pragma once
// QmSerializationSubFileInformation: where an entity is written among the files of a model.
// No type identity; its content comes with the PRC serialization.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmSerializationSubFileInformation : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmSerializationSubFileInformation)

 public:
  QmSerializationSubFileInformation() = default;
  QmSerializationSubFileInformation(const QmSerializationSubFileInformation&) = default;
  ~QmSerializationSubFileInformation() override;
};
