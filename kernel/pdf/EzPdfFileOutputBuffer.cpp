/*
 * Passes bytes straight to the OS layer with no put area, so they arrive through overflow or
 * xsputn and m_iPosition counts what was accepted. One short write sets m_bFailed for good: later
 * writes and sync fail, and Close discards the temporary file instead of committing it.
 */
#include "pdf/EzPdfFileOutputBuffer.h"

#include <string>

#include "qmos/File.h"

namespace ezpdf {

FileOutputBuffer::FileOutputBuffer(const char16_t* path) {
  if (path) m_pFile = m_oOutput.Open(std::u16string_view(path));
}

FileOutputBuffer::~FileOutputBuffer() { Discard(); }

bool FileOutputBuffer::Close() {
  if (!m_pFile) return false;
  // Cleared before the outcome is known, so a second Close returns false and later writes are
  // refused.
  m_pFile = nullptr;
  if (m_bFailed) {
    m_oOutput.Discard();
    return false;
  }
  return m_oOutput.Commit() == qmos::Status::Ok;
}

void FileOutputBuffer::Discard() {
  m_pFile = nullptr;
  m_oOutput.Discard();
}

FileOutputBuffer::int_type FileOutputBuffer::overflow(int_type ch) {
  // With no put area there is nothing to flush, and success must be reported as a value other than
  // eof.
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  char c = traits_type::to_char_type(ch);
  return xsputn(&c, 1) == 1 ? ch : traits_type::eof();
}

std::streamsize FileOutputBuffer::xsputn(const char* s, std::streamsize n) {
  if (!m_pFile || m_bFailed || n <= 0) return 0;
  std::size_t written = qmos::WriteFile(m_pFile, s, static_cast<std::size_t>(n));
  // Counts the part of a short write too: 3 of 10 bytes move the position by 3, return 3 and set
  // the failure.
  m_iPosition += static_cast<std::streamoff>(written);
  if (written != static_cast<std::size_t>(n)) m_bFailed = true;
  return static_cast<std::streamsize>(written);
}

int FileOutputBuffer::sync() {
  if (!m_pFile || m_bFailed) return -1;
  return qmos::FlushFile(m_pFile) == 0 ? 0 : -1;
}

FileOutputBuffer::pos_type FileOutputBuffer::seekoff(off_type off, std::ios_base::seekdir dir,
                                                     std::ios_base::openmode which) {
  // Only the query of the write position is served.
  if (off != 0 || dir != std::ios_base::cur || !(which & std::ios_base::out) || !m_pFile)
    return pos_type(off_type(-1));
  return pos_type(m_iPosition);
}

}  // namespace ezpdf
