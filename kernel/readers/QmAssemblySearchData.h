#pragma once
// QmAssemblySearchData: where a reader looks for the files an assembly
// refers to: the root directory pair, whether to search recursively
// (true when new) and three lists of directories.
#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmTArray.h"

// A pair of texts (null when new).
struct QmStringPair {
  QmString m_oFirst;
  QmString m_oSecond;
};

class QM_KERNEL_API QmAssemblySearchData {
 public:
  QmAssemblySearchData() = default;
  QmAssemblySearchData(const QmAssemblySearchData&) = delete;
  QmAssemblySearchData& operator=(const QmAssemblySearchData&) = delete;
  // Releases the three directory lists, then the root pair.
  virtual ~QmAssemblySearchData();

  QmStringPair m_oRoot;
  bool m_bRecursive = true;
  QmArrayBase<QmString> m_aSearchDirectories;
  QmArrayBase<QmString> m_aRecursiveDirectories;
  QmArrayBase<QmString> m_aExcludedDirectories;
};

// One place searched: a directory and its alias, and whether it is
// searched recursively.
class QM_KERNEL_API QmAssemblySearchItem {
 public:
  QmAssemblySearchItem() = default;
  QmAssemblySearchItem(const QmAssemblySearchItem&) = default;
  QmAssemblySearchItem& operator=(const QmAssemblySearchItem&) = default;
  virtual ~QmAssemblySearchItem();

  QmString m_oDirectory;
  QmString m_oAlias;
  uint8_t m_ucRecursive = 0;
};
