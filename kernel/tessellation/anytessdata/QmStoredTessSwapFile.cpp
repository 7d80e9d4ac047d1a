/*
 * Keeps a stream on a temporary file to which tessellations are appended and which is later read
 * back whole into memory. Open has to come first, since Write and LoadImage answer -1 without a
 * stream. Both place the file position themselves, so they can follow each other in either order.
 */
#include "tessellation/anytessdata/QmStoredTessSwapFile.h"

#include "base/CheckedAllocation.h"
#include "qmos/File.h"
#include "tessellation/anytessdata/QmAnyTessData.h"

QmStoredTessSwapFile::~QmStoredTessSwapFile() {
  if (m_pFile != nullptr) std::fclose(m_pFile);
}

int32_t QmStoredTessSwapFile::Open() {
  if (m_pFile != nullptr) return -1;
  m_pFile = qmos::CreateTempFile(u"", "ttf");
  m_uiBytes = 0;
  return m_pFile == nullptr ? -1 : 0;
}

int32_t QmStoredTessSwapFile::Write(QmAnyTessData& tessellation) {
  if (m_pFile == nullptr) return -1;
  if (std::fseek(m_pFile, 0, SEEK_END) != 0) return -1;
  return tessellation.WriteToFile(m_pFile, &m_uiBytes);
}

int32_t QmStoredTessSwapFile::LoadImage(QmCstPtr<QmFileMapMgr>& image) {
  if (m_pFile == nullptr || std::fflush(m_pFile) != 0 || std::fseek(m_pFile, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(m_pFile);
  if (size < 0 || std::fseek(m_pFile, 0, SEEK_SET) != 0) return -1;
  QmCstPtr<QmFileMapMgr> made(new QmFileMapMgr);
  const std::size_t bytes = static_cast<std::size_t>(size);
  // An empty file still gets a one-byte buffer, while m_ullSize stays 0.
  made->m_pView = AllocateZeroed(bytes == 0 ? 1 : bytes);
  if (bytes != 0 && std::fread(made->m_pView, 1, bytes, m_pFile) != bytes) return -1;
  made->m_ullSize = bytes;
  // Assigned only after a full read, so a failed load leaves the caller's image alone.
  image = made;
  return 0;
}
