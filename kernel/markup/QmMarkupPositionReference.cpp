/*
 * Places a markup relative to another one, reached through the linked item. Surface and offset are
 * passed on from the referenced markup's position, while the point comes from stored plane
 * coordinates, from an anchor on that markup's frame, or from its own position. GetUV projects the
 * computed point into the plane and stores the result, which ComputePoint3d then prefers. As
 * references can be nested, these calls share a depth count per thread.
 */
#include "markup/QmMarkupPositionReference.h"

#include <cmath>

#include "markup/QmDimValue.h"
#include "markup/QmMarkup.h"
#include "markup/QmMarkupAnchorCodes.h"
#include "markup/QmMarkupDatum.h"
#include "markup/QmMarkupDimension.h"
#include "markup/QmMarkupGdt.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmMarkupTessData.h"

QM_CHECK_IDENTITY(QmMarkupPositionReference, QmMarkupPosition);

QmMarkupPositionReference::~QmMarkupPositionReference() = default;

namespace {

constexpr uint32_t kNoPoint = 0xFFFFFFFFu;

// References between markups come from files: a position that leads back
// to one being worked out, or a chain deeper than the limit, has no point.
thread_local int t_iReferenceDepth = 0;

// Takes one level of the count for its lifetime. A guard that was refused did not add a level and
// so gives none back; the caller must test m_bEntered before going deeper.
struct DepthGuard {
  bool m_bEntered;
  DepthGuard() : m_bEntered(t_iReferenceDepth < QmMarkupPositionReference::kMaxReferenceDepth) {
    if (m_bEntered) ++t_iReferenceDepth;
  }
  ~DepthGuard() {
    if (m_bEntered) --t_iReferenceDepth;
  }
};

uint32_t PointOfPosition(const QmMarkup& markup, QmgVector3d& point) {
  const QmMarkupPosition* position = markup.GetPosition();
  if (position == nullptr) return kNoPoint;
  return position->ComputePoint3d(point) == 0 ? 0 : kNoPoint;
}

QmgVector3d InPlane(const QmgAxis2Placement& p, double x, double y, double z) {
  return p.m_origin + p.m_xAxis * x + p.m_yAxis * y + p.m_zAxis * z;
}

}  // namespace

QmMarkup* QmMarkupPositionReference::GetReferencedMarkup() const {
  if (!m_pLinkedItem) return nullptr;
  return dynamic_cast<QmMarkup*>(m_pLinkedItem->GetTarget());
}

bool QmMarkupPositionReference::RefersToTessellatedMarkup() const {
  const QmMarkup* markup = GetReferencedMarkup();
  return markup != nullptr && markup->m_pTessellation;
}

QmgSurface* QmMarkupPositionReference::GetSurface() const {
  const QmMarkup* markup = GetReferencedMarkup();
  if (markup == nullptr || markup->GetPosition() == nullptr) return nullptr;
  DepthGuard guard;
  if (!guard.m_bEntered) return nullptr;
  return markup->GetPosition()->GetSurface();
}

double QmMarkupPositionReference::GetOffset() const {
  const QmMarkup* markup = GetReferencedMarkup();
  if (markup == nullptr || markup->GetPosition() == nullptr) return 0.0;
  DepthGuard guard;
  if (!guard.m_bEntered) return 0.0;
  return markup->GetPosition()->GetOffset();
}

const double* QmMarkupPositionReference::GetUV() const {
  // Once stored, the pair is returned without looking at the referenced markup again.
  if (m_bHasUV) return m_adUV;
  QmgVector3d point;
  if (ComputePoint3d(point) != 0) return nullptr;
  const QmgSurface* surface = GetSurface();
  if (surface == nullptr) return nullptr;
  const QmgAxis2Placement& p = surface->GetPlacement();
  const QmgVector3d d = point - p.m_origin;
  // The difference to the origin is projected on the two axes and its part along the normal is
  // dropped: origin (1, 0, 0), standard axes and point (3, 5, 2) give (2, 5).
  m_adUV[0] = d.m_dX * p.m_xAxis.m_dX + d.m_dY * p.m_xAxis.m_dY + d.m_dZ * p.m_xAxis.m_dZ;
  m_adUV[1] = d.m_dX * p.m_yAxis.m_dX + d.m_dY * p.m_yAxis.m_dY + d.m_dZ * p.m_yAxis.m_dZ;
  m_bHasUV = true;
  return m_adUV;
}

uint32_t QmMarkupPositionReference::ComputePoint3d(QmgVector3d& point) const {
  const QmMarkup* markup = GetReferencedMarkup();
  if (markup == nullptr) return kNoPoint;
  DepthGuard guard;
  if (!guard.m_bEntered) return kNoPoint;
  // GetSurface takes a level of its own on top of the guard above, so one reference can use two
  // levels of the limit at a time.
  const QmgSurface* surface = GetSurface();
  if (surface == nullptr) return PointOfPosition(*markup, point);
  if (!markup->m_pTessellation) return kNoPoint;
  const QmgAxis2Placement& plane = surface->GetPlacement();
  const double e = GetOffset();
  // The stored pair comes before box and anchor, so after a successful GetUV a change of m_iIndex
  // or m_adReferenceValues does not move the point while m_bHasUV stays set.
  if (m_bHasUV) {
    point = InPlane(plane, m_adUV[0], m_adUV[1], e);
    return 0;
  }
  QmgBox box;
  if (markup->m_pTessellation->ComputeBoundingBox(box) != 0) return PointOfPosition(*markup, point);

  const double w = markup->m_dFrameWidth;
  const double h = markup->m_dFrameHeight;
  const uint32_t code = static_cast<uint32_t>(m_iIndex);
  if (markup->m_oFrameOrigin) {
    double cx = 0.0, cy = 0.0;
    if (!QmMarkupAnchorCodes::GetAnchorPoint(code, w, h, cx, cy)) return kNoPoint;
    // The frame angle is in degrees. The anchor is turned first and then shifted by the frame
    // origin: anchor (2, 0), 90 degrees and origin (1, 1) give (1, 3).
    const double a = markup->m_dFrameAngle * 3.141592653589793 / 180.0;
    const double px = cx * std::cos(a) - cy * std::sin(a) + (*markup->m_oFrameOrigin)[0];
    const double py = cx * std::sin(a) + cy * std::cos(a) + (*markup->m_oFrameOrigin)[1];
    point = InPlane(plane, px, py, e);
    return 0;
  }

  QmgVector3d corner;
  if (const auto* dimension = dynamic_cast<const QmMarkupDimension*>(markup)) {
    const QmgVector3d centre = (box.m_min + box.m_max) * 0.5;
    // The frame is centred on the box, so its corner lies half a width and half a height back: for
    // 10 by 4, 5 along X and 2 along Y.
    corner = centre - plane.m_xAxis * (w / 2) - plane.m_yAxis * (h / 2);
    const QmDimValue* value = dimension->m_pMainValue.Get();
    // In this case, with the third text empty and the fourth filled, the corner moves back one
    // more full frame height.
    if (markup->GetBehaviourBits5To6() == 3 && value != nullptr && value->m_asTexts[2].IsEmpty() &&
        !value->m_asTexts[3].IsEmpty())
      corner = corner - plane.m_yAxis * h;
  } else if (dynamic_cast<const QmMarkupGdt*>(markup) != nullptr ||
             dynamic_cast<const QmMarkupDatum*>(markup) != nullptr) {
    QmgVector3d own;
    // Without a point of its own the markup counts as lying at the origin of space.
    if (PointOfPosition(*markup, own) != 0) own = QmgVector3d(0.0, 0.0, 0.0);
    double ax = 0.0, ay = 0.0;
    if (!QmMarkupAnchorCodes::GetAnchorPoint(markup->m_uiOptionValue, w, h, ax, ay)) return kNoPoint;
    // The markup's own point is taken as the anchor named by m_uiOptionValue, so stepping back by
    // that anchor gives the corner.
    corner = own - plane.m_xAxis * ax - plane.m_yAxis * ay;
  } else {
    return PointOfPosition(*markup, point);
  }
  // The argument is written before the last anchor test, so a caller may use it only when the
  // answer is 0.
  point = corner;
  double ax = 0.0, ay = 0.0;
  if (!QmMarkupAnchorCodes::GetAnchorPoint(code, w, h, ax, ay)) return kNoPoint;
  // Anchor and reference values add up along the plane's axes: anchor (4, 2) with values (1, -1)
  // lies 5 along X and 1 along Y from the corner.
  point = corner + plane.m_xAxis * ax + plane.m_yAxis * ay + plane.m_xAxis * m_adReferenceValues[0] +
          plane.m_yAxis * m_adReferenceValues[1];
  return 0;
}
