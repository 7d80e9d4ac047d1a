#pragma once
// QmProESpecifictreatement: the treatment of the product trees of the ProE reader.
//
//   ResolveFilePath  the base search first; when it fails, the newest
//                    numbered version of the missing file ("model.prt.7")
//                    among the files of the search directories becomes the
//                    record's file path.
//   UpdateTree       per root: the after-treatment walk, then, unless the
//                    read parameters keep hidden objects, the removal of
//                    hidden occurrences (empty leaves stay).
//   PostTreatOccurrences the views of every sub-assembly (each son of a
//                    root, and what lies below it) are marked removed; the
//                    roots' own views stay.
#include <cstdint>

#include "readers/QmSpecifictreatement.h"

class QmAssemblySearchData;
class QmString;

class QM_KERNEL_API QmProESpecifictreatement : public QmSpecifictreatement {
 public:
  int32_t ResolveFilePath(QmProductOccurrence* occurrence, const QmAssemblySearchData& search) override;
  // -1 unbound, else 0.
  int32_t UpdateTree() override;
  int32_t PostTreatOccurrences() override;
};

// The newest version of name + extension (extension with its dot, as
// ".prt") among the files of the search directories, compared ignoring
// case: "name.prt.N" has version N (a whole number, nothing after it),
// "name.prt" version 0; the first file of the highest version wins. 0 and
// the path, or -1 (path unchanged) when the name or the extension is empty
// or no file qualifies.
QM_KERNEL_API int32_t FindVersionedFile(QmString& path, QmAssemblySearchData& search, const QmString& name,
                                        const QmString& extension);

// A new unbound treatment owned by the caller; null when memory runs out.
QM_KERNEL_API QmSpecifictreatement* CreateQmProESpecifictreatement();
