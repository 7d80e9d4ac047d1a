// Editing a B-spline surface: rebuilding it from a definition, exchanging
// u and v, affine reparametrisation and cutting in two.
#include <cmath>
#include <utility>

#include "geomlib/base/GxAlloc.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/nurbs/GwConstruction.h"
#include "geomlib/nurbs/GwPowerSurface.h"
#include "geomlib/nurbs/GwRecords.h"
#include "geomlib/nurbs/GwSurfaceEvaluation.h"
#include "geomlib/nurbs/GwSurfaceSegments.h"
#include "geomlib/surfaces/GxBSplineSurface.h"

namespace {

bool Usable(const GwSurface* s) { return s != nullptr && GwCheckSurfaceShape(s) == 0; }

// Maps the net by the matrix: control points one by one, the coefficients
// of a power-basis patch as the terms of its polynomial.
int TransformNet(GwSurface* s, bool power, const GxMatrix4& m) {
  // Both library calls report 0 for success, which is what Transform and CreateMirroredCopy test
  // for.
  return power ? GwTransformPowerSurface(s, m) : GwTransformSurface(s, m);
}

// A flat array of rows x columns values read row by row becomes columns
// x rows.
template <typename T>
GxTA<T> Transposed(const GxTA<T>& values, uint32_t rows, uint32_t columns) {
  GxTA<T> out;
  // A count that does not match gives an empty array. SwapUV leans on this when GetDefinition
  // returned no weights.
  if (values.GetCount() != rows * columns) return out;
  // The column index runs outermost: with 2 rows and 3 columns, the values 0 1 2 3 4 5 come out as
  // 0 3 1 4 2 5.
  for (uint32_t j = 0; j < columns; ++j)
    for (uint32_t i = 0; i < rows; ++i) out.Add(values[i * columns + j]);
  return out;
}

}  // namespace

// A complete second surface is built first and its data block then exchanged with this one's. A
// definition that is refused therefore leaves this surface unchanged and sends no event.
GxStatus GxBSplineSurface::ReplaceDefinition(uint32_t degreeU, uint32_t degreeV, const GxTA<GxVector3d>& points,
                                             const GxTA<unsigned long>& multiplicitiesU,
                                             const GxTA<unsigned long>& multiplicitiesV, const GxTA<double>& knotsU,
                                             const GxTA<double>& knotsV, const GxTA<double>* weights) {
  GxContext* context = GetContext();
  if (context == nullptr) return kGxOutOfMemory;
  GxBSplineSurface* made = nullptr;
  // The surface's own form codes: they say how the points are read.
  const GxStatus status = CreateWithMultiplicities(context, degreeU, degreeV, points, multiplicitiesU, multiplicitiesV,
                                                   knotsU, knotsV, weights, made, m_uiSurfaceForm, m_uiSecondaryForm);
  if (status != kGxSuccess) return status;
  Notify(kGxEventAboutToChange, nullptr, nullptr);
  std::swap(m_pSurface, made->m_pSurface);
  // The flag has to travel with its block, since it decides whether the block is freed. Swapping
  // the pointer alone could free a borrowed block or leak an owned one.
  std::swap(m_uiBorrowed, made->m_uiBorrowed);
  Notify(kGxEventChanged, nullptr, nullptr);
  // By now this object holds the former block together with the former flag, so deleting it
  // disposes of the old definition.
  delete made;
  return kGxSuccess;
}

// Rebuilds the surface through ReplaceDefinition, with degrees, knots and multiplicities passed in
// exchanged order and the net transposed. The closure record is turned only after that has
// succeeded, so a failure leaves it matching the old directions.
GxStatus GxBSplineSurface::SwapUV() {
  uint32_t p = 0, q = 0;
  GxTA<GxVector3d> points;
  GxTA<unsigned long> mu, mv;
  GxTA<double> ku, kv, weights;
  GxStatus status = GetDefinition(&p, &q, points, mu, mv, ku, kv, weights);
  if (status != kGxSuccess) return status;
  // The counts describe the old layout, u index as row and v index as column, so they are read
  // before the definition is replaced.
  const uint32_t n = GetControlPointCount(0), m = GetControlPointCount(1);
  const GxTA<double> w = Transposed(weights, n, m);
  status = ReplaceDefinition(q, p, Transposed(points, n, m), mv, mu, kv, ku, weights.GetCount() != 0 ? &w : nullptr);
  if (status != kGxSuccess) return status;
  if ((m_uiClosureFlags & 5) != 0) {
    const uint16_t f = m_uiClosureFlags;
    // Bits 0 and 1 trade places with bits 2 and 3, and the higher bits stay. For example 7 (bits
    // 0, 1, 2) becomes 13 (bits 2, 3, 0).
    m_uiClosureFlags = static_cast<uint16_t>((f & ~15) | ((f & 1) << 2) | ((f & 2) << 2) | ((f & 4) >> 2) |
                                             ((f & 8) >> 2));
    const GxExtent2d& e = m_oClosureExtent;
    // An inverted extent holds no range to exchange and is left alone. The constructor takes the
    // two minima first, then the two maxima.
    if (e.UMin() <= e.UMax() && e.VMin() <= e.VMax()) m_oClosureExtent = GxExtent2d(e.VMin(), e.UMin(), e.VMax(), e.UMax());
  }
  return kGxSuccess;
}

// Moves the knots linearly onto the target range and leaves the control points alone, so the shape
// stays and just its parameters change.
GxStatus GxBSplineSurface::Reparametrize(const GxExtent2d& target) {
  // A power-basis patch is evaluated at the parameters as given: new knots
  // would show another part of its polynomial.
  if (IsPowerBasis()) return GxUnsupportedOperation();
  const GxExtent2d d = GetNaturalUVDomain();
  if ((m_uiClosureFlags & 5) != 0) {
    // Inside each other both ways means equal: closure known for the whole domain holds for the
    // whole target too. Knowledge about a part of the domain would no longer fit the new
    // parameters, so it is dropped.
    if (m_oClosureExtent.IsInside(d) && d.IsInside(m_oClosureExtent)) {
      m_oClosureExtent = target;
    } else {
      m_uiClosureFlags = 0;
    }
  }
  if (m_pSurface == nullptr || m_pSurface->knotsU == nullptr || m_pSurface->knotsV == nullptr) return kGxOutOfMemory;
  Notify(kGxEventAboutToChange, nullptr, nullptr);
  const auto map = [](GwKnotVector* k, double from0, double from1, double to0, double to1) {
    // Going from [0, 2] to [10, 20] gives s = 5 and o = 10, so a knot at 1 moves to 15.
    const double s = (to1 - to0) / (from1 - from0), o = to0 - from0 * s;
    if (s == 1.0 && o == 0.0) return;
    // The field m is the index of the last knot, not the number of knots, hence the inclusive
    // bound.
    for (uint32_t i = 0; i <= k->m; ++i) k->knots[i] = s * k->knots[i] + o;
  };
  map(m_pSurface->knotsU, d.UMin(), d.UMax(), target.UMin(), target.UMax());
  map(m_pSurface->knotsV, d.VMin(), d.VMax(), target.VMin(), target.VMax());
  return kGxSuccess;
}

GxStatus GxBSplineSurface::SplitAt(GxContext* context, double t, uint32_t direction, GxBSplineSurface** lower,
                                   GxBSplineSurface** upper) const {
  if (lower == nullptr || upper == nullptr || direction > 1 || m_pSurface == nullptr) return kGxBadArgument;
  // Coefficients are not cut by knot insertion.
  if (IsPowerBasis()) return GxUnsupportedOperation();
  GwSurface *first = nullptr, *second = nullptr;
  // The library counts directions from 1: u is 1 and v is 2.
  if (GwSplitSurface(m_pSurface, t, static_cast<uint16_t>(direction + 1), &first, &second,
                     context != nullptr ? context->GetMemPool() : nullptr) != 0 ||
      first == nullptr || second == nullptr)
    return kGxBadArgument;
  GxBSplineSurface* a = new (context) GxBSplineSurface(first, 0);
  GxBSplineSurface* b = new (context) GxBSplineSurface(second, 0);
  if (a == nullptr || b == nullptr) {
    // A block whose wrapper could not be allocated has no owner and is freed by hand. The other
    // block goes with its wrapper, and deleting a null pointer does nothing.
    if (a == nullptr) GxFree(first);
    if (b == nullptr) GxFree(second);
    delete a;
    delete b;
    return kGxOutOfMemory;
  }
  *lower = a;
  *upper = b;
  for (GxBSplineSurface* piece : {a, b}) {
    // A piece that fails the check gets a second chance: it is rebuilt from its own definition and
    // checked again.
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

// Applies scaling along the frame's axes, then the frame itself, to the net in place. Null scales
// stand for 1 in each direction.
GxStatus GxBSplineSurface::Transform(const GxAxis2Placement& frame, const double* scales) {
  const GxStatus built = BuildBSplineData();
  if (built != kGxSuccess) return built;
  const double s[3] = {scales != nullptr ? scales[0] : 1.0, scales != nullptr ? scales[1] : 1.0,
                       scales != nullptr ? scales[2] : 1.0};
  GxMatrix4 m = {};
  const GxVector3d& o = frame.m_oOrigin;
  // The scaled axes form the first three columns and the origin the fourth. With unit axes, scales
  // 2, 1, 1 and origin (5, 0, 0), the point (1, 0, 0) goes to (7, 0, 0).
  for (int e = 0; e < 3; ++e) {
    m[e][0] = s[0] * (&frame.m_oX.x)[e];
    m[e][1] = s[1] * (&frame.m_oY.x)[e];
    m[e][2] = s[2] * (&frame.m_oZ.x)[e];
    m[e][3] = (&o.x)[e];
  }
  m[3][3] = 1.0;
  Notify(kGxEventAboutToChange, nullptr, nullptr);
  const int failed = TransformNet(m_pSurface, IsPowerBasis(), m);
  Notify(kGxEventChanged, nullptr, nullptr);
  return failed == 0 ? kGxSuccess : kGxBadArgument;
}

// The copy is a plain GxBSplineSurface even when this object is of a derived class, and the caller
// owns it. The output pointer is written on success only.
GxStatus GxBSplineSurface::CreateMirroredCopy(GxContext* context, const GxAxis2Placement& frame,
                                              GxBSplineSurface** copy) const {
  if (copy == nullptr) return kGxBadArgument;
  GxBSplineSurface* mirrored = new (context) GxBSplineSurface(*this);
  if (mirrored == nullptr) return kGxOutOfMemory;
  GxMatrix4 m;
  frame.GetMirrorMatrix(m);
  if (mirrored->m_pSurface == nullptr) {
    delete mirrored;
    return kGxOutOfMemory;
  }
  if (TransformNet(mirrored->m_pSurface, IsPowerBasis(), m) != 0) {
    delete mirrored;
    return kGxBadArgument;
  }
  *copy = mirrored;
  return kGxSuccess;
}

GxStatus GxBSplineSurface::TrimToUVDomain(const GxExtent2d& extent) {
  const GxExtent2d d = GetNaturalUVDomain();
  // The bounds are compared in negated form so that a NaN is refused along with an empty range.
  if (!Usable(m_pSurface) || !extent.IsInside(d) || !(extent.UMin() < extent.UMax()) ||
      !(extent.VMin() < extent.VMax()))
    return kGxBadArgument;
  // An extent that covers the whole domain succeeds before the power-basis test, as nothing has to
  // be cut.
  if (d.IsInside(extent)) return kGxSuccess;
  // Coefficients are not cut by knot insertion.
  if (IsPowerBasis()) return GxUnsupportedOperation();
  // Bounds close to a knot go onto it, so that no sliver span is made.
  double bounds[2][2] = {{extent.UMin(), extent.UMax()}, {extent.VMin(), extent.VMax()}};
  const double tol = 9.999999999999999e-05;
  for (uint32_t direction = 0; direction < 2; ++direction) {
    const GwKnotVector* k = direction == 0 ? m_pSurface->knotsU : m_pSurface->knotsV;
    double* b = bounds[direction];
    // The tolerance grows with the bound: at 3 it is 0.0004, so a knot at 3.0003 attracts it.
    const double low = (std::fabs(b[0]) + 1.0) * tol, high = (std::fabs(b[1]) + 1.0) * tol;
    for (uint32_t i = 0; i <= k->m; ++i) {
      if (std::fabs(k->knots[i] - b[0]) < low) b[0] = k->knots[i];
      if (std::fabs(k->knots[i] - b[1]) < high) b[1] = k->knots[i];
    }
  }
  // Four cuts, each on the previous one's kept part: the upper and then
  // the lower bound in u, then in v. A bound on the end of the range has
  // nothing to cut.
  GxMemPool* pool = GetContext() != nullptr ? GetContext()->GetMemPool() : nullptr;
  GwSurface* current = nullptr;
  for (uint32_t cut = 0; cut < 4; ++cut) {
    const uint32_t direction = cut / 2;
    const bool keepLower = cut % 2 == 0;
    const double t = bounds[direction][keepLower ? 1 : 0];
    const double end = keepLower ? (direction == 0 ? d.UMax() : d.VMax()) : (direction == 0 ? d.UMin() : d.VMin());
    // On the domain [0, 1] x [0, 1], trimming to [0, 0.5] x [0.25, 1] makes two cuts, u = 0.5
    // keeping the first part and v = 0.25 keeping the second. The other two bounds equal their
    // ends and are skipped.
    if (t == end) continue;
    GwSurface *first = nullptr, *second = nullptr;
    const int failed = GwSplitSurface(current != nullptr ? current : m_pSurface, t, static_cast<uint16_t>(direction + 1),
                                      &first, &second, pool);
    // Only intermediate results are freed here. The surface's own block is never in this variable,
    // so a cut that fails later leaves the surface untouched.
    if (current != nullptr) GxFree(current);
    current = nullptr;
    if (failed != 0 || first == nullptr || second == nullptr) {
      if (first != nullptr) GxFree(first);
      if (second != nullptr) GxFree(second);
      return kGxBadArgument;
    }
    current = keepLower ? first : second;
    GxFree(keepLower ? second : first);
  }
  if (current == nullptr) return kGxSuccess;
  // The cut block replaces the old one without events; the closure
  // knowledge is kept as it was.
  const uint16_t flags = m_uiClosureFlags;
  const GxExtent2d closure = m_oClosureExtent;
  // A borrowed block belongs to someone else and is just let go. The cut block is owned, so the
  // flag is cleared with it.
  GwSurface* old = m_uiBorrowed == 0 ? m_pSurface : nullptr;
  m_pSurface = current;
  m_uiBorrowed = 0;
  if (old != nullptr) GxFree(old);
  m_uiClosureFlags = flags;
  m_oClosureExtent = closure;
  return kGxSuccess;
}
