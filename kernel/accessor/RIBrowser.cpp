/*
 * Walks a model once to list its representation items, then hands each item to each tool. Run,
 * CollectItems and ApplyTools wrap private bodies in Guarded, which turns exceptions into status
 * codes; Run calls those bodies directly, so an exception is caught and traced once. m_aItems
 * carries the collected items over to the tools, so ApplyTools on its own works on whatever the
 * last collection left there.
 */
#include "accessor/RIBrowser.h"

#include <memory>
#include <new>
#include <string>

#include "accessor/ToolsInterface.h"
#include "accessor/visitor/ZRVQVisitorContainer.h"
#include "accessor/visitor/ZRVQVisitorTransfo.h"
#include "base/QmStrongAssertFailed.h"
#include "base/QmuMallocException.h"
#include "model/QmModelFile.h"
#include "qmkgeom/QmKGeomTrace.h"

namespace QmKernel::Accessor {

namespace {

constexpr char16_t kSource[] = u"accessor/ribrowser";

// Memory running out or a broken invariant met inside the walk or a tool
// ends the call with a status (305, -1, 301 for anything else): nothing
// thrown below leaves the browser.
template <class Body>
uint32_t Guarded(Body body, int line) {
  uint32_t status = 0;
  try {
    // A status that is returned rather than thrown passes through untraced here, because the
    // bodies trace their own failures.
    return body();
  } catch (const std::bad_alloc&) {
    status = 305;
  } catch (const QmuMallocException&) {
    status = 305;
  } catch (const QmStrongAssertFailed&) {
    status = static_cast<uint32_t>(-1);
  } catch (...) {
    status = 301;
  }
  QmKGeomTraceError(status, kSource, line, 0);
  return status;
}

}  // namespace

uint32_t RIBrowser::Run(QmModelFile& model) {
  return Guarded([&] { return RunUnguarded(model); }, __LINE__);
}

uint32_t RIBrowser::RunUnguarded(QmModelFile& model) {
  uint32_t result = CollectItemsUnguarded(model);
  if (result != 0) {
    QmKGeomTraceError(result, kSource, __LINE__, 0);
    return result;
  }
  result = ApplyToolsUnguarded();
  if (result != 0) QmKGeomTraceError(result, kSource, __LINE__, 0);
  return result;
}

uint32_t RIBrowser::CollectItems(QmModelFile& model) {
  return Guarded([&] { return CollectItemsUnguarded(model); }, __LINE__);
}

uint32_t RIBrowser::CollectItemsUnguarded(QmModelFile& model) {
  // Emptied before the walk, so a walk that throws leaves no items of an earlier model for
  // ApplyTools.
  m_aItems.clear();
  ZRVQVisitorContainer container;
  container.AddVisitor(new ZRVQVisitorTransfo(&container));
  auto* extractor = new ZRVQVisitorRiExtractor(&container);
  container.AddVisitor(extractor);
  model.Accept(container);
  // Copied out while the container is alive, since it owns the extractor and its list.
  m_aItems = extractor->m_vItems;
  return 0;
}

uint32_t RIBrowser::ApplyTools() {
  return Guarded([&] { return ApplyToolsUnguarded(); }, __LINE__);
}

uint32_t RIBrowser::ApplyToolsUnguarded() {
  for (const QmExtractedItem& item : m_aItems) {
    for (ToolsInterface* tool : m_aTools) {
      // AddTool drops nulls, but m_aTools is public and can be filled without it.
      if (tool == nullptr) continue;
      uint32_t result = tool->PreApply(item);
      if (result != 0) {
        QmKGeomTraceError(result, kSource, __LINE__, 0);
        return result;
      }
      // Kept aside so that PostApply still runs: if Apply gives 5 and PostApply 7, the answer is
      // 7; if PostApply gives 0, it is 5.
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
    // The root never gets a value, so AddChild cannot refuse the report as a child of a leaf.
    out.AddChild(std::move(report));
  }
  return out;
}

}  // namespace QmKernel::Accessor
