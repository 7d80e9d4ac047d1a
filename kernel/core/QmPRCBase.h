#pragma once
// QmPRCBase: an entity that keeps its name and identifiers inline (graphics
// tables, line styles, model files, file structures, topology contexts,
// materials). Type id 1000044, kind of itself only.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmPRCAllBase.h"
#include "core/QmTypeIdentity.h"

class QmStep;

class QM_KERNEL_API QmPRCBase : public QmPRCAllBase {
  QM_IDENTITY(QmPRCBase)

 public:
  // No name, identifiers 0.
  QmPRCBase() = default;
  // Count 0, a clone of the additional data, a copy of the name.
  QmPRCBase(const QmPRCBase& other);
  // Nothing for self-assignment. Otherwise leaves its fathers first, then
  // takes the source's additional data, a copy of its name and its
  // identifiers.
  QmPRCBase& operator=(const QmPRCBase& other);
  ~QmPRCBase() override;

  // Same object; or the very same additional-data array (or both none),
  // equal names and equal identifiers.
  bool operator==(const QmPRCBase& other) const;
  bool operator!=(const QmPRCBase& other) const { return !(*this == other); }

  const char16_t* GetName() const override { return m_pName; }
  // A null text leaves the name null; any other text (also empty) is copied.
  void SetName(const QmString& name) override;
  void SetNameW(const char16_t* name) override;
  QmString& GetNameString(QmString& out) const override;
  bool HasName() const override { return GetName() != nullptr; }

  uint32_t PrepareSerializationPRC(QmSerialization& writer) override;
  uint32_t DeserializePRC(QmDeserialization& reader) override;

  // Takes a QmStep's base content: its identifiers and name when it has a
  // graphics block, then a clone of its additional data when it has some.
  // Returns 0.
  uint32_t CopyFromStep(const QmStep& source);

  char16_t* m_pName = nullptr;
  uint32_t m_uiCADIdentifier = 0;
  uint32_t m_uiCADPersistentIdentifier = 0;
  uint32_t m_uiPRCUniqueIdentifier = 0;
};
