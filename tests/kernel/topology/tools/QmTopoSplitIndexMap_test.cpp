// The split index map over bodies whose split-origin tags name the faces
// and co-edges they come from: after an edge split every piece translates
// back to the co-edge it is part of; tags of the wrong shape fail cleanly.
#include "topology/tools/QmTopoSplitIndexMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QmSampleBodies.h"
#include "core/QmAdditionalDataLookup.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgCurvePointResult.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConvertToNurbs.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/tools/QmEdgeSplit.h"

namespace {

void SetTag(QmgObjectWithAdditionalData& item, const std::vector<int32_t>& values) {
  if (const uint32_t at = FindAdditionalDataIndexByKind(&item, kQmNurbIndexTagKind); at != 0xFFFFFFFFu)
    RemoveAdditionalDataAtAndPrune(&item, at);
  QmgCountedPtr<QmgAdditionalDataBaseTypes> tag(new QmgAdditionalDataBaseTypes(kQmNurbIndexTagKind));
  for (int32_t value : values) tag->m_aiIntegers.Append(value);
  item.AddAdditionalData(tag.Get());
}

std::vector<QmCoEdge*> CoEdgesOf(const QmFace& face) {
  QmTArray<QmCoEdge*> coEdges;
  face.GetCoEdgePointers(coEdges);
  return std::vector<QmCoEdge*>(coEdges.GetData(), coEdges.GetData() + coEdges.GetCount());
}

// Tags the body as the split leaves it when nothing was split: face i from
// face sourceOf(i), each edge with the (face, co-edge index) pair of each
// of its co-edges.
template <class F>
void TagAsSource(QmBrepData& body, F sourceOf) {
  std::map<QmEdge*, std::vector<int32_t>> pairs;
  for (uint32_t i = 0; i < body.CountFaces(); ++i) {
    QmFace* face = body.GetFace(i, nullptr, nullptr);
    SetTag(*face, {static_cast<int32_t>(sourceOf(i))});
    const std::vector<QmCoEdge*> coEdges = CoEdgesOf(*face);
    for (size_t j = 0; j < coEdges.size(); ++j) {
      pairs[coEdges[j]->GetEdge()].push_back(static_cast<int32_t>(sourceOf(i)));
      pairs[coEdges[j]->GetEdge()].push_back(static_cast<int32_t>(j));
    }
  }
  for (auto& [edge, values] : pairs) SetTag(*edge, values);
}

double DistanceToEdge(const QmEdge& edge, const QmgVector3d& point) {
  QmgArray<QmgCurvePointResult> results;
  const QmgInterval interval = edge.GetInterval();
  EXPECT_EQ(edge.GetCurve()->Project(&interval, point, true, nullptr, nullptr, 0, &results), 0u);
  return results.Count() != 0 ? results[0].m_dValue : 1e9;
}

QmgVector3d MiddleOf(const QmEdge& edge) {
  QmgVector3d point;
  const QmgInterval interval = edge.GetInterval();
  edge.GetCurve()->EvaluatePoint(0.5 * (interval.m_dMin + interval.m_dMax), &point);
  return point;
}

TEST(QmTopoSplitIndexMap, PiecesOfSplitEdgesNameTheirSource) {
  QmCstPtr<QmBrepData> source(CreateSampleUnitCube());
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  TagAsSource(*body, [](uint32_t i) { return i; });
  QmCstPtr<QmTopoSplitIndexMap> map(new QmTopoSplitIndexMap());
  // Nothing split yet: nothing stored.
  ASSERT_EQ(map->AddBrep(*body, 3), 0u);
  EXPECT_TRUE(map->m_mapBreps.empty());
  uint32_t face = 0;
  uint32_t coEdge = 0;
  EXPECT_FALSE(map->FindSourceIndices(3, face, coEdge));

  // Two edges of the first face split, the pieces inheriting the tags.
  const std::vector<QmCoEdge*> first = CoEdgesOf(*body->GetFace(0, nullptr, nullptr));
  for (QmCoEdge* split : {first[0], first[2]}) {
    const QmgInterval interval = split->GetEdge()->GetInterval();
    const double middle = 0.5 * (interval.m_dMin + interval.m_dMax);
    ASSERT_EQ(QmKernelTools::SplitEdge(body->GetTopoContext(), split->GetEdge(), &middle, nullptr, nullptr, false), 0u);
  }
  ASSERT_EQ(map->AddBrep(*body, 3), 0u);
  ASSERT_EQ(map->m_mapBreps.size(), 1u);
  uint32_t translated = 0;
  for (uint32_t i = 0; i < body->CountFaces(); ++i) {
    const std::vector<QmCoEdge*> coEdges = CoEdgesOf(*body->GetFace(i, nullptr, nullptr));
    for (uint32_t j = 0; j < coEdges.size(); ++j) {
      face = i;
      coEdge = j;
      translated += map->FindSourceIndices(3, face, coEdge) ? 1 : 0;
      EXPECT_EQ(face, i);
      ASSERT_LT(coEdge, 4u);
      // The piece lies on the source co-edge's edge.
      const QmEdge& sourceEdge = *CoEdgesOf(*source->GetFace(face, nullptr, nullptr))[coEdge]->GetEdge();
      EXPECT_LT(DistanceToEdge(sourceEdge, MiddleOf(*coEdges[j]->GetEdge())), 1e-9) << i << " " << j;
    }
  }
  // The faces with a split edge have six co-edges; the co-edges after a
  // piece moved.
  EXPECT_GT(translated, 0u);
  // Another item, or a face index past the faces: no answer.
  face = 0;
  coEdge = 1;
  EXPECT_FALSE(map->FindSourceIndices(4, face, coEdge));
  face = 99;
  EXPECT_FALSE(map->FindSourceIndices(3, face, coEdge));
  EXPECT_EQ(face, 99u);
  EXPECT_EQ(coEdge, 1u);
}

TEST(QmTopoSplitIndexMap, FacesAndCoEdgesOfOtherSources) {
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  // Every face from another source face, every co-edge at its own index:
  // nothing differs in the co-edges, so nothing is stored.
  TagAsSource(*body, [](uint32_t i) { return 5 - i; });
  QmCstPtr<QmTopoSplitIndexMap> map(new QmTopoSplitIndexMap());
  ASSERT_EQ(map->AddBrep(*body, 0), 0u);
  EXPECT_TRUE(map->m_mapBreps.empty());

  // The first face's first edge made by the split (no tag), its second edge
  // tagged for two source faces with the right one second.
  QmFace* face0 = body->GetFace(0, nullptr, nullptr);
  const std::vector<QmCoEdge*> coEdges = CoEdgesOf(*face0);
  QmEdge* untagged = coEdges[0]->GetEdge();
  RemoveAdditionalDataAtAndPrune(untagged, FindAdditionalDataIndexByKind(untagged, kQmNurbIndexTagKind));
  QmEdge* twoSources = coEdges[1]->GetEdge();
  const auto* old = static_cast<const QmgAdditionalDataBaseTypes*>(
      FindAdditionalDataByKind(twoSources, kQmNurbIndexTagKind));
  std::vector<int32_t> values = {42, 0};
  for (uint32_t k = 0; k + 1 < old->m_aiIntegers.Count(); k += 2) {
    values.push_back(old->m_aiIntegers[k]);
    values.push_back(old->m_aiIntegers[k] == 5 ? 3 : old->m_aiIntegers[k + 1]);
  }
  SetTag(*twoSources, values);
  ASSERT_EQ(map->AddBrep(*body, 0), 0u);
  struct Case {
    uint32_t face, coEdge;
    bool found;
    uint32_t sourceFace, sourceCoEdge;
  };
  const Case cases[] = {
      {0, 0, true, 5, kQmSplitIndexNone},  // on an edge the split made
      {0, 1, true, 5, 3},                  // the pair of its own source face
      {0, 2, true, 5, 2},
      {0, 9, true, 5, 9},  // past the co-edges: the face alone, changed
  };
  for (const Case& c : cases) {
    uint32_t face = c.face;
    uint32_t coEdge = c.coEdge;
    EXPECT_EQ(map->FindSourceIndices(0, face, coEdge), c.found) << c.coEdge;
    EXPECT_EQ(face, c.sourceFace) << c.coEdge;
    EXPECT_EQ(coEdge, c.sourceCoEdge) << c.coEdge;
  }
}

TEST(QmTopoSplitIndexMap, TagsOfTheWrongShapeFailAndLeaveTheMap) {
  struct Case {
    const char* name;
    bool onFace;
    std::vector<int32_t> values;
  };
  const Case cases[] = {
      {"a face with two source values", true, {1, 2}},
      {"a face with no value", true, {}},
      {"an edge with an odd count", false, {0, 1, 0}},
      {"an edge without a pair for the source face", false, {3, 1}},
      {"an edge with an empty tag", false, {}},
  };
  for (const Case& c : cases) {
    // A body whose first edge the split made: it has an entry.
    QmCstPtr<QmBrepData> good(CreateSampleUnitCube());
    TagAsSource(*good, [](uint32_t i) { return i; });
    QmEdge* made = CoEdgesOf(*good->GetFace(0, nullptr, nullptr))[0]->GetEdge();
    RemoveAdditionalDataAtAndPrune(made, FindAdditionalDataIndexByKind(made, kQmNurbIndexTagKind));
    QmCstPtr<QmBrepData> bad(CreateSampleUnitCube());
    TagAsSource(*bad, [](uint32_t i) { return i; });
    QmFace* face = bad->GetFace(0, nullptr, nullptr);
    if (c.onFace)
      SetTag(*face, c.values);
    else
      SetTag(*CoEdgesOf(*face)[0]->GetEdge(), c.values);
    QmCstPtr<QmTopoSplitIndexMap> map(new QmTopoSplitIndexMap());
    ASSERT_EQ(map->AddBrep(*good, 1), 0u) << c.name;
    ASSERT_EQ(map->m_mapBreps.size(), 1u) << c.name;
    const TopoSplitIndexMap_Brep* kept = map->m_mapBreps[1].Get();
    EXPECT_EQ(map->AddBrep(*bad, 2), 0xFFFFFFFFu) << c.name;
    EXPECT_EQ(map->AddBrep(*bad, 1), 0xFFFFFFFFu) << c.name;
    ASSERT_EQ(map->m_mapBreps.size(), 1u) << c.name;
    EXPECT_EQ(map->m_mapBreps[1].Get(), kept) << c.name;
  }
}

}  // namespace
