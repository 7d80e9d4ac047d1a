#pragma once
// QmPRCItemLinks: the link from a representation item to the file
// structure's topology, as the writer gives it: the body link of an item
// (its context index and body index, both 1-based) from the context
// serialization of the write data, and whether the body's context carries
// only standard geometry.
//
// Reading needs nothing here: the readers record the links in the file
// read data (QmDeserializationHelper::LinkBody, LinkTessellation), and the
// topology and tessellation sections resolve them from there.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmSerializationHelper;
class QmRepresentationItem;

class QM_KERNEL_API QmPRCItemLinks {
 public:
  // True with the body link of the item's body (the B-rep data of a B-rep
  // model, the wire body of a curve) in the write data's topology; false
  // (both 0) when the item holds no body or its body is not registered.
  static bool FindBody(QmSerializationHelper& data, const QmRepresentationItem& item, uint32_t& context,
                       uint32_t& body);
  // Whether the item's body lies in a context of standard geometry only
  // (true for an item without body).
  static bool HasOnlyStandardGeometry(const QmRepresentationItem& item);
};
