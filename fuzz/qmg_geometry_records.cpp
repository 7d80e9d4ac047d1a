// Curve and surface records of PRC files read from hostile bytes: the
// record readers must end with a status, never crash, hang or take memory
// the data does not pay for. What decodes is written back, boxed and
// evaluated a little, so that decoded but inconsistent objects are
// exercised too.
#include <cstddef>
#include <cstdint>

#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmkgeom/QmgSerialization.h"
#include "qmkgeom/QmgSurface.h"

namespace {

void Exercise(const QmgCurve& c) {
  QmgMemoryOutputStream out;
  QmgSerialization w(&out);
  c.SerializePRC(w);
  const QmgInterval iv = c.GetInterval();
  QmgVector3d p;
  for (int i = 0; i <= 4; ++i) c.EvaluatePoint(iv.m_dMin + (iv.m_dMax - iv.m_dMin) * i / 4, &p);
  QmgBox box;
  c.ComputeBox(nullptr, &box);
}

void Exercise(const QmgSurface& s) {
  QmgMemoryOutputStream out;
  QmgSerialization w(&out);
  s.SerializePRC(w);
  const QmgDomain d = s.GetDomain();
  QmgVector3d p[4];
  for (int i = 0; i <= 2; ++i)
    for (int j = 0; j <= 2; ++j)
      s.EvaluateDerivativesAt(QmgVector2d(d.m_min.m_dX + (d.m_max.m_dX - d.m_min.m_dX) * i / 2,
                                          d.m_min.m_dY + (d.m_max.m_dY - d.m_min.m_dY) * j / 2),
                              1, nullptr, 0, p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    QmgMemoryInputStream in(data, size);
    QmgDeserialization r(&in, 0, false);
    QmgCountedPtr<QmgCurve> curve;
    if (QmKGeomDeserializePRCCurve(r, &curve) && curve) Exercise(*curve);
  }
  {
    QmgMemoryInputStream in(data, size);
    QmgDeserialization r(&in, 0, false);
    QmgCountedPtr<QmgSurface> surface;
    if (QmKGeomDeserializePRCSurface(r, &surface) && surface) Exercise(*surface);
  }
  return 0;
}
