#include "readers/QmInfoFastCheck.h"

#include <utility>

QmInfoFastCheck::QmInfoFastCheck(const QmInfoFastCheck& other) { Assign(other); }

QmInfoFastCheck::QmInfoFastCheck(QmInfoFastCheck&& other) noexcept {
  Assign(other);
  m_pShared = std::move(other.m_pShared);
}

QmInfoFastCheck& QmInfoFastCheck::operator=(const QmInfoFastCheck& other) {
  if (this != &other) Assign(other);
  return *this;
}

QmInfoFastCheck& QmInfoFastCheck::operator=(QmInfoFastCheck&& other) noexcept {
  if (this != &other) {
    Assign(other);
    m_pShared = std::move(other.m_pShared);
  }
  return *this;
}

QmInfoFastCheck::~QmInfoFastCheck() = default;

void QmInfoFastCheck::Assign(const QmInfoFastCheck& other) {
  if (this == &other) return;
  m_oPath = other.m_oPath;
  m_iStatus = other.m_iStatus;
  m_oText = other.m_oText;
  m_aTexts = other.m_aTexts;
  for (int i = 0; i < 4; ++i) m_aUtf8Texts[i] = other.m_aUtf8Texts[i];
  m_uiValue = other.m_uiValue;
  m_pShared = other.m_pShared;
  m_ucFlags = other.m_ucFlags;
}

QmPDFInfoFastCheck::~QmPDFInfoFastCheck() = default;
