#pragma once
// QmOccurrenceGraphicsMap: the graphics record that applies to a product
// occurrence, chosen along its prototype chain, which the identification
// of occurrences consults beside the occurrence map (QmOccurrenceMap).
//
// Fill (only while the occurrence map exists) records, for every
// occurrence of the trees under the model's roots, the occurrence of its
// prototype chain whose graphics apply: walking the chain from the
// occurrence (depth 0) with the product information that applies to it,
// an occurrence at the depth of the last choice is chosen; a deeper one
// only when it has sons, its product information's name differs from the
// current one (without regard to case) and its (file time, file size) pair
// is greater, signed, the time first. The depth of the last choice carries
// from an occurrence to its sons.
//
// Get gives a new copy of the graphics that apply to an occurrence, by the
// source format index of its product information: 3, the record chosen by
// Fill; 5, the record of the son that has the occurrence's prototype among
// the sons of the occurrence recorded in the occurrence map under the
// prototype of the occurrence's parent (when there is one other than the
// parent); otherwise, and when nothing was recorded, the occurrence's own.
// Null without a record. The map holds its occurrences until Clear (or the
// next Fill).
#include "base/QmKernelExport.h"

class QmGraphics;
class QmModelFile;
class QmProductOccurrence;

class QM_KERNEL_API QmOccurrenceGraphicsMap {
 public:
  static void Fill(const QmModelFile& modelFile);
  static void Clear();
  static QmGraphics* Get(QmProductOccurrence& occurrence);
};
