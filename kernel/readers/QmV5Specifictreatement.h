#pragma once
// QmV5Specifictreatement: the treatment of the product trees of the V5
// reader.
//   - The expansion pairs or creates children from the prototype's
//     children, carrying hidden state and style hints over.
//   - UpdateTree checks over the first root's tree whether a component
//     file is newer than the assembly recorded it: a warning once per
//     component ("RCV5:325"), the instance's children brought in line with
//     the component, children whose component failed to load (load status
//     5) dropped; then hidden and empty occurrences are pruned and every
//     part is treated: lines far longer than their part are shortened to
//     its size.
//   - A component file that the search does not find is looked for where
//     the assembly's move would have taken it, below the folders the
//     search data names only.
//   - A load request's occurrence is found in a newly read tree by the
//     document identifier, the file name and the occurrence number.
#include <map>
#include <string>

#include "readers/QmSpecifictreatement.h"

class QmgBox;
class QmRepresentationItem;

class QM_KERNEL_API QmV5Specifictreatement : public QmSpecifictreatement {
 public:
  static constexpr double kLongLine = 100000.0;

  // The occurrence of the candidate's tree that stands for the occurrence:
  // both must have V5 records of their own with the same non-void
  // document identifier and the same file name; then the first occurrence
  // of the candidate's tree, depth first, with the occurrence's number.
  QmCstPtr<QmProductOccurrence> MatchOccurrence(QmProductOccurrence* occurrence,
                                                 QmProductOccurrence* candidate) override;
  // The candidate itself or the first occurrence below it, depth first,
  // whose own V5 record has the number; an occurrence without its own V5
  // record ends the search of its subtree.
  static QmCstPtr<QmProductOccurrence> FindByOccurrenceNumber(uint32_t number, QmProductOccurrence* candidate);
  // The base search on the prototype (or external data) first; when it
  // fails, the path rebuilt from the prototype's V5 record (see
  // RebuildMovedPath), taken only when it names an existing file below one
  // of the search data's directories (IsUnderSearchDirectory). 0 found, -1
  // not.
  int32_t ResolveFilePath(QmProductOccurrence* occurrence, const QmAssemblySearchData& search) override;
  // Where a file recorded at path went when the document recorded at
  // savedPath moved to documentPath: documentPath's folder, the way up from
  // savedPath's folder to their common folders and down to path's folder,
  // then path's file name; "." and ".." folders resolved. Both separators
  // are read; the result uses this platform's. Empty when any text is
  // empty or the way leads above the root of documentPath's folder.
  static std::u16string RebuildMovedPath(const QmString& path, const QmString& savedPath, const QmString& documentPath);
  // Whether the file lies in the directory of a search item or in a folder
  // below it (whether or not the item is recursive), its "." and ".."
  // folders resolved, and neither the file nor a folder between it and
  // that directory is a link.
  static bool IsUnderSearchDirectory(const std::u16string& path, const QmAssemblySearchData& search);

  void ExpandPrototype(QmProductOccurrence* occurrence, QmProductOccurrence* prototype) override;
  void TreatPartDefinition(QmPartDefinition* part) override;
  int32_t UpdateTree() override;

  void CheckFileDates(QmProductOccurrence* occurrence, std::map<const QmProductOccurrence*, uint32_t>& reported,
                      QmFileStructureSet& dropped);
  void CheckOccurrenceFileDate(QmProductOccurrence* occurrence,
                               std::map<const QmProductOccurrence*, uint32_t>& reported, QmFileStructureSet& dropped);
  // A new child of the parent instantiating the prototype child, with one
  // such child below it for each of the prototype child's children.
  void AddChildFromPrototypeChild(QmProductOccurrence* parent, QmProductOccurrence* prototypeChild);
  // Inserts, where the prototype has a childless component with external
  // data that the occurrence lacks, an occurrence with a copy of its
  // product information.
  static void AddMissingExternalChildren(QmProductOccurrence* occurrence, QmProductOccurrence* prototype);

  static QmgBox ComputeItemsBox(const QmCountedPtrArray<QmRepresentationItem>& items);
  static uint32_t TrimLongLines(const QmCountedPtrArray<QmRepresentationItem>& items, const QmgBox& box);
  // 0 when the line was shortened to 1.1 times the box diagonal; -1 for
  // anything but a line (or, with mustBeLong, a line under kLongLine).
  static int32_t TrimLongLine(QmRepresentationItem* item, const QmgBox& box, bool mustBeLong);

 private:
  void ExpandBelow(QmProductOccurrence* occurrence, QmProductOccurrence* prototype, uint32_t depth);
  void AddChildBelow(QmProductOccurrence* parent, QmProductOccurrence* prototypeChild, uint32_t depth);
  int32_t ResolveBelow(QmProductOccurrence* occurrence, const QmAssemblySearchData& search, uint32_t depth);
  uint32_t m_uiDepth = 0;
};

// A new unbound treatment owned by the caller; null when memory runs out.
QM_KERNEL_API QmSpecifictreatement* CreateQmV5Specifictreatement();
// Whether the occurrence's file is not older than its prototype's (true
// without a prototype or a product information on either side).
QM_KERNEL_API bool stIsNotOlderThanPrototype(QmProductOccurrence* occurrence);
