// Every body of every corpus file that holds bodies: the walker reaches
// the wire bodies, plain B-rep bodies and compressed B-rep bodies of the
// geometry section to its end; every curve and surface decodes and
// re-encodes to the same bits, and the kinds, counts and values match the
// corpus manifest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "QmgCorpusManifest.h"
#include "QmgCorpusWalker.h"
#include "QmgSurfaceTestHelpers.h"
#include "QmgTestHelpers.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgBlendXt.h"
#include "qmkgeom/QmgTypeIds.h"

using namespace qmgcorpus;
using qmgsurftest::Dist;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The manifest's names of the geometry kinds.
std::string KindName(uint32_t type) {
  switch (type) {
    case kQmgTypePolyline: return "CRV_PolyLine";
    case kQmgTypeBSplineCurve: return "CRV_NURBS";
    case kQmgTypeCircle: return "CRV_Circle";
    case kQmgTypeCompositeCurve: return "CRV_Composite";
    case kQmgTypeBSplineSurface: return "SURF_NURBS";
    case kQmgTypeCylinder: return "SURF_Cylinder";
    case kQmgTypeSphere: return "SURF_Sphere";
    case kQmgTypeRuledSurface: return "SURF_Ruled";
    case kQmgTypeCone: return "SURF_Cone";
    case kQmgTypeTorus: return "SURF_Torus";
    case kQmgTypeBlendXt: return "SURF_Blend01";
    default: return "type " + std::to_string(type);
  }
}

std::multiset<std::string> Sorted(std::vector<std::string> names) { return {names.begin(), names.end()}; }

// The box of a compressed face's control points.
QmgBox NetBox(const CompressedFace& face) {
  QmgBox box;
  for (const QmgVector3d& p : face.points) {
    const QmgBox one(p.m_dX, p.m_dY, p.m_dZ, p.m_dX, p.m_dY, p.m_dZ);
    if (box.IsEmpty())
      box = one;
    else
      box.Extend(one);
  }
  return box;
}

}  // namespace

TEST(QmgCorpusBodies, EveryFileWithBodiesIsWalkedToTheEnd) {
  const JsonValue& files = CorpusManifest()["files"];
  ASSERT_EQ(files.kind, JsonValue::Kind::Array) << "manifest.json cannot be read";
  int walkedFiles = 0;
  for (const JsonValue& entry : files.items) {
    const std::string name = entry["file"].text;
    SCOPED_TRACE(name);
    const JsonValue& kinds = entry["representation_item_kinds"];
    const auto count = [&](const char* key) { return static_cast<std::size_t>(kinds[key].number); };
    const std::size_t wires = count("RI_Curve / SingleWireBody"), plain = count("RI_BrepModel / BrepData"),
                      compressed = count("RI_BrepModel / BrepDataCompress");
    if (wires + plain + compressed == 0) continue;
    ++walkedFiles;

    const SectionBodies walked = WalkFile(name, static_cast<std::size_t>(entry["bytes"].number));
    EXPECT_EQ(walked.stoppedBefore, 0u);
    EXPECT_EQ(std::count(walked.bodies.begin(), walked.bodies.end(), kSingleWireBody), wires);
    EXPECT_EQ(std::count(walked.bodies.begin(), walked.bodies.end(), kBrepData), plain);
    EXPECT_EQ(std::count(walked.bodies.begin(), walked.bodies.end(), kCompressedBrepData), compressed);
    for (const WireCurve& c : walked.curves) EXPECT_TRUE(c.bitExact) << c.curve->GetClassName();
    for (const FaceSurface& f : walked.faces) EXPECT_TRUE(f.bitExact) << f.surface->GetClassName();

    // The items, when the manifest lists them all: the kind of each
    // curve and face, the compressed faces' degrees and tolerance.
    const JsonValue& items = entry["representation_items"];
    if (items.items.size() != static_cast<std::size_t>(entry["representation_item_count"].number)) continue;
    std::vector<std::string> curveKinds, faceKinds, compressedDegrees, decodedCurves, decodedFaces, decodedDegrees;
    std::vector<double> tolerances;
    for (const JsonValue& item : items.items) {
      if (!item["curve"].IsNull()) curveKinds.push_back(item["curve"].text);
      for (const JsonValue& face : item["faces"].items) faceKinds.push_back(face.text);
      for (const JsonValue& degrees : item["compressed_face_degrees"].items) {
        compressedDegrees.push_back(degrees.text);
        tolerances.push_back(item["compressed_tolerance"].number);
      }
    }
    for (const WireCurve& c : walked.curves) decodedCurves.push_back(KindName(c.curve->GetType()));
    for (const FaceSurface& f : walked.faces) decodedFaces.push_back(KindName(f.surface->GetType()));
    for (const CompressedFace& f : walked.compressedFaces) {
      decodedDegrees.push_back(std::to_string(f.degreeU) + "x" + std::to_string(f.degreeV));
      EXPECT_EQ(f.points.size(), (f.degreeU + 1) * (f.degreeV + 1)) << "a Bezier patch";
      EXPECT_NEAR(f.tolerance, tolerances.empty() ? 0.0 : tolerances.front(), 1e-12);
    }
    EXPECT_EQ(Sorted(decodedCurves), Sorted(curveKinds));
    EXPECT_EQ(Sorted(decodedFaces), Sorted(faceKinds));
    EXPECT_EQ(Sorted(decodedDegrees), Sorted(compressedDegrees));
  }
  // Twelve files of the manifest hold bodies (supp_curves.prc and
  // supp_surfaces.prc, which it describes in prose only, have their own
  // tests).
  EXPECT_EQ(walkedFiles, 12);
}

// The compressed patch is the plain patch's scene with lossy compression:
// its decoded control points lie within a few steps of the compression's
// grid of the plain file's.
TEST(QmgCorpusBodies, ACompressedPatchDecodesNearItsScene) {
  const SectionBodies plain = WalkFile("patch_bezier_plain.prc", 670);
  const SectionBodies compressed = WalkFile("patch_bezier_compressed.prc", 635);
  ASSERT_EQ(plain.faces.size(), 1u);
  ASSERT_EQ(compressed.compressedFaces.size(), 1u);
  const auto& exact = static_cast<const QmgBSplineSurface&>(*plain.faces[0].surface);
  ASSERT_EQ(exact.GetType(), static_cast<uint32_t>(kQmgTypeBSplineSurface));
  const CompressedFace& lossy = compressed.compressedFaces[0];
  ASSERT_EQ(lossy.countU, exact.m_uiCount[0]);
  ASSERT_EQ(lossy.countV, exact.m_uiCount[1]);
  ASSERT_EQ(lossy.points.size(), 16u);
  for (std::size_t k = 0; k < lossy.points.size(); ++k) {
    const double* c = &exact.m_coefficients[k * exact.Stride()];
    EXPECT_LE(Dist(lossy.points[k], QmgVector3d(c[0], c[1], c[2])), 0.003) << k;
  }
  // The closed cube: six bilinear faces on the box (0,0,0)-(10,10,10).
  const SectionBodies cube = WalkFile("closed_solid_compressed.prc", 752);
  ASSERT_EQ(cube.compressedFaces.size(), 6u);
  QmgBox all;
  for (const CompressedFace& f : cube.compressedFaces) {
    EXPECT_EQ(f.points.size(), 4u);
    const QmgBox box = NetBox(f);
    if (all.IsEmpty())
      all = box;
    else
      all.Extend(box);
  }
  EXPECT_LE(Dist(all.m_min, QmgVector3d(0, 0, 0)), 1e-3);
  EXPECT_LE(Dist(all.m_max, QmgVector3d(10, 10, 10)), 1e-3);
}

// The surfaces written through the writer library: every kind the drawing
// front end never emits, against the values the manifest gives.
TEST(QmgCorpusBodies, TheWriterLibrarysSurfaces) {
  const SectionBodies walked = WalkFile("supp_surfaces.prc", 1081);
  EXPECT_EQ(walked.stoppedBefore, 0u);
  ASSERT_EQ(walked.faces.size(), 11u);
  ASSERT_EQ(walked.curves.size(), 1u);
  const uint32_t kinds[] = {kQmgTypeCone,   kQmgTypeTorus,  kQmgTypeTorus,    kQmgTypeBlendXt,
                            kQmgTypeBlendXt, kQmgTypeRuledSurface, kQmgTypeSphere, kQmgTypeSphere,
                            kQmgTypeCylinder, kQmgTypeCone, kQmgTypeBSplineSurface};
  for (std::size_t i = 0; i < walked.faces.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(walked.faces[i].surface->GetType(), kinds[i]);
    EXPECT_TRUE(walked.faces[i].bitExact);
  }
  EXPECT_TRUE(walked.curves[0].bitExact);
  const auto at = [&](std::size_t face, double u, double v) {
    QmgVector3d p;
    EXPECT_EQ(walked.faces[face].surface->Evaluate(QmgVector2d(u, v), &p), 0u);
    return p;
  };
  const auto domain = [&](std::size_t face) { return walked.faces[face].surface->GetDomain(); };

  // Every point of the sampled surface at the distance from a centre
  // point that the function gives for the parameters.
  struct Distance {
    std::size_t face;
    QmgVector3d centre;
    double radius;
    bool axial;  // measured from the z axis through the centre
  };
  const Distance distances[] = {
      {6, {0, 0, 0}, 1.5, false},    // sphere of radius 3, scale 0.5
      {7, {1, 2, 3}, 0.75, false},   // hemisphere of radius 3 at (1,2,3), scale 0.25
      {8, {10, 20, 0}, 2.0, true},   // cylinder of radius 2 at (10,20,30)
  };
  for (const Distance& d : distances) {
    SCOPED_TRACE(d.face);
    const QmgDomain dom = domain(d.face);
    for (int i = 0; i <= 4; ++i)
      for (int j = 0; j <= 4; ++j) {
        QmgVector3d p = at(d.face, dom.m_min.m_dX + (dom.m_max.m_dX - dom.m_min.m_dX) * i / 4,
                           dom.m_min.m_dY + (dom.m_max.m_dY - dom.m_min.m_dY) * j / 4);
        if (d.axial) p.m_dZ = 0;
        EXPECT_NEAR(Dist(p, d.centre), d.radius, 1e-12);
      }
  }
  // The hemisphere is one half, the cylinder 7 high from z = 30.
  EXPECT_NEAR(domain(7).m_max.m_dY - domain(7).m_min.m_dY, kPi / 2, 1e-12);
  EXPECT_NEAR(at(8, 0, domain(8).m_min.m_dY).m_dZ, 30.0, 1e-12);
  EXPECT_NEAR(at(8, 0, domain(8).m_max.m_dY).m_dZ, 37.0, 1e-12);

  // The cone of radius 5 and height 10, scaled by 2 at (10,20,30) with x
  // axis (0,1,0): base circle of radius 10 about the origin, apex 20
  // above it; the second cone, radius 1 and height -3, points down.
  const QmgDomain cone = domain(0);
  for (double u : {0.0, kPi / 2, kPi, 4.0}) {
    const QmgVector3d base = at(0, u, cone.m_min.m_dY);
    EXPECT_NEAR(base.m_dZ, 30.0, 1e-12);
    EXPECT_NEAR(std::hypot(base.m_dX - 10, base.m_dY - 20), 10.0, 1e-12);
    EXPECT_LE(Dist(at(0, u, cone.m_max.m_dY), QmgVector3d(10, 20, 50)), 1e-12);
  }
  EXPECT_LE(Dist(at(0, 0, cone.m_min.m_dY), QmgVector3d(10, 30, 30)), 1e-12) << "x axis (0,1,0)";
  const QmgDomain down = domain(9);
  EXPECT_NEAR(down.m_max.m_dY - down.m_min.m_dY, 3.0, 1e-12);
  EXPECT_LE(Dist(at(9, 1.0, down.m_min.m_dY), QmgVector3d(0, 0, -3)), 1e-12);
  EXPECT_NEAR(std::hypot(at(9, 1.0, down.m_max.m_dY).m_dX, at(9, 1.0, down.m_max.m_dY).m_dY), 1.0, 1e-12);

  // The tori: major radius 8, minor 2; the partial one from 45 to 270
  // degrees, 5 higher.
  for (std::size_t face : {std::size_t{1}, std::size_t{2}}) {
    SCOPED_TRACE(face);
    const QmgDomain t = domain(face);
    const double z = face == 1 ? 0.0 : 5.0;
    for (int i = 0; i <= 4; ++i)
      for (int j = 0; j <= 4; ++j) {
        const QmgVector3d p = at(face, t.m_min.m_dX + (t.m_max.m_dX - t.m_min.m_dX) * i / 4,
                                 t.m_min.m_dY + (t.m_max.m_dY - t.m_min.m_dY) * j / 4);
        EXPECT_NEAR(std::hypot(std::hypot(p.m_dX, p.m_dY) - 8.0, p.m_dZ - z), 2.0, 1e-12);
      }
  }
  EXPECT_NEAR(domain(1).m_max.m_dX - domain(1).m_min.m_dX, 2 * kPi, 1e-12);
  EXPECT_NEAR(domain(2).m_min.m_dX, kPi / 4, 1e-12);
  EXPECT_NEAR(domain(2).m_max.m_dX, 3 * kPi / 2, 1e-12);

  // The tubes keep their centre and origin curves: polylines through the
  // manifest's points, then cubic B-splines on its control points (the
  // band's own evaluation is not built).
  const QmgVector3d polyCentre[] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 1}};
  const QmgVector3d polyOrigin[] = {{0, 1, 0}, {1, 1, 0}, {2, 2, 0}, {3, 2, 1}};
  const auto& tube = static_cast<const QmgBlendXt&>(*walked.faces[3].surface);
  ASSERT_TRUE(tube.GetSpineCurve() && tube.GetOriginCurve());
  EXPECT_EQ(tube.GetSpineCurve()->GetType(), static_cast<uint32_t>(kQmgTypePolyline));
  for (int k = 0; k < 4; ++k) {
    QmgVector3d c, o;
    const QmgInterval ci = tube.GetSpineCurve()->GetInterval(), oi = tube.GetOriginCurve()->GetInterval();
    ASSERT_EQ(tube.GetSpineCurve()->EvaluatePoint(ci.m_dMin + ci.Length() * k / 3, &c), 0u);
    ASSERT_EQ(tube.GetOriginCurve()->EvaluatePoint(oi.m_dMin + oi.Length() * k / 3, &o), 0u);
    EXPECT_LE(Dist(c, polyCentre[k]), 1e-12) << k;
    EXPECT_LE(Dist(o, polyOrigin[k]), 1e-12) << k;
  }
  const auto& smooth = static_cast<const QmgBlendXt&>(*walked.faces[4].surface);
  ASSERT_TRUE(smooth.GetSpineCurve() && smooth.GetOriginCurve());
  ASSERT_EQ(smooth.GetSpineCurve()->GetType(), static_cast<uint32_t>(kQmgTypeBSplineCurve));
  ASSERT_EQ(smooth.GetOriginCurve()->GetType(), static_cast<uint32_t>(kQmgTypeBSplineCurve));
  QmgVector3d s0, s1, o0, o1;
  ASSERT_EQ(smooth.GetSpineCurve()->GetEndPoints(&s0, &s1), 0u);
  ASSERT_EQ(smooth.GetOriginCurve()->GetEndPoints(&o0, &o1), 0u);
  EXPECT_LE(Dist(s0, QmgVector3d(0, 0, 0)), 1e-12);
  EXPECT_LE(Dist(s1, QmgVector3d(3, 0, 0)), 1e-12);
  EXPECT_LE(Dist(o0, QmgVector3d(0, 0, 1)), 1e-12);
  EXPECT_LE(Dist(o1, QmgVector3d(3, 0, 1)), 1e-12);

  // The disk: radius 4 about (1,2,3) in the plane z = 3.
  const QmgDomain disk = domain(5);
  for (double v : {0.0, 1.0, kPi}) {
    const QmgVector3d a = at(5, disk.m_min.m_dX, v), b = at(5, disk.m_max.m_dX, v);
    const double da = Dist(a, QmgVector3d(1, 2, 3)), db = Dist(b, QmgVector3d(1, 2, 3));
    EXPECT_NEAR(std::min(da, db), 0.0, 1e-12);
    EXPECT_NEAR(std::max(da, db), 4.0, 1e-12);
    EXPECT_NEAR(a.m_dZ, 3.0, 1e-12);
  }

  // The rational biquadratic net: corners and mid-sides at z = 0, the
  // centre pulled up by the weighted point (1,1,2).
  const auto& net = static_cast<const QmgBSplineSurface&>(*walked.faces[10].surface);
  EXPECT_TRUE(net.IsRational());
  EXPECT_EQ(net.m_uiDegree[0], 2u);
  EXPECT_EQ(net.m_uiDegree[1], 2u);
  EXPECT_EQ(net.m_uiCount[0] * net.m_uiCount[1], 9u);
  const double w = 0.7071067811865476;
  const double centreZ = 0.25 * w * 2 / (4 * 0.0625 + 4 * 0.125 * w + 0.25 * w);
  EXPECT_LE(Dist(at(10, 0.5, 0.5), QmgVector3d(1, 1, centreZ)), 1e-12);
  EXPECT_LE(Dist(at(10, 0, 0.5), QmgVector3d(0, 1, 0)), 1e-12);
  EXPECT_LE(Dist(at(10, 1, 1), QmgVector3d(2, 2, 0)), 1e-12);

  // The rational quarter circle of radius 1 from (1,0,0) to (0,1,0).
  const QmgCurve& quarter = *walked.curves[0].curve;
  ASSERT_EQ(quarter.GetType(), static_cast<uint32_t>(kQmgTypeBSplineCurve));
  EXPECT_TRUE(static_cast<const QmgBSplineCurve&>(quarter).IsRational());
  const QmgInterval iv = quarter.GetInterval();
  for (int k = 0; k <= 8; ++k) {
    QmgVector3d p;
    ASSERT_EQ(quarter.EvaluatePoint(iv.m_dMin + iv.Length() * k / 8, &p), 0u);
    EXPECT_NEAR(Dist(p, QmgVector3d(0, 0, 0)), 1.0, 1e-12);
    EXPECT_NEAR(p.m_dZ, 0.0, 1e-12);
  }
}
