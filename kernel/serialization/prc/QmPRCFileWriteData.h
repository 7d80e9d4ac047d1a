#pragma once
// QmPRCFileWriteData: the name under which the model-file server and its
// service entries hold the write data of a PRC file; it is the file write
// data QmSerializationHelper and adds nothing.
#include "base/QmKernelExport.h"
#include "serialization/stream/QmSerializationHelper.h"

class QM_KERNEL_API QmPRCFileWriteData : public QmSerializationHelper {
 public:
  using QmSerializationHelper::QmSerializationHelper;
  ~QmPRCFileWriteData() override;
};
