#pragma once
// The width of a text run in a symbol font as the markup tessellation
// draws it: the characters the built-in glyphs know at the glyphs'
// advances, the others as font text; a custom-symbol run at its symbol's
// advance. The markup tessellation registers
// the entry; while it is null, or when it answers false, a run is
// measured as font text.
#include "base/QmKernelExport.h"

class QmFontKey;
class QmString;

struct QmSymbolRunServices {
  // unit: model units per font unit of the key; textSize: the run's
  // height in model units. False (width untouched) when the font is not a
  // symbol font with built-in glyphs, and for an unknown custom symbol.
  bool (*measureSymbolRun)(const QmFontKey& key, const QmString& fontName, const QmString& text, double unit,
                           double textSize, float characterScale, float characterSpacing, double& width) = nullptr;
};

// The process-wide table.
QM_KERNEL_API QmSymbolRunServices& SymbolRunServices();
