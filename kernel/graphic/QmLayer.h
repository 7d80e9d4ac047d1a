#pragma once
// QmLayer: a named layer that lists references to the entities placed on
// it and the layer number it stands for (type id 1000593, PRC type 322).
// A layer registers itself as a father of each referencable target of its
// members, and unregisters when the members are unlinked or the layer
// goes, so that the targets know which layers point at them.
#include <cstdint>
#include <string>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"
#include "product/QmStepEntityReference.h"

struct QmCloneRegistry;
class QmString;

class QM_KERNEL_API QmLayer : public QmStep {
  QM_IDENTITY(QmLayer)

 public:
  // No member, integer property 3, no text, number 0, a graphics record
  // with the defaults.
  QmLayer();
  // The defaults, the number, the name, then the integer property from
  // the pointer (kept at 3 for null).
  QmLayer(const QmString& name, uint16_t number, const int32_t* integerProperty);
  // The QmStep part, integer, text and number copied; every member becomes
  // a new reference on the same target (same fields) added with AddMember.
  QmLayer(const QmLayer& other);
  // The QmStep part (a clone of the attributes and a copy of the graphics
  // block, or none when the source has none), integer, text and number;
  // the members become the source's own reference objects, shared. The
  // layer leaves the fathers of its old members' targets and becomes a
  // father of the new ones', so that the targets never keep a layer that
  // no longer lists them.
  QmLayer& operator=(const QmLayer& other);
  // UnlinkMembers, then the members are released.
  ~QmLayer() override;

  uint32_t GetMemberCount() const { return m_apMembers.GetCount(); }
  QmStepEntityReference* GetMember(uint32_t index) const {
    return index < m_apMembers.GetCount() ? m_apMembers.GetAt(index) : nullptr;
  }
  // Appends a new reference to the member (nothing for null); a
  // referencable target gets the layer as a father first.
  void AddMember(const QmCstPtr<QmStepEntityReference>& member);
  void AddMembers(const QmCountedPtrArray<QmStepEntityReference>& members);
  // A copy (copy constructor) whose member references are recorded in the
  // registry for the owner, and the copy recorded as this layer's clone.
  virtual QmLayer* DeepClone(QmCloneRegistry* registry) const;
  // The layer leaves the fathers of its members' referencable targets.
  virtual void UnlinkMembers();

  QmCountedPtrArray<QmStepEntityReference> m_apMembers;
  int32_t m_iIntegerProperty = 3;
  std::string m_sTextProperty;
  uint32_t m_uiLayerNumber = 0;
};
