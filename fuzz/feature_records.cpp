// Feature-tree records read from hostile bytes: a feature-based entity's
// content (with the feature numbering of its context), a parameter record
// inside a shared context, an operand record (features included) and a
// publication set must end with a status, never crash, hang or allocate
// what a count merely claims.
//
// Byte 0: bits 0-1 pick the reader (0: a type id 1000202 and the entity), bit 3 the kernel version (17138, else
// the stream's own or the current one), bits 4-6 the stream version; the
// rest is the record's bit stream.
#include <cstddef>
#include <cstdint>

#include "FuzzRecordInput.h"

#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "feature/QmFeatureBasedEntity.h"
#include "feature/QmFeatureParameter.h"
#include "product/QmKernelStart.h"
#include "product/QmPublicationSet.h"
#include "serialization/topology/QmCsgNativeRecords.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/topology/QmFeatureRecords.h"
#include "serialization/topology/QmFeatureSerializationContext.h"
#include "serialization/native/QmNativeEntityFactory.h"
#include "serialization/prc/QmPublicationStream.h"

namespace {

constexpr uint32_t kVersions[] = {3050, 3100, 4014, 4015, 5077, 6300, 6300, 8137};

}  // namespace

QM_FUZZ_RECORD_TARGET_INITIALIZE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  FuzzRecordReader record(data, size, kVersions);
  const uint8_t pick = record.input.pick;
  const uint32_t version = record.input.version;
  QmDeserializationHelper& readData = record.readData;
  readData.GetOptions().m_uiKernelVersion = (pick & 8) != 0 ? 17138 : (version >= 6300 ? 23306 : version);
  QmDeserialization& r = record.reader;
  switch (pick & 3) {
    case 0: {
      uint32_t id = 0;
      if (!r.ReadTypeId(&id) || id != 1000202) break;
      QmCstPtr<QmFeatureBasedEntity> entity(new QmFeatureBasedEntity);
      QmNativeEntityFactory::ReadContent(*entity, r);
      break;
    }
    case 1: {
      QmFeatureBasedEntity owner;
      QmFeatureSerializationContext context;
      context.m_pOwner = &owner;
      QmFeatureSerializationContextScope scope(r, &context);
      QmCstPtr<QmFeatureParameter> parameter;
      QmFeatureRecords::ReadFeatureParameter(r, parameter);
      break;
    }
    case 2: {
      QmCstPtr<QmStep> operand;
      QmCsgNativeRecords::ReadBooleanOperand(r, operand);
      break;
    }
    default: {
      QmCstPtr<QmPublicationSet> set(new QmPublicationSet);
      QmPublicationStream::ReadSet(*set, r);
      set->UnlinkAll();
      break;
    }
  }
  return 0;
}
