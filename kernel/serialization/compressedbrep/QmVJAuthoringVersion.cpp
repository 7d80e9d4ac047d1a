#include "serialization/compressedbrep/QmVJAuthoringVersion.h"

#include "qmkgeom/QmKGeomVersion.h"

namespace {

// Set by the file reader of the calling thread.
thread_local uint32_t g_uiAuthoringVersion = 0xFFFFFFFFu;

}  // namespace

void SetVJAuthoringVersion(QmDeserialization*, uint32_t version) { g_uiAuthoringVersion = version; }

uint32_t GetVJAuthoringVersion() { return g_uiAuthoringVersion; }

uint32_t GetLibraryVersion() { return QmKGeomGetCurrentPRCVersion(); }
