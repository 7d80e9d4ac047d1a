// The iterative tessellator over faces with their pole inside them
// (spherical caps, a cone round its apex), a band between two circles and
// the two halves of a torus between loops round its axis, through the
// driver and through the B-rep model's tessellation.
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
};

const Body kBodies[] = {
    {"north hemisphere", [] { return MakeSphereCaps(kSphereNorthCap); }, false},
    {"south hemisphere", [] { return MakeSphereCaps(kSphereSouthCap); }, false},
    {"both hemispheres", [] { return MakeSphereCaps(kSphereBothCaps); }, false},
    {"cap above 30", [] { return MakeSphereCaps(kSphereNorthCap, 30.0); }, false},
    {"cap above 60", [] { return MakeSphereCaps(kSphereNorthCap, 60.0); }, false},
    {"cap below -30", [] { return MakeSphereCaps(kSphereSouthCap, -30.0); }, false},
    {"cap below -60", [] { return MakeSphereCaps(kSphereSouthCap, -60.0); }, false},
    {"both sides of 30", [] { return MakeSphereCaps(kSphereBothCaps, 30.0); }, false},
    {"band 45 to -30", [] { return MakeSphereZones({45.0, -30.0}, {false, true, false}); }, true},
    {"band with its caps", [] { return MakeSphereZones({45.0, -30.0}, {true, true, true}); }, false},
    {"cone", [] { return MakeConeCap(false); }, false},
    {"cone and base", [] { return MakeConeCap(true); }, false},
    {"torus inner half", [] { return MakeTorusHalves(true, false); }, true},
    {"torus outer half", [] { return MakeTorusHalves(false, true); }, false},
    {"torus both halves", [] { return MakeTorusHalves(true, true); }, false},
};

// A face the method does not mesh is counted as failed: its status says
// so, the B-rep model's tessellation marks the request's face-skip status,
// and the faces it does mesh stay within the criteria. Rows of the bodies
// whose faces all mesh also check that. Before, a cap's open-boundary
// status stayed inside the driver's own parameters and the model answered
// 0 with a face-skip status of 0 for faces without a triangle.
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

        // The same body through the model.
        QmBrepModel* raw = nullptr;
        ASSERT_EQ(QmBrepModel::Create(b.make(), 0, raw), 0u) << name;
        QmCstPtr<QmBrepModel> model(raw);
        QmTessellationRequest request;
        request.m_oParameters.m_uiFlags = flags;
        request.m_oParameters.m_dChordHeight = chord;
        request.m_oParameters.m_uiFaceSkipStatus = 7;
        ASSERT_EQ(model->TessellateBody(request, nullptr), 0u) << name;
        EXPECT_EQ(request.m_oParameters.m_uiFaceSkipStatus, anyFailed ? 1u : 0u) << name;
      }
}

}  // namespace
