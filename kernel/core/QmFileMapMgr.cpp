#include "core/QmFileMapMgr.h"

#include "base/CheckedAllocation.h"

namespace {
// Objects are used by one thread at a time; the counter follows that rule.
int32_t g_iLiveFileMapMgrs = 0;
}  // namespace

QmFileMapMgr::QmFileMapMgr() { ++g_iLiveFileMapMgrs; }

QmFileMapMgr::QmFileMapMgr(const QmString& path) : m_sPath(path) { ++g_iLiveFileMapMgrs; }

QmFileMapMgr::~QmFileMapMgr() {
  // Only a heap buffer can exist so far: no operation maps a file yet.
  if (m_pMappingHandle == nullptr) SafeFree(m_pView);
  m_pView = nullptr;
  --g_iLiveFileMapMgrs;
}

int32_t QmFileMapMgr::GetNumberOfInstances() { return g_iLiveFileMapMgrs; }
