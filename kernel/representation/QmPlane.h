#pragma once
// QmPlane: a plane item (type id 1000055, PRC 235): a B-rep model of one
// face on a plane. Its legacy type id is always 1000055.
#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmBrepModel.h"

class QmgSurface;
class QmgAxis2Placement;

class QM_KERNEL_API QmPlane : public QmBrepModel {
  QM_IDENTITY(QmPlane)

 public:
  // No body.
  QmPlane() { m_uiLegacyTypeId = kQmLegacyPlane; }
  // A one-face body on the surface, with no topology context of its own
  // (creation flags 8), and its wrapper. A body that cannot be made is a
  // strong assertion.
  explicit QmPlane(QmgSurface& surface);
  // Takes the body (SetBrepData); the wrappers are not built here.
  explicit QmPlane(QmBrepData* body);
  // The B-rep model copy: the body shared, the wrappers rebuilt.
  QmPlane(const QmPlane& other) = default;
  ~QmPlane() override;

  // The B-rep model's tessellation; on success the stored tessellation,
  // when there is one, is marked with state bit 0x4.
  uint32_t Tessellate(uint32_t options, QmProductTessellation& job) override;

  QmRepresentationItem* Clone() const override;
  // A plane with the source's graphics, additional data and placement but
  // no body: the new plane has no geometry until one is set.
  QmRepresentationItem* DeepClone() const override;

  // The one surface that every face of the body lies on (several faces may
  // share it); null without faces, when a face has no surface or when the
  // faces lie on different surfaces.
  QmgSurface* GetSingleSurface() const;
  QmgSurface* GetSingleSurfaceInMemory() const;
  // GetSingleSurface when that surface is a plane, else null.
  QmgSurface* GetPlaneSurface() const;
  QmgSurface* GetPlaneSurfaceInMemory() const;
  // The plane surface's placement copied into out; out unchanged when the
  // item has no plane surface. Returns out.
  QmgAxis2Placement& GetPlanePlacement(QmgAxis2Placement& out) const;
};
