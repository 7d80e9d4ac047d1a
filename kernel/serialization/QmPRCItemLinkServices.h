#pragma once
// The links from representation items to the file structure's topology and
// tessellation table, as the writer gives them: the body link of an item
// (its context index and body index, both 1-based) comes from the context
// serialization of the file structure, the tessellation index (1-based) from
// its tessellation table. Those areas register their functions here when the
// library loads. Unregistered, an item writes no body link and the
// tessellation index 0 (traced once per call).
//
// Reading needs no entry: the readers record the links in the file read
// data (QmDeserializationHelper::LinkBody, LinkTessellation), and the
// topology and tessellation sections resolve them from there.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmSerializationHelper;
class QmRepresentationItem;
class QmMemoryManageableObject;

struct QmPRCItemLinkServices {
  // True with the body link of the item's body in the write data's
  // topology; false when the item has no registered body.
  bool (*findBody)(QmSerializationHelper& data, const QmRepresentationItem& item, uint32_t& context,
                   uint32_t& body) = nullptr;
  // Whether the body's topological context carries only standard geometry.
  bool (*hasOnlyStandardGeometry)(QmSerializationHelper& data, const QmRepresentationItem& item) = nullptr;
  // 1 + the tessellation's position in the write data's tessellation table,
  // 0 when the table does not hold it (a PRC-form or a stored tessellation).
  uint32_t (*findTessellation)(QmSerializationHelper& data, const QmMemoryManageableObject& tessellation) = nullptr;
};

// The process-wide table (all entries null until their owners register).
QM_KERNEL_API QmPRCItemLinkServices& PRCItemLinkServices();
