#pragma once
// QmNarrowFaceTable: the chord heights NarrowFaceChordHeight found, kept
// for the rounds of one body's face pass.
//
// A round after loop-crossing breaks builds every face's loops again,
// while only the faces along the broken edges get other points. The
// measure is a function of the loops' point positions (in loop order,
// as it reads them) and the chord height alone; the pool indexes aside,
// which move with the points of the faces before. A face whose loops come
// back with the same points, to the bit, at the same height takes the
// height found before: the face pass gives what it gives without the
// table. The table holds no addresses, so it admits every face.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/QmKernelExport.h"
#include "tessellation/QmFacePassTable.h"

class QM_KERNEL_API QmNarrowFaceTable : public QmFacePassTable<QmNarrowFaceTable> {
 public:
  QmNarrowFaceTable() = default;

  // True when a measure was kept under the key: height is its answer.
  bool Take(const std::vector<uint64_t>& key, double& height) const;
  // Keeps the measure's answer under the key it read.
  void Keep(std::vector<uint64_t>&& key, double height);

 private:
  friend class QmFacePassTable<QmNarrowFaceTable>;
  static QmNarrowFaceTable*& ThreadSlot();

  struct KeyHash {
    size_t operator()(const std::vector<uint64_t>& key) const;
  };
  std::unordered_map<std::vector<uint64_t>, double, KeyHash> m_oHeights;
};
