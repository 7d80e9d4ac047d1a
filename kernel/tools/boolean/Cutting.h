#pragma once
// QmKernelTools::Boolean::Cutting: removes the volume of one cutting tool,
// a planar profile extruded along a direction, from a set of tessellated
// models (B-rep models and poly B-rep models), and hands back per model a
// new poly B-rep model of what remains. The tool comes from a closed
// profile, from an open polyline closed round the models' box (everything
// on one side of the polyline goes), or from the host (checked by
// PrepareTool). Each model and the tool become boolean solids, the tool is
// subtracted and the rest written back as a tessellation.
//
// Each result carries two pointer attributes: kind 204, the face and edge
// index of its model (a model cut again reuses it), and kind 205, the
// B-rep model of the faces the cut created, when there are any.
//
// Calling order: construct; set the tool; AddItem once per model (before
// SetToolFromPolyline, which sizes the tool from the registered models);
// Compute; read m_aResults and m_aCutFaces. One cutting object on one thread
// at a time; separate cuts may run on separate threads, as the booleans may.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmObjectArray.h"
#include "qmkgeom/QmgVector3d.h"

class Qm3DTessData;
class QmBrepModel;
class QmMatrix;
class QmPolyBrepModel;
class QmRepresentationItem;

namespace QmKernelTools::Map {
class FaceEdgeIndex;
}  // namespace QmKernelTools::Map

// The additional-data kind of the pointer attribute that holds, on a cut
// result, the B-rep model of the faces the cut created.
inline constexpr uint32_t kQmKindCutFaces = 205;

namespace QmKernelTools::Boolean {

class QM_KERNEL_API Cutting {
 public:
  Cutting();
  Cutting(const Cutting&) = delete;
  Cutting& operator=(const Cutting&) = delete;
  ~Cutting();

  // Registers one operand (the item and placement are not referenced: the
  // host keeps them alive until Compute has run) and builds its face and
  // edge index, or copies the one of its kind-204 attribute. 20 for an
  // item of another kind and 200 without tessellation, -1 for one that is
  // not 3D (nothing registered); the status of the index build, the
  // operand staying registered with the index as the build left it (a
  // poly B-rep model has no B-rep data: 200); 0.
  int32_t AddItem(const QmRepresentationItem* item, const QmMatrix* placement);
  // Subtracts the tool from every operand, filling m_aResults and
  // m_aCutFaces (null entries where nothing of an operand remains). 0 and
  // nothing computed without tool; 20 for a tool that is not a solid (a
  // profile extruded by a null direction encloses no volume); the first
  // failing step's status, the operands before it keeping their results.
  // The line number goes to the boolean's debug output.
  int32_t Compute(int32_t lineNumber);
  // The profile extruded from 0 to 1 times the direction. 20 for a profile
  // of fewer than three distinct points or a value that is not finite; the
  // failure of the model's creation. The context is left without tool on
  // failure.
  int32_t SetToolFromClosedProfile(const QmTArray<QmgVector3d>& points, const QmgVector3d& direction);
  // An open polyline extended to the border of a square round the
  // operands' box (in the plane of the first segment and the second
  // direction, grown by a twentieth of its diagonal each side) and closed
  // along that border, walking from the start up (the second direction's
  // side of the first segment) and on clockwise to the end; extruded along
  // the direction through the whole box. A polyline whose ends meet is
  // taken as a closed profile. -1 for fewer than two points or a walk that
  // cannot close; 20 for a value that is not finite; the placement's or
  // the extrusion's failure.
  int32_t SetToolFromPolyline(const QmTArray<QmgVector3d>& points, const QmgVector3d& direction,
                              const QmgVector3d& secondDirection);
  // Checks that the item is a solid poly B-rep model and converts its
  // stored tessellation; the item is not kept (assign m_pTool to use it).
  // 200 for null, 20 for anything else.
  int32_t PrepareTool(QmCstPtr<QmRepresentationItem>& tool);

  QmCstPtr<QmRepresentationItem> m_pTool;
  double m_dTolerance = 0.0;
  QmTArray<const QmRepresentationItem*> m_aItems;
  QmTArray<const QmMatrix*> m_aPlacements;
  QmObjectArray<QmCstPtr<Qm3DTessData>> m_aTessellations;
  QmObjectArray<QmCstPtr<QmPolyBrepModel>> m_aResults;
  QmObjectArray<QmCstPtr<QmBrepModel>> m_aCutFaces;
  QmObjectArray<QmCstPtr<Map::FaceEdgeIndex>> m_aFaceEdgeIndexes;

 private:
  int32_t AddItemUnguarded(const QmRepresentationItem* item, const QmMatrix* placement);
  int32_t ComputeUnguarded(int32_t lineNumber);
  int32_t SetToolFromPolylineUnguarded(const QmTArray<QmgVector3d>& points, const QmgVector3d& direction,
                                       const QmgVector3d& secondDirection);
};

}  // namespace QmKernelTools::Boolean
