#include "core/QmFileMapMgr.h"

#include "base/CheckedAllocation.h"
#include "qmos/File.h"

namespace {
// Objects are used by one thread at a time; the counter follows that rule.
int32_t g_iLiveFileMapMgrs = 0;
}  // namespace

QmFileMapMgr::QmFileMapMgr() { ++g_iLiveFileMapMgrs; }

QmFileMapMgr::QmFileMapMgr(const QmString& path) : m_sPath(path) { ++g_iLiveFileMapMgrs; }

QmFileMapMgr::~QmFileMapMgr() {
  if (m_sPath.IsEmpty()) {
    SafeFree(m_pView);
  } else {
    // The file behind a path belongs to the manager: it goes with it. No
    // operation maps a view yet, so there is none to unmap.
    qmos::RemoveFile(m_sPath.GetText());
  }
  m_pView = nullptr;
  --g_iLiveFileMapMgrs;
}

int32_t QmFileMapMgr::GetNumberOfInstances() { return g_iLiveFileMapMgrs; }
