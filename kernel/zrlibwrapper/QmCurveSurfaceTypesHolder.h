#pragma once
// QmCurveSurfaceTypesHolder: counted copies of the kind lists of a
// copy-and-convert request (QmCopyAndConvertOptions), so that B-reps built
// for the request can be compared with later requests after the caller's
// own lists are gone. A list the options do not point to stays empty.
#include "base/QmKernelExport.h"
#include "qmkgeom/QmgCountedObject.h"
#include "qmkgeom/QmgTypeList.h"

struct QmCopyAndConvertOptions;

class QM_KERNEL_API QmCurveSurfaceTypesHolder : public QmgCountedObject {
 public:
  QmCurveSurfaceTypesHolder() = default;
  // The curve, surface and third lists of the options (count 0).
  explicit QmCurveSurfaceTypesHolder(const QmCopyAndConvertOptions& options);
  QmCurveSurfaceTypesHolder(const QmCurveSurfaceTypesHolder&) = delete;
  QmCurveSurfaceTypesHolder& operator=(const QmCurveSurfaceTypesHolder&) = delete;
  ~QmCurveSurfaceTypesHolder() override;

  // The three lists are equal.
  bool HasSameLists(const QmCurveSurfaceTypesHolder& other) const;

  QmgTypeList m_oCurveKinds;
  QmgTypeList m_oSurfaceKinds;
  QmgTypeList m_oThirdKinds;
};
