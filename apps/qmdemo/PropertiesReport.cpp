#include "PropertiesReport.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "BrepItemReport.h"
#include "base/QmStatusText.h"
#include "representation/QmBrepModel.h"
#include "tools/physicalproperties/QmBrepPhysicalProperties.h"
#include "topology/QmBrepData.h"

namespace qmdemo {

namespace {

// The relative accuracy of the measure.
constexpr double kAccuracy = 1e-9;
// A coordinate of the centre below this part of the body's size.
constexpr double kRounding = 1e-12;

std::string PropertyFigures(QmBrepModel& item) {
  std::string out;
  QmBrepData* body = item.GetBrepData();
  if (body == nullptr || body->CountFaces() == 0) return ", no faces";
  QmPhysicalPropertiesRecord record;
  const uint32_t status = QmKernelTools::PhysicalProperties::ComputeBrepModelProperties(item, record, kAccuracy);
  if (status != 0) {
    Append(out, ", not measured (status %d: %s)", static_cast<int32_t>(status), QmStatusText(static_cast<int32_t>(status)));
    return out;
  }
  // A body without volume (open, or a sheet) has its surface's centre.
  const bool solid = record.m_dVolume != 0.0;
  double centre[3];
  for (int k = 0; k < 3; ++k) {
    centre[k] = solid ? record.m_adVolumeCentre[k] : record.m_adSurfaceCentre[k];
    // The rounding of the integrals about the body's box, not a position.
    if (std::fabs(centre[k]) < kRounding * std::sqrt(record.m_dArea)) centre[k] = 0.0;
  }
  Append(out, ": area %.9g, volume %.9g, centre of gravity (%.9g, %.9g, %.9g)%s", record.m_dArea, record.m_dVolume,
         centre[0], centre[1], centre[2], solid ? "" : " of its surface");
  return out;
}

}  // namespace

void PrintPropertiesReport(QmModelFile& model) {
  PrintBrepItemReport(model, "Exact physical properties of the B-rep items", &PropertyFigures);
}

}  // namespace qmdemo
