#pragma once
// GxFace: the carrier of a surface and its parameter box, used by its two
// face-uses. The face owns its surface when the surface's owner is the
// face; a surface that several faces share is owned by their GxCFace.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/topology/GxTopology.h"

class GxEdge;
class GxFaceuse;
class GxLoop;
class GxLoopuse;
class GxSurface;
class GxVertex;

class QM_GEOMLIB_API GxFace : public GxTopology {
 public:
  GxFace() = default;
  // Deletes the surface it owns; a face that shares its surface through a
  // compound leaves the compound's list of faces.
  ~GxFace() override;

  uint32_t GetTypeId() const override { return kGxClassFace; }
  bool IsKindOf(uint32_t classId) const override { return classId == kGxClassFace || GxTopology::IsKindOf(classId); }
  // The geometry changed (3): the face is no longer known to be loopless
  // and its trimmed-surface entry is out of date; every event then goes to
  // the attributes.
  void Notify(uint32_t event, void* argument1, void* argument2) override;
  GxBrep* GetBrep() const override;

  // The loop-uses of the side-1 face-use, in list order.
  virtual void GetLoopuses(GxTA<GxLoopuse*>& loopuses) const;
  // The vertices (edges) of each loop in cycle order, loop after loop;
  // each loop's part holds no repeat. Emptied first.
  virtual void GetVertices(GxTA<GxVertex*>& vertices) const;
  virtual void GetEdges(GxTA<GxEdge*>& edges) const;
  virtual void SetSurface(GxSurface* surface) { m_pSurface = surface; }

  void GetLoops(GxTA<GxLoop*>& loops) const;
  // Puts the loop's loop-use into the side-1 face-use and its mate into
  // the mate face-use.
  GxStatus AddLoop(GxLoop* loop);
  // kGxOutOfMemory when a loop-use of the loop has no owner.
  GxStatus RemoveLoop(GxLoop* loop);
  // The face's 3D box: the surface's volume over the parameter box, or for
  // a surface of degree 1 in a direction the box of its vertices and edge
  // curves. The output is untouched on failure.
  GxStatus GetBoundingBox(GxExtent3d* box) const;

  GxFaceuse* GetFaceuse() const { return m_pFaceuse; }
  void SetFaceuse(GxFaceuse* faceuse) { m_pFaceuse = faceuse; }
  uint32_t IsLoopless() const { return m_uiLoopless; }
  void SetLoopless(uint32_t loopless) { m_uiLoopless = loopless; }
  GxSurface* GetSurface() const { return m_pSurface; }
  const GxExtent2d& GetParameterBox() const { return m_oBox; }
  void SetParameterBox(const GxExtent2d& box) { m_oBox = box; }
  double GetTolerance() const { return m_dTolerance; }
  void SetTolerance(double tolerance) { m_dTolerance = tolerance; }

 private:
  GxFaceuse* m_pFaceuse = nullptr;
  uint32_t m_uiLoopless = 0;
  GxSurface* m_pSurface = nullptr;
  GxExtent2d m_oBox;
  double m_dTolerance = 0.0;
};
