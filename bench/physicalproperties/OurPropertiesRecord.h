#pragma once
// The kernel's side of the physical-properties rows: its record's values
// as the compared figures.
#include "PropertiesFigures.h"
#include "tools/physicalproperties/QmBrepPhysicalProperties.h"

namespace physbench {

inline Properties PropertiesOfRecord(const QmPhysicalPropertiesRecord& r) {
  Properties p;
  p.ok = true;
  p.area = r.m_dArea;
  p.volume = r.m_dVolume;
  for (int k = 0; k < 3; ++k) {
    p.surfaceCentre[k] = r.m_adSurfaceCentre[k];
    p.volumeCentre[k] = r.m_adVolumeCentre[k];
    p.surfaceInertia[k] = r.m_adSurfaceDiagonal[k];
    p.surfaceInertia[k + 3] = r.m_adSurfaceProducts[k];
    p.volumeInertia[k] = r.m_adVolumeDiagonal[k];
    p.volumeInertia[k + 3] = r.m_adVolumeProducts[k];
  }
  return p;
}

}  // namespace physbench
