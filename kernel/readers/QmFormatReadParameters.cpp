#include "readers/QmFormatReadParameters.h"

#include <algorithm>

#include "core/QmCountedArrays.h"

namespace {

// The block the own options are taken from: the source when it is of the
// target's format (and class), and is not the target itself; else null.
template <class T>
const T* OwnSource(const T& target, const QmReadParameters& source) {
  if (&target == &source || source.GetFormatIndex() != target.GetFormatIndex()) return nullptr;
  return dynamic_cast<const T*>(&source);
}

void CopyStringArray(QmArrayBase<QmString>& target, const QmArrayBase<QmString>& source) {
  ClearStringArray(target);
  if (source.m_uiCount == 0) return;
  target.m_pData = NewStringBlock(source.m_uiCount);
  target.m_uiCapacity = source.m_uiCount;
  for (uint32_t i = 0; i < source.m_uiCount; ++i) target.m_pData[i] = source.m_pData[i];
  target.m_uiCount = source.m_uiCount;
}

}  // namespace

QmReadCv5Parameters::QmReadCv5Parameters() { m_oCacheDirectory = QmString(u""); }
QmReadCv5Parameters::~QmReadCv5Parameters() = default;
int32_t QmReadCv5Parameters::CopyFrom(const QmReadParameters& source) {
  QmReadParameters::CopyFrom(source);
  const auto* own = OwnSource(*this, source);
  if (own == nullptr) return 0;
  const auto& s = *own;
  m_ullValue = s.m_ullValue;
  m_ucFlag0 = s.m_ucFlag0;
  m_oCacheDirectory = s.m_oCacheDirectory;
  m_ucFlag1 = s.m_ucFlag1;
  return 0;
}

QmReadDxfParameters::~QmReadDxfParameters() {
  ClearStringArray(m_aFontNames);
  ClearStringArray(m_aFontDirectories);
}
int32_t QmReadDxfParameters::CopyFrom(const QmReadParameters& source) {
  QmReadParameters::CopyFrom(source);
  const auto* own = OwnSource(*this, source);
  if (own == nullptr) return 0;
  const auto& s = *own;
  CopyStringArray(m_aFontDirectories, s.m_aFontDirectories);
  m_bFlag = s.m_bFlag;
  CopyStringArray(m_aFontNames, s.m_aFontNames);
  return 0;
}

QmReadIdeasParameters::~QmReadIdeasParameters() = default;
int32_t QmReadIdeasParameters::CopyFrom(const QmReadParameters& source) {
  QmReadParameters::CopyFrom(source);
  const auto* own = OwnSource(*this, source);
  if (own == nullptr) return 0;
  const auto& s = *own;
  m_bFlag1 = s.m_bFlag1;
  m_bFlag2 = s.m_bFlag2;
  return 0;
}

QmReadIfcParameters::~QmReadIfcParameters() = default;

QmReadInvParameters::~QmReadInvParameters() = default;
int32_t QmReadInvParameters::CopyFrom(const QmReadParameters& source) {
  QmReadParameters::CopyFrom(source);
  if (const auto* own = OwnSource(*this, source)) m_bFlag = own->m_bFlag;
  return 0;
}

QmReadJtParameters::~QmReadJtParameters() = default;
int32_t QmReadJtParameters::CopyFrom(const QmReadParameters& source) {
  QmReadParameters::CopyFrom(source);
  const auto* own = OwnSource(*this, source);
  if (own == nullptr) return 0;
  const auto& s = *own;
  m_iDetailLevel = s.m_iDetailLevel;
  m_fValue = s.m_fValue;
  return 0;
}

QmReadPdfParameters::~QmReadPdfParameters() = default;
int32_t QmReadPdfParameters::CopyFrom(const QmReadParameters& source) {
  QmReadParameters::CopyFrom(source);
  if (const auto* own = OwnSource(*this, source)) m_bFlag1 = own->m_bFlag1;
  return 0;
}

QmReadProParameters::~QmReadProParameters() = default;
int32_t QmReadProParameters::CopyFrom(const QmReadParameters& source) {
  QmReadParameters::CopyFrom(source);
  const auto* own = OwnSource(*this, source);
  if (own == nullptr) return 0;
  const auto& s = *own;
  m_bDatum = s.m_bDatum;
  m_iVisibleDatumMode = s.m_iVisibleDatumMode;
  m_oConfiguration = s.m_oConfiguration;
  std::copy(std::begin(s.m_abFlags), std::end(s.m_abFlags), m_abFlags);
  std::copy(std::begin(s.m_aiValues), std::end(s.m_aiValues), m_aiValues);
  std::copy(std::begin(s.m_abMoreFlags), std::end(s.m_abMoreFlags), m_abMoreFlags);
  m_iValue = s.m_iValue;
  std::copy(std::begin(s.m_abLastFlags), std::end(s.m_abLastFlags), m_abLastFlags);
  return 0;
}

QmReadSlwParameters::~QmReadSlwParameters() = default;
int32_t QmReadSlwParameters::CopyFrom(const QmReadParameters& source) {
  QmReadParameters::CopyFrom(source);
  const auto* own = OwnSource(*this, source);
  if (own == nullptr) return 0;
  const auto& s = *own;
  m_ucCompleteEveryConfiguration = s.m_ucCompleteEveryConfiguration;
  m_ucFlag = s.m_ucFlag;
  m_oConfiguration = s.m_oConfiguration;
  m_usValue = s.m_usValue;
  return 0;
}

QmReadSTLParameters::~QmReadSTLParameters() = default;
QmReadU3DParameters::~QmReadU3DParameters() = default;

QmReadUgParameters::~QmReadUgParameters() { ClearStringArray(m_aReferenceSets); }
int32_t QmReadUgParameters::CopyFrom(const QmReadParameters& source) {
  QmReadParameters::CopyFrom(source);
  const auto* own = OwnSource(*this, source);
  if (own == nullptr) return 0;
  const auto& s = *own;
  m_bFlag1 = s.m_bFlag1;
  m_bFlag2 = s.m_bFlag2;
  CopyStringArray(m_aReferenceSets, s.m_aReferenceSets);
  return 0;
}

QmReadWrlParameters::~QmReadWrlParameters() = default;
int32_t QmReadWrlParameters::CopyFrom(const QmReadParameters& source) {
  QmReadParameters::CopyFrom(source);
  const auto* own = OwnSource(*this, source);
  if (own == nullptr) return 0;
  const auto& s = *own;
  m_iDetailLevel = s.m_iDetailLevel;
  m_iValue = s.m_iValue;
  m_bFlag = s.m_bFlag;
  return 0;
}

QmReadIGESParameters::~QmReadIGESParameters() = default;

QmReadStepParameters::~QmReadStepParameters() = default;
int32_t QmReadStepParameters::CopyFrom(const QmReadParameters& source) {
  QmReadParameters::CopyFrom(source);
  if (const auto* own = OwnSource(*this, source)) m_bFlagAfterTable = own->m_bFlagAfterTable;
  return 0;
}

QmReadRvtParameters::~QmReadRvtParameters() = default;
int32_t QmReadRvtParameters::CopyFrom(const QmReadParameters& source) {
  QmReadParameters::CopyFrom(source);
  const auto* own = OwnSource(*this, source);
  if (own == nullptr) return 0;
  const auto& s = *own;
  std::copy(std::begin(s.m_aiValues), std::end(s.m_aiValues), m_aiValues);
  m_bFlag = s.m_bFlag;
  return 0;
}

int32_t QmReadRdmParameters::CopyFrom(const QmReadParameters& source) {
  QmReadParameters::CopyFrom(source);
  if (const auto* own = OwnSource(*this, source)) m_bFlag = own->m_bFlag;
  return 0;
}

int32_t QmReadSeParameters::CopyFrom(const QmReadParameters& source) {
  QmReadParameters::CopyFrom(source);
  if (const auto* own = OwnSource(*this, source)) m_bFlag = own->m_bFlag;
  return 0;
}
