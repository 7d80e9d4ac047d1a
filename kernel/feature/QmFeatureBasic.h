#pragma once
// zrvq::feature::Basic: a typed feature (type id 1000359): the feature with
// its type code (feature/QmFeatureTypeCode.h). Every typed class of the
// feature API derives from it and adds no data: classes are told apart by
// their code and GetTypeName. A feature whose type code names no class the
// library makes is kept as a Basic, so that its record, its code and its
// content read and write back unchanged. A Basic is bound to the default
// feature-functions handler with its questions answered by "no", so that
// typed nodes never call functions of a reader module.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "feature/QmFeature.h"
#include "feature/QmFeatureTypeCode.h"

class QmRepresentationItem;
class QmGraphics;

namespace zrvq::feature {

class QM_KERNEL_API Basic : public QmFeature {
  QM_IDENTITY(zrvq_feature_Basic)

 public:
  Basic();
  // The feature with the given type code.
  explicit Basic(uint32_t typeCode);
  Basic(const Basic&) = default;
  ~Basic() override;
  QM_FEATURE_CLONES(Basic)

  bool HasSubFeatures() const override { return false; }
  bool IsTreeNode() const override { return false; }

  // The sketch sets of a feature definition (new QmSet items, count 0,
  // named after the sketch or owner); none here.
  virtual std::vector<QmRepresentationItem*> BuildSketchSets(const QmString& ownerName) const;
  // The sketch sets of a root node's feature definitions; none here.
  virtual std::vector<QmRepresentationItem*> BuildNodeSketchSets() const;
  // The node takes the graphics block (the old one freed). 0.
  int SetTypedGraphics(QmGraphics* graphics);
};

}  // namespace zrvq::feature

// The body of a typed class: its canonical code (the index given is or-ed
// into it), its copies and its short class name.
#define QM_TYPED_FEATURE(Name, Code)                                              \
 public:                                                                          \
  static constexpr uint32_t kCode = Code;                                         \
  explicit Name(uint32_t index = 0) { m_uiFeatureTypeCode = kCode | (index & ::zrvq::feature::kIndexMask); } \
  Name(const Name&) = default;                                                    \
  ~Name() override = default;                                                     \
  QM_FEATURE_CLONES(Name)                                                         \
  QmString& GetTypeName(QmString& out) const override {                           \
    out = QmString(u"" #Name);                                                    \
    return out;                                                                   \
  }
