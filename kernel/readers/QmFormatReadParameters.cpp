#include "readers/QmFormatReadParameters.h"

#include "core/QmCountedArrays.h"

QmReadCv5Parameters::QmReadCv5Parameters() { m_oCacheDirectory = QmString(u""); }
QmReadCv5Parameters::~QmReadCv5Parameters() = default;

QmReadDxfParameters::~QmReadDxfParameters() {
  ClearStringArray(m_aFontNames);
  ClearStringArray(m_aFontDirectories);
}

QmReadIdeasParameters::~QmReadIdeasParameters() = default;
QmReadIfcParameters::~QmReadIfcParameters() = default;
QmReadInvParameters::~QmReadInvParameters() = default;
QmReadJtParameters::~QmReadJtParameters() = default;
QmReadPdfParameters::~QmReadPdfParameters() = default;
QmReadProParameters::~QmReadProParameters() = default;
QmReadSlwParameters::~QmReadSlwParameters() = default;
QmReadSTLParameters::~QmReadSTLParameters() = default;
QmReadU3DParameters::~QmReadU3DParameters() = default;

QmReadUgParameters::~QmReadUgParameters() { ClearStringArray(m_aReferenceSets); }

QmReadWrlParameters::~QmReadWrlParameters() = default;
