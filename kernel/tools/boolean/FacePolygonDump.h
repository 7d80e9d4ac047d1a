#pragma once
// Debug dumps of the polygon faces of the tessellated boolean: text files of
// nested named sets of points, segments and arrows ("SET", "SETEND name",
// "POINT x y z label", "SEGMENT x1 y1 z1 x2 y2 z2 label", and arrows as
// "STRIPE" polylines ending in "ENDSTRIPE label"). Everything is off until
// a developer turns it on (SetFacePolygonDump); a dump never fails the
// operation that asks for it.
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector3d.h"

namespace QmKernelTools::Boolean::Tessellated {

class FacePolygon;
class LineClassification;
struct CuttingLine;
struct LineInterval;

// The developer's switches, process-wide: the dumps, cutting segments as
// arrows, the two binormal arrows of every cutting segment, the normal
// arrow of every loop, and the folder of the dump files.
struct FacePolygonDumpSettings {
  bool m_bEnabled = false;
  bool m_bSegmentArrows = false;
  bool m_bBinormalArrows = false;
  bool m_bNormalArrow = false;
  std::string m_sFolder;
};
QM_KERNEL_API void SetFacePolygonDump(const FacePolygonDumpSettings& settings);
QM_KERNEL_API bool IsDumpEnabled();
// Opens for appending the file OpBool[_name].txt of the dump folder; null
// when it cannot be opened.
QM_KERNEL_API std::FILE* OpenDumpFile(const std::string& name);

QM_KERNEL_API void WriteArrowStripe(std::FILE* file, const QmgVector3d& from, const QmgVector3d& to,
                                    const QmgVector3d& up);
QM_KERNEL_API void DumpLineInterval(std::FILE* file, const LineInterval& interval, const std::string& name);
QM_KERNEL_API void DumpLineClassification(std::FILE* file, const std::string& fileName,
                                          const LineClassification& classification, const std::string& name);
QM_KERNEL_API void DumpCuttingLine(std::FILE* file, const CuttingLine& line, const std::string& name);
// Into the file given, else into the face's solid's file (solid_<number>
// [_suffix]) when dumps are on.
QM_KERNEL_API void DumpFacePolygon(const std::string& fileSuffix, const FacePolygon& face, const std::string& name,
                                   bool withCuttingLines, std::FILE* file);
QM_KERNEL_API void DumpFaceIntersection(const FacePolygon& face1, const LineClassification& classification1,
                                        const FacePolygon& face2, const LineClassification& classification2,
                                        const std::string& fileName, bool withCuttingLines);

// A set of the face's solid's file that the code between its construction
// and its end fills.
class QM_KERNEL_API DumpSet {
 public:
  DumpSet(const std::string& fileSuffix, const FacePolygon& face, const std::string& name);
  DumpSet(const DumpSet&) = delete;
  DumpSet& operator=(const DumpSet&) = delete;
  ~DumpSet();
  std::FILE* File() const { return m_pFile; }

 private:
  std::string m_sName;
  std::FILE* m_pFile = nullptr;
};

}  // namespace QmKernelTools::Boolean::Tessellated
