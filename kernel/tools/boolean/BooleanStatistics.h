#pragma once
// The debug output of the tessellated boolean behind the dump-folder switch
// NQJW_BOOLEAN_OPERATION_POLYGON_DUMP: one line of statistics per dumped
// subtraction in OB_stats.txt, the face-creation log of every solid built
// (OB_<operation>__create_face.txt), and the operands and result of every
// dumped operation as a PRC file. The operation number and the status text
// the statistics print are process-wide and guarded. Nothing here changes
// an operation's outcome: write failures are ignored.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "representation/QmPolyBrepModel.h"

class Qm3DTessData;
class QmBooleanOperationTrackingData;
class QmMatrix;
class QmgObjectWithAdditionalData;
class TEnvDumpDirectory;

namespace QmKernelTools::Boolean::Tessellated {

class Face;
class Solid;

// NQJW_BOOLEAN_OPERATION_POLYGON_DUMP, read at load time.
QM_KERNEL_API const TEnvDumpDirectory& PolygonDumpSwitch();

// One operand or result as the statistics describe it.
struct QM_KERNEL_API SolidStatistics {
  // "FaceEmpty", "FaceTriangle", "FacePolygon" or "FaceUnknown".
  std::string m_sType;
  uint32_t m_uiNbFaces = 0;
  uint32_t m_uiNbTriangles = 0;
  uint32_t m_uiNbCoords = 0;
  // A copy of the tessellation, placed, for the operation's dump file.
  QmCstPtr<QmPolyBrepModel> m_pModel;
};

// The type from the faces; the counts and the model from the tessellation
// (none: zeros and no model), the model named and placed.
QM_KERNEL_API void ComputeSolidStatistics(SolidStatistics& out, const Qm3DTessData* tessellation,
                                          const QmMatrix* placement, const std::vector<Face*>& faces, const char* name);
// The entity's tracking record, a new one (-1, -1, 0, 0) attached first
// when it has none.
QM_KERNEL_API QmCstPtr<QmBooleanOperationTrackingData> GetTrackingData(QmgObjectWithAdditionalData& entity);
// The four fields separated by ",".
QM_KERNEL_API void PrintTrackingData(std::FILE* file, const QmBooleanOperationTrackingData& data);

// The files below go to the folder of a dump-folder switch (the boolean's
// own is PolygonDumpSwitch); an unset switch writes nothing.

// The number of the next dumped operation, and its advance.
QM_KERNEL_API int32_t BooleanOperationNumber();
QM_KERNEL_API void AdvanceBooleanOperationNumber();
// The statuses of the dumped subtractions since the last statistics line.
QM_KERNEL_API void AppendBooleanStatus(int32_t status);

// One line of OB_stats.txt (a header first when the file is new); the
// status text is emptied.
QM_KERNEL_API void WriteStatistics(const TEnvDumpDirectory& folder, int32_t lineNumber, double duration, Solid& first,
                                   Solid& second, const SolidStatistics& r1, const SolidStatistics& r2,
                                   const SolidStatistics& r3);
// One line of the face-creation log per face record tried as a polygon:
// its status and plane check (largest distance, largest accepted).
struct FaceCreationRecord {
  int32_t m_iStatus = 0;
  double m_dMaxPlaneError = 0.0;
  double m_dMaxAcceptableError = 0.0;
};
QM_KERNEL_API void WriteFaceCreationLog(const TEnvDumpDirectory& folder, int32_t lineNumber, uint32_t constructionMode,
                                        uint32_t polygonFaces, uint32_t faceRecords,
                                        const std::vector<FaceCreationRecord>& tried);
// The three models in one set named after the solids' line numbers,
// written as OB_<n>_<operation>_<type of r1>[__EMPTY | __ERROR__<status>].prc;
// the records give up their models.
QM_KERNEL_API void DumpOperation(const TEnvDumpDirectory& folder, Solid& first, Solid& second, const char* operation,
                                 SolidStatistics& r1, SolidStatistics& r2, SolidStatistics& r3, int32_t status);

}  // namespace QmKernelTools::Boolean::Tessellated
