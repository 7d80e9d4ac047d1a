#include "model/QmModelFileServer.h"

#include "base/QmStrongAssertFailed.h"
#include "model/QmModellerInformation.h"
#include "product/QmProductInformationGeneric.h"

QM_CHECK_IDENTITY(QmModelFileServer, QmModelFile);

QmModelFileServer::QmModelFileServer(QmModelFile* served) : m_pServed(served) {
  m_oWriteData.m_ucServesModelFile = 1;
  m_oReadData.m_ucServesModelFile = 1;
}

QmModelFileServer::~QmModelFileServer() = default;

QmModelFile& QmModelFileServer::Served() const {
  if (!m_pServed) ThrowStrongAssertFailed();
  return *m_pServed;
}

void QmModelFileServer::SetModellerInformation(QmModellerInformation* information) {
  QmModelFile& served = Served();
  if (served.m_pModellerInformation == information) return;
  if (served.m_pModellerInformation != nullptr) {
    served.m_pModellerInformation->m_uiCount = 0;
    delete served.m_pModellerInformation;
    served.m_pModellerInformation = nullptr;
  }
  if (information == nullptr) return;
  QmModellerInformation* kept =
      information->m_uiCount == 0 ? information : new QmModellerInformation(*information);
  kept->m_uiCount = kQmgExclusiveCount;
  served.m_pModellerInformation = kept;
}

QmModellerInformation** QmModelFileServer::GetModellerInformationRef() {
  return &Served().m_pModellerInformation;
}

void QmModelFileServer::SetProductInformation(const QmProductInformationGeneric& information) {
  QmProductInformationGeneric& target = Served().m_oProductInformation;
  if (&target == &information) return;
  // The common part of every product information.
  target.SetFilePath(information.GetFilePath());
  target.m_uiDefinedKeys = information.m_uiDefinedKeys;
  target.m_oValues = information.m_oValues;
  target.m_oText = information.m_oText;
}

QmProductInformationGeneric* QmModelFileServer::GetProductInformation() {
  return &Served().m_oProductInformation;
}
