#pragma once
// Removal of small cylindrical through holes (drill holes) from a B-rep
// body: QmBrepData::RemoveHoles. The plain function below is the entry of
// the removeHoles slot of BrepDataServices() (wired in
// QmTopologyServices.cpp); the B-rep model calls it when NQJ_REMOVE_HOLES
// holds a size.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;

// body.RemoveHoles(maximumRadius).
QM_KERNEL_API uint32_t RemoveHolesOfBody(QmBrepData& body, double maximumRadius);
