#pragma once
// QmEntityNestingScope: the depth of the entities being read, written or
// prepared on this thread through the entity factories. Entities hold
// entities (a set its items, a legacy solid its B-rep, a B-rep model its
// kernel records ...) and a stream can nest them without end: every
// factory read enters a scope, and a scope entered deeper than kMaxNesting
// is refused (stream error 1) while the stack still has room. The writer
// and its pre-pass count the same way, so that a model nested deeper than
// the reader takes fails its write instead of giving a file that does not
// read back.
//
// The PRC and the native factories share the depth of each side: the
// user data of a PRC entity carries native records.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmSerialization;

class QM_KERNEL_API QmEntityNestingScope {
 public:
  // Deep enough for any real model (sets of sets, assemblies of legacy
  // solids); shallow enough that the frames of so many entity reads fit
  // in the stack of a host's worker thread.
  static constexpr uint32_t kMaxNesting = 1000;

  enum class Side : uint8_t { Read, Write, Prepare };

  explicit QmEntityNestingScope(Side side);
  ~QmEntityNestingScope();
  QmEntityNestingScope(const QmEntityNestingScope&) = delete;
  QmEntityNestingScope& operator=(const QmEntityNestingScope&) = delete;

  // Whether this scope lies deeper than kMaxNesting.
  bool IsTooDeep() const { return m_uiDepth > kMaxNesting; }
  // On the writing sides: whether this scope is too deep, in which case the
  // writer's stream is marked corrupt and the refusal traced at source and
  // line, so that the whole write fails.
  bool FailsWrite(QmSerialization& writer, const char16_t* source, int line) const;
  // The depth of this scope (1 for the outermost entity).
  uint32_t GetDepth() const { return m_uiDepth; }

 private:
  Side m_eSide;
  uint32_t m_uiDepth;
};
