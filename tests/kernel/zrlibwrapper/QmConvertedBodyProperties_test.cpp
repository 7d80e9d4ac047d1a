// Bodies converted to NURBS with the options the quadtree mesher converts
// with keep their exact physical properties: a face whose stored UV domain
// falls a little short of its loops (the box of points along them), a
// band that winds twice round its cylinder and whole spheres bounded by
// their seam and pole vertex loops give the same area and volume as their
// unconverted sources; a face whose loop runs a little past its surface's
// knots keeps it; measured faces whose converted surface takes other
// parameters keep their areas to the rounding, whatever their edges'
// tolerances.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "PatchPastItsKnots.h"
#include "QmSampleBodies.h"
#include "kernel/serialization/StartedKernelTest.h"
#include "kernel/tessellation/tessellationi/FaceFromText.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgCurveOnSurface.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgEllipse.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTypeIds.h"
#include "qmkgeom/QmgTypeList.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCopyAndConvertOptions.h"
#include "tools/physicalproperties/QmBrepPhysicalProperties.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"

namespace {

using QmKernelTools::PhysicalProperties::ComputeBrepModelProperties;
constexpr double kPi = std::numbers::pi;

class ConvertedBodyProperties : public prctest::StartedKernelTest {};

QmCstPtr<QmBrepModel> ModelOf(QmBrepData* body) {
  QmBrepModel* made = nullptr;
  if (body == nullptr || QmBrepModel::Create(body, 0, made) != 0) return QmCstPtr<QmBrepModel>();
  return QmCstPtr<QmBrepModel>(made);
}

// The model converted as the quadtree mesher converts: NURBS throughout,
// shrunk, split at seams where needed, every co-edge with its UV curve.
uint32_t ConvertAsTheQuadtree(QmBrepModel& source, QmCstPtr<QmBrepModel>& out) {
  const QmgTypeList noKinds;
  QmCopyAndConvertOptions options = NurbsMeshingConversionOptions(noKinds);
  options.recordSourceFaces = 0;
  QmBrepModel* made = nullptr;
  const uint32_t status = source.CopyAndConvert(reinterpret_cast<const uint8_t*>(&options), made, nullptr);
  out = QmCstPtr<QmBrepModel>(made);
  return status;
}

// Every UV curve of the face lies on its surface's domain (within the
// evaluation's own slack, a billionth of the domain's size).
void ExpectLoopsOnSurface(const QmFace& face) {
  const QmgDomain s = face.GetSurface()->GetDomain();
  const double slackU = 1e-9 * (s.m_max.m_dX - s.m_min.m_dX), slackV = 1e-9 * (s.m_max.m_dY - s.m_min.m_dY);
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l)
    for (uint32_t c = 0; c < face.GetLoop(l)->GetCoEdgeCount(); ++c) {
      const QmgCurve* uv = face.GetLoop(l)->GetCoEdge(c)->GetUVCurve();
      if (uv == nullptr) continue;
      const QmgInterval range = uv->GetInterval();
      for (int k = 0; k <= 64; ++k) {
        QmgVector3d p;
        ASSERT_EQ(uv->EvaluatePoint(range.m_dMin + range.Length() * k / 64.0, &p), 0u);
        EXPECT_GE(p.m_dX, s.m_min.m_dX - slackU);
        EXPECT_LE(p.m_dX, s.m_max.m_dX + slackU);
        EXPECT_GE(p.m_dY, s.m_min.m_dY - slackV);
        EXPECT_LE(p.m_dY, s.m_max.m_dY + slackV);
      }
    }
}

// The sample cylinder whose two discs store as their UV domain the box of
// six points along their circles (every 60 degrees from the circle's
// start): short of the circles by 13 % in one direction.
QmBrepData* CylinderWithShortDiscDomains() {
  QmBrepData* body = CreateSampleCylinder();
  if (body == nullptr) return nullptr;
  QmTArray<QmFace*> faces;
  body->GetFaces(faces, nullptr);
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    if (faces[i]->GetSurface()->GetType() != kQmgTypePlane) continue;
    const QmgCurve* uv = faces[i]->GetLoop(0)->GetCoEdge(0)->GetUVCurve();
    const QmgInterval range = uv->GetInterval();
    QmgDomain box;
    for (int k = 0; k < 6; ++k) {
      QmgVector3d p;
      uv->EvaluatePoint(range.m_dMin + range.Length() * k / 6.0, &p);
      if (k == 0) box = QmgDomain(p.m_dX, p.m_dY, p.m_dX, p.m_dY);
      box.m_min.m_dX = std::min(box.m_min.m_dX, p.m_dX);
      box.m_min.m_dY = std::min(box.m_min.m_dY, p.m_dY);
      box.m_max.m_dX = std::max(box.m_max.m_dX, p.m_dX);
      box.m_max.m_dY = std::max(box.m_max.m_dY, p.m_dY);
    }
    faces[i]->SetUVDomain(box);
  }
  return body;
}

// A band on the unit cylinder round the z axis that winds twice round it:
// between the helices z = u / 360 and z = u / 360 + 1 (u in degrees) from
// u = 0 to 720, closed by two vertical segments at u = 0 and u = 720 (both
// on the line x = 1, y = 0). One open shell of one face; its area is that
// of the unrolled parallelogram, 4 pi.
QmBrepData* TwiceWindingBand() {
  QmgCountedPtr<QmgSurface> cylinder;
  if (QmgCylinder::Create(SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)), 1.0,
                          &cylinder) != 0)
    return nullptr;
  const QmgVector2d corners[4] = {{0, 0}, {720, 2}, {720, 3}, {0, 1}};
  QmCstPtr<QmVertex> vertices[4];
  for (int k = 0; k < 4; ++k) vertices[k] = new QmUniqueVertex(QmgVector3d(1, 0, corners[k].m_dY), 0.0);
  QmCstPtr<QmLoop> loop(new QmLoop(1));
  QmCstPtr<QmEdge> edges[4];
  QmCstPtr<QmCoEdge> coEdges[4];
  for (int k = 0; k < 4; ++k) {
    const QmgVector2d& a = corners[k];
    const QmgVector2d& b = corners[(k + 1) % 4];
    QmgCountedPtr<QmgCurve> uv, curve;
    if (QmKGeomCreateLineCurve(QmgVector3d(a.m_dX, a.m_dY, 0), QmgVector3d(b.m_dX, b.m_dY, 0), 2, &uv) != 0)
      return nullptr;
    if (k % 2 == 0) {
      if (QmKGeomCombineCountedGeometries(cylinder.Get(), uv.Get(), &curve) != 0) return nullptr;
    } else if (QmKGeomCreateLineCurve(QmgVector3d(1, 0, a.m_dY), QmgVector3d(1, 0, b.m_dY), 3, &curve) != 0) {
      return nullptr;
    }
    edges[k] = new QmEdge(vertices[k].Get(), vertices[(k + 1) % 4].Get(), curve.Get(), QmgInterval(), 0.0);
    coEdges[k] = new QmCoEdge(1, nullptr, uv.Get(), 1, edges[k].Get());
    loop->AddCoEdge(coEdges[k].Get());
  }
  QmCstPtr<QmFace> face(new QmFace(cylinder.Get(), 1, 0, QmgDomain(0, 0, 720, 3), 0.0));
  face->AddLoop(loop);
  QmCstPtr<QmShell> shell(new QmShell(0));
  shell->AddFace(face, 1);
  return CreateSampleBodyFromShell(*shell);
}

// A whole sphere of radius 2 as a reader gives it: one loop of the seam
// edge's two co-edges, down at u = 0 and up at u = 360 (their end
// parameters a rounding off, as scaled from radians), and a vertex loop at
// each pole. The frame's x axis is tilted off the world's; the sphere's
// image of its seam is then found on the converted surface a rounding
// below u = 0, where the co-edge at 0 must stay, and the co-edge at 360
// near 0, which is the other side.
QmBrepData* SphereBetweenPoles(const QmgVector3d& x, const QmgVector3d& z) {
  constexpr double kRadius = 2.0, kDegrees = 180.0 / kPi;
  const QmgVector3d origin(-58.2949, -53.1238, -8.22724);
  const QmgAxis2Placement frame = SampleFrame(origin, x, z.Cross(x));
  QmgCountedPtr<QmgSurface> sphere;
  if (QmgSphere::Create(frame, kRadius, &sphere) != 0) return nullptr;
  QmCstPtr<QmVertex> south(new QmUniqueVertex(origin - z * kRadius, 0.0));
  QmCstPtr<QmVertex> north(new QmUniqueVertex(origin + z * kRadius, 0.0));
  // The meridian of u = 0, from the south pole to the north pole.
  QmgCountedPtr<QmgCurve> meridian;
  if (QmKGeomCreateArcCurve(SampleFrame(origin, x, z), kRadius, -kPi / 2, kPi / 2, 3, &meridian) != 0)
    return nullptr;
  QmCstPtr<QmEdge> seam(new QmEdge(south.Get(), north.Get(), meridian.Get(), QmgInterval(), 0.0));
  const double top = 1.5707963267948903 * kDegrees, bottom = -1.5707963267949001 * kDegrees;
  const double end = 6.2831853071795898 * kDegrees;
  QmgCountedPtr<QmgCurve> down, up;
  if (QmKGeomCreateLineCurve(QmgVector3d(0, top, 0), QmgVector3d(0, bottom, 0), 2, &down) != 0 ||
      QmKGeomCreateLineCurve(QmgVector3d(end, bottom, 0), QmgVector3d(end, top, 0), 2, &up) != 0)
    return nullptr;
  QmCstPtr<QmLoop> loop(new QmLoop(1));
  QmCstPtr<QmCoEdge> first(new QmCoEdge(0, nullptr, down.Get(), 1, seam.Get()));
  QmCstPtr<QmCoEdge> second(new QmCoEdge(1, nullptr, up.Get(), 1, seam.Get()));
  first->SetNeighbour(second.Get());
  loop->AddCoEdge(first.Get());
  loop->AddCoEdge(second.Get());
  QmCstPtr<QmFace> face(new QmFace(sphere.Get(), 1, 0, QmgDomain(0, -90, 360, 90), 0.0));
  face->AddLoop(loop);
  for (QmVertex* pole : {north.Get(), south.Get()}) {
    QmCstPtr<QmEdge> point(new QmEdge(pole, pole, nullptr, QmgInterval(), 0.0));
    QmCstPtr<QmLoop> vertexLoop(new QmLoop(1));
    QmCstPtr<QmCoEdge> use(new QmCoEdge(1, nullptr, nullptr, 1, point.Get()));
    vertexLoop->AddCoEdge(use.Get());
    face->AddLoop(vertexLoop);
  }
  QmCstPtr<QmShell> shell(new QmShell(1));
  shell->AddFace(face, 1);
  return CreateSampleBodyFromShell(*shell);
}

QmBrepData* SphereTiltedOneWay() {
  return SphereBetweenPoles(QmgVector3d(-0.5, 0, std::sqrt(0.75)), QmgVector3d(-std::sqrt(0.75), 0, -0.5));
}
QmBrepData* SphereTiltedTheOtherWay() {
  return SphereBetweenPoles(QmgVector3d(0.5, 0, -std::sqrt(0.75)), QmgVector3d(std::sqrt(0.75), 0, 0.5));
}

// One face on the surface bounded by loops of UV curves that meet end to
// end, the first loop the outer; each co-edge has an edge of its own whose
// curve is the UV curve's image. One open shell.
using UVLoop = std::vector<QmgCountedPtr<QmgCurve>>;
QmBrepData* FaceOfUVLoops(QmgSurface& surface, const std::vector<UVLoop>& loops, const QmgDomain& domain) {
  QmCstPtr<QmFace> face(new QmFace(&surface, 1, 0, domain, 0.0));
  for (const UVLoop& curves : loops) {
    std::vector<QmCstPtr<QmVertex>> vertices;
    for (const QmgCountedPtr<QmgCurve>& uv : curves) {
      QmgVector3d start, point;
      if (uv->EvaluatePoint(uv->GetInterval().m_dMin, &start) != 0 ||
          surface.Evaluate(QmgVector2d(start.m_dX, start.m_dY), &point) != 0)
        return nullptr;
      vertices.emplace_back(new QmUniqueVertex(point, 0.0));
    }
    QmCstPtr<QmLoop> loop(new QmLoop(1));
    for (size_t k = 0; k < curves.size(); ++k) {
      QmgCountedPtr<QmgCurve> curve;
      if (QmKGeomCombineCountedGeometries(&surface, curves[k].Get(), &curve) != 0) return nullptr;
      QmCstPtr<QmEdge> edge(new QmEdge(vertices[k].Get(), vertices[(k + 1) % curves.size()].Get(), curve.Get(),
                                       QmgInterval(), 0.0));
      QmCstPtr<QmCoEdge> coEdge(new QmCoEdge(1, nullptr, curves[k].Get(), 1, edge.Get()));
      loop->AddCoEdge(coEdge.Get());
    }
    face->AddLoop(loop);
  }
  QmCstPtr<QmShell> shell(new QmShell(0));
  shell->AddFace(face, 1);
  return CreateSampleBodyFromShell(*shell);
}

QmgCountedPtr<QmgCurve> UVSegment(double u0, double v0, double u1, double v1) {
  QmgCountedPtr<QmgCurve> line;
  QmKGeomCreateLineCurve(QmgVector3d(u0, v0, 0), QmgVector3d(u1, v1, 0), 2, &line);
  return line;
}

// The unit cylinder's band of height 2 with a hole, an ellipse of the
// parameters (u in degrees) round (100, 1) of radii 20 and 0.5: its area
// is 4 pi less pi^2 / 18. The exact rational form of the turn meets the
// angle parametrization only at the ends and middles of its pieces, so
// the converted surface does not keep the parameters, and the hole's UV
// curve must be made again on it.
QmBrepData* CylinderBandWithHole() {
  QmgCountedPtr<QmgSurface> cylinder;
  if (QmgCylinder::Create(SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)), 1.0,
                          &cylinder) != 0)
    return nullptr;
  QmgCountedPtr<QmgCurve> hole;
  // Clockwise in the parameters: the face lies on its left.
  if (QmgEllipse::Create(SampleFrame(QmgVector3d(100, 1, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, -1, 0)), 20.0, 0.5,
                         0.0, 2 * kPi, 2, &hole) != 0)
    return nullptr;
  // The seam side a rounding below u = 0, as read from a file: the turn
  // then takes five rational pieces rather than four.
  constexpr double kSeam = -1e-7;
  return FaceOfUVLoops(*cylinder,
                       {{UVSegment(kSeam, 0, 360, 0), UVSegment(360, 0, 360, 2), UVSegment(360, 2, kSeam, 2),
                         UVSegment(kSeam, 2, kSeam, 0)},
                        {hole}},
                       QmgDomain(kSeam, 0, 360, 2));
}

// A flat B-spline patch over the unit square whose face's lower side is a
// quadratic UV curve dipping to v = 0.025, its control point below the
// domain at v = -0.05; the other sides are segments at u = 0.1, 0.9 and
// v = 0.9. Its area is 0.64 and two thirds of the dip's triangle, 0.68.
QmBrepData* PatchWithSideDippingToTheDomain() {
  const QmgVector3d corners[4] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
  const double knots[4] = {0, 0, 1, 1};
  QmgCountedPtr<QmgBSplineSurface> patch;
  if (QmgBSplineSurface::CreateWithFullKnots(1, 1, 2, 2, knots, knots, corners, nullptr, &patch) != 0) return nullptr;
  const QmgVector3d poles[3] = {{0.1, 0.1, 0}, {0.5, -0.05, 0}, {0.9, 0.1, 0}};
  const double curveKnots[6] = {0, 0, 0, 1, 1, 1};
  QmgCountedPtr<QmgBSplineCurve> dip;
  if (QmgBSplineCurve::CreateWithFullKnots(poles, 3, nullptr, curveKnots, 6, 2, 2, &dip) != 0) return nullptr;
  return FaceOfUVLoops(*patch,
                       {{QmgCountedPtr<QmgCurve>(dip.Get()), UVSegment(0.9, 0.1, 0.9, 0.9),
                         UVSegment(0.9, 0.9, 0.1, 0.9), UVSegment(0.1, 0.9, 0.1, 0.1)}},
                       QmgDomain(0, 0, 1, 1));
}

// On the unit cylinder, a face between a helix from (0, 0) to (300, 2)
// (u in degrees) and the line v = 3, closed by the line v = 2 from u = 300
// to 360 and two vertical segments; its area is 660 degrees of the unit
// circle. The body's tolerance is 0.01, as a reader sets it from its
// vertices' largest: the converted cylinder does not keep the angle
// parametrization, and the helix's UV curve, straight on the source, is
// curved on it by some 1e-3, within that tolerance but far beyond its
// edge's own. Made again by projection, it follows the helix within the
// fit's accuracy at that tolerance.
QmBrepData* HelixFaceOfLooseTolerance() {
  QmgCountedPtr<QmgSurface> cylinder;
  if (QmgCylinder::Create(SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)), 1.0,
                          &cylinder) != 0)
    return nullptr;
  QmBrepData* body = FaceOfUVLoops(*cylinder,
                                   {{UVSegment(0, 0, 300, 2), UVSegment(300, 2, 360, 2), UVSegment(360, 2, 360, 3),
                                     UVSegment(360, 3, 0, 3), UVSegment(0, 3, 0, 0)}},
                                   QmgDomain(0, 0, 360, 3));
  if (body != nullptr) body->SetTolerance(1e-2);
  return body;
}

struct Row {
  const char* name;
  QmBrepData* (*make)();
  double area, volume;
  // Relative: a UV curve made again on the converted surface follows its
  // edge within the conversion's tolerance, not to the rounding.
  double agreement = 1e-8;
};

TEST_F(ConvertedBodyProperties, ConvertedBodiesKeepTheirSourcesProperties) {
  const Row rows[] = {
      {"discs stored short of their circles", &CylinderWithShortDiscDomains, 6 * kPi, 2 * kPi},
      {"band winding twice round its cylinder", &TwiceWindingBand, 4 * kPi, 0.0},
      {"helix face of a loose body tolerance", &HelixFaceOfLooseTolerance, 660 * kPi / 180, 0.0, 2e-5},
      {"sphere between pole vertex loops, tilted one way", &SphereTiltedOneWay, 16 * kPi, 32 * kPi / 3},
      {"sphere between pole vertex loops, tilted the other way", &SphereTiltedTheOtherWay, 16 * kPi, 32 * kPi / 3},
      {"cylinder band with a hole", &CylinderBandWithHole, 4 * kPi - kPi * kPi / 18, 0.0, 1e-7},
      {"patch whose side dips to its domain", &PatchWithSideDippingToTheDomain, 0.68, 0.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QmCstPtr<QmBrepModel> source = ModelOf(row.make());
    ASSERT_TRUE(source);
    QmCstPtr<QmBrepModel> converted;
    ASSERT_EQ(ConvertAsTheQuadtree(*source, converted), 0u);
    ASSERT_TRUE(converted);
    QmTArray<QmFace*> faces;
    ASSERT_EQ(converted->GetBrepData()->GetFaces(faces, nullptr), 0u);
    for (uint32_t i = 0; i < faces.GetCount(); ++i) {
      SCOPED_TRACE(i);
      ExpectLoopsOnSurface(*faces[i]);
    }
    QmPhysicalPropertiesRecord ours, theirs;
    ASSERT_EQ(ComputeBrepModelProperties(*converted, ours, 1e-10), 0u);
    ASSERT_EQ(ComputeBrepModelProperties(*ModelOf(row.make()), theirs, 1e-10), 0u);
    EXPECT_NEAR(theirs.m_dArea, row.area, 1e-8 * row.area);
    EXPECT_NEAR(ours.m_dArea, row.area, row.agreement * row.area);
    EXPECT_NEAR(ours.m_dVolume, row.volume, row.agreement * std::max(row.volume, 1.0));
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(ours.m_adSurfaceCentre[k], theirs.m_adSurfaceCentre[k], row.agreement) << k;
  }
}

// A face whose loop runs a little past its B-spline surface's knots keeps
// its loop through the conversion (on the surface continued under it, not
// cut back to the knots): its properties are those of the same face on
// the polynomial made over a box that holds the loop.
TEST_F(ConvertedBodyProperties, AFacePastItsSurfacesKnotsKeepsItsLoop) {
  for (const qmpatchpasttest::PatchCase& c : qmpatchpasttest::kPatchCases) {
    if (!c.continued) continue;
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepModel> source = ModelOf(qmpatchpasttest::CreatePatchFaceBody(c.rectangle, c.edgeTolerance, false));
    ASSERT_TRUE(source);
    QmCstPtr<QmBrepModel> converted;
    ASSERT_EQ(ConvertAsTheQuadtree(*source, converted), 0u);
    ASSERT_TRUE(converted);
    QmPhysicalPropertiesRecord ours, theirs;
    ASSERT_EQ(ComputeBrepModelProperties(*converted, ours, 1e-10), 0u);
    ASSERT_EQ(ComputeBrepModelProperties(*ModelOf(qmpatchpasttest::CreatePatchFaceBody(c.rectangle, c.edgeTolerance, true)),
                                         theirs, 1e-10),
              0u);
    EXPECT_NEAR(ours.m_dArea, theirs.m_dArea, 1e-9 * theirs.m_dArea);
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(ours.m_adSurfaceCentre[k], theirs.m_adSurfaceCentre[k], 1e-9 * std::sqrt(theirs.m_dArea)) << k;
  }
}

// Faces of a real part on surfaces whose exact rational forms take other
// parameters: each co-edge's parameter curve is made again on the
// converted surface, and it follows the source's image of the face's
// boundary, not the looser tolerance of its edge or body (their areas
// moved by 4.8e-6 and 1.9e-7).
TEST_F(ConvertedBodyProperties, MeasuredFacesOnReparametrizedSurfacesKeepTheirAreas) {
  for (const char* file :
       {"torus-fillet-with-a-loose-spline-edge.face", "cone-of-a-screw-head-in-a-loose-body.face"}) {
    SCOPED_TRACE(file);
    const std::string path = std::string(QM_TEST_DATA_DIR) + "/faces/" + file;
    facetext::TextFaces source = facetext::ReadFaces(path);
    ASSERT_TRUE(source.model);
    QmCstPtr<QmBrepModel> converted;
    ASSERT_EQ(ConvertAsTheQuadtree(*source.model, converted), 0u);
    ASSERT_TRUE(converted);
    QmPhysicalPropertiesRecord ours, theirs;
    ASSERT_EQ(ComputeBrepModelProperties(*converted, ours, 1e-10), 0u);
    ASSERT_EQ(ComputeBrepModelProperties(*facetext::ReadFaces(path).model, theirs, 1e-10), 0u);
    EXPECT_NEAR(theirs.m_dArea, source.areas[0], 1e-9 * source.areas[0]);
    EXPECT_NEAR(ours.m_dArea, theirs.m_dArea, 1e-9 * theirs.m_dArea);
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(ours.m_adSurfaceCentre[k], theirs.m_adSurfaceCentre[k], 1e-9 * std::sqrt(theirs.m_dArea)) << k;
  }
}

}  // namespace
