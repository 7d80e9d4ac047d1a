#pragma once
// QmFeatureAtomString: an atom with a text value and a list of further
// texts. Type id 1000278.
#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmTArray.h"
#include "core/QmTypeIdentity.h"
#include "feature/QmFeatureAtom.h"

class QM_KERNEL_API QmFeatureAtomString : public QmFeatureAtom {
  QM_IDENTITY(QmFeatureAtomString)

 public:
  // The empty text "" (not a null one), no further text.
  QmFeatureAtomString();
  // The feature copy; the value and the texts of the list shared, the list
  // a block of its own.
  QmFeatureAtomString(const QmFeatureAtomString& other);
  QmFeatureAtomString& operator=(const QmFeatureAtomString&) = delete;
  // Releases the texts of the list and frees it, then the value.
  ~QmFeatureAtomString() override;
  QM_FEATURE_ATOM_CLONES(QmFeatureAtomString)
  bool HasSubFeatures() const override { return false; }
  // The list becomes a copy of the given texts (shared); null: no list.
  void SetValues(const QmString* texts, uint32_t count, bool present);

  QmString m_sValue;
  // A counted block of texts (core/QmCountedArrays.h); no block means no
  // further texts, a block of count 0 an empty list.
  QmArrayBase<QmString> m_asValues;
};
