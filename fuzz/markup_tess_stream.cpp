// A markup tessellation's code stream from a file is hostile input: every
// reader must stop cleanly on any codes, float count and text count, and a
// stream that the check keeps must walk to its end.
#include <cstdint>
#include <cstring>
#include <vector>

#include "qmkgeom/QmgBox.h"
#include "tessellation/QmMarkupTessData.h"
#include "tessellation/QmMarkupTessReader.h"
#include "tessellation/QmMarkupTessWalker.h"
#include "transformation/QmMatrix.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  // Two bytes of float count, one of text count, then the code words.
  const uint32_t floatCount = (uint32_t{data[0]} | uint32_t{data[1]} << 8) & 0x3FF;
  const uint32_t textCount = data[2] & 0x0F;
  const bool flag = (data[2] & 0x10) != 0, fill = (data[2] & 0x20) != 0;
  data += 3;
  size -= 3;

  QmMarkupTessData t;
  for (uint32_t i = 0; i + 3 <= floatCount; i += 3) t.AddPointFloats(float(i), float(i + 1), float(i + 2));
  for (uint32_t i = t.GetFloatCount(); i < floatCount; ++i) {
    const float v = float(i);
    t.AddText(u"", &v, 1);
  }
  t.m_aCodes = QmTArray<unsigned>();
  for (size_t i = 0; i + 4 <= size; i += 4) {
    uint32_t word;
    std::memcpy(&word, data + i, 4);
    t.m_aCodes.Append(word);
  }
  t.m_aTexts.Release();
  for (uint32_t i = 0; i < textCount; ++i) t.m_aTexts.Append(QmString(u"text"));

  // The readers on the raw stream.
  QmgBox box;
  (void)t.ComputeBoundingBox(box);
  QmgVector3d origin;
  (void)t.GetFrameDrawOrigin(origin);
  if (QmMarkupTessData* baked = t.BakeMatrices(QmMatrix())) {
    baked->Validate();
    delete baked;
  }
  {
    QmMarkupTessReader reader(&t, flag, 2.0, fill);
    std::vector<QmgVector3d> points;
    bool filled = false, pointsOnly = false;
    QmString text;
    while (reader.ReadNextDrawing(points, filled, pointsOnly, text)) {
    }
  }
  QmMarkupTessData appended;
  appended.AddText(u"before", nullptr, 0);
  appended.Append(t);

  // What the check keeps walks to its last code word.
  t.Validate();
  QmMarkupTessWalker walker(t.GetCodes(), t.GetCodeCount(), t.GetFloatCount());
  QmMarkupTessEntity e;
  while (walker.Next(e)) {
  }
  if (walker.GetStatus() != 0 || walker.GetCodePos() != t.GetCodeCount()) __builtin_trap();
  return 0;
}
