#pragma once
// Shared modules (reader, writer, resource and host libraries).
//
// Only the file-name part of a module name maps: "X" or "X.dll" becomes
// "libX.so"; any directory the caller gives is kept. Matching of loaded
// modules is by base name without regard to case, a leading "lib" and the
// extension being ignored.
#include <string>
#include <string_view>

#include "qmos/Export.h"
#include "qmos/Status.h"

namespace qmos {

using ModuleHandle = void*;

// "dir\\X.dll" -> "dir/libX.so"; "X" -> "libX.so"; "libX.so" stays.
QMOS_API std::string ToModuleFileName(std::u16string_view name);

// The module of that base name already in the process, or null. Takes no
// reference: the handle stays valid only while the module stays loaded.
QMOS_API ModuleHandle FindLoadedModule(std::u16string_view name);

// Loads a module by path or bare name (a bare name goes through the
// system's search). Null on failure; the system's text is kept for
// LastModuleError().
QMOS_API ModuleHandle LoadModule(std::u16string_view pathOrName, OsError* err = nullptr);
// Loads exactly the given native path (no name mapping).
QMOS_API ModuleHandle LoadModuleNative(const std::string& nativePath, OsError* err = nullptr);
QMOS_API void* ResolveSymbol(ModuleHandle module, const char* name);
// Releases one reference.
QMOS_API void UnloadModule(ModuleHandle module);
// Full path of a loaded module (UTF-16, '/' separators): the path it was
// loaded by, made absolute, links not resolved. False when unknown.
QMOS_API bool ModuleFileName(ModuleHandle module, std::u16string& out);
// Full path of the module that contains the given address, in the same form.
QMOS_API bool ModuleFileNameOfAddress(const void* address, std::u16string& out);

// Text of the last failed load or lookup on this thread ("" when none).
QMOS_API std::u16string LastModuleError();

}  // namespace qmos
