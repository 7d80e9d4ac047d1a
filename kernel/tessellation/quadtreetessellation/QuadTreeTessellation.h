#pragma once
// The quadtree tessellation of a B-rep body: every edge is sampled once by
// the adaptive curve tessellator (the faces along it share its points),
// every face is meshed by a FaceTessellator, and the points and triangles
// of each face go into its face record of a new Qm3DTessData (points
// merged within 1e-6, so shared edges give shared output points). The body
// is only read.
//
// A face whose tessellation fails is reported on the standard output
// ("Face in error : index <i>") and left empty; the run goes on. A failure
// of an edge or of a face's preparation stops the run with its status.
// Every internal exception (allocation, a missing record) ends the run
// with -1 instead of leaving it.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "tessellation/quadtreetessellation/QuadTreeTessellationParameters.h"

class QmBrepData;
class QmBrepModel;
class QmGraphicParameters;
class Qm3DTessData;

namespace kernel::tessellation::quadtreetessellation {

class QM_KERNEL_API QuadTreeTessellation {
 public:
  explicit QuadTreeTessellation(const QuadTreeTessellationParameters& parameters) : parameters(parameters) {}
  virtual ~QuadTreeTessellation() = default;

  // The body the run works on, in out; 0 with out null runs on the body
  // itself (this library has no converted copy to make: the run only reads
  // the body, and faces keep their positions, face i filling record i).
  virtual uint32_t PrepareBrepData(const QmBrepData& body, QmCstPtr<QmBrepData>& out);
  // 0 with the new tessellation in out (null on failure).
  int32_t Tessellate(const QmBrepData& body, QmCstPtr<Qm3DTessData>& out);

  // Faces reported failed by the last run.
  uint32_t FailedFaces() const { return m_uiFailedFaces; }

  QuadTreeTessellationParameters parameters;

 private:
  int32_t Run(const QmBrepData& body, QmCstPtr<Qm3DTessData>& out);
  uint32_t m_uiFailedFaces = 0;
};

// The dispatch of a request whose method is the quadtree: the chord height
// made absolute (in body units) from the request and the body's box, the
// angle of the request, and on success the new tessellation installed as
// the model's. 0, 200 without body, or the run's status.
QM_KERNEL_API uint32_t TessellateBrepModelByQuadTree(QmBrepModel& model, const QmGraphicParameters& request);

}  // namespace kernel::tessellation::quadtreetessellation
