#pragma once
// QmNorme: a named set of drafting standards as the markup layout reads
// it (the values that decide how dimensions, tolerances and texts are
// drawn): indexes into the session's table of standards, so equal
// standards live there once. Type id 1001530.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmTArray.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QmStandard;

class QM_KERNEL_API QmNorme : public QmMemoryManageableObject {
  QM_IDENTITY(QmNorme)

 public:
  QmNorme() = default;
  // The name shared.
  explicit QmNorme(const QmString& name) : m_sName(name) {}
  QmNorme(const QmNorme&) = default;
  ~QmNorme() override;

  // The standard goes into the session's table and its index to the slot
  // (the slots before it, when new, are unset: -1). 0; 200 without a
  // session or a standard.
  uint32_t SetStandard(uint32_t slot, QmStandard* standard);
  // The first standard, in slot order, of that name; null for a null or
  // empty name, or when none has it. Unset slots and indexes outside the
  // session's table are passed over.
  QmStandard* FindStandard(const QmString& name) const;
  const QmString* GetNameString() const { return &m_sName; }

  // The set's name and its standards: positions in the session's table of
  // drafting standards (QmStandardsMap), -1 for none.
  QmString m_sName;
  QmTArray<int32_t> m_aiStandards;
};
