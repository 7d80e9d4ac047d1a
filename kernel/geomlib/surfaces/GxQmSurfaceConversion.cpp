// The B-spline form of an adapter surface: the kernel side converts one
// kernel box, and the result is given the library's parameterisation and
// placement.
#include <cmath>
#include <utility>

#include "geomlib/surfaces/GxBSplineSurface.h"
#include "geomlib/surfaces/GxQmSurface.h"

namespace {

// The limit grows with the lower bound: 1e-12 for a box starting at 0, about 1e-9 for one starting
// at 999. One thin direction is enough. The width is taken without sign, so an inverted box with a
// real width does not count as thin.
bool stDegenerate(const GxQmKernelBox& box) {
  return std::fabs(box.first.m_dMax - box.first.m_dMin) < (std::fabs(box.first.m_dMin) + 1.0) * 1e-12 ||
         std::fabs(box.second.m_dMax - box.second.m_dMin) < (std::fabs(box.second.m_dMin) + 1.0) * 1e-12;
}

// Reverses the direction (0 u, 1 v) of the B-spline surface: the knots
// mirrored within their range, the net read backwards along it.
GxStatus stReverse(GxBSplineSurface& surface, uint32_t direction) {
  uint32_t degreeU = 0, degreeV = 0;
  GxTA<GxVector3d> points;
  GxTA<unsigned long> multU, multV;
  GxTA<double> knotsU, knotsV, weights;
  GxStatus status = surface.GetDefinition(&degreeU, &degreeV, points, multU, multV, knotsU, knotsV, weights);
  if (status != kGxSuccess) return status;
  GxTA<double>& knots = direction == 0 ? knotsU : knotsV;
  GxTA<unsigned long>& mult = direction == 0 ? multU : multV;
  const uint32_t nk = knots.GetCount();
  if (nk < 2) return kGxBadArgument;
  const double a = knots[0], b = knots[nk - 1];
  // Each multiplicity travels with its knot. The swap leaves the values descending and the
  // mirroring below restores ascending order over the same range: 0, 1, 4 becomes 4, 1, 0 and then
  // 0, 3, 4.
  for (uint32_t i = 0; i < nk / 2; ++i) {
    std::swap(knots[i], knots[nk - 1 - i]);
    std::swap(mult[i], mult[nk - 1 - i]);
  }
  for (uint32_t i = 0; i < nk; ++i) knots[i] = a + b - knots[i];
  // Control points per direction are the multiplicity sum less degree + 1: degree 3 with
  // multiplicities 4, 1, 4 gives 9 - 4 = 5. The check against the net size keeps the index
  // arithmetic below within the array.
  uint32_t countU = 0, countV = 0;
  for (uint32_t i = 0; i < multU.GetCount(); ++i) countU += multU[i];
  for (uint32_t i = 0; i < multV.GetCount(); ++i) countV += multV[i];
  countU -= degreeU + 1;
  countV -= degreeV + 1;
  if (points.GetCount() != countU * countV) return kGxBadArgument;
  const bool rational = weights.GetCount() == points.GetCount();
  const auto at = [countV](uint32_t i, uint32_t j) { return i * countV + j; };
  for (uint32_t i = 0; i < countU; ++i)
    for (uint32_t j = 0; j < countV; ++j) {
      const uint32_t ri = direction == 0 ? countU - 1 - i : i, rj = direction == 0 ? j : countV - 1 - j;
      // The loops reach both members of a mirrored pair, so only the lower index swaps; a second
      // swap would undo the first. A middle row or column is its own mirror and stays.
      if (at(i, j) >= at(ri, rj)) continue;
      std::swap(points[at(i, j)], points[at(ri, rj)]);
      if (rational) std::swap(weights[at(i, j)], weights[at(ri, rj)]);
    }
  // The edits so far were made on local arrays, so the earlier error returns leave the surface as
  // it was.
  return surface.ReplaceDefinition(degreeU, degreeV, points, multU, multV, knotsU, knotsV,
                                   rational ? &weights : nullptr);
}

}  // namespace

void GxQmSurface::DropDegenerateBoxes(GxTA<GxQmKernelBox>& boxes, GxTA<uint32_t>& kinds) {
  if (boxes.GetCount() == 2) {
    const bool first = stDegenerate(boxes[0]), second = stDegenerate(boxes[1]);
    // Both thin or both sound gives no ground for choosing one, so the list stays as it is.
    if (first == second) return;
    // Two boxes come from a single split, so with one box left no split direction remains.
    kinds.SetSize(0);
    boxes.RemoveAt(first ? 0 : 1, 1);
    return;
  }
  if (boxes.GetCount() != 4) return;
  // Boxes 0 and 1 form one pair, 2 and 3 the other. A thin piece in both pairs makes the flags
  // equal and nothing is removed.
  const bool low = stDegenerate(boxes[0]) || stDegenerate(boxes[1]);
  const bool high = stDegenerate(boxes[2]) || stDegenerate(boxes[3]);
  if (low == high) return;
  boxes.RemoveAt(low ? 0 : 2, 2);
  // The first kernel direction is no longer split.
  for (uint32_t i = 0; i < kinds.GetCount(); ++i)
    if (kinds[i] == 0) {
      kinds.RemoveAt(i, 1);
      break;
    }
}

GxStatus GxQmSurface::ConvertToBSpline(GxContext* context, const GxExtent2d* extent,
                                       const GxQmApproximationParams& options, GxBSplineSurface** surface,
                                       double* error) const {
  if (surface == nullptr) return kGxBadArgument;
  *surface = nullptr;
  if (!m_oMap.HasMaps()) return kGxOutOfMemory;
  // The same extent selects the kernel box and later sets the parameter range of the result, so
  // both ends agree.
  const GxExtent2d target = extent != nullptr ? *extent : GetNaturalUVDomain();
  GxTA<GxQmKernelBox> boxes;
  GxTA<uint32_t> kinds;
  GxStatus status = m_oMap.DomainToKernel(target, boxes, true, &kinds);
  if (status != kGxSuccess) return status;
  DropDegenerateBoxes(boxes, kinds);
  // With scales (2, 2, 2) the factor is 0.5: a library tolerance of 0.01 is passed as 0.005, and a
  // kernel error of 0.004 is reported as 0.008.
  const double factor = ModelToKernelFactor();
  GxQmApproximationParams kernelOptions = options;
  kernelOptions.m_dTolerance *= factor;
  // This also catches an extent that makes no box at all.
  if (boxes.GetCount() != 1) return kGxBadArgument;
  GxBSplineSurface* made = nullptr;
  double kernelError = 0.0;
  status = ConvertKernelToBSpline(context, boxes[0], kernelOptions, &made, &kernelError);
  // Kept apart from other failures so that a caller can tell an unsupported conversion from one
  // that failed.
  if (status == kGxNotAvailable) {
    delete made;
    return status;
  }
  if (status != kGxSuccess || made == nullptr) {
    delete made;
    return kGxOutOfMemory;
  }
  // The library's orientation, order and parameters, then its space.
  for (uint32_t k = 0; k < 2 && status == kGxSuccess; ++k)
    if (m_oMap.IsReversed(k)) status = stReverse(*made, k);
  // The reversals come first because they address the directions as the kernel side delivered
  // them; after a swap the same index would name the other one. Reparametrising follows the swap
  // because the target is in library (u, v) order.
  if (status == kGxSuccess && m_oMap.IsSwapped()) status = made->SwapUV();
  if (status == kGxSuccess) status = made->Reparametrize(target);
  if (status == kGxSuccess && m_pTransformation != nullptr)
    status = made->Transform(m_pTransformation->m_oFrame, m_pTransformation->m_adScales);
  // Until it is handed over at the end, the new surface belongs to this method, so a failed step
  // must delete it; the caller's pointer is still null from the start.
  if (status != kGxSuccess) {
    delete made;
    return status;
  }
  *surface = made;
  if (error != nullptr) *error = kernelError / factor;
  return kGxSuccess;
}

GxStatus GxQmSurface::ApproximateByBSpline(GxContext* context, const GxExtent2d* extent,
                                           const GxQmApproximationParams* parameters, GxBSplineSurface** surface,
                                           void** auxiliary) const {
  if (auxiliary != nullptr) *auxiliary = nullptr;
  if (surface == nullptr) return kGxBadArgument;
  *surface = nullptr;
  if (parameters == nullptr) return kGxBadArgument;
  double error = 0.0;
  return ConvertToBSpline(context, extent, *parameters, surface, &error);
}
