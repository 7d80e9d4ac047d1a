// A 3D tessellation handed out as a flat mesh with per-face styles.
#include "base/TPrintFunctions.h"
#include "core/QmCascadedAttributes.h"
#include "core/QmGraphics.h"
#include "core/QmSessionGraphicsTables.h"
#include "graphic/QmCategory1LineStyles.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/QmTessMeshDescription.h"

namespace {

// The text is passed as an argument, not as the format, so a percent sign in it is printed as it
// stands. Without a message function nothing happens.
void Report(const char16_t* text) {
  if (g_PrintFunctions.m_message != nullptr) g_PrintFunctions.m_message(u"%s", text);
}

void AppendAll(std::vector<uint32_t>& to, const QmTArray<unsigned int>& from) {
  to.insert(to.end(), from.GetData(), from.GetData() + from.GetCount());
}

// The session style of a face drawn with the line style index: its graphics
// cascaded from the attributes given.
uint16_t CascadedFaceStyle(uint16_t style, uint16_t behaviour, const QmCascadedAttributes& attributes) {
  // The face's own style and behaviour go into a temporary graphics block, which is combined with
  // the given attributes; the resulting line style is then added to the session's table. Without a
  // table the face keeps its own index.
  QmGraphics block;
  block.m_usStyle = style;
  block.m_usBehaviour = behaviour;
  QmCascadedAttributes applied;
  applied.ApplyGraphics(&block, attributes, false, false);
  QmCategory1LineStyles* styles = SessionGraphicsTables().lineStyles;
  return styles != nullptr ? styles->AddLineStyle(applied.m_oLineStyle, nullptr) : style;
}

}  // namespace

// Fills the mesh in stages: points, normals, texture coordinates, then the faces one by one. A
// failure in a later stage leaves the points already copied in place. The call can also change the
// tessellation itself, by computing missing normals.
uint32_t Qm3DTessData::ExportMesh(QmTessMeshDescription& mesh, const QmCascadedAttributes* attributes) {
  const QmSharedFloatArray* coordinates = GetCoordinatesHolder();
  const uint32_t floats = GetNumberOfCoordinates();
  // Nine floats are the three points of a single triangle, the least that makes a mesh.
  if (coordinates == nullptr || floats < 9 || floats % 3 != 0) {
    QmKGeomTraceError(200, u"tessdata/3dtessdata", __LINE__, 0);
    return 3;
  }
  const float* xyz = coordinates->m_aValues.GetData();
  mesh.m_aCoordinates.assign(xyz, xyz + floats);

  // This must come before any face is collected, since RecalculateNormals also rewrites the normal
  // entries in the triangulated indexes. The normals are read only afterwards, from the holder as
  // it then stands.
  if (GetNumberOfNormalCoordinates() == 0) {
    const double crease = m_fCreaseAngle;
    RecalculateNormals(floats / 3, &crease, 1);
  }
  const uint32_t normalFloats = GetNumberOfNormalCoordinates();
  if (normalFloats < 3 || normalFloats % 3 != 0) {
    QmKGeomTraceError(200, u"tessdata/3dtessdata", __LINE__, 0);
    return 3;
  }
  const float* normals = m_pNormals->m_aValues.GetData();
  mesh.m_aNormals.assign(normals, normals + normalFloats);

  const uint32_t textureFloats = GetNumberOfTextureCoordinates();
  const bool textured = textureFloats != 0;
  if (textured) {
    mesh.m_uiTextureCoordinateCount = textureFloats;
    mesh.ShareTextureCoordinates(m_pTextureCoordinates);
  }

  const uint32_t faces = m_pFaceRecords != nullptr ? m_uiFaceRecordCount : 0;
  // Without face records the export still succeeds, with points and normals but no triangles.
  if (faces == 0) return 0;
  // The presets stand for faces skipped below: such a face keeps its place with zero triangles and
  // no style, so position f means face f in each list.
  mesh.m_aTrianglesPerFace.assign(faces, 0);
  if (textured) mesh.m_aTextureIndexesPerVertex.assign(faces, 0);
  if (attributes != nullptr) mesh.m_aStylesPerFace.assign(faces, QmTessMeshDescription::kNoStyle);

  for (uint32_t f = 0; f < faces; ++f) {
    const QmFaceTessData* record = GetFaceTessData(f);
    if (record == nullptr || record->m_usUsedEntitiesFlag == 0) {
      Report(u"Face with no tessellation\n");
      continue;
    }
    if (attributes != nullptr) {
      // Only a single style can be carried per face. With two or more the face stays at kNoStyle
      // and a message is reported, but its triangles are still exported.
      const QmTArray<uint16_t>& lineAttributes = record->m_aStyles;
      if (lineAttributes.GetCount() == 1 && lineAttributes[0] != QmTessMeshDescription::kNoStyle)
        mesh.m_aStylesPerFace[f] = CascadedFaceStyle(lineAttributes[0], record->m_usBehaviour, *attributes);
      else if (lineAttributes.GetCount() >= 2)
        Report(u"Color per triangle not managed\n");
    }
    QmTArray<unsigned int> points, normalIndexes, textures;
    if (const uint32_t status = CollectFaceTriangles(f, points, normalIndexes, textured ? &textures : nullptr);
        status != 0) {
      // The triangle counts and index lists are emptied together, because the counts are what
      // divides the lists into faces.
      mesh.m_aTrianglesPerFace.clear();
      mesh.m_aPointIndexes.clear();
      mesh.m_aNormalIndexes.clear();
      mesh.m_aTextureIndexes.clear();
      return status;
    }
    if (points.GetCount() % 3 != 0 || normalIndexes.GetCount() % 3 != 0) {
      QmKGeomTraceError(200, u"tessdata/3dtessdata", __LINE__, 0);
      return 404;
    }
    const uint32_t triangles = points.GetCount() / 3;
    mesh.m_aTrianglesPerFace[f] = triangles;
    // Faces follow one another without separators, so a face starts at three times the sum of the
    // counts before it: with counts 2, 0 and 5, the third starts at entry 6.
    AppendAll(mesh.m_aPointIndexes, points);
    AppendAll(mesh.m_aNormalIndexes, normalIndexes);
    if (textured) {
      // Two triangles have six corners, so 12 texture indexes mean 2 per vertex. A face without
      // triangles gets 0, which avoids a division by zero.
      mesh.m_aTextureIndexesPerVertex[f] = triangles != 0 ? textures.GetCount() / (3 * triangles) : 0;
      AppendAll(mesh.m_aTextureIndexes, textures);
    }
  }

  // A style common to all faces moves to the mesh: 7, 7, 7 empties the list and sets m_usStyle to
  // 7, while 7, 7, kNoStyle keeps it. If every face has kNoStyle, the list is emptied and
  // m_usStyle is left as it was.
  if (!mesh.m_aStylesPerFace.empty()) {
    const uint32_t first = mesh.m_aStylesPerFace.front();
    bool shared = true;
    for (uint32_t s : mesh.m_aStylesPerFace) shared = shared && s == first;
    if (shared) {
      mesh.m_aStylesPerFace.clear();
      if (first != QmTessMeshDescription::kNoStyle) mesh.m_usStyle = static_cast<uint16_t>(first);
    }
  }
  return 0;
}
