#pragma once
// QmStandard: the root of the stored drafting standards, trees of typed,
// named attributes the markup layout queries by name. A counted object
// with a type of its own, outside the entity roots. Type id 1001531.
//
// Names compare equal when both are null or both are non-null and equal
// unit by unit (exact, case-sensitive); a null name equals no other.
#include <cstdint>
#include <vector>

#include "base/QmString.h"

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgCountedObjectWithType.h"

class QmStandardAttrib;

class QM_KERNEL_API QmStandard : public QmgCountedObjectWithType {
  QM_IDENTITY(QmStandard)

 public:
  QmStandard() = default;
  QmStandard(const QmStandard&) = default;
  ~QmStandard() override;

  // Interchangeable with the other (the session's table then shares one
  // entry): the same type; without sub-standards of its own, nothing
  // more; else as many sub-standards, each the same as the other's at its
  // index. Trees deeper than kMaxCompareDepth are never the same.
  virtual bool IsSame(const QmStandard* other) const;
  // The standard's name; null for an unnamed kind.
  virtual const QmString* GetNameString() const { return nullptr; }
  // The first attribute of that name (FindAttributeExact: compared in
  // place); null for a kind without attributes.
  virtual QmStandardAttrib* FindAttribute(const QmString& name) const;
  virtual QmStandardAttrib* FindAttributeExact(const QmString& name) const;
  // The first attribute of that name when it is of the kind, null when it
  // is not; when none has the name, a new one of the kind (1001582 to
  // 1001588) with that name is added. Null for a kind without attributes.
  virtual QmStandardAttrib* FindOrCreateAttribute(const QmString& name, uint32_t typeId);

  // 200 (traced) for null; else appended, 0.
  uint32_t AddSubStandard(QmStandard* standard);
  QmStandard* GetSubStandard(uint32_t index) const;
  // The first sub-standard of that name.
  QmStandard* FindSubStandard(const QmString& name) const;
  // The first sub-standard of that name when it is of the kind, null when
  // it is not; when none has the name and the kind is QmStandardGeneral, a
  // new one of that name is appended.
  QmStandard* FindOrCreateSubStandard(const QmString& name, uint32_t typeId);

  // Whether two names are equal by the rule above.
  static bool NamesEqual(const QmString* a, const QmString* b);

  static constexpr int kMaxCompareDepth = 256;

  // The child standards (entries may be null).
  std::vector<QmCstPtr<QmStandard>> m_apChildren;

 protected:
  // IsSame at a depth of the comparison.
  virtual bool IsSameAt(const QmStandard* other, int depth) const;
};
