// The cache of point-in-face classifiers: it answers as the face's own
// classifier on the sample faces (a face with a hole, a trimmed patch, the
// closed surfaces), keeps within its bounds by evicting the least recently
// used face, reuses a cached face's classifier, adds the tolerance test at
// the boundary, and serves one thread per manager.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "QmSampleBodies.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmFaceIntersectManager.h"
#include "topology/tools/QmFaceIntersectWithUVRay.h"
#include "topology/tools/QmToolStatus.h"

namespace {

struct SampleCase {
  const char* name;
  QmBrepData* (*create)();
};

const SampleCase kSamples[] = {{"face with hole", &CreateSampleFaceWithHole},
                               {"trimmed patch", &CreateSampleTrimmedPatch},
                               {"cylinder", &CreateSampleCylinder},
                               {"sphere", &CreateSampleSphere},
                               {"torus", &CreateSampleTorus}};

// The bodies of the samples and all their faces, kept alive here.
struct SampleFaces {
  SampleFaces() {
    for (const SampleCase& sample : kSamples) {
      bodies.emplace_back(sample.create());
      EXPECT_TRUE(bodies.back()) << sample.name;
      if (!bodies.back()) continue;
      QmCountedPtrArray<QmFace> found;
      bodies.back()->GetTopoContext()->CollectFaces(found, bodies.back().Get(), true);
      for (uint32_t i = 0; i < found.GetCount(); ++i) faces.push_back(found.GetAt(i));
    }
  }
  std::vector<QmCstPtr<QmBrepData>> bodies;
  std::vector<QmFace*> faces;
};

// A grid over the face's domain widened by a fifth on each side, off the
// corners by an irrational-looking shift.
std::vector<QmgVector2d> GridOver(const QmFace& face, int steps) {
  QmgDomain box;
  face.GetUVDomain(box);
  QmFaceIntersectWithUVRay probe;
  if (probe.Init(face) == 0) box = probe.GetDomain();
  const double w = box.m_max.m_dX - box.m_min.m_dX, h = box.m_max.m_dY - box.m_min.m_dY;
  std::vector<QmgVector2d> points;
  for (int i = 0; i <= steps; ++i)
    for (int j = 0; j <= steps; ++j)
      points.emplace_back(box.m_min.m_dX - 0.2 * w + 1.4 * w * (i + 0.0371) / steps,
                          box.m_min.m_dY - 0.2 * h + 1.4 * h * (j + 0.0613) / steps);
  return points;
}

// What the face's own classifier says at each point: 1 in, 0 out, -1 when
// it cannot tell (normal mode then counts the point as outside).
std::vector<int> DirectAnswers(const QmFace& face, const std::vector<QmgVector2d>& points, bool robust) {
  QmFaceIntersectWithUVRay classifier;
  EXPECT_EQ(0u, classifier.Init(face));
  std::vector<int> out;
  for (const QmgVector2d& p : points) {
    bool inside = false;
    out.push_back(classifier.IsPointInFace(p.m_dX, p.m_dY, robust, inside) != 0 ? -1 : inside ? 1 : 0);
  }
  return out;
}

// Every sample face, points asked face after face in rounds so that a
// small cache evicts and rebuilds, in both modes: the manager answers as
// the direct classifier.
TEST(QmFaceIntersectManagerCache, ClassifiesAsTheDirectClassifierOnSampleFaces) {
  SampleFaces samples;
  ASSERT_GE(samples.faces.size(), 7u);
  for (bool robust : {false, true}) {
    std::vector<std::vector<QmgVector2d>> grids;
    std::vector<std::vector<int>> expected;
    for (QmFace* face : samples.faces) {
      grids.push_back(GridOver(*face, 24));
      expected.push_back(DirectAnswers(*face, grids.back(), robust));
    }
    for (uint32_t maxFaces : {2u, 100u}) {
      QmFaceIntersectManager manager(maxFaces, 0);
      manager.SetRobustMode(robust);
      int wrong = 0, compared = 0;
      const size_t rounds = 5;
      for (size_t r = 0; r < rounds; ++r) {
        for (size_t f = 0; f < samples.faces.size(); ++f) {
          const std::vector<QmgVector2d>& grid = grids[f];
          for (size_t k = r; k < grid.size(); k += rounds) {
            const int want = expected[f][k];
            bool in = want != 1;
            const uint32_t status = manager.IsPointInFace(samples.faces[f], grid[k].m_dX, grid[k].m_dY, nullptr, in);
            ++compared;
            const bool ok = want < 0 ? (robust ? status != 0 : status == 0 && !in) : status == 0 && in == (want == 1);
            if (!ok && ++wrong <= 5)
              ADD_FAILURE() << "face " << f << " (" << grid[k].m_dX << ", " << grid[k].m_dY << ") status " << status
                            << (robust ? " robust" : "");
          }
          EXPECT_LE(manager.GetCachedFaceCount(), maxFaces);
        }
      }
      EXPECT_EQ(0, wrong);
      EXPECT_GT(compared, 4000);
    }
  }
}

// The bounds: the number of faces (0 counts as 1) and the memory estimate
// (0 none; below one classifier still caches that one), the least recently
// used face leaving first, and each cached face holding one reference.
TEST(QmFaceIntersectManagerCache, StaysWithinItsBoundsEvictingTheLeastRecentlyUsed) {
  SampleFaces samples;
  QmFace* a = samples.faces.at(0);
  QmFace* b = samples.faces.at(1);
  QmFace* c = samples.faces.at(2);
  const uint32_t countA = a->GetReferenceCount();
  QmFaceIntersectWithUVRay* classifier = nullptr;
  {
    QmFaceIntersectManager one(0, 0);
    EXPECT_EQ(8u, one.GetMemorySize());
    ASSERT_EQ(0u, one.GetFaceClassifier(a, classifier));
    EXPECT_EQ(countA + 1, a->GetReferenceCount());
    EXPECT_EQ(8u + classifier->GetMemorySize(), one.GetMemorySize());
    ASSERT_EQ(0u, one.GetFaceClassifier(b, classifier));
    EXPECT_FALSE(one.IsFaceCached(a));
    EXPECT_TRUE(one.IsFaceCached(b));
    EXPECT_EQ(countA, a->GetReferenceCount());
    ASSERT_EQ(0u, one.GetFaceClassifier(a, classifier));
    EXPECT_EQ(1u, one.GetCachedFaceCount());
    EXPECT_TRUE(one.IsFaceCached(a));
  }
  EXPECT_EQ(countA, a->GetReferenceCount());

  // Two faces: a, b, a again (moved to the back), c: b leaves.
  QmFaceIntersectManager two(2, 0);
  QmFaceIntersectWithUVRay* first = nullptr;
  ASSERT_EQ(0u, two.GetFaceClassifier(a, first));
  ASSERT_EQ(0u, two.GetFaceClassifier(b, classifier));
  ASSERT_EQ(0u, two.GetFaceClassifier(a, classifier));
  EXPECT_EQ(first, classifier);
  ASSERT_EQ(0u, two.GetFaceClassifier(c, classifier));
  EXPECT_TRUE(two.IsFaceCached(a));
  EXPECT_FALSE(two.IsFaceCached(b));
  EXPECT_TRUE(two.IsFaceCached(c));
  ASSERT_EQ(0u, two.GetFaceClassifier(a, classifier));
  EXPECT_EQ(first, classifier);

  // A memory bound below one classifier: each new face evicts the others.
  QmFaceIntersectManager tight(10, 1);
  for (QmFace* face : {a, b, c}) {
    ASSERT_EQ(0u, tight.GetFaceClassifier(face, classifier));
    EXPECT_EQ(1u, tight.GetCachedFaceCount());
    EXPECT_TRUE(tight.IsFaceCached(face));
  }
  // No memory bound: only the number of faces counts.
  QmFaceIntersectManager roomy(10, 0);
  for (QmFace* face : samples.faces) ASSERT_EQ(0u, roomy.GetFaceClassifier(face, classifier));
  EXPECT_EQ(std::min<size_t>(10, samples.faces.size()), roomy.GetCachedFaceCount());

  // Eviction of an empty cache finds nothing.
  QmFaceIntersectManager empty(3, 0);
  EXPECT_EQ(kQmToolRefused, empty.RemoveOldestFace());
}

// A second ask for a face, in a row or after others, reuses its entry.
TEST(QmFaceIntersectManagerCache, SecondAskReusesTheEntry) {
  SampleFaces samples;
  QmFaceIntersectManager manager(4, 0);
  QmFaceIntersectWithUVRay* once = nullptr;
  QmFaceIntersectWithUVRay* again = nullptr;
  QmFaceIntersectWithUVRay* other = nullptr;
  ASSERT_EQ(0u, manager.GetFaceClassifier(samples.faces[0], once));
  ASSERT_EQ(0u, manager.GetFaceClassifier(samples.faces[0], again));
  EXPECT_EQ(once, again);
  ASSERT_EQ(0u, manager.GetFaceClassifier(samples.faces[1], other));
  EXPECT_NE(once, other);
  ASSERT_EQ(0u, manager.GetFaceClassifier(samples.faces[0], again));
  EXPECT_EQ(once, again);
  EXPECT_EQ(2u, manager.GetCachedFaceCount());
}

// The tolerance test at the face with a hole (the plane z = 0, parameters
// x and y): a point just outside the outer edge or just inside the hole is
// in the face when its distance to the edge is below the tolerance.
TEST(QmFaceIntersectManagerCache, ToleranceTestTakesPointsNearTheBoundary) {
  QmCstPtr<QmBrepData> body(CreateSampleFaceWithHole());
  ASSERT_TRUE(body);
  QmCountedPtrArray<QmFace> faces;
  body->GetTopoContext()->CollectFaces(faces, body.Get(), true);
  const QmFace* face = faces.GetAt(0);
  struct Case {
    double u, v, tolerance;
    bool inFace;
    const char* why;
  };
  const Case cases[] = {
      {4.001, 2.0, 0.01, true, "beyond the outer edge, within the tolerance"},
      {4.001, 2.0, 0.0, false, "beyond the outer edge, no tolerance"},
      {4.001, 2.0, 0.0005, false, "beyond the outer edge, farther than the tolerance"},
      {2.0, 1.001, 0.01, true, "inside the hole, next to its edge"},
      {2.0, 2.0, 0.01, false, "in the middle of the hole"},
      {0.5, 0.5, 0.0, true, "inside"},
      {-3.0, -3.0, 0.01, false, "far outside"},
  };
  for (bool robust : {false, true}) {
    QmFaceIntersectManager manager(1, 0);
    manager.SetRobustMode(robust);
    for (const Case& c : cases) {
      bool in = !c.inFace;
      ASSERT_EQ(0u, manager.IsPointInFace(face, c.u, c.v, &c.tolerance, in)) << c.why;
      EXPECT_EQ(c.inFace, in) << c.why << (robust ? " (robust)" : "");
    }
    bool in = true;
    ASSERT_EQ(0u, manager.IsPointInFace(face, 4.001, 2.0, nullptr, in));
    EXPECT_FALSE(in);
  }
}

// Points on the edges of the face with a hole, where the rays of the
// robust mode can disagree: the manager places such a point in the face
// when the tolerance test puts it on the boundary, and otherwise passes the
// classifier's status on; normal mode always answers.
TEST(QmFaceIntersectManagerCache, RobustModeFallsBackOnTheToleranceTest) {
  QmCstPtr<QmBrepData> body(CreateSampleFaceWithHole());
  ASSERT_TRUE(body);
  QmCountedPtrArray<QmFace> faces;
  body->GetTopoContext()->CollectFaces(faces, body.Get(), true);
  const QmFace* face = faces.GetAt(0);
  QmFaceIntersectWithUVRay direct;
  ASSERT_EQ(0u, direct.Init(*face));
  QmFaceIntersectManager robust(1, 0), normal(1, 0);
  robust.SetRobustMode(true);
  const double tolerance = 1e-3;
  int disagreements = 0;
  for (int k = 0; k <= 40; ++k) {
    const double t = k / 10.0;
    for (const QmgVector2d& p : {QmgVector2d(t, 0.0), QmgVector2d(4.0, t), QmgVector2d(1.0 + t / 2, 1.0),
                                 QmgVector2d(3.0, 1.0 + t / 2)}) {
      bool inside = false;
      const uint32_t status = direct.IsPointInFace(p.m_dX, p.m_dY, true, inside);
      bool in = false;
      ASSERT_EQ(0u, robust.IsPointInFace(face, p.m_dX, p.m_dY, &tolerance, in));
      EXPECT_TRUE(in) << p.m_dX << ", " << p.m_dY;
      if (status == 0) continue;
      ++disagreements;
      in = true;
      EXPECT_EQ(status, robust.IsPointInFace(face, p.m_dX, p.m_dY, nullptr, in));
      EXPECT_TRUE(in) << "left untouched";
      EXPECT_EQ(0u, normal.IsPointInFace(face, p.m_dX, p.m_dY, nullptr, in));
    }
  }
  EXPECT_GT(disagreements, 0) << "no boundary point made the rays disagree";
}

// A null face, or a face whose classifier cannot be built, gives a status,
// leaves the flag as it was and caches nothing.
TEST(QmFaceIntersectManagerCache, FailuresLeaveTheFlagAndTheCache) {
  QmFaceIntersectManager manager(2, 0);
  bool in = true;
  EXPECT_EQ(kQmToolMissing, manager.IsPointInFace(nullptr, 0.5, 0.5, nullptr, in));
  EXPECT_TRUE(in);
  bool near = true;
  EXPECT_EQ(kQmToolMissing, manager.IsPointNearFaceBoundary(nullptr, 0.5, 0.5, nullptr, near));
  EXPECT_FALSE(near);
  QmFaceIntersectWithUVRay* classifier = nullptr;
  EXPECT_EQ(kQmToolMissing, manager.GetFaceClassifier(nullptr, classifier));
  EXPECT_EQ(nullptr, classifier);
  EXPECT_EQ(0u, manager.GetCachedFaceCount());
}

// One manager per thread over the same faces: each thread's answers are
// those of one thread alone.
TEST(QmFaceIntersectManagerCache, OneManagerPerThread) {
  SampleFaces samples;
  std::vector<std::vector<QmgVector2d>> grids;
  std::vector<std::vector<int>> expected;
  for (QmFace* face : samples.faces) {
    grids.push_back(GridOver(*face, 12));
    expected.push_back(DirectAnswers(*face, grids.back(), false));
  }
  const int threads = 4;
  std::vector<int> wrong(threads, 0);
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      QmFaceIntersectManager manager(2, 0);
      for (size_t f = 0; f < samples.faces.size(); ++f) {
        const size_t face = (f + t) % samples.faces.size();
        for (size_t k = 0; k < grids[face].size(); ++k) {
          bool in = false;
          const uint32_t status =
              manager.IsPointInFace(samples.faces[face], grids[face][k].m_dX, grids[face][k].m_dY, nullptr, in);
          if (status != 0 || in != (expected[face][k] == 1)) ++wrong[t];
        }
      }
    });
  }
  for (std::thread& w : workers) w.join();
  for (int t = 0; t < threads; ++t) EXPECT_EQ(0, wrong[t]) << "thread " << t;
}

}  // namespace
