// A 3D tessellation read from the compressed form: the form carries no
// wires, so the reader draws every face's wires again from its triangles.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/QmCstPtr.h"
#include "serialization/tessellation/QmCompressedTessellationServices.h"
#include "serialization/tessellation/QmTessDataPRCReader.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"

#include "../PrcTessellationStreams.h"

namespace {

// A UV sphere in one face record of plain triangles; without its south
// cap (the fan round the last pole), its edges round that pole are free.
void MakeSphere(QmCstPtr<Qm3DTessData>& out, bool southCap) {
  out = new Qm3DTessData;
  Qm3DTessData& t = *out;
  // This gives 7 rings of 12 points and two poles, 86 points in all, and 168 triangles, or 156
  // without the south cap.
  const uint32_t stacks = 8, slices = 12;
  const double pi = 3.14159265358979323846;
  QmTArray<float>& c = t.GetCoordinatesForWrite();
  QmTArray<float>& n = t.GetNormalsForWrite();
  // The unit direction serves as the normal and, scaled by the radius 10, as the point, so points
  // and normals run in parallel and share their indexes.
  auto add = [&](double th, double ph) {
    const double p[3] = {std::sin(th) * std::cos(ph), std::sin(th) * std::sin(ph), std::cos(th)};
    for (double v : p) c.Append(static_cast<float>(10.0 * v));
    for (double v : p) n.Append(static_cast<float>(v));
  };
  add(0, 0);
  for (uint32_t i = 1; i < stacks; ++i)
    for (uint32_t j = 0; j < slices; ++j) add(pi * i / stacks, 2 * pi * j / slices);
  // The south pole is appended even when its cap is left out; no triangle refers to it then.
  add(pi, 0);
  const uint32_t south = 1 + (stacks - 1) * slices;
  uint32_t triangles = 0;
  auto triangle = [&](uint32_t a, uint32_t b, uint32_t d) {
    // Each corner takes two entries, one for the normal and one for the point. They are equal here
    // because the arrays run in parallel, and they are offsets to the first of three floats:
    // vertex 2 gives 6.
    for (uint32_t v : {a, b, d}) {
      t.m_aTriangulatedIndexes.Append(3 * v);
      t.m_aTriangulatedIndexes.Append(3 * v);
    }
    ++triangles;
  };
  // The modulo closes each ring at its seam: ring(1, 12) is ring(1, 0), which is point 1, right
  // after the north pole.
  auto ring = [&](uint32_t i, uint32_t j) { return 1 + (i - 1) * slices + j % slices; };
  for (uint32_t j = 0; j < slices; ++j) triangle(0, ring(1, j), ring(1, j + 1));
  for (uint32_t i = 1; i + 1 < stacks; ++i)
    for (uint32_t j = 0; j < slices; ++j) {
      triangle(ring(i, j), ring(i + 1, j), ring(i + 1, j + 1));
      triangle(ring(i, j), ring(i + 1, j + 1), ring(i, j + 1));
    }
  // The ring points are taken in the reverse order of the north fan, so that these triangles face
  // outwards too.
  if (southCap)
    for (uint32_t j = 0; j < slices; ++j) triangle(south, ring(stacks - 1, j + 1), ring(stacks - 1, j));
  QmFaceTessData* face = t.SetNumberOfFaces(1);
  face->m_usUsedEntitiesFlag = kQmTessTriangle;
  face->m_aSizesTriangulated.Append(triangles);
  t.m_usFlags |= 1;
}

TEST(CompressedTessellationWires, EveryFaceOfTheReadCubeHasClosedWiresOnItsTriangles) {
  QmCstPtr<Qm3DTessData> cube;
  Qm3DTessData::MakeSampleCube(cube, false, kQmTessTriangle, 0xFFFF, false);
  // The services are function pointers that may be null, so this is asserted before the call.
  ASSERT_NE(CompressedTessellationServices().writeCompressed, nullptr);
  prctest::MemoryWriter w(8137);
  QmCompressedTessellationParameters parameters;
  parameters.m_dTolerance = 0.01;
  // The writer reports success with 1, unlike readCompressed and Rework in the next test, which
  // return 0.
  ASSERT_EQ(CompressedTessellationServices().writeCompressed(w.Writer(), *cube, parameters), 1u);
  prctest::MemoryReader r(w.Finish(), 8137);
  QmCstPtr<QmBaseTessData> back;
  ASSERT_NE(QmTessDataPRCReader::ReadTessellation(r.Reader(), back), 0);
  // The type is checked before the static_cast below relies on it.
  ASSERT_TRUE(back && back->IsKindOf(qm::ident::TypeOf<qm::ident::Qm3DTessData>()));
  const Qm3DTessData& t = static_cast<const Qm3DTessData&>(*back);
  EXPECT_NE(t.m_usFlags & 0x80u, 0u);
  ASSERT_EQ(t.GetNumberOfFaces(), 6u);
  for (uint32_t f = 0; f < 6; ++f) {
    SCOPED_TRACE(f);
    const QmFaceTessData& record = *t.GetFaceTessData(f);
    ASSERT_GT(record.m_aSizesWire.GetCount(), 0u);
    // The closing mark is a flag kept in the size entry itself, and it is looked for on the face's
    // last wire.
    EXPECT_NE(record.m_aSizesWire[record.m_aSizesWire.GetCount() - 1] & kQmTessClosedWire, 0u);
    QmTArray<unsigned int> points, normals;
    ASSERT_EQ(t.CollectFaceTriangles(f, points, normals, nullptr), 0u);
    // The points that the face's own triangles use; a wire point outside this set would belong to
    // another face.
    const std::set<uint32_t> own(points.GetData(), points.GetData() + points.GetCount());
    uint32_t count = 0;
    // The low 14 bits of a size entry hold the number of indexes, and the mask removes flags such
    // as the closed mark.
    for (uint32_t w = 0; w < record.m_aSizesWire.GetCount(); ++w) count += record.m_aSizesWire[w] & 0x3FFFu;
    EXPECT_EQ(count, 6u);  // three wires: the square split at the corners it passes
    // The wire indexes of all faces share one array in the mesh; m_uiStartWire is where this
    // face's part begins, and its wires follow one another from there.
    for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(own.count(t.m_aWireIndexes[record.m_uiStartWire + i]), 1u);
  }
}

// The reader draws the wires from what the decoder knows of the mesh's
// edges; they are those the full rebuild draws after a plain decode.
TEST(CompressedTessellationWires, TheReadWiresAreThoseOfTheFullRebuild) {
  struct Case {
    const char* name;
    QmCstPtr<Qm3DTessData> mesh;
  };
  // The meshes differ in where their edges lie: between face records, inside a single closed
  // record, or free round the missing cap of the last sphere.
  std::vector<Case> cases(4);
  cases[0].name = "cube of six records";
  Qm3DTessData::MakeSampleCube(cases[0].mesh, false, kQmTessTriangle, 0xFFFF, false);
  cases[1].name = "closed cube in one record";
  Qm3DTessData::MakeSampleCube(cases[1].mesh, true, kQmTessTriangle, 0xFFFF, false);
  cases[2].name = "closed sphere";
  MakeSphere(cases[2].mesh, true);
  cases[3].name = "sphere without its south cap";
  MakeSphere(cases[3].mesh, false);
  ASSERT_NE(CompressedTessellationServices().writeCompressed, nullptr);
  ASSERT_NE(CompressedTessellationServices().readCompressed, nullptr);
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    prctest::MemoryWriter w(8137);
    QmCompressedTessellationParameters parameters;
    parameters.m_dTolerance = 0.001;
    ASSERT_EQ(CompressedTessellationServices().writeCompressed(w.Writer(), *c.mesh, parameters), 1u);
    // The bytes are kept because they are decoded twice, once by the normal reader and once by the
    // plain decode with the rebuild after it.
    const std::vector<uint8_t> bytes = w.Finish();
    prctest::MemoryReader r(bytes, 8137);
    QmCstPtr<QmBaseTessData> back;
    ASSERT_NE(QmTessDataPRCReader::ReadTessellation(r.Reader(), back), 0);
    ASSERT_TRUE(back && back->IsKindOf(qm::ident::TypeOf<qm::ident::Qm3DTessData>()));
    const Qm3DTessData& read = static_cast<const Qm3DTessData&>(*back);

    prctest::MemoryReader again(bytes, 8137);
    uint32_t code = 0;
    // readCompressed starts behind the type code, so the code is read off first; ReadTessellation
    // is given the stream from its very beginning.
    ASSERT_TRUE(again.Reader().ReadUnsignedInteger(&code));
    ASSERT_EQ(code, 173u);
    QmCstPtr<Qm3DTessData> full(new Qm3DTessData);
    ASSERT_EQ(CompressedTessellationServices().readCompressed(again.Reader(), *full, nullptr), 0u);
    // This call draws the wires that serve as the reference, so it has to come before the
    // comparisons.
    ASSERT_EQ(full->Rework(Qm3DTessData::kReworkAfterCompressedRead), 0u);

    // Without this check two meshes with no wires at all would pass as equal.
    ASSERT_NE(full->m_aWireIndexes.GetCount(), 0u);
    ASSERT_EQ(read.m_aWireIndexes.GetCount(), full->m_aWireIndexes.GetCount());
    EXPECT_EQ(std::vector<unsigned int>(read.m_aWireIndexes.GetData(),
                                        read.m_aWireIndexes.GetData() + read.m_aWireIndexes.GetCount()),
              std::vector<unsigned int>(full->m_aWireIndexes.GetData(),
                                        full->m_aWireIndexes.GetData() + full->m_aWireIndexes.GetCount()));
    ASSERT_EQ(read.GetNumberOfFaces(), full->GetNumberOfFaces());
    for (uint32_t f = 0; f < read.GetNumberOfFaces(); ++f) {
      const QmFaceTessData& a = *read.GetFaceTessData(f);
      const QmFaceTessData& b = *full->GetFaceTessData(f);
      EXPECT_EQ(a.m_uiStartWire, b.m_uiStartWire) << f;
      // The size entries are compared unmasked, so the flags in them must agree as well as the
      // counts.
      EXPECT_EQ(std::vector<uint32_t>(a.m_aSizesWire.GetData(), a.m_aSizesWire.GetData() + a.m_aSizesWire.GetCount()),
                std::vector<uint32_t>(b.m_aSizesWire.GetData(), b.m_aSizesWire.GetData() + b.m_aSizesWire.GetCount()))
          << f;
    }
  }
}

}  // namespace
