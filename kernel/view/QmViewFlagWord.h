#pragma once
// The view-flag word: a small attribute that any entity may carry, one
// additional-data item of kind 10505 that is a base-types item whose
// integer array holds exactly one 32-bit word. Bits: 256 set means view
// flag A is false; 512 view flag B; 1024 view flag C; 4, 8, 16, 32, 64 and
// 128 are written together by SetViewFlagWord.
//
// Without a valid word flag A reads true, flags B and C false.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmgObjectWithAdditionalData;

inline constexpr uint32_t kQmViewFlagWordKind = 10505;
inline constexpr uint32_t kQmViewFlagANotSet = 256;
inline constexpr uint32_t kQmViewFlagB = 512;
inline constexpr uint32_t kQmViewFlagC = 1024;

// Whether the entity carries a valid word (an item of the kind, of the
// base-types class, with exactly one integer).
QM_KERNEL_API bool HasViewFlagWord(const QmgObjectWithAdditionalData& entity);
// True without a valid word; otherwise whether any bit of mask is set.
QM_KERNEL_API bool TestViewFlagWord(const QmgObjectWithAdditionalData& entity, uint32_t mask);
QM_KERNEL_API bool GetViewFlagA(const QmgObjectWithAdditionalData& entity);
QM_KERNEL_API bool GetViewFlagB(const QmgObjectWithAdditionalData& entity);
QM_KERNEL_API bool GetViewFlagC(const QmgObjectWithAdditionalData& entity);
// ORs the bits into the word, creating the item with the bits as its word
// when there is none. 0; -1 (nothing changed) when the entity's item of
// the kind does not hold exactly one integer; 200 when the item cannot be
// attached.
QM_KERNEL_API uint32_t SetViewFlagBits(QmgObjectWithAdditionalData& entity, uint32_t bits);
// Clears the bits of the word; 0 and nothing created without an item; -1
// as for SetViewFlagBits.
QM_KERNEL_API uint32_t ClearViewFlagBits(QmgObjectWithAdditionalData& entity, uint32_t bits);
// A true value clears bit 256; false sets it.
QM_KERNEL_API uint32_t SetViewFlagA(QmgObjectWithAdditionalData& entity, bool value);
// Sets bit 512 (B) or 1024 (C) for true, clears it for false.
QM_KERNEL_API uint32_t SetViewFlagB(QmgObjectWithAdditionalData& entity, bool value);
QM_KERNEL_API uint32_t SetViewFlagC(QmgObjectWithAdditionalData& entity, bool value);
// Replaces the word (creating the item when needed) by the OR of bits 4,
// 8, 16, 32, 64 and 128 whose boolean is true, in that order. 0; -1 as for
// SetViewFlagBits.
QM_KERNEL_API uint32_t SetViewFlagWord(QmgObjectWithAdditionalData& entity, bool bit4, bool bit8, bool bit16,
                                       bool bit32, bool bit64, bool bit128);
