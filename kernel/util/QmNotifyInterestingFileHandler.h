#pragma once
// QmNotifyInterestingFileHandler: the base of the handlers through which a
// reader module tells its host about files worth noting; the kernel gives
// it its virtual destructor only.
#include "base/QmKernelExport.h"

class QM_KERNEL_API QmNotifyInterestingFileHandler {
 public:
  QmNotifyInterestingFileHandler();
  QmNotifyInterestingFileHandler(const QmNotifyInterestingFileHandler&) = default;
  QmNotifyInterestingFileHandler& operator=(const QmNotifyInterestingFileHandler&) = default;
  virtual ~QmNotifyInterestingFileHandler();
};
