/*
 * Writes bodies, vertices and other representation items to PRC files, and the orientations of
 * faces, loops and co-edges to a text file. The PRC dumps all end in DumpToPrcFile, which has
 * WrapInModelFile build a model file around the item and passes that to the writer; bodies and
 * vertices are first gathered in a QmSet. The public functions run their st counterparts under
 * RunGuarded, so a dump that calls another one passes through the guard again.
 */
#include "topology/tools/QmBrepDataDumps.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepEntityReference.h"
#include "qmos/ReplacementFile.h"
#include "qmos/Text.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmPoint.h"
#include "representation/QmSet.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoCheckSupport.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmToolStatus.h"
#include "topology/tools/QmUVCurveSupport.h"
#include "transformation/QmMatrix.h"
#include "transformation/QmTransformationFactories.h"

namespace QmBrepDataTools {

namespace {

uint32_t Trace(uint32_t status, int32_t line) { return QmToolTrace(status, kBrepDataToolsUnit, line); }

const char* stOrientationText(uint8_t orientation) {
  return orientation == 0 ? "FALSE" : orientation == 1 ? "TRUE" : "UNKNOWN";
}

QmString stPointName(uint32_t index) {
  char text[32];
  std::snprintf(text, sizeof text, "Point %u", index);
  return QmString(text);
}

// A point item at the vertex, named.
QmCstPtr<QmRepresentationItem> stPointItem(const QmVertex& vertex, uint32_t index) {
  // The three numbers go to QmPoint as a heap array that is not freed here; the item has it from
  // then on.
  auto* coordinates = static_cast<double*>(std::malloc(3 * sizeof(double)));
  if (coordinates == nullptr) return QmCstPtr<QmRepresentationItem>();
  QmgVector3d p;
  vertex.GetPoint(p);
  coordinates[0] = p.m_dX;
  coordinates[1] = p.m_dY;
  coordinates[2] = p.m_dZ;
  QmCstPtr<QmRepresentationItem> point(new QmPoint(coordinates));
  point->SetName(stPointName(index));
  return point;
}

// The format must take exactly one unsigned number, and the line it yields must stay under 64
// characters, or snprintf cuts it off, line break included.
void stAppendLine(std::string& text, const char* format, uint32_t index) {
  char line[64];
  std::snprintf(line, sizeof line, format, index);
  text += line;
}

uint32_t stWrapInModelFile(QmRepresentationItem* item, QmCstPtr<QmModelFile>& out, const double* matrix,
                           bool asReference) {
  // Cleared at once and set only at the end, so on failure the caller holds null and not a
  // half-built model.
  out = nullptr;
  if (item == nullptr) return Trace(kQmToolBadArgument, __LINE__);
  QmCstPtr<QmModelFile> model(new QmModelFile());
  if (model->GetModelName() == nullptr || model->GetModelName()[0] == 0) model->SetNameOrDefault(QmString(u"unnamed"));
  // The chain is model file, root occurrence, part definition, item. A placement goes to the
  // occurrence, so the item's own coordinates are not transformed.
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition());
  part->AddRepresentationItem(item);
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence());
  occurrence->SetProductInformation(new QmProductInformationGeneric());
  occurrence->SetPartDefinition(part.Get());
  if (matrix != nullptr) {
    QmTransformation3d* placement = CreateTransformationFromMatrix(QmMatrix(matrix));
    if (placement == nullptr) return Trace(kQmToolOutOfMemory, __LINE__);
    if (!asReference) {
      occurrence->SetLocation(placement);
    } else {
      // Here the occurrence gets no location; the matrix travels in a coordinate system that an
      // entity reference points to.
      QmCstPtr<QmCoordinateSystem> system(new QmCoordinateSystem());
      system->SetTransformation(placement);
      QmCstPtr<QmStepEntityReference> reference(new QmStepEntityReference());
      reference->SetTarget(system.Get());
      reference->SetKind(4);
      occurrence->AddEntityReference(reference);
    }
  }
  if (uint32_t r = model->AddRootOccurrence(occurrence.Get(), true); r != 0) return Trace(r, __LINE__);
  out = model;
  return 0;
}

}  // namespace

uint32_t WrapInModelFile(QmRepresentationItem* item, QmCstPtr<QmModelFile>& out, const double* matrix,
                         bool asReference) {
  return RunGuarded([&] { return stWrapInModelFile(item, out, matrix, asReference); });
}

namespace {

uint32_t stDumpToPrcFile(QmRepresentationItem* item, const QmString& path, const double* matrix, bool asReference) {
  if (path.IsEmpty()) return Trace(kQmToolBadArgument, __LINE__);
  QmCstPtr<QmModelFile> model;
  if (uint32_t r = WrapInModelFile(item, model, matrix, asReference); r != 0) return Trace(r, __LINE__);
  // Declared before the writer, which holds its address, and so destroyed after it.
  QmSerializationHelper data;
  QmModelFileWriterDataPrc writer;
  writer.m_pFileWriteData = &data;
  writer.m_oOutputPath = path;
  writer.m_oAuthor = QmString(u"Halvergrun 2016");
  writer.m_oApplication = QmString(u"9.1");
  // A model without a positive unit leaves the writer's own value in place.
  if (model->GetUnit() > 0.0) writer.m_dUnit = model->GetUnit();
  // Whatever status the writer fails with becomes kQmToolRefused, so the caller cannot tell the
  // causes apart.
  return QmWriteModelFilePRC(*model, writer) != 0 ? kQmToolRefused : 0;
}

}  // namespace

uint32_t DumpToPrcFile(QmRepresentationItem* item, const QmString& path, const double* matrix, bool asReference) {
  return RunGuarded([&] { return stDumpToPrcFile(item, path, matrix, asReference); });
}

namespace {

uint32_t stDumpBrepDatasToPrcFile(const QmTArray<QmBrepData*>& bodies, const QmString& path) {
  // The dump's models own the bodies while it runs; the bodies' own
  // owners come back afterwards.
  std::vector<QmRepresentationItem*> owners(bodies.GetCount(), nullptr);
  uint32_t status = 0;
  {
    QmCstPtr<QmSet> set(new QmSet());
    // The first body that gets no model ends the loop and skips the writing, but the owners
    // recorded so far are still put back below. Entries of null or unreached bodies stay null in
    // owners and are passed over there.
    for (uint32_t i = 0; i < bodies.GetCount() && status == 0; ++i) {
      if (bodies[i] == nullptr) continue;
      owners[i] = bodies[i]->GetOwner();
      QmBrepModel* created = nullptr;
      if (QmBrepModel::Create(bodies[i], 0, created) != 0 || created == nullptr)
        status = Trace(kQmToolOutOfMemory, __LINE__);
      else
        set->AddItem(QmCstPtr<QmRepresentationItem>(created));
    }
    if (status == 0) status = DumpToPrcFile(set.Get(), path, nullptr, true);
  }
  // Runs after the block has given up its hold on the set, so an owner changed while the models go
  // away is still put back here.
  for (uint32_t i = 0; i < bodies.GetCount(); ++i)
    if (bodies[i] != nullptr && owners[i] != nullptr) bodies[i]->SetOwner(owners[i]);
  return status;
}

}  // namespace

uint32_t DumpBrepDatasToPrcFile(const QmTArray<QmBrepData*>& bodies, const QmString& path) {
  return RunGuarded([&] { return stDumpBrepDatasToPrcFile(bodies, path); });
}

namespace {

uint32_t stDumpVerticesToPrcFile(const QmTArray<QmVertex*>& vertices, const QmString& path,
                                 const std::vector<std::vector<uint32_t>>* groups, QmCstPtr<QmSet>* outSet) {
  QmCstPtr<QmSet> set(new QmSet());
  if (groups == nullptr) {
    // Null vertices are left out but still count: for a list of vertex, null, vertex the items are
    // named Point 0 and Point 2.
    for (uint32_t i = 0; i < vertices.GetCount(); ++i)
      if (vertices[i] != nullptr) set->AddItem(stPointItem(*vertices[i], i));
  } else {
    // Points in a group are named by their place in vertices, not in the group: a single group
    // holding 2 and 0 becomes a set named Point 0 with the items Point 2 and Point 0. An index
    // listed in several groups gets an item in each.
    for (size_t g = 0; g < groups->size(); ++g) {
      QmCstPtr<QmSet> group(new QmSet());
      group->SetName(stPointName(static_cast<uint32_t>(g)));
      for (uint32_t index : (*groups)[g]) {
        if (index >= vertices.GetCount()) return Trace(kQmToolBadArgument, __LINE__);
        if (vertices[index] != nullptr) group->AddItem(stPointItem(*vertices[index], index));
      }
      set->AddItem(QmCstPtr<QmRepresentationItem>(group.Get()));
    }
  }
  // Handed out before the path is looked at: with an empty path the caller gets the set and no
  // file, and after a failed write the caller still has the set. A bad group index returns
  // earlier, with outSet untouched.
  if (outSet != nullptr) *outSet = set;
  if (path.IsEmpty()) return 0;
  return DumpToPrcFile(set.Get(), path, nullptr, true);
}

}  // namespace

uint32_t DumpVerticesToPrcFile(const QmTArray<QmVertex*>& vertices, const QmString& path,
                               const std::vector<std::vector<uint32_t>>* groups, QmCstPtr<QmSet>* outSet) {
  return RunGuarded([&] { return stDumpVerticesToPrcFile(vertices, path, groups, outSet); });
}

namespace {

uint32_t stDumpOrientations(const char* fileName, const QmBrepData* body) {
  if (fileName == nullptr || body == nullptr) return Trace(kQmToolBadArgument, __LINE__);
  std::string text;
  // The whole text is built before the file is opened, so an exception during the walk returns
  // without touching the file.
  try {
    qm::topocheck::ForEachFace(*body, [&text](const QmFace& face, const QmShell& shell, uint32_t f) {
      // The index is followed by the letter d.
      stAppendLine(text, "Face %ud\n", f);
      // f is also the index under which the shell keeps the face's orientation; the face itself is
      // not asked.
      text += std::string("   OrientationSurfaceWithShell = ") + stOrientationText(shell.GetFaceOrientation(f)) + "\n";
      for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
        const QmLoop* loop = face.GetLoop(l);
        if (loop == nullptr) continue;
        stAppendLine(text, "   Loop %ud\n", l);
        text += std::string("      OrientationWithSurface = ") + stOrientationText(loop->GetOrientation()) + "\n";
        for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k) {
          const QmCoEdge* coEdge = loop->GetCoEdge(k);
          stAppendLine(text, "      CoEdge %ud\n", k);
          text += std::string("         OrientationWithLoop = ") + stOrientationText(coEdge->GetOrientation()) + "\n";
          text += std::string("         OrientationUVWithLoop = ") + stOrientationText(coEdge->GetUVOrientation()) +
                  "\n";
        }
      }
      text += "\n";
    });
  } catch (...) {
    return Trace(kQmToolException, __LINE__);
  }
  qmos::ReplacementFile file;
  std::FILE* stream = file.Open(qmos::Utf8ToUtf16(fileName));
  if (stream == nullptr) return Trace(kQmToolMissing, __LINE__);
  // With an element size of 1 fwrite returns bytes, so a short write is noticed and returns before
  // Commit.
  if (std::fwrite(text.data(), 1, text.size(), stream) != text.size()) return Trace(kQmToolMissing, __LINE__);
  if (file.Commit() != qmos::Status::Ok) return Trace(kQmToolMissing, __LINE__);
  return 0;
}

}  // namespace

uint32_t DumpOrientations(const char* fileName, const QmBrepData* body) {
  return RunGuarded([&] { return stDumpOrientations(fileName, body); });
}

}  // namespace QmBrepDataTools
