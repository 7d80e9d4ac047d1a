#pragma once
// QmCamera: the viewpoint of a view: projection, position, look-at point,
// up vector, fields of view, aspect ratio, near and far planes, zoom
// factor and an extension flag. Type id 1001642, PRC type 742.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmPRCBase.h"
#include "core/QmTypeIdentity.h"

class QmgTransformation;

class QM_KERNEL_API QmCamera : public QmPRCBase {
  QM_IDENTITY(QmCamera)

 public:
  // Perspective, from (12345, 12345, 12345) at the origin, up (0, 0, 1),
  // fields of view pi/6, aspect 1, near 0, far 24690, zoom 1.
  QmCamera() = default;
  QmCamera(const double position[3], const double lookAt[3], const double up[3], double xFieldOfView,
           double yFieldOfView, double aspectRatio, double nearPlane, double farPlane, double zoomFactor,
           bool orthographic, bool extension);
  // The identity (attributes cloned, name, identifiers) and every field.
  QmCamera(const QmCamera&) = default;
  QmCamera& operator=(const QmCamera& other);
  ~QmCamera() override;

  // The view placement: origin the position, first direction
  // (look-at - position, normalised) x up, second direction up. 0; -1 when
  // the position is the look-at point or the placement cannot be made
  // (up along the view direction).
  int32_t GetPlacement(QmgTransformation& out) const;

  bool m_bOrthographic = false;
  double m_adPosition[3] = {12345.0, 12345.0, 12345.0};
  double m_adLookAt[3] = {0.0, 0.0, 0.0};
  double m_adUp[3] = {0.0, 0.0, 1.0};
  double m_dXFieldOfView = 0.5235987755982988;
  double m_dYFieldOfView = 0.5235987755982988;
  double m_dAspectRatio = 1.0;
  double m_dNearPlane = 0.0;
  double m_dFarPlane = 24690.0;
  double m_dZoomFactor = 1.0;
  bool m_bExtension = false;
};

// Moves the camera onto the box (min x, y, z, then max x, y, z): it looks
// at the box centre along its old direction. A perspective fit (the camera
// not orthographic and perspective asked) puts it at 1.2 x the diagonal /
// tan(x field of view) (pi/6 for a field of view <= 0). Otherwise it is
// placed at one diagonal; the fields of view become the largest signed
// projection m of the box corners on the side and up axes and the zoom
// 2 / m (m the x field of view when it is 0; the fields and zoom are kept
// when that is 0 too). A null camera ends in ThrowStrongAssertFailed.
QM_KERNEL_API void FitCameraToBox(const QmCstPtr<QmCamera>& camera, const double box[6], bool perspective);
