#pragma once
// QmPRCProductData: the product data that the standard part of a PRC
// product occurrence carries of its load state.
//
// From version 7043 that is the low five flags (default, internal,
// container, configuration, view) and a product type standing for the
// load level: 3 for a product that cannot be loaded (flag 32), else 2 for
// level -1, 4 for levels 0 to 4, 1 for level 5 and 0 for any other level.
// Below 7043 it is the internal flag alone. The kernel's block of the
// occurrence brings the level back when it holds the occurrence's product
// information, whose native record carries it.
//
// A writer checks first that a reader gives the occurrence's flags 0 to 5
// and level back as they are (GivesBack); what the record would change is
// refused rather than written otherwise.
#include <cstdint>

#include "base/QmKernelExport.h"

struct QmProductLoadState;
class QmProductInformation;
class QmProductOccurrence;
class QmSerialization;

class QM_KERNEL_API QmPRCProductData {
 public:
  // The product type written from 7043 for the state.
  static int32_t TypeOf(const QmProductLoadState& state);
  // The state of the standard part read from 7043: the flag word becomes
  // flags, the level -2, then type 1 gives level 5, 2 level -1, 3 flag 32,
  // 4 level 4.
  static void Apply(QmProductLoadState& state, uint32_t flags, int32_t type);
  // True when a reader of the writer's version gives the occurrence's
  // flags 0 to 5 and its load level back as they are. Always true in the
  // single-structure form, which carries no product data of its own.
  // With kernelBlockRead false the reader is taken to keep the kernel's
  // block unread, so that its product information brings nothing back.
  static bool GivesBack(const QmProductOccurrence& occurrence, const QmSerialization& writer,
                        bool kernelBlockRead = true);
  // The unit the standard part carries of a product information (a
  // generic record's defaults without one): true when the record defines
  // it, else unit holds the class's value.
  static bool UnitOf(const QmProductInformation* information, double& unit);
};
