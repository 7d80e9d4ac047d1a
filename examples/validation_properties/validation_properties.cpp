// validation_properties: computes the geometric validation properties of a
// 10 x 10 x 10 box (the sample cube scaled by 10), stores them on the item,
// reads them back and compares them with a fresh computation under a table
// of thresholds; then stores a wrong volume and shows that the check fails.
// Given a folder, it also writes the box with its properties as
// validated_box.prc there and checks that they read back from the file.
//
//   validation_properties [output-folder]
//
// Exit codes: 0 done, 1 usage, 3 a step failed or a comparison gave the
// wrong answer.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "ToolSupport.h"
#include "accessor/validation/ValidationThresholds.h"
#include "accessor/validation/ZrGeomValProps.h"
#include "accessor/validation/ZrGeomValPropsComputation.h"
#include "accessor/validation/ZrValProps.h"
#include "core/QmCstPtr.h"
#include "ExampleSupport.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmBrepModel.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "topology/QmMakeTransform.h"

namespace {

// [save-attributes]
// Writes a model file holding the item and reads it back; true when the
// item read has its validation properties. A PRC write keeps them with
// the default options; saving attributes keeps the entities' other modeller
// attributes too.
bool ThroughPrcFile(QmBrepModel& item, const std::string& path) {
  QmModelFile model;
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  part->AddRepresentationItem(&item);
  QmCstPtr<QmProductOccurrence> root(new QmProductOccurrence);
  root->SetPartDefinition(part.Get());
  model.AddRootOccurrence(root.Get(), true);
  QmSerializationHelper data;
  data.GetOptions().SetSaveAttributes(true);
  QmModelFileWriterDataPrc writer;
  writer.m_pFileWriteData = &data;
  Utf8ToQmString(path.c_str(), writer.m_oOutputPath);
  if (QmWriteModelFilePRC(model, writer) != 0) return false;
  QmModelFile back;
  std::string message;
  if (example::ReadPrcFile(path.c_str(), back, false, message) != 0 || back.GetRootOccurrences().GetCount() != 1)
    return false;
  QmCstPtr<QmPartDefinition>* held = back.GetRootOccurrences().GetAt(0)->FindPartDefinition();
  if (held == nullptr || held->Get() == nullptr || held->Get()->m_aRepresentationItems.GetCount() != 1) return false;
  ZrGeomValProps read;
  return read.ReadFromAttributes(held->Get()->m_aRepresentationItems.GetAt(0));
}
// [save-attributes]

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: validation_properties [output-folder]\n");
    return 1;
  }
  QmKernelStarter kernel;
  QmBrepData* body = CreateSampleUnitCube();
  QmCstPtr<QmBrepModel> box = example::ModelOf(body);
  if (box.Get() == nullptr) return 3;
  TransformBrepData(*box->GetBrepData(), SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)),
                    10.0, false);

  // [validation]
  // The thresholds every comparison reads: ratios for "(%)" rows (0.01 is
  // one per cent), millimetres for "(mm)" rows. The table is the caller's
  // and process-wide: set it once, before any thread compares.
  static ValidationThresholds thresholds;
  for (uint32_t k = 0; k < kThresholdCount; ++k) thresholds.Set(static_cast<EValidationThreshold>(k), 0.001);
  ZrValProps::SetTolerances(&thresholds);

  ZrGeomValProps computed;
  bool closed = false;
  ZrValPropsComputation::ComputeBrepModelProperties(*box, computed, closed);  // from its tessellation
  // A point is an optional array of three coordinates (absent: not computed).
  const std::array<double, 3> centre = computed.m_oCentreOfGravity.m_oPoint.value_or(std::array<double, 3>{});
  std::printf("volume %.6g, area %.6g, centre (%.6g, %.6g, %.6g), %s\n", computed.m_dVolume, computed.m_dSurfaceArea,
              centre[0], centre[1], centre[2], closed ? "closed" : "open");
  if (!computed.WriteToEntity(box.Get())) return 3;  // stored as the item's attribute

  ZrGeomValProps read;
  ZrGeomValProps fresh;
  ZrValPropsComputation::ComputeBrepModelProperties(*box, fresh, closed);
  const bool found = read.ReadFromAttributes(box.Get());
  const bool same = found && read == fresh;  // read record first: its lists are refilled
  std::string checked, failed;
  read.GetCheckedNames(checked);
  std::printf("stored properties %s; checked %s\n", same ? "agree" : "differ", checked.c_str());
  // [validation]

  // A wrong stored volume fails the check.
  ZrGeomValProps wrong = computed;
  wrong.m_dVolume = 7000.0;
  wrong.WriteToEntity(box.Get());
  ZrGeomValProps reread;
  const bool caught = reread.ReadFromAttributes(box.Get()) && reread != fresh;
  reread.GetErrorNames(failed);
  std::printf("a stored volume of 7000: %s (%s)\n", caught ? "fails" : "passes", failed.c_str());
  bool travelled = true;
  if (argc == 2) {
    computed.WriteToEntity(box.Get());
    travelled = ThroughPrcFile(*box, std::string(argv[1]) + "/validated_box.prc");
    std::printf("through a PRC file: %s\n", travelled ? "the properties read back" : "the properties are lost");
  }
  ZrValProps::SetTolerances(nullptr);
  return same && caught && travelled ? 0 : 3;
}
