#pragma once
// The distinct edges and co-edges of a body as counted lists, for the
// tests of the B-rep tools.
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"

namespace tooltest {

template <class T>
std::vector<QmCstPtr<T>> Listed(const QmCountedPtrArray<T>& array) {
  std::vector<QmCstPtr<T>> out;
  for (uint32_t i = 0; i < array.GetCount(); ++i) out.emplace_back(array.GetAt(i));
  return out;
}

inline std::vector<QmCstPtr<QmEdge>> EdgesOf(QmBrepData& body) {
  QmCountedPtrArray<QmEdge> edges;
  body.GetEdges(edges, nullptr);
  return Listed(edges);
}

inline std::vector<QmCstPtr<QmCoEdge>> CoEdgesOf(QmBrepData& body) {
  QmCountedPtrArray<QmCoEdge> coEdges;
  body.GetCoEdges(coEdges, nullptr);
  return Listed(coEdges);
}

}  // namespace tooltest
