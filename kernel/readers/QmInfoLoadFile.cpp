#include "readers/QmInfoLoadFile.h"

#include "core/QmCountedArrays.h"
#include "readers/QmReadParameters.h"

QmInfoLoadFile::QmInfoLoadFile() : m_pReadParameters(GetCurrentReadParameters()) {}

// The file list is cleared here; the read log, the second text, the
// records and the file name then go as members.
QmInfoLoadFile::~QmInfoLoadFile() { ClearStringArray(m_aFiles); }
