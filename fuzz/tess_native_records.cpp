// Native records of computed tessellations and poly-B-rep data read from
// hostile bytes: poly-B-rep data (then checked and converted into the
// stored forms when its indexes hold), the legacy poly-B-rep item, face
// records (whole, or a part of a server's stream), point pools, stored
// tessellations with pending poly-B-rep data, 2D wire tessellations with
// their wire records and graphic parameters with their tessellation must
// end with a status, never crash, hang or allocate what a count merely
// claims.
//
// The first byte picks the reader (bits 0 and 1), its variant and the
// server-stream mode (bits 2 and 3) and the stream version; the rest is the
// record's bit stream.
#include <cstddef>
#include <cstdint>

#include "FuzzRecordInput.h"

#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "product/QmKernelStart.h"
#include "serialization/tessellation/QmComputedTessRecords.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/graphics/QmGraphicParametersRecord.h"
#include "serialization/native/QmNativeEntityFactory.h"
#include "serialization/tessellation/QmPolyBrepDataRecord.h"
#include "serialization/tessellation/QmStoredTessDataRecord.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmPolyBrepData.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmSolidFaceTessDataLClosed.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

namespace {

constexpr uint32_t kVersions[] = {2100, 2200, 2331, 4127, 4181, 5081, 5286, 8137};

void ReadPolyBrep(QmDeserialization& r) {
  QmCstPtr<QmPolyBrepData> data(new QmPolyBrepData);
  if (!QmPolyBrepDataRecord::Deserialize(*data, r) || !QmPolyBrepDataRecord::CheckIndexes(*data)) return;
  QmCstPtr<QmPolyBrepData> copy(new QmPolyBrepData(*data));
  if ((data->m_ucEntityFlags & QmPolyBrepData::kAnyPolyFace) == 0) {
    QmCstPtr<QmStoredArrayOfSolidFaceTessData> stored(new QmStoredArrayOfSolidFaceTessData);
    stored->SetFromPolyBrepData(data);
  } else {
    QmCstPtr<QmStoredArrayOfSolidFaceTessDataPolyFace> stored(new QmStoredArrayOfSolidFaceTessDataPolyFace);
    stored->SetFromPolyBrepData(data);
    stored->FlushPolyBrepData();
  }
  QmCstPtr<QmStoredSRawTessData> raw(new QmStoredSRawTessData);
  raw->FillFromPolyBrepData(0xFFFF, *copy, true);
}

}  // namespace

QM_FUZZ_RECORD_TARGET_INITIALIZE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  FuzzRecordReader record(data, size, kVersions, true);
  const uint8_t pick = record.input.pick;
  QmDeserialization& r = record.reader;
  switch (pick & 3) {
    case 0:
      ReadPolyBrep(r);
      break;
    case 1: {
      if ((pick & 4) != 0) {
        // A stored tessellation by its type, the poly-face forms among them.
        QmCstPtr<QmMemoryManageableObject> stored;
        if (QmStoredTessDataRecord::ReadNativeTessellation(r, stored) && stored &&
            stored->IsKindOf(qm::ident::TypeOf<qm::ident::QmAnyTessData>()))
          static_cast<QmAnyTessData*>(stored.Get())->FlushPolyBrepData();
        break;
      }
      QmCstPtr<QmStep> entity;
      uint32_t type = 0;
      QmNativeEntityFactory::ReadEntity(r, entity, type);
      break;
    }
    case 2: {
      QmCstPtr<QmSolidFaceTessData> face((pick & 4) != 0 ? new QmSolidFaceTessDataLClosed : new QmSolidFaceTessData);
      const uint16_t maximum = QmSolidFaceTessData::GetProcessMaximum();
      QmTessReadMode mode;
      mode.m_bServerStream = (pick & 8) != 0;
      mode.m_uiTransferMode = (pick & 4) != 0 ? 1 : 0;
      QmComputedTessRecords::Deserialize(*face, r, mode);
      QmSolidFaceTessData::SetProcessMaximum(maximum);
      break;
    }
    default: {
      if ((pick & 4) != 0) {
        // Graphic parameters with their tessellation, as a server-stream
        // reader takes them: a first part, then a second into its objects.
        QmGraphicParameters parameters;
        QmTessReadMode mode;
        mode.m_bServerStream = (pick & 8) != 0;
        const uint16_t maximum = QmSolidFaceTessData::GetProcessMaximum();
        if (QmGraphicParametersRecord::Deserialize(parameters, r, mode))
          QmGraphicParametersRecord::Deserialize(parameters, r, mode);
        QmSolidFaceTessData::SetProcessMaximum(maximum);
        break;
      }
      QmCstPtr<QmPoolOfPoints> pool;
      QmComputedTessRecords::ReadPool(r, pool);
      break;
    }
  }
  return 0;
}
