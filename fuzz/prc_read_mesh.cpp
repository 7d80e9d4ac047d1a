// What a read of outside bytes gives, meshed: the load (without a product
// tessellation at read time) and then the default tessellator on every
// B-rep item the tree reaches, each part definition once however many
// occurrences share it. The request is coarse (a chord height of a
// twentieth of the body's diagonal, 40 degrees) and the number of items
// is capped, so that the run spends its time on mutations of the bodies,
// not on meshing large valid ones finely.
//   build/fuzz/bin/fuzz_prc_read_mesh tests/data/prc fuzz/seeds/prc_load
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "FuzzInputFile.h"
#include "FuzzQuietKernel.h"

#include "base/QmString.h"
#include "core/QmCstPtr.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "readers/QmInfoLoadFile.h"
#include "readers/QmReadParameters.h"
#include "representation/QmBrepModel.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmTessellationRequest.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "tessellation/Qm3DTessData.h"

namespace {

constexpr size_t kMaxItems = 16;
constexpr size_t kMaxOccurrences = 4096;

void MeshItem(QmBrepModel& item) {
  QmTessellationRequest request;
  request.m_oParameters.m_dDivisor = 20.0;
  request.m_oParameters.m_dAngle = 40.0;
  QmCstPtr<Qm3DTessData> mesh(new Qm3DTessData());
  item.TessellateBody(request, mesh.Get());
}

// Every occurrence and every part definition is visited once: a tree that
// shares its sub-assemblies costs its size, not its number of paths.
void MeshModel(QmModelFile& model) {
  std::unordered_set<const void*> seen;
  std::vector<QmProductOccurrence*> pending;
  for (uint32_t i = 0; i < model.GetRootOccurrences().GetCount(); ++i)
    if (QmProductOccurrence* root = model.GetRootOccurrences().GetAt(i)) pending.push_back(root);
  size_t items = 0;
  while (!pending.empty() && seen.size() < kMaxOccurrences && items < kMaxItems) {
    QmProductOccurrence* o = pending.back();
    pending.pop_back();
    if (!seen.insert(o).second) continue;
    if (QmCstPtr<QmPartDefinition>* held = o->FindPartDefinition()) {
      QmPartDefinition* part = held->Get();
      if (part != nullptr && seen.insert(part).second) {
        for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount() && items < kMaxItems; ++i) {
          QmRepresentationItem* item = part->m_aRepresentationItems.GetAt(i);
          if (item == nullptr || !item->IsKindOf(qm::ident::TypeOf<qm::ident::QmBrepModel>())) continue;
          MeshItem(*static_cast<QmBrepModel*>(item));
          ++items;
        }
      }
    }
    QmCountedPtrArray<QmProductOccurrence> sons;
    o->CollectSons(sons);
    for (uint32_t i = 0; i < sons.GetCount(); ++i)
      if (QmProductOccurrence* son = sons.GetAt(i)) pending.push_back(son);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartQuietKernel();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const FuzzInputFile input(data, size);
  if (input.Path().empty()) return 0;
  QmReadParameters parameters;
  // No product tessellation at read time: the meshing below is the
  // target's own, with its bounded request.
  parameters.m_oTessellation.m_usMode = static_cast<uint16_t>(parameters.m_oTessellation.m_usMode & 0xFF00u);
  QmModelFile model;
  QmInfoLoadFile info;
  Utf8ToQmString(input.Path().c_str(), info.m_oFileName);
  info.m_pReadParameters = &parameters;
  if (PrcLoad(info, model) == 0) MeshModel(model);
  return 0;
}
