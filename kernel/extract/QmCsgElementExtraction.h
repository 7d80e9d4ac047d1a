#pragma once
// The items CSG primitives are built from (rounded, tilted and offset faces,
// bounding surfaces, imported parts): copies of them, labelled with their
// role and the primitive's values. Part of the CSG operands' registered
// parameter extraction.
#include <cstdint>

class QmCsgBooleanOperand;
class QmExtractParameters;

// Fills the request's result array (emptied first) for a primitive that
// references items. false when the operand is of no such kind (status
// untouched); otherwise status is 0, -1 for an imported solid without
// occurrence, 200 for a primitive that lacks an item it must hold (what
// was appended before stays).
bool ExtractCsgReferencedElements(QmCsgBooleanOperand& operand, QmExtractParameters& parameters,
                                  uint32_t& status);
