#pragma once
#include <cstdint>
#include <exception>

#include "base/QmKernelExport.h"

// Thrown when a kernel buffer cannot be allocated; holds the byte count
// that was asked for. A host catches it as a std::exception.
struct QM_KERNEL_API QmuMallocException : public std::exception {
  explicit QmuMallocException(uint64_t size = 0) noexcept : m_uiSize(size) {}
  const char* what() const noexcept override;

  uint64_t m_uiSize = 0;
};
