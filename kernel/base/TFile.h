#pragma once
// TFile: the kernel's abstract random-access file.
#include <cstdint>

#include "base/QmKernelExport.h"

class QM_KERNEL_API TFile {
 public:
  virtual ~TFile();
  // Moves to offset from origin (SEEK_SET, SEEK_CUR, SEEK_END); returns
  // the new position, 0 on failure.
  virtual int64_t Seek(int64_t offset, int origin) = 0;
  // Size of the file; the current position is kept.
  virtual int64_t GetLength() = 0;
  virtual int64_t GetPosition() = 0;
  // Transfer count bytes; return the bytes transferred.
  virtual uint64_t Read(uint64_t count, void* buffer) = 0;
  virtual uint64_t Write(uint64_t count, const void* buffer) = 0;

 protected:
  TFile() = default;
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;
};
