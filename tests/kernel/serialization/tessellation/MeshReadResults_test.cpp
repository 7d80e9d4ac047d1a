// The meshes of the corpus files that hold them, read whole, pinned: a digest of
// each tessellation's points, normals, texture coordinates, index entries
// and face records (styles, sizes, colours, behaviours), as the reader
// gives them. Faster reading must not change what is read: a digest that
// moves names the file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>
#include <map>
#include <string>

#include "../StartedKernelTest.h"

#include "base/QmString.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "readers/QmInfoLoadFile.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmRepresentationItemServices.h"
#include "representation/QmSet.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "serialization/compressedtess/QmCompressedTessCoder.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/tessellation/QmTessDataPRCReader.h"
#include "serialization/tessellation/QmTessDataPRCWriter.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSharedFloatArray.h"

namespace id = qm::ident;

namespace {

// Two tests reduce meshes to a 64-bit running hash and compare it with a pinned value. The first
// loads the listed files, walks from the root occurrences through prototypes, parts and sets down
// to the representation items, and feeds the meshes it finds into one digest per file. The second
// builds a sphere in memory, sends it through the compressed coder and the plain record writer,
// and digests what is read back. The hash depends on order, so the order of the walk and of the
// fields in DigestTessellation is part of the pinned values.
class MeshReadResultsTest : public prctest::StartedKernelTest {};

// FNV-1a over the bytes given.
struct Digest {
  // The pinned digests rest on this start value; changing it moves them all, though no mesh has
  // changed.
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void Array(const QmTArray<T>& a) {
    // The count goes in before the content, so the borders between arrays matter: {1,2},{3} and
    // {1},{2,3} give different digests. An empty array still adds its four zero bytes.
    const uint32_t n = a.GetCount();
    Bytes(&n, sizeof n);
    // Hashes the raw memory of the elements, so T must have no padding bytes, and 0.0f and -0.0f
    // count as different.
    if (n != 0) Bytes(a.GetData(), sizeof(T) * n);
  }
  void Floats(const QmSharedFloatArray* a) {
    // A missing array adds one byte and an empty one four, so the two cases stay apart in the
    // digest.
    if (a != nullptr) Array(a->m_aValues);
    else Bytes("-", 1);
  }
};

void DigestTessellation(const Qm3DTessData& t, Digest& d) {
  d.Floats(t.m_pCoordinates);
  d.Floats(t.m_pNormals);
  d.Floats(t.m_pTextureCoordinates);
  d.Array(t.m_aTriangulatedIndexes);
  d.Array(t.m_aWireIndexes);
  d.Bytes(&t.m_usFlags, sizeof t.m_usFlags);
  d.Bytes(&t.m_ucMustRecalculateNormals, 1);
  for (uint32_t f = 0; f < t.GetNumberOfFaces(); ++f) {
    const QmFaceTessData& r = *t.GetFaceTessData(f);
    d.Array(r.m_aStyles);
    d.Array(r.m_aSizesTriangulated);
    d.Array(r.m_aSizesWire);
    d.Array(r.m_aucRGBAVertices);
    // The list needs one element type, so the narrower members are widened; each value then adds
    // four bytes, whatever its member's width.
    for (uint32_t v : {uint32_t{r.m_usUsedEntitiesFlag}, r.m_uiStartTriangulated, r.m_uiStartWire,
                       uint32_t{r.m_usNumberOfTextureCoordinateIndexes}, uint32_t{r.m_usBehaviour}})
      d.Bytes(&v, sizeof v);
  }
}

void DigestItem(QmRepresentationItem* item, Digest& d, uint32_t& meshes, int depth) {
  // Items at depths 0 to 64 are digested. Deeper ones are left out without a failure, which also
  // ends the recursion if a set contains itself.
  if (item == nullptr || depth > 64) return;
  if (QmAnyTessData* stored = item->GetStoredTessellation()) {
    QmBaseTessData* computed = nullptr;
    // Status 0 means success here. An item whose tessellation cannot be built is passed over, and
    // shows up only as a lower mesh count and another digest.
    if (RepresentationItemServices().createBaseTessData(*stored, QmGraphicParameters(), computed) == 0 &&
        computed != nullptr) {
      QmCstPtr<QmBaseTessData> held(computed);
      if (computed->IsKindOf(id::TypeOf<id::Qm3DTessData>())) {
        DigestTessellation(*static_cast<Qm3DTessData*>(computed), d);
        ++meshes;
      }
    }
  }
  // Not an alternative to the block above: a set with a tessellation of its own has that digested
  // first, then its members in order.
  if (item->IsKindOf(id::TypeOf<id::QmSet>())) {
    QmSet* set = static_cast<QmSet*>(item);
    for (uint32_t i = 0; i < set->m_aItems.GetCount(); ++i) DigestItem(set->m_aItems.GetAt(i), d, meshes, depth + 1);
  }
}

void DigestOccurrence(QmProductOccurrence* o, Digest& d, uint32_t& meshes, int depth) {
  if (o == nullptr || depth > 64) return;
  // Takes the parts of o and then those of its prototypes. A prototype shared by several
  // occurrences is digested again for each of them.
  for (QmProductOccurrence* p = o; p != nullptr; p = p->GetPrototype()) {
    if (QmPartDefinition* part = p->GetPartDefinition())
      for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i)
        DigestItem(part->m_aRepresentationItems.GetAt(i), d, meshes, 0);
    // Stops when the chain leads back to o, after the part of the last prototype has been taken.
    if (p->GetPrototype() == o) break;
  }
  for (uint32_t i = 0; i < o->GetChildren().GetCount(); ++i) DigestOccurrence(o->GetChildren().GetAt(i), d, meshes, depth + 1);
}

}  // namespace

TEST_F(MeshReadResultsTest, EveryCorpusMeshReadsAsPinned) {
  // File, meshes it holds, digest of what they read as.
  struct Pin {
    const char* file;
    uint32_t meshes;
    uint64_t digest;
  };
  const Pin pins[] = {
#include "MeshReadResults.inc"
  };
  for (const Pin& pin : pins) {
    SCOPED_TRACE(pin.file);
    // Each file into fresh session tables: the style numbers of its face
    // records do not depend on the files read before it.
    StopKernel();
    // ASSERT ends the whole test when the kernel does not start or a file does not load, while the
    // EXPECTs below let the loop go on, so one run can name several moved digests.
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    QmModelFile model;
    QmInfoLoadFile info;
    Utf8ToQmString((std::string(QM_TEST_DATA_DIR) + "/" + pin.file).c_str(), info.m_oFileName);
    ASSERT_EQ(PrcLoad(info, model), 0);
    Digest d;
    uint32_t meshes = 0;
    for (uint32_t r = 0; r < model.GetRootOccurrences().GetCount(); ++r)
      DigestOccurrence(model.GetRootOccurrences().GetAt(r), d, meshes, 0);
    // Checked apart from the digest, to tell a lost or added mesh from one whose content changed.
    EXPECT_EQ(meshes, pin.meshes);
    EXPECT_EQ(d.h, pin.digest) << "0x" << std::hex << d.h;
  }
}

namespace {

// A sphere with bumps (curvature varies, so normals differ from point to
// point), of stacks x slices points, with its vertex normals.
QmCstPtr<Qm3DTessData> BumpySphere(uint32_t stacks, uint32_t slices) {
  QmCstPtr<Qm3DTessData> out(new Qm3DTessData);
  Qm3DTessData& t = *out;
  QmTArray<float>& c = t.GetCoordinatesForWrite();
  QmTArray<float>& n = t.GetNormalsForWrite();
  const double pi = 3.14159265358979323846;
  auto add = [&](double th, double ph) {
    // The radius swings by 5 percent around 50, so it stays between 47.5 and 52.5.
    const double r = 50.0 * (1.0 + 0.05 * std::sin(7 * th) * std::cos(9 * ph));
    const double p[3] = {r * std::sin(th) * std::cos(ph), r * std::sin(th) * std::sin(ph), r * std::cos(th)};
    for (double v : p) c.Append(static_cast<float>(v));
    // p / r is the unit direction from the centre, so the bumps do not tilt the stored normal.
    for (double v : p) n.Append(static_cast<float>(v / r));
  };
  add(0, 0);
  for (uint32_t i = 1; i < stacks; ++i)
    for (uint32_t j = 0; j < slices; ++j) add(pi * i / stacks, 2 * pi * j / slices);
  add(pi, 0);
  // Point 0 is the north pole, then come stacks - 1 rings, then the south pole. With 60 stacks and
  // 90 slices it is 1 + 59 * 90 = 5311.
  const uint32_t south = 1 + (stacks - 1) * slices;
  // Valid for rings 1 to stacks - 1. The modulo closes the ring: with 90 slices ring(1, 90) is
  // ring(1, 0), point 1.
  auto ring = [&](uint32_t i, uint32_t j) { return 1 + (i - 1) * slices + j % slices; };
  std::vector<uint32_t> tri;
  for (uint32_t j = 0; j < slices; ++j) tri.insert(tri.end(), {0, ring(1, j), ring(1, j + 1)});
  for (uint32_t i = 1; i + 1 < stacks; ++i)
    for (uint32_t j = 0; j < slices; ++j) {
      tri.insert(tri.end(), {ring(i, j), ring(i + 1, j), ring(i + 1, j + 1)});
      tri.insert(tri.end(), {ring(i, j), ring(i + 1, j + 1), ring(i, j + 1)});
    }
  // The ring points come in the reverse order of the north cap, which keeps the triangles facing
  // outwards.
  for (uint32_t j = 0; j < slices; ++j) tri.insert(tri.end(), {south, ring(stacks - 1, j + 1), ring(stacks - 1, j)});
  for (uint32_t v : tri) {
    // Entries are offsets into the float arrays, one for the normal and one for the point. Both
    // arrays grow in step, so vertex 5 gives 15 twice.
    t.m_aTriangulatedIndexes.Append(3 * v);
    t.m_aTriangulatedIndexes.Append(3 * v);
  }
  QmFaceTessData* face = t.SetNumberOfFaces(1);
  face->m_usUsedEntitiesFlag = kQmTessTriangle;
  face->m_aSizesTriangulated.Append(static_cast<uint32_t>(tri.size() / 3));
  t.m_usFlags |= 1;
  return out;
}

}  // namespace

// The compressed form decoded, and the plain form with its normals left
// out and recomputed on read, of a mesh with varying curvature.
TEST_F(MeshReadResultsTest, GeneratedMeshReadsAsPinned) {
  // Both blocks use this mesh, and the second one changes it, so the compressed write has to come
  // first.
  QmCstPtr<Qm3DTessData> mesh = BumpySphere(60, 90);
  {
    std::vector<uint8_t> bytes;
    QmgMemoryOutputStream out(bytes);
    QmSerialization w(&out);
    w.SetVersion(8137);
    QmCompressedTessParameters parameters;
    ASSERT_EQ(WriteCompressedTessData(w, *mesh, parameters), 1);
    // The vector is read through its data and size below, so what the writer still holds must
    // reach it first.
    w.Flush();
    QmgMemoryInputStream in(bytes.data(), bytes.size());
    QmDeserialization r(&in, 0, false);
    r.SetVersion(8137);
    uint32_t type = 0;
    QmCstPtr<Qm3DTessData> decoded(new Qm3DTessData);
    // The type number stands before the content and is taken off here; the compressed reader
    // starts behind it.
    ASSERT_TRUE(r.ReadUnsignedInteger(&type));
    ASSERT_EQ(ReadCompressed3DTessData(r, *decoded), 0);
    Digest d;
    DigestTessellation(*decoded, d);
    EXPECT_EQ(d.h, 0x3962c639b46b9145ull) << "compressed: 0x" << std::hex << d.h;
  }
  {
    mesh->m_ucMustRecalculateNormals = 1;
    mesh->m_fCreaseAngle = 30.0f;
    std::vector<uint8_t> bytes;
    QmgMemoryOutputStream out(bytes);
    QmSerialization w(&out);
    w.SetVersion(8137);
    QmTessDataPRCWriter::SerializePRC(*mesh, w);
    w.Flush();
    QmgMemoryInputStream in(bytes.data(), bytes.size());
    QmDeserialization r(&in, 0, false);
    r.SetVersion(8137);
    QmCstPtr<QmBaseTessData> back;
    // Success is a nonzero result here, unlike the compressed reader above, where it is 0.
    ASSERT_NE(QmTessDataPRCReader::ReadTessellation(r, back), 0);
    ASSERT_TRUE(back->IsKindOf(id::TypeOf<id::Qm3DTessData>()));
    Digest d;
    DigestTessellation(*static_cast<Qm3DTessData*>(back.Get()), d);
    EXPECT_EQ(d.h, 0xfcc01477758841b7ull) << "recomputed: 0x" << std::hex << d.h;
  }
}
