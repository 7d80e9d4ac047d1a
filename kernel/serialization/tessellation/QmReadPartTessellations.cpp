/*
 * Goes through the parts a read produced and tessellates each: recomputed from what the part holds
 * when the reader has no status record, created from the read parameters when the record has them,
 * and left alone when it has none.
 */
#include "serialization/tessellation/QmReadPartTessellations.h"

#include "product/QmPartDefinition.h"
#include "product/QmProductTessellationServices.h"
#include "readers/QmInfoLoadFile.h"
#include "serialization/stream/QmDeserialization.h"

void TessellateReadParts(const std::vector<QmCstPtr<QmPartDefinition>>& parts, QmDeserialization& reader) {
  const QmInfoLoadFile* status = reader.GetStatusRecord();
  for (const QmCstPtr<QmPartDefinition>& part : parts) {
    if (part.Get() == nullptr) continue;
    if (status == nullptr) {
      if (QmProductTessellation* tessellation = part->GetProductTessellation())
        ComputeProductTessellation(*tessellation, *part);
    } else if (status->m_pReadParameters != nullptr) {
      CreatePartProductTessellation(*part, *status->m_pReadParameters);
    }
  }
}
