// exact_properties: the exact area, volume and centres of B-rep models.
// Without a file it measures the sample bodies and checks them against
// their closed forms; with a PRC file it measures every B-rep item of it.
//
//   exact_properties [model.prc]
//
// Exit codes: 0 done, 1 usage, 2 the file could not be read, 3 a sample
// body measured wrong.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "ExampleSupport.h"
#include "ToolSupport.h"
#include "base/QmStatusText.h"
#include "core/QmCstPtr.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmBrepModel.h"
#include "tools/physicalproperties/QmBrepPhysicalProperties.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMaxDepth = 256;

// [measure]
// Measures one model. The call adds into the record, so it starts zeroed;
// the tolerance is the relative accuracy of the integration. The call
// measures a prepared copy: the model's body stays as it is.
bool Measure(QmBrepModel& model, QmPhysicalPropertiesRecord& record) {
  record = QmPhysicalPropertiesRecord();
  const uint32_t status = QmKernelTools::PhysicalProperties::ComputeBrepModelProperties(model, record, 1e-9);
  if (status != 0) {
    std::printf("not measured: %u (%s)\n", status, QmStatusText(static_cast<int32_t>(status)));
    return false;
  }
  std::printf("area %.9g, volume %.9g, centre of volume (%.6g, %.6g, %.6g)\n", record.m_dArea, record.m_dVolume,
              record.m_adVolumeCentre[0], record.m_adVolumeCentre[1], record.m_adVolumeCentre[2]);
  return true;
}
// [measure]

bool MeasureSamples() {
  const struct {
    const char* name;
    QmBrepData* (*make)();
    double area, volume;
  } samples[] = {{"cube", CreateSampleUnitCube, 6.0, 1.0},
                 {"cylinder", CreateSampleCylinder, 6.0 * kPi, 2.0 * kPi},
                 {"sphere", CreateSampleSphere, 4.0 * kPi, 4.0 * kPi / 3.0},
                 {"torus", CreateSampleTorus, 12.0 * kPi * kPi, 6.0 * kPi * kPi}};
  bool right = true;
  for (const auto& sample : samples) {
    std::printf("%s: ", sample.name);
    QmCstPtr<QmBrepModel> model = example::ModelOf(sample.make());
    QmPhysicalPropertiesRecord record;
    if (model.Get() == nullptr || !Measure(*model, record)) {
      right = false;
      continue;
    }
    if (std::fabs(record.m_dArea - sample.area) > 1e-6 * sample.area ||
        std::fabs(record.m_dVolume - sample.volume) > 1e-6 * sample.volume) {
      std::printf("  expected area %.9g and volume %.9g\n", sample.area, sample.volume);
      right = false;
    }
  }
  return right;
}

void MeasureOccurrence(QmProductOccurrence& occurrence, const std::string& path, int depth) {
  if (depth > kMaxDepth) return;
  const std::string here = path + "/" + example::Narrow(occurrence.FindName());
  if (QmCstPtr<QmPartDefinition>* held = occurrence.FindPartDefinition()) {
    if (QmPartDefinition* part = held->Get()) {
      for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i) {
        QmRepresentationItem* item = part->m_aRepresentationItems.GetAt(i);
        if (item == nullptr || !item->IsKindOf(qm::ident::TypeOf<qm::ident::QmBrepModel>())) continue;
        std::printf("%s: ", here.c_str());
        QmPhysicalPropertiesRecord record;
        Measure(static_cast<QmBrepModel&>(*item), record);
      }
    }
  }
  QmCountedPtrArray<QmProductOccurrence> sons;
  occurrence.CollectSons(sons);
  for (uint32_t i = 0; i < sons.GetCount(); ++i)
    if (QmProductOccurrence* son = sons.GetAt(i)) MeasureOccurrence(*son, here, depth + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: exact_properties [model.prc]\n");
    return 1;
  }
  QmKernelStarter kernel;
  if (argc == 1) return MeasureSamples() ? 0 : 3;
  QmModelFile model;
  std::string message;
  const int32_t status = example::ReadPrcFile(argv[1], model, false, message);
  if (status != 0) {
    std::fprintf(stderr, "%s: read status %d%s%s\n", argv[1], status, message.empty() ? "" : ": ", message.c_str());
    return 2;
  }
  for (uint32_t i = 0; i < model.GetRootOccurrences().GetCount(); ++i)
    if (QmProductOccurrence* root = model.GetRootOccurrences().GetAt(i)) MeasureOccurrence(*root, "", 0);
  return 0;
}
