#pragma once
// Loading a picture file into the session's pictures, undecoded: the
// format comes from the extension (".png", ".jpg", ".bmp", ".psd",
// ".tga", ".targa", ".tif", ".tiff", in any case), the bytes from the
// file found at the path, else under the directory of the reference file
// (the bare name relative to the current directory first, then the
// directory and its sub-directories, in name order), else in each given
// directory in turn.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"

// The format code of the path's extension; 0 for any other extension.
QM_KERNEL_API uint32_t GetPictureFileFormat(const QmString& path);
// Loads the file and adds it (AddEncodedPicture); its index into index.
// 20 for an extension that is not a picture's (traced); -1 when no file
// could be opened, the read came short, or there is no session; 0.
QM_KERNEL_API int32_t LoadPictureFile(const QmString& path, const QmString& referenceFile,
                                      const std::vector<QmString>& directories, uint32_t& index);
