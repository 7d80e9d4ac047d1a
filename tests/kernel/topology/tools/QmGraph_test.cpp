// The co-edge pairing graph: ids and handles, the two refusals, link
// removal, and the walk that lists the links of a component whose two
// co-edges share a loop.
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "BrepRepairTestSupport.h"
#include "QmSampleBodies.h"
#include "topology/tools/QmGraph.h"

namespace {

using CoEdgeGraph = QmGraph::Graph<QmCoEdge*, bool>;

std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

TEST(QmGraph, IdsHandlesAndRefusals) {
  CoEdgeGraph graph;
  auto a = graph.add_node(nullptr);
  auto b = graph.add_node(nullptr);
  EXPECT_EQ(0u, a->first);
  EXPECT_EQ(1u, b->first);
  // An id present already gives that node with its value.
  QmCoEdge* marker = reinterpret_cast<QmCoEdge*>(0x10);
  auto again = graph.add_node(marker, 1);
  EXPECT_EQ(b, again);
  EXPECT_EQ(nullptr, again->second->data);
  graph.add_link(true, a, b);
  graph.add_link(false, b, a);
  EXPECT_EQ("QMGRAPH::add_link ERROR: Cannot link a node to itself", ErrorOf([&] { graph.add_link(true, a, a); }));
  EXPECT_EQ(2u, graph.links().size());
  EXPECT_EQ("QMGRAPH::remove_node ERROR :Cannot remove a node if it is still connected by a link",
            ErrorOf([&] { graph.remove_node(a); }));
  EXPECT_EQ(2u, graph.nodes().size());
  // The links go one by one, always the first; then the node goes.
  while (graph.first_link(a) != graph.end_link(a)) graph.remove_link(graph.first_link(a));
  EXPECT_TRUE(graph.links().empty());
  EXPECT_TRUE(b->second->links.empty());
  EXPECT_EQ(b, graph.remove_node(a));
  // Ids are never reused, even after a removal.
  EXPECT_EQ(2u, graph.add_node(nullptr)->first);
  EXPECT_EQ(graph.end_node(), graph.find_node(0));
}

// Co-edges of the face with a hole: 0 to 3 in the outer loop, 4 to 7 in
// the hole.
struct Walk {
  Walk() : body(CreateSampleFaceWithHole()) {
    QmFace* face = repairtest::FacesOf(*body).at(0);
    for (uint32_t l = 0; l < 2; ++l)
      for (uint32_t c = 0; c < 4; ++c) nodes.push_back(graph.add_node(face->GetLoop(l)->GetCoEdge(c)));
  }
  std::list<CoEdgeGraph::LinkHandle> From(uint32_t node) {
    std::list<CoEdgeGraph::LinkHandle> out;
    graph.collect_same_loop_links(nodes[node], out, 0xFFFFFFFFu);
    return out;
  }
  QmCstPtr<QmBrepData> body;
  CoEdgeGraph graph;
  std::vector<CoEdgeGraph::NodeHandle> nodes;
};

TEST(QmGraph, WalkListsTheLinksWithinOneLoopOnce) {
  {
    Walk w;
    w.graph.add_link(true, w.nodes[0], w.nodes[1]);
    w.graph.add_link(false, w.nodes[1], w.nodes[0]);
    EXPECT_EQ(2u, w.From(0).size());
  }
  {
    Walk w;
    w.graph.add_link(true, w.nodes[0], w.nodes[4]);
    w.graph.add_link(false, w.nodes[4], w.nodes[0]);
    EXPECT_TRUE(w.From(0).empty());
  }
  {
    // A triangle within one loop, and a link on to the other loop that is
    // walked through: from there a link within the hole is found too.
    Walk w;
    w.graph.add_link(true, w.nodes[0], w.nodes[1]);
    w.graph.add_link(true, w.nodes[1], w.nodes[2]);
    w.graph.add_link(true, w.nodes[2], w.nodes[0]);
    w.graph.add_link(true, w.nodes[2], w.nodes[5]);
    w.graph.add_link(true, w.nodes[5], w.nodes[6]);
    const std::list<CoEdgeGraph::LinkHandle> links = w.From(0);
    std::set<const CoEdgeGraph::LinkType*> distinct;
    for (const auto& p : links) {
      distinct.insert(p->get());
      EXPECT_EQ((*p)->first->second->data->GetLoop(), (*p)->second->second->data->GetLoop());
    }
    EXPECT_EQ(4u, links.size());
    EXPECT_EQ(4u, distinct.size());
  }
  {
    Walk w;
    EXPECT_TRUE(w.From(3).empty());
  }
}

}  // namespace
