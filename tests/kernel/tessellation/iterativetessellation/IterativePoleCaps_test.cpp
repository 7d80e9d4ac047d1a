// The iterative tessellator over faces with their pole inside them
// (spherical caps, a cone round its apex), a band between two circles and
// the two halves of a torus between loops round its axis, through the
// driver and through the B-rep model's tessellation.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "IterativeTessTestSupport.h"
#include "kernel/tessellation/PoleCapSamples.h"
#include "representation/QmBrepModel.h"
#include "representation/QmTessellationRequest.h"

namespace {

struct Body {
  const char* name;
  QmBrepData* (*make)();
  bool meshed;  // every face must be meshed within the criteria
  bool closed;  // a closed shell: watertight
  double area;  // the faces' exact area (0: not checked)
};

constexpr double kPi = 3.14159265358979323846;

const Body kBodies[] = {
    {"north hemisphere", [] { return MakeSphereCaps(kSphereNorthCap); }, true, false, 0.0},
    {"south hemisphere", [] { return MakeSphereCaps(kSphereSouthCap); }, true, false, 0.0},
    {"both hemispheres", [] { return MakeSphereCaps(kSphereBothCaps); }, true, true, 0.0},
    {"cap above 30", [] { return MakeSphereCaps(kSphereNorthCap, 30.0); }, true, false, 0.0},
    {"cap above 60", [] { return MakeSphereCaps(kSphereNorthCap, 60.0); }, true, false, 0.0},
    {"cap below -30", [] { return MakeSphereCaps(kSphereSouthCap, -30.0); }, true, false, 0.0},
    {"cap below -60", [] { return MakeSphereCaps(kSphereSouthCap, -60.0); }, true, false, 0.0},
    {"both sides of 30", [] { return MakeSphereCaps(kSphereBothCaps, 30.0); }, true, true, 0.0},
    {"band 45 to -30", [] { return MakeSphereZones({45.0, -30.0}, {false, true, false}); }, true, false, 0.0},
    {"band with its caps", [] { return MakeSphereZones({45.0, -30.0}, {true, true, true}); }, true, true, 0.0},
    {"cone", [] { return MakeConeCap(false); }, true, false, 0.0},
    {"cone and base", [] { return MakeConeCap(true); }, true, true, 0.0},
    {"torus inner half", [] { return MakeTorusHalves(true, false); }, true, false, 2.0 * kPi * (3.0 * kPi - 2.0)},
    {"torus outer half", [] { return MakeTorusHalves(false, true); }, true, false, 2.0 * kPi * (3.0 * kPi + 2.0)},
    {"torus both halves", [] { return MakeTorusHalves(true, true); }, true, true, 4.0 * kPi * kPi * 3.0},
};

// A face the method does not mesh is counted as failed: its status says
// so, the B-rep model's tessellation marks the request's face-skip status,
// and the faces it does mesh stay within the criteria. Rows of the bodies
// whose faces all mesh also check that, closed shells that nothing failed
// on are watertight, and the torus rows keep their area. Before, a cap's
// open-boundary status stayed inside the driver's own parameters and the
// model answered 0 with a face-skip status of 0 for faces without a
// triangle; and the torus outer half, across the window's side between its
// loops, got the inner half's triangles (area 46 of 72, both halves 64 to
// 260 edges unshared).
TEST(IterativePoleCaps, AFaceLeftWithoutTrianglesIsCountedAsFailed) {
  for (const Body& b : kBodies)
    for (const uint32_t flags : {0x80u, 0x1000u})
      for (const double chord : {0.02, 0.005}) {
        const std::string name = std::string(b.name) + " flags " + std::to_string(flags) + " chord " +
                                 std::to_string(chord);
        QmCstPtr<QmBrepData> body(b.make());
        ASSERT_TRUE(body) << name;
        const itertest::Run r = itertest::Tessellate(*body, chord, 40.0, flags);
        ASSERT_EQ(r.status, 0u) << name;
        bool anyFailed = false;
        for (uint32_t i = 0; i < r.faceStatus.GetCount(); ++i) {
          const QmSolidFaceTessData* face = r.Face(i);
          const uint32_t triangles = face != nullptr ? face->m_aTriangles.GetCount() : 0u;
          EXPECT_EQ(r.faceStatus[i] == 0, triangles > 0) << name << " face " << i << " status " << r.faceStatus[i];
          anyFailed = anyFailed || r.faceStatus[i] != 0;
        }
        const itertest::Measures m = itertest::Measure(r);
        EXPECT_EQ(m.outOfPool, 0u) << name;
        EXPECT_EQ(m.degenerate, 0u) << name;
        EXPECT_EQ(m.inverted, 0u) << name;
        EXPECT_LE(m.worstDistance, chord * 1.001 + 1e-6) << name;
        if (b.meshed) itertest::ExpectMeshedWithinChord(r, name);
        if (b.closed && !anyFailed) {
          const auto edges = itertest::DirectedEdges(r);
          int unshared = 0;
          for (const auto& [e, count] : edges) {
            const auto back = edges.find({e.second, e.first});
            if (count != 1 || back == edges.end() || back->second != 1) ++unshared;
          }
          EXPECT_EQ(unshared, 0) << name << ": mesh edges not shared once each way";
        }
        if (b.area > 0.0) {
          // The flat mesh lies inside the surface: a little below its area,
          // never far below (the other side of the loops) nor above.
          double area = 0.0;
          for (uint32_t f = 0; f < r.faces->GetCount(); ++f)
            if (const QmSolidFaceTessData* face = r.Face(f); face != nullptr)
              for (uint32_t t = 0; t < face->m_aTriangles.GetCount(); ++t) {
                const QmFaceTriangle& tri = face->m_aTriangles[t];
                const QmgVector3d a = r.Point(tri.m_aVertices[0].m_uiPoint);
                const QmgVector3d e = r.Point(tri.m_aVertices[1].m_uiPoint) - a;
                const QmgVector3d g = r.Point(tri.m_aVertices[2].m_uiPoint) - a;
                const QmgVector3d x(e.m_dY * g.m_dZ - e.m_dZ * g.m_dY, e.m_dZ * g.m_dX - e.m_dX * g.m_dZ,
                                    e.m_dX * g.m_dY - e.m_dY * g.m_dX);
                area += 0.5 * std::sqrt(x.SquaredLength());
              }
          EXPECT_GE(area, 0.98 * b.area) << name;
          EXPECT_LE(area, 1.001 * b.area) << name;
        }

        // The same body through the model.
        QmBrepModel* raw = nullptr;
        ASSERT_EQ(QmBrepModel::Create(b.make(), 0, raw), 0u) << name;
        QmCstPtr<QmBrepModel> model(raw);
        QmTessellationRequest request;
        request.m_oParameters.m_uiFlags = flags;
        request.m_oParameters.m_dChordHeight = chord;
        request.m_oParameters.m_uiFaceSkipStatus = 7;
        // A face left without triangles is a request not met, with its count.
        ASSERT_EQ(model->TessellateBody(request, nullptr), anyFailed ? kQmTessRequestUnmet : 0u) << name;
        EXPECT_EQ(request.m_oParameters.m_uiFaceSkipStatus, anyFailed ? 1u : 0u) << name;
        EXPECT_EQ(request.m_oParameters.m_uiFacesLeftOut == 0, !anyFailed) << name;
      }
}

}  // namespace
