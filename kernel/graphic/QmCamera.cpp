/*
 * Builds and copies cameras, derives a placement from one, and refits one to a box. Both geometric
 * operations start from the line between position and look-at point and complete it with a side
 * axis from the up vector. Fitting changes the camera in place: a perspective fit moves it only,
 * while the other branch also rewrites fields of view and zoom.
 */
#include "graphic/QmCamera.h"

#include <cmath>

#include "base/QmStrongAssertFailed.h"
#include "qmkgeom/QmgTransformation.h"

QM_CHECK_IDENTITY(QmCamera, QmPRCBase);

namespace {

constexpr double kPiOver6 = 0.5235987755982988;

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Cross(const double a[3], const double b[3], double out[3]) {
  // Computed in a temporary so that out may be one of the inputs.
  const double r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  for (int i = 0; i < 3; ++i) out[i] = r[i];
}

// Normalised when its square length is above 1e-24, else (0, 0, 0).
void Normalised(const double v[3], double out[3]) {
  // The length is taken before anything is written, so v and out may be the same array, as the
  // callers below rely on.
  const double squared = Dot(v, v);
  const double length = squared > 1e-24 ? std::sqrt(squared) : 0.0;
  for (int i = 0; i < 3; ++i) out[i] = length != 0.0 ? v[i] / length : 0.0;
}

}  // namespace

QmCamera::QmCamera(const double position[3], const double lookAt[3], const double up[3], double xFieldOfView,
                   double yFieldOfView, double aspectRatio, double nearPlane, double farPlane, double zoomFactor,
                   bool orthographic, bool extension)
    : m_bOrthographic(orthographic),
      m_dXFieldOfView(xFieldOfView),
      m_dYFieldOfView(yFieldOfView),
      m_dAspectRatio(aspectRatio),
      m_dNearPlane(nearPlane),
      m_dFarPlane(farPlane),
      m_dZoomFactor(zoomFactor),
      m_bExtension(extension) {
  for (int i = 0; i < 3; ++i) {
    m_adPosition[i] = position[i];
    m_adLookAt[i] = lookAt[i];
    m_adUp[i] = up[i];
  }
}

QmCamera::~QmCamera() = default;

// The copy constructor is defaulted and follows the member list by itself; a new field must be
// added here by hand.
QmCamera& QmCamera::operator=(const QmCamera& other) {
  if (this == &other) return *this;
  QmPRCBase::operator=(other);
  m_bOrthographic = other.m_bOrthographic;
  for (int i = 0; i < 3; ++i) {
    m_adPosition[i] = other.m_adPosition[i];
    m_adLookAt[i] = other.m_adLookAt[i];
    m_adUp[i] = other.m_adUp[i];
  }
  m_dXFieldOfView = other.m_dXFieldOfView;
  m_dYFieldOfView = other.m_dYFieldOfView;
  m_dAspectRatio = other.m_dAspectRatio;
  m_dNearPlane = other.m_dNearPlane;
  m_dFarPlane = other.m_dFarPlane;
  m_dZoomFactor = other.m_dZoomFactor;
  m_bExtension = other.m_bExtension;
  return *this;
}

int32_t QmCamera::GetPlacement(QmgTransformation& out) const {
  double d[3] = {m_adLookAt[0] - m_adPosition[0], m_adLookAt[1] - m_adPosition[1], m_adLookAt[2] - m_adPosition[2]};
  if (Dot(d, d) <= 1e-24) return -1;
  Normalised(d, d);
  double side[3];
  // The side is shorter than unit length when up is not perpendicular to the view, and zero when
  // up lies along it; Init decides whether that is acceptable.
  Cross(d, m_adUp, side);
  return out.Init(m_adPosition, side, m_adUp, 0) == 0 ? 0 : -1;
}

void FitCameraToBox(const QmCstPtr<QmCamera>& held, const double box[6], bool perspective) {
  if (!held || box == nullptr) ThrowStrongAssertFailed();
  QmCamera& camera = *held;
  // Taken before the look-at point is overwritten, since the old direction is what the fit
  // preserves.
  double v[3] = {camera.m_adPosition[0] - camera.m_adLookAt[0], camera.m_adPosition[1] - camera.m_adLookAt[1],
                 camera.m_adPosition[2] - camera.m_adLookAt[2]};
  Normalised(v, v);
  double up[3];
  Normalised(camera.m_adUp, up);
  double side[3];
  // v points from target to camera, opposite to d in GetPlacement, so up x v gives the same side
  // direction as d x up there.
  Cross(up, v, side);
  const double c[3] = {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2};
  const double e[3] = {box[3] - box[0], box[4] - box[1], box[5] - box[2]};
  const double diagonal = std::sqrt(Dot(e, e));
  for (int i = 0; i < 3; ++i) camera.m_adLookAt[i] = c[i];
  if (!camera.m_bOrthographic && perspective) {
    const double f = camera.m_dXFieldOfView > 0.0 ? camera.m_dXFieldOfView : kPiOver6;
    // For a diagonal of 10 and a field of pi/6, 12 / 0.577 puts the camera about 20.8 from the
    // centre.
    const double distance = 1.2 * diagonal / std::tan(f);
    for (int i = 0; i < 3; ++i) camera.m_adPosition[i] = c[i] + v[i] * distance;
    return;
  }
  for (int i = 0; i < 3; ++i) camera.m_adPosition[i] = c[i] + v[i] * diagonal;
  const bool valid = box[3] >= box[0] && box[4] >= box[1] && box[5] >= box[2];
  double m = 0.0;
  // Bits 0, 1 and 2 of k choose the maximum in x, y and z: k = 5 is the corner with maximum x,
  // minimum y and maximum z.
  for (int k = 0; k < 8; ++k) {
    double p[3] = {0.0, 0.0, 0.0};
    if (valid)
      for (int i = 0; i < 3; ++i) p[i] = ((k >> i) & 1) != 0 ? box[3 + i] : box[i];
    const double q[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
    const double s = Dot(side, q);
    const double u = Dot(up, q);
    // Corners of a valid box lie in opposite pairs about the centre, so the largest signed value
    // is also the largest magnitude.
    if (s > m) m = s;
    if (u > m) m = u;
  }
  if (m == 0.0) m = camera.m_dXFieldOfView;
  // A zero extent with a zero field of view would give an infinite zoom:
  // the camera keeps its fields and zoom then.
  if (m == 0.0) return;
  // A cube of side 2 seen along an axis, with up along another, gives m = 1 and zoom 2. The fields
  // of view then hold this length, not an angle.
  camera.m_dZoomFactor = 2.0 / m;
  camera.m_dXFieldOfView = m;
  camera.m_dYFieldOfView = m;
}
