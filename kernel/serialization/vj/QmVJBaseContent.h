#pragma once
// The PRC base content of the topology items a compressed body carries:
// of the body (base information, then the bounding-box behaviour byte)
// and of each face (base information). The base information is a has-it
// bit, then the attributes, the name and the CAD identifier.
//
// Writing: items are written without base information (their names and
// attributes are not carried yet). Reading: base information with
// attributes is refused (stream status 1); a name read is given to the
// item.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmgSerialization;
class QmgDeserialization;
class QmTopoItem;

QM_KERNEL_API void WriteVJTopoItemBaseContent(QmgSerialization& stream, const QmTopoItem& item);
QM_KERNEL_API bool ReadVJTopoItemBaseContent(QmgDeserialization& stream, QmTopoItem& item);
QM_KERNEL_API void WriteVJBodyBaseContent(QmgSerialization& stream, const QmTopoItem& body);
QM_KERNEL_API bool ReadVJBodyBaseContent(QmgDeserialization& stream, QmTopoItem& body);
