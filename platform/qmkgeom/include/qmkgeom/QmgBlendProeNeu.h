#pragma once
// Blend between two bounding surfaces (kind 15040, PRC blend 02, 78): two
// bounding surfaces with their bound curves, a centre curve, the three
// senses, the two radii, two cliff surfaces and the parameterisation type.
// The record is read, kept and written back as it stands; the blend's own
// evaluation model is not built in this version of the library:
// evaluation (and with it boxes, projection and conversion) answers 22.
// Own parameters: the centre curve's parameter, then [0, 1] across the
// blend (a file's parameterisation replaces them).
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"

class QMKGEOM_API QmgBlendProeNeu : public QmgSurface {
 public:
  QmgBlendProeNeu();
  QmgBlendProeNeu(const QmgBlendProeNeu& other);
  ~QmgBlendProeNeu() override;

  // From the fields (any of the surfaces and curves may be null except
  // the centre curve): the members are shared (counted). 200 for a null
  // or 2D centre curve, a 2D curve or non-finite radii.
  static uint32_t Create(QmgSurface* bound0, QmgCurve* boundCurve0, QmgSurface* bound1, QmgCurve* boundCurve1,
                         QmgCurve* centre, double radius0, double radius1, QmgCountedPtr<QmgSurface>* out);
  QmgCurve* GetSpineCurve() const { return m_centre.Get(); }

  uint32_t GetType() const override;
  const char* GetClassName() const override;
  uint32_t GetPRCType() const override;
  QmgSurface* Clone() const override;
  using QmgSurface::Clone;
  bool SerializePRC(QmgSerialization& writer) const override;
  bool ReadPRCFields(QmgDeserialization& reader) override;

  uint32_t EvaluateOwn(double s, double t, uint32_t order, QmgVector3d* out, bool sSide, bool tSide) const override;
  QmgInterval GetOwnRange(int ownDirection) const override;

  QmgCountedPtr<QmgSurface> m_bound[2];
  QmgCountedPtr<QmgCurve> m_boundCurve[2];
  QmgCountedPtr<QmgCurve> m_centre;
  bool m_bCentreSense = true;
  bool m_bBoundSense[2] = {true, true};
  double m_dRadius[2] = {0.0, 0.0};
  QmgCountedPtr<QmgSurface> m_cliff[2];
  uint8_t m_uiParameterizationType = 0;
};
