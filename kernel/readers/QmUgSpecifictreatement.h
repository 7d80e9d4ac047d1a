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
//   ExpandPrototype  no children are made: the occurrence's existing
//                    children are paired with its prototype's children
//                    (AlignChildrenWithPrototype), a parentless prototype
//                    first, then each child in turn.
//   AlignChildrenWithPrototype a child without prototype takes the first
//                    prototype child whose Ug record has the same third
//                    text (case counts) and component number; a child
//                    without such a match leaves the occurrence, and a
//                    prototype child no child uses leaves the prototype
//                    (seen by every occurrence that shares it).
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
  void ExpandPrototype(QmProductOccurrence* occurrence, QmProductOccurrence* prototype) override;
  static void AlignChildrenWithPrototype(QmProductOccurrence* occurrence, QmProductOccurrence* prototype);
  // -1 unbound, else 0.
  int32_t UpdateTree() override;
  int32_t PostTreatOccurrences() override;
  // The tessellated copies of bodies a root's own part holds beside the
  // bodies: the solid poly-B-rep items whose persistent identifier a
  // B-rep model of the part lists in its lightweight attribute leave the
  // part. Only for a Ug record without reference-set name.
  static void RemoveLightweightRepresentations(QmProductOccurrence* root);

 private:
  void ExpandBelow(QmProductOccurrence* occurrence, QmProductOccurrence* prototype, uint32_t depth);
  int32_t ResolveBelow(QmProductOccurrence* occurrence, const QmAssemblySearchData& search, uint32_t depth);
};

// A new unbound treatment owned by the caller; null when memory runs out.
QM_KERNEL_API QmSpecifictreatement* CreateQmUgSpecifictreatement();
