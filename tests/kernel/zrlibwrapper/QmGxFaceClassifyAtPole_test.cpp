// The library's classification of parameter points of bridged faces whose
// box ends at a pole (spherical caps with the pole inside, a cone round its
// apex, a cap with its seam and a point loop at the pole, as real parts
// hold it): in every mode a point of a grid over the face's box lies
// inside exactly when it lies beyond the cap's circle. A ray along the
// second parameter that would end at the pole runs to the face's other
// bound instead.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "../tessellation/PoleCapSamples.h"
#include "core/QmCstPtr.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxClassRecord.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxOwningTopology.h"
#include "topology/QmBrepData.h"
#include "zrlibwrapper/QmCreateGxBrep.h"

namespace {

// A sphere's cap north of a circle of latitude as a real part holds it
// (the sphere of radius 0.5 about (0.6, 0.6, 0.6), cut at z = 1): its loop
// runs east along the circle, up the seam at the end of the turn, from the
// pole down the seam at its start; the pole is a point loop of its own.
// The circle's parameter starts a quarter turn from its vertex and the
// seam's lies a turn on, as the part's do.
QmBrepData* MakeSeamedCap() {
  const double kPi = 3.14159265358979323846;
  const QmgVector3d centre(0.6, 0.6, 0.6);
  const double radius = 0.5, latitude = std::asin(0.8), latitudeDegrees = latitude * 180.0 / kPi;
  QmgCountedPtr<QmgSurface> sphere;
  if (QmgSphere::Create(SampleFrame(centre, QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)), radius, &sphere) != 0)
    return nullptr;
  const QmgDomain d = sphere->GetDomain();
  const double v = d.m_min.m_dY + (latitude + 0.5 * kPi) / kPi * (d.m_max.m_dY - d.m_min.m_dY);
  const double u0 = d.m_min.m_dX, u1 = d.m_max.m_dX, top = d.m_max.m_dY;
  QmCstPtr<QmVertex> start(new QmUniqueVertex(QmgVector3d(0.9, 0.6, 1.0), 0.0));
  QmCstPtr<QmVertex> pole(new QmUniqueVertex(QmgVector3d(0.6, 0.6, 1.1), 0.0));
  QmgCountedPtr<QmgCurve> circle, meridian;
  if (QmKGeomCreateCircleCurve(SampleFrame(QmgVector3d(0.6, 0.6, 1.0), QmgVector3d(0, -1, 0), QmgVector3d(1, 0, 0)),
                               0.3, &circle, 90.0, 450.0, 3) != 0 ||
      QmKGeomCreateCircleCurve(SampleFrame(centre, QmgVector3d(1, 0, 0), QmgVector3d(0, 0, 1)), radius, &meridian,
                               360.0 + latitudeDegrees, 450.0, 3) != 0)
    return nullptr;
  QmCstPtr<QmEdge> round(new QmEdge(start.Get(), start.Get(), circle.Get(), QmgInterval(), 0.0));
  QmCstPtr<QmEdge> seam(new QmEdge(start.Get(), pole.Get(), meridian.Get(), QmgInterval(), 0.0));
  QmCstPtr<QmEdge> point(new QmEdge(pole.Get(), pole.Get(), nullptr, QmgInterval(), 0.0));
  QmCstPtr<QmFace> face(new QmFace(sphere.Get(), 1, 0, QmgDomain(), 0.0));
  QmCstPtr<QmLoop> loop(new QmLoop(1));
  const auto use = [&](QmEdge* edge, uint8_t along, QmgVector3d a, QmgVector3d b) {
    QmgCountedPtr<QmgCurve> uv;
    if (QmKGeomCreateLineCurve(a, b, 2, &uv) != 0) return QmCstPtr<QmCoEdge>();
    QmCstPtr<QmCoEdge> coEdge(new QmCoEdge(along, nullptr, uv.Get(), 1, edge));
    loop->AddCoEdge(coEdge.Get());
    return coEdge;
  };
  const QmCstPtr<QmCoEdge> east = use(round.Get(), 1, QmgVector3d(u0, v, 0), QmgVector3d(u1, v, 0));
  const QmCstPtr<QmCoEdge> up = use(seam.Get(), 1, QmgVector3d(u1, v, 0), QmgVector3d(u1, top, 0));
  const QmCstPtr<QmCoEdge> down = use(seam.Get(), 0, QmgVector3d(u0, top, 0), QmgVector3d(u0, v, 0));
  if (!east || !up || !down) return nullptr;
  up->SetNeighbour(down.Get());
  face->AddLoop(loop);
  QmCstPtr<QmLoop> poleLoop(new QmLoop(1));
  QmCstPtr<QmCoEdge> atPole(new QmCoEdge(1, nullptr, nullptr, 1, point.Get()));
  poleLoop->AddCoEdge(atPole.Get());
  face->AddLoop(poleLoop);
  face->SetUVDomain(QmgDomain(u0, v, u1, top));
  QmCstPtr<QmShell> shell(new QmShell(0));
  shell->AddFace(face, 1);
  return CreateSampleBodyFromShell(*shell);
}

struct BrepDeleter {
  void operator()(GxBrep* brep) const { delete brep; }
};

TEST(QmGxFaceClassifyAtPole, PointsOfACapAreInsideUpToItsCircle) {
  // The latitude (v, degrees) each face of a case lies beyond: north of it
  // for the first face, south of it for the second (a cap alone is the
  // first); the cone has its whole box.
  struct Case {
    const char* name;
    std::function<QmBrepData*()> make;
    double latitude;
    bool south;
  };
  const Case cases[] = {
      {"northern cap above 53.13 degrees", [] { return MakeSphereCaps(kSphereNorthCap, 53.13); }, 53.13, false},
      {"both caps of the equator", [] { return MakeSphereCaps(kSphereBothCaps, 0.0); }, 0.0, false},
      {"southern cap below -30 degrees", [] { return MakeSphereCaps(kSphereSouthCap, -30.0); }, -30.0, true},
      {"cone round its apex", [] { return MakeConeCap(false); }, -1e300, false},
      {"cap with its seam and pole loop", [] { return MakeSeamedCap(); }, 53.130102354155979, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> body(c.make());
    ASSERT_TRUE(body);
    GxBrep* made = nullptr;
    ASSERT_EQ(CreateGxBrepFromBrepData(body.Get(), 0, &made), 0u);
    const std::unique_ptr<GxBrep, BrepDeleter> brep(made);
    GxTA<GxFace*> faces;
    brep->GetFaceList()->GetChildrenAs(faces);
    ASSERT_GT(faces.GetCount(), 0u);
    for (uint32_t f = 0; f < faces.GetCount(); ++f) {
      const bool south = c.south != (f == 1);
      const GxExtent2d box = faces[f]->GetParameterBox();
      for (const uint32_t mode : {0u, 1u})
        for (int i = 0; i < 6; ++i)
          for (int j = 0; j < 12; ++j) {
            const double u = box.UMin() + (box.UMax() - box.UMin()) * (i + 0.5) / 6.0;
            const double v = box.VMin() + (box.VMax() - box.VMin()) * (j + 0.5) / 12.0;
            // Points within a degree of the circle are left out.
            if (std::fabs(v - c.latitude) < 1.0) continue;
            const bool inside = south ? v < c.latitude : v > c.latitude;
            GxClassRecord record;
            ASSERT_EQ(faces[f]->ClassifyParameterPoint(u, v, mode, 1, &record, nullptr, nullptr), kGxSuccess);
            EXPECT_EQ(record.m_uiKind, inside ? kGxClassInside : kGxClassUnclassified)
                << "face " << f << ", mode " << mode << " at (" << u << ", " << v << ")";
          }
    }
  }
}

}  // namespace
