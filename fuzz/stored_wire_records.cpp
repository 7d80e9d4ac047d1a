// The wire records of a stored 2D wire tessellation and the face records of
// a stored solid tessellation come from files: whatever codes, record
// references, sizes and indexes they hold, totals, entry lookup,
// flattening, fill outlines, wire computation, entity boxes and the
// closedness test must give a status or a result within the arrays, and
// end.
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgBox.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "tessellation/anytessdata/QmStoredWTessData.h"
#include "tessellation/anytessdata/QmTessEdgePair.h"
#include "transformation/QmMatrix.h"

namespace {

// Hands out the input front to back. Once it runs out, further reads give zero, so the builders
// below need no end checks and a short input still yields complete records.
struct Reader {
  const uint8_t* data;
  size_t size;
  // A tail shorter than four bytes is dropped, not padded: with 3 bytes left this returns 0 and
  // empties the reader, so a later Byte() gives 0 too.
  uint32_t Word() {
    uint32_t v = 0;
    if (size >= 4) {
      std::memcpy(&v, data, 4);
      data += 4;
      size -= 4;
    } else {
      size = 0;
    }
    return v;
  }
  uint8_t Byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
};

void WireRecords(Reader& r) {
  QmCstPtr<QmStoredW2DTessData> t(new QmStoredW2DTessData);
  const uint32_t records = r.Byte() % 6;
  const uint32_t floats = r.Byte();
  for (uint32_t i = 0; i < floats; ++i) t->GetCoordinatesForWrite().Append(static_cast<float>(i));
  for (uint32_t i = 0; i < records; ++i) t->AddWireRecord(nullptr);
  // Starts at -1 because GetEntryPolylines is asked for that index as well; with records == 0 this
  // one record still gets a start and codes.
  for (int32_t k = -1; k < static_cast<int32_t>(records); ++k) {
    QmAnyWireTessData& record = *t->GetWireRecord(k);
    record.SetStart(r.Byte());
    const uint32_t codes = r.Byte() % 12;
    for (uint32_t c = 0; c < codes; ++c) {
      // Keep the value small so that references hit existing records.
      const uint32_t word = r.Word();
      // Bits 20 to 31 pass unchanged and the low four bits give 0 to 15: 0xE1234567 becomes
      // 0xE1200007. At most five records are added, so the larger values can still miss.
      record.AppendCode((word & 0xFFF00000u) | (word & 0xF));
    }
  }
  (void)t->ComputeTotals();
  QmTArray<float> coordinates;
  QmTArray<unsigned int> sizes;
  (void)t->GetEntryPolylines(-1, coordinates, &sizes);
  // Asks for 24 entries however many the codes produced, so lookups past the last entry are
  // covered too.
  for (int32_t entry = 0; entry < 24; ++entry) (void)t->GetEntryPolylines(entry, coordinates, &sizes);
  (void)t->GetPointCount();
  for (uint32_t k = 0; k < records; ++k) {
    QmTArray<unsigned int> outlineSizes, points;
    (void)t->ComputeFillOutline(*t->GetWireRecord(static_cast<int32_t>(k)), outlineSizes, points);
  }
  double box[6];
  (void)t->ComputeBoundingBox(box, nullptr);
}

void FaceRecords(Reader& r) {
  QmCstPtr<QmStoredSCalcTessData> t(new QmStoredSCalcTessData);
  const uint32_t points = r.Byte() % 32, indexes = r.Byte();
  for (uint32_t i = 0; i < 3 * points; ++i) t->GetCoordinatesForWrite().Append(static_cast<float>(r.Byte()));
  for (float v : {0.0f, 0.0f, 1.0f}) t->GetNormalsForWrite().Append(v);
  // Values reach 127 while there are at most 93 coordinate floats and exactly 3 normal floats, so
  // indexes beyond the arrays are expected input here.
  for (uint32_t i = 0; i < indexes; ++i) t->GetTriangulatedIndicesForWrite().Append(r.Byte() % 128);
  const uint32_t faces = 1 + r.Byte() % 3;
  t->SetNumberOfFaces(faces);
  for (uint32_t f = 0; f < faces; ++f) {
    QmStoredFaceTessData& face = *t->GetFace(static_cast<int32_t>(f));
    face.m_usUsedEntities = static_cast<uint16_t>(r.Byte() | r.Byte() << 8);
    face.m_usTextureIndexCount = r.Byte() % 3;
    // Chosen independently of the number of indexes, so a face may start past the end of the index
    // array.
    face.m_uiTriangulatedStart = r.Byte();
    const uint32_t sizes = r.Byte() % 6;
    for (uint32_t i = 0; i < sizes; ++i) {
      const uint32_t v = r.Word();
      // Keeps a count of 0 to 63 and bit 30: 0x400000C5 becomes 0x40000005. Larger counts would
      // nearly always overrun the at most 255 indexes.
      face.m_aTriangulatedSizes.Append(v % 64 | (v & 0x40000000u));
    }
  }
  const uint16_t states[] = {0x20, 0x40, 0x80};
  t->SetStateFlags(states[r.Byte() % 3]);
  // Only QmStrongAssertFailed counts as a refusal; another exception type would leave the target
  // and end the run.
  try {
    bool closed = false;
    (void)t->ComputeWires(true, &closed, true);
    (void)t->IsClosed();
    for (uint32_t f = 0; f < faces; ++f) {
      QmTArray<QmgBox> boxes;
      const QmStoredFaceTessData& face = *t->GetFace(static_cast<int32_t>(f));
      (void)face.ComputeEntityBoxes(t->GetCoordinates(), t->GetTriangulatedIndexes(), boxes, nullptr, true,
                                    t->GetNumberOfCoordinates(), t->GetNumberOfTriangulatedIndexes());
      (void)face.ExtractEntityTessellation(*t, 0);
    }
    (void)t->ComputeTextureCoordinates(1);
  } catch (const QmStrongAssertFailed&) {
    // A record the walk cannot follow is refused.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  Reader r{data + 1, size - 1};
  // Bit 0 of the first byte picks the target, and the reader starts after that byte, so changing
  // it replays the same record bytes against the other one.
  if ((data[0] & 1) == 0)
    WireRecords(r);
  else
    FaceRecords(r);
  return 0;
}
