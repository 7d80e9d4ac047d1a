#pragma once
// The fatal-invariant exit of the kernel: a failed bounds, size or null
// check throws QmStrongAssertFailed, which travels up to the boundary of
// the operation the host called.
#include "base/QmKernelExport.h"

class QM_KERNEL_API QmStrongAssertFailed {};

[[noreturn]] QM_KERNEL_API void ThrowStrongAssertFailed();
