#pragma once
// QmKernelTools::HLR::HLRElement: the root of the hidden-line elements
// (faces, curves and edges made from the tessellation of the models of one
// view). It gives every element a class id and a kind test, and the stages
// of the computation as virtual operations that the driver runs over its
// element list; an element kind answers -1 to a stage it has no part in.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgBox.h"

namespace QmKernelTools::HLR {

class HLRMap;

inline constexpr uint32_t kHLRClassElement = 100;
inline constexpr uint32_t kHLRClassFace = 101;
inline constexpr uint32_t kHLRClassCurve = 103;
inline constexpr uint32_t kHLRClassEdge = 104;

// Face and interval states.
inline constexpr uint32_t kHLRUndecided = 0;
inline constexpr uint32_t kHLRVisible = 1;  // faces: front-facing
inline constexpr uint32_t kHLRHidden = 2;   // faces: back-facing
inline constexpr uint32_t kHLROutside = 3;  // outside the view rectangle

// No wire, face number or id.
inline constexpr uint32_t kHLRNone = 0xFFFFFFFFu;

class QM_KERNEL_API HLRElement {
 public:
  HLRElement() = default;
  HLRElement(const HLRElement&) = delete;
  HLRElement& operator=(const HLRElement&) = delete;
  virtual ~HLRElement();

  virtual uint32_t GetType() const { return kHLRClassElement; }
  virtual const char* GetClassName() const { return "HLRElement"; }
  virtual bool IsKindOf(uint32_t id) const { return id == kHLRClassElement; }
  // 0 for the own id, 1 for the parent's, 2 for the grandparent's, -1 for
  // any other.
  virtual int32_t GetKindOfDepth(uint32_t id) const { return id == kHLRClassElement ? 0 : -1; }

  // The element's box in view coordinates, or null.
  virtual const QmgBox* GetBoundingBox() const { return nullptr; }
  virtual bool CanHide() const { return false; }
  virtual bool IsOfSolid() const { return false; }
  virtual uint32_t GetState() const { return kHLRVisible; }

  // The stages of the computation.
  virtual int32_t SplitByOrientation(HLRElement*& backHalf) {
    backHalf = nullptr;
    return 0;
  }
  virtual int32_t PrepareForHLR();
  virtual int32_t ComputeVisibilityAgainst(HLRElement* other);
  virtual int32_t ClipToView(const HLRMap& map);
  virtual int32_t ClassifyEdges(const HLRMap& map);
  virtual int32_t GetTag() const { return 0; }

  // Set by the final classification.
  bool m_bDone = false;
};

}  // namespace QmKernelTools::HLR
