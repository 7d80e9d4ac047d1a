#pragma once
// The type codes of the typed feature API. A typed node is a QmFeature
// whose type code says what it is: FFFTTTTI in hexadecimal, the family in
// bits 31-20, the type within the family in bits 19-4 and a free index in
// bits 3-0 that lookups ignore (2 marks a placeholder made because the
// caller gave nothing, 5 a node that lacks a mandatory part). A typed
// node files its typed children in parameter arrays (kind 6 for the
// content of a node, otherwise the kind the child's family selects) and
// finds them again by kind and code.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"

class QmFeature;

namespace zrvq::feature {

inline constexpr uint32_t kIndexMask = 0xFu;
inline constexpr uint32_t kIndexPlaceholder = 2;
inline constexpr uint32_t kIndexIncomplete = 5;

// The parameter kinds of typed children.
enum ParameterKind : int32_t {
  kKindOther = 0,
  kKindUntypedFamily2 = 1,
  kKindMainEnumeration = 2,
  kKindSpecification = 3,
  kKindFeatureDefinition = 4,
  kKindDefinition = 5,
  kKindContent = 6,
  kKindNode = 7,
  kKindValue = 8,
};

constexpr uint32_t MakeCode(uint32_t family, uint32_t type, uint32_t index = 0) {
  return (family << 20) | ((type & 0xFFFFu) << 4) | (index & kIndexMask);
}
constexpr uint32_t FamilyOf(uint32_t code) { return code >> 20; }
constexpr uint32_t TypeOf(uint32_t code) { return (code >> 4) & 0xFFFFu; }
constexpr uint32_t IndexOf(uint32_t code) { return code & kIndexMask; }

// A node's code (0 for none).
class QM_KERNEL_API TypeCode {
 public:
  explicit TypeCode(const QmFeature* node);
  constexpr explicit TypeCode(uint32_t code) : m_uiCode(code) {}
  uint32_t Get() const { return m_uiCode; }

 private:
  uint32_t m_uiCode = 0;
};
QM_KERNEL_API uint32_t GetTypeCode(const QmFeature* node);

// The family (0 for no node or code 0); type receives the type.
QM_KERNEL_API uint32_t GetFamily(const QmFeature* node, uint32_t* type = nullptr);
// Replaces the index bits by the low four bits of index.
QM_KERNEL_API void SetIndex(QmFeature* node, uint32_t index);
// Files child under the kind of its family: 0; 1 for a null child (nothing
// filed) or a family without a kind of its own (filed under kind 0).
QM_KERNEL_API int AddChild(QmFeature* parent, QmFeature* child);
// Appends child (counted) to the first parameter array of the kind, made
// when there is none. Nothing for a null child.
QM_KERNEL_API void AddToParameterArray(QmFeature* node, QmFeature* child, int32_t kind);
// The children of the first parameter array of the kind whose family and
// type are those of wanted (index ignored), in order.
QM_KERNEL_API std::vector<QmFeature*> FindChildren(const QmFeature* node, int32_t kind, TypeCode wanted);
QM_KERNEL_API QmFeature* FindFirstChild(const QmFeature* node, int32_t kind, TypeCode wanted);
// The value of the node's single-valued CADType atom under kind 2, 0
// without one.
QM_KERNEL_API int32_t GetCADType(const QmFeature* node);
// The feature records carry no parameter kinds: after a typed node is
// read, each of its parameter arrays of kind 0 takes the kind AddChild
// gives its first child. Content (kind 6) and children filed under a kind
// of the caller's choice come back under the kind of their family.
QM_KERNEL_API void RestoreParameterKinds(QmFeature& node);
// A new node (count 0) of the class the code names: a typed class with its
// canonical code, a data atom of family 10 to 12 with the code's type and
// index; a plain Basic of code 0 for any code without a class. Null only
// when memory runs out.
QM_KERNEL_API QmFeature* CreateFromTypeCode(uint32_t code);

}  // namespace zrvq::feature
