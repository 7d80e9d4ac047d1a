#pragma once
// GxBrepCache: the geometry of one B-rep in three dynamic box trees, over
// its vertices, its edge curves and its face surfaces, each item boxed
// with its entity's tolerance. Geometry shared by several edges or faces
// is entered once, by the entity or compound that owns it, with the
// geometry as the item's payload (GxBrep::GetEdgesOfCurve and
// GetFacesOfSurface lead back to the entities). The global cache builds it
// for kind 3 and drops it when its B-rep changes.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxObject.h"
#include "geomlib/base/GxStatus.h"

class GxBrep;
class GxTree;

inline constexpr uint32_t kGxClassBrepCache = 16400;

class QM_GEOMLIB_API GxBrepCache : public GxObject {
 public:
  // The object is the B-rep when it is one; otherwise the cache has none.
  explicit GxBrepCache(GxObject* object);
  GxBrepCache(const GxBrepCache&) = delete;
  GxBrepCache& operator=(const GxBrepCache&) = delete;
  ~GxBrepCache() override;

  uint32_t GetTypeId() const override { return kGxClassBrepCache; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassBrepCache || GxObject::IsKindOf(classId);
  }

  // The three trees over a root box twice the size of the B-rep's box
  // widened by 100 tolerances. kGxBadArgument without a B-rep; a failing
  // box or insertion ends the build with its status and no tree.
  GxStatus Build();

  GxBrep* GetBrep() const { return m_pBrep; }
  GxTree* GetVertexTree() const { return m_pVertices; }
  GxTree* GetEdgeTree() const { return m_pEdges; }
  GxTree* GetFaceTree() const { return m_pFaces; }

 private:
  void DeleteTrees();

  GxBrep* m_pBrep = nullptr;
  GxTree* m_pVertices = nullptr;
  GxTree* m_pEdges = nullptr;
  GxTree* m_pFaces = nullptr;
};
