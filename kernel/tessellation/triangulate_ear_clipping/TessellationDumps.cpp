/*
 * Keeps one on/off flag per dump and thread, and writes a dump's text to a newly created file only
 * while its flag is on.
 */
#include "tessellation/triangulate_ear_clipping/TessellationDumps.h"

#include <cstdio>

#include "qmos/File.h"

namespace kernel::tessellation {

bool& TessellationDumpSwitch(TessellationDump which) {
  thread_local bool switches[static_cast<int>(TessellationDump::kCount)] = {};
  thread_local bool none = false;
  const int i = static_cast<int>(which);
  // An index out of range gets a scratch flag, cleared at every such call, so a value written
  // through it is not seen by the next one.
  if (i < 0 || i >= static_cast<int>(TessellationDump::kCount)) {
    none = false;
    return none;
  }
  return switches[i];
}

std::string WriteTessellationDump(TessellationDump which, const char* prefix, const std::string& text) {
  if (!TessellationDumpSwitch(which)) return {};
  std::string name;
  std::FILE* file = qmos::CreateKeptTempFile(prefix, &name);
  if (file == nullptr) return {};
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const bool closed = std::fclose(file) == 0;
  // Buffered output may fail only at the close, so both results count.
  return written && closed ? name : std::string();
}

}  // namespace kernel::tessellation
