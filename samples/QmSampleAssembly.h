#pragma once
// A small real product tree built through the kernel's public classes, for
// the demo and for tests of the product structure:
//
//   Bench                  root, product information "bench.asm"
//   +- Base plate          part "Block" (the unit cube [0, 1]^3), at the origin
//   +- Column pair         sub-assembly ("column-pair.asm"), moved by (3, 0, 1)
//   |  +- Column A         part "Column" (a cylinder of radius 1, height 2)
//   |  +- Column B         the same part "Column", moved by (0, 3, 0)
//   +- Lid                 part "Block" again, moved by (0, 0, 3)
//
// The part "Column" is instanced (one part definition under two
// occurrences) and so is "Block". Each part holds one B-rep model whose
// body comes from QmSampleBodies.h; each occurrence has a name, and the
// root and the parts carry modeller attributes. Placements are Cartesian
// translations (millimetres).
#include <cstdint>
#include <vector>

#include "core/QmCstPtr.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmgBox.h"

struct QmSampleAssembly {
  QmCstPtr<QmProductOccurrence> m_pRoot;
  QmCstPtr<QmProductOccurrence> m_pBasePlate;
  QmCstPtr<QmProductOccurrence> m_pColumnPair;
  QmCstPtr<QmProductOccurrence> m_pColumnA;
  QmCstPtr<QmProductOccurrence> m_pColumnB;
  QmCstPtr<QmProductOccurrence> m_pLid;
  QmCstPtr<QmPartDefinition> m_pBlockPart;
  QmCstPtr<QmPartDefinition> m_pColumnPart;
  // Whether the parts' B-rep models hold real bodies. Without a body (or
  // without a box computed from it) a part keeps the box of its shape as
  // its cached box, as a reader stores it.
  bool m_bHasBodies = false;
};

// Builds the tree above.
QmSampleAssembly BuildSampleAssembly();

// The box of the sub-tree below an occurrence in that occurrence's frame:
// each part box carried through the locations of the occurrences on the
// way down (the eight corners of every box are placed). Occurrences
// removed from display (flag bit 6) are left out.
QmgBox ComputePlacedBox(QmProductOccurrence& occurrence);

// The origin of an occurrence's own location, (0, 0, 0) without one.
QmgVector3d LocationOrigin(QmProductOccurrence& occurrence);
