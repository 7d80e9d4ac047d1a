// Curves and surfaces in streams below version 6300: every surface and
// curve of the sample bodies written at version 5000 reads back exactly
// (legacy doubles), none reads as none, and a cut record fails cleanly.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "QmSampleBodies.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgLegacyOutputStream.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmkgeom/QmgOlderGeometryRecords.h"
#include "qmkgeom/QmgSerialization.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmTopoContext.h"

namespace {

constexpr uint32_t kOlderVersion = 5000;

// A surface takes precedence. With a null surface the curve writer runs, also for a null curve,
// and that gives the record of none. A failed expectation is recorded but the bytes are returned
// all the same.
std::vector<uint8_t> WriteOlder(const QmgCurve* curve, const QmgSurface* surface) {
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream out(bytes);
  QmgSerialization w;
  QmgLegacyOutputStream legacy(&w, &out);
  w.SetStream(&legacy);
  w.SetVersion(kOlderVersion);
  EXPECT_TRUE(legacy.UsesLegacyDoubles());
  EXPECT_TRUE(surface != nullptr ? QmKGeomSerializeOlderSurface(w, surface) : QmKGeomSerializeOlderCurve(w, curve));
  // The flush has to come before the stream is detached, or bytes still held by the serializer
  // would miss the vector. Detaching matters too: legacy is declared after w and so destroyed
  // first, and w must not keep a pointer to it.
  w.Flush();
  w.SetStream(nullptr);
  return bytes;
}

// One record with the streams that read it. The input stream is built on the data of bytes and the
// deserializer on the address of the input stream, so a Reader has to stay where it was made, and
// the three members must keep this order, in which C++ initialises them.
struct Reader {
  explicit Reader(std::vector<uint8_t> data)
      : bytes(std::move(data)), in(bytes.data(), bytes.size()), r(&in, 0, true) {
    in.SetLegacyDoubles(true);
    r.SetVersion(kOlderVersion);
  }
  std::vector<uint8_t> bytes;
  QmgMemoryInputStream in;
  QmgDeserialization r;
};

// Compares exactly, with no tolerance, at the start, at 30 percent and at the end of the interval
// of a; from 0 to 2 these are 0, 0.6 and 2. Both curves get the same parameters.
void ExpectSameCurve(const QmgCurve& a, const QmgCurve& b) {
  EXPECT_EQ(a.GetType(), b.GetType());
  const QmgInterval i = a.GetInterval();
  EXPECT_EQ(b.GetInterval().m_dMin, i.m_dMin);
  EXPECT_EQ(b.GetInterval().m_dMax, i.m_dMax);
  for (double f : {0.0, 0.3, 1.0}) {
    QmgVector3d p, q;
    a.Evaluate(i.m_dMin + f * (i.m_dMax - i.m_dMin), 0.0, 0, &p);
    b.Evaluate(i.m_dMin + f * (i.m_dMax - i.m_dMin), 0.0, 0, &q);
    EXPECT_EQ(p, q);
  }
}

}  // namespace

TEST(OlderGeometryRecords, SampleGeometryReadsBackExactlyBelow6300) {
  int surfaces = 0, curves = 0;
  for (QmBrepData* (*create)() : {&CreateSampleUnitCube, &CreateSampleCylinder, &CreateSampleSphere,
                                  &CreateSampleTorus}) {
    QmCstPtr<QmBrepData> body(create());
    QmArrayBase<QmCstPtr<QmFace>> faces;
    body->GetTopoContext()->CollectFaces(faces, nullptr, true);
    for (uint32_t i = 0; i < faces.m_uiCount; ++i) {
      const QmgSurface* surface = faces.m_pData[i]->GetSurface();
      Reader reader(WriteOlder(nullptr, surface));
      QmgSurface* back = nullptr;
      ASSERT_TRUE(QmKGeomDeserializeSurfaceToPointer(reader.r, &back));
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->GetType(), surface->GetType());
      const QmgDomain d = surface->GetDomain();
      EXPECT_EQ(back->GetDomain(), d);
      QmgVector3d p, q;
      // Unequal fractions in the two directions can reveal a surface that reads back with its
      // parameters exchanged.
      const QmgVector2d uv(d.m_min.m_dX + 0.3 * (d.m_max.m_dX - d.m_min.m_dX),
                           d.m_min.m_dY + 0.6 * (d.m_max.m_dY - d.m_min.m_dY));
      surface->Evaluate(uv, &p);
      back->Evaluate(uv, &q);
      EXPECT_EQ(p, q);
      EXPECT_EQ(back->GetReferenceCount(), 1u);
      QmgCountedObject::Release(back);
      ++surfaces;
    }
    ClearCountedPtrArray(faces);
    QmArrayBase<QmCstPtr<QmEdge>> edges;
    body->GetTopoContext()->CollectEdges(edges, nullptr, nullptr);
    for (uint32_t i = 0; i < edges.m_uiCount; ++i) {
      const QmgCurve* curve = edges.m_pData[i]->GetCurve();
      if (curve == nullptr) continue;
      Reader reader(WriteOlder(curve, nullptr));
      QmgCurve* back = nullptr;
      ASSERT_TRUE(QmKGeomDeserializeCurveToPointer(reader.r, &back));
      ASSERT_NE(back, nullptr);
      ExpectSameCurve(*curve, *back);
      QmgCountedObject::Release(back);
      ++curves;
    }
    ClearCountedPtrArray(edges);
  }
  // Without these counts the test would also pass if the bodies had handed out no geometry at all.
  EXPECT_GT(surfaces, 8);
  EXPECT_GT(curves, 10);
}

TEST(OlderGeometryRecords, NoneAndCutRecords) {
  {
    Reader reader(WriteOlder(nullptr, nullptr));
    // Starts as a pointer that is not null, so the null below proves that the read stored it.
    QmgCurve* back = reinterpret_cast<QmgCurve*>(1);
    EXPECT_TRUE(QmKGeomDeserializeCurveToPointer(reader.r, &back));
    EXPECT_EQ(back, nullptr);
  }
  QmCstPtr<QmBrepData> body(CreateSampleCylinder());
  QmArrayBase<QmCstPtr<QmFace>> faces;
  body->GetTopoContext()->CollectFaces(faces, nullptr, true);
  const std::vector<uint8_t> bytes = WriteOlder(nullptr, faces.m_pData[0]->GetSurface());
  ClearCountedPtrArray(faces);
  // For a record of 10 bytes the cuts have 0 to 8 bytes; the one that lacks only the last byte is
  // not tried. Adding 1 to size, rather than subtracting it from the unsigned bytes.size(), keeps
  // the loop from wrapping around on an empty record.
  for (std::size_t size = 0; size + 1 < bytes.size(); ++size) {
    const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    Reader reader(cut);
    QmgSurface* back = nullptr;
    EXPECT_FALSE(QmKGeomDeserializeSurfaceToPointer(reader.r, &back)) << size;
    EXPECT_EQ(back, nullptr);
  }
}
