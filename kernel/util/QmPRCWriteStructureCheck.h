#pragma once
// Whether a model file can be written as PRC with several file structures:
// the tree must be clean. The answer is the first fault found, as the type
// id of the kind of entity at fault, or 0 when the model can be written:
//   1000047  the model still has product definitions; it has root
//            occurrences but no file structure; a root occurrence is
//            missing or has a prototype
//   1000904  a file structure is missing or has no root occurrence; an
//            occurrence is reached twice (from two structures, twice from
//            one, or through a loop of sons)
//   1000902  a representation item is reached a second time (it belongs to
//            two parts, or twice to one, or a set holds itself)
//   1000903  an occurrence's entity reference designates an occurrence out
//            of its reach or an item that is not its part's
//   1000079  a view array of an occurrence or a part holds a missing entry
//   <id>     a representation item without a graphics block: its own type id
// The model is not changed.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmModelFile;

// The deepest product tree or nesting of sets the check walks; a deeper one
// is refused as a broken structure (1000904, or 1000902 for sets).
inline constexpr uint32_t kQmWriteCheckMaxDepth = 4096;

QM_KERNEL_API uint32_t CheckModelFileForPRCWrite(QmModelFile& model);
