#pragma once
// QmMappingType: how the texture coordinates of a texture definition are
// obtained: 0 unknown, 1 stored with the tessellation, 2 the surface's
// parameters, 3 by an operator (QmMappingOperator). No type identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmMappingType : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmMappingType)

 public:
  // Type 0.
  QmMappingType() = default;
  explicit QmMappingType(uint32_t mappingType) : m_uiMappingType(mappingType) {}
  QmMappingType(const QmMappingType&) = default;
  ~QmMappingType() override;

  uint32_t GetMappingType() const { return m_uiMappingType; }
  // A new copy of the same class (count 0).
  virtual QmMappingType* Clone() const;
  // The same mapping type.
  virtual bool IsEqual(const QmMappingType& other) const { return m_uiMappingType == other.m_uiMappingType; }

  uint32_t m_uiMappingType = 0;
};

// A new mapping type of the code into out (count 0, the caller takes it
// over). Returns 0.
QM_KERNEL_API int32_t CreateMappingType(uint32_t mappingType, QmMappingType*& out);
