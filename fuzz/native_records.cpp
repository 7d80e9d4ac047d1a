// Native records read from hostile bytes: the entity factory (with its
// legacy conversions and the old list of markups), a QmStep base content,
// one additional-data record, a model file's modeller information, a
// product information (generic or of a single format), the
// topology-context table that legacy items take their bodies from and the
// legacy surface records must end with a status, never crash, hang or
// allocate what the data merely claims.
//
// The first byte picks the reader and the stream version, the rest is the
// record's bit stream. Seeds: any PRC file of tests/data/prc and the
// product information records of fuzz/seeds/native_records, e.g.
//   build/fuzz/bin/fuzz_native_records tests/data/prc fuzz/seeds/native_records
#include <cstddef>
#include <cstdint>

#include "FuzzRecordInput.h"

#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmgAdditionalData.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "model/QmModellerInformation.h"
#include "product/QmProductInformation.h"
#include "product/QmProductLoadState.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/native/QmNativeModellerInformation.h"
#include "serialization/native/QmNativeProductInformation.h"
#include "serialization/topology/QmTopoContextTable.h"

namespace {

constexpr uint32_t kVersions[] = {2200, 3000, 3100, 3500, 4100, 5000, 6200, 8137};

}  // namespace

QM_FUZZ_RECORD_TARGET_INITIALIZE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  FuzzRecordReader record(data, size, kVersions);
  const uint8_t pick = record.input.pick;
  QmDeserializationHelper& readData = record.readData;
  readData.GetLinkReadTables().m_bEnterReadEntities = (pick & 8) != 0;
  QmDeserialization& r = record.reader;
  switch (pick & 3) {
    case 0:
    case 1: {
      // The topology contexts first (legacy items refer to their bodies),
      // then several records in a row, as a geometric set or a list reads
      // them.
      if ((pick & 3) == 1 && !readData.GetTopoContextTable().Read(r)) break;
      for (int i = 0; i < 4; ++i) {
        QmCstPtr<QmStep> entity;
        if (!r.ReadNewEntity(entity)) break;
      }
      break;
    }
    case 2: {
      if ((pick & 4) != 0) {
        QmCstPtr<QmStep> surface;
        r.ReadOldSurfaceAsBrepModel(surface);
        break;
      }
      QmCstPtr<QmStep> entity(new QmStep);
      QmNativeBaseContent::ReadStep(*entity, r);
      break;
    }
    default: {
      if ((pick & 0x80) != 0) {
        QmProductInformation* information = nullptr;
        QmProductLoadState state;
        QmNativeProductInformation::Read(r, information, state);
        delete information;
        break;
      }
      if ((pick & 4) != 0) {
        QmModellerInformation information;
        QmNativeModellerInformation::Read(information, r);
        break;
      }
      QmCstPtr<QmgAdditionalData> item;
      r.ReadAdditionalData(item);
      break;
    }
  }
  return 0;
}
