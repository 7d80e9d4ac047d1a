#pragma once
// QmCascadedAttributes: the graphics state a walk of the product tree
// carries from a father to each son: shown or not, removed or not, the
// inherited layer and line style, which heritage bits were met on the way,
// the active-path filter, the pending reference paths and the graphics
// overrides that an ancestor holds for the nodes below.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmTArray.h"
#include "graphic/QmCategory1LineStyle.h"
#include "qmkgeom/QmgMemoryObject.h"

class QmGraphics;
class QmLinkedItem;
class QmPRCAllBase;
class QmStep;
class QmStepEntityReference;
class QmCoordinateSystem;
class QmReferenceOnTopoItem;

using QmLinkedItemList = QmTArray<QmLinkedItem*>;
using QmEntityReferenceList = QmTArray<QmStepEntityReference*>;

class QM_KERNEL_API QmCascadedAttributes : public QmgMemoryObject {
 public:
  // The 17 state bytes.
  enum StateByte : uint32_t {
    kReserved0 = 0,
    kReserved1 = 1,
    kFilterActive = 2,
    kFilterKeepsMarked = 3,
    kShowFrozen = 4,
    kSonShow = 5,
    kFatherShow = 6,
    kSonColour = 7,
    kFatherColour = 8,
    kSonLayer = 9,
    kFatherLayer = 10,
    kSonTransparency = 11,
    kFatherTransparency = 12,
    kSonLinePattern = 13,
    kFatherLinePattern = 14,
    kSonLineWidth = 15,
    kFatherLineWidth = 16,
    kStateBytes = 17,
  };

  // Shown, not removed, no layer, the default line style, state cleared.
  QmCascadedAttributes();
  QmCascadedAttributes(const QmCascadedAttributes& other);
  QmCascadedAttributes& operator=(const QmCascadedAttributes& other) {
    Assign(other);
    return *this;
  }
  // Destroys an owned overrides array (its references released).
  virtual ~QmCascadedAttributes();

  // Show true, removed false, layer 65535, default line style, state bytes
  // cleared; path, overrides, name and placement are kept.
  virtual void Reset();
  // Copies everything (the path shared, the name shared); an owned
  // overrides array is copied into a new owned one, a shared one stays
  // shared.
  virtual void Assign(const QmCascadedAttributes& other);

  // Show, removed, layer, line style and name equal.
  bool operator==(const QmCascadedAttributes& other) const;
  bool operator!=(const QmCascadedAttributes& other) const { return !(*this == other); }

  // This state from the father's and the graphics g (null allowed).
  void ApplyGraphics(const QmGraphics* g, const QmCascadedAttributes& father, bool filter, bool force);
  // This state from the father's and the entity's graphics, replaced by a
  // father's override or by the graphics carried along a pending path.
  void ComputeFromFather(const QmStep* entity, QmCascadedAttributes& father, bool filter, bool force);
  // The state of face k of the face reference F, whose own graphics is g:
  // g replaced by the father's override for that face (without a pending
  // path) or by the graphics carried along a pending path ending at it.
  // Name and placement stay the father's.
  void ComputeFromFatherWithPath(const QmGraphics* g, const QmReferenceOnTopoItem* face, uint32_t k,
                                 QmCascadedAttributes& father, bool filter, bool force);
  // Writes the state into a block: show, removed, name (when not empty),
  // layer, heritage bits and the style (found or added in the session's
  // table; kept when there is no table).
  void FillGraphics(QmGraphics& block) const;
  // Starts or follows the reference paths of the node's linked items. 0
  // when the node has none, else 1.
  uint32_t ComputePendingPath(QmPRCAllBase* node, QmLinkedItemList* a, QmLinkedItemList* b,
                              const QmCascadedAttributes& father);

  // Sets the overrides array (not owned unless owned is true; an owned
  // array must come from new and is deleted with this state).
  void SetOverrides(QmEntityReferenceList* overrides, bool owned);

  bool m_bShow = true;
  bool m_bRemoved = false;
  uint16_t m_usLayer = 65535;
  QmCategory1LineStyle m_oLineStyle;
  uint8_t m_aucState[kStateBytes] = {};
  QmString m_sName;
  QmLinkedItemList* m_pPathA = nullptr;
  QmLinkedItemList* m_pPathB = nullptr;
  QmEntityReferenceList* m_pOverrides = nullptr;
  bool m_bOwnsOverrides = false;
  const QmCoordinateSystem* m_pOverridePlacement = nullptr;

 private:
  void DropOverrides();
};

// Sets (flag true) or clears bit 0x4000 of the entity's behaviour, creating
// a default graphics block when it has none. A geometric set first does the
// same to its members (nested sets included), last member first.
QM_KERNEL_API void SetActivePathFlag(QmStep* entity, bool flag);

// Marks (flag true) or unmarks with SetActivePathFlag the entities that
// lead to a target of the references: an entity that is a target is
// marked, and so is every product definition, part definition, product
// occurrence and geometric set with a marked entity below it; a product
// relationship answers for its related definition, and the relationships
// of a product definition that are targets get their mark directly.
// Returns 1 when something at or below the entity was marked, else 0. An
// entity met again below itself (a cycle) answers 0 there. A null entry of
// the references ends in ThrowStrongAssertFailed.
QM_KERNEL_API uint32_t MarkPathEntities(QmStep* entity, const QmEntityReferenceList& references, bool flag);
