/*
 * Walks an operand graph with an explicit stack instead of recursion, so a deep tree costs heap
 * and not call stack; the reachability test is a walk that stops early.
 */
#include "representation/QmCsgTreeWalk.h"

#include <unordered_set>
#include <vector>

#include "representation/QmCsgBooleanOperand.h"

uint32_t VisitCsgOperands(QmCsgBooleanOperand* root, const std::function<bool(QmCsgBooleanOperand&)>& visit) {
  uint32_t visited = 0;
  std::unordered_set<const QmCsgBooleanOperand*> seen;
  std::vector<QmCsgBooleanOperand*> pending;
  if (root != nullptr) pending.push_back(root);
  while (!pending.empty()) {
    QmCsgBooleanOperand* operand = pending.back();
    pending.pop_back();
    // Marked when popped, not when pushed: a shared operand can wait on the stack twice, and its
    // second pop is skipped uncounted.
    if (!seen.insert(operand).second) continue;
    ++visited;
    // The operand that stops the walk is already in the returned count.
    if (!visit(*operand)) break;
    // The second first, so that the first operand is taken next.
    if (QmCsgBooleanOperand* second = operand->GetSecondOperand()) pending.push_back(second);
    if (QmCsgBooleanOperand* first = operand->GetFirstOperand()) pending.push_back(first);
  }
  return visited;
}

bool CsgTreeReaches(const QmCsgBooleanOperand* root, const QmCsgBooleanOperand* target) {
  if (root == nullptr || target == nullptr) return false;
  bool found = false;
  VisitCsgOperands(const_cast<QmCsgBooleanOperand*>(root), [&](QmCsgBooleanOperand& operand) {
    found = &operand == target;
    return !found;
  });
  return found;
}
