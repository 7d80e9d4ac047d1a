#pragma once
// ZRVQVisitor: the root of the visitors that walk a model. The enter and
// leave operations per entity kind come with the visitor framework.
#include "base/QmKernelExport.h"

class QM_KERNEL_API ZRVQVisitor {
 public:
  ZRVQVisitor() = default;
  ZRVQVisitor(const ZRVQVisitor&) = delete;
  ZRVQVisitor& operator=(const ZRVQVisitor&) = delete;
  virtual ~ZRVQVisitor();
};
