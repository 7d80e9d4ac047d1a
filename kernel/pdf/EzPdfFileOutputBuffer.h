#pragma once
// The stream buffer under a PDF document's output: writes through the OS
// layer and knows its write position (the offsets of the cross-reference
// table). The bytes go to a temporary file beside the path, which becomes
// the file at the path only when Close succeeds (qmos/ReplacementFile.h):
// a document cut short never stands under the path, and a file that was
// there stays as it was.
#include <cstdio>
#include <streambuf>

#include "qmos/ReplacementFile.h"

namespace ezpdf {

class FileOutputBuffer : public std::streambuf {
 public:
  // Opens the temporary file for the kernel path; IsOpen tells whether it
  // worked.
  explicit FileOutputBuffer(const char16_t* path);
  // Gives up what was not closed.
  ~FileOutputBuffer() override;

  bool IsOpen() const { return m_pFile != nullptr; }
  // Flushes, closes and puts the file at the path; false (and nothing at
  // the path changed) when a write, the flush, the close or the rename
  // failed or the file was never open.
  bool Close();
  // Closes and removes the temporary file.
  void Discard();

 protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;
  pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;

 private:
  qmos::ReplacementFile m_oOutput;
  std::FILE* m_pFile = nullptr;
  std::streamoff m_iPosition = 0;
  bool m_bFailed = false;
};

}  // namespace ezpdf
