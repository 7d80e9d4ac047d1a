#pragma once
// QmPoolOfPointsFastFind: a point pool with three search indexes ordered by
// x, y and z, for large pools that are searched repeatedly. It answers
// with the identity of QmPoolOfPoints. Its index-based FindPoint,
// OnPointsChanged (which rebuilds the indexes) and the index release come
// with the tessellation data; until then it searches like QmPoolOfPoints.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "tessellation/QmPoolOfPoints.h"

class QM_KERNEL_API QmPoolOfPointsFastFind : public QmPoolOfPoints {
 public:
  QmPoolOfPointsFastFind() = default;
  QmPoolOfPointsFastFind(const QmPoolOfPointsFastFind&) = default;
  ~QmPoolOfPointsFastFind() override;

  QmTArray<uint32_t> m_oIndexByX;
  QmTArray<uint32_t> m_oIndexByY;
  QmTArray<uint32_t> m_oIndexByZ;
};
