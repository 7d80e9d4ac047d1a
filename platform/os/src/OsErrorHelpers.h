#pragma once
// Internal: records a failed call with its errno.
#include <cerrno>

#include "qmos/Status.h"

namespace qmos::detail {

inline Status Fail(OsError* err, const char* call, int sysErrno) {
  const Status s = StatusFromErrno(sysErrno);
  if (err != nullptr) *err = OsError{s, sysErrno, call};
  return s;
}

inline void Succeed(OsError* err) {
  if (err != nullptr) *err = OsError{};
}

}  // namespace qmos::detail
