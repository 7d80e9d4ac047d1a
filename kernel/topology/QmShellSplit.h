#pragma once
// The split of a shell whose faces are not all connected through shared
// edges into one shell per connected part. The consistency check of a
// connex uses it under its repair flag.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"

#include "base/QmTArray.h"

class QmShell;

// The number of each face's connected part (0 for the part of the first
// non-null face, then in order of first faces; 0xFFFFFFFF for a null
// face) into labels, one per face. The number of parts.
QM_KERNEL_API uint32_t LabelConnectedFaces(QmShell& shell, QmTArray<uint32_t>& labels);

// The shell keeps the part that holds its first face; every other part
// moves, with its faces' orientation bytes and in face order, into a new
// shell (same closed flag) appended to parts. parts stays empty when the
// shell is connected. reserved: 0. Returns 0.
QM_KERNEL_API uint32_t SplitShellIntoConnectedShells(QmShell& shell, int reserved, QmCountedPtrArray<QmShell>& parts);
