#pragma once
// QmModelFile: the root document of a model (type id 1000047, shared with
// QmFileStructure; PRC type 301). This form holds the members that the
// model file server reaches: the exclusively owned modeller information
// and the embedded generic product information. The product tree, the
// file structures and the model-file operations join with the product
// structure.
#include "base/QmKernelExport.h"
#include "core/QmPRCBase.h"
#include "core/QmTypeIdentity.h"
#include "product/QmProductInformationGeneric.h"

class QmModellerInformation;

class QM_KERNEL_API QmModelFile : public QmPRCBase {
  QM_IDENTITY(QmModelFile)

 public:
  QmModelFile() = default;
  QmModelFile(const QmModelFile&) = delete;
  QmModelFile& operator=(const QmModelFile&) = delete;
  // Deletes the modeller information.
  ~QmModelFile() override;

  // Exclusively owned (count 0xFFFFFFFF), or null.
  QmModellerInformation* m_pModellerInformation = nullptr;
  QmProductInformationGeneric m_oProductInformation;
};
