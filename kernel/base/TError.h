#pragma once
// TError: the status object that file and container utilities return by
// value: a code (0 for success) and its English text.
#include <cstdint>

#include "base/QmKernelExport.h"

class QM_KERNEL_API TError {
 public:
  // Generic codes (compared with the low 24 bits of the code).
  enum : uint32_t {
    kSuccess = 0,
    kCantOpenFile = 1,
    kEndOfArchive = 2,
    kCantSeek = 3,
    kNotImplemented = 4,
    kSplitPathFailure = 5,
    kPointerNotNull = 6,
    kNullPointer = 7,
    kAllocationError = 8,
    kBadContainerSize = 9,
    kIndexOutOfBounds = 10,
    kInvalidCheckedValue = 11,
    kCantReadData = 12,
    kNotEnoughBytesWritten = 13,
  };

  explicit TError(uint32_t code = kSuccess) : m_uiCode(code) {}

  // The text of the code: the generic text of its low 24 bits when there is
  // one, else the format-specific text of the whole value, else
  // "Unmanaged error code".
  virtual const char* GetMessage() const;
  virtual ~TError();

  uint32_t GetCode() const { return m_uiCode; }
  bool IsSuccess() const { return m_uiCode == kSuccess; }

 private:
  uint32_t m_uiCode;
};
