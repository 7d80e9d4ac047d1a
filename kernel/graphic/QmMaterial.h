#pragma once
// QmMaterial: the base of the materials and texture applications; its
// fields come with the graphics subsystem. Type id 1001604.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmPRCBase.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmMaterial : public QmPRCBase {
  QM_IDENTITY(QmMaterial)

 public:
  QmMaterial() = default;
  QmMaterial(const QmMaterial&) = default;
  ~QmMaterial() override;

  // The modeller type code (EModellerType) of the material's source
  // format; 0 here.
  virtual int32_t GetFormatIndex() const { return 0; }

  // A new material (count 0) of the nearest class that has a copy of its
  // own (QmMaterialGeneric, QmMaterialCatiav5, QmMaterialProe, else
  // QmMaterial); null when the pool has no memory.
  virtual QmMaterial* Clone() const;
};
