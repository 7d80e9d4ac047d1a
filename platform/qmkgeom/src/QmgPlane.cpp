/*
 * Represents a plane whose own point (s, t) is (s, t, 0) in the frame of m_placement. Evaluation,
 * projection and conversion work in that frame, and the placement carries the results into space.
 * The own range is unbounded, so ComputeBox and ConvertToNurbs need a bounded domain from the
 * caller or the surface. m_bSwapped marks exchanged parameters, which reverses the normal and
 * changes how the plane is written.
 */
#include "qmkgeom/QmgPlane.h"

#include <cmath>

#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

#define QMG_SOURCE_NAME "QmgPlane.cpp"
#include "QmgSurfaceForms.h"
#include "QmgSurfaceUtil.h"

using namespace qmg_surface;

QmgPlane::QmgPlane() = default;
QmgPlane::~QmgPlane() = default;

uint32_t QmgPlane::Create(const QmgAxis2Placement& placement, QmgCountedPtr<QmgSurface>* out) {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgSurface>();
  if (!IsUsablePlacement(placement)) return QMG_FAIL(kQmgSurfaceBadArgument);
  auto* plane = new QmgPlane();
  if (plane == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);  // no memory: the pool's new gives null
  // Held from the start: a failure below deletes it.
  QmgCountedPtr<QmgSurface> held = QmgCountedPtr<QmgSurface>::Adopt(plane);
  if (plane->InitMaps(1.0, 1.0) != 0) return QMG_FAIL(kQmgSurfaceBadArgument);
  plane->m_placement = placement;
  *out = std::move(held);
  return 0;
}

uint32_t QmgPlane::GetDefinition(QmgVector3d* origin, QmgVector3d* normal) const {
  if (origin != nullptr) *origin = m_placement.m_origin;
  if (normal != nullptr) {
    // Taken from the placed x and y directions rather than from the stored z axis, so it follows
    // the surface's actual parameter directions.
    QmgVector3d n = PlaceVector(QmgVector3d(1, 0, 0)).Cross(PlaceVector(QmgVector3d(0, 1, 0)));
    if (m_bSwapped) n = n * -1.0;
    n.Normalize();
    *normal = n;
  }
  return 0;
}

uint32_t QmgPlane::GetType() const { return kQmgTypePlane; }
const char* QmgPlane::GetClassName() const { return "QmgPlane"; }
uint32_t QmgPlane::GetPRCType() const { return 86; }
QmgSurface* QmgPlane::Clone() const { return new QmgPlane(*this); }

uint32_t QmgPlane::EvaluateOwn(double s, double t, uint32_t order, QmgVector3d* out, bool, bool) const {
  uint32_t m1 = order + 1;
  for (uint32_t k = 0; k < m1 * m1; ++k) out[k] = QmgVector3d();
  out[0] = QmgVector3d(s, t, 0.0);
  if (order >= 1) {
    // Derivatives by s are m1 entries apart and those by t are adjacent. For order 2 the s
    // derivative is out[3] and the t derivative out[1]; everything of higher order stays zero. For
    // order 0 only out[0] exists.
    out[m1] = QmgVector3d(1, 0, 0);
    out[1] = QmgVector3d(0, 1, 0);
  }
  return 0;
}

QmgInterval QmgPlane::GetOwnRange(int) const { return QmgInterval(-kQmgUnboundedParameter, kQmgUnboundedParameter); }
bool QmgPlane::IsOwnDirectionExtensible(int) const { return true; }

bool QmgPlane::GetAnalyticProjections(const QmgVector3d& q, QmgArray<QmgVector2d>* own) const {
  // The nearest own point is q with its z dropped: (3, 4, 7) gives (3, 4). It is the only
  // candidate on a plane.
  own->Append(QmgVector2d(q.m_dX, q.m_dY));
  return true;
}

uint32_t QmgPlane::ComputeBox(const QmgDomain* domain, QmgBox* box) const {
  if (box == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgDomain d = (domain == nullptr || domain->IsEmpty()) ? GetDomain() : *domain;
  if (!IsFinite(d) || d.IsEmpty() || IsUnboundedDomain(d)) return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgBox b;
  // The bits of i pick the corner, 1 for the maximum in x and 2 for the maximum in y. A plane's
  // patch is flat with straight edges, so its four corners bound it.
  for (int i = 0; i < 4; ++i) {
    QmgVector3d p;
    uint32_t status = Evaluate(QmgVector2d(i & 1 ? d.m_max.m_dX : d.m_min.m_dX, i & 2 ? d.m_max.m_dY : d.m_min.m_dY), &p);
    if (status != 0) return status;
    b.Extend(p);
  }
  *box = b;
  return 0;
}

uint32_t QmgPlane::ConvertToNurbs(const QmgDomain* domain, const QmgApproximation*,
                                  QmgCountedPtr<QmgBSplineSurface>* out) const {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgBSplineSurface>();
  QmgDomain d = (domain == nullptr || domain->IsEmpty()) ? GetDomain() : *domain;
  if (!IsFinite(d) || d.IsEmpty() || IsUnboundedDomain(d)) return QMG_FAIL(kQmgSurfaceBadArgument);
  double s0, s1, t0, t1;
  // The domain is in surface parameters, while the line and its extrusion below are built in own
  // coordinates: along x from s0 to s1, then along y from t0 to t1.
  OwnRanges(*this, d, &s0, &s1, &t0, &t1);
  RationalCurve line;
  if (!Segment(QmgVector3d(s0, 0, 0), QmgVector3d(s1, 0, 0), s0, s1, &line)) return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgCountedPtr<QmgBSplineSurface> own;
  uint32_t status = Extrude(line, QmgVector3d(0, 1, 0), t0, t1, &own);
  if (status != 0) return status;
  return Finish(*this, d, true, own, out);
}

bool QmgPlane::SerializePRC(QmgSerialization& w) const {
  // The plane's record has no exchange bit: an exchanged plane is written
  // with its x and y axes (and scales) exchanged, which is the same surface
  // with the same normal.
  QmgAxis2Placement p = m_placement;
  if (m_bSwapped) {
    std::swap(p.m_xAxis, p.m_yAxis);
    std::swap(p.m_scale.m_dX, p.m_scale.m_dY);
    // Exchanging two axes turns a right-handed frame into a left-handed one, so z is negated. Axes
    // (1, 0, 0), (0, 1, 0), (0, 0, 1) become (0, 1, 0), (1, 0, 0), (0, 0, -1), whose z is the
    // reversed normal that GetDefinition reports.
    p.m_zAxis = p.m_zAxis * -1.0;
  }
  w.WriteUnsignedInteger(86);
  WritePRCBaseInformation(w);
  w.WriteUnsignedInteger(m_uiExtendInfo);
  // The stored behaviour value was read along with the original placement, so it is not reused for
  // the exchanged one.
  WritePRCTransformation(w, p, m_bSwapped ? 0xFF : m_uiPRCBehaviour);
  WritePRCParameterization(w, false);
  return !w.HasError();
}

bool QmgPlane::ReadPRCFields(QmgDeserialization& r) {
  // Fields must be read in the order SerializePRC writes them. The leading 86 is not read here, so
  // it must already have been consumed.
  if (!ReadPRCBaseInformation(r) || !r.ReadUnsignedInteger(&m_uiExtendInfo)) return false;
  if (!ReadPRCTransformation(r, &m_placement, &m_uiPRCBehaviour)) return false;
  return ReadPRCParameterization(r, false);
}
