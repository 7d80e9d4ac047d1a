#pragma once
// The 3D PDF output, as the PDF export of a model calls it: the bytes of a
// written PRC stream wrapped in a one-page PDF at a path. The PDF writer
// registers its function here when the library loads; until then the PDF
// export answers -2099 after its PRC step and writes no PDF.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmString;

struct QmPdfOutputServices {
  // The PRC bytes, their count, the caller's PDF parameters (opaque here)
  // and the path of the PDF; 0 on success.
  int32_t (*writePdf)(const uint8_t* bytes, uint32_t count, const void* parameters, const QmString& path) = nullptr;
};

// The process-wide table (the entry null until its owner registers).
QM_KERNEL_API QmPdfOutputServices& PdfOutputServices();
