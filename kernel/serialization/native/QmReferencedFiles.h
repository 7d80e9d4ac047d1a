#pragma once
// The total size of the files a model refers to: the file paths of the
// product information of every product definition of the model file, each
// path once, in sorted order; the sizes of those that exist are added in an
// unsigned 32-bit total (each size taken in 32 bits).
#include <cstdint>

#include "base/QmKernelExport.h"

class QmModelFile;

QM_KERNEL_API uint32_t GetReferencedFilesSize(QmModelFile& modelFile);
