// The sample bodies and a unit sphere cut into cap, band and cap, meshed
// by the standard method with the topology context's outer-loop-first
// behaviour (which travels in the files) and without it, with and without
// the request's flag that lets co-edges with UV curves share their edges:
// whatever the behaviour, closed bodies give closed meshes, no triangle
// turns against its surface's normals, and every triangle keeps within
// the chord height of its face's surface.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kernel/tessellation/PoleCapSamples.h"
#include "kernel/tessellation/tessellationi/TessellatorTestSupport.h"
#include "representation/QmBrepModel.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/QmTessDeviation.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"
#include "topology/QmTopoContext.h"

namespace {

using V = QmgVector3d;

struct MeshMeasures {
  uint32_t status = 0;
  uint32_t emptyFaces = 0;
  uint32_t unpaired = 0;  // directed edges (points welded by place) without their opposite
  uint32_t turned = 0;    // triangles facing against their corners' normals
  double deviation = 0.0;
  double chord = 0.0;
};

MeshMeasures MeshOf(QmBrepData* body, bool outerLoopFirst, uint32_t flags, double chord) {
  MeshMeasures m;
  body->GetTopoContext()->SetOuterLoopFirst(outerLoopFirst);
  QmBrepModel* created = nullptr;
  EXPECT_EQ(QmBrepModel::Create(body, 0, created), 0u);
  QmCstPtr<QmBrepModel> model(created);
  QmTessellationRequest request;
  request.m_oParameters.m_dChordHeight = chord;
  request.m_oParameters.m_uiFlags |= flags;
  m.status = model->TessellateBody(request, nullptr);
  m.chord = request.m_oParameters.m_dChordHeight;
  const auto* tess = dynamic_cast<const Qm3DTessData*>(model->GetTessellation());
  if (tess == nullptr || tess->GetCoordinatesHolder() == nullptr || tess->GetNormalsHolder() == nullptr) {
    ++m.emptyFaces;
    return m;
  }
  const QmTArray<float>& xyz = tess->GetCoordinatesHolder()->m_aValues;
  const QmTArray<float>& normals = tess->GetNormalsHolder()->m_aValues;
  // Points within 1e-6 of each other are one (the two sides of a seam
  // evaluate to the same place up to the last bits).
  std::map<std::array<long, 3>, std::vector<std::pair<V, uint32_t>>> cells;
  uint32_t next = 0;
  auto weld = [&](uint32_t i) {
    const V p(xyz[i], xyz[i + 1], xyz[i + 2]);
    const long c[3] = {std::lround(p.m_dX * 1e4), std::lround(p.m_dY * 1e4), std::lround(p.m_dZ * 1e4)};
    for (long dx = -1; dx <= 1; ++dx)
      for (long dy = -1; dy <= 1; ++dy)
        for (long dz = -1; dz <= 1; ++dz) {
          const auto found = cells.find({c[0] + dx, c[1] + dy, c[2] + dz});
          if (found == cells.end()) continue;
          for (const auto& [q, id] : found->second)
            if ((q - p).SquaredLength() <= 1e-12) return id;
        }
    cells[{c[0], c[1], c[2]}].emplace_back(p, next);
    return next++;
  };
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> directed;
  QmBrepData& brep = *model->GetBrepData();
  for (uint32_t f = 0; f < tess->GetNumberOfFaces(); ++f) {
    QmTArray<unsigned int> points, normalIndexes;
    if (tess->CollectFaceTriangles(f, points, normalIndexes, nullptr) != 0 || points.GetCount() == 0) {
      ++m.emptyFaces;
      continue;
    }
    for (uint32_t k = 0; k + 2 < points.GetCount(); k += 3) {
      V p[3], n;
      for (int i = 0; i < 3; ++i) {
        p[i] = V(xyz[points[k + i]], xyz[points[k + i] + 1], xyz[points[k + i] + 2]);
        const uint32_t j = normalIndexes[k + i];
        if (j + 2 < normals.GetCount()) n = n + V(normals[j], normals[j + 1], normals[j + 2]);
      }
      if ((p[1] - p[0]).Cross(p[2] - p[0]).Dot(n) < 0.0) ++m.turned;
      const uint32_t t[3] = {weld(points[k]), weld(points[k + 1]), weld(points[k + 2])};
      for (int i = 0; i < 3; ++i)
        if (t[i] != t[(i + 1) % 3]) ++directed[{t[i], t[(i + 1) % 3]}];
    }
    const QmFace* face = brep.GetFace(f, nullptr, nullptr);
    QmTessDeviation deviation;
    if (face != nullptr && face->GetSurface() != nullptr &&
        QmMeasureTessDeviation(*tess, f, *face->GetSurface(), model->GetScale(), deviation) == 0)
      m.deviation = std::fmax(m.deviation, deviation.m_dLargest);
  }
  for (const auto& [edge, count] : directed)
    if (directed.count({edge.second, edge.first}) == 0) m.unpaired += count;
  return m;
}

using GapFreeModeMesh = tesstest::TessSettingsFixture;

TEST_F(GapFreeModeMesh, SampleBodiesMeshClosedUnturnedAndWithinTheChord) {
  struct Body {
    std::string name;
    std::function<QmBrepData*()> make;
    bool closed;
  };
  const std::vector<Body> bodies = {
      {"block", CreateSampleUnitCube, true},
      {"cylinder", CreateSampleCylinder, true},
      {"sphere", CreateSampleSphere, true},
      {"torus", CreateSampleTorus, true},
      {"face with a hole", CreateSampleFaceWithHole, false},
      {"open shell", CreateSampleOpenShell, false},
      {"trimmed patch", CreateSampleTrimmedPatch, false},
      {"sphere cap, band and cap", [] { return MakeSphereZones({30.0, -30.0}, {true, true, true}); }, true},
  };
  constexpr double kChord = 0.005;
  struct Mode {
    bool outerLoopFirst;
    uint32_t flags;
  };
  for (const Body& b : bodies) {
    for (const Mode mode : {Mode{true, 0}, Mode{false, 0}, Mode{true, 0x8}, Mode{false, 0x8}}) {
      const bool outerLoopFirst = mode.outerLoopFirst;
      const uint32_t flags = mode.flags;
      {
        SCOPED_TRACE(testing::Message() << b.name << (outerLoopFirst ? ", outer loop first" : ", default")
                                        << ", flags " << flags);
        QmBrepData* body = b.make();
        ASSERT_NE(body, nullptr);
        const MeshMeasures m = MeshOf(body, outerLoopFirst, flags, kChord);
        EXPECT_EQ(m.status, 0u);
        EXPECT_EQ(m.emptyFaces, 0u);
        if (b.closed) {
          EXPECT_EQ(m.unpaired, 0u);
        }
        EXPECT_EQ(m.turned, 0u);
        EXPECT_LE(m.deviation, 1.05 * m.chord);
      }
    }
  }
}

}  // namespace
