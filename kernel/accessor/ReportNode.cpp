/*
 * Keeps a report tree whose nodes hold a value or children but not both: SetValue and AddChild
 * each check the other's field before changing anything.
 */
#include "accessor/ReportNode.h"

#include <stdexcept>

namespace QmKernel::Accessor {

void ReportNode::SetValue(const TValue& value) {
  if (!m_aChildren.empty()) throw std::logic_error("cannot set value on node with children");
  m_oValue = value;
}

ReportNode& ReportNode::AddChild(ReportNode child) {
  if (m_oValue) throw std::logic_error("cannot add child on leaf");
  m_aChildren.push_back(std::move(child));
  // The reference points into the vector, so a later AddChild on this node can invalidate it.
  return m_aChildren.back();
}

const ReportNode* ReportNode::FindChild(const std::string& name) const {
  for (const ReportNode& child : m_aChildren)
    if (child.m_sName == name) return &child;
  return nullptr;
}

void ReportNode::Clear() {
  m_sName.clear();
  m_oValue.reset();
  m_aChildren.clear();
}

}  // namespace QmKernel::Accessor
