#pragma once
// Grouping of faces into shells by edge connectivity: two faces are
// connected when they hold co-edges of one edge.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"

class QmBrepData;
class QmFace;
class QmShell;

namespace QmKernelTools {

// One shell per connected group of the faces, in order of their first
// faces, each face with its orientation byte (2 past the end of
// orientations); a shell is closed when each of its edges is used by at
// least two co-edges (a seam used twice by one face counts). shells is
// emptied first. 0.
QM_KERNEL_API uint32_t BuildShellsFromFaces(const QmCountedPtrArray<QmFace>& faces,
                                            const QmTArray<uint8_t>& orientations,
                                            QmCountedPtrArray<QmShell>& shells);

// The shell keeps the connected part of its first face; every other part
// moves, in order, into a new shell (with a copy of the shell's graphics
// and additional data, its closed flag computed) returned in parts
// (emptied first). testOnly: nothing changes, and a shell that is not
// connected gives 21. 0, 200 for a null shell, or a failing step's status.
QM_KERNEL_API uint32_t SplitShellIntoConnectedShells(QmShell* shell, bool testOnly,
                                                     QmCountedPtrArray<QmShell>& parts);

// Every shell of every connex of the body split into its connected parts;
// the new shells follow the connex's existing ones. 0 or the first failing
// status.
QM_KERNEL_API uint32_t SplitBodyShells(QmBrepData* body);

}  // namespace QmKernelTools
