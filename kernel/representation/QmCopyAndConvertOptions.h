#pragma once
// The options record of a B-rep model's copy-and-convert
// (QmBrepModel::CopyAndConvert takes it as its option bytes): which kinds
// of geometry may stay, how the new body is cleaned up, its tolerance and
// scale. The first field is the keep-partial-result flag the model reads
// itself; the rest is read by the NURBS bridge that does the conversion.
#include <cstdint>

class QmgTypeList;
class TProgress;

struct QmCopyAndConvertOptions {
  uint8_t keepPartialResult = 0;      // keep a target that got a body even when the conversion failed
  uint8_t conversionByteA = 0;
  uint8_t conversionByteB = 0;
  uint32_t conversionWordC = 3;
  uint32_t conversionWordD = 16;
  double tolerance = 0.0;             // model units; 0 or less: none given
  uint8_t shrinkGeometry = 0;
  uint8_t shrinkQualifier = 0;
  uint8_t continueOnConversionError = 0;
  uint8_t clampUVCurves = 0;
  uint8_t splitWhenNeeded = 0;        // split faces at seams when the body is not split yet
  uint8_t alwaysSplit = 0;
  uint8_t reserved = 0;
  uint8_t computeMissingUVCurves = 0;
  uint8_t uvCurvesWithoutSplit = 0;
  uint8_t computeMissing3DCurves = 0;
  double unitFactor = 1.0;
  double targetScale = 0.0;           // 0: none
  uint8_t processContextSurfaces = 0;
  uint8_t duplicateSharedGeometry = 0;
  uint8_t conversionByteE = 0;
  uint8_t clampOnSurfaceDomain = 0;
  uint8_t healEdges = 0;
  const QmgTypeList* surfaceKinds = nullptr;  // kinds that may stay as they are; null: no list
  const QmgTypeList* curveKinds = nullptr;
  const QmgTypeList* thirdKinds = nullptr;
  uint8_t recordSourceFaces = 0;
  uint8_t conversionByteF = 0;
  uint8_t convertPlanes = 0;
  TProgress* progress = nullptr;
};

// The options of a conversion to NURBS throughout for meshing, as the
// quadtree mesher asks it: no kind may stay (both lists empty: the caller
// holds the empty list), geometry shrunk, faces split at seams where
// needed, every co-edge with its UV curve, each new face tagged with the
// face it was made from.
inline QmCopyAndConvertOptions NurbsMeshingConversionOptions(const QmgTypeList& noKinds) {
  QmCopyAndConvertOptions options;
  options.shrinkGeometry = 1;
  options.shrinkQualifier = 1;
  options.splitWhenNeeded = 1;
  options.computeMissingUVCurves = 1;
  options.surfaceKinds = &noKinds;
  options.curveKinds = &noKinds;
  options.recordSourceFaces = 1;
  return options;
}
