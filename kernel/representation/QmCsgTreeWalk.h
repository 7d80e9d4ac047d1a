#pragma once
// Walking a CSG operand tree through the operands of its boolean results
// (QmCsgBooleanOperand::GetFirstOperand and GetSecondOperand). Operands are
// shared between trees and may appear more than once in one tree: the walk
// visits each distinct operand once, and a tree that loops back on itself
// (built without the checks of QmBooleanResult) ends the walk instead of
// running for ever.
#include <cstdint>
#include <functional>

#include "base/QmKernelExport.h"

class QmCsgBooleanOperand;

// Calls visit on every distinct operand reachable from root, parents
// before children and first operands before second ones. visit returns
// false to stop the walk. Returns the number of operands visited (0 for a
// null root).
QM_KERNEL_API uint32_t VisitCsgOperands(QmCsgBooleanOperand* root,
                                        const std::function<bool(QmCsgBooleanOperand&)>& visit);

// Whether target is root itself or reachable from it.
QM_KERNEL_API bool CsgTreeReaches(const QmCsgBooleanOperand* root, const QmCsgBooleanOperand* target);
