#include "topology/tools/QmTopoChangeRecord.h"

namespace QmBrepDataTools {

bool HasRemovedItems(const QmTopoChangeRecord& record) {
  // An explicit stack: a record tree built from file-driven merges may be
  // deep.
  std::vector<const QmTopoChangeRecord*> stack{&record};
  while (!stack.empty()) {
    const QmTopoChangeRecord* current = stack.back();
    stack.pop_back();
    if (!current->m_aRemoved.empty()) return true;
    for (auto child = current->m_aChildren.rbegin(); child != current->m_aChildren.rend(); ++child)
      stack.push_back(&*child);
  }
  return false;
}

}  // namespace QmBrepDataTools
