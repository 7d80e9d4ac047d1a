#pragma once
// EdgePool: finds the free edges of a stored tessellation by toggling edge
// occurrences: after every triangle has been added the pool holds the keys
// used an odd number of times, each with the last triangle that used it.
// The triangles owning a free edge are then read back from the
// tessellation with those edges flagged.
#include <cstdint>
#include <list>
#include <set>

#include "base/QmKernelExport.h"
#include "tools/repair/tessellation/tjunction/TriangleWithEdges.h"

class Qm3DTessData;

namespace QmKernelTools::Repair::Tessellation {

class QM_KERNEL_API EdgePool {
 public:
  struct EdgeRecord {
    uint32_t m_uiFace = 0;
    uint32_t m_uiTriangle = 0;  // within the face
    EdgeKey m_oKey;
    uint32_t m_uiOpposite = 0;

    bool operator<(const EdgeRecord& other) const { return m_oKey < other.m_oKey; }
  };

  // The three edges of the triangle (numbered within its face).
  void AddTriangle(uint32_t face, uint32_t triangle, uint32_t a, uint32_t b, uint32_t c);
  // Removes the edge's record when there is one, else inserts it.
  void ToggleEdge(uint32_t face, uint32_t triangle, uint32_t x, uint32_t y, uint32_t opposite);

  // Each triangle owning a free edge once, in the order its first free
  // edge comes in key order, its free edges flagged. 0; the status of
  // reading a triangle from the tessellation (traced); 20 (traced) for a
  // record whose edge its triangle lacks.
  int32_t CollectTrianglesWithFreeEdges(Qm3DTessData& tessellation, std::list<TriangleWithEdges>& out) const;

  const std::set<EdgeRecord>& GetRecords() const { return m_oRecords; }

 private:
  std::set<EdgeRecord> m_oRecords;
};

}  // namespace QmKernelTools::Repair::Tessellation
