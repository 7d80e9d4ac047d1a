#include "readers/QmReadLogManager.h"

#include "base/MessageCatalogue.h"

QmReadLogManager::~QmReadLogManager() {
  ReleaseMessageFiles();
  m_aRecords.SetCapacity(0);
}
