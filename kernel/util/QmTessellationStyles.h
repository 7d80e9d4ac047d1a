#pragma once
// The display styles of a model's computed tessellation: each face record
// takes the line style of the face it stands for, cascaded from the model
// and its father by the usual inheritance rules.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBaseTessData;
class QmCascadedAttributes;
class QmRepresentationItem;

// Works out the item's cascaded attributes from the father's (from the
// defaults without a father), then gives every face record of the
// tessellation the index, in the session's line-style table, of its face's
// cascaded line style: the face of the same position in the body of a
// B-rep model, the item itself for a record without a face (a poly B-rep
// model, or records past the body's faces). A line style without a colour
// or material gives the record no style (65535). The flags are taken as
// they come and change nothing. Returns 0.
QM_KERNEL_API uint32_t ApplyTessellationStyles(QmRepresentationItem& item, QmBaseTessData& tessellation,
                                               const QmCascadedAttributes* father, uint32_t flags);
