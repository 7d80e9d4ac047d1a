/*
 * Shifts are made on a clone: the current parameter domain is read, offset per direction and set
 * on a fresh copy, so the original surface object is not edited. CentreSurfaceOnUVCurves only
 * chooses the two offsets and hands them to ShiftSurfaceParameters, which installs the clone in
 * the face. MakeShiftedSurfaceCopy stops before that step and leaves the use of the clone to its
 * caller.
 */
#include "topology/tools/QmFaceSeamShift.h"

#include "qmkgeom/QmgSurface.h"
#include "topology/QmFace.h"
#include "topology/tools/QmFaceSplitUnit.h"
#include "topology/tools/QmToolStatus.h"
#include "topology/tools/QmToolUVDomain.h"
#include "topology/tools/QmUVCurvesInsideDomain.h"

namespace {

namespace dom = qm::tooldomain;

uint32_t Fail(uint32_t status, int32_t line) { return QmToolTrace(status, kQmFaceSplitUnit, line); }

// The domain moved by the selected shifts.
QmgDomain Shifted(const QmgDomain& domain, bool inU, bool inV, const double shift[2]) {
  // A direction that is not selected moves by zero, so its entry in shift is ignored whatever it
  // holds.
  const double du = inU ? shift[0] : 0.0;
  const double dv = inV ? shift[1] : 0.0;
  return QmgDomain(domain.m_min.m_dX + du, domain.m_min.m_dY + dv, domain.m_max.m_dX + du, domain.m_max.m_dY + dv);
}

// A copy of the surface holding the domain.
uint32_t CopyWithDomain(const QmgSurface& surface, const QmgDomain& domain, QmgCountedPtr<QmgSurface>& out) {
  QmgCountedPtr<QmgSurface> copy;
  // A clone call that reports success but yields no object becomes an out-of-memory status, so
  // callers need to test only the status.
  if (const uint32_t status = surface.Clone(&copy); status != 0 || !copy)
    return Fail(status != 0 ? status : kQmToolOutOfMemory, __LINE__);
  // The domain is set while the copy is still local; out is assigned only once both steps have
  // succeeded.
  if (const uint32_t status = copy->SetUVDomain(domain); status != 0) return Fail(status, __LINE__);
  out = copy;
  return 0;
}

}  // namespace

namespace QmKernelTools {

uint32_t CentreSurfaceOnUVCurves(QmFace& face, bool closedU, bool closedV, bool& reparametrised) {
  reparametrised = false;
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr || !(closedU || closedV) || !face.HasAllUVCurves(false)) return 0;
  const QmgDomain domain = surface->GetDomain();
  const double du = dom::Width(domain, true), dv = dom::Width(domain, false);
  double shift[2] = {du / 5.0, dv / 5.0};

  QmgDomain box;
  if (!ComputeUVCurvesBox(face, box)) return Fail(kQmToolRefused, __LINE__);
  // The free part is split evenly around the box. For a domain [0, 10] and a box [2, 6] it is 6,
  // so the shift is (2 - 0) - 3 = -1 and the domain becomes [-1, 9], with 3 free on either side.
  if (closedU && dom::Width(box, true) < du)
    shift[0] = (box.m_min.m_dX - domain.m_min.m_dX) - (du - dom::Width(box, true)) * 0.5;
  if (closedV && dom::Width(box, false) < dv)
    shift[1] = (box.m_min.m_dY - domain.m_min.m_dY) - (dv - dom::Width(box, false)) * 0.5;

  if (const uint32_t status = ShiftSurfaceParameters(face, closedU, closedV, shift); status != 0)
    return Fail(status, __LINE__);
  reparametrised = true;
  return 0;
}

uint32_t ShiftSurfaceParameters(QmFace& face, bool inU, bool inV, const double shift[2]) {
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr) return Fail(kQmToolMissing, __LINE__);
  const QmgDomain moved = Shifted(surface->GetDomain(), inU, inV, shift);
  QmgCountedPtr<QmgSurface> copy;
  if (const uint32_t status = CopyWithDomain(*surface, moved, copy); status != 0) return Fail(status, __LINE__);
  face.SetSurface(copy.Get());
  // The face's own domain is the copy's: it is stored empty.
  face.SetUVDomain(copy->GetDomain());
  return 0;
}

uint32_t MakeShiftedSurfaceCopy(const QmFace& face, bool inU, bool inV, const double shift[2],
                                QmgCountedPtr<QmgSurface>& surface, QmgDomain& domain) {
  // Released before any check, so a failure leaves surface null, while domain is written only at
  // the end.
  surface.Reset();
  if (face.GetSurface() == nullptr) return Fail(kQmToolMissing, __LINE__);
  QmgDomain faceDomain;
  // Starts from the face's domain, whereas ShiftSurfaceParameters starts from the surface's.
  const QmgDomain moved = Shifted(face.GetUVDomain(faceDomain), inU, inV, shift);
  if (const uint32_t status = CopyWithDomain(*face.GetSurface(), moved, surface); status != 0)
    return Fail(status, __LINE__);
  domain = moved;
  return 0;
}

}  // namespace QmKernelTools
