#pragma once
// The numbering of CAD identifiers in name order: for each root occurrence
// of a model file, the representation items of the part definition that
// applies to it (own, else along its prototype and external data), then
// its son occurrences, each list sorted by name, receive the next numbers
// of one running counter (starting at 1) as the CAD identifiers of their
// graphics records. Names compare by UTF-16 unit values; an entity without
// name sorts after the named ones, one without graphics record after both
// (equal keys keep their order). An entity without graphics record gets a
// new default record whose CAD identifier is its position (0-based) in the
// sorted list; the counter does not move for it. Each son is then numbered
// the same way, in name order, and last the occurrence's prototype. Every
// occurrence is numbered once (a shared son or prototype at its first
// meeting); a part shared by several occurrences is numbered at each of
// them, the last numbering staying.
#include "base/QmKernelExport.h"

class QmModelFile;

QM_KERNEL_API void QmNumberCadIdentifiers(QmModelFile& model);
