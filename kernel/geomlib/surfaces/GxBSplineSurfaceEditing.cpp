// Editing a B-spline surface: rebuilding it from a definition, exchanging
// u and v, affine reparametrisation and cutting in two.
#include <cmath>
#include <utility>

#include "geomlib/base/GxAlloc.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/nurbs/GwSurfaceSegments.h"
#include "geomlib/surfaces/GxBSplineSurface.h"

namespace {

// A flat array of rows x columns values read row by row becomes columns
// x rows.
template <typename T>
GxTA<T> Transposed(const GxTA<T>& values, uint32_t rows, uint32_t columns) {
  GxTA<T> out;
  if (values.GetCount() != rows * columns) return out;
  for (uint32_t j = 0; j < columns; ++j)
    for (uint32_t i = 0; i < rows; ++i) out.Add(values[i * columns + j]);
  return out;
}

}  // namespace

GxStatus GxBSplineSurface::ReplaceDefinition(uint32_t degreeU, uint32_t degreeV, const GxTA<GxVector3d>& points,
                                             const GxTA<unsigned long>& multiplicitiesU,
                                             const GxTA<unsigned long>& multiplicitiesV, const GxTA<double>& knotsU,
                                             const GxTA<double>& knotsV, const GxTA<double>* weights) {
  GxContext* context = GetContext();
  if (context == nullptr) return kGxOutOfMemory;
  GxBSplineSurface* made = nullptr;
  const GxStatus status = CreateWithMultiplicities(context, degreeU, degreeV, points, multiplicitiesU, multiplicitiesV,
                                                   knotsU, knotsV, weights, made);
  if (status != kGxSuccess) return status;
  Notify(kGxEventAboutToChange, nullptr, nullptr);
  std::swap(m_pSurface, made->m_pSurface);
  std::swap(m_uiBorrowed, made->m_uiBorrowed);
  Notify(kGxEventChanged, nullptr, nullptr);
  delete made;
  return kGxSuccess;
}

GxStatus GxBSplineSurface::SwapUV() {
  uint32_t p = 0, q = 0;
  GxTA<GxVector3d> points;
  GxTA<unsigned long> mu, mv;
  GxTA<double> ku, kv, weights;
  GxStatus status = GetDefinition(&p, &q, points, mu, mv, ku, kv, weights);
  if (status != kGxSuccess) return status;
  const uint32_t n = GetControlPointCount(0), m = GetControlPointCount(1);
  const GxTA<double> w = Transposed(weights, n, m);
  status = ReplaceDefinition(q, p, Transposed(points, n, m), mv, mu, kv, ku, weights.GetCount() != 0 ? &w : nullptr);
  if (status != kGxSuccess) return status;
  if ((m_uiClosureFlags & 5) != 0) {
    const uint16_t f = m_uiClosureFlags;
    m_uiClosureFlags = static_cast<uint16_t>((f & ~15) | ((f & 1) << 2) | ((f & 2) << 2) | ((f & 4) >> 2) |
                                             ((f & 8) >> 2));
    const GxExtent2d& e = m_oClosureExtent;
    if (e.UMin() <= e.UMax() && e.VMin() <= e.VMax()) m_oClosureExtent = GxExtent2d(e.VMin(), e.UMin(), e.VMax(), e.UMax());
  }
  return kGxSuccess;
}

GxStatus GxBSplineSurface::Reparametrize(const GxExtent2d& target) {
  const GxExtent2d d = GetNaturalUVDomain();
  if ((m_uiClosureFlags & 5) != 0) {
    if (m_oClosureExtent.IsInside(d) && d.IsInside(m_oClosureExtent)) {
      m_oClosureExtent = target;
    } else {
      m_uiClosureFlags = 0;
    }
  }
  if (m_pSurface == nullptr || m_pSurface->knotsU == nullptr || m_pSurface->knotsV == nullptr) return kGxOutOfMemory;
  Notify(kGxEventAboutToChange, nullptr, nullptr);
  const auto map = [](GwKnotVector* k, double from0, double from1, double to0, double to1) {
    const double s = (to1 - to0) / (from1 - from0), o = to0 - from0 * s;
    if (s == 1.0 && o == 0.0) return;
    for (uint32_t i = 0; i <= k->m; ++i) k->knots[i] = s * k->knots[i] + o;
  };
  map(m_pSurface->knotsU, d.UMin(), d.UMax(), target.UMin(), target.UMax());
  map(m_pSurface->knotsV, d.VMin(), d.VMax(), target.VMin(), target.VMax());
  return kGxSuccess;
}

GxStatus GxBSplineSurface::SplitAt(GxContext* context, double t, uint32_t direction, GxBSplineSurface** lower,
                                   GxBSplineSurface** upper) const {
  if (lower == nullptr || upper == nullptr || direction > 1 || m_pSurface == nullptr) return kGxBadArgument;
  GwSurface *first = nullptr, *second = nullptr;
  if (GwSplitSurface(m_pSurface, t, static_cast<uint16_t>(direction + 1), &first, &second,
                     context != nullptr ? context->GetMemPool() : nullptr) != 0 ||
      first == nullptr || second == nullptr)
    return kGxBadArgument;
  GxBSplineSurface* a = new (context) GxBSplineSurface(first, 0);
  GxBSplineSurface* b = new (context) GxBSplineSurface(second, 0);
  if (a == nullptr || b == nullptr) {
    if (a == nullptr) GxFree(first);
    if (b == nullptr) GxFree(second);
    delete a;
    delete b;
    return kGxOutOfMemory;
  }
  *lower = a;
  *upper = b;
  for (GxBSplineSurface* piece : {a, b}) {
    if (piece->PassesValidityCheck(1, nullptr)) continue;
    uint32_t p = 0, q = 0;
    GxTA<GxVector3d> points;
    GxTA<unsigned long> mu, mv;
    GxTA<double> ku, kv, weights;
    if (piece->GetDefinition(&p, &q, points, mu, mv, ku, kv, weights) != kGxSuccess ||
        piece->ReplaceDefinition(p, q, points, mu, mv, ku, kv, weights.GetCount() != 0 ? &weights : nullptr) !=
            kGxSuccess ||
        !piece->PassesValidityCheck(1, nullptr))
      return kGxBadArgument;
  }
  return kGxSuccess;
}
