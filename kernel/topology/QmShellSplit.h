#pragma once
// The split of a shell whose faces are not all connected through shared
// edges into one shell per connected part. The consistency check of a
// connex uses it under its repair flag.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"

class QmShell;

// The shell keeps the part that holds its first face; every other part
// moves, with its faces' orientation bytes and in face order, into a new
// shell (same closed flag) appended to parts. parts stays empty when the
// shell is connected. reserved: 0. Returns 0.
QM_KERNEL_API uint32_t SplitShellIntoConnectedShells(QmShell& shell, int reserved, QmCountedPtrArray<QmShell>& parts);
