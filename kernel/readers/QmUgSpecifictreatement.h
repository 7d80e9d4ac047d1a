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

class QmProductInformationUgcorvel;
class QmStep;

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

  // Below the occurrence (a Ug record's): each component read from a file
  // of its own whose colour table differs from the root's is recoloured
  // from the root's table (ApplyColorIndex on its entities and the faces of
  // its bodies), and its table emptied. -1 for no occurrence, no root
  // record or an occurrence without Ug record, else 0.
  int32_t ApplyRootColors(QmProductOccurrence* occurrence);
  // An entity with a style and one CAD colour index inside the root's
  // table takes the style of that colour (a solid line of width 0.1);
  // true when it did.
  bool ApplyColorIndex(QmStep* entity) const;
  // The colour of the index in the record's table, each value clamped to 0
  // to 1; black outside the table.
  static void GetColorFromTable(const QmProductInformationUgcorvel& record, int32_t index, float colour[3]);

  // The Ug record of the root being treated (the root's own, else up its
  // prototype chain); null outside UpdateTree or for another record.
  QmProductInformationUgcorvel* m_pRootInformation = nullptr;

 private:
  int32_t ApplyRootColorsBelow(QmProductOccurrence* occurrence, uint32_t depth);
  void ExpandBelow(QmProductOccurrence* occurrence, QmProductOccurrence* prototype, uint32_t depth);
  int32_t ResolveBelow(QmProductOccurrence* occurrence, const QmAssemblySearchData& search, uint32_t depth);
};

// A new unbound treatment owned by the caller; null when memory runs out.
QM_KERNEL_API QmSpecifictreatement* CreateQmUgSpecifictreatement();
