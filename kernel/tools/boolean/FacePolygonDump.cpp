/*
 * Appends faces, loops, line classifications and cutting lines to text files as nested blocks,
 * each named only by its closing SETEND line. The switches are one process-wide record behind a
 * mutex, and the dump functions work on copies of it. DumpFaceIntersection opens one file and
 * hands it down, while DumpFacePolygon and DumpLineClassification can also open their own; whoever
 * opens a file closes it. DumpSet instead keeps a block open for as long as the object lives. When
 * a file cannot be opened, the functions that open one return without writing.
 */
#include "tools/boolean/FacePolygonDump.h"

#include <cinttypes>
#include <cmath>
#include <mutex>

#include "tessellation/QmPoolOfPointsFastFind.h"
#include "tools/boolean/FacePolygon.h"
#include "tools/boolean/TessellatedSolid.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {
// A function-local static is built on first use, under the language's own guard, so a dump made
// during static initialisation still finds a constructed mutex.
std::mutex& SettingsMutex() {
  static std::mutex mutex;
  return mutex;
}
// Takes no lock itself: the caller must hold SettingsMutex for as long as it uses the reference.
FacePolygonDumpSettings& Settings() {
  static FacePolygonDumpSettings settings;
  return settings;
}
// Returns a copy, folder string included, so the lock is not held while files are written. Two
// successive calls may see different settings if another thread changes them in between.
FacePolygonDumpSettings CurrentSettings() {
  const std::lock_guard<std::mutex> lock(SettingsMutex());
  return Settings();
}

const char* IntervalWord(IntervalStatus s) {
  switch (s) {
    case eIn: return "In";
    case eOut: return "Out";
    case eOn: return "On";
    case eUnknown: return "Unknown";
    case eToInsert: return "ToInsert";
  }
  return "";
}
const char* VertexWord(VertexStatus s) { return s == eVertexIn ? "In" : s == eVertexOut ? "Out" : "Unknown"; }
const char* LoopWord(LoopInnerStatus s) { return s == eLoopInner ? "Inner" : s == eLoopOuter ? "Outer" : "Unknown"; }
// The state number is the index into the table, so the order of the words is fixed: 2 gives In, 3
// gives Out, and 5 or more gives an empty word.
const char* FaceWord(uint32_t state) {
  static const char* const words[] = {"Unknown", "Intersect", "In", "Out", "On"};
  return state < 5 ? words[state] : "";
}

// An entry under kNoParam carries only a status, such as the Out that CutByEdges stores there;
// printing its coordinates would put a meaningless point in the dump.
bool HoldsPoint(const LineInterval& interval) {
  return interval.m_dParam != kNoParam && interval.m_sPoint.m_dX != kNoParam;
}

// Solid 3 with suffix "cut" gives solid_3_cut, which OpenDumpFile turns into
// OpBool_solid_3_cut.txt. A face without owner gets the largest 64-bit number instead.
std::string SolidFileName(const FacePolygon& face, const std::string& suffix) {
  const uint64_t number = face.m_pOwner == nullptr ? ~uint64_t{0} : face.m_pOwner->GetNumber();
  std::string name = "solid_" + std::to_string(number);
  if (!suffix.empty()) name += "_" + suffix;
  return name;
}

// The set is walked in ascending order: faces 4 and 2 after the head "Contact:" give "Contact: F2
// F4". An empty set drops the head as well.
std::string FaceSet(const char* head, const std::set<uint32_t>& faces) {
  if (faces.empty()) return {};
  std::string text = head;
  for (const uint32_t f : faces) text += " F" + std::to_string(f);
  return text;
}
}  // namespace

// The whole record is replaced, so a field the caller leaves at its default switches that option
// off.
void SetFacePolygonDump(const FacePolygonDumpSettings& settings) {
  const std::lock_guard<std::mutex> lock(SettingsMutex());
  Settings() = settings;
}

bool IsDumpEnabled() { return CurrentSettings().m_bEnabled; }

// Append mode lets successive dumps add to one file, which therefore keeps growing from run to
// run. The enabled switch is not looked at here; that is left to the callers. An empty folder
// means the working directory, and a missing folder is not created.
std::FILE* OpenDumpFile(const std::string& name) {
  std::string path = CurrentSettings().m_sFolder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += "OpBool";
  if (!name.empty()) path += "_" + name;
  path += ".txt";
  return std::fopen(path.c_str(), "a");
}

// Draws shaft and head as one unbroken polyline, returning to the midpoint after each barb. From
// (0,0,0) to (30,0,0) with up (0,0,1), h is 1 and the barbs end at (14,-1,0) and (14,1,0), so the
// head sits mid-shaft. An up vector parallel to the arrow makes w zero and folds both barbs onto
// the shaft. The file must not be null.
void WriteArrowStripe(std::FILE* file, const QmgVector3d& from, const QmgVector3d& to, const QmgVector3d& up) {
  const QmgVector3d d = to - from;
  const QmgVector3d m = (from + to) * 0.5;
  const double h = std::sqrt(d.SquaredLength()) / 30.0;
  const QmgVector3d u = UnitOrZero(d);
  const QmgVector3d w = UnitOrZero(u.Cross(up));
  const QmgVector3d left = m + (w - u) * h, right = m - (u + w) * h;
  std::fputs("STRIPE\n", file);
  for (const QmgVector3d* p : {&from, &m, &left, &m, &right, &m, &right, &m, &to})
    std::fprintf(file, "%lf %lf %lf\n", p->m_dX, p->m_dY, p->m_dZ);
  // No line break follows, because the caller completes this line with its own label and newline.
  std::fputs("ENDSTRIPE", file);
}

// With an empty name, parameter 2, pool index 7 and one position at a quarter of segment 3 of loop
// 0, the label reads "LineInterval Param2.000000 Index7 (L:0S:3P:0.250000)".
void DumpLineInterval(std::FILE* file, const LineInterval& interval, const std::string& name) {
  if (file == nullptr || !HoldsPoint(interval)) return;
  char number[64];
  std::string label = name.empty() ? "LineInterval" : name;
  std::snprintf(number, sizeof number, " Param%f", interval.m_dParam);
  label += number;
  if (interval.m_uiIndexInPool != kNoIndex) label += " Index" + std::to_string(interval.m_uiIndexInPool);
  for (const PointOnSegment& p : interval.m_aPositions) {
    std::snprintf(number, sizeof number, "P:%f)", p.dSegParam);
    label += " (L:" + std::to_string(p.uiLoop) + "S:" + std::to_string(p.uiSeg) + number;
  }
  std::fprintf(file, "POINT %f %f %f %s\n", interval.m_sPoint.m_dX, interval.m_sPoint.m_dY, interval.m_sPoint.m_dZ,
               label.c_str());
}

void DumpLineClassification(std::FILE* file, const std::string& fileName, const LineClassification& classification,
                            const std::string& name) {
  // Stays null when the caller passed a file, so the close at the end touches only a handle opened
  // here.
  std::FILE* own = nullptr;
  if (file == nullptr) {
    own = file = OpenDumpFile(fileName);
    if (file == nullptr) return;
  }
  std::fputs("SET\n", file);
  for (const auto& [param, e] : classification.m_mIntervals) {
    if (!HoldsPoint(e)) continue;
    std::fprintf(file, "POINT %lf %lf %lf Intersection Point IndexInPool:%d LineP:%lf %s", e.m_sPoint.m_dX,
                 e.m_sPoint.m_dY, e.m_sPoint.m_dZ, static_cast<int32_t>(e.m_uiIndexInPool), e.m_dParam,
                 IntervalWord(e.m_eStatus));
    for (const PointOnSegment& p : e.m_aPositions)
      std::fprintf(file, " (uiLoop:%" PRId64 ",uiSeg:%" PRId64 ",dSegParam:%lf)", static_cast<int64_t>(p.uiLoop),
                   static_cast<int64_t>(p.uiSeg), p.dSegParam);
    std::fputs("\n", file);
  }
  std::fprintf(file, "SETEND %s%s\n", name.empty() ? "LineClassification" : name.c_str(),
               classification.m_bCoplanar ? " Coplanar" : "");
  if (own != nullptr) std::fclose(own);
}

void DumpCuttingLine(std::FILE* file, const CuttingLine& line, const std::string& name) {
  const FacePolygonDumpSettings settings = CurrentSettings();
  const std::string setName = name + (line.m_bCoplanar ? " Coplanar" : "");
  std::fputs("SET\n", file);
  // Counts printed segments only. If segment 1 is skipped for an end without point, segment 2 of
  // the line appears as "Segment 1".
  uint32_t k = 0;
  for (const CuttingSegment& s : line.m_aSegments) {
    const LineInterval& first = s.First();
    const LineInterval& second = s.Second();
    if (!HoldsPoint(first) || !HoldsPoint(second)) continue;
    DumpLineInterval(file, first, "Segment " + std::to_string(k) + " Start");
    DumpLineInterval(file, second, "Segment " + std::to_string(k) + " End");
    ++k;
    // The status comes from the first end, since an interval's status applies from its parameter
    // onwards.
    std::string label = "CuttingSegment IndexInPool" + std::to_string(first.m_uiIndexInPool) + " " +
                        std::to_string(second.m_uiIndexInPool) + IntervalWord(first.m_eStatus);
    for (const auto& [head, faces] : {std::pair{" Coplanar(", &s.m_setCoplanarFaces}, {" Other(", &s.m_setOtherFaces}})
      if (!faces->empty()) label += FaceSet(head, *faces) + " )";
    if (s.m_bTreated) label += " Treated";
    const QmgVector3d& p1 = first.m_sPoint;
    const QmgVector3d& p2 = second.m_sPoint;
    if (settings.m_bSegmentArrows) {
      WriteArrowStripe(file, p1, p2, line.m_sLineFrame.m_sBinormal);
      std::fprintf(file, " %s\n", label.c_str());
    } else {
      std::fprintf(file, "SEGMENT %f %f %f %f %f %f %s\n", p1.m_dX, p1.m_dY, p1.m_dZ, p2.m_dX, p2.m_dY, p2.m_dZ,
                   label.c_str());
    }
    // Both arrows start at the segment's midpoint and are as long as the segment, so they show
    // direction only. A binormal parallel to the segment gives an arrow of no length.
    if (settings.m_bBinormalArrows) {
      const QmgVector3d m = (p1 + p2) * 0.5, d = p2 - p1;
      const double length = std::sqrt(d.SquaredLength());
      const QmgVector3d& b1 = line.m_sLineFrame.m_sBinormal;
      const QmgVector3d& b2 = line.m_sLineFrame.m_sOtherBinormal;
      WriteArrowStripe(file, m, m + UnitOrZero(d.Cross(b1)) * length, b1);
      std::fputs(" Binormal\n", file);
      WriteArrowStripe(file, m, m + UnitOrZero(d.Cross(b2)) * length, b2);
      std::fputs(" Other Binormal\n", file);
    }
  }
  std::fprintf(file, "SETEND %s\n", setName.c_str());
}

void DumpFacePolygon(const std::string& fileSuffix, const FacePolygon& face, const std::string& name,
                     bool withCuttingLines, std::FILE* file) {
  std::FILE* own = nullptr;
  if (file == nullptr) {
    if (!IsDumpEnabled()) return;
    own = file = OpenDumpFile(SolidFileName(face, fileSuffix));
    if (file == nullptr) return;
  }
  const FacePolygonDumpSettings settings = CurrentSettings();
  QmPoolOfPointsFastFind* pool = face.GetOwnerPool();
  std::fputs("SET\n", file);
  for (uint64_t j = 0; j < face.m_sLoops.Size(); ++j) {
    const PolygonLoop& loop = face.m_sLoops.At(j);
    std::fputs("SET\n", file);
    // Without a pool the points keep their default value and are still printed, along with their
    // pool indices and statuses.
    std::vector<QmgVector3d> points(loop.m_aVertices.size());
    for (size_t k = 0; k < points.size(); ++k)
      if (pool != nullptr) ReadPoolPoint(*pool, loop.m_aVertices[k].uiPool, points[k]);
    // The last vertex entry only closes the loop, so five entries print four points and four
    // segments. Writing k + 1 < size also keeps an empty loop from wrapping around below zero.
    for (size_t k = 0; k + 1 < points.size(); ++k)
      std::fprintf(file, "POINT %lf %lf %lf Point %zu uiPool:%zu\n", points[k].m_dX, points[k].m_dY, points[k].m_dZ,
                   k, static_cast<size_t>(loop.m_aVertices[k].uiPool));
    for (size_t k = 0; k + 1 < points.size(); ++k) {
      // Status and contacts printed for a segment are those of its start vertex.
      const LoopVertex& v = loop.m_aVertices[k];
      WriteArrowStripe(file, points[k], points[k + 1], face.m_sPlaneNormal);
      std::fprintf(file, " Loop Segment %zu Status:%s%s\n", k, VertexWord(v.m_eStatus),
                   FaceSet("Contact:", v.m_setContacts).c_str());
    }
    if (settings.m_bNormalArrow) {
      // The arrow is a tenth of the box diagonal: a 30 by 40 flat box has diagonal 50 and an arrow
      // of 5. An empty box gives length 0. The up vector has to lie across the normal, or the
      // arrow head would collapse.
      const QmgVector3d diagonal = face.m_sBox.m_max - face.m_sBox.m_min;
      const double length = face.m_sBox.IsEmpty() ? 0.0 : std::sqrt(diagonal.SquaredLength());
      WriteArrowStripe(file, face.m_sPlaneOrigin, face.m_sPlaneOrigin + face.m_sPlaneNormal * (length / 10.0),
                       FacePolygon::AxisAcross(face.m_sPlaneNormal));
      std::fputs(" Normal\n", file);
    }
    VertexStatus status = eVertexUnknown;
    // A nonzero result is printed as ERROR in the closing line, and the dump goes on.
    const bool agree = loop.GetIntersectionStatus(status) == 0;
    std::fprintf(file, "SETEND Loop %u InnerStatus:%s IntersectionStatus:%s\n", static_cast<uint32_t>(j),
                 LoopWord(loop.m_eInnerStatus), agree ? VertexWord(status) : "ERROR");
  }
  if (withCuttingLines && !face.m_aCuttingLines.empty()) {
    std::fputs("SET\n", file);
    for (const CuttingLine& line : face.m_aCuttingLines)
      DumpCuttingLine(file, line,
                      line.m_uiOtherFace < 0xFFFFFFFFu ? "CuttingLine F" + std::to_string(line.m_uiOtherFace)
                                                        : std::string("CuttingLine"));
    std::fputs("SETEND CuttingLine(s)\n", file);
  }
  std::fprintf(file, "SETEND %s Index:%u Status:%s\n", name.empty() ? "Face Data" : name.c_str(),
               static_cast<uint32_t>(face.m_iIndex), FaceWord(face.m_eState));
  if (own != nullptr) std::fclose(own);
}

void DumpFaceIntersection(const FacePolygon& face1, const LineClassification& classification1,
                          const FacePolygon& face2, const LineClassification& classification2,
                          const std::string& fileName, bool withCuttingLines) {
  if (!IsDumpEnabled()) return;
  std::FILE* file = OpenDumpFile(fileName);
  if (file == nullptr) return;
  std::fputs("SET\n", file);
  const std::pair<const FacePolygon*, const LineClassification*> faces[2] = {{&face1, &classification1},
                                                                             {&face2, &classification2}};
  for (int k = 0; k < 2; ++k) {
    std::fputs("SET\n", file);
    DumpFacePolygon(std::string(), *faces[k].first, "FacePolygon Data", withCuttingLines, file);
    // A single entry bounds no piece of the line, so such a classification is left out.
    if (faces[k].second->m_mIntervals.size() > 1)
      DumpLineClassification(file, std::string(), *faces[k].second, "Current LineClassification");
    std::fprintf(file, "SETEND Face %d\n", k + 1);
  }
  std::fputs("SETEND FacePolygon::ComputeIntersection\n", file);
  std::fclose(file);
}

// The switch is read only here. Turning dumps off later does not stop the destructor from closing
// a set already begun.
DumpSet::DumpSet(const std::string& fileSuffix, const FacePolygon& face, const std::string& name) : m_sName(name) {
  if (!IsDumpEnabled()) return;
  m_pFile = OpenDumpFile(SolidFileName(face, fileSuffix));
  if (m_pFile == nullptr) return;
  std::fputs("SET\n", m_pFile);
  // Other dumps may open the same file through their own handle while this set is open. Flushing
  // puts the SET line ahead of their text; anything written through File() stays buffered in the
  // same way until flushed.
  std::fflush(m_pFile);
}

// Runs on every way out of the scope, early returns included, so a set that was opened gets its
// SETEND.
DumpSet::~DumpSet() {
  if (m_pFile == nullptr) return;
  std::fprintf(m_pFile, "SETEND %s\n", m_sName.c_str());
  std::fclose(m_pFile);
}

}  // namespace QmKernelTools::Boolean::Tessellated
