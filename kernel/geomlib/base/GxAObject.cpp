/*
 * Keeps an object's attributes behind one pointer and forwards the object's events to them. Gather
 * turns the states of that pointer (null, one attribute, an array) into a plain list, which the
 * copy constructor, the destructor, FindAttribute and Notify walk. AddAttribute records this
 * object as an owner through AddOwner; the destructor gives that up through RemoveOwner, where an
 * attribute may delete itself.
 */
#include "geomlib/base/GxAObject.h"

#include "geomlib/base/GxAttribute.h"

namespace {

// Temporary lists of attributes live over a buffer of this many entries.
constexpr uint32_t kStackAttributes = 64;

using AttributeArray = GxTA<GxAttribute*>;

}  // namespace

GxAObject::GxAObject(const GxAObject& source) : GxObject(source) {
  GxAttribute* buffer[kStackAttributes];
  AttributeArray list(buffer, kStackAttributes);
  source.Gather(list);
  for (uint32_t i = 0; i < list.GetCount(); ++i) {
    if (list[i] != nullptr) list[i]->OnCopy(const_cast<GxAObject*>(&source), this);
  }
}

GxAObject::~GxAObject() {
  GxAttribute* buffer[kStackAttributes];
  AttributeArray list(buffer, kStackAttributes);
  Gather(list);
  // The kind of the holder is read before a single attribute may go.
  GxObject* array = m_pAttributes != nullptr && !m_pAttributes->IsKindOf(kGxClassAttribute) ? m_pAttributes : nullptr;
  // Cleared first, so that an attribute calling back from RemoveOwner finds an object without
  // attributes, not a holder being taken apart.
  m_pAttributes = nullptr;
  for (uint32_t i = 0; i < list.GetCount(); ++i) {
    // An attribute added twice is listed twice and holds this owner twice: the first call leaves
    // one entry, and only the second can bring the attribute to delete itself.
    if (list[i] != nullptr) list[i]->RemoveOwner(this);
  }
  delete array;
}

void GxAObject::Gather(GxTA<GxAttribute*>& list) const {
  list.SetSize(0);
  if (m_pAttributes == nullptr) return;
  if (m_pAttributes->IsKindOf(kGxClassAttribute)) {
    list.Add(static_cast<GxAttribute*>(m_pAttributes));
  } else {
    list.Append(*static_cast<AttributeArray*>(m_pAttributes));
  }
}

void GxAObject::AddAttribute(GxAttribute* attribute) {
  if (attribute == nullptr) return;
  if (m_pAttributes == nullptr) {
    m_pAttributes = attribute;
  } else if (m_pAttributes->IsKindOf(kGxClassAttribute)) {
    AttributeArray* array = new (GetContext()) AttributeArray();
    if (array == nullptr) return;
    array->SetCapacity(4);
    // Room is made certain before the holder changes; on failure the single attribute stays
    // attached as it was.
    if (array->GetCapacity() != 4) {
      delete array;
      return;
    }
    array->Add(static_cast<GxAttribute*>(m_pAttributes));
    array->Add(attribute);
    m_pAttributes = array;
  } else {
    AttributeArray* array = static_cast<AttributeArray*>(m_pAttributes);
    const uint32_t count = array->GetCount();
    array->Add(attribute);
    // An unchanged count means the add failed. AddOwner is then skipped, as an owner entry must
    // match an entry in the holder.
    if (array->GetCount() == count) return;
  }
  attribute->AddOwner(this);
}

GxAttribute* GxAObject::FindAttribute(uint32_t identifier) const {
  GxAttribute* buffer[kStackAttributes];
  AttributeArray list(buffer, kStackAttributes);
  Gather(list);
  for (uint32_t i = 0; i < list.GetCount(); ++i) {
    if (list[i] != nullptr && list[i]->GetIdentifier() == identifier) return list[i];
  }
  return nullptr;
}

void GxAObject::GetAttributes(GxTA<GxAttribute*>& attributes) const { Gather(attributes); }

void GxAObject::RemoveAttribute(GxAttribute* attribute) {
  if (m_pAttributes == nullptr) return;
  if (m_pAttributes->IsKindOf(kGxClassAttribute)) {
    if (m_pAttributes == attribute) m_pAttributes = nullptr;
    return;
  }
  // The array stays the holder even when one attribute or none is left.
  static_cast<AttributeArray*>(m_pAttributes)->RemoveValue(attribute);
}

void GxAObject::Notify(uint32_t event, void* argument1, void* argument2) {
  if (m_pAttributes == nullptr) return;
  GxAttribute* buffer[kStackAttributes];
  AttributeArray list(buffer, kStackAttributes);
  // The list is a snapshot, so an attribute attached during a callback does not get this event.
  Gather(list);
  for (uint32_t i = 0; i < list.GetCount(); ++i) {
    GxAttribute* attribute = list[i];
    if (attribute == nullptr) continue;
    switch (event) {
      case kGxEventCopied: attribute->OnCopy(this, static_cast<GxAObject*>(argument1)); break;
      case kGxEventSplit:
        attribute->OnSplit(this, static_cast<GxAObject*>(argument1), static_cast<GxAObject*>(argument2));
        break;
      case kGxEventMerged:
        attribute->OnMerge(this, static_cast<GxAObject*>(argument1), static_cast<GxAObject*>(argument2));
        break;
      case kGxEventAboutToChange: attribute->OnChange(this); break;
      case kGxEventDestroyed: attribute->OnDestroy(this); break;
      default: break;
    }
  }
}
