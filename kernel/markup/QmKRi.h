#pragma once
// QmKRi: the root of the markup drawing items that readers deliver (notes,
// dimensions, tolerances, frames, welding ...). The family has its own
// small type ids (0 to 17); QmKRi itself is id 0. Every item carries a
// name, a text, a label, a flag word and a colour of its own.
//
// An item is read from its markup (SetFromMarkup), laid out and drawn into
// a QmMarkupTessData through a QmMarkupDrawingState; the virtual
// operations below are the protocol through which the markup tessellation
// drives it.
#include <array>
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgCountedObjectWithType.h"
#include "qmkgeom/QmgVector3d.h"

// In the body of a drawing item class with a copy of its own: its Clone, a
// new object of the class made by its copy constructor (null when the pool
// has no memory). A class without it is cloned as its nearest base that
// has one.
#define QM_KRI_CLONE(Class) \
  QmKRi* Clone() const override { return new Class(*this); }

class QmMarkupDrawingState;
class QmMarkupTessData;
class QmMarkupTessParam;

// Bits of the item flag word.
inline constexpr uint32_t kQmKRiHidden = 0x4u;
// Copied into behaviour bit 0 of the drawing (the item is not shown).
inline constexpr uint32_t kQmKRiNotShown = 0x8u;
inline constexpr uint32_t kQmKRiHasLeaderSet = 0x40u;
// Set by the text-carrying items (notes, tables, balloons, welding ...).
inline constexpr uint32_t kQmKRiTextItem = 0x80u;

class QM_KERNEL_API QmKRi : public QmMemoryManageableObject {
  QM_IDENTITY(QmKRi)

 public:
  // A null name.
  QmKRi() = default;
  // The name shared.
  QmKRi(const QmKRi&) = default;
  // Releases the name.
  ~QmKRi() override;

  // A new item (count 0) built by the copy constructor of the nearest
  // class that has a copy of its own; null when the pool has no memory.
  virtual QmKRi* Clone() const;

  using Colour = std::array<uint8_t, 3>;

  // The parameters' secondary default colour.
  virtual const Colour* GetSecondaryColor(const QmMarkupTessParam& parameters) const;
  // The parameters' default markup colour (items with a colour of their
  // own answer it).
  virtual const Colour* GetColor(const QmMarkupTessParam& parameters) const;
  // Writes the item's drawing colour: with force a colour block always
  // (the state unchanged), otherwise only when it differs from the state's
  // last set colour, which then records it.
  virtual void ApplyColor(QmMarkupTessData& tess, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state,
                          bool force);
  virtual void GetLabel(QmString& out) const { out = m_sLabel; }
  virtual bool HasPlacement() const { return false; }
  virtual const QmString* GetText() const { return &m_sText; }
  virtual void SetText(const QmString& text) { m_sText = text; }
  // The point at which the drawing is attached; false (nothing written)
  // for an item without one.
  virtual bool GetAnchorPoint(double out[3], const QmMarkupTessParam& parameters) const;
  virtual bool GetAttachPoint(double out[3], const QmMarkupTessParam& parameters) const {
    return GetAnchorPoint(out, parameters);
  }
  // The item's position in its placement plane; false for items without.
  virtual bool GetPosition2d(double out[2]) const;
  virtual void SetHidden(bool hidden);
  virtual void SetDisplayText(const QmString& text) { SetText(text); }

  // Sets or clears the not-shown bit.
  void SetNotShown(bool notShown);
  void SetSecondText(const QmString& text) { m_sSecondText = text; }
  bool IsHidden() const { return (m_uiItemFlags & kQmKRiHidden) != 0; }
  // The model-space start of the item's leader and its symbol position,
  // with the unit direction between them (zero when they coincide); the
  // object held in slot is released.
  void SetEndPoints(QmCstPtr<QmgCountedObjectWithType>& slot, const QmgVector3d& start, const QmgVector3d& end);

  QmString m_sName;
  QmString m_sText;
  QmString m_sLabel;
  QmString m_sSecondText;
  uint32_t m_uiItemFlags = 0;
  Colour m_aOwnColor = {255, 255, 255};
  uint8_t m_ucOwnColorTaken = 0;
  uint16_t m_usReserved = 0xFFFF;
  QmgVector3d m_oEndStart{0.0, 0.0, 0.0};
  QmgVector3d m_oEndPoint{0.0, 0.0, 0.0};
  QmgVector3d m_oEndDirection{0.0, 0.0, 0.0};
};
