#pragma once
// QmPRCProductTree: the part definitions (311) and product occurrences
// (310) of a tree section in PRC form; their rows of the entity factory are
// registered when the library loads (QmPRCProductTree.cpp). This class
// gives the unit pair that occurrences and the model file data share: the
// unit-from-CAD bit (whether the product information defines its unit)
// and the unit as a Double.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmProductInformation;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmPRCProductTree {
 public:
  // Without product information, the default unit and a 0 bit.
  static void WriteUnit(const QmProductInformation* information, QmSerialization& writer);
  static int ReadUnit(QmDeserialization& reader, bool& fromCad, double& unit);
};
