/*
 * Meshes the representation items and drawings of a part or a product definition into one product
 * tessellation. The items of a call share a fresh edge map placed in the tessellation's settings,
 * which is how an edge cut for one body is found again by the next. A definition that is not
 * marked then collects the marked definitions below it and sends each through the same steps with
 * force. Only the short-of-request status travels upward. A third entry point tessellates chosen
 * items again, each with its own chord height and model file.
 */
#include "tessellation/tessellationi/QmPartTessellation.h"

#include <algorithm>
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "product/QmPartDefinition.h"
#include "product/QmKernelStart.h"
#include "product/QmProductDefinition.h"
#include "product/QmStepSession.h"
#include "representation/QmBrepModel.h"
#include "representation/QmRepresentationItem.h"
#include "tessellation/QmProductTessellation.h"
#include "tessellation/tessellationi/QmEdgeTessellationMap.h"
#include "tessellation/wiretessellation/TessellateDrawing.h"
#include "view/QmDrawing.h"

namespace {

constexpr uint32_t kTessellatedApart = 0x2u;

bool IsTessellatedApart(const QmProductDefinition& definition) {
  return (definition.m_sLoadState.m_uiFlags & kTessellatedApart) != 0;
}

// The answer so far folded with an item's: an item meshed short of the
// request makes the whole answer kQmTessRequestUnmet; any other failure
// is the item's own to report.
uint32_t Unmet(uint32_t sofar, uint32_t item) {
  // Once set, the status sticks: kQmTessRequestUnmet folded with 0 stays as it is, while an item
  // returning 200 folds to 0.
  return sofar == kQmTessRequestUnmet || item == kQmTessRequestUnmet ? kQmTessRequestUnmet : 0u;
}

// Steps shared by parts and product definitions: the tessellations
// emptied, a fresh edge map, the items (force off), then the drawings.
// kQmTessRequestUnmet when one of them was meshed short of the request,
// else 0.
template <class Items>
uint32_t TessellateItemsAndDrawings(QmProductTessellation& tessellation, const Items& items,
                                const QmCountedPtrArray<QmDrawing>& drawings) {
  ClearCountedPtrArray(tessellation.m_aEntities);
  const uint64_t wanted = static_cast<uint64_t>(items.m_uiCount) + drawings.m_uiCount;
  // The sum is held in 64 bits because two 32-bit counts can exceed 32 bits together; a sum that
  // does not fit asks for no capacity instead of a truncated one.
  SetCountedPtrArrayCapacity(tessellation.m_aEntities, static_cast<uint32_t>(wanted < 0xFFFFFFFFu ? wanted : 0));
  QmCstPtr<QmEdgeTessellationMap> map(new QmEdgeTessellationMap);
  map->Init();
  // The map has to be in the settings before the first item runs, since the items are handed
  // nothing but the tessellation. It takes the place of a map left there by an earlier run.
  tessellation.m_oSettings.m_oParameters.m_pEdgeMap = map;
  uint32_t status = 0;
  for (uint32_t i = 0; i < items.m_uiCount; ++i) {
    auto* entity = items.m_pData[i].Get();
    // The cast below rests on this kind test; null entries and steps of other kinds are passed
    // over without touching the status.
    if (entity == nullptr || !entity->IsKindOf(qm::ident::TypeOf<qm::ident::QmRepresentationItem>())) continue;
    status = Unmet(status, static_cast<QmRepresentationItem*>(entity)->Tessellate(0, tessellation));
  }
  for (uint32_t i = 0; i < drawings.m_uiCount; ++i)
    if (QmDrawing* drawing = drawings.m_pData[i].Get())
      status = Unmet(status, TessellateDrawing(*drawing, false, tessellation));
  return status;
}

// The marked definitions the sub-products reach through marked ones, in
// the order first met, each once; deeper than the limit is not entered.
void CollectTessellatedSubProducts(const QmProductDefinition& definition, std::vector<QmProductDefinition*>& out,
                                   uint32_t depth) {
  // Depth 0 scans the direct sub-products, so a limit of 256 scans depths 0 to 255.
  if (depth >= kQmMaxTessellatedSubProductDepth) return;
  const QmCountedPtrArray<QmStep>& subProducts = definition.m_aSubProducts;
  for (uint32_t i = 0; i < subProducts.GetCount(); ++i) {
    QmStep* step = subProducts.GetAt(i);
    if (step == nullptr || !step->IsKindOf(qm::ident::TypeOf<qm::ident::QmProductDefinition>())) continue;
    auto* sub = static_cast<QmProductDefinition*>(step);
    // An unmarked sub-product is neither listed nor entered, which hides marked ones below it. The
    // search in the list also ends cycles: a definition is listed before its own sub-products are
    // scanned, so a path leading back to it stops here.
    if (!IsTessellatedApart(*sub) || std::find(out.begin(), out.end(), sub) != out.end()) continue;
    out.push_back(sub);
    CollectTessellatedSubProducts(*sub, out, depth + 1);
  }
}

}  // namespace

uint32_t ComputePartTessellation(QmProductTessellation& tessellation, QmPartDefinition& part) {
  return TessellateItemsAndDrawings(tessellation, part.m_aRepresentationItems, part.m_aDrawings);
}

uint32_t ComputeDefinitionTessellation(QmProductTessellation& tessellation, QmProductDefinition& definition,
                                       bool force) {
  const bool apart = IsTessellatedApart(definition);
  // Returns before anything is emptied, so a skipped definition leaves the given tessellation as
  // it was.
  if (apart && !force) return 0;
  uint32_t status = TessellateItemsAndDrawings(tessellation, definition.m_aRepresentationItems, definition.m_aDrawings);
  // A marked definition stops here because the unmarked one that started the run has already
  // collected the marked ones below it; the recursion is therefore one call deep.
  if (apart) return status;
  std::vector<QmProductDefinition*> subProducts;
  CollectTessellatedSubProducts(definition, subProducts, 0);
  for (QmProductDefinition* sub : subProducts) {
    if (sub->m_pProductTessellation.Get() == nullptr) {
      auto* own = new QmProductTessellation;
      // Only a new tessellation takes these settings; an existing one keeps its own. An edge map
      // that comes along is replaced when the forced call starts.
      own->m_oSettings = tessellation.m_oSettings;
      own->m_uiTessellationForm = tessellation.m_uiTessellationForm;
      sub->m_pProductTessellation.Adopt(own);
    }
    status = Unmet(status, ComputeDefinitionTessellation(*sub->m_pProductTessellation.Get(), *sub, true));
  }
  return status;
}

uint32_t ComputeTessellationsWithHeights(QmProductTessellation& tessellation,
                                         const QmCountedPtrArray<QmRepresentationItem>& items,
                                         QmTArray<QmModelFile*>& modelFiles, QmTArray<double>& chordHeights) {
  QmCstPtr<QmEdgeTessellationMap> map(new QmEdgeTessellationMap);
  map->Init();
  tessellation.m_oSettings.m_oParameters.m_pEdgeMap = map;
  QmStepSession* session = GetGlobalSession();
  QmModelFile* current = session != nullptr ? session->GetCurrentModelFile() : nullptr;
  uint32_t status = 0;
  uint32_t count = items.GetCount();
  // The smallest of the three counts wins: 5 items with 3 model files and 4 chord heights give 3
  // items tessellated.
  if (modelFiles.GetCount() < count) count = modelFiles.GetCount();
  if (chordHeights.GetCount() < count) count = chordHeights.GetCount();
  for (uint32_t i = 0; i < count; ++i) {
    QmRepresentationItem* item = items.GetAt(i);
    if (item == nullptr) continue;
    // Written into the shared settings, so after the loop they hold the height of the last item
    // tessellated.
    tessellation.m_oSettings.m_oParameters.m_dChordHeight = chordHeights[i];
    if (session != nullptr) session->SetCurrentModelFile(modelFiles[i]);
    status = Unmet(status, item->Tessellate(1, tessellation));
  }
  if (session != nullptr) session->SetCurrentModelFile(current);
  modelFiles.SetCapacity(0);
  chordHeights.SetCapacity(0);
  return status;
}
