#include "readers/QmAssemblySearchData.h"

#include "core/QmCountedArrays.h"

QmAssemblySearchData::~QmAssemblySearchData() {
  ClearStringArray(m_aExcludedDirectories);
  ClearStringArray(m_aRecursiveDirectories);
  ClearStringArray(m_aSearchDirectories);
}

QmAssemblySearchItem::~QmAssemblySearchItem() = default;
