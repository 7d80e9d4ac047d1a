#pragma once
// QmGxBrepPointer: the additional data (kind 10100) by which a kernel face
// keeps its converted one-face geometry-library B-rep, with the options
// and kind lists it was built with, so that a later request with equal
// options takes it again. It goes with the face when the face's
// additional data is cloned; the clone holds a copy of the B-rep.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgAdditionalData.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "representation/QmCopyAndConvertOptions.h"
#include "zrlibwrapper/QmCurveSurfaceTypesHolder.h"

class GxBrep;

inline constexpr uint32_t kQmGxBrepPointerKind = 10100;

class QM_KERNEL_API QmGxBrepPointer : public QmgAdditionalData {
 public:
  // Takes the B-rep (may be null) and one reference on the holder.
  QmGxBrepPointer(GxBrep* brep, const QmCopyAndConvertOptions& options, QmCurveSurfaceTypesHolder* kinds);
  QmGxBrepPointer(const QmGxBrepPointer&) = delete;
  QmGxBrepPointer& operator=(const QmGxBrepPointer&) = delete;
  // Deletes the B-rep and releases the kind lists.
  ~QmGxBrepPointer() override;

  // Same kind and flags, a copy of the options, the same holder, and a
  // copy of the B-rep in the calling thread's bridge context (none when
  // the source has none); null when no memory or the B-rep cannot be
  // copied.
  QmgAdditionalData* Clone() const override;

  // Whether a B-rep built with these options and kind lists may serve a
  // request with the others: the fields that steer the conversion equal
  // (tolerance, unit factor and target scale within 1e-12), the kind lists
  // the same holder or equal lists.
  static bool SameRequest(const QmCopyAndConvertOptions& a, const QmCurveSurfaceTypesHolder* kindsA,
                          const QmCopyAndConvertOptions& b, const QmCurveSurfaceTypesHolder* kindsB);

  GxBrep* m_pBrep = nullptr;
  QmCopyAndConvertOptions m_oOptions;
  QmgCountedPtr<QmCurveSurfaceTypesHolder> m_pKinds;
};
