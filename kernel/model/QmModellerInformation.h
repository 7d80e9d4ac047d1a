#pragma once
// QmModellerInformation: which modellers (CAD systems) produced a model and
// under which name. A model file owns its record exclusively.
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
  // Empty name, no modeller type (an array of capacity 1).
  QmModellerInformation();
  // The name copied; a non-zero type becomes the only element of an array
  // of capacity 1.
  QmModellerInformation(EModellerType type, const char16_t* name);
  // Count 0; the modeller types copied into an array exactly as long as
  // the source's count; the name shared.
  QmModellerInformation(const QmModellerInformation& other);
  QmModellerInformation& operator=(const QmModellerInformation&) = delete;
  ~QmModellerInformation() override;

  // Ignores 0 and a type already present; otherwise appends.
  void AddModellerType(EModellerType type);
  // The first type, or 0 when there is none.
  EModellerType GetModellerType() const;
  const QmString& GetName() const { return m_oText; }
  void SetName(const QmString& name) { m_oText = name; }

  QmTArray<EModellerType> m_aModellerTypes;
  QmString m_oText;  // the modeller's name
};
