/*
 * Writes and reads the lights, cameras and display parameters of scenes in PRC streams. A scene
 * nests its lights and camera with their type codes; the reader takes a code first, creates the
 * object and then reads its content. The pre-pass has to run before the file's tables are written,
 * because it adds the colours, styles and cameras that the scene's content later names by
 * position. Field order and version limits are mirrored between the write and read functions, so a
 * change to one needs the same change in the other. After their known fields, the readers skip
 * extra content through the schema.
 */
#include "serialization/graphics/QmSceneStream.h"

#include "core/QmSessionGraphicsTables.h"
#include "graphic/QmCamera.h"
#include "graphic/QmDirectionalLight.h"
#include "graphic/QmLight.h"
#include "graphic/QmPointLight.h"
#include "graphic/QmRgbColors.h"
#include "graphic/QmSceneDisplayParameters.h"
#include "graphic/QmSpotLight.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSurface.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/graphics/QmGraphicsBaseContent.h"
#include "serialization/schema/QmSchemaDescriptions.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/stream/QmStreamWriteFailure.h"
#include "serialization/graphics/QmStyleIndex.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialgraphics";
constexpr uint32_t kIntensityVersion = 8030;
constexpr uint32_t kSceneFlagVersion = 8137;
constexpr uint32_t kCameraFlagKernelVersion = 18015;

void WriteVector(QmSerialization& writer, const double v[3]) {
  for (int k = 0; k < 3; ++k) writer.WriteDouble(v[k]);
}

// Stops at the first component that fails; components before it are already stored in v.
bool ReadVector(QmDeserialization& reader, double v[3]) {
  return reader.ReadDouble(&v[0]) && reader.ReadDouble(&v[1]) && reader.ReadDouble(&v[2]);
}

// The camera's additional flag travels only outside user data, from
// kernel version 18015.
bool WriterCarriesCameraFlag(const QmSerialization& writer) {
  // ReaderCarriesCameraFlag applies the same test to the reader. If the two differed, one side
  // would expect a bit that the other leaves out, and the reads after it would be shifted.
  const QmSerializationHelper* data = writer.GetFileWriteData();
  return writer.GetKernelVersion() >= kCameraFlagKernelVersion &&
         (data == nullptr || data->GetNestedWriteData() == nullptr);
}

bool ReaderCarriesCameraFlag(const QmDeserialization& reader) {
  const QmDeserializationHelper* data = reader.GetFileReadData();
  return reader.GetKernelVersion() >= kCameraFlagKernelVersion &&
         (data == nullptr || data->GetNestedReadData() == nullptr);
}

void PrepareBase(const QmPRCBase& entity, QmSerialization& writer) {
  // The qualified name turns off virtual dispatch, so only the base class's own preparation runs
  // and not an override of it.
  const_cast<QmPRCBase&>(entity).QmPRCBase::PrepareSerializationPRC(writer);
}

// A light's colour in the file: its position in the file's colour table
// (found or added there; the pre-pass adds the colours of the scenes'
// lights before the table is written). Without write data the session
// index is written as it is; a colour the session does not hold is none.
uint32_t FileColour(QmSerialization& writer, uint32_t sessionIndex) {
  // None is tested before any lookup, so it never enters the colour table. Callers add 1 to the
  // result, which turns none into 0 in the stream.
  if (sessionIndex == kQmNoColour) return kQmNoColour;
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (data == nullptr) return sessionIndex;
  const QmRgbColors* colours = SessionGraphicsTables().colours;
  float rgb[3];
  if (colours == nullptr || !colours->GetColor(sessionIndex, rgb)) return kQmNoColour;
  // The result is the position of the red component, so positions go up in steps of three. Writing
  // a light again finds the colour that the pre-pass added.
  return data->GetGraphicsTables().m_oColours.AddColorComponents(rgb);
}

// A colour read as a position in the file's colour table, back to the
// session's index through the read data's colour map. A position that
// names no red component, or none of the table (as in the scratch reads
// of entities passed over through the schema, which have no tables), is
// no colour, as a scene's style references outside the style table are
// no style. Without read data the position is taken as it is.
uint32_t SessionColour(QmDeserialization& reader, uint32_t value) {
  // The stream holds position + 1, so 0 is taken out before the subtraction, which would otherwise
  // wrap round.
  if (value == 0) return kQmNoColour;
  const uint32_t position = value - 1u;
  QmDeserializationHelper* data = reader.GetFileReadData();
  if (data == nullptr) return position;
  // Three components make one colour, so only multiples of three start one. A value of 4 gives
  // position 3, the second colour; a value of 3 gives position 2, a blue component, and therefore
  // no colour.
  if (position % 3 != 0) return kQmNoColour;
  const int32_t mapped = data->GetIndexMaps().GetMapped(QmFileIndexMaps::kColours, position);
  return mapped < 0 ? kQmNoColour : static_cast<uint32_t>(mapped);
}

// The fields of each level of a light, without type code. Colours are
// their file positions + 1 (0 for none).
void WriteLightFields(const QmLight& light, uint32_t type, QmSerialization& writer) {
  QmGraphicsBaseContent::Write(light, type, writer);
  // Position 0 is written as 1 and position 3 as 4, which keeps 0 free for no colour.
  for (uint32_t colour : {light.m_uiAmbient, light.m_uiDiffuse, light.m_uiSpecular})
    writer.WriteUnsignedInteger(FileColour(writer, colour) + 1u);
  // The spot test sits inside the point branch, so a spot light first writes location and
  // attenuations and then its own direction and fall-off. DeserializePRC nests its tests in the
  // same way.
  if (const auto* point = dynamic_cast<const QmPointLight*>(&light)) {
    WriteVector(writer, point->m_adLocation);
    writer.WriteDouble(point->m_dConstantAttenuation);
    writer.WriteDouble(point->m_dLinearAttenuation);
    writer.WriteDouble(point->m_dQuadraticAttenuation);
    if (const auto* spot = dynamic_cast<const QmSpotLight*>(&light)) {
      WriteVector(writer, spot->m_adDirection);
      writer.WriteDouble(spot->m_dFallOffAngle);
      writer.WriteDouble(spot->m_dFallOffExponent);
    }
  } else if (const auto* directional = dynamic_cast<const QmDirectionalLight*>(&light)) {
    WriteVector(writer, directional->m_adDirection);
    // The intensity comes last in the light, so older streams simply end after the direction.
    if (writer.GetVersion() >= kIntensityVersion) writer.WriteDouble(directional->m_dIntensity);
  }
}

}  // namespace

uint32_t QmSceneStream::GetPRCType(const QmLight& light) {
  // The code comes from GetLightType, while the fields are chosen by dynamic_cast. A new light
  // kind must agree in both, or its code would announce other content than what follows. An
  // unlisted light type is written as ambient.
  switch (light.GetLightType()) {
    case 1: return kQmPrcTypePointLight;
    case 2: return kQmPrcTypeDirectionalLight;
    case 3: return kQmPrcTypeSpotLight;
    default: return kQmPrcTypeAmbientLight;
  }
}

// ---- lights --------------------------------------------------------------------------------

uint32_t QmSceneStream::SerializePRC(const QmLight& light, QmSerialization& writer) {
  const uint32_t type = GetPRCType(light);
  // Older streams have no field for a directional light's intensity (their
  // readers take 1): another one is refused rather than left out.
  if (const auto* directional = dynamic_cast<const QmDirectionalLight*>(&light))
    if (directional->m_dIntensity != 1.0 && writer.GetVersion() < kIntensityVersion)
      return QmStreamWriteFailure(writer, kSource, __LINE__);
  const char* label = type == kQmPrcTypePointLight         ? "PRC_TYPE_GRAPH_PointLight"
                      : type == kQmPrcTypeDirectionalLight ? "PRC_TYPE_GRAPH_DirectionalLight"
                      : type == kQmPrcTypeSpotLight        ? "PRC_TYPE_GRAPH_SpotLight"
                                                           : "PRC_TYPE_GRAPH_AmbientLight";
  writer.WriteUnsignedInteger(type, label);
  WriteLightFields(light, type, writer);
  return 1;
}

int QmSceneStream::DeserializePRC(QmLight& light, QmDeserialization& reader) {
  // The type code has already been read by ReadPRCLight, so the stream stands at the base content
  // here.
  const uint32_t type = GetPRCType(light);
  if (!QmGraphicsBaseContent::Read(light, type, reader)) return 0;
  // The three raw values are read before any is converted, so a failed read leaves the light's
  // colours as they were.
  uint32_t colours[3] = {0, 0, 0};
  for (uint32_t& c : colours)
    if (!reader.ReadUnsignedInteger(&c)) return QmStreamFailure(reader, kSource, __LINE__);
  light.m_uiAmbient = SessionColour(reader, colours[0]);
  light.m_uiDiffuse = SessionColour(reader, colours[1]);
  light.m_uiSpecular = SessionColour(reader, colours[2]);
  // Extra content is skipped level by level, as each level of a light may have grown on its own.
  // The colours belong to the ambient level in every kind of light, so a spot light skips here,
  // again after its point fields and once more at its end.
  if (!reader.SkipSchemaContent(kQmPrcTypeAmbientLight)) return 0;
  if (auto* point = dynamic_cast<QmPointLight*>(&light)) {
    if (!ReadVector(reader, point->m_adLocation) || !reader.ReadDouble(&point->m_dConstantAttenuation) ||
        !reader.ReadDouble(&point->m_dLinearAttenuation) || !reader.ReadDouble(&point->m_dQuadraticAttenuation))
      return QmStreamFailure(reader, kSource, __LINE__);
    if (!reader.SkipSchemaContent(kQmPrcTypePointLight)) return 0;
    if (auto* spot = dynamic_cast<QmSpotLight*>(&light)) {
      if (!ReadVector(reader, spot->m_adDirection) || !reader.ReadDouble(&spot->m_dFallOffAngle) ||
          !reader.ReadDouble(&spot->m_dFallOffExponent))
        return QmStreamFailure(reader, kSource, __LINE__);
      return reader.SkipSchemaContent(kQmPrcTypeSpotLight);
    }
  } else if (auto* directional = dynamic_cast<QmDirectionalLight*>(&light)) {
    if (!ReadVector(reader, directional->m_adDirection)) return QmStreamFailure(reader, kSource, __LINE__);
    // Streams below 8030 carry no intensity and mean 1.0, the one value that SerializePRC lets
    // through for them.
    directional->m_dIntensity = 1.0;
    if (reader.GetVersion() >= kIntensityVersion && !reader.ReadDouble(&directional->m_dIntensity))
      return QmStreamFailure(reader, kSource, __LINE__);
    return reader.SkipSchemaContent(kQmPrcTypeDirectionalLight);
  }
  return 1;
}

int QmSceneStream::ReadPRCLight(QmDeserialization& reader, QmCstPtr<QmLight>& out) {
  // Out is cleared first, so a caller can tell a light that was skipped (success with null) from
  // one that was made.
  out = nullptr;
  uint32_t type = 0;
  if (!reader.ReadUnsignedInteger(&type)) return QmStreamFailure(reader, kSource, __LINE__);
  QmLight* light = nullptr;
  switch (type) {
    case kQmPrcTypeAmbientLight: light = new QmLight(); break;
    case kQmPrcTypePointLight: light = new QmPointLight(); break;
    case kQmPrcTypeDirectionalLight: light = new QmDirectionalLight(); break;
    case kQmPrcTypeSpotLight: light = new QmSpotLight(); break;
    // An unknown code is not an error: its content is passed over by the schema and the result is
    // that of the skip.
    default: return reader.SkipSchemaContent(type);
  }
  // The new light is handed to the counted pointer before its content is read, so a failed read
  // does not leak it. After a failure out may therefore hold a partly read light.
  out = light;
  return DeserializePRC(*light, reader);
}

// ---- camera --------------------------------------------------------------------------------

uint32_t QmSceneStream::SerializePRC(const QmCamera& camera, QmSerialization& writer) {
  writer.WriteUnsignedInteger(kQmPrcTypeCamera, "PRC_TYPE_GRAPH_Camera");
  return SerializeContent(camera, writer);
}

uint32_t QmSceneStream::SerializeContent(const QmCamera& c, QmSerialization& writer) {
  // The content starts after the type code, which SerializePRC for cameras writes before calling
  // this.
  QmGraphicsBaseContent::Write(c, kQmPrcTypeCamera, writer);
  writer.WriteBit(c.m_bOrthographic);
  WriteVector(writer, c.m_adPosition);
  WriteVector(writer, c.m_adLookAt);
  WriteVector(writer, c.m_adUp);
  // The order of these six doubles is part of the format and is repeated in DeserializePRC.
  for (double v : {c.m_dXFieldOfView, c.m_dYFieldOfView, c.m_dAspectRatio, c.m_dNearPlane, c.m_dFarPlane, c.m_dZoomFactor})
    writer.WriteDouble(v);
  if (WriterCarriesCameraFlag(writer)) writer.WriteBit(c.m_bExtension);
  return 1;
}

int QmSceneStream::DeserializePRC(QmCamera& c, QmDeserialization& reader) {
  // The caller has already consumed the type code, as with lights.
  if (!QmGraphicsBaseContent::Read(c, kQmPrcTypeCamera, reader)) return 0;
  bool orthographic = false;
  if (!reader.ReadBit(&orthographic) || !ReadVector(reader, c.m_adPosition) || !ReadVector(reader, c.m_adLookAt) ||
      !ReadVector(reader, c.m_adUp))
    return QmStreamFailure(reader, kSource, __LINE__);
  c.m_bOrthographic = orthographic;
  for (double* v : {&c.m_dXFieldOfView, &c.m_dYFieldOfView, &c.m_dAspectRatio, &c.m_dNearPlane, &c.m_dFarPlane,
                    &c.m_dZoomFactor})
    if (!reader.ReadDouble(v)) return QmStreamFailure(reader, kSource, __LINE__);
  // When the stream has no flag, the member keeps the value it had before the read.
  if (ReaderCarriesCameraFlag(reader)) {
    bool extension = false;
    if (!reader.ReadBit(&extension)) return QmStreamFailure(reader, kSource, __LINE__);
    c.m_bExtension = extension;
  }
  return reader.SkipSchemaContent(kQmPrcTypeCamera);
}

int32_t QmSceneStream::PrepareSerializationPRC(const QmCamera& camera, QmSerialization& writer) {
  PrepareBase(camera, writer);
  QmSerializationHelper* data = writer.GetFileWriteData();
  // Cameras are listed only for the file itself, not for nested write data; -1 says that there is
  // no position.
  if (data == nullptr || data->GetNestedWriteData() != nullptr) return -1;
  std::vector<QmCstPtr<QmCamera>>& cameras = data->GetGraphicsTables().m_apCameras;
  // Cameras are compared by address, not by content. Preparing A, B and A again gives 0, 1 and 0,
  // while two equal but separate cameras get two positions.
  for (std::size_t k = 0; k < cameras.size(); ++k)
    if (cameras[k].Get() == &camera) return static_cast<int32_t>(k);
  // The list holds counted pointers to non-const cameras, hence the cast; the entry keeps the
  // camera alive along with the list.
  cameras.emplace_back(const_cast<QmCamera*>(&camera));
  return static_cast<int32_t>(cameras.size() - 1);
}

// ---- scene display parameters ----------------------------------------------------------------

uint32_t QmSceneStream::SerializePRC(const QmSceneDisplayParameters& s, QmSerialization& writer) {
  // The second flag has its field from 8137: set, it is refused below.
  if (s.m_bSecondFlag && writer.GetVersion() < kSceneFlagVersion) return QmStreamWriteFailure(writer, kSource, __LINE__);
  writer.WriteUnsignedInteger(kQmPrcTypeSceneDisplayParameters);
  QmGraphicsBaseContent::Write(s, kQmPrcTypeSceneDisplayParameters, writer);
  writer.WriteBit(s.m_bIsActive);
  writer.WriteUnsignedInteger(s.GetLightCount());
  for (uint32_t i = 0; i < s.GetLightCount(); ++i)
    if (SerializePRC(*s.GetLight(i), writer) == 0) return 0;
  const QmCamera* camera = s.m_pCamera.Get();
  // A presence flag comes before the optional camera, and another before the rotation centre, so
  // the reader knows whether to expect them.
  writer.WriteBoolean(camera != nullptr);
  if (camera != nullptr && SerializePRC(*camera, writer) == 0) return 0;
  writer.WriteBoolean(s.m_pRotationCentre != nullptr);
  if (s.m_pRotationCentre != nullptr) WriteVector(writer, s.m_pRotationCentre);
  writer.WriteUnsignedInteger(s.GetClippingPlaneCount());
  for (uint32_t i = 0; i < s.GetClippingPlaneCount(); ++i)
    if (!s.m_apClippingPlanes[i]->SerializePRC(writer)) {
      QmKGeomTraceError(200, kSource, __LINE__, 0);
      return 0;
    }
  QmStyleIndex::WriteStyleIndex(writer, s.m_usBackgroundStyle);
  QmStyleIndex::WriteStyleIndex(writer, s.m_usDefaultStyle);
  // Types and styles are two parallel arrays written as pairs, so the shorter one sets the count:
  // three types and two styles give two pairs.
  const uint32_t perType = s.m_auiDefaultStyleTypes.GetCount() < s.m_ausDefaultStyles.GetCount()
                               ? s.m_auiDefaultStyleTypes.GetCount()
                               : s.m_ausDefaultStyles.GetCount();
  writer.WriteUnsignedInteger(perType);
  for (uint32_t i = 0; i < perType; ++i) {
    writer.WriteUnsignedInteger(s.m_auiDefaultStyleTypes[i]);
    QmStyleIndex::WriteStyleIndex(writer, s.m_ausDefaultStyles[i]);
  }
  // Matches the refusal at the top: below 8137 the field is left out, and only a cleared flag gets
  // this far.
  if (writer.GetVersion() >= kSceneFlagVersion) writer.WriteBit(s.m_bSecondFlag);
  return 1;
}

int QmSceneStream::DeserializePRC(QmSceneDisplayParameters& s, QmDeserialization& reader) {
  if (!QmGraphicsBaseContent::Read(s, kQmPrcTypeSceneDisplayParameters, reader)) return 0;
  bool flag = false;
  uint32_t count = 0;
  if (!reader.ReadBit(&flag) || !reader.ReadUnsignedInteger(&count)) return QmStreamFailure(reader, kSource, __LINE__);
  s.m_bIsActive = flag;
  // Lights are appended as they are read: a count past the stream reserves
  // nothing ahead.
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmLight> light;
    if (!ReadPRCLight(reader, light)) return 0;
    // A light of an unknown code was skipped and comes back null, so the scene may end up with
    // fewer lights than the count says.
    if (light.Get() != nullptr) s.AddLight(light.Get());
  }
  if (!reader.ReadBoolean(&flag)) return QmStreamFailure(reader, kSource, __LINE__);
  if (flag) {
    uint32_t type = 0;
    // The code is read here because the camera's DeserializePRC starts after it.
    if (!reader.ReadUnsignedInteger(&type)) return QmStreamFailure(reader, kSource, __LINE__);
    if (type == kQmPrcTypeCamera) {
      QmCstPtr<QmCamera> camera(new QmCamera());
      s.m_pCamera = camera;
      if (!DeserializePRC(*camera, reader)) return 0;
      QmDeserializationHelper* data = reader.GetFileReadData();
      // Before kernel version 18015 the stream has no camera flag; such cameras are gathered in
      // the read data's list, apart from the ones read later versions onwards.
      if (data != nullptr && reader.GetKernelVersion() < kCameraFlagKernelVersion) {
        std::vector<QmCstPtr<QmCamera>>& cameras = data->GetIndexMaps().m_apCameras;
        bool listed = false;
        for (const auto& held : cameras) listed = listed || held.Get() == camera.Get();
        if (!listed) cameras.push_back(camera);
      }
    } else if (!reader.SkipSchemaContent(type)) {
      return 0;
    }
  }
  if (!reader.ReadBoolean(&flag)) return QmStreamFailure(reader, kSource, __LINE__);
  if (flag) {
    // The centre is read into a local and set as a whole, so a failed read leaves no half-filled
    // point.
    double centre[3];
    if (!ReadVector(reader, centre)) return QmStreamFailure(reader, kSource, __LINE__);
    s.SetRotationCentre(centre);
  }
  if (!reader.ReadUnsignedInteger(&count)) return QmStreamFailure(reader, kSource, __LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    QmgCountedPtr<QmgSurface> surface;
    // The surface has to be read in full even when it is then dropped, since the next one starts
    // right behind it.
    if (!reader.DeserializeSurface(&surface)) return QmStreamFailure(reader, kSource, __LINE__);
    // Only planes clip; other surfaces are dropped.
    if (const auto* plane = dynamic_cast<const QmgPlane*>(surface.Get())) s.AddClippingPlane(*plane);
  }
  if (!QmStyleIndex::ReadStyleIndex(reader, s.m_usBackgroundStyle) ||
      !QmStyleIndex::ReadStyleIndex(reader, s.m_usDefaultStyle))
    return 0;
  if (!reader.ReadUnsignedInteger(&count)) return QmStreamFailure(reader, kSource, __LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t type = 0;
    uint16_t style = kQmNoLineStyle;
    if (!reader.ReadUnsignedInteger(&type)) return QmStreamFailure(reader, kSource, __LINE__);
    if (!QmStyleIndex::ReadStyleIndex(reader, style)) return 0;
    // Type and style are appended together after both reads succeed, so the two arrays grow in
    // step.
    s.m_auiDefaultStyleTypes.Append(type);
    s.m_ausDefaultStyles.Append(style);
  }
  // A stream below 8137 ends without this bit, and the member keeps its earlier value.
  if (reader.GetVersion() >= kSceneFlagVersion) {
    if (!reader.ReadBit(&flag)) return QmStreamFailure(reader, kSource, __LINE__);
    s.m_bSecondFlag = flag;
  }
  return reader.SkipSchemaContent(kQmPrcTypeSceneDisplayParameters);
}

uint32_t QmSceneStream::PrepareSerializationPRC(const QmSceneDisplayParameters& s, QmSerialization& writer) {
  PrepareBase(s, writer);
  QmSerializationHelper* data = writer.GetFileWriteData();
  // The loop prepares the lights even without write data; only the colour and style tables need
  // it.
  for (uint32_t i = 0; i < s.GetLightCount(); ++i) {
    const QmLight& light = *s.GetLight(i);
    PrepareBase(light, writer);
    // The lights' colours join the file's colour table, written before
    // the scenes that name them.
    if (data != nullptr)
      for (uint32_t colour : {light.m_uiAmbient, light.m_uiDiffuse, light.m_uiSpecular}) FileColour(writer, colour);
  }
  // Goes to the camera overload, which also enters the camera in the file's list.
  if (s.m_pCamera.Get() != nullptr) PrepareSerializationPRC(*s.m_pCamera, writer);
  if (data == nullptr) return 1;
  QmFileGraphicsTables& tables = data->GetGraphicsTables();
  // The content later writes these styles as references, so they must be known to the file's
  // tables beforehand.
  tables.RegisterStyle(s.m_usBackgroundStyle);
  tables.RegisterStyle(s.m_usDefaultStyle);
  // Goes through the full style array, even where SerializePRC writes fewer pairs because there
  // are fewer types.
  for (uint32_t i = 0; i < s.m_ausDefaultStyles.GetCount(); ++i) tables.RegisterStyle(s.m_ausDefaultStyles[i]);
  return 1;
}

void QmSceneStream::SerializeSchema(uint32_t prcType, QmgSchema* schema) {
  // These are the two types here whose fields depend on the PRC version: the intensity from 8030
  // and the second flag from 8137. Other codes leave the schema unchanged.
  if (prcType == kQmPrcTypeDirectionalLight || prcType == kQmPrcTypeSceneDisplayParameters)
    QmSchemaDescriptions::Describe(schema, prcType);
}
