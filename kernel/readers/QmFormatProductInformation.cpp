#include "readers/QmFormatProductInformation.h"

#include "core/QmCountedArrays.h"

namespace {

// The empty text (not the null text), built anew for each member.
QmString EmptyText() { return QmString(u""); }

// A new counted block of the source's count whose slots share the
// source's entries.
template <class T>
void CopyCountedList(QmArrayBase<QmCstPtr<T>>& to, const QmArrayBase<QmCstPtr<T>>& from) {
  if (from.m_uiCount == 0) return;
  QmCstPtr<T>* block = NewCountedPtrBlock<T>(from.m_uiCount);
  for (uint32_t i = 0; i < from.m_uiCount; ++i) block[i] = from.m_pData[i];
  to.m_pData = block;
  to.m_uiCount = to.m_uiCapacity = from.m_uiCount;
}

}  // namespace

QmProductInformation3dxmlcorvel::~QmProductInformation3dxmlcorvel() = default;

QmProductInformationCatcorvel::QmProductInformationCatcorvel() {
  for (QmString& text : m_aoTexts) text = EmptyText();
}
QmProductInformationCatcorvel::~QmProductInformationCatcorvel() = default;

QmProductInformationCgrcorvel::~QmProductInformationCgrcorvel() = default;
QmProductInformationCv5corvel::~QmProductInformationCv5corvel() = default;

QmReaderIdeasAdditionalInfo::QmReaderIdeasAdditionalInfo() : m_oText(EmptyText()) {}

QmReaderIdeasAdditionalInfo::QmReaderIdeasAdditionalInfo(const QmReaderIdeasAdditionalInfo& other)
    : m_oText(other.m_oText), m_aIndexes(other.m_aIndexes), m_iLast(other.m_iLast) {
  for (int i = 0; i < 3; ++i) m_aiValues[i] = other.m_aiValues[i];
  try {
    CopyCountedList(m_aFirstEntries, other.m_aFirstEntries);
    CopyCountedList(m_aSecondEntries, other.m_aSecondEntries);
  } catch (...) {
    ClearCountedPtrArray(m_aFirstEntries);
    throw;
  }
}

QmReaderIdeasAdditionalInfo::~QmReaderIdeasAdditionalInfo() {
  ClearCountedPtrArray(m_aSecondEntries);
  ClearCountedPtrArray(m_aFirstEntries);
}

QmProductInformationIdeascorvel::QmProductInformationIdeascorvel() { SetFilePath(EmptyText()); }
QmProductInformationIdeascorvel::QmProductInformationIdeascorvel(const QmProductInformationIdeascorvel& other)
    : QmProductInformation(other), m_oAdditionalInfo(other.m_oAdditionalInfo) {}
QmProductInformationIdeascorvel::~QmProductInformationIdeascorvel() = default;

QmProductInformationInvcorvel::QmProductInformationInvcorvel(const QmProductInformationInvcorvel& other)
    : QmProductInformation(other),
      m_ucKind(other.m_ucKind),
      m_uiValue(other.m_uiValue),
      m_aFirstIndexes(other.m_aFirstIndexes),
      m_aSecondIndexes(other.m_aSecondIndexes),
      m_dTolerance(kCopyTolerance) {
  for (int i = 0; i < 16; ++i) m_aucIdentifier[i] = other.m_aucIdentifier[i];
}
QmProductInformationInvcorvel::~QmProductInformationInvcorvel() = default;

QmProductInformationJTcorvel::~QmProductInformationJTcorvel() = default;

QmProductInformationPdfcorvel::QmProductInformationPdfcorvel() : m_oText(EmptyText()) {}
QmProductInformationPdfcorvel::~QmProductInformationPdfcorvel() = default;

QmProductInformationProecorvel::QmProductInformationProecorvel(const QmProductInformationProecorvel& other)
    : QmProductInformation(other), m_oText(other.m_oText), m_pReference(other.m_pReference) {}
QmProductInformationProecorvel::~QmProductInformationProecorvel() { ClearCountedPtrArray(m_aEntries); }

QmProductInformationSdcorvel::~QmProductInformationSdcorvel() = default;
QmProductInformationSecorvel::QmProductInformationSecorvel(const QmProductInformationSecorvel& other)
    : QmProductInformation(other), m_dScale(kCopyScale) {}
QmProductInformationSecorvel::~QmProductInformationSecorvel() = default;

QmAdditionalProductInformationSlwcorvel::QmAdditionalProductInformationSlwcorvel()
    : m_oConfiguration(EmptyText()), m_oDisplayState(EmptyText()), m_oMaterial(EmptyText()) {}
QmAdditionalProductInformationSlwcorvel::~QmAdditionalProductInformationSlwcorvel() = default;

QmProductInformationSlwcorvel::~QmProductInformationSlwcorvel() = default;
QmProductInformationStepcorvel::~QmProductInformationStepcorvel() = default;
QmProductInformationTopcorvel::~QmProductInformationTopcorvel() = default;
QmProductInformationU3dcorvel::~QmProductInformationU3dcorvel() = default;
QmProductInformationUgcorvel::~QmProductInformationUgcorvel() = default;
QmProductInformationXvlcorvel::~QmProductInformationXvlcorvel() = default;
