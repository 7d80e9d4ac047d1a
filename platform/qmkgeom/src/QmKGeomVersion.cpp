/*
 * Returns the version constants; the authoring version is the kernel version, not its own
 * constant.
 */
#include "qmkgeom/QmKGeomVersion.h"

uint32_t QmKGeomGetCurrentPRCVersion() { return kQmKGeomCurrentPRCVersion; }
uint32_t QmKGeomGetCurrentKernelVersion() { return kQmKGeomCurrentKernelVersion; }
uint32_t QmKGeomGetCurrentAuthoringVersion() { return QmKGeomGetCurrentKernelVersion(); }
