#include "tools/boolean/BooleanStatistics.h"

#include <mutex>

#include "base/TEnvDumpDirectory.h"
#include "core/QmPointerAttribute.h"
#include "qmos/Text.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmSet.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tools/boolean/FacePolygon.h"
#include "tools/boolean/FaceTriangle.h"
#include "tools/boolean/QmBooleanOperationTrackingData.h"
#include "tools/boolean/TessellatedSolid.h"
#include "topology/tools/QmBrepDataDumps.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {

const TEnvDumpDirectory kPolygonDumpSwitch("NQJW_BOOLEAN_OPERATION_POLYGON_DUMP");

// The operation number and the status text, shared by the booleans of
// every thread.
struct DumpState {
  std::mutex m_mutex;
  int32_t m_iOperation = 0;
  std::string m_sStatus;
};

DumpState& State() {
  static DumpState state;
  return state;
}

const char* FaceKind(const std::vector<Face*>& faces) {
  if (faces.empty()) return "FaceEmpty";
  if (dynamic_cast<const FaceTriangle*>(faces.front()) != nullptr) return "FaceTriangle";
  if (dynamic_cast<const FacePolygon*>(faces.front()) != nullptr) return "FacePolygon";
  return "FaceUnknown";
}

void PrintStatistics(std::FILE* file, const SolidStatistics& r) {
  std::fprintf(file, "%s,%u,%u,%u,", r.m_sType.c_str(), r.m_uiNbFaces, r.m_uiNbTriangles, r.m_uiNbCoords);
}

}  // namespace

const TEnvDumpDirectory& PolygonDumpSwitch() { return kPolygonDumpSwitch; }

void ComputeSolidStatistics(SolidStatistics& out, const Qm3DTessData* tessellation, const QmMatrix* /*placement*/,
                            const std::vector<Face*>& faces, const char* name) {
  out = SolidStatistics();
  out.m_sType = FaceKind(faces);
  if (tessellation == nullptr) return;
  out.m_uiNbFaces = tessellation->GetNumberOfFaces();
  for (uint32_t f = 0; f < out.m_uiNbFaces; ++f)
    out.m_uiNbTriangles += tessellation->m_pFaceRecords[f].GetTriangleCount();
  out.m_uiNbCoords = const_cast<Qm3DTessData*>(tessellation)->GetCoordinatesForWrite().GetCount();
  out.m_pModel = QmCstPtr<QmPolyBrepModel>(new QmPolyBrepModel);
  out.m_pModel->SetTessellation(tessellation->Clone());
  out.m_pModel->SetName(QmString(name));
}

QmCstPtr<QmBooleanOperationTrackingData> GetTrackingData(QmgObjectWithAdditionalData& entity) {
  const QmgCountedPtr<QmgAdditionalData> found = entity.FindAdditionalData(kQmKindBooleanTrackingData);
  if (const auto* attribute = dynamic_cast<const QmPointerAttribute*>(found.Get()))
    if (auto* data = dynamic_cast<QmBooleanOperationTrackingData*>(attribute->GetObject()))
      return QmCstPtr<QmBooleanOperationTrackingData>(data);
  QmCstPtr<QmBooleanOperationTrackingData> data(new QmBooleanOperationTrackingData);
  entity.AddAdditionalData(new QmPointerAttribute(kQmKindBooleanTrackingData, data.Get(), 1, 0));
  return data;
}

void PrintTrackingData(std::FILE* file, const QmBooleanOperationTrackingData& data) {
  std::fprintf(file, "%d,%d,%u,%u", data.m_iOperation, data.m_iLineNumber, data.m_uiNbTriangleOps,
               data.m_uiNbPolygonOps);
}

int32_t BooleanOperationNumber() {
  DumpState& state = State();
  const std::lock_guard<std::mutex> lock(state.m_mutex);
  return state.m_iOperation;
}

void AdvanceBooleanOperationNumber() {
  DumpState& state = State();
  const std::lock_guard<std::mutex> lock(state.m_mutex);
  ++state.m_iOperation;
}

void AppendBooleanStatus(int32_t status) {
  DumpState& state = State();
  const std::lock_guard<std::mutex> lock(state.m_mutex);
  state.m_sStatus += std::to_string(status) + ";";
}

void WriteStatistics(const TEnvDumpDirectory& folder, int32_t lineNumber, double duration, Solid& first, Solid& second,
                     const SolidStatistics& r1, const SolidStatistics& r2, const SolidStatistics& r3) {
  if (!folder.IsSet()) return;
  const bool existed = folder.FileExists("OB_stats.txt");
  std::FILE* file = folder.OpenFile("OB_stats.txt");
  if (file == nullptr) return;
  if (!existed)
    std::fputs(
        "#,linenumber,org type,org nbFaces,org nbTriangles,org nbCoords,oth type,oth nbFaces,oth nbTriangles,"
        "oth nbCoords,res type,res nbFaces,res nbTriangles,res nbCoords,duration,all status, org coming from op,"
        "org coming from linenumber,org coming from nbTri,org coming from nbPoly,oth coming from op,"
        "oth coming from linenumber,oth coming from nbTri,oth coming from nbPoly\n",
        file);
  DumpState& state = State();
  std::string status;
  int32_t operation = 0;
  {
    const std::lock_guard<std::mutex> lock(state.m_mutex);
    status.swap(state.m_sStatus);
    operation = state.m_iOperation;
  }
  std::fprintf(file, "%d,%d,", operation, lineNumber);
  for (const SolidStatistics* r : {&r1, &r2, &r3}) PrintStatistics(file, *r);
  std::fprintf(file, "%g,%s,", duration, status.c_str());
  PrintTrackingData(file, *GetTrackingData(first));
  std::fputc(',', file);
  PrintTrackingData(file, *GetTrackingData(second));
  std::fputc('\n', file);
  std::fclose(file);
}

void WriteFaceCreationLog(const TEnvDumpDirectory& folder, int32_t lineNumber, uint32_t constructionMode,
                          uint32_t polygonFaces, uint32_t faceRecords, const std::vector<FaceCreationRecord>& tried) {
  if (!folder.IsSet()) return;
  const int32_t operation = BooleanOperationNumber();
  const std::string name = "OB_" + std::to_string(operation) + "__create_face.txt";
  const bool existed = folder.FileExists(name.c_str());
  std::FILE* file = folder.OpenFile(name.c_str());
  if (file == nullptr) return;
  if (!existed)
    std::fputs(
        "#,linenumber,IsOnlyFaceTriangleTriggerActivated,eConstructionMode,uiNbConvertedFaces,uiNbFace,faceId,"
        "status,maxPlaneError,maxAcceptableError\n",
        file);
  const char* onlyTriangles = Solid::GetOnlyTriangleSwitch().IsSet() ? "TRUE" : "FALSE";
  for (size_t i = 0; i < tried.size(); ++i)
    std::fprintf(file, "%d,%d,%s,%u,%u,%u,%zu,%d,%g,%g\n", operation, lineNumber, onlyTriangles, constructionMode,
                 polygonFaces, faceRecords, i, tried[i].m_iStatus, tried[i].m_dMaxPlaneError,
                 tried[i].m_dMaxAcceptableError);
  std::fclose(file);
}

void DumpOperation(const TEnvDumpDirectory& folder, Solid& first, Solid& second, const char* operation,
                   SolidStatistics& r1, SolidStatistics& r2, SolidStatistics& r3, int32_t status) {
  if (!folder.IsSet()) return;
  std::string name = "OB_" + std::to_string(BooleanOperationNumber()) + "_" + operation + "_" + r1.m_sType;
  if (status == 0 && r3.m_pModel.Get() == nullptr) name += "__EMPTY";
  if (status != 0) name += "__ERROR__" + std::to_string(status);
  QmCstPtr<QmSet> set(new QmSet);
  const std::string label = "LineNum #" + std::to_string(GetTrackingData(first)->m_iLineNumber) + " #" +
                            std::to_string(GetTrackingData(second)->m_iLineNumber);
  set->SetName(QmString(label.c_str()));
  for (SolidStatistics* r : {&r1, &r2, &r3}) {
    if (r->m_pModel.Get() == nullptr) continue;
    set->AddItem(QmCstPtr<QmRepresentationItem>(r->m_pModel.Get()));
    r->m_pModel = nullptr;
  }
  const std::string path = folder.GetDirectory() + name + ".prc";
  QmBrepDataTools::DumpToPrcFile(set.Get(), QmString(qmos::Utf8ToUtf16(path).c_str()), nullptr, true);
}

}  // namespace QmKernelTools::Boolean::Tessellated
