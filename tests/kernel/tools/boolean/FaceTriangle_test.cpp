// The neighbours of a triangle list across its sides, against a plain
// count of every side's users: a side of exactly two users joins them,
// whether the points' offsets lie close together or far apart. The region
// test's sorting of a face's triangles, read from the triangle tree's
// boxes or from the corners.
#include "tools/boolean/FaceTriangle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "core/QmCstPtr.h"
#include "kernel/tools/boolean/TessellatedTestSolids.h"
#include "qmkgeom/QmgBox.h"
#include "tools/boolean/TessellatedSolid.h"

namespace {

using QmKernelTools::Boolean::Tessellated::ComputeTriangleNeighbours;
using QmKernelTools::Boolean::Tessellated::TriangleVertexIndices;

std::vector<int32_t> CountedNeighbours(const std::vector<TriangleVertexIndices>& triangles) {
  auto side = [&](size_t t, int k) {
    const uint32_t a = triangles[t].Point(k), b = triangles[t].Point((k + 1) % 3);
    return std::make_pair(std::min(a, b), std::max(a, b));
  };
  std::vector<int32_t> out(3 * triangles.size(), -1);
  for (size_t t = 0; t < triangles.size(); ++t)
    for (int k = 0; k < 3; ++k) {
      std::vector<size_t> users;
      for (size_t u = 0; u < triangles.size(); ++u)
        for (int m = 0; m < 3; ++m)
          if (side(u, m) == side(t, k)) users.push_back(u);
      if (users.size() == 2) out[3 * t + k] = static_cast<int32_t>(users[0] == t ? users[1] : users[0]);
    }
  return out;
}

TEST(FaceTriangle, NeighboursAcrossSidesOfTwoUsers) {
  for (const uint32_t spacing : {1u, 3u, 3000u}) {
    SCOPED_TRACE(spacing);
    std::vector<TriangleVertexIndices> triangles;
    auto add = [&](uint32_t a, uint32_t b, uint32_t c) {
      TriangleVertexIndices t;
      t.Point(0) = 9 + spacing * a;
      t.Point(1) = 9 + spacing * b;
      t.Point(2) = 9 + spacing * c;
      triangles.push_back(t);
    };
    // A 6 x 6 grid of points, two triangles a cell, in an order that is
    // not the points' order.
    for (uint32_t cell = 0; cell < 25; ++cell) {
      const uint32_t i = (cell * 7) % 25 / 5, j = (cell * 7) % 25 % 5, v = 6 * i + j;
      add(v, v + 1, v + 7);
      add(v, v + 7, v + 6);
    }
    add(0, 7, 40);   // a third user of the side 0-7: no neighbour there
    add(20, 20, 3);  // a side from a point to itself
    add(35, 40, 41);
    // A closed fan of 20 triangles about point 0: the sides from it are
    // many more than those from any other point.
    for (uint32_t k = 0; k < 20; ++k) add(0, 100 + k, 100 + (k + 1) % 20);
    std::vector<int32_t> neighbours;
    ComputeTriangleNeighbours(triangles, neighbours);
    EXPECT_EQ(neighbours, CountedNeighbours(triangles));
  }
  std::vector<int32_t> none{5};
  ComputeTriangleNeighbours({}, none);
  EXPECT_TRUE(none.empty());
}

}  // namespace

namespace {

using QmKernelTools::Boolean::Tessellated::FaceTriangle;
using QmKernelTools::Boolean::Tessellated::Solid;

// The region test sorts the triangles alike whether it reads the boxes the
// solid's triangle tree measured or only the corners: a triangle that
// touches the region, or lies off it by less than the test's rounding,
// stays a candidate; one clearly apart is untouched.
TEST(FaceTriangle, RegionTestSortsAlikeFromTheTreesBoxesAndTheCorners) {
  struct Case {
    const char* name;
    QmgBox region;
    bool candidates;  // whether some triangle of the box meets it
  };
  const double tiny = 1e-13;
  const Case cases[] = {
      {"across the box", QmgBox(0.5, 0.5, -1, 3, 3, 0.5), true},
      {"touching the face x = 2", QmgBox(2, 0.5, 0.5, 3, 1.5, 1.5), true},
      {"touching a corner", QmgBox(2, 2, 2, 3, 3, 3), true},
      {"off the face x = 2 by a rounding", QmgBox(2 + tiny, 0.5, 0.5, 3, 1.5, 1.5), false},
      {"inside the face x = 0 by a rounding", QmgBox(-1, 0.5, 0.5, tiny, 1.5, 1.5), true},
      {"clearly apart", QmgBox(2.5, 2.5, 2.5, 3, 3, 3), false},
  };
  const double lo[3] = {0, 0, 0}, hi[3] = {2, 2, 2};
  const QmCstPtr<Qm3DTessData> tessellation = qm::test::boolean::ToTessellation(qm::test::boolean::GridBox(lo, hi, 4));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<Solid> solid;
    ASSERT_EQ(Solid::Create(tessellation.Get(), nullptr, nullptr, true, solid, -1, 1), 0);
    // Without a tree first, then from its boxes.
    std::vector<std::vector<uint32_t>> candidates, untouched;
    for (const bool tree : {false, true}) {
      if (tree) {
        ASSERT_EQ(solid->BuildTriangleTree(), 0);
      }
      size_t face = 0, met = 0;
      for (auto* f : solid->m_aFaces) {
        auto* triangles = dynamic_cast<FaceTriangle*>(f);
        ASSERT_NE(triangles, nullptr);
        ASSERT_EQ(triangles->ClipToBox(c.region, 0.0), 0);
        met += triangles->m_aCandidates.size();
        if (!tree) {
          candidates.push_back(triangles->m_aCandidates);
          untouched.push_back(triangles->m_aUntouched);
          continue;
        }
        EXPECT_EQ(triangles->m_aCandidates, candidates[face]) << face;
        EXPECT_EQ(triangles->m_aUntouched, untouched[face]) << face;
        ++face;
      }
      EXPECT_EQ(met > 0, c.candidates) << tree;
    }
  }
}

}  // namespace

namespace {

using QmKernelTools::Boolean::Tessellated::FaceTriangle;
using QmKernelTools::Boolean::Tessellated::Solid;
using QmKernelTools::Boolean::Tessellated::TriangleVertexIndices;
using QmKernelTools::Boolean::Tessellated::EdgeIntersect;
using QmKernelTools::Boolean::Tessellated::LoopIntersect;
using QmKernelTools::Boolean::Tessellated::SegIntersect;

// A triangle list becomes one face per set of triangles joined across
// sides of two users, in the order of each set's first triangle; every
// triangle goes to exactly one face, and a face's source triangles and
// classes follow its triangles.
TEST(FaceTriangle, FacesFromATriangleListAreItsSideConnectedSets) {
  struct Case {
    const char* name;
    std::vector<std::array<uint32_t, 3>> triangles;  // point numbers
    std::vector<std::vector<size_t>> faces;           // triangle numbers, sorted
  };
  const Case cases[] = {
      {"none", {}, {}},
      {"two across a side", {{0, 1, 2}, {0, 2, 3}}, {{0, 1}}},
      {"two at a corner only", {{0, 1, 2}, {2, 3, 4}}, {{0}, {1}}},
      {"a strip joined late, and one apart",
       {{0, 1, 2}, {5, 6, 7}, {2, 1, 3}, {8, 9, 10}, {3, 1, 4}, {7, 6, 11}},
       {{0, 2, 4}, {1, 5}, {3}}},
      {"three on one side", {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}}, {{0}, {1}, {2}}},
      {"a fan of six round a point", {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}, {0, 5, 6}, {0, 6, 1}},
       {{0, 1, 2, 3, 4, 5}}},
  };
  const QmCstPtr<Qm3DTessData> box = qm::test::boolean::ToTessellation(qm::test::boolean::Box(0, 0, 0, 1, 1, 1));
  QmCstPtr<Solid> solid;
  ASSERT_EQ(Solid::Create(box.Get(), nullptr, nullptr, true, solid, -1, 1), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TriangleVertexIndices> triangles;
    for (const auto& t : c.triangles) {
      TriangleVertexIndices v;
      for (int k = 0; k < 3; ++k) v.Point(k) = 3 * t[k];
      triangles.push_back(v);
    }
    std::vector<FaceTriangle*> faces;
    ASSERT_EQ(FaceTriangle::CreateFaces(*solid, 0, triangles, faces), 0);
    std::vector<std::vector<size_t>> found;
    for (const FaceTriangle* face : faces) {
      std::vector<size_t> members;
      for (const TriangleVertexIndices& t : face->m_aTriangles)
        for (size_t i = 0; i < triangles.size(); ++i)
          if (t.Point(0) == triangles[i].Point(0) && t.Point(1) == triangles[i].Point(1) &&
              t.Point(2) == triangles[i].Point(2))
            members.push_back(i);
      EXPECT_EQ(members.size(), face->m_aTriangles.size());
      EXPECT_EQ(face->m_aSourceTriangles.size(), face->m_aTriangles.size());
      EXPECT_EQ(face->m_aClasses.size(), face->m_aTriangles.size());
      std::sort(members.begin(), members.end());
      found.push_back(members);
    }
    EXPECT_EQ(found, c.faces);
    for (FaceTriangle* face : faces) delete face;
  }
}

// A face made after others were destroyed on the thread starts as a new
// face: every list empty, whatever the destroyed faces held (their lists'
// room may be taken again, never their entries).
TEST(FaceTriangle, AFaceMadeAfterOthersStartsWithEmptyLists) {
  auto expectEmpty = [](const FaceTriangle& face) {
    EXPECT_TRUE(face.m_aSourceTriangles.empty());
    EXPECT_TRUE(face.m_aTriangles.empty());
    EXPECT_TRUE(face.m_aUntouched.empty());
    EXPECT_TRUE(face.m_aCandidates.empty());
    EXPECT_TRUE(face.m_aCandidateBoxes.empty());
    EXPECT_TRUE(face.m_aClasses.empty());
    EXPECT_TRUE(face.m_aSegIntersects.empty());
    EXPECT_TRUE(face.m_aSplitPoints.empty());
    EXPECT_TRUE(face.m_aCutSides.empty());
    EXPECT_TRUE(face.m_aPieceOf.empty());
    EXPECT_TRUE(face.m_aPieceCuts.empty());
    EXPECT_TRUE(face.m_aPieceCutStarts.empty());
    EXPECT_TRUE(face.m_aEdgeIntersects.empty());
    EXPECT_TRUE(face.m_aLoopIntersects.empty());
    EXPECT_FALSE(face.m_bLoopsKnown);
  };
  // Small lists, kept for later faces, and one list too large to keep.
  for (const size_t entries : {size_t{3}, size_t{1} << 16}) {
    SCOPED_TRACE(entries);
    std::vector<FaceTriangle*> filled;
    for (int k = 0; k < 4; ++k) {
      auto* face = new FaceTriangle(nullptr, 0);
      expectEmpty(*face);
      TriangleVertexIndices t;
      t.Point(0) = 0;
      t.Point(1) = 3;
      t.Point(2) = 6;
      face->m_aSourceTriangles.assign(entries, t);
      face->m_aTriangles.assign(entries, t);
      face->m_aUntouched.assign(entries, 1);
      face->m_aCandidates.assign(entries, 2);
      face->m_aCandidateBoxes.assign(entries, QmgBox(0, 0, 0, 1, 1, 1));
      face->m_aClasses.assign(entries, 4);
      face->m_aSegIntersects.push_back(SegIntersect::Take());
      face->m_aSegIntersects.push_back(nullptr);
      face->m_aSplitPoints.assign(entries, 9);
      face->m_aCutSides.assign(entries, 12);
      face->m_aPieceOf.assign(entries, 0);
      face->m_aPieceCuts.assign(entries, QmgVector3d(1, 2, 3));
      face->m_aPieceCutStarts.assign(entries, 0);
      EdgeIntersect* chain = EdgeIntersect::Take();
      chain->m_aPoints = {0, 3};
      face->m_aEdgeIntersects.push_back(chain);
      LoopIntersect* loop = LoopIntersect::Take();
      loop->m_aChains.push_back(chain);
      face->m_aLoopIntersects.push_back(loop);
      face->m_bLoopsKnown = true;
      filled.push_back(face);
    }
    for (FaceTriangle* face : filled) delete face;
    for (int k = 0; k < 6; ++k) {
      FaceTriangle face(nullptr, 0);
      expectEmpty(face);
    }
  }
}

// A face may be made on one thread and destroyed on another, and may be
// destroyed while its thread ends, before or after the thread's kept
// faces are gone: each face starts with empty lists wherever its memory
// and lists came from, and nothing is freed twice or used once freed (the
// sanitizer tree tells).
TEST(FaceTriangle, FacesCrossingThreadsAndOutlivingTheirThreadsStore) {
  auto fill = [](FaceTriangle& face) {
    face.m_aTriangles.resize(8);
    face.m_aClasses.assign(8, 4);
    face.m_aSplitPoints.assign(8, 9);
  };
  auto isNew = [](const FaceTriangle& face) {
    return face.m_aTriangles.empty() && face.m_aClasses.empty() && face.m_aSplitPoints.empty();
  };
  // Made and filled here, destroyed on a thread that then makes faces of
  // its own from what it kept and hands them back before it ends.
  std::vector<FaceTriangle*> made;
  for (int k = 0; k < 300; ++k) {
    made.push_back(new FaceTriangle(nullptr, 0));
    fill(*made.back());
  }
  std::vector<FaceTriangle*> handed;
  bool allNew = true;
  std::thread([&] {
    for (FaceTriangle* face : made) delete face;
    for (int k = 0; k < 300; ++k) {
      handed.push_back(new FaceTriangle(nullptr, 0));
      allNew = allNew && isNew(*handed.back());
      fill(*handed.back());
    }
    for (int k = 0; k < 100; ++k) delete handed[k];
  }).join();
  EXPECT_TRUE(allNew);
  for (size_t k = 100; k < handed.size(); ++k) delete handed[k];
  // Faces destroyed while their thread ends: one held by a thread object
  // made before the thread's kept faces (so destroyed after them), one by
  // an object made after them.
  struct Holder {
    std::unique_ptr<FaceTriangle> face;
  };
  for (const bool holderFirst : {true, false}) {
    SCOPED_TRACE(holderFirst);
    std::thread([holderFirst, &fill] {
      thread_local Holder* early = nullptr;
      if (holderFirst) {
        thread_local Holder holder;
        early = &holder;
      }
      auto* face = new FaceTriangle(nullptr, 0);
      fill(*face);
      delete face;
      if (holderFirst) {
        early->face.reset(new FaceTriangle(nullptr, 0));
        fill(*early->face);
      } else {
        thread_local Holder late;
        late.face.reset(new FaceTriangle(nullptr, 0));
        fill(*late.face);
      }
    }).join();
  }
}

}  // namespace
