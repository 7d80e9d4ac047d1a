#pragma once
// QmFeatureWalk: the features one walk of a feature tree has met. A child
// may sit in several parameters (or twice in one), so a tree is a graph
// whose nodes may be shared; a walk that followed every path would repeat
// a shared child once per path, and a chain of shared children makes that
// exponential. A walk therefore enters each feature here: a feature met
// again once it is done is not walked again (its first answer, or its
// first copy, stands), and a feature met again while it is still on the
// path (a tree that leads back to itself) ends the walk with a failure.
// The outermost call of a walk opens the record, the calls it makes join
// it, and the record goes when the outermost call ends. Each kind of walk
// keeps its own record, per thread, so that one walk may run another.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"

enum class QmFeatureWalkKind : uint8_t {
  kClone,
  kCloneWithMap,
  kSubFeatures,
  kRemoveEntity,
  kCheckLinks,
  kTopologyReferences,
  kUnlink,
  kSearch,
  kDefinitions,
  kCount
};

class QM_KERNEL_API QmFeatureWalk {
 public:
  enum class Met : uint8_t { kNew, kOnPath, kDone };

  explicit QmFeatureWalk(QmFeatureWalkKind kind);
  QmFeatureWalk(const QmFeatureWalk&) = delete;
  QmFeatureWalk& operator=(const QmFeatureWalk&) = delete;
  ~QmFeatureWalk();

  // kNew (the node is now on the path), kOnPath or kDone.
  Met Enter(const void* node);
  // The node leaves the path, done, with its answer and (for copies) the
  // copy made of it, which the record holds until the walk ends.
  void Leave(const void* node, uint32_t answer, QmStep* copy = nullptr);
  // The node is entered as if never met (a copy that could not be made).
  void Forget(const void* node);
  // What a done node gave.
  uint32_t GetAnswer(const void* node) const;
  QmStep* GetCopy(const void* node) const;

 public:
  struct Record;

 private:
  Record* m_pRecord = nullptr;
  Record** m_ppSlot = nullptr;
  bool m_bOutermost = false;
};
