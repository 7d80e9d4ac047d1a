#pragma once
// The writer plug-in table: one writer function per exportable entity kind
// (writers/QmWriterEntityKinds.def), filled from the writer module of a
// format (writers/QmWriterFormats.def). A module exports its functions
// under the names Qm<Kind>Writer<Suffix>; an entity's WriteByPlugin calls
// the function of its kind with the entity and the caller's option block
// and returns its result unchanged. An entry that no module fills holds
// the default writer function, which writes nothing and returns -1.
//
// The table and the module it came from are replaced as one: a load builds
// a complete new table and puts it in place only when it succeeded, so a
// failed load leaves the table as it was; a call takes the table in force
// when it starts and keeps its module loaded until it returns, so a load
// or a reset on another thread never pulls a module out from under a
// running writer function.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmString;
class QmStep;
class QmModelFileWriterData;

// Every writer function. The entity is passed as the root class of its
// family: a QmStep* for every class of the QmStep family, else the
// QmModelFile*, QmRgbColors*, QmTransformation3d* or QmNewPureFace*.
using QmWriterFunction = int32_t (*)(void* entity, QmModelFileWriterData* writerData);

enum class QmWriterKind : uint16_t {
#define QM_WRITER_KIND(Kind) Kind,
#include "writers/QmWriterEntityKinds.def"
};

inline constexpr uint16_t kQmWriterKindCount = 0
#define QM_WRITER_KIND(Kind) +1
#include "writers/QmWriterEntityKinds.def"
    ;

// Format indices of the loader table: 0 to kQmWriterFormatCount - 1.
inline constexpr int32_t kQmWriterFormatCount = 58;

// Status of a load that did not change the table: no loader for the format,
// a module that cannot be loaded, or one that exports none of the format's
// functions.
inline constexpr int32_t kQmWriterLoadFailed = -2;

// Loads the writer module at path (a file name or a path; a module of that
// file name already loaded is reused, else the host directory is tried
// before the system's search) and fills the table from it through the
// format's loader. 0 on success; kQmWriterLoadFailed, with the table
// unchanged, on failure. A module that exports only some of the format's
// functions loads; the missing kinds keep the default function.
QM_KERNEL_API int32_t LoadWriterModule(int32_t formatIndex, const QmString& path);

// Puts the default writer function in every entry and lets the module go
// (unloaded once no writer function of it is running). Returns 0.
QM_KERNEL_API int32_t ResetWriterFunctions();

// The format index of the module in force, or -1 when none is loaded.
QM_KERNEL_API int32_t GetLoadedWriterFormat();

// The module function's name for a kind and a format ("QmBrepModelWriterGltf");
// empty when the format has no loader or the loader does not resolve the kind.
QM_KERNEL_API void GetWriterFunctionName(QmWriterKind kind, int32_t formatIndex, QmString& name);

// The kind whose entry a QmStep writes through: that of its class, else of
// its nearest ancestor that has one.
QM_KERNEL_API QmWriterKind WriterKindOf(const QmStep& entity);

// Calls the entry of kind with the entity and the option block and returns
// the function's result.
QM_KERNEL_API int32_t CallWriterFunction(QmWriterKind kind, void* entity, QmModelFileWriterData* writerData);
