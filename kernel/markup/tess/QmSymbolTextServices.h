#pragma once
// The rich-text drawing that the texts of custom symbols use, filled by the
// markup text layout. Null until it registers: a custom symbol then draws
// its outlines without its texts.
#include <string>

#include "base/QmKernelExport.h"

struct QmSymbolDrawContext;

struct QmSymbolTextServices {
  // Splits the text into rich text by font and draws it with its origin at
  // the context's matrix, into the context's tessellation.
  void (*drawText)(const std::u16string& text, const QmSymbolDrawContext& context) = nullptr;
};

// The process-wide table.
QM_KERNEL_API QmSymbolTextServices& SymbolTextServices();
