#pragma once
// The quadtree tessellation of a B-rep body: every edge is sampled once by
// the adaptive curve tessellator (the faces along it share its points),
// every face is meshed by a FaceTessellator, and the points and triangles
// of each face go into its face record of a new Qm3DTessData (points
// merged within 1e-6, so shared edges give shared output points).
//
// The run works on a prepared copy of the body, never on the caller's: a
// deep copy whose faces are tagged with their positions (additional data
// of kind 106 holding one integer), converted through the B-rep model's
// copy-and-convert (NURBS geometry, faces split at seams). While no
// conversion is available the tagged copy itself is meshed. The tags lead
// each face of the prepared body to the record of the face it came from,
// so the output has one record per face of the caller's body: a piece the
// conversion split off is merged into its face's record after the run.
//
// A face whose tessellation fails is reported on the standard error
// ("Face in error : index <i>") and left empty; the run goes on and the
// other faces keep their meshes, whichever face failed. A failure
// of an edge or of a face's preparation stops the run with its status.
// Every internal exception (allocation, a missing record) ends the run
// with -1 instead of leaving it.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "tessellation/quadtreetessellation/QuadTreeTessellationParameters.h"

class QmBrepData;
class QmBrepModel;
class QmGraphicParameters;
class Qm3DTessData;

namespace kernel::tessellation::quadtreetessellation {

// The additional-data kind of a face's position tag on the prepared body.
inline constexpr uint32_t kFaceIndexTagKind = 106;

class QM_KERNEL_API QuadTreeTessellation {
 public:
  explicit QuadTreeTessellation(const QuadTreeTessellationParameters& parameters) : parameters(parameters) {}
  virtual ~QuadTreeTessellation() = default;

  // The body the run works on, in out: the tagged copy, converted when a
  // conversion is available (out is left untouched on failure). 0, the
  // copy's or the conversion's status (traced). A conversion that gives no
  // new model (the model's hole-removal switch changes the temporary
  // model's own body instead) leaves that body, still tagged.
  virtual uint32_t PrepareBrepData(const QmBrepData& body, QmCstPtr<QmBrepData>& out);
  // 0 with the new tessellation in out (null on failure); 200 for a null
  // face, a face without tag or a preparation that gives no body; -1 for a
  // bad tag or when not one of the body's faces could be meshed.
  int32_t Tessellate(const QmBrepData& body, QmCstPtr<Qm3DTessData>& out);

  // Faces reported failed by the last run, and their positions in the
  // prepared body.
  uint32_t FailedFaces() const { return static_cast<uint32_t>(m_aFailedFaces.size()); }
  const std::vector<uint32_t>& FailedFacePositions() const { return m_aFailedFaces; }
  // Faces of the caller's body the last run left without a triangle (their
  // records in the output are empty): failed faces, and faces whose mesh
  // came out empty, which count as failed.
  uint32_t FacesLeftOut() const { return m_uiFacesLeftOut; }
  // Faces of the last run meshed farther from their surface than the chord
  // height, and the largest such deviation (body units).
  uint32_t FacesBeyondChord() const { return m_uiFacesBeyondChord; }
  double LargestDeviation() const { return m_dLargestDeviation; }

  QuadTreeTessellationParameters parameters;

 private:
  // PrepareBrepData's work on one copy; leaveEdgeCurves: edge curves
  // without exact B-spline form that every co-edge gives on its surface
  // are dropped before the conversion.
  uint32_t ConvertCopy(const QmBrepData& body, bool leaveEdgeCurves, QmCstPtr<QmBrepData>& out);
  int32_t Run(const QmBrepData& body, QmCstPtr<Qm3DTessData>& out);
  std::vector<uint32_t> m_aFailedFaces;
  uint32_t m_uiFacesBeyondChord = 0;
  uint32_t m_uiFacesLeftOut = 0;
  double m_dLargestDeviation = 0.0;
};

// The dispatch of a request whose method is the quadtree: the chord height
// made absolute (in body units) from the request and the body's box, the
// angle of the request, and on success the new tessellation installed as
// the model's. 0, 200 without body, or the run's status;
// kQmTessRequestUnmet, with the tessellation installed and a line on
// stderr, when faces lie farther from their surface than the chord height
// (the measure of RefineFaceTrianglesByChord), and when faces were left
// without triangles: then the request's face-skip status becomes 1 and its
// m_uiFacesLeftOut counts them (the count also goes to the host's message
// printer); else both are 0.
QM_KERNEL_API uint32_t TessellateBrepModelByQuadTree(QmBrepModel& model, QmGraphicParameters& request);

}  // namespace kernel::tessellation::quadtreetessellation
