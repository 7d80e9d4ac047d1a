#include "markup/QmKRiLink.h"

#include <cstring>

#include "base/CheckedAllocation.h"
#include "base/QmuMallocException.h"
#include "qmkgeom/QmKGeomMemory.h"

QM_CHECK_IDENTITY(QmKRiLink, QmKRiMarkup);

QmKRiLink::QmKRiLink(const QmKRiLink& other)
    : QmKRiMarkup(other), m_pReference(other.m_pReference), m_ucFlag(other.m_ucFlag) {
  if (other.m_uiEntryCount != 0 && other.m_pEntries != nullptr) {
    const uint32_t bytes = CheckedMultiplyUInt32(other.m_uiEntryCount, sizeof(QmKRiLinkEntry));
    void* block = QmKGeomAllocate(bytes);
    if (block == nullptr) throw QmuMallocException{bytes};
    std::memcpy(block, other.m_pEntries, bytes);
    m_pEntries = static_cast<QmKRiLinkEntry*>(block);
    m_uiEntryCount = other.m_uiEntryCount;
  }
  m_uiFlags |= kQmKRiLinkCopied;
  m_pOwner = this;
}

QmKRiLink::~QmKRiLink() {
  ReleaseCountedPtr(m_pReference);
  QmKGeomFree(m_pEntries);
  m_pEntries = nullptr;
  m_uiEntryCount = 0;
}
