#pragma once
// Debug dumps of B-rep data: any representation item, a list of bodies or
// a list of vertices wrapped into a minimal model file and written as a
// PRC file, and a text listing the orientation flags of every face, loop
// and co-edge of a body. Each dump writes only to the path its caller
// gives, used as a file name (never expanded or run); the file appears
// once complete, and a failed write leaves no file.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"

class QmBrepData;
class QmModelFile;
class QmRepresentationItem;
class QmSet;
class QmVertex;

namespace QmBrepDataTools {

// A new model file (out, released first) named "unnamed", with one root
// occurrence whose part holds the item. A matrix (16 values, row by row)
// places the item: as the occurrence's location, or with asReference
// through an entity reference of the occurrence to a coordinate system
// holding the transformation. 0; 20 for a null item.
QM_KERNEL_API uint32_t WrapInModelFile(QmRepresentationItem* item, QmCstPtr<QmModelFile>& out, const double* matrix,
                                       bool asReference);

// The item, wrapped, written as PRC at path. 0; -1 when the PRC writer
// failed (no file left); the status of the wrapping (traced); 20 for an
// empty path.
QM_KERNEL_API uint32_t DumpToPrcFile(QmRepresentationItem* item, const QmString& path, const double* matrix,
                                     bool asReference);

// Every body in a B-rep model of its own, all in one set, dumped at path.
// The status of the dump (0 when written).
QM_KERNEL_API uint32_t DumpBrepDatasToPrcFile(const QmTArray<QmBrepData*>& bodies, const QmString& path);

// One point item per vertex ("Point <index>"), all in one set; with
// groups, one sub-set per group ("Point <group number>") holding the
// points of the listed vertex indices. Dumped at path unless it is empty;
// the set goes to outSet when given. The status of the dump; 20 for an
// index past the vertices (nothing written).
QM_KERNEL_API uint32_t DumpVerticesToPrcFile(const QmTArray<QmVertex*>& vertices, const QmString& path,
                                             const std::vector<std::vector<uint32_t>>* groups,
                                             QmCstPtr<QmSet>* outSet);

// The orientation bytes of every face in its shell, loop and co-edge of
// the body as text ("TRUE", "FALSE", "UNKNOWN"), written at fileName
// (UTF-8). 0; 20 for a null body or name; 200 when the file cannot be
// written (no file left).
QM_KERNEL_API uint32_t DumpOrientations(const char* fileName, const QmBrepData* body);

}  // namespace QmBrepDataTools
