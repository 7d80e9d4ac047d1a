#pragma once
// QmGraphicParameters: a tessellation request: how fine a B-rep is to be
// cut into triangles. When no chord height is given it is derived from the
// diagonal of the reference box divided by the divisor; the angle is in
// degrees. The request carries the array that receives the tessellation of
// each face (a counted reference, shared by copies).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgBox.h"

class QmArrayOfTessData;
class QmEdgeTessellationMap;
class QmTessData;

class QM_KERNEL_API QmGraphicParameters : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmGraphicParameters)

 public:
  static constexpr double kDefaultDivisor = 600.0;
  static constexpr double kDefaultAngle = 40.0;
  // Flag: the absolute chord height is used instead of one derived from
  // the model's box.
  static constexpr uint32_t kAbsoluteChordFlag = 0x200;

  // Divisor 600, angle 40 degrees, flags 1, the other tolerances as below,
  // and a new empty array of face tessellations.
  QmGraphicParameters();
  // The given divisor, angle (degrees) and flags; the rest as the default.
  QmGraphicParameters(double divisor, double angleDegrees, uint32_t flags);
  // Values copied; the array of face tessellations, the previous result and
  // the edge map are shared with the source.
  QmGraphicParameters(const QmGraphicParameters& other);
  QmGraphicParameters& operator=(const QmGraphicParameters& other);
  ~QmGraphicParameters() override;

  QmArrayOfTessData* GetFaceTessellations() const { return m_pFaceTessellations.Get(); }
  // The box becomes the reference box and the chord height the length of
  // its diagonal divided by the divisor: the chord of a whole item or set.
  // An empty or inverted box counts as a diagonal of 1.
  void SetChordFromBox(const QmgBox& box);
  // The chord-height rule, run before a model is tessellated. A chord
  // height that is not 0 is kept (derived false). Otherwise (derived true)
  // the model's box becomes the reference box and the chord height is its
  // diagonal (1 for an empty or inverted box) divided by the divisor, or,
  // with the absolute-chord flag, the absolute chord height; a ratio of
  // diagonal to absolute chord below 50 or above 10000 is reported as a
  // very low or very high level of detail, naming the item when the caller
  // gives its name (the warning's context). With the flag and an absolute
  // chord height that is not positive: 200 traced, -1 (0xFFFFFFFF) and the
  // chord height stays 0.
  uint32_t DeriveChordHeight(const QmgBox& modelBox, bool& derived, const char16_t* item = nullptr);
  // The length of the box's diagonal, 1 for an empty or inverted box.
  static double BoxDiagonal(const QmgBox& box);
  // Multiplies the points of the face tessellations by the factor: the
  // pool of the first tessellation that is not null, which the others
  // share (nothing without one).
  void ScaleTessellationPoints(double factor);

  double m_dDivisor = kDefaultDivisor;
  QmgBoundingBox m_oReferenceBox;
  double m_dChordHeight = 0.0;
  double m_dAngle = kDefaultAngle;
  double m_dThirdTolerance = 10.0;
  double m_dAbsoluteChordHeight = 0.5;
  double m_dMergeDistance = 0.0;
  double m_dSecondChordValue = 0.0;
  uint32_t m_uiFaceSkipStatus = 0;
  // After a tessellation: the faces it left without triangles.
  uint32_t m_uiFacesLeftOut = 0;
  uint32_t m_uiFlags = 1;
  uint8_t m_aucOptions[4] = {0, 0, 0, 0};
  QmCstPtr<QmTessData> m_pPreviousResult;
  // The edges' shared tessellations (shared by copies of the request).
  QmCstPtr<QmEdgeTessellationMap> m_pEdgeMap;
  QmCstPtr<QmArrayOfTessData> m_pFaceTessellations;
  // The wireframe tessellation that came with the request's tessellation
  // (shared by copies).
  QmCstPtr<QmTessData> m_pWireframeTessellation;

 private:
  void CopyValues(const QmGraphicParameters& other);
};
