#pragma once
// The conversion of a kernel body into a new radial-edge GxBrep, so that
// the NURBS library's B-rep operations can work on it. The body is checked
// and, where it can be, repaired first; then each connex becomes regions
// (a solid connex: one region for its first shell and one inside it for
// each further shell) or shells of the infinite region, each kernel shell
// a pair of library shells, each face a face with two uses. Edges and
// vertices are shared within a shell. Identification records tie the new
// entities to the kernel structure they came from (attribute 111 on the
// B-rep: shell count and closed flag per connex; on each library shell:
// connex index, shell index, closed flag, orientation of the first face;
// attribute 10004 on the B-rep of an open body; attribute 108 on faces
// that met a non-manifold edge), and source links carry the graphics,
// modeller attributes and typed records (QmGxAttributeTransfer.h). The
// B-rep's tolerance is the body's (the session's for a body without one),
// raised so that no face, edge or vertex is looser than the library's band
// of it (kGxToleranceBand) allows.
//
// The body is changed in place: its context is marked modified, its uv
// curves may be clamped, the repairs may change it, and each face's outer
// loop is moved to the front of its loop array.
#include <cstdint>

#include "base/QmKernelExport.h"

class GxBrep;
class QmBrepData;

// Identification attributes of the converted B-rep.
inline constexpr uint32_t kQmGxBrepRecordAttribute = 111;
inline constexpr uint32_t kQmGxFaceSideAttribute = 108;
inline constexpr uint32_t kQmGxOpenBodyOrientationAttribute = 10004;

// 0 and the new B-rep (the caller's from then on) in *out, or a status and
// null: 200 (no body, no output, a body without topology context), 1, 3, 8
// or another status of the consistency check when the body cannot be
// repaired, 17 when its uv curves cannot be clamped, 300 when the library
// was interrupted, -1 for other library failures, undetermined face or
// loop orientations, a vertex not at a finite point, a face that no domain
// of its surface can hold (a face off its surface's domain is otherwise
// converted on a copy of the surface that holds it:
// QmGxFaceSurfaceDomain.h) and a body whose structure breaks the kernel's
// invariants, or the status of a curve or surface conversion. With the
// split flag or option set the new faces are split at their seams
// afterwards (14, and no B-rep, when that fails or leaves a B-rep that is
// not valid); the option goes to that split, and a non-zero argument hands
// it the body itself, so that a face whose split fails is tried again from
// its kernel face (the argument's value is not read further: it is never
// an address).
QM_KERNEL_API uint32_t CreateGxBrepFromBrepData(QmBrepData* body, uint8_t splitAtSeams, GxBrep** out,
                                                uint8_t splitOption = 0, int64_t splitArgument = 0);

// The value of the B-rep's attribute 10004 (made when it has none); 1001
// when an attribute of another class holds the identifier, else 1000.
QM_KERNEL_API uint32_t SetOpenBodyOrientationAttribute(GxBrep* brep, int32_t value);
