/*
 * Keeps children in a ring threaded through their own m_pNext and m_pPrevious, with m_pOwner
 * telling whose ring they are in. A child must leave its owner through RemoveChild before AddChild
 * accepts it elsewhere. Linking and unlinking call ChildrenChanged; RemapChildren rewrites
 * pointers in place without that call.
 */
#include "geomlib/topology/GxOwningTopology.h"

#include "geomlib/base/GxMapPtrToPtr.h"

GxOwningTopology::~GxOwningTopology() { DetachChildren(); }

void GxOwningTopology::DetachChildren() {
  // Children still linked would keep a pointer to this owner; they are
  // left unlinked instead. A head that names another owner's entity (a
  // shell holding wire edge-uses) is only forgotten.
  for (uint32_t steps = 0; m_pFirstChild != nullptr && steps <= m_uiChildCount + 1; ++steps) {
    if (m_pFirstChild->m_pOwner != this) break;
    RemoveChild(m_pFirstChild);
  }
  m_pFirstChild = nullptr;
  m_uiChildCount = 0;
}

// Links the child as the head, then moves the head one on: with A and B, adding C gives C, A, B
// and then A, B, C. ChildrenChanged runs before that move, so an override sees the new child at
// the head.
GxStatus GxOwningTopology::AddChild(GxTopology* child) {
  const GxStatus status = AddChildFirst(child);
  if (status != kGxSuccess) return status;
  // The list is circular: the end is just before the first child.
  if (m_uiChildCount > 1) m_pFirstChild = child->m_pNext;
  return kGxSuccess;
}

GxStatus GxOwningTopology::AddChildFirst(GxTopology* child) {
  if (child == nullptr || child->m_pOwner != nullptr || child == this) return kGxBadArgument;
  if (m_pFirstChild == nullptr) {
    child->m_pNext = child;
    child->m_pPrevious = child;
  } else {
    GxTopology* last = m_pFirstChild->m_pPrevious;
    child->m_pNext = m_pFirstChild;
    child->m_pPrevious = last;
    last->m_pNext = child;
    m_pFirstChild->m_pPrevious = child;
  }
  child->m_pOwner = this;
  m_pFirstChild = child;
  ++m_uiChildCount;
  ChildrenChanged();
  return kGxSuccess;
}

GxStatus GxOwningTopology::InsertChildAfter(GxTopology* child, GxTopology* after) {
  // A position outside this list is not an error: the child goes to the end instead.
  if (after == nullptr || after->m_pOwner != this) return AddChild(child);
  if (child == nullptr || child->m_pOwner != nullptr || child == this) return kGxBadArgument;
  child->m_pPrevious = after;
  child->m_pNext = after->m_pNext;
  // The old neighbour is reached through after, so its back link is set before after's own link
  // changes.
  after->m_pNext->m_pPrevious = child;
  after->m_pNext = child;
  child->m_pOwner = this;
  ++m_uiChildCount;
  ChildrenChanged();
  return kGxSuccess;
}

GxStatus GxOwningTopology::RemoveChild(GxTopology* child) {
  if (child == nullptr || child->m_pNext == nullptr || child->m_pPrevious == nullptr || child->m_pOwner == nullptr)
    return kGxBadArgument;
  if (child->m_pOwner != this) return kGxBadArgument;
  // A child that is its own next is the only one; the relinking below would leave the head on it.
  if (child->m_pNext == child) {
    m_pFirstChild = nullptr;
  } else {
    child->m_pPrevious->m_pNext = child->m_pNext;
    child->m_pNext->m_pPrevious = child->m_pPrevious;
    if (m_pFirstChild == child) m_pFirstChild = child->m_pNext;
  }
  // SetFirstChild accepts any count, and an unsigned zero must not wrap.
  if (m_uiChildCount > 0) --m_uiChildCount;
  child->m_pOwner = nullptr;
  child->m_pNext = nullptr;
  child->m_pPrevious = nullptr;
  ChildrenChanged();
  return kGxSuccess;
}

GxStatus GxOwningTopology::GetChildren(GxTA<GxTopology*>& children) const { return GetChildrenAs(children); }

namespace {

template <typename T>
void stRemap(const GxMapPtrToPtr& map, T*& pointer) {
  void* value = nullptr;
  // The cast from void adjusts nothing, so the map must hold the address as a T pointer. A pointer
  // the map lacks is kept.
  if (pointer != nullptr && map.Lookup(pointer, value) != 0) pointer = static_cast<T*>(value);
}

}  // namespace

GxStatus GxOwningTopology::RemapChildren(const GxMapPtrToPtr& children, const GxMapPtrToPtr& owners) {
  // The head and the links still name the source's entities; each image
  // takes the images of its source's neighbours, the source untouched.
  GxTA<GxTopology*> sources;
  // Must come before the head is replaced: the walk ends on meeting the head again, along the
  // sources' links.
  GetChildren(sources);
  stRemap(children, m_pFirstChild);
  for (uint32_t i = 0; i < sources.GetCount(); ++i) {
    GxTopology* source = sources[i];
    GxTopology* image = source;
    stRemap(children, image);
    if (image == source) continue;
    image->m_pNext = source->m_pNext;
    image->m_pPrevious = source->m_pPrevious;
    stRemap(children, image->m_pNext);
    stRemap(children, image->m_pPrevious);
  }
  GxTopology* self = this;
  stRemap(owners, self->m_pOwner);
  return kGxSuccess;
}
