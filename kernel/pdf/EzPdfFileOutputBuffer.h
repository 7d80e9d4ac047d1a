#pragma once
// The stream buffer under a PDF document's output: writes through the OS
// layer and knows its write position (the offsets of the cross-reference
// table).
#include <cstdio>
#include <streambuf>

namespace ezpdf {

class FileOutputBuffer : public std::streambuf {
 public:
  // Opens the kernel path for binary writing; IsOpen tells whether it
  // worked.
  explicit FileOutputBuffer(const char16_t* path);
  ~FileOutputBuffer() override;

  bool IsOpen() const { return m_pFile != nullptr; }
  // Flushes and closes; false when a write, the flush or the close failed
  // or the file was never open.
  bool Close();

 protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;
  pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;

 private:
  std::FILE* m_pFile = nullptr;
  std::streamoff m_iPosition = 0;
  bool m_bFailed = false;
};

}  // namespace ezpdf
