#pragma once
// Chamfer and fillet definitions of the typed feature API. A chamfer holds
// a ChamferType atom and one definition::Chamfer (three for a corner),
// each with the chamfered edges as linked items and its lengths and angle;
// a fillet holds a FilletType atom and its FilletLength, whose atoms and
// values say the cross-section. Numbers become values of number kind 0
// without unit.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "feature/QmFeatureBasic.h"
#include "feature/QmFeatureValues.h"

namespace zrvq::feature::definition {

class QM_KERNEL_API Chamfer : public Basic {
  QM_TYPED_FEATURE(Chamfer, 0x7000C0)
  static Chamfer* Create(uint32_t index);
};

class QM_KERNEL_API FilletLength : public Basic {
  QM_TYPED_FEATURE(FilletLength, 0x7000D0)
  static FilletLength* CreateCircular(double size, bool asLength);
  static FilletLength* CreateAsymmetric(double first, double second, double parameter, bool continuous);
  static FilletLength* CreateConicBoundaryCenter(double first, double second);
  static FilletLength* CreateConicRho(double size, double rho, bool chordal, bool continuous);
  static FilletLength* CreateConicCenterRho(double radius, double rho);
  static FilletLength* CreateCurvature(double length, double parameter);
  static FilletLength* CreateCurvatureAsymmetric(double first, double second, double a, double b);
};

}  // namespace zrvq::feature::definition

namespace zrvq::feature::feature_definition {

// edges: linked items (taken; the array emptied), or null.
class QM_KERNEL_API Chamfer : public Basic {
  QM_TYPED_FEATURE(Chamfer, 0x500080)
  static Chamfer* Create();
  static Chamfer* Create(QmFeature* child);
  static Chamfer* CreateDistance(double length, QmTArray<QmFeatureLinkedItem*>* edges, bool offset);
  static Chamfer* CreateDistance(QmFeatureLinkedItem* length, QmTArray<QmFeatureLinkedItem*>* edges, bool offset);
  static Chamfer* CreateTwoDistances(double first, double second, QmTArray<QmFeatureLinkedItem*>* edges, bool offset);
  static Chamfer* CreateTwoDistances(value::Length* first, value::Length* second,
                                     QmTArray<QmFeatureLinkedItem*>* edges, bool offset);
  static Chamfer* CreateLengthAngle(double angle, double length, QmTArray<QmFeatureLinkedItem*>* edges);
  static Chamfer* CreateLengthAngle(value::Angle* angle, value::Length* length, QmTArray<QmFeatureLinkedItem*>* edges);
  static Chamfer* CreateCorner(value::Length* first, QmFeatureLinkedItem* firstEdge, value::Length* second,
                               QmFeatureLinkedItem* secondEdge, value::Length* third, QmFeatureLinkedItem* thirdEdge);
  // The node (kind 21, primitive 1000396) holding the chamfer (an empty
  // one of index 2 when null); a package when asked.
  static QmFeature* CreateNode(Chamfer* chamfer, bool package, uint32_t index);
  // A package holding every chamfer (the array emptied).
  static QmFeature* CreatePackageNode(QmTArray<Chamfer*>& chamfers, uint32_t index);
};

class QM_KERNEL_API Fillet : public Basic {
  QM_TYPED_FEATURE(Fillet, 0x500090)
  static Fillet* Create();
  static Fillet* CreateEdge(QmFeature* length);
  static Fillet* CreateFaceToFace(QmFeature* length);
  static QmFeature* CreateNode(Fillet* fillet, uint32_t index);
};

}  // namespace zrvq::feature::feature_definition
