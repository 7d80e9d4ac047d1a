#pragma once
// QmBody: the root of the bodies (type id 1000020, PRC type 140): the B-rep
// body and the two wire bodies. A body belongs to one topology context,
// which it counts; the context lists its bodies by plain pointer.
//
// Every operation of a body opens with one of two access steps, because the
// context is the unit that the out-of-core store swaps to disk:
// - editing access (OpenEditingAccess): the context is read back into
//   memory and marked modified;
// - reading access (a QmBodyReadingAccess scope): a memory guard over the
//   context, then the swap-in; the guard puts the context back into its
//   former memory state when the scope ends, also by an exception.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTopoContextMemoryGuard.h"
#include "core/QmTopoItem.h"
#include "core/QmTypeIdentity.h"
#include "topology/QmTopoContext.h"

class QmRepresentationItem;
class QmSerialization;

// Bits of the body flags holding the bounding-box level of a B-rep body.
inline constexpr uint8_t kQmBodyBoxLevelMask = 0x30;
inline constexpr uint8_t kQmBodyBoxComputed = 0x10;
inline constexpr uint8_t kQmBodyBoxApproximate = 0x20;
inline constexpr uint8_t kQmBodyBoxExact = 0x30;

class QM_KERNEL_API QmBody : public QmTopoItem {
  QM_IDENTITY(QmBody)

 public:
  // No context, flags 0, no owner.
  QmBody() = default;
  // Copies only the sibling library's root part (additional data); the
  // copy has no context.
  QmBody(const QmBody& other);
  QmBody& operator=(const QmBody&) = delete;
  // Leaves its context's body list and releases the context.
  ~QmBody() override;

  // ---- slots added by the body ---------------------------------------------------
  // The compressed form of the body (the base writes nothing). 0.
  virtual uint32_t SerializeCompressed(QmSerialization& writer);
  // The PRC type of the compressed form (base 140).
  virtual uint32_t GetCompressedPRCType() const;
  // Whether the body holds no content (base true).
  virtual bool IsBodyEmpty() const;

  // ---- access steps --------------------------------------------------------------
  // Editing access: swap the context back in and mark it modified.
  void OpenEditingAccess() const;

  // ---- context -------------------------------------------------------------------
  QmTopoContext* GetTopoContext() const { return m_pTopoContext.Get(); }
  // 1.0 without a context.
  double GetScale() const;
  // 0.0 without a context.
  double GetTolerance() const;
  // These six need a context (strong assertion failure otherwise).
  uint8_t GetContextBehaviour() const;
  bool IsOuterLoopFirst() const;
  bool IsNoClamp() const;
  bool IsNoSplit() const;
  bool HasNonNurbs() const;
  bool IsCompressed() const;
  // Stores the value in a context that only this body uses: 0 (also
  // without a context); -1 when the context lists another body alone, or
  // is shared and holds another value.
  uint32_t SetScale(const double& scale);
  uint32_t SetTolerance(double tolerance);
  // Leaves the current context (unregistered, released) and joins the new
  // one (registered, counted). 0, or the failure of the context's list.
  uint32_t SetTopoContext(const QmCstPtr<QmTopoContext>& context);
  // Takes the given context, whose behaviour must equal the byte (else
  // -1), or a new context with that behaviour; then registers in it. 0.
  uint32_t AttachTopoContext(QmTopoContext* context, uint8_t behaviour);

  // ---- owner and flags -----------------------------------------------------------
  // The representation item that holds the body (plain), null until one
  // takes it.
  QmRepresentationItem* GetOwner() const { return m_pOwner; }
  void SetOwner(QmRepresentationItem* owner) { m_pOwner = owner; }
  uint8_t GetFlags() const { return m_ucFlags; }
  void SetFlags(uint8_t flags) { m_ucFlags = flags; }

  QmRepresentationItem* m_pOwner = nullptr;
  QmCstPtr<QmTopoContext> m_pTopoContext;
  // Bits 0x30: bounding-box level of a B-rep body.
  uint8_t m_ucFlags = 0;
};

// A new body of kind B that joins the given context, or a new one with the
// behaviour (see AttachTopoContext): out receives it with count 0. On a
// failure the body is deleted and the status returned (out stays null).
template <class B>
uint32_t QmCreateAttachedBody(QmTopoContext* context, uint8_t behaviour, B*& out) {
  out = nullptr;
  auto* body = new B();
  if (const uint32_t r = body->AttachTopoContext(context, behaviour); r != 0) {
    delete body;
    return r;
  }
  out = body;
  return 0;
}

// Exchanges the contexts of the two bodies: each leaves its own context
// and joins the other's.
inline void QmSwapTopoContexts(QmBody& a, QmBody& b) {
  QmCstPtr<QmTopoContext> first = a.m_pTopoContext;
  QmCstPtr<QmTopoContext> second = b.m_pTopoContext;
  a.SetTopoContext(nullptr);
  b.SetTopoContext(nullptr);
  a.SetTopoContext(second);
  b.SetTopoContext(first);
}

// Reading access over a body's context for the length of a scope: a memory
// guard (null context allowed), then the swap-in.
class QM_KERNEL_API QmBodyReadingAccess {
 public:
  explicit QmBodyReadingAccess(const QmBody& body);
  QmBodyReadingAccess(const QmBodyReadingAccess&) = delete;
  QmBodyReadingAccess& operator=(const QmBodyReadingAccess&) = delete;
  ~QmBodyReadingAccess() = default;

 private:
  QmTopoContextMemoryGuard m_oGuard;
};
