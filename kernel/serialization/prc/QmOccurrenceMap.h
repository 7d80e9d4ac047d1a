#pragma once
// QmOccurrenceMap: the process-wide map from a prototype to the first
// occurrence that uses it (depth first from a model file's root
// occurrences), which the identification of occurrences consults. It
// exists between Create and Delete; Fill does nothing without it.
#include "base/QmKernelExport.h"

class QmModelFile;
class QmProductOccurrence;

class QM_KERNEL_API QmOccurrenceMap {
 public:
  // Creates the map (empty); an existing map is emptied.
  static void Create();
  static void Delete();
  static bool Exists();
  // Records, for every occurrence of the trees under the roots, itself
  // under its prototype when the prototype is not a key yet.
  static void Fill(const QmModelFile& modelFile);
  // The occurrence recorded under the prototype, or null.
  static QmProductOccurrence* Find(const QmProductOccurrence* prototype);
};
