#pragma once
// QmMarkupReservedAttributes: the facts readers attach to a markup's
// linked items (or to any entity) as reserved modeller attributes: the
// group of the item and, for references into a tessellated B-rep, face,
// edge, loop and vertex indexes and a reference type. Each is an attribute
// of integers under its own title; a title found twice reads as the first.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

class QmPRCAllBase;

class QM_KERNEL_API QmMarkupReservedAttributes {
 public:
  static constexpr const char16_t* kGroupId = u"__PRC_RESERVED_ATTRIBUTE_MLI_GroupId";
  static constexpr const char16_t* kFaceIndexes = u"__PRC_RESERVED_ATTRIBUTE_StepTessFaceIndex";
  static constexpr const char16_t* kEdgeIndex = u"__PRC_RESERVED_ATTRIBUTE_StepTessEdgeIndex";
  static constexpr const char16_t* kLoopIndex = u"__PRC_RESERVED_ATTRIBUTE_StepTessLoopIndex";
  static constexpr const char16_t* kVertexIndex = u"__PRC_RESERVED_ATTRIBUTE_StepTessVertexIndex";
  static constexpr const char16_t* kReferenceType = u"__PRC_RESERVED_ATTRIBUTE_StepTessReferenceType";

  // The first integer of the group attribute; 0 without one.
  static uint32_t GetGroupId(const QmPRCAllBase* entity);
  static void AddGroupId(QmPRCAllBase* entity, int32_t value);

  // The integers of the first attribute with the title (compared without
  // regard to case) into values (cleared first); whether there is any.
  static bool GetReservedIntegers(const QmPRCAllBase* entity, QmTArray<int32_t>& values, const char16_t* title);
  // A new attribute with the title holding the values in order.
  static void AddReservedIntegers(QmPRCAllBase* entity, const QmTArray<int32_t>& values, const char16_t* title);
  // The first integer under the title into value (left alone when there is
  // none); whether there was one.
  static bool GetReservedInteger(const QmPRCAllBase* entity, int32_t& value, const char16_t* title);
  static void AddReservedInteger(QmPRCAllBase* entity, int32_t value, const char16_t* title);
};
