#pragma once
// QmAssemblySearchData: where a reader looks for the files an assembly or
// a texture names when they are not where the name points: an ordered list
// of search directories (the one added last is searched first), each
// optionally recursive and tagged with a logical name.
//
//   AddSearchDirectory  keeps the directory part of the path (so a directory
//                       is given with its trailing separator, or through a
//                       file in it) and puts the item first, unless the same
//                       directory, logical name and recursive flag is there.
//   FindFile            the path itself when it names a file; else, per item
//                       in order, the item's directory and then (when
//                       recursive) each subdirectory, depth first, parents
//                       first, holding the file name; 0 and the path found,
//                       or -1 (the result unchanged).
//   FindFilesContaining the full paths of the files under the directories
//                       whose name holds the text (ignoring case unless
//                       asked); the files are listed once, on the first
//                       call (each directory once, whichever items reach
//                       it), and later calls search that list.
//   GetSearchDirectories every directory FindFile would look in, in order.
//
// Subdirectories are followed at most kMaxSearchDepth levels deep and never
// through a link, so a directory tree that loops ends.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"

class QM_KERNEL_API QmAssemblySearchItem {
 public:
  QmAssemblySearchItem() = default;
  QmAssemblySearchItem(const QmString& directory, const QmString& logicalName, bool recursive)
      : m_oDirectory(directory), m_oLogicalName(logicalName), m_bRecursive(recursive) {}
  QmAssemblySearchItem(const QmAssemblySearchItem&) = default;
  QmAssemblySearchItem& operator=(const QmAssemblySearchItem&) = default;
  virtual ~QmAssemblySearchItem();

  QmString m_oDirectory;
  QmString m_oLogicalName;
  bool m_bRecursive = false;
};

class QM_KERNEL_API QmAssemblySearchData {
 public:
  static constexpr int kMaxSearchDepth = 64;

  QmAssemblySearchData() = default;
  QmAssemblySearchData(const QmAssemblySearchData&) = default;
  QmAssemblySearchData& operator=(const QmAssemblySearchData& other);
  virtual ~QmAssemblySearchData();

  virtual int32_t FindFile(const QmString& path, QmString& result) const;

  std::vector<QmAssemblySearchItem> m_aItems;
  // Printed as "Search in other DDNAME"; the kernel does not read it.
  bool m_bSearchInOtherLogicalNames = true;
  // The files listed by the first FindFilesContaining: full paths, names
  // and upper-case names, parallel.
  std::vector<QmString> m_aFilePaths;
  std::vector<QmString> m_aFileNames;
  std::vector<QmString> m_aUpperFileNames;
};

QM_KERNEL_API int32_t AddSearchDirectory(QmAssemblySearchData& data, const QmString& path,
                                         const QmString& logicalName, bool recursive);
QM_KERNEL_API int32_t GetSearchDirectories(const QmAssemblySearchData& data, std::vector<QmString>& directories);
QM_KERNEL_API int32_t FindFilesContaining(QmAssemblySearchData& data, const QmString& text,
                                          std::vector<QmString>& paths, bool caseSensitive);
// The report lines of the search options, through the print functions.
QM_KERNEL_API void PrintSearchOptions(const QmAssemblySearchData& data, bool printSpecificOptions,
                                      bool printDirectories);
QM_KERNEL_API void PrintSearchItem(const QmAssemblySearchItem& item, bool printDirectory, bool printLogicalName,
                                   bool printRecursive);
