/*
 * Fills in the two versions that have no default in the class; the flags start cleared.
 */
#include "serialization/QmPRCWriteOptions.h"

#include "qmkgeom/QmKGeomVersion.h"

QmPRCWriteOptions::QmPRCWriteOptions()
    : m_uiVersion(QmKGeomGetCurrentPRCVersion()), m_uiKernelVersion(QmKGeomGetCurrentKernelVersion()) {}

QmPRCWriteOptions::QmPRCWriteOptions(uint32_t version) : m_uiVersion(version), m_uiKernelVersion(version) {}
