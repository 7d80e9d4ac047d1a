#pragma once
// Type ids of the library's classes that the kernel tests or writes
// (curve kinds in the 14000 range, surface kinds in the 15000 range; the
// same numbers are class ids of the kernel's geometry library for the
// shared kinds). Only the additional-data ids have classes in this stage.
#include <cstdint>

enum QmgTypeId : uint32_t {
  // curves
  kQmgTypeBSplineCurve = 14033,
  kQmgTypeParametricCurve = 14300,  // curve with placement and parameterisation
  kQmgTypeEllipse = 14303,
  kQmgTypeCircle = 14304,
  kQmgTypeLine = 14305,
  kQmgTypeParabola = 14306,
  kQmgTypeHyperbola = 14307,
  kQmgTypeIntersectionCurve = 14308,
  kQmgTypeDerivedIntersectionCurve = 14310,
  kQmgTypeCompositeCurve = 14313,
  kQmgTypeSpline = 14315,
  kQmgTypePolyline = 14316,
  kQmgTypeUnderlyingObject = 14318,
  kQmgTypeParameterCurve = 14322,
  kQmgTypeCurveOnSurface = 14334,
  // one-dimensional parameter maps
  kQmgTypeParam1d = 14410,
  kQmgTypePeriodicParam1d = 14411,
  kQmgTypeReferenceParam1d = 14412,
  kQmgTypeNonStandardObject = 14553,
  // surfaces
  kQmgTypeBSplineSurface = 15002,
  kQmgTypePlane = 15011,
  kQmgTypeParametricSurface = 15031,
  kQmgTypeRevolutionSurface = 15032,
  kQmgTypeCone = 15033,
  kQmgTypeCylinder = 15034,
  kQmgTypeTorus = 15035,
  kQmgTypeSphere = 15036,
  kQmgTypeOffsetSurface = 15037,
  kQmgTypeExtrusionSurface = 15038,
  kQmgTypeBlendXt = 15039,
  kQmgTypeBlendProeNeu = 15040,
  kQmgTypeRuledSurface = 15042,
  kQmgTypePipeSurface = 15046,
  kQmgTypeGenericFilletCatia = 15047,
  // Kinds read from PRC records that the kernel neither tests nor ranks:
  // ids of the library's own, above every surface id the kernel gives a
  // meaning to (15003-15069), so that no kernel rule applies to them by
  // accident.
  kQmgTypeTransformSurface = 15070,    // PRC 93
  kQmgTypeSurfaceFromCurves = 15071,   // PRC 91
  kQmgTypeCylindricalSurface = 15072,  // PRC 83
  // additional data (QmgAdditionalDataBaseTypes and its records)
  kQmgTypeAdditionalDataRecord0 = 12070,
  kQmgTypeAdditionalDataRecordA = 12071,
  kQmgTypeAdditionalDataRecordB = 12072,
  kQmgTypeAdditionalDataRecordFull = 12073,
  kQmgTypeAdditionalDataRecordC = 12074,
};
