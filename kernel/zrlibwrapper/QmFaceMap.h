#pragma once
// QmFaceMap: the geometry-library B-reps of the faces of a B-rep model,
// one slot per face, each built on first request and kept until the map
// goes. A face's B-rep is converted to the kinds the map's options allow
// and cached on the kernel face (QmGxBrepPointer), so maps built later
// with equal options take it again; the map hands out its own copy, moved
// by the model's placement when that placement scales (the copy then
// stands in model space). The map holds no reference on its model, which
// must outlive it.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "representation/QmCopyAndConvertOptions.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "zrlibwrapper/QmCurveSurfaceTypesHolder.h"

class GxBrep;
class QmBrepModel;

class QM_KERNEL_API QmFaceMap : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmFaceMap)

 public:
  // No model and no slot: every request answers -1.
  QmFaceMap() = default;
  // One empty slot per face of the model; the options copied (null: the
  // defaults, words C and D 3 and 16); the kind lists copied from them.
  // When the model's placement is Cartesian and its largest scale differs
  // from 1 by more than 1e-6, every B-rep handed out is moved by it.
  QmFaceMap(QmBrepModel& model, const QmCopyAndConvertOptions* options);
  QmFaceMap(const QmFaceMap&) = delete;
  QmFaceMap& operator=(const QmFaceMap&) = delete;
  // Deletes the B-reps handed out.
  ~QmFaceMap() override;

  // The B-rep of face index (the map keeps it) in out. The conversion
  // tolerance is raised for the request to at least 0.001 / (factor 1 x
  // placement scale x factor 2) when both factors are nonzero. 0, or -1
  // (out null) for an index out of range, a face that cannot be had or
  // converted, or a failed move.
  int32_t GetGxBrep(int32_t index, GxBrep*& out);

  QmBrepModel* GetModel() const { return m_pModel; }
  int32_t GetFaceCount() const { return m_iFaceCount; }
  // Null, or the scaling placement the handed-out B-reps are moved by.
  const QmCartesianTransformation3d* GetTransformation() const { return m_pTransformation.Get(); }
  const QmCopyAndConvertOptions& GetOptions() const { return m_oOptions; }
  void SetToleranceFactors(double factor1, double factor2) {
    m_dToleranceFactor1 = factor1;
    m_dToleranceFactor2 = factor2;
  }

  QmBrepModel* m_pModel = nullptr;
  QmTArray<GxBrep*> m_aFaceBreps;
  int32_t m_iFaceCount = 0;
  uint8_t m_ucNeedsConversion = 0;
  QmCstPtr<QmCartesianTransformation3d> m_pTransformation;
  double m_dTransformationTolerance = 0.001;
  uint8_t m_ucFlag = 0;
  double m_dToleranceFactor1 = 1.0;
  double m_dToleranceFactor2 = 1.0;
  QmgCountedPtr<QmCurveSurfaceTypesHolder> m_pKinds;
  QmCopyAndConvertOptions m_oOptions;

 private:
  int32_t Build(int32_t index, GxBrep*& out);
};
