#pragma once
// RIBrowser: runs a list of tools over every representation item of a model
// file, each item seen with its global transformation. The items are
// extracted first by one walk of the model; then each tool works on each
// item in turn (item by item, tools in order). The tools are not owned.
#include <cstdint>
#include <vector>

#include "accessor/ReportNode.h"
#include "accessor/visitor/ZRVQVisitorRiExtractor.h"
#include "representation/QmRepresentationItem.h"
#include "base/QmKernelExport.h"

class QmModelFile;

namespace QmKernel::Accessor {

class ToolsInterface;

class QM_KERNEL_API RIBrowser {
 public:
  // CollectItems then ApplyTools; the first failure is traced and returned
  // (the tools do not run when the extraction fails).
  uint32_t Run(QmModelFile& model);
  // Replaces the items with those of one walk of the model, in walk order
  // (an item met along two paths is listed twice, with its two matrices).
  // 0; the walk's own result is not looked at.
  uint32_t CollectItems(QmModelFile& model);
  // For each item, for each tool: PreApply, Apply, PostApply. A failing
  // PreApply stops before Apply; a failing Apply still runs PostApply,
  // whose own failure then wins. The first failure is traced and returned;
  // 0 when everything succeeded. Memory running out in the walk or a tool
  // answers 305, a broken invariant -1, any other exception 301; the same
  // holds for Run and CollectItems.
  uint32_t ApplyTools();
  // Appends the tool (not owned); a null tool is ignored.
  void AddTool(ToolsInterface* tool);
  // One root (empty name, no value) with each tool's report, named after
  // the tool, as its children in tool order.
  ReportNode GetReport() const;
  // The items of the last run.
  uint32_t GetNumberOfItems() const { return static_cast<uint32_t>(m_aItems.size()); }

  std::vector<ToolsInterface*> m_aTools;
  std::vector<QmExtractedItem> m_aItems;

 private:
  uint32_t RunUnguarded(QmModelFile& model);
  uint32_t CollectItemsUnguarded(QmModelFile& model);
  uint32_t ApplyToolsUnguarded();
};

}  // namespace QmKernel::Accessor
