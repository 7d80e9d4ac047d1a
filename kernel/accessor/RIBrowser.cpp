#include "accessor/RIBrowser.h"

#include <memory>
#include <string>

#include "accessor/ToolsInterface.h"
#include "accessor/visitor/ZRVQVisitorContainer.h"
#include "accessor/visitor/ZRVQVisitorTransfo.h"
#include "model/QmModelFile.h"
#include "qmkgeom/QmKGeomTrace.h"

namespace QmKernel::Accessor {

namespace {

constexpr char16_t kSource[] = u"accessor/ribrowser";

}  // namespace

uint32_t RIBrowser::Run(QmModelFile& model) {
  uint32_t result = CollectItems(model);
  if (result != 0) {
    QmKGeomTraceError(result, kSource, __LINE__, 0);
    return result;
  }
  result = ApplyTools();
  if (result != 0) QmKGeomTraceError(result, kSource, __LINE__, 0);
  return result;
}

uint32_t RIBrowser::CollectItems(QmModelFile& model) {
  m_aItems.clear();
  ZRVQVisitorContainer container;
  container.AddVisitor(new ZRVQVisitorTransfo(&container));
  auto* extractor = new ZRVQVisitorRiExtractor(&container);
  container.AddVisitor(extractor);
  model.Accept(container);
  m_aItems = extractor->m_vItems;
  return 0;
}

uint32_t RIBrowser::ApplyTools() {
  for (const QmExtractedItem& item : m_aItems) {
    for (ToolsInterface* tool : m_aTools) {
      if (tool == nullptr) continue;
      uint32_t result = tool->PreApply(item);
      if (result != 0) {
        QmKGeomTraceError(result, kSource, __LINE__, 0);
        return result;
      }
      const uint32_t applied = tool->Apply(item);
      result = tool->PostApply(item);
      if (result != 0) {
        QmKGeomTraceError(result, kSource, __LINE__, 0);
        return result;
      }
      if (applied != 0) {
        QmKGeomTraceError(applied, kSource, __LINE__, 0);
        return applied;
      }
    }
  }
  return 0;
}

void RIBrowser::AddTool(ToolsInterface* tool) {
  if (tool != nullptr) m_aTools.push_back(tool);
}

ReportNode RIBrowser::GetReport() const {
  ReportNode out;
  for (const ToolsInterface* tool : m_aTools) {
    if (tool == nullptr) continue;
    ReportNode report = tool->GetReport();
    report.SetName(tool->GetName());
    out.AddChild(std::move(report));
  }
  return out;
}

}  // namespace QmKernel::Accessor
