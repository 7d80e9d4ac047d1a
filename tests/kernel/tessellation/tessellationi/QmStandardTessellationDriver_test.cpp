#include "tessellation/tessellationi/QmStandardTessellationDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "TessellatorTestSupport.h"
#include "core/QmGraphics.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessellationi/QmEdgeTessellationMap.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "topology/QmConnex.h"
#include "topology/QmFace.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"

namespace {

class StandardDriver : public tesstest::TessSettingsFixture {
 protected:
  void TearDown() override {
    tesstest::TessSettingsFixture::TearDown();
    SetTessContextFlag(0);
    ResetTessFaceBox();
  }
};

// A body of one face on a plane over [0, 4] x [0, 2] without loops.
QmBrepData* PlaneBody(const QmgDomain& domain) {
  QmgCountedPtr<QmgSurface> plane;
  if (QmgPlane::Create(QmgAxis2Placement(), &plane) != 0 || plane->SetDomain(domain) != 0) return nullptr;
  QmCstPtr<QmTopoContext> context(new QmTopoContext);
  QmBrepData* body = nullptr;
  if (QmBrepData::Create(context.Get(), 0, body) != 0) return nullptr;
  QmCstPtr<QmConnex> connex(new QmConnex);
  QmCstPtr<QmShell> shell(new QmShell);
  QmCstPtr<QmFace> face(new QmFace(plane.Get(), 1, -1, domain, 0.0));
  shell->AddFace(face, 1);
  connex->AddShell(shell);
  body->AddConnex(connex);
  return body;
}

// Every stripe point of a face tessellation lies on its surface at its UV
// (within single precision), and consecutive stripes of a loop meet.
void ExpectLoopsOnSurface(const QmSolidFaceTessData& faceTess, const QmgSurface& surface, double tolerance) {
  const QmPoolOfPoints* pool = faceTess.GetPoolOfPoints();
  ASSERT_NE(pool, nullptr);
  const QmTArray<float>& xyz = *pool->GetCoordinates();
  for (uint32_t l = 0; l < faceTess.m_aLoops.m_uiCount; ++l) {
    const QmArrayOfStripes& loop = *faceTess.m_aLoops.m_pData[l];
    ASSERT_GT(loop.GetCount(), 0u);
    for (uint32_t s = 0; s < loop.GetCount(); ++s) {
      const QmStripe& stripe = loop.GetStripe(s);
      const QmStripe& next = loop.GetStripe((s + 1) % loop.GetCount());
      ASSERT_GT(stripe.m_aIndexes.GetCount(), 0u);
      EXPECT_EQ(stripe.m_aIndexes[stripe.m_aIndexes.GetCount() - 1], next.m_aIndexes[0]) << "stripes " << s;
      EXPECT_EQ(stripe.GetKind(), 1u);
      for (uint32_t k = 0; k < stripe.m_aIndexes.GetCount(); ++k) {
        const uint32_t i = static_cast<uint32_t>(stripe.m_aIndexes[k]);
        ASSERT_LT(i + 2, xyz.GetCount());
        ASSERT_EQ(i % 3, 0u);
        QmgVector3d on;
        ASSERT_EQ(surface.Evaluate(QmgVector2d(stripe.m_aParameters[2 * k], stripe.m_aParameters[2 * k + 1]), &on), 0u);
        const QmgVector3d p(xyz[i], xyz[i + 1], xyz[i + 2]);
        EXPECT_LE(std::sqrt((p - on).SquaredLength()), tolerance);
      }
    }
  }
}

TEST_F(StandardDriver, PlaneWithoutLoopsBecomesOneLoopOfFourSides) {
  QmCstPtr<QmBrepData> body(PlaneBody(QmgDomain(0, 0, 4, 2)));
  ASSERT_NE(body.Get(), nullptr);
  QmGraphicParameters request;
  request.m_dChordHeight = 0.01;
  QmArrayOfTessData result;
  ASSERT_EQ(ComputeBrepTessellation(*body, request, result), 0u);
  ASSERT_EQ(result.GetCount(), 1u);
  const QmSolidFaceTessData* faceTess = static_cast<QmSolidFaceTessData*>(result.GetAt(0));
  ASSERT_NE(faceTess, nullptr);
  ASSERT_EQ(faceTess->m_aLoops.m_uiCount, 1u);
  EXPECT_EQ(faceTess->m_aLoops.m_pData[0]->GetCount(), 4u);
  EXPECT_EQ(faceTess->m_aLoopFlags.GetCount(), 1u);
  EXPECT_EQ(faceTess->m_usOuterLoop, 0u);
  // The four corners, once each, in the pool all faces share.
  EXPECT_EQ(result.GetPoolOfPoints(), faceTess->GetPoolOfPoints());
  EXPECT_EQ(faceTess->GetPoolOfPoints()->GetCoordinates()->GetCount(), 12u);
  ExpectLoopsOnSurface(*faceTess, *body->GetFace(0, nullptr, nullptr)->GetSurface(), 1e-6);
  // The request keeps the edge map it was given, for the next bodies.
  EXPECT_NE(request.m_pEdgeMap.Get(), nullptr);
}

TEST_F(StandardDriver, BodyWithoutFacesFailsWithAnEmptyPool) {
  QmCstPtr<QmTopoContext> context(new QmTopoContext);
  QmBrepData* created = nullptr;
  ASSERT_EQ(QmBrepData::Create(context.Get(), 0, created), 0u);
  QmCstPtr<QmBrepData> body(created);
  QmGraphicParameters request;
  QmArrayOfTessData result;
  EXPECT_EQ(ComputeBrepTessellation(*body, request, result), 0xFFFFFFFFu);
  ASSERT_NE(result.GetPoolOfPoints(), nullptr);
  EXPECT_EQ(result.GetPoolOfPoints()->GetCoordinates()->GetCount(), 0u);
}

TEST_F(StandardDriver, BadRequestsAndDomainsFailTheFaceNotTheHost) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    QmgDomain domain;
    double chord;
    double angle;
    uint32_t failures;
  };
  const Case cases[] = {
      {"NaN chord height", QmgDomain(0, 0, 4, 2), nan, 40, 1},
      {"NaN angle", QmgDomain(0, 0, 4, 2), 0.1, nan, 1},
      {"zero chord height", QmgDomain(0, 0, 4, 2), 0.0, 40, 0},
      {"negative chord height", QmgDomain(0, 0, 4, 2), -5.0, 40, 0},
      {"huge chord height and angle", QmgDomain(0, 0, 4, 2), 1e300, 1e300, 0},
      {"unbounded plane", QmgDomain(-12345.0, -12345.0, 12345.0, 12345.0), 0.1, 40, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmCstPtr<QmBrepData> body(PlaneBody(c.domain));
    ASSERT_NE(body.Get(), nullptr);
    QmGraphicParameters request;
    request.m_dChordHeight = c.chord;
    request.m_dAngle = c.angle;
    QmArrayOfTessData result;
    EXPECT_EQ(ComputeBrepTessellation(*body, request, result), c.failures);
    ASSERT_EQ(result.GetCount(), 1u);
    EXPECT_EQ(result.GetAt(0) == nullptr, c.failures == 1);
    // A plane side is straight: never more than its two ends.
    EXPECT_LE(result.GetPoolOfPoints()->GetCoordinates()->GetCount(), 12u);
  }
}

TEST_F(StandardDriver, SeamOnlyFaces) {
  QmCstPtr<QmBrepData> sphere(CreateSampleSphere());
  QmCstPtr<QmBrepData> torus(CreateSampleTorus());
  ASSERT_NE(sphere.Get(), nullptr);
  ASSERT_NE(torus.Get(), nullptr);
  QmFace* sphereFace = sphere->GetFace(0, nullptr, nullptr);
  // Three loops (the seam and two poles): not seam-only.
  EXPECT_FALSE(IsSeamOnlyFace(*sphereFace));
  // Only the seam loop left: the seam edge is used twice.
  sphereFace->SetLoopCount(1);
  EXPECT_TRUE(IsSeamOnlyFace(*sphereFace));
  // A torus with one loop is not one of the seam-only shapes.
  EXPECT_FALSE(IsSeamOnlyFace(*torus->GetFace(0, nullptr, nullptr)));

  // The seam-only sphere is covered over its whole domain.
  QmGraphicParameters request;
  request.m_dChordHeight = 0.01;
  request.m_dAngle = 20;
  QmArrayOfTessData result;
  ASSERT_EQ(ComputeBrepTessellation(*sphere, request, result), 0u);
  const QmSolidFaceTessData* faceTess = static_cast<QmSolidFaceTessData*>(result.GetAt(0));
  ASSERT_NE(faceTess, nullptr);
  ExpectLoopsOnSurface(*faceTess, *sphereFace->GetSurface(), 1e-5);
  // The bounding sphere covers the unit sphere.
  EXPECT_GE(faceTess->m_sBoundingSphere.m_fRadius, 1.0f - 1e-4f);
}

// Each face record carries its face's style, behaviour and identifiers,
// whichever method meshed the face: gap filling (the cylinder's lateral
// face), stripes without gaps (its discs) or the whole domain (a plane
// without loops).
TEST_F(StandardDriver, FaceRecordsCarryTheStyleAndIdentifiersOfTheirFace) {
  const std::function<QmBrepData*()> bodies[] = {[] { return CreateSampleCylinder(); },
                                                 [] { return PlaneBody(QmgDomain(0, 0, 4, 2)); }};
  for (const auto& make : bodies) {
    QmCstPtr<QmBrepData> body(make());
    ASSERT_NE(body.Get(), nullptr);
    for (uint32_t i = 0; i < body->CountFaces(); ++i) {
      auto* graphics = new QmGraphics;
      graphics->m_usStyle = static_cast<uint16_t>(10 + i);
      graphics->m_usBehaviour = 0x3;
      graphics->m_uiCADIdentifier = 100 + i;
      graphics->m_uiCADPersistentIdentifier = 200 + i;
      graphics->m_uiPRCUniqueIdentifier = 300 + i;
      body->GetFace(i, nullptr, nullptr)->SetGraphics(graphics);
    }
    QmGraphicParameters request;
    request.m_dChordHeight = 0.05;
    QmArrayOfTessData result;
    ASSERT_EQ(ComputeBrepTessellation(*body, request, result), 0u);
    ASSERT_EQ(result.GetCount(), body->CountFaces());
    for (uint32_t i = 0; i < result.GetCount(); ++i) {
      SCOPED_TRACE(i);
      const auto* faceTess = static_cast<const QmSolidFaceTessData*>(result.GetAt(i));
      ASSERT_NE(faceTess, nullptr);
      EXPECT_EQ(faceTess->m_usStyle, 10 + i);
      EXPECT_EQ(faceTess->m_usBehaviour, 0x3);
      EXPECT_EQ(faceTess->m_auiIdentifiers[0], 100 + i);
      EXPECT_EQ(faceTess->m_auiIdentifiers[1], 200 + i);
      EXPECT_EQ(faceTess->m_auiIdentifiers[2], 300 + i);
    }
  }
}

// A second run over the face records of a first one redoes the interior
// (or, without the interior bit, only the iso lines) on the face pass the
// records keep: the pool and the interior rows come out as the first run
// left them, not added a second time.
TEST_F(StandardDriver, ASecondInteriorPassDoesNotDuplicateTheInteriorPoints) {
  const std::function<QmBrepData*()> bodies[] = {[] { return CreateSampleSphere(); },
                                                 [] { return CreateSampleTorus(); },
                                                 [] { return CreateSampleTrimmedPatch(); }};
  for (const auto& make : bodies) {
    QmCstPtr<QmBrepData> body(make());
    ASSERT_NE(body.Get(), nullptr);
    QmGraphicParameters request;
    request.m_dChordHeight = 0.05;
    request.m_uiFlags = 0x1 | 0x4 | 0x2 | QmGraphicParameters::kAbsoluteChordFlag;
    QmArrayOfTessData result;
    ASSERT_EQ(ComputeBrepTessellation(*body, request, result), 0u);
    auto counts = [&result] {
      std::vector<uint32_t> out{result.GetPoolOfPoints()->GetCoordinates()->GetCount()};
      for (uint32_t i = 0; i < result.GetCount(); ++i) {
        const auto* faceTess = static_cast<const QmSolidFaceTessData*>(result.GetAt(i));
        out.push_back(faceTess->m_aInnerWires.m_uiCount);
        out.push_back(faceTess->m_aIsoULines.m_uiCount + faceTess->m_aIsoVLines.m_uiCount);
      }
      return out;
    };
    const std::vector<uint32_t> first = counts();
    EXPECT_GT(first[0], 0u);
    for (const uint32_t flags : {0x4u | 0x2u, 0x2u, 0x4u | 0x2u}) {
      SCOPED_TRACE(flags);
      request.m_uiFlags = flags | QmGraphicParameters::kAbsoluteChordFlag;
      ASSERT_EQ(ComputeBrepTessellation(*body, request, result), 0u);
      EXPECT_EQ(counts(), first);
    }
  }
}

TEST_F(StandardDriver, CorpusFacesAreCoveredOverTheirDomains) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  SetTessGranularity(1e-6);
  const tesstest::CorpusBodies corpus = tesstest::LoadCorpusBodies();
  ASSERT_GT(corpus.m_aBodies.size(), 0u);
  uint32_t faces = 0;
  for (const tesstest::NamedBody& b : corpus.m_aBodies) {
    SCOPED_TRACE(b.m_sName);
    QmGraphicParameters request;
    request.m_dChordHeight = 0.01;
    request.m_dAngle = 30;
    QmArrayOfTessData result;
    const uint32_t failed = ComputeBrepTessellation(*b.m_pBody, request, result);
    ASSERT_EQ(result.GetCount(), b.m_pBody->CountFaces());
    uint32_t nulls = 0;
    for (uint32_t i = 0; i < result.GetCount(); ++i) {
      const QmSolidFaceTessData* faceTess = static_cast<QmSolidFaceTessData*>(result.GetAt(i));
      QmFace* face = b.m_pBody->GetFace(i, nullptr, nullptr);
      if (faceTess == nullptr) {
        ++nulls;
        continue;
      }
      if (face->GetNumberOfLoops() != 0) continue;
      ++faces;
      EXPECT_EQ(faceTess->GetPoolOfPoints(), result.GetPoolOfPoints());
      ExpectLoopsOnSurface(*faceTess, *face->GetSurface(), 1e-4);
    }
    EXPECT_EQ(nulls, failed);
    // The pool stays bounded: at most 4 sides of fewer than 2001 points.
    EXPECT_LE(result.GetPoolOfPoints()->GetCoordinates()->GetCount(), 3u * 8004u * result.GetCount());
  }
  EXPECT_GT(faces, 0u);
}

}  // namespace
