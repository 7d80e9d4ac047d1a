// sew_faces: takes the faces of a sample body apart (one single-face model
// each), moves each by a small gap, sews them back with a tolerance above
// the gap, checks each sewn body's consistency and heals it when the check
// finds a fault; prints the models, their free co-edges and the checks.
//
//   sew_faces
//
// Exit codes: 0 every body sewn back into one closed model, 3 otherwise.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "QmSampleBodies.h"
#include "ToolSupport.h"
#include "base/QmStatusText.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "extract/QmBrepExtraction.h"
#include "product/QmKernelStart.h"
#include "representation/QmBrepModel.h"
#include "tools/sew/Sew.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConsistencyCodes.h"
#include "topology/QmEdge.h"
#include "topology/QmMakeTransform.h"
#include "topology/tools/QmRepairBrepConsistency.h"

namespace {

// [detach]
// Face i of the model as a model of its own, moved by the gap.
QmCstPtr<QmBrepModel> DetachedFace(const QmBrepModel& model, uint32_t i, const QmgVector3d& gap) {
  QmCstPtr<QmRepresentationItem> face;
  if (ExtractFace(&model, i, face) != 0 || face.Get() == nullptr ||
      !face->IsKindOf(qm::ident::TypeOf<qm::ident::QmBrepModel>()))
    return QmCstPtr<QmBrepModel>();
  QmCstPtr<QmBrepModel> piece(static_cast<QmBrepModel*>(face.Get()));
  TransformBrepData(*piece->GetBrepData(), SampleFrame(gap, QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)), 1.0, false);
  return piece;
}
// [detach]

// [free-edges]
// Co-edges without a partner on an edge with a 3D curve (a pole's
// degenerate edge has none): the edges the sewing left open.
uint32_t FreeCoEdges(QmBrepModel& model) {
  QmCountedPtrArray<QmCoEdge> coEdges;
  model.GetBrepData()->GetCoEdges(coEdges, nullptr);
  uint32_t free = 0;
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    const QmCoEdge* c = coEdges.GetAt(i);
    const bool paired = c->GetNextNeighbour() != nullptr && c->GetNextNeighbour() != c;
    if (!paired && c->GetEdge() != nullptr && c->GetEdge()->GetCurve() != nullptr) ++free;
  }
  return free;
}
// [free-edges]

// [sew]
// Sews the pieces within the tolerance (model units). The output holds a
// counted reference to each result: the pieces that needed no sewing as
// they were, and the new models.
bool SewBack(const std::vector<QmCstPtr<QmBrepModel>>& pieces, double tolerance,
             std::vector<QmCstPtr<QmBrepModel>>& sewn) {
  QmTArray<QmBrepModel*> inputs;
  for (const QmCstPtr<QmBrepModel>& piece : pieces) inputs.Append(piece.Get());
  QmCountedPtrArray<QmBrepModel> output;
  const uint32_t status = QmKernelTools::Sewing::Sew(inputs, tolerance, output, false, nullptr);
  for (uint32_t i = 0; i < output.GetCount(); ++i) sewn.emplace_back(output[i]);
  if (status != 0) std::printf("sewing: status %u (%s)\n", status, QmStatusText(static_cast<int32_t>(status)));
  return status == 0;
}
// [sew]

// [heal]
// The consistency check of the sewn body, and the repairs when it fails:
// vertices rebuilt, loops reoriented, face orientations computed again,
// each followed by a new check.
uint32_t CheckAndHeal(QmBrepData& body) {
  const uint32_t check = body.CheckConsistency(0, nullptr);
  if (check == 0) return 0;
  std::printf("  check: %s; healing\n", QmConsistencyCodeText(check));
  return QmKernelTools::RepairBrepConsistency(body, check, QmKernelTools::ConsistencyRepairSettings());
}
// [heal]

}  // namespace

int main() {
  QmKernelStarter kernel;
  const struct {
    const char* name;
    QmBrepData* (*make)();
  } samples[] = {{"cube", CreateSampleUnitCube}, {"cylinder", CreateSampleCylinder}, {"sphere", CreateSampleSphere}};
  bool right = true;
  for (const auto& sample : samples) {
    QmCstPtr<QmBrepModel> model = example::ModelOf(sample.make());
    if (model.Get() == nullptr) return 3;
    std::vector<QmCstPtr<QmBrepModel>> pieces;
    for (uint32_t i = 0; i < model->GetBrepData()->CountFaces(); ++i)
      pieces.push_back(DetachedFace(*model, i, QmgVector3d(1e-4 * (i + 1), -2e-4 * i, 5e-5)));
    std::vector<QmCstPtr<QmBrepModel>> sewn;
    if (!SewBack(pieces, 1e-3, sewn)) {
      right = false;
      continue;
    }
    std::printf("%s: %zu face(s) sewn into %zu model(s)\n", sample.name, pieces.size(), sewn.size());
    for (const QmCstPtr<QmBrepModel>& result : sewn) {
      const uint32_t free = FreeCoEdges(*result);
      const uint32_t healed = CheckAndHeal(*result->GetBrepData());
      std::printf("  %u face(s), %u free co-edge(s), consistency %s\n", result->GetBrepData()->CountFaces(), free,
                  healed == 0 ? "good" : QmConsistencyCodeText(healed));
      right &= free == 0 && healed == 0;
    }
    right &= sewn.size() == 1;
  }
  return right ? 0 : 3;
}
