// The release of a model-file server's read data once its bodies no longer
// need it.
#include <algorithm>

#include "model/QmModelFileServer.h"
#include "serialization/topology/QmContextSerializationHelper.h"
#include "serialization/topology/QmTopoContextTable.h"
#include "topology/QmClientBrepData.h"

namespace {

constexpr uint32_t kClientBrepDataTypeId = 1000013;

// A null entity counts as not waiting, and the kind test comes before the cast because entries
// hold plain PRC base pointers.
bool IsWaitingClientBody(const QmPRCAllBase* entity) {
  return entity != nullptr && entity->IsKindOf(kClientBrepDataTypeId) &&
         !static_cast<const QmClientBrepData*>(entity)->IsTopologyLoaded();
}

}  // namespace

uint32_t QmModelFileServer::ReleaseReadData() {
  if (m_aBodyEntries.empty() || !IsWaitingClientBody(m_aBodyEntries.back().m_pEntity.Get())) {
    m_oReadData.GetTopoContextTable().Clear();
    m_oReadData.GetContextHelper().Clear();
    m_aBodyEntries.clear();
    // clear() alone keeps the vector's capacity; this asks for that memory back too.
    m_aBodyEntries.shrink_to_fit();
    return 0;
  }
  // The scan needs no bounds check: the test above showed that the last entry waits, so it stops
  // there at the latest.
  std::size_t first = 0;
  while (!IsWaitingClientBody(m_aBodyEntries[first].m_pEntity.Get())) ++first;
  std::vector<uint32_t> kept;
  for (std::size_t i = first; i < m_aBodyEntries.size(); ++i) kept.push_back(m_aBodyEntries[i].m_uiContextIndex);
  std::vector<uint32_t> released;
  // Entries may share a record, so each index is checked against both lists. With context indices
  // 4, 7, 4, 9, 7 and the first waiting body at position 3, kept is {9, 7} and released is {4}.
  for (std::size_t i = 0; i < first; ++i) {
    const uint32_t index = m_aBodyEntries[i].m_uiContextIndex;
    if (std::find(kept.begin(), kept.end(), index) == kept.end() &&
        std::find(released.begin(), released.end(), index) == released.end())
      released.push_back(index);
  }
  QmTopoContextTable& table = m_oReadData.GetTopoContextTable();
  // An entry naming a record the table never had releases nothing.
  released.erase(std::remove_if(released.begin(), released.end(),
                                [&](uint32_t index) { return index >= table.GetRecordCount(); }),
                 released.end());
  table.DeleteRecords(released);
  return 0;
}
