#pragma once
// TessellationUpdater: appends triangles to face records of a Qm3DTessData
// whose faces are already written. Triangles are queued per face record
// (AddTriangles) and written in one pass (Commit): the triangulated index
// array is rebuilt face by face in face order, each face's own triangles
// followed by its queued ones, so every face's triangles stay contiguous;
// the face starts move and the first size entry of each face grows by the
// number of triangles it gained.
//
// Update replaces chosen triangles of their faces by new ones and appends
// the rest of the new triangles the same way: the lowest-numbered removed
// triangle of a face is overwritten by the face's earliest new triangle.
//
// The updater handles faces made of plain triangles of one kind (taken
// from the first face record that holds triangles; records left empty take
// none): one normal per vertex (6 indices per triangle), one normal per
// triangle (4), and their textured forms.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "base/QmKernelExport.h"
#include "tessellation/TriangleIndices.h"

class Qm3DTessData;

namespace QmKernel::Tessellation {

class QM_KERNEL_API TessellationUpdater {
 public:
  // An empty updater on the tessellation (not owned).
  explicit TessellationUpdater(Qm3DTessData* tessellation) : m_pTessellation(tessellation) {}

  // Queues copies of the triangles (in tessellation indices) for the face
  // record.
  void AddTriangles(uint32_t face, const std::vector<TriangleIndices>& triangles);

  // Appends every queued triangle to its face and empties the queue. 0 (also
  // without tessellation or face records, or with nothing queued and no
  // record holding triangles); -1 when the first record holding triangles
  // is not of a triangle kind or a queued face lies beyond the records; 20
  // when a queued face has no triangle counts, a face's triangles lie past
  // the index array or a triangle does not fit the kind. On failure the
  // tessellation and the queue are unchanged.
  int32_t Commit();

  // Replaces the removed triangles (each with its face and its triangle
  // index within the face) by added ones of their faces (each with its
  // face, without triangle index), then appends the other added triangles
  // to their faces as Commit does. Every face must have face 0's kind; a
  // face may gain triangles without losing any, never lose more than it
  // gains. 0 (nothing to do without face records or triangles); 20 for
  // inconsistent input (a face of another kind, a removed triangle without
  // index or past its face, an added one with an index, a face beyond the
  // records, a face losing more than it gains, a triangle that does not fit
  // the kind or a face range past the index array); -1 for a kind of face 0
  // that is not a triangle kind. Everything is checked before anything is
  // written: on failure the tessellation is unchanged.
  int32_t Update(const std::vector<TriangleIndices>& removed, const std::vector<TriangleIndices>& added);

  // Number of triangles queued.
  std::size_t QueuedTriangles() const;

 private:
  Qm3DTessData* m_pTessellation;
  std::map<uint32_t, std::vector<TriangleIndices>> m_oAdded;
};

}  // namespace QmKernel::Tessellation
