#pragma once
// The authoring version of the last PRC stream whose header was read (the
// version recorded by the software that wrote the data) on the calling
// thread: 0xFFFFFFFF until a header is read there, then kept for the rest
// of the thread. The PRC header reader sets it; code that needs the version
// of the data being read without a reader at hand reads it. Reads on other
// threads keep their own. Also the library version the writers write.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmDeserialization;

// Records the version (the reader is the one whose header gave it; it may
// be null).
QM_KERNEL_API void SetVJAuthoringVersion(QmDeserialization* reader, uint32_t version);
QM_KERNEL_API uint32_t GetVJAuthoringVersion();

// The geometry library's current PRC version, the version the writers
// write (QmKGeomGetCurrentPRCVersion).
QM_KERNEL_API uint32_t GetLibraryVersion();
