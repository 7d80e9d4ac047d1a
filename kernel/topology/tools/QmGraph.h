#pragma once
// QmGraph::Graph: a small graph of nodes and links with values, stable
// handles and shared ownership, for the pairing of free co-edges in the
// sewing (node value: a co-edge, not counted; link value: whether the pair
// runs the same way). Node handles are positions in the id-ordered node
// map and stay valid until their node goes; link handles are positions in
// one of the link lists (the graph's or a node's) and stay valid until
// their link goes. A link is held by its three list elements; removing it
// drops all three. One thread uses a graph at a time.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace QmGraph {

template <class N, class L>
struct Link;

template <class N, class L>
struct Node {
  using LinkList = std::list<std::shared_ptr<Link<N, L>>>;
  N data;
  uint32_t id = 0;
  LinkList links;
};

template <class N, class L>
struct Link {
  using NodeMap = std::map<uint32_t, std::shared_ptr<Node<N, L>>>;
  using LinkList = std::list<std::shared_ptr<Link<N, L>>>;
  L data;
  typename NodeMap::iterator first;
  typename NodeMap::iterator second;
  typename LinkList::iterator inGraph;
  typename LinkList::iterator inFirst;
  typename LinkList::iterator inSecond;
};

template <class N, class L>
class Graph {
 public:
  using NodeType = Node<N, L>;
  using LinkType = Link<N, L>;
  using NodeMap = std::map<uint32_t, std::shared_ptr<NodeType>>;
  using LinkList = std::list<std::shared_ptr<LinkType>>;
  using NodeHandle = typename NodeMap::iterator;
  using LinkHandle = typename LinkList::iterator;

  // A node with the next id (ids are never reused).
  NodeHandle add_node(const N& value) { return add_node(value, m_uiNextId++); }
  // A node with the id; an id present already gives its node, whose value
  // stays.
  NodeHandle add_node(const N& value, uint32_t id) {
    auto node = std::make_shared<NodeType>();
    node->data = value;
    node->id = id;
    return m_nodes.emplace(id, std::move(node)).first;
  }

  // No check for a link between the same nodes: a second call adds a
  // second link.
  void add_link(const L& value, NodeHandle first, NodeHandle second) {
    if (first->first == second->first)
      throw std::runtime_error("QMGRAPH::add_link ERROR: Cannot link a node to itself");
    auto link = std::make_shared<LinkType>();
    link->data = value;
    link->first = first;
    link->second = second;
    link->inGraph = m_links.insert(m_links.end(), link);
    link->inFirst = first->second->links.insert(first->second->links.end(), link);
    link->inSecond = second->second->links.insert(second->second->links.end(), link);
  }

  // The position after the link in the graph's link list.
  LinkHandle remove_link(LinkHandle position) {
    const std::shared_ptr<LinkType> link = *position;
    link->first->second->links.erase(link->inFirst);
    link->second->second->links.erase(link->inSecond);
    return m_links.erase(link->inGraph);
  }

  // The next node in id order.
  NodeHandle remove_node(NodeHandle node) {
    if (!node->second->links.empty())
      throw std::runtime_error(
          "QMGRAPH::remove_node ERROR :Cannot remove a node if it is still connected by a link");
    return m_nodes.erase(node);
  }

  NodeHandle find_node(uint32_t id) { return m_nodes.find(id); }
  NodeHandle end_node() { return m_nodes.end(); }
  LinkHandle first_link(NodeHandle node) { return node->second->links.begin(); }
  LinkHandle end_link(NodeHandle node) { return node->second->links.end(); }
  const NodeMap& nodes() const { return m_nodes; }
  const LinkList& links() const { return m_links; }

  // The links of the start node's connected component whose two nodes'
  // co-edges lie in one loop, each once, in the order of a depth-first
  // walk; links between loops are walked through but not listed. Nodes of
  // the excluded id are not entered.
  void collect_same_loop_links(NodeHandle start, std::list<LinkHandle>& out, uint32_t excluded) {
    if (start->first == excluded) return;
    std::set<uint32_t> visited;
    std::set<const LinkType*> taken;
    std::vector<std::pair<uint32_t, LinkHandle>> stack;
    push_node_links(stack, start, excluded);
    visited.insert(start->first);
    while (!stack.empty()) {
      const auto [k, p] = stack.back();
      stack.pop_back();
      const LinkType& link = **p;
      const bool firstIsNear = link.first->first == k;
      const NodeHandle other = firstIsNear ? link.second : link.first;
      const NodeHandle near = firstIsNear ? link.first : link.second;
      if (visited.count(other->first) != 0 || k == excluded || other->first == excluded) continue;
      // A link is taken once even when its node's links were stacked twice.
      if (!taken.insert(&link).second) continue;
      if (other->second->data->GetLoop() == near->second->data->GetLoop()) out.push_back(p);
      visited.insert(k);
      push_node_links(stack, other, excluded);
    }
  }

  void push_node_links(std::vector<std::pair<uint32_t, LinkHandle>>& stack, NodeHandle node, uint32_t excluded) {
    for (LinkHandle p = node->second->links.begin(); p != node->second->links.end(); ++p)
      if ((*p)->first->first != excluded && (*p)->second->first != excluded) stack.emplace_back(node->first, p);
  }

 private:
  NodeMap m_nodes;
  LinkList m_links;
  uint32_t m_uiNextId = 0;
};

}  // namespace QmGraph
