/*
 * Folds errno values into the smaller Status set. Several codes share one status, as ENOENT and
 * ENOTDIR both give NotFound, and a value without its own case, such as EIO, becomes Io.
 */
#include "qmos/Status.h"

#include <cerrno>

namespace qmos {

Status StatusFromErrno(int err) {
  switch (err) {
    case 0: return Status::Ok;
    case ENOENT:
    case ENOTDIR: return Status::NotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return Status::Access;
    case EEXIST: return Status::Exists;
    case ENOSPC:
    case EDQUOT: return Status::NoSpace;
    case ENOMEM: return Status::NoMemory;
    case EINVAL:
    case ENAMETOOLONG:
    case EFAULT: return Status::Invalid;
    case EMFILE:
    case ENFILE: return Status::TooManyFiles;
    case ENOSYS:
    case ENOTSUP: return Status::Unsupported;
    default: return Status::Io;
  }
}

}  // namespace qmos
