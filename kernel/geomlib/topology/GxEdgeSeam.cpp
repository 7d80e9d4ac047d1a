// Whether an edge is a seam of a closed surface: two of its uses lie in
// faces on the surface at different places of its parameter plane.
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"

GxStatus GxEdge::IsSeamOnSurface(const GxSurface* surface) {
  if (surface == nullptr) return 0;
  const GxExtent2d domain = surface->GetNaturalUVDomain();
  if (surface->IsClosedInDirection(domain, 0, nullptr) != 1 && surface->IsClosedInDirection(domain, 1, nullptr) != 1)
    return 0;
  GxTA<GxEdgeuse*> uses;
  if (GetEdgeuses(uses) != kGxSuccess) return 0;
  GxEdgeuse* found[2] = {nullptr, nullptr};
  uint32_t count = 0;
  for (uint32_t i = 0; i < uses.GetCount(); i += 2) {
    GxFace* face = uses[i]->GetFace();
    if (face == nullptr || face->GetSurface() != surface) continue;
    if (count == 2) return 0;
    found[count++] = uses[i];
  }
  if (count != 2) return 0;
  GxVector3d a, b;
  GxStatus status = found[0]->Evaluate(0.5, true, &a, nullptr);
  if (status == kGxSuccess) status = found[1]->Evaluate(0.5, true, &b, nullptr);
  if (status != kGxSuccess) return status;
  return (a - b).SquaredLength() > 1e-24 ? 1 : 0;
}
