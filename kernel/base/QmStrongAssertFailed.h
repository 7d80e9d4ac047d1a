#pragma once
// The fatal-invariant exit of the kernel: a failed bounds, size or null
// check throws QmStrongAssertFailed, which travels up to the boundary of
// the operation the host called. Calls that take an index (GetAt of the
// kernel's arrays, QmFace::GetLoop, QmShell::GetFace, ...) throw it for an
// index not below the count; a host catches it as a std::exception.
#include <exception>

#include "base/QmKernelExport.h"

class QM_KERNEL_API QmStrongAssertFailed : public std::exception {
 public:
  const char* what() const noexcept override;
};

[[noreturn]] QM_KERNEL_API void ThrowStrongAssertFailed();
