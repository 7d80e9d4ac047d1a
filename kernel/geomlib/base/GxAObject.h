#pragma once
// GxAObject: an object that carries attributes, small objects riding along
// with a curve, surface or topological element that react when their owner
// is copied, split, merged, changed or destroyed. The holder is null, one
// attribute, or an array of attributes made in the object's context; the
// two are told apart by the held object's class.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxObject.h"
#include "geomlib/base/GxTA.h"

class GxAttribute;

inline constexpr uint32_t kGxClassAObject = 12060;

// The events of Notify.
enum GxEvent : uint32_t {
  kGxEventCopied = 0,
  kGxEventSplit = 1,
  kGxEventMerged = 2,
  kGxEventAboutToChange = 3,
  kGxEventChanged = 4,
  kGxEventCreated = 5,
  kGxEventDestroyed = 6,
};

class QM_GEOMLIB_API GxAObject : public GxObject {
 public:
  GxAObject() = default;
  // The copy starts without attributes; each attribute of the source then
  // decides what the copy receives (OnCopy).
  GxAObject(const GxAObject& source);
  GxAObject& operator=(const GxAObject&) = delete;
  // Each attribute loses this owner (and goes when it was the last).
  ~GxAObject() override;

  uint32_t GetTypeId() const override { return kGxClassAObject; }
  bool IsKindOf(uint32_t classId) const override { return classId == kGxClassAObject || GxObject::IsKindOf(classId); }

  // Attaches the attribute and makes this object one of its owners. When
  // the holder array cannot be made, nothing is attached.
  void AddAttribute(GxAttribute* attribute);
  // The first attached attribute with the identifier, or null.
  GxAttribute* FindAttribute(uint32_t identifier) const;
  void GetAttributes(GxTA<GxAttribute*>& attributes) const;
  // Detaches the attribute (keeping the order of the others); its owner
  // list is left to the caller, who keeps or deletes it.
  void RemoveAttribute(GxAttribute* attribute);
  // Passes the event to every attached attribute: 0 OnCopy (argument 1 the
  // copy), 1 OnSplit (the two parts), 2 OnMerge (argument 2 the result),
  // 3 OnChange, 6 OnDestroy; other events reach none.
  void Notify(uint32_t event, void* argument1, void* argument2) override;

 private:
  // The attached attributes, in order, into the list.
  void Gather(GxTA<GxAttribute*>& list) const;

  GxObject* m_pAttributes = nullptr;
};
