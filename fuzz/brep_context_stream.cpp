// The geometry section's data of a file structure (topology contexts with
// their bodies) and a swap file's context are hostile input: every reader
// must stop cleanly on any bits, and nothing read may be left half-linked.
// The first byte chooses the reader: the geometry data, the extra-geometry
// data, one context as a swap file holds it, or a unit of the native form
// (bits 4 to 6 of the first byte choose its stream version, bit 3 the
// compressed-body option of older streams) with its two body sets and its
// surface and curve sets. Seeds: fuzz/seeds/brep_context_stream.
#include <cstdint>
#include <cstring>

#include "qmkgeom/QmKGeomVersion.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "serialization/topology/QmContextSerialData.h"
#include "serialization/topology/QmContextSerializationHelper.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/topology/QmTopoContextSerialData.h"
#include "topology/QmBrepData.h"
#include "topology/QmTopoContext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0] % 4;
  ++data;
  --size;
  QmDeserializationHelper readData;
  QmgMemoryInputStream in(data, size);
  QmDeserialization reader(&in, 0, false);
  reader.SetFileReadData(&readData);
  QmContextSerializationHelper& helper = readData.GetContextHelper();
  if (mode == 0) {
    if (helper.DeserializeGeometry(reader) != 0) (void)helper.DeserializeExtraGeometry(reader);
  } else if (mode == 1) {
    (void)helper.DeserializeExtraGeometry(reader);
  } else if (mode == 3) {
    static constexpr uint32_t kVersions[8] = {2300, 2309, 3000, 3279, 5000, 5272, 6200, 8137};
    const uint32_t version = kVersions[(data[-1] >> 4) & 7];
    QmDeserializationHelper nativeData(version);
    if ((data[-1] & 8) != 0) {
      nativeData.GetOptions().SetBrepCompressed(true);
      nativeData.GetOptions().m_uiLegacyAuthoringVersion = QmKGeomGetCurrentPRCVersion();
    }
    QmgMemoryInputStream nativeIn(data, size);
    nativeIn.SetLegacyDoubles(version < 6300);
    QmDeserialization nativeReader(&nativeIn, 0, version < 6300);
    nativeReader.SetFileReadData(&nativeData);
    QmTopoContextSerialData unit(0, nullptr);
    (void)unit.Deserialize(nativeReader);
    // What a failed or cancelled read keeps stays usable as well.
    for (uint32_t b = 0; b < unit.GetBodyCount(); ++b)
      if (QmBody* body = unit.GetBody(b); body != nullptr && body->IsKindOf(1000012)) {
        QmConsistencyReport report;
        (void)static_cast<QmBrepData*>(body)->CheckConsistency(0, &report);
        (void)unit.GetBodyIndex(body);
      }
    (void)unit.GetNumberOfFaces();
    for (uint32_t i = 0; i < unit.GetSurfaceCount(); ++i) (void)unit.GetEntity(1000053, i)->GetType();
    for (uint32_t i = 0; i < unit.GetCurveCount(); ++i) (void)unit.GetEntity(1000052, i)->GetType();
  } else {
    QmCstPtr<QmContextSerialData> record(new QmContextSerialData(0, nullptr));
    helper.SetCurrentRecord(record.Get());
    (void)record->DeserializeContext(reader);
    helper.SetCurrentRecord(nullptr);
  }
  // Whatever was read must be walkable.
  for (uint32_t r = 0; r < helper.GetRecordCount(); ++r) {
    QmContextSerialData* record = helper.GetRecord(r);
    for (uint32_t b = 1; b <= record->GetBodyCount(); ++b) {
      QmBody* body = record->GetBody(b);
      if (body != nullptr && body->IsKindOf(1000012)) {
        QmConsistencyReport report;
        (void)static_cast<QmBrepData*>(body)->CheckConsistency(0, &report);
      }
    }
  }
  return 0;
}
