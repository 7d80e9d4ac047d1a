#pragma once
// The consistency check of a B-rep body as a plain function, for the
// B-rep model's service table (entry checkConsistency of
// QmBrepDataServices.h; wired by QmTopologyServices.cpp). The checks
// themselves are members of QmBrepData, QmConnex, QmShell, QmLoop and
// QmCoEdge (QmBrepChecks.cpp, QmConsistencyChecks.cpp).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "topology/QmConsistencyReport.h"

class QmBrepData;

// QmBrepData::CheckConsistency with the low byte of options as its flags;
// report is a QmConsistencyReport* or null.
QM_KERNEL_API uint32_t QmCheckBrepDataConsistency(QmBrepData& body, uint32_t options, void* report);
