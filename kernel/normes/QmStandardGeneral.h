#pragma once
// QmStandardGeneral: the general drafting standard, known by its name.
// Type id 1001532.
#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmTypeIdentity.h"
#include "normes/QmStandard.h"
#include "normes/QmStandardAttrib.h"
#include "transformation/QmMatrix.h"

class QM_KERNEL_API QmStandardGeneral : public QmStandard {
  QM_IDENTITY(QmStandardGeneral)

 public:
  // A null name.
  QmStandardGeneral() = default;
  QmStandardGeneral(const QmStandardGeneral&) = default;
  ~QmStandardGeneral() override;

  // Refused (200 traced, 0xFFFFFFFF) when the standard has a name already;
  // else the name is shared, 0.
  uint32_t SetName(const QmString& name);
  // 200 (traced) for null; else appended, 0.
  uint32_t AddAttribute(QmStandardAttrib* attribute);

  const QmString* GetNameString() const override { return &m_sName; }
  QmStandardAttrib* FindAttribute(const QmString& name) const override;
  QmStandardAttrib* FindAttributeExact(const QmString& name) const override;
  QmStandardAttrib* FindOrCreateAttribute(const QmString& name, uint32_t typeId) override;

  QmString m_sName;
  // The standard's attributes (entries may be null).
  std::vector<QmCstPtr<QmStandardAttrib>> m_apAttributes;

  // The marks of a standard that governs one leader of an item (see
  // QmMarkupTessParam::m_apStandards): the leader is drawn only under a
  // standard marked active and not disabled; when the standard carries an
  // own transformation, the leader's points go through it. Runtime marks,
  // not part of the stored standard nor of IsSame.
  bool m_bActive = false;
  bool m_bDisabled = false;
  bool m_bHasTransformation = false;
  QmMatrix m_oTransformation;

 protected:
  // The standard's test, then equal names and attributes.
  bool IsSameAt(const QmStandard* other, int depth) const override;
};
