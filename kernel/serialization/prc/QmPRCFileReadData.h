#pragma once
// QmPRCFileReadData: the name under which the model-file server, the
// client B-rep data and the out-of-core store hold the read data of a PRC
// file; it is the file read data QmDeserializationHelper and adds nothing.
#include "base/QmKernelExport.h"
#include "serialization/stream/QmDeserializationHelper.h"

class QM_KERNEL_API QmPRCFileReadData : public QmDeserializationHelper {
 public:
  using QmDeserializationHelper::QmDeserializationHelper;
  ~QmPRCFileReadData() override;
};
