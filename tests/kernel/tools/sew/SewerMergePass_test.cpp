// Free co-edges with several candidate partners: where more than two faces
// meet on one edge the co-edges are paired two by two, faces that run the
// edge in opposite senses first, and the odd one stays free; many co-edges
// between the same two vertices find their own partners however many there
// are.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "DetachedFace.h"
#include "QmSampleBodies.h"
#include "kernel/serialization/StartedKernelTest.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgPlane.h"
#include "representation/QmBrepModel.h"
#include "tools/sew/Sew.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTolerance = 1e-3;

QmgVector3d Add(const QmgVector3d& a, const QmgVector3d& b) {
  return QmgVector3d(a.m_dX + b.m_dX, a.m_dY + b.m_dY, a.m_dZ + b.m_dZ);
}
double Dot(const QmgVector3d& a, const QmgVector3d& b) { return a.m_dX * b.m_dX + a.m_dY * b.m_dY + a.m_dZ * b.m_dZ; }

QmCstPtr<QmgCurve> Bezier(const std::vector<QmgVector3d>& points, uint32_t dimension) {
  const double knots[2] = {0.0, 1.0};
  const uint32_t n = static_cast<uint32_t>(points.size());
  const uint32_t multiplicities[2] = {n, n};
  QmgCountedPtr<QmgBSplineCurve> out;
  EXPECT_EQ(QmgBSplineCurve::Create(points.data(), n, nullptr, knots, multiplicities, 2, n - 1, dimension, 0, &out),
            0u);
  return QmCstPtr<QmgCurve>(out.Get());
}

// A model of one planar face named `name` on the plane through `origin`
// spanned by the unit vectors x and y, its one loop made of Bezier edges
// given by their control points in loop order (the last point of one is
// the first of the next). The face lies in its shell with `orientation`.
QmCstPtr<QmBrepModel> PlanarFace(const std::string& name, const QmgVector3d& origin, const QmgVector3d& x,
                                 const QmgVector3d& y, const std::vector<std::vector<QmgVector3d>>& loop,
                                 uint8_t orientation = 1) {
  QmgCountedPtr<QmgSurface> plane;
  EXPECT_EQ(QmgPlane::Create(SampleFrame(origin, x, y), &plane), 0u);
  QmCstPtr<QmFace> face(new QmFace(plane.Get(), 1, 0, QmgDomain(), 0.0));
  face->SetNameW(std::u16string(name.begin(), name.end()).c_str());
  QmCstPtr<QmLoop> coEdges(new QmLoop(1));
  std::vector<QmCstPtr<QmVertex>> corners;
  for (const auto& points : loop) corners.emplace_back(new QmUniqueVertex(points.front(), 0.0));
  for (size_t k = 0; k < loop.size(); ++k) {
    std::vector<QmgVector3d> uv;
    for (const QmgVector3d& p : loop[k]) {
      const QmgVector3d d(p.m_dX - origin.m_dX, p.m_dY - origin.m_dY, p.m_dZ - origin.m_dZ);
      uv.emplace_back(Dot(d, x), Dot(d, y), 0.0);
    }
    QmCstPtr<QmEdge> edge(new QmEdge(corners[k].Get(), corners[(k + 1) % loop.size()].Get(),
                                     Bezier(loop[k], 3).Get(), QmgInterval(1, -1), 0.0));
    QmCstPtr<QmCoEdge> coEdge(new QmCoEdge(1, nullptr, Bezier(uv, 2).Get(), 1, edge.Get()));
    coEdges->AddCoEdge(coEdge.Get());
  }
  face->AddLoop(coEdges);
  QmCstPtr<QmShell> shell(new QmShell(0));
  shell->AddFace(face, orientation);
  QmCstPtr<QmBrepData> body(CreateSampleBodyFromShell(*shell));
  QmBrepModel* model = nullptr;
  EXPECT_EQ(QmBrepModel::Create(body.Get(), 1000028, model), 0u);
  return QmCstPtr<QmBrepModel>(model);
}

std::u16string FaceName(QmBrepData& body, const QmCoEdge& c) {
  QmFace* face = nullptr;
  if (c.GetLoop() == nullptr || c.GetLoop()->GetFace(&body, face) != 0 || face == nullptr || face->GetName() == nullptr)
    return u"?";
  return face->GetName();
}

std::pair<std::u16string, std::u16string> Ordered(const std::u16string& a, const std::u16string& b) {
  return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

struct Sewn {
  uint32_t status = 0;
  std::vector<QmCstPtr<QmBrepModel>> models;
  long free = 0;
  // The faces on either side of every sewn edge, each pair once.
  std::set<std::pair<std::u16string, std::u16string>> pairs;
};

Sewn SewFaces(const std::vector<QmCstPtr<QmBrepModel>>& inputs) {
  QmTArray<QmBrepModel*> in;
  for (const auto& m : inputs) in.Append(m.Get());
  QmCountedPtrArray<QmBrepModel> out;
  Sewn sewn;
  sewn.status = QmKernelTools::Sewing::Sew(in, kTolerance, out, false, nullptr);
  for (uint32_t i = 0; i < out.GetCount(); ++i) sewn.models.emplace_back(out[i]);
  for (const auto& model : sewn.models) {
    sewn.free += sewtest::FreeCoEdges(*model);
    QmBrepData& body = *model->GetBrepData();
    QmCountedPtrArray<QmCoEdge> coEdges;
    body.GetCoEdges(coEdges, nullptr);
    for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
      const QmCoEdge* c = coEdges.GetAt(i);
      if (!sewtest::Paired(*c)) continue;
      EXPECT_EQ(c->GetNextNeighbour()->GetNextNeighbour(), c) << "an edge of more than two co-edges";
      sewn.pairs.insert(Ordered(FaceName(body, *c), FaceName(body, *c->GetNextNeighbour())));
    }
  }
  return sewn;
}

int PageIndex(const std::u16string& name) { return std::stoi(std::string(name.begin() + 1, name.end())); }

class SewingSeveralCandidates : public prctest::StartedKernelTest {};

TEST_F(SewingSeveralCandidates, FacesMeetingOnOneEdgePairTwoByTwoAndTheOddOneStaysFree) {
  // Triangular pages around the z axis, all bound by the edge from the
  // origin to (0, 0, 1). In every other case pages 2 and 3 of every four
  // are turned over, so that they run the edge in the other sense: a
  // consistently oriented pair then joins a page of the first two of a
  // four with one of the last two, never two neighbours in input order.
  const struct {
    int pages;
    bool alternate;
  } cases[] = {{3, false}, {3, true}, {4, false}, {4, true}, {72, false}, {72, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.pages) + (c.alternate ? " pages, two of four turned" : " pages"));
    const QmgVector3d a(0, 0, 0), b(0, 0, 1), z(0, 0, 1);
    std::vector<QmCstPtr<QmBrepModel>> inputs;
    for (int i = 0; i < c.pages; ++i) {
      const double angle = 2.0 * kPi * i / c.pages;
      const QmgVector3d x(std::cos(angle), std::sin(angle), 0.0);
      const QmgVector3d p = Add(x, QmgVector3d(0, 0, 0.5));
      inputs.push_back(PlanarFace("p" + std::to_string(i), a, x, z, {{a, p}, {p, b}, {b, a}},
                                  c.alternate && i % 4 >= 2 ? 0 : 1));
    }
    const Sewn sewn = SewFaces(inputs);
    ASSERT_EQ(sewn.status, 0u);
    // The edges to the pages' outer corners are free boundaries.
    EXPECT_EQ(sewn.free, 2 * c.pages + c.pages % 2);
    EXPECT_EQ(sewn.pairs.size(), static_cast<size_t>(c.pages / 2));
    if (c.alternate) {
      for (const auto& [first, second] : sewn.pairs)
        EXPECT_NE(PageIndex(first) % 4 / 2, PageIndex(second) % 4 / 2) << std::string(first.begin(), first.end()) << " "
                                                               << std::string(second.begin(), second.end());
    }
    for (const auto& model : sewn.models) EXPECT_EQ(model->GetBrepData()->CheckConsistency(0, nullptr), 0u);
  }
}

TEST_F(SewingSeveralCandidates, TheSquaresOfTheNonManifoldSampleSewTwoOfTheirSharedEdge) {
  // Three squares on one edge, each detached into its own model.
  QmCstPtr<QmBrepData> original(CreateSampleNonManifoldBody());
  std::vector<QmCstPtr<QmBrepModel>> inputs;
  for (uint32_t i = 0; i < original->CountFaces(); ++i) {
    const std::string name = "f" + std::to_string(i);
    original->GetFacePointer(i, nullptr, nullptr)->SetNameW(std::u16string(name.begin(), name.end()).c_str());
  }
  for (uint32_t i = 0; i < original->CountFaces(); ++i) {
    inputs.emplace_back();
    ASSERT_EQ(sewtest::DetachFace(*original, i, QmgVector3d(), inputs.back()), 0u);
  }
  const Sewn sewn = SewFaces(inputs);
  ASSERT_EQ(sewn.status, 0u);
  EXPECT_EQ(sewn.pairs.size(), 1u);
  EXPECT_EQ(sewn.free, 3 * 3 + 1);
}

TEST_F(SewingSeveralCandidates, TwoCubesTouchingAlongAnEdgeComeBackAsTwoClosedCubes) {
  // Four faces meet on the edge x = 1, z = 1: two of each cube. Pairing a
  // face with one of the other cube would run the edge the same way twice.
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  std::vector<QmCstPtr<QmBrepModel>> inputs;
  // The faces of both cubes are given in turns.
  for (uint32_t i = 0; i < cube->CountFaces(); ++i) {
    for (const QmgVector3d& offset : {QmgVector3d(1, 0, 1), QmgVector3d(0, 0, 0)}) {
      const std::string name = (offset.m_dX == 0.0 ? "a" : "b") + std::to_string(i);
      cube->GetFacePointer(i, nullptr, nullptr)->SetNameW(std::u16string(name.begin(), name.end()).c_str());
      inputs.emplace_back();
      ASSERT_EQ(sewtest::DetachFace(*cube, i, offset, inputs.back()), 0u);
    }
  }
  const Sewn sewn = SewFaces(inputs);
  ASSERT_EQ(sewn.status, 0u);
  EXPECT_EQ(sewn.free, 0);
  ASSERT_EQ(sewn.models.size(), 2u);
  for (const auto& model : sewn.models) {
    EXPECT_TRUE(model->IsSolid());
    EXPECT_EQ(model->GetBrepData()->CountFaces(), 6u);
    EXPECT_EQ(model->GetBrepData()->CheckConsistency(0, nullptr), 0u);
  }
  for (const auto& [first, second] : sewn.pairs) EXPECT_EQ(first[0], second[0]);
}

TEST_F(SewingSeveralCandidates, SeventyCoEdgesBetweenTwoVerticesFindTheirOwnPartners) {
  // Planar lenses between arcs from (0, 0, 0) to (1, 0, 0) that bulge
  // further and further: lens i lies between arcs i and i + 1, so every
  // arc but the first and the last bounds two lenses. 36 arcs make 35
  // lenses and 70 co-edges between the same two vertices.
  const int lenses = 35;
  const QmgVector3d a(0, 0, 0), b(1, 0, 0), x(1, 0, 0), y(0, 1, 0);
  auto arc = [&](int i) { return QmgVector3d(0.5, 0.04 * i, 0.0); };
  std::vector<QmCstPtr<QmBrepModel>> inputs;
  for (int i = 0; i < lenses; ++i)
    inputs.push_back(PlanarFace("l" + std::to_string(i), a, x, y, {{a, arc(i), b}, {b, arc(i + 1), a}}));
  const Sewn sewn = SewFaces(inputs);
  ASSERT_EQ(sewn.status, 0u);
  EXPECT_EQ(sewn.free, 2);
  std::set<std::pair<std::u16string, std::u16string>> expected;
  for (int i = 0; i + 1 < lenses; ++i) {
    const std::string first = "l" + std::to_string(i), second = "l" + std::to_string(i + 1);
    expected.insert(Ordered(std::u16string(first.begin(), first.end()), std::u16string(second.begin(), second.end())));
  }
  EXPECT_EQ(sewn.pairs, expected);
  ASSERT_EQ(sewn.models.size(), 1u);
  EXPECT_EQ(sewn.models[0]->GetBrepData()->CountFaces(), static_cast<uint32_t>(lenses));
  EXPECT_EQ(sewn.models[0]->GetBrepData()->CheckConsistency(0, nullptr), 0u);
}

}  // namespace
