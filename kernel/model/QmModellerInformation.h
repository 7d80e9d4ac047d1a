#pragma once
// QmModellerInformation: the modeller types a model file was made with and
// a text about them. A model file owns its record exclusively.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmTArray.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "model/EModellerType.h"

class QM_KERNEL_API QmModellerInformation : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmModellerInformation)

 public:
  QmModellerInformation() = default;
  // Count 0; the modeller types copied into an array exactly as long as
  // the source's count; the text shared.
  QmModellerInformation(const QmModellerInformation& other);
  QmModellerInformation& operator=(const QmModellerInformation&) = delete;
  ~QmModellerInformation() override;

  QmTArray<EModellerType> m_aModellerTypes;
  QmString m_oText;
};
