// Editing an offset surface: each edit is applied to the evaluation
// surface and to the owned base alike, and the distance follows the edit
// where the edit turns the base's normal over or scales it.
#include <cmath>

#include "geomlib/base/GxAxis2Placement.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "geomlib/surfaces/GxOffsetSurface.h"

namespace {

// The edits a surface of this library offers: B-spline surfaces (and the
// analytic kinds built on them) and offsets.
GxStatus SwapSurface(GxSurface& s) {
  if (s.IsKindOf(kGxClassOffsetSurface)) return static_cast<GxOffsetSurface&>(s).SwapUV();
  if (s.IsKindOf(kGxClassBSplineSurface)) return static_cast<GxBSplineSurface&>(s).SwapUV();
  return GxUnsupportedOperation();
}

GxStatus TrimSurface(GxSurface& s, const GxExtent2d& extent) {
  if (s.IsKindOf(kGxClassOffsetSurface)) return static_cast<GxOffsetSurface&>(s).TrimToUVDomain(extent);
  if (s.IsKindOf(kGxClassBSplineSurface)) return static_cast<GxBSplineSurface&>(s).TrimToUVDomain(extent);
  return GxUnsupportedOperation();
}

GxStatus SplitSurface(GxContext* context, const GxSurface& s, double t, uint32_t direction, GxSurface** lower,
                      GxSurface** upper) {
  *lower = *upper = nullptr;
  GxStatus status = GxUnsupportedOperation();
  if (s.IsKindOf(kGxClassOffsetSurface)) {
    GxOffsetSurface *a = nullptr, *b = nullptr;
    status = static_cast<const GxOffsetSurface&>(s).SplitAt(context, t, direction, &a, &b);
    *lower = a, *upper = b;
  } else if (s.IsKindOf(kGxClassBSplineSurface)) {
    GxBSplineSurface *a = nullptr, *b = nullptr;
    status = static_cast<const GxBSplineSurface&>(s).SplitAt(context, t, direction, &a, &b);
    *lower = a, *upper = b;
  }
  if (status == kGxSuccess && (*lower == nullptr || *upper == nullptr)) status = kGxOutOfMemory;
  if (status != kGxSuccess) {
    delete *lower;
    delete *upper;
    *lower = *upper = nullptr;
  }
  return status;
}

GxStatus MirrorSurface(GxContext* context, const GxSurface& s, const GxAxis2Placement& frame, GxSurface** copy) {
  *copy = nullptr;
  GxStatus status = GxUnsupportedOperation();
  if (s.IsKindOf(kGxClassOffsetSurface)) {
    GxOffsetSurface* made = nullptr;
    status = static_cast<const GxOffsetSurface&>(s).CreateMirroredCopy(context, frame, &made);
    *copy = made;
  } else if (s.IsKindOf(kGxClassBSplineSurface)) {
    GxBSplineSurface* made = nullptr;
    status = static_cast<const GxBSplineSurface&>(s).CreateMirroredCopy(context, frame, &made);
    *copy = made;
  }
  if (status == kGxSuccess && *copy == nullptr) status = kGxOutOfMemory;
  return status;
}

}  // namespace

GxStatus GxOffsetSurface::Transform(const GxAxis2Placement& frame, const double* scales) {
  if (m_pBase == nullptr) return kGxBadArgument;
  // A shared base is never edited; a scale that differs between the axes
  // makes no offset surface.
  if (!m_ownsBase || !GxIsUniformScale(scales)) return kGxBadArgument;
  GxStatus status = kGxSuccess;
  if (m_pEval != nullptr && (status = m_pEval->Transform(frame, scales)) != kGxSuccess) return status;
  if ((status = m_pBase->Transform(frame, scales)) != kGxSuccess) return status;
  // A uniform scale s keeps the normal's sense and scales the distance.
  if (scales != nullptr) m_distance *= scales[0];
  return kGxSuccess;
}

GxStatus GxOffsetSurface::SwapUV() {
  if (m_pBase == nullptr || !m_ownsBase) return kGxBadArgument;
  GxStatus status = kGxSuccess;
  if (m_pEval != nullptr && (status = SwapSurface(*m_pEval)) != kGxSuccess) return status;
  if ((status = SwapSurface(*m_pBase)) != kGxSuccess) return status;
  // Sv x Su is the other normal: the same points lie at the other distance.
  m_distance = -m_distance;
  return kGxSuccess;
}

GxStatus GxOffsetSurface::ReverseDirection(uint32_t direction) {
  if (m_pBase == nullptr || !m_ownsBase) return kGxBadArgument;
  GxStatus status = kGxSuccess;
  if (m_pEval != nullptr && (status = m_pEval->ReverseDirection(direction)) != kGxSuccess) return status;
  if ((status = m_pBase->ReverseDirection(direction)) != kGxSuccess) return status;
  m_distance = -m_distance;
  return kGxSuccess;
}

GxStatus GxOffsetSurface::TrimToUVDomain(const GxExtent2d& extent) {
  if (m_pBase == nullptr || !m_ownsBase) return kGxBadArgument;
  GxStatus status = kGxSuccess;
  if (m_pEval != nullptr && (status = TrimSurface(*m_pEval, extent)) != kGxSuccess) return status;
  return TrimSurface(*m_pBase, extent);
}

GxStatus GxOffsetSurface::SplitAt(GxContext* context, double t, uint32_t direction, GxOffsetSurface** lower,
                                  GxOffsetSurface** upper) const {
  if (m_pBase == nullptr || lower == nullptr || upper == nullptr) return kGxBadArgument;
  GxSurface *a = nullptr, *b = nullptr, *evalA = nullptr, *evalB = nullptr;
  GxStatus status = SplitSurface(context, *m_pBase, t, direction, &a, &b);
  if (status != kGxSuccess) return status;
  if (m_pEval != nullptr && (status = SplitSurface(context, *m_pEval, t, direction, &evalA, &evalB)) != kGxSuccess) {
    delete a;
    delete b;
    return status;
  }
  auto* first = new (context) GxOffsetSurface(a, m_distance, true, m_strictDomain);
  auto* second = new (context) GxOffsetSurface(b, m_distance, true, m_strictDomain);
  if (first == nullptr || second == nullptr) {
    if (first == nullptr) delete a;
    if (second == nullptr) delete b;
    delete first;
    delete second;
    delete evalA;
    delete evalB;
    return kGxOutOfMemory;
  }
  first->m_pEval = evalA;
  second->m_pEval = evalB;
  *lower = first;
  *upper = second;
  return kGxSuccess;
}

GxStatus GxOffsetSurface::CreateMirroredCopy(GxContext* context, const GxAxis2Placement& frame,
                                             GxOffsetSurface** copy) const {
  if (m_pBase == nullptr || copy == nullptr) return kGxBadArgument;
  GxSurface *base = nullptr, *eval = nullptr;
  GxStatus status = MirrorSurface(context, *m_pBase, frame, &base);
  if (status != kGxSuccess) return status;
  if (m_pEval != nullptr && (status = MirrorSurface(context, *m_pEval, frame, &eval)) != kGxSuccess) {
    delete base;
    return status;
  }
  // A reflection turns the normal over: the mirror image of the offset lies
  // at the other distance from the mirrored base.
  auto* made = new (context) GxOffsetSurface(base, -m_distance, true, m_strictDomain);
  if (made == nullptr) {
    delete base;
    delete eval;
    return kGxOutOfMemory;
  }
  made->m_pEval = eval;
  *copy = made;
  return kGxSuccess;
}
