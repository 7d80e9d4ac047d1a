#pragma once
// ReportNode: one node of the statistics tree that the tessellation tools
// report: a name, an optional value and an ordered list of children. A node
// that holds a value is a leaf and takes no children. Copies are deep;
// moves take the children over without copying.
#include <optional>
#include <string>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/TValue.h"

namespace QmKernel::Accessor {

class QM_KERNEL_API ReportNode {
 public:
  ReportNode() = default;
  explicit ReportNode(std::string name) : m_sName(std::move(name)) {}
  ReportNode(std::string name, const TValue& value) : m_sName(std::move(name)), m_oValue(value) {}

  const std::string& GetName() const { return m_sName; }
  void SetName(std::string name) { m_sName = std::move(name); }

  bool HasValue() const { return m_oValue.has_value(); }
  // Null when the node holds no value.
  const TValue* GetValue() const { return m_oValue ? &*m_oValue : nullptr; }
  // A node with children cannot become a leaf: std::logic_error
  // "cannot set value on node with children".
  void SetValue(const TValue& value);

  // Appends the child (moved in) and returns it; a leaf throws
  // std::logic_error "cannot add child on leaf".
  ReportNode& AddChild(ReportNode child);
  const std::vector<ReportNode>& GetChildren() const { return m_aChildren; }
  // The first child of that name, or null.
  const ReportNode* FindChild(const std::string& name) const;

  // Back to an empty name, no value and no children.
  void Clear();

 private:
  std::string m_sName;
  std::optional<TValue> m_oValue;
  std::vector<ReportNode> m_aChildren;
};

}  // namespace QmKernel::Accessor
