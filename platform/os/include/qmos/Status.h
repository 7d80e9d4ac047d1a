#pragma once
#include <cstdint>

#include "qmos/Export.h"

namespace qmos {

// Result of an OS call. The kernel maps it to its own codes and texts at
// the call site; no OS error type crosses into the kernel.
enum class Status : int32_t {
  Ok = 0,
  NotFound,
  Access,
  Exists,
  NoSpace,
  Io,
  NoMemory,
  Invalid,
  Unsupported,
  TooManyFiles,
};

// errno is saved at the failing call, before anything else can change it.
struct OsError {
  Status status = Status::Ok;
  int sysErrno = 0;
  const char* call = nullptr;
};

// Maps an errno value to a Status.
QMOS_API Status StatusFromErrno(int err);

}  // namespace qmos
