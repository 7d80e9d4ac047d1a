#pragma once
// Three-rail fillet (kind 15047, PRC blend 03, 79): per element of its
// rails a parameter and multiplicity, three points (rail 1, rail 2, the
// centre curve, interleaved), the rail-2 angle, three tangents, the angle's
// derivative, three second derivatives and the angle's second derivative;
// then the rail-2 parameter, the v trim, reserved values and the
// supplementary values. The record is read, kept and written back as it
// stands; the fillet's own evaluation model is not built in this version
// of the library: evaluation (and with it boxes, projection and
// conversion) answers 22. Own parameters: the first and last element
// parameters, then the v trim (a file's parameterisation replaces them).
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgSurface.h"

class QMKGEOM_API QmgGenericFilletCatia : public QmgSurface {
 public:
  QmgGenericFilletCatia();
  QmgGenericFilletCatia(const QmgGenericFilletCatia& other);
  ~QmgGenericFilletCatia() override;

  uint32_t GetType() const override;
  const char* GetClassName() const override;
  uint32_t GetPRCType() const override;
  QmgSurface* Clone() const override;
  using QmgSurface::Clone;
  bool SerializePRC(QmgSerialization& writer) const override;
  bool ReadPRCFields(QmgDeserialization& reader) override;

  uint32_t EvaluateOwn(double s, double t, uint32_t order, QmgVector3d* out, bool sSide, bool tSide) const override;
  QmgInterval GetOwnRange(int ownDirection) const override;

  // The element count n is m_parameters.Count(); the vector arrays hold
  // 3 n entries.
  QmgArray<double> m_parameters;
  QmgArray<int32_t> m_multiplicities;
  QmgArray<QmgVector3d> m_points;
  QmgArray<double> m_angles;
  QmgArray<QmgVector3d> m_tangents;
  QmgArray<double> m_angleDerivatives;
  QmgArray<QmgVector3d> m_secondDerivatives;
  QmgArray<double> m_angleSecondDerivatives;
  double m_dRail2Parameter = 0.0;
  double m_dTrimVMin = 0.0;
  double m_dTrimVMax = 1.0;
  int32_t m_iReserved[6] = {0, 0, 0, 0, 0, 0};
  char m_cReserved[3] = {0, 0, 0};
  QmgArray<double> m_supplementary;

 private:
  bool CopyFrom(const QmgGenericFilletCatia& other);
  bool m_bCopyFailed = false;
};
