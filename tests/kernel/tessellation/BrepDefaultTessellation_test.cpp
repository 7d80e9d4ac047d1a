// Every sample body and every B-rep body of both corpus folders meshed by
// the default method, end to end through the B-rep model, at the default
// request and at half its chord height.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTorus.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmFaceTriangleCorners.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmTessDeviation.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmProductTessellation.h"
#include "tessellation/anytessdata/QmAnyTessData.h"
#include "BrepModelsOfAllBodies.h"
#include "PoleCapSamples.h"
#include "ThinTubeSamples.h"
#include "tessellationi/TessellatorTestSupport.h"
#include "topology/QmFace.h"
#include "topology/QmTopoContext.h"

namespace {

// The checks of the table, one bit each.
enum Check : uint32_t {
  kMeshed = 1,       // every face has a record with triangles
  kWatertight = 2,   // closed bodies: every edge of the triangles is shared by exactly two of them
  kWellShaped = 4,   // no degenerate triangle, none facing against its face's surface
  kDeviation = 8,    // no centre or edge midpoint farther from the surface than the chord height
  kGrowth = 16,      // half the chord height: at least as many, at most four times as many triangles
};

// Bodies that fail a check because of a known limit of the standard
// tessellator, with the checks they are spared. Every other body and check
// stays strict.
struct KnownException {
  const char* m_sPrefix;  // body names starting with it, not followed by a digit ("#2" is not "#20")
  uint32_t m_uiChecks;
  const char* m_sReason;
};
const KnownException kKnownExceptions[] = {
#include "BrepDefaultTessellationExceptions.inc"
};

bool Matches(const KnownException& e, const std::string& name) { return tesstest::BodyNameMatches(e.m_sPrefix, name); }

uint32_t SparedChecks(const std::string& name) {
  uint32_t spared = 0;
  for (const KnownException& e : kKnownExceptions)
    if (Matches(e, name)) spared |= e.m_uiChecks;
  return spared;
}

using tesstest::AllModels;
using tesstest::Models;
using tesstest::NamedModel;

QmgVector3d PoolPoint(const QmTArray<float>& xyz, uint32_t i) { return QmgVector3d(xyz[i], xyz[i + 1], xyz[i + 2]); }

QmgVector3d Cross(const QmgVector3d& a, const QmgVector3d& b) {
  return QmgVector3d(a.m_dY * b.m_dZ - a.m_dZ * b.m_dY, a.m_dZ * b.m_dX - a.m_dX * b.m_dZ,
                     a.m_dX * b.m_dY - a.m_dY * b.m_dX);
}

// One meshing of one body and what the checks found.
struct Outcome {
  uint32_t m_uiStatus = 0;
  double m_dChord = 0.0;  // the chord height the tessellator worked to, in model units
  size_t m_uiTriangles = 0;
  // Every triangle's corners in pool coordinates (model units times the
  // model's scale).
  std::vector<std::array<QmgVector3d, 3>> m_aCorners;
  uint32_t m_uiFailed = 0;  // the checks that failed
  std::string m_sFirstProblem;
};

void Fail(Outcome& o, Check c, const std::string& what) {
  if ((o.m_uiFailed & c) == 0 && o.m_sFirstProblem.size() < 400) o.m_sFirstProblem += what + "; ";
  o.m_uiFailed |= c;
}

// chordHeight 0: the height the model derives from its box.
Outcome MeshAndCheck(QmBrepModel& model, double chordHeight) {
  Outcome o;
  QmTessellationRequest request;
  request.m_oParameters.m_dChordHeight = chordHeight;
  model.m_pTessellation = nullptr;
  o.m_uiStatus = model.TessellateBody(request, nullptr);
  // A chord height still below the tessellator's granularity after the run
  // was raised to ten times the granularity before the faces were meshed:
  // that is the height the mesh answers to. A height given so (below a
  // millionth of the body's size: above it the granularity follows a given
  // height down) is a request not met, which the status says (the mesh is
  // kept); a derived one is raised silently.
  const double scale = model.GetScale();
  o.m_dChord = request.m_oParameters.m_dChordHeight;
  const double granularity = TessellatorSettings().m_dGranularity;
  if (o.m_dChord / scale < granularity) {
    o.m_dChord = 10.0 * granularity * scale;
    if (chordHeight > 0.0) {
      if (o.m_uiStatus != kQmTessRequestUnmet) {
        Fail(o, kMeshed, "a raised chord height answered " + std::to_string(o.m_uiStatus));
        return o;
      }
      o.m_uiStatus = 0;
    }
  }
  const QmArrayOfTessData* faces = request.m_oParameters.GetFaceTessellations();
  QmBrepData* body = model.GetBrepData();
  if (o.m_uiStatus != 0 || faces == nullptr || body == nullptr || model.GetTessellation() == nullptr) {
    Fail(o, kMeshed, "no tessellation");
    return o;
  }
  // The triangles' corners, for the closure test once the body's size is
  // known.
  std::vector<std::array<QmgVector3d, 3>>& corners = o.m_aCorners;
  QmgBox box;
  for (uint32_t i = 0; i < body->CountFaces(); ++i) {
    QmFace* face = body->GetFace(i, nullptr, nullptr);
    const QmTessData* record = i < faces->GetCount() ? faces->GetAt(i) : nullptr;
    if (record == nullptr || face == nullptr || face->GetSurface() == nullptr ||
        !record->IsKindOf(qm::ident::QmSolidFaceTessData::id)) {
      Fail(o, kMeshed, "face " + std::to_string(i) + " without record");
      continue;
    }
    const auto& faceTess = *static_cast<const QmSolidFaceTessData*>(record);
    const QmgSurface& surface = *face->GetSurface();
    const std::vector<std::array<uint32_t, 3>> triangles = CollectFaceTriangleCorners(faceTess);
    if (triangles.empty()) Fail(o, kMeshed, "face " + std::to_string(i) + " without triangles");
    o.m_uiTriangles += triangles.size();
    const QmTArray<float>& xyz = *faceTess.GetPoolOfPoints()->GetCoordinates();
    uint32_t inverted = 0, degenerate = 0;
    for (const std::array<uint32_t, 3>& t : triangles) {
      const QmgVector3d p0 = PoolPoint(xyz, t[0]), p1 = PoolPoint(xyz, t[1]), p2 = PoolPoint(xyz, t[2]);
      corners.push_back({p0, p1, p2});
      box.Extend(p0);
      const QmgVector3d n = Cross(p1 - p0, p2 - p0);
      const double longest = std::max({(p1 - p0).SquaredLength(), (p2 - p1).SquaredLength(), (p0 - p2).SquaredLength()});
      if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2] || !(n.SquaredLength() > 1e-14 * longest * longest)) {
        ++degenerate;
        continue;
      }
      // The surface's normal at the triangle's centre, turned by the face's sense.
      const QmgVector3d centre = (p0 + p1 + p2) * (1.0 / (3.0 * scale));
      QmgArray<QmgSurfacePointResult> feet;
      const double tolerance = 1e-9;
      QmgVector3d normal;
      if (surface.ProjectPoint(centre, true, nullptr, &tolerance, 0, &feet) == 0 && feet.Count() != 0 &&
          surface.EvaluateNormal(QmgVector2d(feet[0].m_dU, feet[0].m_dV), &normal) == 0) {
        if (face->GetSurfaceSense() == 0) normal = normal * -1.0;
        if (n.Dot(normal) < 0.0) ++inverted;
      }
      feet.Clear();
    }
    if (degenerate != 0) Fail(o, kWellShaped, "face " + std::to_string(i) + ": " + std::to_string(degenerate) + " degenerate");
    if (inverted != 0) Fail(o, kWellShaped, "face " + std::to_string(i) + ": " + std::to_string(inverted) + " inverted");
    QmTessDeviation deviation;
    EXPECT_EQ(QmMeasureTessDeviation(faceTess, surface, scale, deviation), 0u);
    EXPECT_EQ(deviation.m_uiBadTriangles, 0u);
    // The pool holds floats: the slack is their rounding at the body's size.
    const double slack = 1e-6 * std::sqrt((box.m_max - box.m_min).SquaredLength());
    if (deviation.m_dLargest > o.m_dChord + slack)
      Fail(o, kDeviation, "face " + std::to_string(i) + " strays " + std::to_string(deviation.m_dLargest));
  }
  if (body->IsClosed()) {
    // Edges by the positions of their ends: faces, and the two sides of a
    // seam, meet where their points coincide (to a ten-millionth of the
    // body's size), whichever pool entries hold them.
    const double q = 1e-7 * std::max(1e-30, std::sqrt((box.m_max - box.m_min).SquaredLength()));
    using Key = std::array<long long, 3>;
    auto key = [q](const QmgVector3d& p) {
      return Key{std::llround(p.m_dX / q), std::llround(p.m_dY / q), std::llround(p.m_dZ / q)};
    };
    std::map<std::pair<Key, Key>, uint32_t> edges;
    for (const std::array<QmgVector3d, 3>& c : corners)
      for (int k = 0; k < 3; ++k) {
        Key a = key(c[k]), b = key(c[(k + 1) % 3]);
        if (b < a) std::swap(a, b);
        if (a != b) ++edges[{a, b}];
      }
    uint32_t open = 0;
    for (const auto& [edge, count] : edges)
      if (count != 2) ++open;
    if (open != 0) Fail(o, kWatertight, std::to_string(open) + " edges not shared by two triangles");
  }
  return o;
}

TEST(BrepDefaultTessellation, EveryBodyMeshesWithinItsRequest) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  Models models = AllModels();
  ASSERT_GT(models.m_aModels.size(), 7u);
  // The checks each exception entry was seen to need.
  std::vector<uint32_t> needed(std::size(kKnownExceptions), 0u);
  for (NamedModel& m : models.m_aModels) {
    SCOPED_TRACE(m.m_sName);
    const uint32_t spared = SparedChecks(m.m_sName);
    const Outcome coarse = MeshAndCheck(*m.m_pModel, 0.0);
    // Half the height the first meshing worked to, given as such: a height
    // derived again would come from the box the first mesh left on the body,
    // which differs from the geometry's box the first one came from (the
    // control points of a B-spline surface reach beyond it).
    const Outcome fine = MeshAndCheck(*m.m_pModel, 0.5 * coarse.m_dChord);
    if ((spared & kMeshed) == 0) {
      EXPECT_EQ(coarse.m_uiStatus, 0u);
      EXPECT_EQ(fine.m_uiStatus, 0u);
    }
    uint32_t failed = coarse.m_uiFailed | fine.m_uiFailed;
    // Only a finer height the tessellator works to can be asked to grow.
    if (fine.m_dChord < coarse.m_dChord &&
        !(fine.m_uiTriangles >= coarse.m_uiTriangles && fine.m_uiTriangles <= 4 * coarse.m_uiTriangles + 8))
      failed |= kGrowth;
    EXPECT_EQ(failed & ~spared, 0u) << coarse.m_sFirstProblem << " / " << fine.m_sFirstProblem << " triangles "
                                    << coarse.m_uiTriangles << " -> " << fine.m_uiTriangles;
    for (size_t e = 0; e < std::size(kKnownExceptions); ++e)
      if (Matches(kKnownExceptions[e], m.m_sName)) needed[e] |= failed & kKnownExceptions[e].m_uiChecks;
  }
  // An exception whose bodies all pass a spared check no longer needs it:
  // keep the list true.
  for (size_t e = 0; e < std::size(kKnownExceptions); ++e)
    EXPECT_EQ(needed[e], kKnownExceptions[e].m_uiChecks) << kKnownExceptions[e].m_sPrefix;
}

}  // namespace

namespace {

// The job entry of a B-rep model meshes by the default method too: every
// sample body gets a stored tessellation with one face record per face and
// triangles.
TEST(BrepDefaultTessellation, TheJobEntryStoresAMeshOfEveryFace) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  for (tesstest::NamedBody& b : tesstest::SampleBodies()) {
    SCOPED_TRACE(b.m_sName);
    QmBrepModel* made = nullptr;
    ASSERT_EQ(QmBrepModel::Create(b.m_pBody.Get(), 0, made), 0u);
    QmCstPtr<QmBrepModel> model(made);
    QmProductTessellation job;
    ASSERT_EQ(model->Tessellate(1, job), 0u);
    const QmAnyTessData* stored = model->GetStoredTessellation();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetNumberOfFaceTessData(), b.m_pBody->CountFaces());
    EXPECT_GT(stored->GetNumberOfTriangles(), 0u);
  }
}

}  // namespace

namespace {

// A model meshed again derives its chord height from the box the first
// mesh left on the body: that box must hold the mesh's interior points too
// (a sphere bounded by its seam alone would give a box of the seam), so the
// two heights agree to the mesh's own rounding of the surface.
TEST(BrepDefaultTessellation, ASecondMeshingDerivesTheSameChordHeight) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  for (tesstest::NamedBody& b : tesstest::SampleBodies()) {
    SCOPED_TRACE(b.m_sName);
    QmBrepModel* made = nullptr;
    ASSERT_EQ(QmBrepModel::Create(b.m_pBody.Get(), 0, made), 0u);
    QmCstPtr<QmBrepModel> model(made);
    double chord[2] = {0.0, 0.0};
    for (double& c : chord) {
      QmTessellationRequest request;
      model->m_pTessellation = nullptr;
      ASSERT_EQ(model->TessellateBody(request, nullptr), 0u);
      c = request.m_oParameters.m_dChordHeight;
    }
    EXPECT_NEAR(chord[1], chord[0], 0.01 * chord[0]);
  }
}

// Bodies whose topology context carries a granularity of 1 (a tube a few
// units wide): the chord height derived from the box is far below it, and
// the mesh keeps that height (it was raised to 10 units, ten times the
// context's granularity, and the whole tube became a handful of triangles).
TEST(BrepDefaultTessellation, ACoarseContextGranularityKeepsTheDerivedChordHeight) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  tesstest::CorpusBodies corpus = tesstest::LoadCorpusBodies();
  uint32_t seen = 0;
  for (const tesstest::NamedBody& b : corpus.m_aBodies) {
    const QmTopoContext* context = b.m_pBody->GetTopoContext();
    if (b.m_sName.rfind("tube_thick_lines.prc", 0) != 0 || context == nullptr || !(context->m_dGranularity >= 1.0))
      continue;
    SCOPED_TRACE(b.m_sName);
    ++seen;
    QmBrepModel* made = nullptr;
    ASSERT_EQ(QmBrepModel::Create(b.m_pBody.Get(), 0, made), 0u);
    QmCstPtr<QmBrepModel> model(made);
    QmTessellationRequest request;
    ASSERT_EQ(model->TessellateBody(request, nullptr), 0u);
    const double chord = request.m_oParameters.m_dChordHeight;
    ASSERT_LT(chord, 0.1);
    const QmArrayOfTessData* faces = request.m_oParameters.GetFaceTessellations();
    QmBrepData* body = model->GetBrepData();
    ASSERT_NE(faces, nullptr);
    for (uint32_t i = 0; i < body->CountFaces(); ++i) {
      QmFace* face = body->GetFace(i, nullptr, nullptr);
      const QmTessData* record = i < faces->GetCount() ? faces->GetAt(i) : nullptr;
      ASSERT_TRUE(record != nullptr && face != nullptr && record->IsKindOf(qm::ident::QmSolidFaceTessData::id));
      QmTessDeviation deviation;
      ASSERT_EQ(QmMeasureTessDeviation(*static_cast<const QmSolidFaceTessData*>(record), *face->GetSurface(),
                                       model->GetScale(), deviation),
                0u);
      EXPECT_GT(deviation.m_uiMeasured, 0u);
      EXPECT_LE(deviation.m_dLargest, chord);
    }
  }
  EXPECT_GT(seen, 0u);
}

}  // namespace

namespace {

// The area of the triangles' radial images on the unit sphere at the origin,
// each counted with the sign of its facing (out positive): a mesh that covers
// a region of the sphere once, facing out, gives that region's area whatever
// its chord height, while a gap, an overlap or a turned triangle shows.
double AreaOnUnitSphere(const std::vector<std::array<QmgVector3d, 3>>& corners) {
  double area = 0.0;
  for (const std::array<QmgVector3d, 3>& c : corners) {
    QmgVector3d a = c[0], b = c[1], d = c[2];
    a = a * (1.0 / std::sqrt(a.SquaredLength()));
    b = b * (1.0 / std::sqrt(b.SquaredLength()));
    d = d * (1.0 / std::sqrt(d.SquaredLength()));
    // The solid angle of the three directions.
    const double triple = a.Dot(Cross(b, d));
    area += 2.0 * std::atan2(triple, 1.0 + a.Dot(b) + b.Dot(d) + d.Dot(a));
  }
  return area;
}

// The area between the circle of latitude (degrees) on the unit sphere and
// the polygon of great-circle arcs through the fewest equally spaced points
// on it that keep the chord height to the circle: the most a mesh whose loop
// follows the circle within that height may miss on the side of the nearer
// pole and gain on the other.
double LoopPolygonShortfall(double latitudeDegrees, double chord) {
  const double kPi = 3.14159265358979323846;
  const double phi = latitudeDegrees * kPi / 180.0, r = std::cos(phi);
  const double x = 1.0 - chord / r;
  const double step = x > -1.0 && x < 1.0 ? 2.0 * std::acos(x) : kPi;
  const double n = std::max(3.0, std::ceil(2.0 * kPi / step));
  // The polygon as a fan from the nearer pole.
  const QmgVector3d pole(0, 0, phi >= 0.0 ? 1.0 : -1.0);
  const QmgVector3d a(r, 0, std::sin(phi)), b(r * std::cos(2.0 * kPi / n), r * std::sin(2.0 * kPi / n), std::sin(phi));
  const double fan = 2.0 * std::atan2(std::fabs(pole.Dot(Cross(a, b))), 1.0 + pole.Dot(a) + a.Dot(b) + b.Dot(pole));
  return 2.0 * kPi * (1.0 - std::fabs(std::sin(phi))) - n * fan;
}

// Spherical caps with their pole inside the face (one loop round u, no seam
// edge, no pole loop), alone and in pairs sharing their loop, and a band
// between two such loops, at the default request and at two fixed chord
// heights: within the chord of the sphere,
// facing out, watertight where closed, and covering the cap once: the
// triangles' area on the sphere within 1 % of the cap's, besides what the
// loop's polygon may cut off (see LoopPolygonShortfall); the flat triangles,
// inside the sphere, have at most that area.
TEST(BrepDefaultTessellation, SphericalCapsWithTheirPoleInside) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  const double kPi = 3.14159265358979323846;
  std::vector<SphereZoneRow> rows = SphereCapRows();
  // A band between two loops round u, with and without the caps.
  rows.push_back({"the band from 45 to -30 degrees", {45.0, -30.0}, {false, true, false}});
  rows.push_back({"two caps and the band between", {45.0, -30.0}, {true, true, true}});
  for (const SphereZoneRow& row : rows)
    for (const double chord : {0.0, 0.02, 0.005}) {
      SCOPED_TRACE(std::string(row.m_sName) + (chord == 0.0 ? " at the default request" : " at chord " + std::to_string(chord)));
      QmCstPtr<QmBrepData> body(MakeSphereZones(row.m_aLatitudes, row.m_aKeep));
      ASSERT_TRUE(body);
      QmBrepModel* made = nullptr;
      ASSERT_EQ(QmBrepModel::Create(body.Get(), 0, made), 0u);
      QmCstPtr<QmBrepModel> model(made);
      ASSERT_DOUBLE_EQ(model->GetScale(), 1.0);
      const bool closed = std::find(row.m_aKeep.begin(), row.m_aKeep.end(), false) == row.m_aKeep.end();
      ASSERT_EQ(body->IsClosed(), closed);
      const Outcome o = MeshAndCheck(*model, chord);
      EXPECT_EQ(o.m_uiStatus, 0u);
      EXPECT_EQ(o.m_uiFailed, 0u) << o.m_sFirstProblem;
      ASSERT_GT(o.m_aCorners.size(), 0u);
      // The zones' area; the circles the body ends at may move it by what
      // their polygons cut off.
      double area = 0.0, cut = 0.0;
      const size_t cuts = row.m_aLatitudes.size();
      for (size_t z = 0; z <= cuts; ++z) {
        const double top = z == 0 ? 90.0 : row.m_aLatitudes[z - 1], bottom = z == cuts ? -90.0 : row.m_aLatitudes[z];
        if (row.m_aKeep[z]) area += 2.0 * kPi * (std::sin(top * kPi / 180.0) - std::sin(bottom * kPi / 180.0));
        if (z < cuts && row.m_aKeep[z] != row.m_aKeep[z + 1])
          cut += LoopPolygonShortfall(row.m_aLatitudes[z], o.m_dChord);
      }
      const double onSphere = AreaOnUnitSphere(o.m_aCorners);
      EXPECT_NEAR(onSphere, area, 0.01 * area + cut);
      double flat = 0.0;
      for (const std::array<QmgVector3d, 3>& c : o.m_aCorners)
        flat += 0.5 * std::sqrt(Cross(c[1] - c[0], c[2] - c[0]).SquaredLength());
      EXPECT_LE(flat, onSphere * (1.0 + 1e-6));
    }
}

}  // namespace

namespace {

// The cone round its apex (one loop, the circle at its wide end, once round
// u; the apex inside the face), alone and closed by its base disc: within
// the chord, facing out, watertight where closed, and its area within 1 % of
// the surface's besides what the polygon of the circle cuts off.
TEST(BrepDefaultTessellation, AConeRoundItsApex) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  const double kPi = 3.14159265358979323846;
  for (const bool withBase : {false, true})
    for (const double chord : {0.0, 0.02, 0.005}) {
      SCOPED_TRACE(std::string(withBase ? "cone and base" : "cone alone") +
                   (chord == 0.0 ? " at the default request" : " at chord " + std::to_string(chord)));
      QmCstPtr<QmBrepData> body(MakeConeCap(withBase));
      ASSERT_TRUE(body);
      QmBrepModel* made = nullptr;
      ASSERT_EQ(QmBrepModel::Create(body.Get(), 0, made), 0u);
      QmCstPtr<QmBrepModel> model(made);
      ASSERT_DOUBLE_EQ(model->GetScale(), 1.0);
      ASSERT_EQ(body->IsClosed(), withBase);
      const Outcome o = MeshAndCheck(*model, chord);
      EXPECT_EQ(o.m_uiStatus, 0u);
      EXPECT_EQ(o.m_uiFailed, 0u) << o.m_sFirstProblem;
      ASSERT_GT(o.m_aCorners.size(), 0u);
      double flat = 0.0;
      for (const std::array<QmgVector3d, 3>& c : o.m_aCorners)
        flat += 0.5 * std::sqrt(Cross(c[1] - c[0], c[2] - c[0]).SquaredLength());
      // The unit circle in the fewest equal pieces that keep the chord
      // height: the fan of flat triangles over them from the apex (slant
      // height to a piece's middle) and from the disc's centre.
      const double x = 1.0 - o.m_dChord;
      const double n = std::max(3.0, std::ceil(2.0 * kPi / (x > -1.0 && x < 1.0 ? 2.0 * std::acos(x) : kPi)));
      const double half = kPi / n, middle = std::cos(half);
      const double coneArea = kPi * std::sqrt(2.0), discArea = kPi;
      const double coneFan = n * std::sin(half) * std::sqrt(1.0 + middle * middle);
      const double discFan = n * std::sin(half) * middle;
      const double area = coneArea + (withBase ? discArea : 0.0);
      const double cut = coneArea - coneFan + (withBase ? discArea - discFan : 0.0);
      EXPECT_LE(flat, area * (1.0 + 1e-6));
      EXPECT_GE(flat, area * 0.99 - cut);
    }
}

}  // namespace

namespace {

// Short tubes with a thin wall (cylinders or cones, radii from 1.01 to 2
// apart, off the origin and turned): the caps are thin planar rings, the
// walls short bands. Every face keeps its area (within 1 % of the
// surfaces', never above it), the tube is watertight, within the chord and
// facing out.
TEST(BrepDefaultTessellation, ThinWalledShortTubes) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  const double kPi = 3.14159265358979323846;
  const double s2 = std::sqrt(0.5), s3 = std::sqrt(1.0 / 3.0);
  struct Case {
    const char* name;
    ThinTubeShape shape;
  };
  const Case cases[] = {
      {"cylinders 10 and 9.5", {10.0, 9.5, 1.0, 0.0}},
      {"cylinders 1.01 apart", {10.0, 10.0 / 1.01, 0.5, 0.0}},
      {"cylinders 1.1 apart", {10.0, 10.0 / 1.1, 1.0, 0.0}},
      {"cylinders 2 apart", {10.0, 5.0, 1.0, 0.0}},
      {"cylinders off the origin and turned",
       {10.0, 9.5, 1.0, 0.0, QmgVector3d(37, -12.5, 4), QmgVector3d(s2, s2, 0), QmgVector3d(-s3, s3, s3)}},
      {"cones 10 and 9.5", {10.0, 9.5, 1.0, 30.0}},
      {"cones narrowing upwards", {10.0, 9.5, 1.0, -20.0}},
      {"cones 1.01 apart, off the origin and turned",
       {10.0, 10.0 / 1.01, 0.5, 30.0, QmgVector3d(-4, 21, 9), QmgVector3d(s2, 0, -s2), QmgVector3d(0, 1, 0)}},
  };
  for (const Case& c : cases)
    for (const double chord : {0.02, 0.005}) {
      SCOPED_TRACE(std::string(c.name) + " at chord " + std::to_string(chord));
      QmCstPtr<QmBrepData> body(MakeThinTube(c.shape));
      ASSERT_TRUE(body);
      QmBrepModel* made = nullptr;
      ASSERT_EQ(QmBrepModel::Create(body.Get(), 0, made), 0u);
      QmCstPtr<QmBrepModel> model(made);
      ASSERT_TRUE(body->IsClosed());
      const double scale = model->GetScale();
      ASSERT_DOUBLE_EQ(scale, 1.0);
      const Outcome o = MeshAndCheck(*model, chord);
      EXPECT_EQ(o.m_uiStatus, 0u);
      EXPECT_EQ(o.m_uiFailed, 0u) << o.m_sFirstProblem;
      double flat = 0.0;
      for (const std::array<QmgVector3d, 3>& t : o.m_aCorners)
        flat += 0.5 * std::sqrt(Cross(t[1] - t[0], t[2] - t[0]).SquaredLength());
      const ThinTubeShape& s = c.shape;
      const double a = s.halfAngleDegrees * kPi / 180.0, widen = s.height * std::tan(a);
      const double slant = s.height / std::cos(a);
      const double area = kPi * slant * (2 * s.outer + widen) + kPi * slant * (2 * s.inner + widen) +
                          kPi * (s.outer * s.outer - s.inner * s.inner) +
                          kPi * ((s.outer + widen) * (s.outer + widen) - (s.inner + widen) * (s.inner + widen));
      EXPECT_LE(flat, area * (1.0 + 1e-6));
      EXPECT_GE(flat, area * 0.99);
    }
}

}  // namespace

namespace {

// Torus bands between two loops round u (the seam of u inside the face; the
// outer half also lies across the seam of v, which no loop crosses): within
// the chord, facing out, watertight where closed, and the area within 2 % of
// the surface's (flat triangles cut inside the tube's curve).
TEST(BrepDefaultTessellation, TorusHalvesBetweenLoopsRoundTheAxis) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  const double kPi = 3.14159265358979323846;
  // Areas of the halves: 2 pi r (pi R -+ 2 r) with R = 3, r = 1.
  const double innerArea = 2.0 * kPi * (kPi * 3.0 - 2.0), outerArea = 2.0 * kPi * (kPi * 3.0 + 2.0);
  struct Row {
    const char* m_sName;
    bool m_bInner, m_bOuter;
  };
  const Row rows[] = {{"inner half", true, false}, {"outer half", false, true}, {"both halves", true, true}};
  for (const Row& row : rows)
    for (const double chord : {0.0, 0.02}) {
      SCOPED_TRACE(std::string(row.m_sName) + (chord == 0.0 ? " at the default request" : " at chord " + std::to_string(chord)));
      QmCstPtr<QmBrepData> body(MakeTorusHalves(row.m_bInner, row.m_bOuter));
      ASSERT_TRUE(body);
      QmBrepModel* made = nullptr;
      ASSERT_EQ(QmBrepModel::Create(body.Get(), 0, made), 0u);
      QmCstPtr<QmBrepModel> model(made);
      ASSERT_EQ(body->IsClosed(), row.m_bInner && row.m_bOuter);
      const Outcome o = MeshAndCheck(*model, chord);
      EXPECT_EQ(o.m_uiStatus, 0u);
      EXPECT_EQ(o.m_uiFailed, 0u) << o.m_sFirstProblem;
      double flat = 0.0;
      for (const std::array<QmgVector3d, 3>& c : o.m_aCorners)
        flat += 0.5 * std::sqrt(Cross(c[1] - c[0], c[2] - c[0]).SquaredLength());
      const double area = (row.m_bInner ? innerArea : 0.0) + (row.m_bOuter ? outerArea : 0.0);
      EXPECT_NEAR(flat, area, 0.02 * area);
    }
}

}  // namespace
