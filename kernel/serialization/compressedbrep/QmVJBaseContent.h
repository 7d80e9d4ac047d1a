#pragma once
// The PRC base content of the topology items a compressed body carries:
// of the body (base information, then the bounding-box behaviour byte,
// written 0) and of each face (base information: a has-it bit, then the
// attributes, the name and the CAD identifier).
//
// Over the kernel's PRC writer and reader (QmSerialization,
// QmDeserialization) these are the topology's own base-content records
// (serialization/topology/QmTopologyPRC.h). Over a bare bit stream the items go out
// without base information, and base information with attributes is
// refused on reading (stream status 1).
#include <cstdint>

#include "base/QmKernelExport.h"

class QmgSerialization;
class QmgDeserialization;
class QmTopoItem;
class QmBody;

QM_KERNEL_API void WriteVJTopoItemBaseContent(QmgSerialization& stream, QmTopoItem& item);
QM_KERNEL_API bool ReadVJTopoItemBaseContent(QmgDeserialization& stream, QmTopoItem& item);
QM_KERNEL_API void WriteVJBodyBaseContent(QmgSerialization& stream, QmBody& body);
QM_KERNEL_API bool ReadVJBodyBaseContent(QmgDeserialization& stream, QmBody& body);
