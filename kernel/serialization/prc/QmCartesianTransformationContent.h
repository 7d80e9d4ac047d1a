#pragma once
// QmCartesianTransformationContent: the content of a PRC Cartesian
// transformation, 3D or 2D, on a 4 x 4 column-major matrix: a behaviour
// byte (1 translate, 2 rotate, 4 mirror, 8 uniform scale, 16 non-uniform
// scale, 32 non-orthogonal axes, 64 homogeneous terms) and the vectors and
// values it announces. Texture transformations and the native general
// transformation use it.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmMatrix;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmCartesianTransformationContent {
 public:
  // Non-zero on success; fails (traced, nothing written) for a matrix that
  // has no 2D form when one is asked, or with a null axis. A 2D reader
  // negates a non-uniform scale for the flips of a texture transformation:
  // the writer writes that scale negated for the same flips, so that the
  // matrix reads back as it was.
  static int WriteCartesianTransformationContent(const QmMatrix& matrix, QmSerialization& writer, bool twoD,
                                                 bool flipS = false, bool flipT = false);
  // Builds the matrix in place (the caller gives the identity). Fails for
  // a failed primitive read and for mirror with non-orthogonal axes.
  static int ReadCartesianTransformationContent(QmMatrix& matrix, QmDeserialization& reader, bool twoD, bool flipS,
                                                bool flipT);
  // The behaviour byte of the matrix; false when a 2D form is asked of a
  // matrix that is not two-dimensional.
  static bool ComputeBehaviour(const QmMatrix& matrix, bool twoD, uint8_t& behaviour);
};
