#include "feature/QmFeatureAtomString.h"

#include "core/QmCountedArrays.h"

QM_CHECK_IDENTITY(QmFeatureAtomString, QmFeatureAtom);

QmFeatureAtomString::QmFeatureAtomString() { m_sValue = QmString(u""); }

QmFeatureAtomString::~QmFeatureAtomString() { ClearStringArray(m_asValues); }
