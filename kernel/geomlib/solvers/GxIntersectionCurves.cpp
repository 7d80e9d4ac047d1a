/*
 * Keeps five parallel arrays in step, where index i in each describes one intersection curve. The
 * arrays hold plain pointers, so each removal deletes the curves itself before dropping their
 * slots, and Add rolls all arrays back together if one fails to grow.
 */
#include "geomlib/solvers/GxIntersectionCurves.h"

#include "geomlib/curves/GxCurve.h"

// Each array is checked against its own count, so a shorter one is neither read nor cut past its
// end. A count at or above the size changes nothing.
void GxIntersectionCurves::CutTo(uint32_t count) {
  for (uint32_t i = count; i < curves.GetCount(); ++i) delete curves[i];
  for (uint32_t i = count; i < uv1.GetCount(); ++i) delete uv1[i];
  for (uint32_t i = count; i < uv2.GetCount(); ++i) delete uv2[i];
  if (count < curves.GetCount()) curves.RemoveAt(count, curves.GetCount() - count);
  if (count < uv1.GetCount()) uv1.RemoveAt(count, uv1.GetCount() - count);
  if (count < uv2.GetCount()) uv2.RemoveAt(count, uv2.GetCount() - count);
  if (count < kinds.GetCount()) kinds.RemoveAt(count, kinds.GetCount() - count);
  if (count < tolerances.GetCount()) tolerances.RemoveAt(count, tolerances.GetCount() - count);
}

void GxIntersectionCurves::RemoveEntry(uint32_t i) {
  GxTA<GxCurve*>* arrays[3] = {&curves, &uv1, &uv2};
  for (GxTA<GxCurve*>* a : arrays) {
    if (i >= a->GetCount()) continue;
    delete (*a)[i];
    a->RemoveAt(i);
  }
  if (i < kinds.GetCount()) kinds.RemoveAt(i);
  if (i < tolerances.GetCount()) tolerances.RemoveAt(i);
}

void GxIntersectionCurves::Clear() {
  CutTo(0);
  curves.SetSize(0);
  uv1.SetSize(0);
  uv2.SetSize(0);
  kinds.SetSize(0);
  tolerances.SetSize(0);
}

GxStatus GxIntersectionCurves::Add(GxCurve* curve, GxCurve* onFirst, GxCurve* onSecond, GxTsectCurveType kind,
                                   double tolerance) {
  const uint32_t n = curves.GetCount();
  curves.Add(curve);
  uv1.Add(onFirst);
  uv2.Add(onSecond);
  kinds.Add(kind);
  tolerances.Add(tolerance);
  // Growth failure is read from the counts. With n = 3 and only uv2 failing, the others hold 4
  // entries and are cut back to 3.
  if (curves.GetCount() == n + 1 && uv1.GetCount() == n + 1 && uv2.GetCount() == n + 1 &&
      kinds.GetCount() == n + 1 && tolerances.GetCount() == n + 1)
    return kGxSuccess;
  // Back to n entries; the new curves are deleted whichever arrays took them.
  if (curves.GetCount() > n) curves.RemoveAt(n, curves.GetCount() - n);
  if (uv1.GetCount() > n) uv1.RemoveAt(n, uv1.GetCount() - n);
  if (uv2.GetCount() > n) uv2.RemoveAt(n, uv2.GetCount() - n);
  if (kinds.GetCount() > n) kinds.RemoveAt(n, kinds.GetCount() - n);
  if (tolerances.GetCount() > n) tolerances.RemoveAt(n, tolerances.GetCount() - n);
  // The slots are gone by now, so no array keeps a dangling pointer; deleting a null parameter
  // curve does nothing.
  delete curve;
  delete onFirst;
  delete onSecond;
  return kGxOutOfMemory;
}
