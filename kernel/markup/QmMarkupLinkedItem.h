#pragma once
// QmMarkupLinkedItem: a link from a markup to the entity it annotates
// (an extended entity reference), with the markup that owns it. Type id
// 1000603, PRC type 204.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmLeaderSymbol.h"
#include "product/QmStepExtendedEntityReference.h"

class QmStep;

class QM_KERNEL_API QmMarkupLinkedItem : public QmStepExtendedEntityReference {
  QM_IDENTITY(QmMarkupLinkedItem)

 public:
  // The QmStepExtendedEntityReference defaults; no owner.
  QmMarkupLinkedItem() = default;
  QmMarkupLinkedItem(const QmMarkupLinkedItem&) = default;
  ~QmMarkupLinkedItem() override;

  // The four control flags, bits 1, 2, 4 and 8 of m_ucFlags.
  void SetControlFlag0(bool on) { SetFlagBit(1u, on); }
  void SetControlFlag1(bool on) { SetFlagBit(2u, on); }
  void SetControlFlag2(bool on) { SetFlagBit(4u, on); }
  void SetControlFlag3(bool on) { SetFlagBit(8u, on); }

  // The reference mask: bits 1 to 64 of the reference flags, marked set by
  // bit 0x400. Setting is refused (false, nothing changed) while the flags
  // hold a bit of 0x40100000; otherwise the mark and the mask bits given
  // are set (the others left) and the answer is whether mask has any.
  bool SetReferenceMask(uint32_t mask);
  // 0 unless marked; then the mask bits; whether any is set.
  bool GetReferenceMask(uint32_t& mask) const;

  static constexpr uint32_t kMaskBits = 0x7Fu;
  static constexpr uint32_t kMaskSet = 0x400u;
  static constexpr uint32_t kMaskLocked = 0x40100000u;

  QmStep* m_pOwner = nullptr;
  // Bits 0 to 3: markup detached, leader detached, show markup, show
  // leader.
  uint8_t m_ucFlags = 0;
  // A further value of the link, kept as read.
  uint8_t m_ucValue = 0;
  // The symbol drawn at the link's leader end, or null; shared (copies of
  // the link share it, a file shares it through its table of leader
  // symbols).
  QmCstPtr<QmLeaderSymbol> m_pLeaderSymbol;

 private:
  void SetFlagBit(uint8_t bit, bool on) {
    m_ucFlags = static_cast<uint8_t>(on ? (m_ucFlags | bit) : (m_ucFlags & ~bit));
  }
};
