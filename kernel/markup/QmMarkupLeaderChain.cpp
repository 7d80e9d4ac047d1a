/*
 * Follows the next-leader links and remembers each leader met, so that the first repeat ends the
 * walk: A, B, C, B gives A, B, C and false.
 */
#include "markup/QmMarkupLeaderChain.h"

#include <unordered_set>

#include "markup/QmMarkupLeader.h"

bool QmMarkupLeaderChain::Collect(QmMarkupLeader* first, std::vector<QmMarkupLeader*>& chain) {
  chain.clear();
  std::unordered_set<const QmMarkupLeader*> met;
  for (QmMarkupLeader* l = first; l != nullptr; l = l->m_pNextLeader.Get()) {
    if (!met.insert(l).second) return false;
    chain.push_back(l);
  }
  return true;
}
