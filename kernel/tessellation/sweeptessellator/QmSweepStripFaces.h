#pragma once
// The side surface of a sweep: every profile point carried to every
// station, written once into the stored tessellation's coordinates,
// joined into triangle strips along or across the path, each strip one
// face with its normals; and the loops of point offsets at the first and
// the last station for the caps.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "tessellation/sweeptessellator/QmSweepFrame.h"
#include "tessellation/sweeptessellator/QmSweepParameters.h"
#include "tessellation/sweeptessellator/QmSweepStrip.h"

class QmStoredArrayOfSolidFaceTessData;

using SweepRow = std::vector<VectorWithIndex>;

// 0. With no station there are no rows, and no strip face is added.
QM_KERNEL_API int BuildSweepStripFaces(const SweepParameters& parameters, const std::vector<QmgVector3d>& profile,
                                       const std::vector<QmSweepFrame>& frames,
                                       const QmCstPtr<QmStoredArrayOfSolidFaceTessData>& stored,
                                       QmTArray<int>& startLoop, QmTArray<int>& endLoop);

// One row per profile point (its image at every station); a closing point
// equal to the first is dropped.
QM_KERNEL_API void BuildSweepRows(const std::vector<QmgVector3d>& profile, const std::vector<QmSweepFrame>& frames,
                                  std::vector<SweepRow>& rows);
// Appends the row's points as floats and gives them their offsets.
QM_KERNEL_API int WritePointsWithIndex(SweepRow& row, QmTArray<float>& coordinates);
// The offset of each non-empty row's first (last) point, then the first
// again when closing.
QM_KERNEL_API void CollectRowFirstIndices(const std::vector<SweepRow>& rows, bool closing, QmTArray<int>& loop);
QM_KERNEL_API void CollectRowLastIndices(const std::vector<SweepRow>& rows, bool closing, QmTArray<int>& loop);
// Column k: every row's k-th point (and row 0's again when closing).
QM_KERNEL_API void TransposeSweepRows(const std::vector<SweepRow>& rows, bool closing, std::vector<SweepRow>& columns);
QM_KERNEL_API void AppendRowToColumns(const SweepRow& row, std::vector<SweepRow>& columns);
// One strip per pair of consecutive rows (and last to first when closed).
QM_KERNEL_API void BuildStripsFromRows(const void* context, const std::vector<SweepRow>& rows, bool closed,
                                       std::vector<SweepStrip>& strips);
QM_KERNEL_API void BuildStripBetweenRows(const void* context, const SweepRow& first, const SweepRow& second,
                                         SweepStrip& strip);
// Adds the strip as a face (appended when faceIndex is negative, else in
// place of that face): its normals, its index list and its record.
QM_KERNEL_API int AddSweepStripFace(const QmCstPtr<QmStoredArrayOfSolidFaceTessData>& stored, SweepStrip& strip,
                                    int faceIndex);
