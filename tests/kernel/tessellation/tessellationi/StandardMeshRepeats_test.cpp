// The standard mesh of a face depends only on the face and the request:
// meshed again on the same thread (after other meshings have left the
// thread's working memory in another state) or on a fresh thread, it is
// the same mesh bit for bit, its points and its triangles in the same
// order.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "FaceFromText.h"
#include "TessellatorTestSupport.h"
#include "representation/QmTessellationRequest.h"
#include "support/BitDigest.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmTessDataIterator.h"
#include "tessellation/tessellation_helper/QmItemTreeTessellation.h"

namespace {

struct MeshPrint {
  uint64_t hash = 0;
  uint32_t triangles = 0;
  bool operator==(const MeshPrint&) const = default;
};

void PrintTo(const MeshPrint& p, std::ostream* out) {
  *out << p.triangles << " triangles, hash " << std::hex << p.hash << std::dec;
}

// The face file's standard mesh at the chord height, hashed over every
// point's bits and every triangle's point numbers, face by face; a mesh
// that fails hashes as zero triangles.
MeshPrint StandardMeshPrint(const std::string& file, double chord) {
  MeshPrint print;
  facetext::TextFaces faces = facetext::ReadFaces(std::string(QM_TEST_DATA_DIR) + "/faces/" + file);
  if (faces.model.Get() == nullptr) return print;
  QmTessHelperParameters p;
  p.m_oParameters.m_dChordHeight = chord;
  p.m_oParameters.m_dAngle = 20.0;
  p.m_uiMethod = 0;
  if (TessellateBrepModelItem(*faces.model, p) != 0) return print;
  auto* mesh = static_cast<Qm3DTessData*>(faces.model->GetTessellation());
  if (mesh == nullptr) return print;
  qmtest::BitDigest digest;
  const QmTArray<float>& xyz = mesh->GetCoordinates();
  for (uint32_t i = 0; i < xyz.GetCount(); ++i) digest.Add(static_cast<double>(xyz[i]));
  for (uint32_t f = 0; f < mesh->GetNumberOfFaces(); ++f) {
    QmFaceTessData* record = mesh->GetFaceTessData(f);
    if (record == nullptr) continue;
    QmTessDataIteratorTriangleNormal triangles(*record, *mesh, 0xFFFF, 1);
    uint32_t v[6];
    while (triangles.NextIndices(v) == 0) {
      for (const uint32_t index : v) digest.Add(uint64_t{index});
      ++print.triangles;
    }
  }
  print.hash = digest.value;
  return print;
}

struct Meshing {
  const char* file;
  double chord;
};

// Each meshing's print, in the order given, on the calling thread.
std::vector<MeshPrint> PrintsInTurn(const std::vector<Meshing>& meshings) {
  std::vector<MeshPrint> prints;
  for (const Meshing& m : meshings) prints.push_back(StandardMeshPrint(m.file, m.chord));
  return prints;
}

// A terrain strip beside a cliff meshed coarse, then fine, and again: the
// repeats differed from the first meshings, where the chord pass chose
// from which triangle to measure an edge by where the triangles lay in
// memory.
TEST(StandardMeshRepeats, AFaceMeshesAlikeAgainAndOnAFreshThread) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  const std::vector<Meshing> meshings = {
      {"bspline-terrain-strip-beside-a-cliff.face", 0.028},
      {"bspline-terrain-strip-beside-a-cliff.face", 0.007},
  };
  const std::vector<MeshPrint> first = PrintsInTurn(meshings);
  for (const MeshPrint& p : first) ASSERT_GT(p.triangles, 0u);
  EXPECT_EQ(PrintsInTurn(meshings), first);
  for (size_t m = 0; m < meshings.size(); ++m) {
    SCOPED_TRACE(std::to_string(meshings[m].chord) + " on a fresh thread");
    MeshPrint fresh;
    std::thread([&] { fresh = StandardMeshPrint(meshings[m].file, meshings[m].chord); }).join();
    EXPECT_EQ(fresh, first[m]);
  }
}

}  // namespace
