/*
 * Decides what an attribute's owners hand on, and when the attribute itself goes. An owner's event
 * arrives at OnCopy, OnSplit or OnMerge, which leave the choice to Pass; Pass calls AddAttribute
 * on the target, and that calls back AddOwner. The owner list thus doubles as a reference count,
 * which RemoveOwner brings down. GxCreateAttribute builds attributes from raw arrays.
 */
#include "geomlib/base/GxAttribute.h"

#include "geomlib/base/GxAObject.h"
#include "geomlib/base/GxContext.h"

GxAttribute::~GxAttribute() = default;

void GxAttribute::Pass(GxAObject* target) {
  if (m_uiBehaviour == kGxAttributeClone) {
    if (GxAttribute* clone = Clone(target->GetContext())) {
      target->AddAttribute(clone);
      // A clone the target could not take has no owner and goes.
      if (clone->m_oOwners.GetCount() == 0) delete clone;
    }
  } else if (m_uiBehaviour == kGxAttributeShare) {
    // AddAttribute enters the target in this attribute's owner list, so a shared attribute
    // outlives the owner it came from.
    target->AddAttribute(this);
  }
}

void GxAttribute::OnSplit(GxAObject* owner, GxAObject* part1, GxAObject* part2) {
  // An owner that lives on as one of the parts already carries the attribute; passing it again
  // would attach a second one.
  if (part1 != nullptr && part1 != owner) Pass(part1);
  if (part2 != nullptr && part2 != owner) Pass(part2);
}

void GxAttribute::OnCopy(GxAObject*, GxAObject* copy) {
  if (copy != nullptr) Pass(copy);
}

void GxAttribute::OnMerge(GxAObject*, GxAObject*, GxAObject* result) {
  // When both merged objects carry the identifier, the first attribute to reach the result wins
  // and the later one adds nothing.
  if (result == nullptr || result->FindAttribute(m_uiIdentifier) != nullptr) return;
  Pass(result);
}

void GxAttribute::AddOwner(GxAObject* owner) { m_oOwners.Add(owner); }

void GxAttribute::RemoveOwner(GxAObject* owner) {
  // Both tests matter: a new attribute has no owners yet, and removing a stranger from it must not
  // delete it. After the call the attribute may be gone, so a caller must not touch it again.
  if (m_oOwners.RemoveValue(owner) && m_oOwners.GetCount() == 0) delete this;
}

void GxAttribute::GetOwners(GxTA<GxAObject*>& owners) const {
  owners.SetSize(0);
  owners.Append(m_oOwners);
}

GxAttribute* GxLongAttribute::Clone(GxContext* context) const {
  return new (context) GxLongAttribute(GetIdentifier(), m_iValue, kGxAttributeClone, GetFlags());
}

GxAttribute* GxPointerAttribute::Clone(GxContext* context) const {
  return new (context) GxPointerAttribute(GetIdentifier(), m_pPointer, GetBehaviour(), GetFlags());
}

GxAttribute* GxVector3dAttribute::Clone(GxContext* context) const {
  return new (context) GxVector3dAttribute(GetIdentifier(), {m_adValue[0], m_adValue[1], m_adValue[2]},
                                           kGxAttributeClone, GetFlags());
}

GxGenericAttribute::GxGenericAttribute(uint32_t identifier, uint32_t behaviour, uint32_t flags,
                                       const GxTA<int32_t>* ints, const GxTA<double>* doubles,
                                       const GxTA<char>* chars)
    : GxAttribute(identifier, behaviour, flags) {
  if (ints != nullptr) m_oInts.Append(*ints);
  if (doubles != nullptr) m_oDoubles.Append(*doubles);
  if (chars != nullptr) m_oChars.Append(*chars);
}

GxAttribute* GxGenericAttribute::Clone(GxContext* context) const {
  return new (context) GxGenericAttribute(GetIdentifier(), GetBehaviour(), GetFlags(), &m_oInts, &m_oDoubles, &m_oChars);
}

GxAttribute* GxCreateAttribute(GxContext* context, uint32_t identifier, uint32_t behaviour, uint32_t flags,
                               const GxTA<int32_t>* ints, const GxTA<double>* doubles, const GxTA<char>* chars) {
  if (context != nullptr) {
    for (uint32_t i = 0; i < context->GetAttributeCreatorCount(); ++i) {
      // Creators are asked in order and come before the built-in kinds, even for
      // kGxVectorAttributeId.
      if (GxAttribute* made = context->GetAttributeCreator(i)(context, identifier, behaviour, flags, ints, doubles, chars)) {
        return made;
      }
    }
  }
  if (identifier == kGxVectorAttributeId) {
    // Too few doubles end in null, not in a generic attribute; with four, the fourth is dropped.
    if (doubles == nullptr || doubles->GetCount() < 3) return nullptr;
    return new (context) GxVector3dAttribute(identifier, {(*doubles)[0], (*doubles)[1], (*doubles)[2]}, behaviour, 0);
  }
  return new (context) GxGenericAttribute(identifier, behaviour, flags, ints, doubles, chars);
}
