#pragma once
// QmAnyTessDataPointer: a counted reference to a stored tessellation with
// the index of the part of it that is meant (-1: the whole).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QmAnyTessData;
struct QmStoredFaceTessData;

class QM_KERNEL_API QmAnyTessDataPointer : public QmMemoryManageableObject {
  QM_IDENTITY(QmAnyTessDataPointer)

 public:
  QmAnyTessDataPointer() = default;
  QmAnyTessDataPointer(const QmAnyTessDataPointer&) = delete;
  QmAnyTessDataPointer& operator=(const QmAnyTessDataPointer&) = delete;
  // Releases the tessellation.
  ~QmAnyTessDataPointer() override;

  // The designated face records: all of the tessellation's, or the one of
  // the face index (null and 0 when out of range or without tessellation).
  const QmStoredFaceTessData* GetFaces(uint32_t* count) const;
  // The face number to use for entity outlines: the face index, or 0 for a
  // whole tessellation of one record; -1 without a tessellation using
  // entity outlines, or for a whole tessellation of several records.
  int32_t GetFaceIndex() const;
  // 0 without tessellation, 1 for one face, else the tessellation's count.
  uint32_t GetNumberOfFaceTessData() const;
  // The tessellation's answer for a whole tessellation; false with a face
  // index or without tessellation.
  bool GetFaceTransparency(int32_t face, uint8_t* transparency) const;
  // The points of an entity or wire of the designated face (the pointer's
  // face index replaces face); false out of range or without tessellation.
  bool GetEntityPoints(int32_t face, uint32_t entityOrLoop, uint32_t edgeOrWire, QmTArray<float>& points) const;
  // Whether a designated face's styles give line styles of different
  // transparencies (styles past the session's line styles are left out).
  bool HasFaceWithSeveralTransparencies() const;

  QmCstPtr<QmAnyTessData> m_pTessData;
  int32_t m_iIndex = -1;
};
