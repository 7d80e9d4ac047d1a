#pragma once
// QmModelFileServer: a model file that stands for another one (type id
// 1000049, PRC type 301). The operations below act on the served model
// file; one of them on a server that serves none is a broken invariant
// (QmStrongAssertFailed).
#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "model/QmModelFile.h"
#include "serialization/QmPRCFileReadData.h"
#include "serialization/QmPRCFileWriteData.h"
#include "tessellation/QmGraphicParameters.h"

class QmModellerInformation;
class QmProductInformationGeneric;

class QM_KERNEL_API QmModelFileServer : public QmModelFile {
  QM_IDENTITY(QmModelFileServer)

 public:
  // Serves no model file.
  QmModelFileServer() = default;
  // Serves the model file (counted) and marks both PRC file records.
  explicit QmModelFileServer(QmModelFile* served);
  QmModelFileServer(const QmModelFileServer&) = delete;
  QmModelFileServer& operator=(const QmModelFileServer&) = delete;
  ~QmModelFileServer() override;

  QmModelFile* GetServedModelFile() const { return m_pServed.Get(); }

  // Sets the served file's modeller information: nothing when it is the
  // one held; otherwise the held one is deleted, and the argument is kept
  // itself when nobody counts it (count 0), else a copy of it; the kept
  // record is marked exclusively owned. Null leaves none.
  void SetModellerInformation(QmModellerInformation* information);
  // The address of the served file's modeller-information member.
  QmModellerInformation** GetModellerInformationRef();
  // Assigns the served file's product information (nothing when it is
  // that very record): the common part, then the generic values, the text
  // shared.
  void SetProductInformation(const QmProductInformationGeneric& information);
  // The address of the served file's product information.
  QmProductInformationGeneric* GetProductInformation();

  QmCstPtr<QmModelFile> m_pServed;
  QmGraphicParameters m_oGraphicParameters;
  QmPRCFileWriteData m_oWriteData;
  QmPRCFileReadData m_oReadData;

 private:
  // The served model file; none is a broken invariant.
  QmModelFile& Served() const;
};
