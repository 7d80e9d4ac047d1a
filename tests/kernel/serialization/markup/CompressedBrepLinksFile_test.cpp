// Links of a markup to a face, an edge and a co-edge of a body, in a whole
// file whose B-rep is plain or compressed: each comes back naming the
// piece of the body read that it named before, with its kind and its index
// path. A vertex, which the compressed form cannot name for sure, is
// refused there.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "../StartedKernelTest.h"
#include "MarkupFileSupport.h"
#include "MarkupTestSupport.h"
#include "QmSampleAssembly.h"
#include "markup/QmMarkupLinkedItem.h"
#include "markup/QmMarkupText.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmBrepModel.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "serialization/prc/QmPRCWriteOptions.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmVertex.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "view/QmAnnotationItem.h"

namespace {

class CompressedBrepLinksFileTest : public prctest::StartedKernelTest {};

struct Piece {
  uint32_t kind;
  std::vector<uint32_t> indexes;
};

// Where the piece the reference names lies: a vertex's point, or the end
// points of an edge or of a co-edge's edge, in the order of their
// coordinates (an edge may come back turned round); empty for a face.
std::vector<QmgVector3d> PointsOf(const QmReferenceOnTopoItem& reference) {
  QmReferenceOnTopoItem found(reference);
  found.m_aItems.Append(nullptr);  // asks MoveToBody for the items
  std::vector<QmgVector3d> out;
  if (found.MoveToBody(reference.m_pBody.Get()) != 0 || found.m_aItems.GetCount() != 1) return out;
  const QmTopoItem* item = found.m_aItems[0];
  QmgVector3d p;
  if (const auto* vertex = dynamic_cast<const QmVertex*>(item)) {
    out.push_back(vertex->GetPoint(p));
  } else {
    const auto* coEdge = dynamic_cast<const QmCoEdge*>(item);
    const auto* edge = coEdge != nullptr ? coEdge->GetEdge() : dynamic_cast<const QmEdge*>(item);
    if (edge != nullptr && edge->GetStartVertex() != nullptr && edge->GetEndVertex() != nullptr) {
      out.push_back(edge->GetStartVertex()->GetPoint(p));
      out.push_back(edge->GetEndVertex()->GetPoint(p));
      if (std::make_tuple(out[1].m_dX, out[1].m_dY, out[1].m_dZ) < std::make_tuple(out[0].m_dX, out[0].m_dY, out[0].m_dZ))
        std::swap(out[0], out[1]);
    }
  }
  return out;
}

TEST_F(CompressedBrepLinksFileTest, TopologyLinksNameThePieceTheyNamed) {
  // A face, an edge, a co-edge, and a vertex in the plain form only.
  for (const bool compressed : {false, true}) {
    std::vector<Piece> pieces = {{1000009, {2}}, {1000006, {0, 0, 2}}, {1000007, {3, 0, 1}}};
    if (!compressed) pieces.push_back({1000002, {1, 0, 1, 1}});
    SCOPED_TRACE(compressed ? "compressed" : "plain");
    const QmSampleAssembly sample = BuildSampleAssembly();
    ASSERT_TRUE(sample.m_bHasBodies);
    auto* brep = static_cast<QmBrepModel*>(sample.m_pBlockPart->m_aRepresentationItems.GetAt(0));
    auto* text = new QmMarkupText;
    text->m_aLines = {QmString(u"on the body")};
    std::vector<std::vector<QmgVector3d>> where;
    for (const Piece& p : pieces) {
      auto* reference = new QmReferenceOnTopoItem;
      reference->m_pBody = brep->GetBrepData();
      reference->m_uiKind = p.kind;
      for (uint32_t i : p.indexes) reference->m_aIndexes.Append(i);
      EXPECT_TRUE(reference->IsValid());
      where.push_back(PointsOf(*reference));
      EXPECT_EQ(where.back().size(), p.kind == 1000009 ? 0u : p.kind == 1000002 ? 1u : 2u);
      auto* link = new QmMarkupLinkedItem;
      link->SetTarget(reference);
      text->m_aLinkedItems.Append(link);
    }
    auto* item = new QmAnnotationItem;
    item->m_pMarkup = text;
    sample.m_pBlockPart->AddAnnotationEntity(item);
    QmModelFile model;
    model.AddRootOccurrence(sample.m_pRoot.Get(), true);
    QmSerializationHelper data;
    data.GetOptions().m_uiVersion = 8137;
    if (compressed) data.GetOptions().m_ucFlags |= QmPRCWriteOptions::kCompressedBrep;
    QmModelFile read;
    const markuptest::FileStatus status = markuptest::WriteAndLoad(model, data, read, "compressedbreplinks");
    ASSERT_EQ(status.written, 0) << markuptest::TraceText();
    ASSERT_EQ(status.loaded, 0) << markuptest::TraceText();
    QmPartDefinition* back = read.GetRootOccurrences().GetAt(0)->GetChildren().GetAt(0)->GetPartDefinition();
    ASSERT_NE(back, nullptr);
    auto* brepBack = dynamic_cast<QmBrepModel*>(back->m_aRepresentationItems.GetAt(0));
    ASSERT_TRUE(brepBack != nullptr && brepBack->GetBrepData() != nullptr);
    ASSERT_EQ(back->m_aAnnotationEntities.GetCount(), 1u);
    auto* textBack = dynamic_cast<QmMarkupText*>(static_cast<QmAnnotationItem*>(back->m_aAnnotationEntities.GetAt(0))->GetMarkup());
    ASSERT_NE(textBack, nullptr);
    ASSERT_EQ(textBack->m_aLinkedItems.GetCount(), pieces.size());
    for (uint32_t i = 0; i < pieces.size(); ++i) {
      SCOPED_TRACE(i);
      auto* reference = dynamic_cast<QmReferenceOnTopoItem*>(textBack->m_aLinkedItems.GetAt(i)->GetTarget());
      ASSERT_NE(reference, nullptr);
      EXPECT_EQ(reference->m_uiKind, pieces[i].kind);
      EXPECT_EQ(reference->m_pBody.Get(), brepBack->GetBrepData());
      std::vector<uint32_t> indexes;
      for (uint32_t j = 0; j < reference->m_aIndexes.GetCount(); ++j) indexes.push_back(reference->m_aIndexes[j]);
      EXPECT_EQ(indexes, pieces[i].indexes);
      EXPECT_TRUE(reference->IsValid());
      // The same piece: its points where they were, within the tolerance
      // of the compressed form (vertices of the unit cube lie 1 apart).
      const std::vector<QmgVector3d> points = PointsOf(*reference);
      ASSERT_EQ(points.size(), where[i].size());
      for (std::size_t k = 0; k < points.size(); ++k) {
        EXPECT_NEAR(points[k].m_dX, where[i][k].m_dX, 0.2);
        EXPECT_NEAR(points[k].m_dY, where[i][k].m_dY, 0.2);
        EXPECT_NEAR(points[k].m_dZ, where[i][k].m_dZ, 0.2);
      }
    }
    model.RemoveAllRootOccurrences();
  }
}

TEST_F(CompressedBrepLinksFileTest, AVertexLinkIsRefusedWithCompressedBrep) {
  const QmSampleAssembly sample = BuildSampleAssembly();
  ASSERT_TRUE(sample.m_bHasBodies);
  auto* brep = static_cast<QmBrepModel*>(sample.m_pBlockPart->m_aRepresentationItems.GetAt(0));
  auto* reference = new QmReferenceOnTopoItem;
  reference->m_pBody = brep->GetBrepData();
  reference->m_uiKind = 1000002;
  for (uint32_t i : {1u, 0u, 1u, 1u}) reference->m_aIndexes.Append(i);
  auto* link = new QmMarkupLinkedItem;
  link->SetTarget(reference);
  auto* text = new QmMarkupText;
  text->m_aLinkedItems.Append(link);
  auto* item = new QmAnnotationItem;
  item->m_pMarkup = text;
  sample.m_pBlockPart->AddAnnotationEntity(item);
  QmModelFile model;
  model.AddRootOccurrence(sample.m_pRoot.Get(), true);
  QmSerializationHelper data;
  data.GetOptions().m_uiVersion = 8137;
  data.GetOptions().m_ucFlags |= QmPRCWriteOptions::kCompressedBrep;
  QmModelFile read;
  EXPECT_NE(markuptest::WriteAndLoad(model, data, read, "compressedvertexlink").written, 0);
  model.RemoveAllRootOccurrences();
}

}  // namespace
