// The sweep's stages on stations and profiles built here: frames along a
// line and an arc, strips and their normals, caps, and the closed solid
// they make together.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgPlane.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "tessellation/sweeptessellator/QmSweepCap.h"
#include "tessellation/sweeptessellator/QmSweepFrames.h"
#include "tessellation/sweeptessellator/QmSweepStripFaces.h"
#include "tessellation/tessellationi/QmOwnedEdgeTessPoints.h"
#include "kernel/tessellation/sweeptessellator/SweepTestSupport.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double Distance(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); }

// A circle of n points about the z axis (counter-clockwise seen from +z),
// closed by its first point.
std::vector<QmgVector3d> CircleProfile(double radius, int n, bool counterClockwise = true) {
  std::vector<QmgVector3d> p;
  for (int i = 0; i <= n; ++i) {
    const double a = 2 * kPi * (i % n) / n * (counterClockwise ? 1 : -1);
    p.emplace_back(radius * std::cos(a), radius * std::sin(a), 0.0);
  }
  return p;
}

// Stations at the parameters, in an array that frees itself.
struct Stations : QmOwnedEdgeTessPoints {
  explicit Stations(const std::vector<double>& parameters) {
    for (double t : parameters) {
      QmEdgeTessPoint p;
      p.m_dParameter = t;
      AppendEdgeTessPoint(*this, p);
    }
  }
};

QmgCountedPtr<QmgCurve> Line(double length) {
  QmgCountedPtr<QmgCurve> c;
  EXPECT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(0, 0, length), 3, &c), 0u);
  return c;
}

// A quarter circle of radius 5 in the xz plane starting at the origin
// along +z.
QmgCountedPtr<QmgCurve> Arc() {
  QmgAxis2Placement placement;
  placement.m_origin = QmgVector3d(5, 0, 0);
  placement.m_xAxis = QmgVector3d(-1, 0, 0);
  placement.m_yAxis = QmgVector3d(0, 0, 1);
  placement.m_zAxis = QmgVector3d(0, -1, 0);
  QmgCountedPtr<QmgCurve> c;
  EXPECT_EQ(QmKGeomCreateArcCurve(placement, 5.0, 0.0, kPi / 2, 3, &c), 0u);
  return c;
}

double PolygonArea(double radius, int n) { return 0.5 * n * radius * radius * std::sin(2 * kPi / n); }

SweepParameters Parameters(int mode) {
  SweepParameters p;
  p.m_dChordLimit = 0.1;
  p.m_iStripMode = mode;
  return p;
}

TEST(QmSweepFrames, AStraightPathGivesTranslationsOnly) {
  auto line = Line(10.0);
  Stations stations({0.0, 2.5, 10.0});
  std::vector<QmSweepFrame> frames;
  ASSERT_EQ(ComputeSweepFrames(Parameters(1), *line, nullptr, 1.0, stations, frames), 0);
  EXPECT_EQ(stations.m_uiCount, 3u);
  ASSERT_EQ(frames.size(), 3u);
  const double heights[] = {0.0, 2.5, 10.0};
  for (size_t k = 0; k < 3; ++k) {
    const QmgVector3d q = frames[k].Apply(QmgVector3d(1, 2, 0));
    EXPECT_NEAR(Distance(q, QmgVector3d(1, 2, heights[k])), 0.0, 1e-12) << k;
  }
}

TEST(QmSweepFrames, AnArcIsRefinedAndItsFramesTurnWithTheTangentWithoutTwist) {
  auto arc = Arc();
  // 45-degree steps with chords of 3.8 (above ten chord limits): each is
  // split once into 22.5-degree steps.
  Stations stations({0.0, kPi / 4, kPi / 2});
  std::vector<QmSweepFrame> frames;
  ASSERT_EQ(ComputeSweepFrames(Parameters(1), *arc, nullptr, 1.0, stations, frames), 0);
  ASSERT_EQ(stations.m_uiCount, 5u);
  EXPECT_NEAR(stations.m_pData[1].m_dParameter, kPi / 8, 1e-15);
  ASSERT_EQ(frames.size(), 5u);
  for (size_t k = 0; k < frames.size(); ++k) {
    QmgVector3d d[2];
    ASSERT_EQ(arc->Evaluate(stations.m_pData[k].m_dParameter, 5e-9, 1, d), 0u);
    // The start's tangent (+z) goes to the station's tangent, the profile
    // centre onto the path, and the y axis (normal to the arc's plane)
    // stays put: a rotation about it only.
    const double l = std::sqrt(d[1].SquaredLength());
    EXPECT_NEAR(Distance(frames[k].m_z, QmgVector3d(d[1].m_dX / l, d[1].m_dY / l, d[1].m_dZ / l)), 0.0, 1e-9);
    EXPECT_NEAR(Distance(frames[k].Apply(QmgVector3d(0, 0, 0)), d[0]), 0.0, 1e-9);
    EXPECT_NEAR(Distance(frames[k].m_y, QmgVector3d(0, 1, 0)), 0.0, 1e-9);
    if (k > 0) {
      EXPECT_LT(Distance(frames[k].m_x, frames[k - 1].m_x), 0.4) << "continuous at " << k;
    }
  }
}

TEST(QmSweepFrames, ShortChordsAreNeverSplit) {
  auto arc = Arc();
  Stations stations({0.0, kPi / 4, kPi / 2});
  SweepParameters p = Parameters(1);
  p.m_dChordLimit = 1.0;  // ten times: longer than the 3.8 chords
  std::vector<QmSweepFrame> frames;
  ASSERT_EQ(ComputeSweepFrames(p, *arc, nullptr, 1.0, stations, frames), 0);
  EXPECT_EQ(stations.m_uiCount, 3u);
}

TEST(QmSweepStripFaces, ASquareOverThreeStationsAlongThePath) {
  auto line = Line(2.0);
  Stations stations({0.0, 1.0, 2.0});
  std::vector<QmSweepFrame> frames;
  ASSERT_EQ(ComputeSweepFrames(Parameters(1), *line, nullptr, 1.0, stations, frames), 0);
  const std::vector<QmgVector3d> square{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
  QmCstPtr<QmStoredArrayOfSolidFaceTessData> stored(new QmStoredArrayOfSolidFaceTessData);
  QmTArray<int> start, end;
  ASSERT_EQ(BuildSweepStripFaces(Parameters(1), square, frames, stored, start, end), 0);
  EXPECT_EQ(stored->GetCoordinatesForWrite().GetCount(), 36u);
  ASSERT_EQ(stored->m_aFaces.size(), 4u);
  EXPECT_EQ(std::vector<int>(start.GetData(), start.GetData() + start.GetCount()),
            (std::vector<int>{0, 9, 18, 27, 0}));
  EXPECT_EQ(std::vector<int>(end.GetData(), end.GetData() + end.GetCount()), (std::vector<int>{6, 15, 24, 33, 6}));
  for (const QmStoredFaceTessData& f : stored->m_aFaces) {
    // Flat strips: one normal, the mark in the count word.
    EXPECT_EQ(f.m_usUsedEntities, 128);
    EXPECT_EQ(f.m_aTriangulatedSizes[1], 6u | 0x40000000u);
  }
}

TEST(QmSweepStripFaces, StripsAcrossThePathGoRoundTheProfile) {
  auto line = Line(2.0);
  Stations stations({0.0, 1.0, 2.0});
  std::vector<QmSweepFrame> frames;
  ASSERT_EQ(ComputeSweepFrames(Parameters(0), *line, nullptr, 1.0, stations, frames), 0);
  QmCstPtr<QmStoredArrayOfSolidFaceTessData> stored(new QmStoredArrayOfSolidFaceTessData);
  QmTArray<int> start, end;
  ASSERT_EQ(BuildSweepStripFaces(Parameters(0), CircleProfile(1.0, 12), frames, stored, start, end), 0);
  ASSERT_EQ(stored->m_aFaces.size(), 2u);
  for (const QmStoredFaceTessData& f : stored->m_aFaces) {
    // Round a cylinder: a normal per point, 13 points at two stations.
    EXPECT_EQ(f.m_usUsedEntities, 8);
    EXPECT_EQ(f.m_aTriangulatedSizes[1], 26u);
  }
}

TEST(QmSweepStripNormals, CornerWeightsAndSingleNormals) {
  // A right angle weighs pi/2, an obtuse one pi minus the angle.
  const QmgVector3d right = ComputeCornerNormal(QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0));
  EXPECT_NEAR(Distance(right, QmgVector3d(0, 0, kPi / 2)), 0.0, 1e-12);
  const QmgVector3d obtuse = ComputeCornerNormal(QmgVector3d(1, 0, 0), QmgVector3d(-1, 1, 0));
  EXPECT_NEAR(obtuse.m_dZ, kPi / 4, 1e-12);
  EXPECT_EQ(ComputeCornerNormal(QmgVector3d(0, 0, 0), QmgVector3d(0, 1, 0)), QmgVector3d(0, 0, 0));
  // Jumps: 1e-4 apart is one, 5e-5 is not.
  EXPECT_EQ(FindNormalJump({{0, 0, 1}, {1e-4, 0, 1}}, 5e-9), 0u);
  EXPECT_EQ(FindNormalJump({{0, 0, 1}, {5e-5, 0, 1}}, 5e-9), 2u);
  // Two points: no triangle, zero normals that agree.
  SweepStrip two;
  two.AddPoint({std::make_shared<QmgVector3d>(0, 0, 0), 0});
  two.AddPoint({std::make_shared<QmgVector3d>(1, 0, 0), 3});
  two.ComputeNormals();
  EXPECT_EQ(two.m_uiKind, SweepStrip::kKindOneNormal);
  ASSERT_EQ(two.m_aNormals.size(), 1u);
  EXPECT_EQ(*two.m_aNormals[0].m_pVector, QmgVector3d(0, 0, 0));
  QmTArray<uint32_t> indices;
  two.GetIndices(indices);
  EXPECT_EQ(std::vector<uint32_t>(indices.GetData(), indices.GetData() + indices.GetCount()),
            (std::vector<uint32_t>{0, 0, 3}));
}

struct SolidCase {
  const char* name;
  bool arc;
  int mode;
  bool hole;
};

TEST(QmSweepSolid, CircleSweptAlongALineOrAnArcIsAClosedOutwardSolid) {
  const SolidCase cases[] = {
      {"line, strips along", false, 1, false},
      {"line, strips across", false, 0, false},
      {"arc, strips along", true, 1, false},
      {"line with a hole", false, 1, true},
  };
  for (const SolidCase& c : cases) {
    auto path = c.arc ? Arc() : Line(10.0);
    const std::vector<double> arcStations{0.0, kPi / 8, kPi / 4, 3 * kPi / 8, kPi / 2};
    Stations stations(c.arc ? arcStations : std::vector<double>{0.0, 5.0, 10.0});
    std::vector<QmSweepFrame> frames;
    ASSERT_EQ(ComputeSweepFrames(Parameters(c.mode), *path, nullptr, 1.0, stations, frames), 0) << c.name;
    QmCstPtr<QmStoredArrayOfSolidFaceTessData> stored(new QmStoredArrayOfSolidFaceTessData);
    std::vector<QmTArray<int>> starts(1), ends(1);
    BuildSweepStripFaces(Parameters(c.mode), CircleProfile(1.0, 24), frames, stored, starts[0], ends[0]);
    if (c.hole) {
      starts.emplace_back();
      ends.emplace_back();
      BuildSweepStripFaces(Parameters(c.mode), CircleProfile(0.5, 24, false), frames, stored, starts[1], ends[1]);
    }
    const size_t strips = stored->m_aFaces.size();
    QmgVector3d startTangent, endTangent;
    ASSERT_EQ(path->GetStartDirection(&startTangent), 0u);
    ASSERT_EQ(path->GetEndDirection(&endTangent), 0u);
    EXPECT_EQ(BuildSweepCap(Parameters(c.mode), starts, QmgVector3d(0, 0, 0) - startTangent, stored), 0) << c.name;
    EXPECT_EQ(BuildSweepCap(Parameters(c.mode), ends, endTangent, stored), 0) << c.name;
    ASSERT_EQ(stored->m_aFaces.size(), strips + 2) << c.name;
    for (size_t k = strips; k < strips + 2; ++k) {
      EXPECT_EQ(stored->m_aFaces[k].m_usUsedEntities, 0x20) << c.name;
      // A ring of two 24-gons: 48 triangles; a disc: 22.
      EXPECT_EQ(stored->m_aFaces[k].m_aTriangulatedSizes[0], c.hole ? 48u : 22u) << c.name;
    }
    // Closed and facing outwards: the enclosed volume is the section's
    // area times the path length; round the arc each of the four pieces
    // between sections turned by 22.5 degrees holds area x R sin(22.5).
    const double section = PolygonArea(1.0, 24) - (c.hole ? PolygonArea(0.5, 24) : 0.0);
    const double length = c.arc ? 4 * 5.0 * std::sin(kPi / 8) : 10.0;
    EXPECT_NEAR(sweeptest::Volume(*stored), section * length, section * length * 1e-5) << c.name;
  }
}

TEST(QmSweepCap, RegionsWithoutAreaGiveNoFace) {
  QmCstPtr<QmStoredArrayOfSolidFaceTessData> stored(new QmStoredArrayOfSolidFaceTessData);
  QmTArray<float>& xyz = stored->GetCoordinatesForWrite();
  for (float f : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 2.f, 0.f, 0.f}) xyz.Append(f);
  std::vector<QmTArray<int>> loops(1);
  for (int o : {0, 3, 6, 0}) loops[0].Append(o);
  EXPECT_EQ(BuildSweepCap(Parameters(1), loops, QmgVector3d(0, 0, 1), stored), kQmSweepNoTriangle);
  EXPECT_EQ(stored->m_aFaces.size(), 0u);
  EXPECT_EQ(stored->GetNormalsForWrite().GetCount(), 0u);
  // No loop, loops of offsets outside the coordinates, a zero direction.
  EXPECT_EQ(BuildSweepCap(Parameters(1), {}, QmgVector3d(0, 0, 1), stored), kQmSweepNoTriangle);
  std::vector<QmTArray<int>> outside(1);
  for (int o : {30, 60, 90, -3}) outside[0].Append(o);
  EXPECT_EQ(BuildSweepCap(Parameters(1), outside, QmgVector3d(0, 0, 1), stored), kQmSweepNoTriangle);
  EXPECT_EQ(BuildSweepCap(Parameters(1), loops, QmgVector3d(0, 0, 0), stored), kQmSweepNoTriangle);
}

}  // namespace

namespace {

TEST(QmSweepFrames, ASupportSurfaceGivesNormalTangentFrames) {
  // A line across the plane z = 0: each frame's first axis is the plane's
  // normal, its second the tangent, and the profile is given in it.
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  QmgCountedPtr<QmgCurve> line;
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(4, 0, 0), 3, &line), 0u);
  Stations stations({0.0, 2.0, 4.0});
  std::vector<QmSweepFrame> frames;
  ASSERT_EQ(ComputeSweepFrames(Parameters(1), *line, plane.Get(), 1.0, stations, frames), 0);
  ASSERT_EQ(frames.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(std::fabs(frames[k].m_x.m_dZ), 1.0, 1e-12);
    EXPECT_NEAR(Distance(frames[k].m_y, QmgVector3d(1, 0, 0)), 0.0, 1e-12);
    EXPECT_NEAR(Distance(frames[k].m_origin, QmgVector3d(2.0 * k, 0, 0)), 0.0, 1e-12);
  }
}

}  // namespace
