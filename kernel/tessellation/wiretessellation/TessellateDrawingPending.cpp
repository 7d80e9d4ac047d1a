#include "tessellation/wiretessellation/TessellateDrawing.h"

uint32_t TessellateDrawing(QmDrawing&, bool, QmProductTessellation&) { return 0xFFFFFFFFu; }
