#pragma once
// GxOwningTopology: an entity with a circular, doubly linked list of
// children (first child and count). Insertion and removal cost constant
// time; every walk starts at the first child and stops when it comes back
// to it, or after more steps than the count, which guards against a
// damaged list.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/topology/GxTopology.h"

class GxMapPtrToPtr;

class QM_GEOMLIB_API GxOwningTopology : public GxTopology {
 public:
  GxOwningTopology() = default;
  ~GxOwningTopology() override;

  uint32_t GetTypeId() const override { return kGxClassOwningTopology; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassOwningTopology || GxTopology::IsKindOf(classId);
  }

  // The child goes to the end of the list (just before the first child).
  // kGxBadArgument for a null child or one that is already linked.
  GxStatus AddChild(GxTopology* child);
  // As AddChild, the child becoming the first child.
  GxStatus AddChildFirst(GxTopology* child);
  // Links the child right after a child of this list.
  GxStatus InsertChildAfter(GxTopology* child, GxTopology* after);
  // kGxBadArgument when the child is not linked to this owner; else the
  // child is unlinked (the first child moves on when it was the first).
  GxStatus RemoveChild(GxTopology* child);
  // The children from the first on, the array emptied first; kGxBadArgument
  // when the walk makes more steps than the count without coming back (a
  // damaged list; the array then holds count plus one entries).
  GxStatus GetChildren(GxTA<GxTopology*>& children) const;
  template <typename T>
  GxStatus GetChildrenAs(GxTA<T*>& children) const {
    children.SetSize(0);
    GxTopology* child = m_pFirstChild;
    for (uint32_t steps = 0; child != nullptr; ++steps) {
      if (steps > m_uiChildCount) return kGxBadArgument;
      children.Add(static_cast<T*>(child));
      child = child->GetNext();
      if (child == m_pFirstChild) return kGxSuccess;
    }
    return kGxSuccess;
  }
  // Replaces the first child, the links of every child and this object's
  // owner by their images in the maps, where the maps hold them.
  GxStatus RemapChildren(const GxMapPtrToPtr& children, const GxMapPtrToPtr& owners);

  GxTopology* GetFirstChild() const { return m_pFirstChild; }
  uint32_t GetChildCount() const { return m_uiChildCount; }
  // Sets the head of a list whose links are made by the caller (copies,
  // and shells whose head names an edge-use or a vertex-use of another
  // list).
  void SetFirstChild(GxTopology* child, uint32_t count) {
    m_pFirstChild = child;
    m_uiChildCount = count;
  }

 protected:
  // Unlinks every child left in the list (their owner goes away first).
  void DetachChildren();
  // Called after a child was linked or unlinked; nothing by default.
  virtual void ChildrenChanged() {}

 private:
  GxTopology* m_pFirstChild = nullptr;
  uint32_t m_uiChildCount = 0;
};
