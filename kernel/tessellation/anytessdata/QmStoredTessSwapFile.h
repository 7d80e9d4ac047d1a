#pragma once
// QmStoredTessSwapFile: a swap file for the arrays of stored tessellations.
// The file is a new temporary file (prefix "ttf", unpredictable name,
// created exclusively and unlinked at once, so it goes when it is closed).
// Tessellations are written one after the other; LoadImage reads the whole
// file into a file image from which each tessellation reloads its arrays.
#include <cstdint>
#include <cstdio>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmFileMapMgr.h"

class QmAnyTessData;

class QM_KERNEL_API QmStoredTessSwapFile {
 public:
  QmStoredTessSwapFile() = default;
  QmStoredTessSwapFile(const QmStoredTessSwapFile&) = delete;
  QmStoredTessSwapFile& operator=(const QmStoredTessSwapFile&) = delete;
  // Closes the file (which removes it).
  ~QmStoredTessSwapFile();

  // Creates the file in the temporary directory: 0, or -1.
  int32_t Open();
  // Appends the tessellation's arrays: 0, or -1 (no file, refused or short
  // write). bytes: the running total of bytes written.
  int32_t Write(QmAnyTessData& tessellation);
  // The whole file read into a new image (count 0 handed out in image):
  // 0, or -1 when the file cannot be read.
  int32_t LoadImage(QmCstPtr<QmFileMapMgr>& image);
  uint32_t GetBytesWritten() const { return m_uiBytes; }
  std::FILE* GetStream() const { return m_pFile; }

 private:
  std::FILE* m_pFile = nullptr;
  uint32_t m_uiBytes = 0;
};
