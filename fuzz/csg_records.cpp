// CSG operand and construction-element records read from hostile bytes:
// the operand reader (boolean trees, primitives and their element lists)
// and the element reader must end with a status, never crash, hang or
// allocate what a count merely claims.
//
// The first byte picks the reader (bit 0: operand or element; bit 1: the
// reader has a model file as its root, which imported solids need) and the
// stream version, the rest is the record's bit stream. Seeds:
// fuzz/seeds/csg_records (boolean trees mixing primitive kinds, drafts,
// sgens, close and projection records on both sides of 3279).
#include <cstddef>
#include <cstdint>

#include "FuzzRecordInput.h"

#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "serialization/topology/QmCsgElementRecords.h"
#include "serialization/topology/QmCsgNativeRecords.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"

namespace {

constexpr uint32_t kVersions[] = {2200, 3100, 3101, 3278, 4100, 6131, 6200, 8137};

}  // namespace

QM_FUZZ_RECORD_TARGET_INITIALIZE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  FuzzRecordReader record(data, size, kVersions);
  const uint8_t pick = record.input.pick;
  const uint32_t version = record.input.version;
  QmDeserializationHelper& readData = record.readData;
  QmDeserialization& r = record.reader;
  QmCstPtr<QmModelFile> model;
  if ((pick & 2) != 0) {
    model = new QmModelFile;
    const uint8_t none = 0;
    QmDeserialization file(&none, 0, false);
    QmDeserializationHelper fileData(version);
    file.ReadHeader(&fileData, model.Get());
    r.CopySetup(file, &readData);
  }
  QmCstPtr<QmStep> entity;
  if ((pick & 1) == 0)
    QmCsgNativeRecords::ReadBooleanOperand(r, entity);
  else
    QmCsgElementRecords::ReadCsgElement(r, entity);
  return 0;
}
