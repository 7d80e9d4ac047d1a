/*
 * Cuts a geometry-library B-rep with a plane and hands the resulting kernel curves to the caller.
 * The caller's id map is copied into the library's own map type, the section reads and extends
 * that copy, and its entries are then written back for the next call. The section's status is held
 * until curves and ids have been passed on, so a failed section still delivers what it made.
 */
#include "zrlibwrapper/SectionGxBrepByPlane.h"

#include "base/QmMapPtrToPtr.h"
#include "geomlib/adapters/GxQmgValueConversion.h"
#include "geomlib/base/GxMapPtrToPtr.h"
#include "geomlib/section/SectionGxBrepFaces.h"
#include "geomlib/topology/GxBrep.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgCurve.h"

namespace {

constexpr const char16_t* kSource = u"zrlibwrapper/SectionGxBrepByPlane";

int32_t Fail(uint32_t status, int32_t line) {
  QmKGeomTraceError(status, kSource, line, 0);
  return -1;
}

}  // namespace

int32_t SectionGxBrepByPlane(const GxBrep* brep, const double point[3], const double normal[3], double factor,
                             double angle, QmMapPtrToPtr* sourceIds, QmTArray<QmgCurve*>* output) {
  if (brep == nullptr || point == nullptr || normal == nullptr || sourceIds == nullptr || output == nullptr)
    return Fail(200, __LINE__);
  // The ids already output, in the library's map for the section, and
  // the ones it adds back into the caller's.
  GxMapPtrToPtr ids;
  if (!sourceIds->IsEmpty()) {
    QmMapPtrToPtr::Position position = sourceIds->GetStartPosition();
    while (position != nullptr) {
      void* key = nullptr;
      void* value = nullptr;
      sourceIds->GetNextAssoc(position, key, value);
      ids[key] = value;
    }
  }
  QmgArray<QmgCurve*> curves;
  const uint32_t status =
      SectionGxBrepFaces(*brep, GxBridgeContext(), GxVector3d{point[0], point[1], point[2]},
                         GxVector3d{normal[0], normal[1], normal[2]}, factor * brep->GetTolerance(), angle, ids, curves);
  // Counts the curves that output already holds. It lives outside the try so that the handler
  // releases only the rest, starting with the one whose Append threw.
  uint32_t handed = 0;
  try {
    for (; handed < curves.Count(); ++handed) output->Append(curves[handed]);
  } catch (...) {
    for (; handed < curves.Count(); ++handed) QmgCountedObject::Release(curves[handed]);
    curves.Clear();
    return Fail(1006, __LINE__);
  }
  curves.Clear();
  if (ids.GetCount() != 0) {
    // kStart is a non-null marker, so the loop would be entered even for an empty map; the count
    // test above prevents that.
    GxMapPtrToPtr::Assoc* position = GxMapPtrToPtr::kStart;
    while (position != nullptr) {
      void* key = nullptr;
      void* value = nullptr;
      ids.GetNextAssoc(position, key, value);
      sourceIds->SetAt(key, value);
    }
  }
  return status == kGxSuccess ? 0 : Fail(status, __LINE__);
}
