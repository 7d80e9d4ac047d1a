/*
 * Small helpers through which a host lists a B-rep's faces, converts an entity's curve and deletes
 * library objects. The first two turn failures and exceptions into -1.
 */
#include "zrlibwrapper/QmGxHostHelpers.h"

#include "geomlib/adapters/GxQmgCurveConversion.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxOwningTopology.h"
#include "qmkgeom/QmgCurve.h"
#include "topology/KernelTopologyInterfaces.h"

int32_t CollectGxBrepFaces(const GxBrep* brep, QmTArray<GxFace*>& faces) {
  // Emptied before the checks, so a failed call leaves no faces from an earlier one.
  faces.m_uiCount = 0;
  if (brep == nullptr || brep->GetFaceList() == nullptr) return -1;
  try {
    GxTA<GxFace*> listed;
    if (brep->GetFaceList()->GetChildrenAs(listed) != kGxSuccess) return -1;
    faces.SetCapacity(listed.GetCount());
    for (uint32_t i = 0; i < listed.GetCount(); ++i) faces.Append(listed[i]);
    return 0;
  } catch (...) {
    faces.m_uiCount = 0;
    return -1;
  }
}

int32_t ConvertEntityCurveToGx(const Kernel::Topology::IEdge* entity, GxCurve** out) {
  if (out == nullptr) return -1;
  *out = nullptr;
  if (entity == nullptr || entity->GetCurve() == nullptr) return -1;
  try {
    // The conversion leaves nothing in out when it fails.
    const QmgCountedPtr<QmgCurve> curve(entity->GetCurve());
    // The counted pointer keeps its hold on the curve until the conversion returns. Success needs
    // both a good status and an object.
    return ConvertKernelCurveToGx(curve, true, out) == kGxConvOk && *out != nullptr ? 0 : -1;
  } catch (...) {
    return -1;
  }
}

// Null is accepted, since deleting a null pointer does nothing.
int32_t DeleteGxObject(GxObject* object) {
  delete object;
  return 0;
}
