#pragma once
// Sketch-based, transform and grouping definitions of the typed feature
// API: sketches (a plane Position and the drawing block linked with the
// control flag 1), extrusions, revolutions, cosmetic sketches, threads,
// mirrors, symmetries, rotations, translations, shafts, undercuts, groups
// and packages. A mandatory part the caller did not give becomes an empty
// definition of index 2 and marks the feature incomplete (index 5); a
// missing reference master becomes the current body (index 2).
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "feature/QmFeatureBasic.h"
#include "feature/QmFeatureDefinitions.h"

namespace zrvq::feature::definition {

class QM_KERNEL_API Sketch : public Basic {
  QM_TYPED_FEATURE(Sketch, 0x700080)
  static Sketch* Create(uint32_t index);
  static Sketch* Create(Position* plane, QmPRCAllBase* drawing);
  // The sketch's drawing blocks (items of control flags exactly 1).
  std::vector<QmPRCAllBase*> GetDrawingBlocks() const;
  // The sixteen numbers of its placement, or null.
  const std::vector<double>* GetPlacementMatrix() const;
  // A new set (count 0) of the curves of its one drawing block, placed;
  // null without exactly one block or without a curve.
  QmRepresentationItem* BuildSketchSet() const;
  // The set, named, appended to out.
  void AppendSketchSet(const QmString& ownerName, std::vector<QmRepresentationItem*>& out) const;
};

class QM_KERNEL_API Undercut : public Basic {
  QM_TYPED_FEATURE(Undercut, 0xD00010)
  static Undercut* Create();
  static Undercut* Create(double diameter, double depth, double radius);
};

class QM_KERNEL_API Shaft : public Basic {
  QM_TYPED_FEATURE(Shaft, 0xD00020)
  static Shaft* Create();
  static Shaft* Create(double diameter, double depth, const double* direction, const double* origin);
};

}  // namespace zrvq::feature::definition

namespace zrvq::feature::feature_definition {

class QM_KERNEL_API Sketch : public Basic {
  QM_TYPED_FEATURE(Sketch, 0x500030)
  static Sketch* Create(uint32_t index);
  static Sketch* Create(definition::Sketch* sketch);
  static QmFeature* CreateNode(Sketch* sketch, uint32_t index);
};

class QM_KERNEL_API Cosmetic : public Basic {
  QM_TYPED_FEATURE(Cosmetic, 0x500070)
  static Cosmetic* Create(definition::Sketch* sketch);
  static QmFeature* CreateNode(Cosmetic* cosmetic, uint32_t index);
};

class QM_KERNEL_API Extrude : public Basic {
  QM_TYPED_FEATURE(Extrude, 0x500050)
  std::vector<QmRepresentationItem*> BuildSketchSets(const QmString& ownerName) const override;
  static Extrude* Create(uint32_t index);
  static Extrude* Create(definition::Sketch* sketch, definition::Depth* depth, QmFeature* further);
  // With a direction: a Direction of the vector, or (null or exactly zero)
  // an empty one and index 5; then the last child.
  static Extrude* Create(definition::Sketch* sketch, const double* direction, definition::Depth* depth,
                         QmFeature* further, QmFeature* last);
  static QmFeature* CreateNode(Extrude* extrude, uint32_t index);
  // The node of a cut (feature mode 1, primitive 1000304).
  static QmFeature* CreatePocketNode(Extrude* extrude, uint32_t index);
};

class QM_KERNEL_API Revolve : public Basic {
  QM_TYPED_FEATURE(Revolve, 0x500060)
  static Revolve* Create(definition::Sketch* sketch, definition::Axis* axis, definition::RevolveAngle* angle,
                         QmFeature* further);
  static QmFeature* CreateNode(Revolve* revolve, uint32_t index);
};

class QM_KERNEL_API Thread : public Basic {
  QM_TYPED_FEATURE(Thread, 0x500040)
  static Thread* Create();
  static Thread* Create(QmFeature* first, QmFeature* second);
  static QmFeature* CreateNode(Thread* thread, uint32_t index);
};

class QM_KERNEL_API Mirror : public Basic {
  QM_TYPED_FEATURE(Mirror, 0x5000A0)
  static Mirror* Create(uint32_t index);
  static Mirror* Create(definition::ReferenceMaster* master, definition::Position* plane, uint32_t index);
  static Mirror* Create(definition::ReferenceMaster* master, definition::Reference* plane, uint32_t index);
  static Mirror* Create(definition::ReferenceMaster* master, QmFeatureLinkedItem* plane, uint32_t index);
  static QmFeature* CreateNode(Mirror* mirror, uint32_t index);
  static QmFeature* CreateContainer(Mirror* mirror, uint32_t index);
};

class QM_KERNEL_API Symmetry : public Basic {
  QM_TYPED_FEATURE(Symmetry, 0x5000B0)
  static Symmetry* Create(uint32_t index);
  static Symmetry* Create(definition::ReferenceMaster* master, definition::Reference* plane, uint32_t index);
  static Symmetry* Create(definition::ReferenceMaster* master, QmFeatureLinkedItem* plane, uint32_t index);
  static QmFeature* CreateNode(Symmetry* symmetry, uint32_t index);
};

class QM_KERNEL_API Rotate : public Basic {
  QM_TYPED_FEATURE(Rotate, 0x5000D0)
  static Rotate* Create(uint32_t index);
  // An axis shorter than 1e-12 sets index 2.
  static Rotate* Create(definition::ReferenceMaster* master, const double* centre, const double* axis, double angle,
                        uint32_t index);
  static QmFeature* CreateNode(Rotate* rotate, uint32_t index);
};

class QM_KERNEL_API Translate : public Basic {
  QM_TYPED_FEATURE(Translate, 0x5000C0)
  static Translate* Create(uint32_t index);
  static Translate* Create(definition::ReferenceMaster* master, definition::Direction* direction, uint32_t index);
  static QmFeature* CreateNode(Translate* translate, uint32_t index);
};

class QM_KERNEL_API Group : public Basic {
  QM_TYPED_FEATURE(Group, 0x400010)
  static Group* Create();
  static Group* Create(QmFeature* const* features, uint32_t count);
};

class QM_KERNEL_API Package : public Basic {
  QM_TYPED_FEATURE(Package, 0x400040)
  static Package* Create();
};

}  // namespace zrvq::feature::feature_definition
