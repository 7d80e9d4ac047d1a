#pragma once
// QmMarkupLeaderChain: a leader and the leaders after it (its next
// leader, that one's next, ...), as the model holds them. The chain is a
// caller's construction: it may come back to a leader met before, and a
// walk that follows it blindly would never end. Collect walks it once,
// each leader at most once, in time linear in its length.
#include <vector>

#include "base/QmKernelExport.h"

class QmMarkupLeader;

class QM_KERNEL_API QmMarkupLeaderChain {
 public:
  // The chain from first (null: empty) in order into chain (cleared
  // first). False when a next leader is one already in the chain; chain
  // then holds the leaders up to the one before it.
  static bool Collect(QmMarkupLeader* first, std::vector<QmMarkupLeader*>& chain);
};
