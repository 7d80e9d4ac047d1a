/*
 * Lists file data once each by pointer, through a linear search; entries are only appended, so a
 * position handed out keeps naming the same file data.
 */
#include "serialization/stream/QmMultiFileContext.h"

uint32_t QmMultiFileContext::AddFileData(QmSerializationHelper* data) {
  const int32_t at = FindFileData(data);
  if (at >= 0) return static_cast<uint32_t>(at);
  m_aFileData.push_back(data);
  return static_cast<uint32_t>(m_aFileData.size() - 1);
}

int32_t QmMultiFileContext::FindFileData(const QmSerializationHelper* data) const {
  for (std::size_t i = 0; i < m_aFileData.size(); ++i)
    if (m_aFileData[i] == data) return static_cast<int32_t>(i);
  return -1;
}
