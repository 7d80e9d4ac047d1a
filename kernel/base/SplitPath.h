#pragma once
// Splitting of wide paths into directory, file name and extension.
#include "base/QmKernelExport.h"

class QmString;

// The directory (drive and folders, one trailing '/' or '\\' removed), the
// file name and the extension (without its dot) of path. Both separators
// are accepted; "X:" at the start is a drive. The extension starts at the
// last dot after the last separator. Components are cut to the C runtime's
// limits (2 units for the drive, 255 for folders, name and extension). A
// null path gives three empty texts.
QM_KERNEL_API void SplitPath(const char16_t* path, QmString& directory, QmString& name,
                             QmString& extension);
