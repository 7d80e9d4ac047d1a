#pragma once
// QmUgSpecifictreatement: the treatment of the product trees of the Ug reader.
//
//   MatchOccurrence  the candidate when both occurrences have a Ug record of
//                    their own whose second and last texts are equal (case
//                    counts); else null.
//   ResolveFilePath  the prototype chain is resolved first, deepest first;
//                    an existing file the prototype's record then names
//                    becomes the occurrence's path. -1 only when the
//                    prototype's own search fails.
//   UpdateTree       per root: the after-treatment walk, then, unless the
//                    read parameters keep hidden objects, the removal of
//                    hidden occurrences (empty leaves stay).
//   PostTreatOccurrences the views of every component are marked removed;
//                    the roots' own views stay.
#include <cstdint>

#include "readers/QmSpecifictreatement.h"

class QM_KERNEL_API QmUgSpecifictreatement : public QmSpecifictreatement {
 public:
  QmCstPtr<QmProductOccurrence> MatchOccurrence(QmProductOccurrence* occurrence,
                                                QmProductOccurrence* candidate) override;
  int32_t ResolveFilePath(QmProductOccurrence* occurrence, const QmAssemblySearchData& search) override;
  // -1 unbound, else 0.
  int32_t UpdateTree() override;
  int32_t PostTreatOccurrences() override;

 private:
  int32_t ResolveBelow(QmProductOccurrence* occurrence, const QmAssemblySearchData& search, uint32_t depth);
};

// A new unbound treatment owned by the caller; null when memory runs out.
QM_KERNEL_API QmSpecifictreatement* CreateQmUgSpecifictreatement();
