#pragma once
// The operations of other subsystems that the physical properties of a
// B-rep model call: the exact computation of the physical-properties
// tools, the shells' closed flags of the B-rep topology and the reference
// point of a computed tessellation. Each owner registers its functions
// here; an unregistered entry gives the answer noted beside it.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepModel;
class QmShell;
class Qm3DTessData;

// What the exact computation fills, in body units.
struct QmPhysicalPropertiesRecord {
  double m_dArea = 0.0;
  double m_dVolume = 0.0;
  double m_adSurfaceCentre[3] = {0.0, 0.0, 0.0};
  double m_adVolumeCentre[3] = {0.0, 0.0, 0.0};
  // Products of inertia xy, xz, yz and the diagonal terms Ixx, Iyy, Izz.
  double m_adSurfaceProducts[3] = {0.0, 0.0, 0.0};
  double m_adVolumeProducts[3] = {0.0, 0.0, 0.0};
  double m_adSurfaceDiagonal[3] = {0.0, 0.0, 0.0};
  double m_adVolumeDiagonal[3] = {0.0, 0.0, 0.0};
};

struct QmPhysicalPropertiesServices {
  // The exact computation of the model's mass properties with the
  // tolerance. Its status: 0, 406 when the computation itself failed, any
  // other value when the data could not be prepared. Unregistered:
  // 0xFFFFFFFF.
  uint32_t (*computeExact)(QmBrepModel& model, double tolerance, QmPhysicalPropertiesRecord& record) = nullptr;
  // QmShell::UpdateClosedFlag: refreshes and answers the shell's closed
  // flag. Unregistered: the stored closed byte is read.
  bool (*updateShellClosedFlag)(QmShell& shell) = nullptr;
  // The reference point the computed tessellation stores (three floats:
  // the centre of its bounding sphere; the origin when it has none).
  // Unregistered: the origin.
  void (*tessellationReferencePoint)(const Qm3DTessData& tessellation, double out[3]) = nullptr;
};

// The process-wide table (all entries null until their owners register).
QM_KERNEL_API QmPhysicalPropertiesServices& PhysicalPropertiesServices();
