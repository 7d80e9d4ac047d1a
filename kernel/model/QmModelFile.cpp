#include "model/QmModelFile.h"

#include "model/QmModellerInformation.h"

QM_CHECK_IDENTITY(QmModelFile, QmPRCBase);

QmModelFile::~QmModelFile() {
  if (m_pModellerInformation != nullptr) {
    m_pModellerInformation->m_uiCount = 0;
    delete m_pModellerInformation;
    m_pModellerInformation = nullptr;
  }
}
