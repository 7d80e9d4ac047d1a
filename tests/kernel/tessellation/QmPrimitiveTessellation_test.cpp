// The tessellated primitive builders: every solid is a closed, consistently
// oriented surface (points welded by position, every edge used once in each
// direction) whose normals point outwards, and whose area and volume tend to
// the exact values as the circle subdivision grows.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "core/QmCstPtr.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/anytessdata/QmPrimitiveTessParameters.h"
#include "tessellation/anytessdata/QmPrimitiveTessellation.h"
#include "tessellation/anytessdata/QmSharedIndexArray.h"
#include "tessellation/anytessdata/QmStoredFaceEntityWalk.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Totals over one tessellation. Area and volume are sums over the flat triangles, so for round
// solids they differ slightly from the exact values. The volume is signed: a surface wound inside
// out gives a negative one.
struct MeshReport {
  uint32_t triangles = 0;
  uint32_t unpairedEdges = 0;   // directed edges without their reverse
  uint32_t inwardNormals = 0;   // triangles whose stored normals point against them
  double area = 0.0;
  double volume = 0.0;
};

// Walks every triangle of every face (all kinds), welding points that lie
// within 1e-4 of each other.
MeshReport Analyse(const QmStoredSTessData& t) {
  MeshReport report;
  uint32_t count = 0;
  const QmStoredFaceTessData* faces = t.GetFaces(&count);
  // Point indexes are offsets into this flat float array, not point numbers: point p has its x, y
  // and z at c[p], c[p + 1] and c[p + 2], so neighbouring points are 3 apart.
  const float* c = t.m_pCoordinates->m_aValues.GetData();
  const float* normals = t.GetNormals();
  const uint32_t* indexes = t.GetTriangulatedIndexes();
  // Points within 1e-5 of each other are one vertex: a grid of 1e-3 cells
  // is searched around each point.
  std::map<std::tuple<long, long, long>, std::vector<uint32_t>> grid;
  // Remembers the welded id of each point offset already seen, so the grid is searched once per
  // offset however many triangles share it.
  std::map<uint32_t, uint32_t> idOf;
  std::vector<uint32_t> representatives;
  auto id = [&](uint32_t p) {
    if (auto it = idOf.find(p); it != idOf.end()) return it->second;
    // Two points closer than the weld distance can still round to different cells: x = 0.000499
    // gives cell 0 and x = 0.000501 gives cell 1. Hence the search through all 27 cells around the
    // point.
    const long cx = std::lround(c[p] * 1e3), cy = std::lround(c[p + 1] * 1e3), cz = std::lround(c[p + 2] * 1e3);
    for (long dx = -1; dx <= 1; ++dx)
      for (long dy = -1; dy <= 1; ++dy)
        for (long dz = -1; dz <= 1; ++dz) {
          auto cell = grid.find({cx + dx, cy + dy, cz + dz});
          if (cell == grid.end()) continue;
          for (uint32_t v : cell->second) {
            const uint32_t q = representatives[v];
            double d = 0;
            for (int k = 0; k < 3; ++k) d += (double{c[p + k]} - c[q + k]) * (double{c[p + k]} - c[q + k]);
            // The distance is compared squared, so 1e-10 stands for 1e-5. The first representative
            // found within it wins.
            if (d < 1e-10) return idOf[p] = v;
          }
        }
    const uint32_t v = static_cast<uint32_t>(representatives.size());
    representatives.push_back(p);
    // Only the point that starts a new id enters the grid. Later points are measured against that
    // one, so a chain of close points cannot drift into a single vertex.
    grid[{cx, cy, cz}].push_back(v);
    return idOf[p] = v;
  };
  // Counts how often each directed edge between welded vertices is used. Faces keep their own
  // copies of shared points, so without welding the seams between them would never pair up.
  std::map<std::pair<uint32_t, uint32_t>, int> edges;
  for (uint32_t f = 0; f < count; ++f) {
    const QmStoredFaceTessData& face = faces[f];
    qmstored::ForEachEntity(face, [&](const qmstored::FacePrimitive& e) {
      // An entity's entries start at the face's first index plus its own offset. PointEntry and
      // NormalEntry below are relative to this base.
      const uint32_t* base = indexes + face.m_uiTriangulatedStart + e.firstEntry;
      for (uint32_t j = 0; j < qmstored::TrianglesOfEntity(e); ++j) {
        uint32_t v[3];
        qmstored::TriangleVertices(e, j, v);
        uint32_t p[3], w[3];
        for (int k = 0; k < 3; ++k) p[k] = base[e.PointEntry(v[k])], w[k] = id(p[k]);
        // A triangle with two corners welded together has collapsed to a line. Its cross product
        // is little more than rounding noise, which could point either way and fail the normal
        // test, so it is left out of every total.
        if (w[0] == w[1] || w[1] == w[2] || w[0] == w[2]) continue;
        ++report.triangles;
        double a[3], b[3], n[3];
        // Widening to double before subtracting keeps the small differences between nearby points
        // from being rounded again in float.
        for (int k = 0; k < 3; ++k) a[k] = double{c[p[1] + k]} - c[p[0] + k], b[k] = double{c[p[2] + k]} - c[p[0] + k];
        // The cross product points to the side from which the corners run counter-clockwise, and
        // its length is twice the triangle's area.
        n[0] = a[1] * b[2] - a[2] * b[1], n[1] = a[2] * b[0] - a[0] * b[2], n[2] = a[0] * b[1] - a[1] * b[0];
        const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        report.area += len / 2;
        const float* q0 = c + p[0];
        // Signed volume of the tetrahedron between the coordinate origin and the triangle. Over a
        // closed surface the parts outside the solid cancel, so the sum does not depend on where
        // the solid lies; with an open surface it would.
        report.volume += (q0[0] * n[0] + q0[1] * n[1] + q0[2] * n[2]) / 6.0;
        double stored[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) {
          // An entity with one normal stores its offset in the first entry; otherwise each corner
          // has an entry of its own.
          const uint32_t at = e.oneNormal ? base[0] : base[e.NormalEntry(v[k])];
          for (int x = 0; x < 3; ++x) stored[x] += normals[at + x];
        }
        // The sum of the three corner normals is compared with the winding, so a smooth normal may
        // tilt away from the flat triangle as long as the three together agree with it.
        if (stored[0] * n[0] + stored[1] * n[1] + stored[2] * n[2] < 0.0) ++report.inwardNormals;
        for (int k = 0; k < 3; ++k) ++edges[{w[k], w[(k + 1) % 3]}];
      }
      return true;
    });
  }
  for (const auto& [edge, uses] : edges) {
    auto reverse = edges.find({edge.second, edge.first});
    // Both directions must be used equally often, not just once, which lets coinciding surfaces
    // pass. An edge used twice one way and once the other adds 2 and then 1, so 3 in total.
    if (reverse == edges.end() || reverse->second != uses) report.unpairedEdges += uses;
  }
  return report;
}

QmPrimitiveTessParameters Circle(uint32_t points, bool textured = false) {
  QmPrimitiveTessParameters p;
  p.m_uiNumberOfCirclePoints = points;
  p.m_bTextureCoordinates = textured ? 1 : 0;
  return p;
}

// One builder with its exact results. An area or volume of -1 means there is no reference value:
// the area is then not checked, and the volume only has to be positive.
struct Solid {
  const char* name;
  std::function<bool(uint32_t circlePoints, bool textured, QmCstPtr<QmStoredSTessData>& out)> build;
  double area, volume;
};

const double kUp[3] = {0.0, 2.0, 0.0};
const double kDown[3] = {0.0, -2.0, 0.0};
// The slant moves the far end sideways but leaves the height at 2, so a cylinder along it keeps
// the volume of the upright one, while its side area changes.
const double kSlanted[3] = {0.7, 2.0, -0.3};

// Takes the points as consecutive x, y, z values, three per corner.
QmTArray<float> Profile(std::initializer_list<float> values) {
  QmTArray<float> a;
  for (float v : values) a.Append(v);
  return a;
}

template <class F>
std::function<bool(uint32_t, bool, QmCstPtr<QmStoredSTessData>&)> Calc(F f) {
  // Captures the builder by value, because the returned function outlives the call to Calc. The
  // origin is moved off zero so that a builder ignoring it in some of its points would leave the
  // surface open or distorted. The data is handed out whether or not the build succeeds.
  return [f](uint32_t n, bool textured, QmCstPtr<QmStoredSTessData>& out) {
    QmCstPtr<QmStoredSCalcTessData> t(new QmStoredSCalcTessData);
    QmPrimitiveTessParameters p = Circle(n, textured);
    for (float v : {0.5f, -1.0f, 2.0f}) p.m_aOrigin.Append(v);
    const bool built = f(*t, p);
    out = t.Get();
    return built;
  };
}

std::vector<Solid> Solids() {
  // Slant height of a cone with radius 1 and height 2, about 2.236. The side area is pi times
  // radius times slant height, to which the base disc adds pi.
  const double coneSide = std::sqrt(1.0 + 4.0);
  return {
      {"box", Calc([](QmStoredSCalcTessData& t, const QmPrimitiveTessParameters& p) {
         // The sizes are half extents: the box measures 2 by 4 by 6, which gives the volume 48 and
         // the area 2 * (8 + 24 + 12) = 88.
         return CreateBoxTessellation(t, 1.0f, 2.0f, 3.0f, p);
       }),
       8 * (2 + 6 + 3), 48},
      {"cone up", Calc([](QmStoredSCalcTessData& t, const QmPrimitiveTessParameters& p) {
         return CreateConeTessellation(t, 1.0f, kUp, false, p);
       }),
       kPi + kPi * coneSide, kPi * 2 / 3},
      {"cone down", Calc([](QmStoredSCalcTessData& t, const QmPrimitiveTessParameters& p) {
         return CreateConeTessellation(t, 1.0f, kDown, false, p);
       }),
       kPi + kPi * coneSide, kPi * 2 / 3},
      {"cone, apex at origin", Calc([](QmStoredSCalcTessData& t, const QmPrimitiveTessParameters& p) {
         return CreateConeTessellation(t, 1.0f, kUp, true, p);
       }),
       kPi + kPi * coneSide, kPi * 2 / 3},
      {"cylinder up", Calc([](QmStoredSCalcTessData& t, const QmPrimitiveTessParameters& p) {
         return CreateCylinderTessellation(t, 1.0f, 1.0f, kUp, p);
       }),
       2 * kPi + 4 * kPi, 2 * kPi},
      {"cylinder down", Calc([](QmStoredSCalcTessData& t, const QmPrimitiveTessParameters& p) {
         return CreateCylinderTessellation(t, 1.0f, 1.0f, kDown, p);
       }),
       2 * kPi + 4 * kPi, 2 * kPi},
      {"oblique cylinder", Calc([](QmStoredSCalcTessData& t, const QmPrimitiveTessParameters& p) {
         return CreateCylinderTessellation(t, 1.0f, 1.0f, kSlanted, p);
       }),
       -1, 2 * kPi},
      {"truncated cone", Calc([](QmStoredSCalcTessData& t, const QmPrimitiveTessParameters& p) {
         // Radii 2 and 1 over a height of 2. The radius changes by 1, so the slant height is
         // sqrt(1 + 4), the side area pi * (2 + 1) times that, and the volume 14 * pi / 3.
         return CreateCylinderTessellation(t, 2.0f, 1.0f, kUp, p);
       }),
       4 * kPi + kPi + kPi * 3 * std::sqrt(1.0 + 4.0), kPi * 2 * (4 + 2 + 1) / 3},
      {"cylinder as cone", Calc([](QmStoredSCalcTessData& t, const QmPrimitiveTessParameters& p) {
         // With one radius zero the cylinder has to come out as the cone above, with the same area
         // and volume.
         return CreateCylinderTessellation(t, 0.0f, 1.0f, kUp, p);
       }),
       kPi + kPi * coneSide, kPi * 2 / 3},
      {"pyramid", Calc([](QmStoredSCalcTessData& t, const QmPrimitiveTessParameters& p) {
         const double apex[3] = {0.0, 3.0, 0.0};
         // Unlike the box, the pyramid takes full side lengths: a base of 2 by 1 and a height of 3
         // give 2 * 3 / 3 = 2.
         return CreatePyramidTessellation(t, 2.0f, 1.0f, 0, 0, apex, p);
       }),
       -1, 2.0},
      {"inverted pyramid", Calc([](QmStoredSCalcTessData& t, const QmPrimitiveTessParameters& p) {
         // The apex lies below the base and off its centre. The volume is unchanged, but the
         // winding has to turn over for the normals to stay outward.
         const double apex[3] = {0.5, -3.0, 0.0};
         return CreatePyramidTessellation(t, 2.0f, 1.0f, 0, 0, apex, p);
       }),
       -1, 2.0},
      {"extruded square", Calc([](QmStoredSCalcTessData& t, const QmPrimitiveTessParameters& p) {
         return CreateExtrusionTessellation(t, 0, 0, kUp, Profile({0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1}), p);
       }),
       2 + 8, 2.0},
      {"extruded square, downwards", Calc([](QmStoredSCalcTessData& t, const QmPrimitiveTessParameters& p) {
         // The same profile order as in the upward case. Its corners run so that their plane
         // normal is -y, which is outward for the base of an upward extrusion but inward here, so
         // the builder has to reverse the winding.
         return CreateExtrusionTessellation(t, 0, 0, kDown, Profile({0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1}), p);
       }),
       2 + 8, 2.0},
      {"extruded closed L", Calc([](QmStoredSCalcTessData& t, const QmPrimitiveTessParameters& p) {
         // Six corners with the first repeated at the end, and a concave one at (1, 0, 1). The L
         // covers 3 units with a perimeter of 8, giving an area of 6 + 16 and a volume of 3 * 2.
         return CreateExtrusionTessellation(
             t, 0, 0, kUp, Profile({0, 0, 0, 2, 0, 0, 2, 0, 1, 1, 0, 1, 1, 0, 2, 0, 0, 2, 0, 0, 0}), p);
       }),
       2 * 3 + 2 * 8, 6.0},
      {"truncated pyramid", Calc([](QmStoredSCalcTessData& t, const QmPrimitiveTessParameters& p) {
         const double d[3] = {0.5, 1.0, 0.5};
         // Ends of 1 by 1 and 2 by 2 at height 1: (1 + 2 + 4) / 3 = 7 / 3. The sideways part of d
         // does not enter the volume.
         return CreateTruncatedPyramidTessellation(t, 1, 1, 2, 2, 0, 0, d, p);
       }),
       -1, 7.0 / 3},
      {"transition up", Calc([](QmStoredSCalcTessData& t, const QmPrimitiveTessParameters& p) {
         return CreateTransitionTessellation(t, 1.0f, 1.0f, 1.0f, 0, 0, kUp, p);
       }),
       -1, -1},
      {"transition down, moved", Calc([](QmStoredSCalcTessData& t, const QmPrimitiveTessParameters& p) {
         const double d[3] = {0.5, -2.0, 0.25};
         return CreateTransitionTessellation(t, 1.0f, 1.5f, 1.0f, 0, 0, d, p);
       }),
       -1, -1},
      {"dome", Calc([](QmStoredSCalcTessData& t, const QmPrimitiveTessParameters& p) {
         // Half a sphere closed by its base disc: 2 * pi * r * r for the curved part plus pi * r *
         // r for the disc.
         return CreateDomeTessellation(t, 1.5f, 1.5f, p);
       }),
       3 * kPi * 2.25, 2.0 / 3 * kPi * 1.5 * 1.5 * 1.5},
      {"sphere",
       [](uint32_t n, bool textured, QmCstPtr<QmStoredSTessData>& out) {
         // The sphere builder fills raw tessellation data, not the calculated kind, so it cannot
         // go through Calc and sets its origin itself.
         QmCstPtr<QmStoredSRawTessData> t(new QmStoredSRawTessData);
         QmPrimitiveTessParameters p = Circle(n, textured);
         for (float v : {1.0f, 2.0f, 3.0f}) p.m_aOrigin.Append(v);
         const bool built = CreateSphereTessellation(*t, 2.0f, p);
         out = t.Get();
         return built;
       },
       4 * kPi * 4, 4.0 / 3 * kPi * 8},
  };
}

TEST(QmPrimitiveTessellation, SolidsAreClosedOrientedAndConverge) {
  for (const Solid& solid : Solids()) {
    for (bool textured : {false, true}) {
      SCOPED_TRACE(testing::Message() << solid.name << (textured ? ", textured" : ""));
      // Starting far above any real error lets the first subdivision pass the comparison with its
      // predecessor.
      double lastAreaError = 1e9, lastVolumeError = 1e9;
      // The last circle point repeats the first, so these counts make 8, 64 and 256 segments, each
      // refining the one before. A polygon of 256 segments falls short of its circle's area by
      // about 1e-4, which the final limit of 3e-4 allows; 64 segments would miss by about 1.6e-3.
      for (uint32_t n : {9u, 65u, 257u}) {
        SCOPED_TRACE(n);
        QmCstPtr<QmStoredSTessData> t;
        ASSERT_TRUE(solid.build(n, textured, t));
        const MeshReport r = Analyse(*t);
        EXPECT_GT(r.triangles, 0u);
        EXPECT_EQ(r.unpairedEdges, 0u);
        EXPECT_EQ(r.inwardNormals, 0u);
        // A solid without a closed form must at least enclose a volume.
        const double volumeError = solid.volume > 0 ? std::fabs(r.volume - solid.volume) / solid.volume : 0.0;
        if (solid.volume <= 0) { EXPECT_GT(r.volume, 0.0); }
        // The slack is for flat solids such as the box, whose error does not shrink with the
        // subdivision and may wobble by rounding.
        EXPECT_LE(volumeError, lastVolumeError + 1e-12);
        lastVolumeError = volumeError;
        if (solid.area > 0) {
          const double areaError = std::fabs(r.area - solid.area) / solid.area;
          EXPECT_LE(areaError, lastAreaError + 1e-12);
          lastAreaError = areaError;
        }
      }
      EXPECT_LT(lastVolumeError, 3e-4);
      if (solid.area > 0) { EXPECT_LT(lastAreaError, 3e-4); }
    }
  }
}

TEST(QmPrimitiveTessellation, TorusIsClosedAndNearTheExactSolid) {
  for (float angle : {360.0f, 90.0f}) {
    SCOPED_TRACE(angle);
    QmCstPtr<QmStoredSCalcTessData> t(new QmStoredSCalcTessData);
    QmPrimitiveTessParameters p;
    ASSERT_TRUE(CreateTorusTessellation(*t, 1.0f, 3.0f, angle, p));
    // Both angles give three faces, so the full torus keeps its two end caps. They coincide there
    // with opposite orientation: their volumes cancel and their edges still pair, but both discs
    // count in the area.
    ASSERT_EQ(t->GetNumberOfFaces(), 3u);
    // The same count for 360 and 90 degrees: the subdivision does not depend on the sweep angle.
    EXPECT_EQ(t->GetNumberOfTriangulatedIndexes(), 10732u);
    const MeshReport r = Analyse(*t);
    EXPECT_EQ(r.unpairedEdges, 0u);
    EXPECT_EQ(r.inwardNormals, 0u);
    const double share = angle / 360.0;
    // Tube radius 1 at distance 3 from the axis: the full torus has a volume of about 59.2 and a
    // tube area of about 118.4, and the 90 degree piece a quarter of each.
    const double volume = 2 * kPi * kPi * 3 * share, tube = 4 * kPi * kPi * 3 * share;
    // A 36-gon tube holds 0.5 % less than the round one.
    EXPECT_NEAR(r.volume, volume, volume * 1e-2);
    const double caps = 2 * kPi;
    // For the full torus the tolerance is about 1.25, well below the 6.28 of the two caps, so a
    // missing cap would be noticed.
    EXPECT_NEAR(r.area, tube + caps, (tube + caps) * 1e-2);
    // The first point lies on the outer equator, at 3 + 1 from the axis, and is expected exactly,
    // without tolerance.
    EXPECT_EQ(t->GetCoordinates()[0], 4.0f);
  }
}

TEST(QmPrimitiveTessellation, FixedLayoutsAndOutlines) {
  // The cone of the documented example: five circle points.
  QmCstPtr<QmStoredSCalcTessData> cone(new QmStoredSCalcTessData);
  QmPrimitiveTessParameters p = Circle(5);
  p.m_usStateFlags = 32;
  ASSERT_TRUE(CreateConeTessellation(*cone, 1.0f, kUp, false, p));
  const std::vector<float> ring(cone->GetCoordinates(), cone->GetCoordinates() + 6);
  // The first point has z = -1 and the second x = -1, a quarter turn apart: five circle points
  // make four segments, the fifth closing the ring.
  EXPECT_NEAR(ring[2], -1.0f, 1e-6);
  EXPECT_NEAR(ring[3], -1.0f, 1e-6);
  const QmStoredFaceTessData& base = *cone->GetFace(0);
  EXPECT_EQ(base.m_usUsedEntities, 0x40u);
  EXPECT_EQ(base.GetTriangulatedSize(1), 6u + 0x40000000u);
  // The first entry is the base's single normal, so the six point entries begin one further on.
  std::vector<uint32_t> baseIndexes(cone->GetTriangulatedIndexes() + 1, cone->GetTriangulatedIndexes() + 7);
  // A fan around the centre point at offset 15, followed by the ring from its last point back to
  // its first. The backward order makes the base face down, away from the apex.
  EXPECT_EQ(baseIndexes, (std::vector<uint32_t>{15, 12, 9, 6, 3, 0}));
  EXPECT_EQ(cone->GetNumberOfWireIndexes(), 14u);
  EXPECT_EQ(cone->GetState(), 32u);

  // The box writes six closed wires of four points only for state flags 32.
  for (uint16_t flags : {uint16_t{32}, uint16_t{33}, uint16_t{0x120}}) {
    QmCstPtr<QmStoredSCalcTessData> box(new QmStoredSCalcTessData);
    QmPrimitiveTessParameters q;
    q.m_usStateFlags = flags;
    ASSERT_TRUE(CreateBoxTessellation(*box, 1.0f, 2.0f, 3.0f, q));
    // Flags 33 and 0x120 both contain the bit of 32 and still give no wires, so the value is
    // compared as a whole, not tested as a bit.
    EXPECT_EQ(box->GetNumberOfWireIndexes(), flags == 32 ? 24u : 0u);
    EXPECT_EQ(box->GetState(), flags);
    // Thirty entries over six faces are five per face: one normal and four corners. The flags do
    // not affect them.
    EXPECT_EQ(box->GetNumberOfTriangulatedIndexes(), 30u);
  }
  // A rectangle is one face with the normal of its plane.
  struct Flat {
    float a, b, c;
    float normal[3];
  };
  // A zero extent flattens the box to a rectangle across that axis. The normal is +z or +x when c
  // or a is zero, but -y when b is.
  for (const Flat& f : {Flat{1, 2, 0, {0, 0, 1}}, Flat{0, 2, 3, {1, 0, 0}}, Flat{1, 0, 3, {0, -1, 0}}}) {
    QmCstPtr<QmStoredSCalcTessData> rect(new QmStoredSCalcTessData);
    ASSERT_TRUE(CreateBoxTessellation(*rect, f.a, f.b, f.c, QmPrimitiveTessParameters()));
    ASSERT_EQ(rect->GetNumberOfFaces(), 1u);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(rect->GetNormals()[k], f.normal[k]);
  }
}

TEST(QmPrimitiveTessellation, ExtrusionSidesFollowTheProfile) {
  struct Case {
    const char* name;
    QmTArray<float> profile;
    uint32_t sides;
    uint16_t capKinds;
  };
  const Case cases[] = {
      {"open square", Profile({0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1}), 4, 0x40},
      {"square closed by its first point", Profile({0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0}), 4, 0x20},
      {"open hexagon", Profile({0, 0, 0, 2, 0, 0, 3, 0, 1, 2, 0, 2, 0, 0, 2, -1, 0, 1}), 6, 0x20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmStoredSCalcTessData> t(new QmStoredSCalcTessData);
    QmPrimitiveTessParameters p;
    p.m_usStateFlags = 32;
    ASSERT_TRUE(CreateExtrusionTessellation(*t, 0, 0, kUp, c.profile, p));
    ASSERT_EQ(t->GetNumberOfFaces(), 3u);
    // The third face holds the sides, one entity each. A repeated first point adds no side: the
    // closed square has five profile points but four sides.
    EXPECT_EQ(t->GetFace(2)->GetEntityCount(), c.sides);
    EXPECT_EQ(t->GetFace(0)->m_usUsedEntities, c.capKinds);
    // Counts the profile points as given, including a repeated first one, so the wires differ
    // where the sides do not: 20 indexes for the open square, 24 for the closed one.
    const uint32_t corners = c.profile.GetCount() / 3;
    EXPECT_EQ(t->GetNumberOfWireIndexes(), 2 * corners + 2 * corners + 4);
    EXPECT_EQ(t->GetState(), 32u);
  }
}

// A refused build must return false and leave the data empty, so a caller never finds half a solid
// in it.
TEST(QmPrimitiveTessellation, DegenerateInputBuildsNothing) {
  const double zero[3] = {0, 0, 0};
  struct Case {
    const char* name;
    std::function<bool(QmStoredSCalcTessData&)> build;
  };
  const Case cases[] = {
      {"empty box", [](QmStoredSCalcTessData& t) { return CreateBoxTessellation(t, 0, 0, 0, QmPrimitiveTessParameters()); }},
      {"cone of tiny radius", [](QmStoredSCalcTessData& t) { return CreateConeTessellation(t, 1e-7f, kUp, false, Circle(9)); }},
      {"cone of one circle point", [](QmStoredSCalcTessData& t) { return CreateConeTessellation(t, 1, kUp, false, Circle(1)); }},
      {"cylinder without radii", [](QmStoredSCalcTessData& t) { return CreateCylinderTessellation(t, 0, 0, kUp, Circle(9)); }},
      {"cylinder without axis", [&](QmStoredSCalcTessData& t) { return CreateCylinderTessellation(t, 1, 1, zero, Circle(9)); }},
      {"cylinder without step", [](QmStoredSCalcTessData& t) {
         QmPrimitiveTessParameters p;  // chord ratio 0 and step 0: no count
         return CreateCylinderTessellation(t, 1, 1, kUp, p);
       }},
      {"dome of one point", [](QmStoredSCalcTessData& t) { return CreateDomeTessellation(t, 1, 1, Circle(1)); }},
      {"transition of five circle points", [](QmStoredSCalcTessData& t) {
         return CreateTransitionTessellation(t, 1, 1, 1, 0, 0, kUp, Circle(5));
       }},
      {"profile of two points", [](QmStoredSCalcTessData& t) {
         // Two points enclose no area, so there is no cap to build.
         return CreateExtrusionTessellation(t, 0, 0, kUp, Profile({0, 0, 0, 1, 0, 0}), QmPrimitiveTessParameters());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmStoredSCalcTessData> t(new QmStoredSCalcTessData);
    EXPECT_FALSE(c.build(*t));
    EXPECT_EQ(t->GetNumberOfCoordinates(), 0u);
    EXPECT_EQ(t->GetNumberOfFaces(), 0u);
  }
  // Tested apart from the table because the sphere takes raw data, which the table's signature
  // does not accept.
  QmCstPtr<QmStoredSRawTessData> sphere(new QmStoredSRawTessData);
  EXPECT_FALSE(CreateSphereTessellation(*sphere, 1.0f, Circle(4)));
  EXPECT_EQ(sphere->GetNumberOfCoordinates(), 0u);
}

TEST(QmPrimitiveTessellation, CircleCountsAndFaceStyles) {
  struct Case {
    float ratio, step;
    uint32_t points;
  };
  const double degree = kPi / 180;
  // Both limits matter: at a step of 40 degrees a higher ratio raises the count from 11 to 17, and
  // at ratio 100 a step of 10 degrees raises it to 39. A zero or negative step gives 0, the count
  // with which the cylinder above is refused.
  for (const Case& c : {Case{4, static_cast<float>(40 * degree), 11}, Case{100, static_cast<float>(40 * degree), 17},
                        Case{100, static_cast<float>(10 * degree), 39}, Case{2, 1.0f, 9}, Case{0.5f, 1.0f, 9},
                        Case{0.5f, 0.0f, 0}, Case{4, -1.0f, 0}}) {
    SCOPED_TRACE(testing::Message() << c.ratio << " " << c.step);
    QmPrimitiveTessParameters p;
    p.m_fChordRatio = c.ratio;
    p.m_fMaxStepAngle = c.step;
    EXPECT_EQ(p.GetNumberOfCirclePoints(), c.points);
  }
  struct Styles {
    std::vector<uint16_t> given;
    bool box;
    // Held as int so that -1 for no style stays distinct from the style value 0xFFFF, which is
    // 65535 here.
    std::vector<int> expected;  // first style per face, -1 for none
  };
  // A single style is used for every face, and as many styles as faces are assigned in order. Two
  // styles for one face match neither rule and give none. A lone 0xFFFF leaves the six faces of a
  // box without style but is stored on a single rectangle.
  const Styles cases[] = {{{7}, true, {7, 7, 7, 7, 7, 7}},
                          {{0xFFFF}, true, {-1, -1, -1, -1, -1, -1}},
                          {{0xFFFF}, false, {0xFFFF}},
                          {{1, 2}, false, {-1}},
                          {{1, 2, 3, 4, 5, 6}, true, {1, 2, 3, 4, 5, 6}}};
  for (const Styles& s : cases) {
    QmPrimitiveTessParameters p;
    for (uint16_t v : s.given) p.m_aStyleIndexes.Append(v);
    QmCstPtr<QmStoredSCalcTessData> t(new QmStoredSCalcTessData);
    // A third extent of zero gives the one-face rectangle, otherwise the box has six faces.
    ASSERT_TRUE(CreateBoxTessellation(*t, 1, 1, s.box ? 1 : 0, p));
    ASSERT_EQ(t->GetNumberOfFaces(), s.expected.size());
    for (uint32_t f = 0; f < t->GetNumberOfFaces(); ++f) {
      const QmStoredFaceTessData& face = *t->GetFace(static_cast<int32_t>(f));
      EXPECT_EQ(face.m_aStyles.GetCount() == 0 ? -1 : face.m_aStyles[0], s.expected[f]);
    }
  }
}

}  // namespace
