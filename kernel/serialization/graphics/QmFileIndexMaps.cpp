/*
 * Empties the index maps together with their companion lists, and answers bounds-checked lookups.
 */
#include "serialization/graphics/QmFileIndexMaps.h"

void QmFileIndexMaps::Clear() {
  for (auto& map : m_aMaps) map.clear();
  m_apCameras.clear();
  m_aMappingOperators.clear();
  m_apConstraints.clear();
}

int32_t QmFileIndexMaps::GetMapped(Map map, int64_t fileIndex) const {
  // Testing map first keeps m_aMaps[map] inside its array; with 3 entries, index 3 gives -1.
  if (map >= kMapCount || fileIndex < 0 || fileIndex >= static_cast<int64_t>(m_aMaps[map].size())) return -1;
  return m_aMaps[map][static_cast<std::size_t>(fileIndex)];
}
