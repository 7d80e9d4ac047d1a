#pragma once
// The diagnostic dumps of the quadtree tessellator and of the ear-clipping
// triangulator. Each dump has its own switch, off unless a caller (a
// developer's test) turns it on for its thread. A dump never goes to a
// fixed name: it is written into the temporary directory under a new,
// exclusively created name (prefix + random characters) that the OS layer
// makes, so that nobody can plant a file or a link in its place.
#include <string>

#include "base/QmKernelExport.h"

namespace kernel::tessellation {

enum class TessellationDump : int {
  kEarClippingLoop = 0,   // the loop of every simple triangulation
  kEarClippingSegments,   // the loops at every pass of the enforced segments
  kQuadTreeCells,         // co-edge polylines, inner cells, enforced segments
  kQuadTreeLoops,         // the loops of the band
  kQuadTreeSegments3d,    // the enforced segments of the band in model space
  kCount
};

// The switch of one dump on the calling thread (false by default).
QM_KERNEL_API bool& TessellationDumpSwitch(TessellationDump which);
// Writes the text to a new file "<prefix>XXXXXX" in the temporary
// directory when the switch is on. The file's path, or empty when the
// switch is off or the file could not be made.
QM_KERNEL_API std::string WriteTessellationDump(TessellationDump which, const char* prefix, const std::string& text);

}  // namespace kernel::tessellation
