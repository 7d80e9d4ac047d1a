/*
 * Flattens an occurrence's scenes into one run of lights and one run of cameras, and rebuilds
 * scenes from such runs. CarriesScenes tells whether that round trip keeps everything; Write does
 * not ask again, so its caller must, as WriteOccurrence does. Both take their scenes from
 * Scenes(), so they agree on which entry is the first. Read adds to the occurrence's scenes
 * without clearing them, and shares its cameras with the read data, from which ReadOccurrence
 * hands them to the occurrence for older kernel versions.
 */
#include "serialization/prc/QmPRCOlderSceneList.h"

#include <vector>

#include "graphic/QmCamera.h"
#include "graphic/QmLight.h"
#include "graphic/QmSceneDisplayParameters.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/graphics/QmSceneStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmSerialization.h"

namespace {

// The caller passes its own __LINE__, so the trace points at the read that failed. The 0 returned
// lets a caller fail in one statement.
int Fail(QmDeserialization& reader, int line) {
  reader.SetErrorOnce(kQmgStreamCorrupt);
  QmKGeomTraceError(0xFFFFFFFFu, u"serialization/serializeproducttree", line, 0);
  return 0;
}

// The occurrence's scenes, null entries left out (they have no form in
// any version).
std::vector<const QmSceneDisplayParameters*> Scenes(const QmProductOccurrence& o) {
  std::vector<const QmSceneDisplayParameters*> scenes;
  for (uint32_t i = 0; i < o.m_aSceneDisplayParameters.GetCount(); ++i)
    if (const QmSceneDisplayParameters* scene = o.m_aSceneDisplayParameters.GetAt(i)) scenes.push_back(scene);
  return scenes;
}

// Nothing but lights and a camera: every own field as a new scene has it.
bool HoldsOnlyLightsAndCamera(const QmSceneDisplayParameters& s) {
  const char16_t* name = s.GetName();
  const QmgArrayOfAdditionalData* attributes = s.GetAdditionalDataConst();
  // A null name and an empty one count alike, as do null and empty attributes. An own field added
  // to scenes needs a test here too, or older streams would drop its value silently.
  return (name == nullptr || name[0] == 0) && (attributes == nullptr || attributes->GetCount() == 0) &&
         !s.m_bIsActive && !s.m_bSecondFlag && s.m_pRotationCentre == nullptr &&
         s.m_apClippingPlanes.GetCount() == 0 && s.m_usBackgroundStyle == 0xFFFFu && s.m_usDefaultStyle == 0xFFFFu &&
         s.m_ausDefaultStyles.GetCount() == 0 && s.m_auiDefaultStyleTypes.GetCount() == 0;
}

// Null lights are not counted because Write skips them as well.
uint32_t LightCount(const QmSceneDisplayParameters& s) {
  uint32_t count = 0;
  for (uint32_t k = 0; k < s.GetLightCount(); ++k)
    if (s.GetLight(k) != nullptr) ++count;
  return count;
}

}  // namespace

bool QmPRCOlderSceneList::CarriesScenes(const QmProductOccurrence& o) {
  // Two lights with camera A, then a scene with camera B alone, pass: Read rebuilds the same two
  // scenes. A single scene with lights and no camera passes too. Without scenes the loop does not
  // run and the answer is true.
  const std::vector<const QmSceneDisplayParameters*> scenes = Scenes(o);
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    const QmSceneDisplayParameters& s = *scenes[i];
    if (!HoldsOnlyLightsAndCamera(s)) return false;
    const bool camera = s.m_pCamera.Get() != nullptr;
    if (i == 0) {
      // A scene with neither leaves nothing in the list; one without a
      // camera would take the next scene's.
      if (!camera && (LightCount(s) == 0 || scenes.size() > 1)) return false;
    } else if (!camera || LightCount(s) != 0) {
      // Lights of later scenes would read back as the first one's.
      return false;
    }
  }
  return true;
}

uint32_t QmPRCOlderSceneList::Write(const QmProductOccurrence& o, QmSerialization& writer) {
  std::vector<const QmLight*> lights;
  std::vector<const QmCamera*> cameras;
  // Collected before anything is written, since each count precedes its entries and must leave out
  // the nulls.
  for (const QmSceneDisplayParameters* scene : Scenes(o)) {
    for (uint32_t k = 0; k < scene->GetLightCount(); ++k)
      if (const QmLight* light = scene->GetLight(k)) lights.push_back(light);
    if (scene->m_pCamera.Get() != nullptr) cameras.push_back(scene->m_pCamera.Get());
  }
  writer.WriteUnsignedInteger(static_cast<uint32_t>(lights.size()));
  // A failure here leaves the count and part of the list in the stream, so the caller has to give
  // up the whole write.
  for (const QmLight* light : lights)
    if (QmSceneStream::SerializePRC(*light, writer) == 0) return 0;
  writer.WriteUnsignedInteger(static_cast<uint32_t>(cameras.size()));
  for (const QmCamera* camera : cameras)
    if (QmSceneStream::SerializePRC(*camera, writer) == 0) return 0;
  return 1;
}

int QmPRCOlderSceneList::Read(QmProductOccurrence& o, QmDeserialization& reader) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  // Lights and cameras are appended as they are read: a count past the
  // stream reserves nothing ahead.
  std::vector<QmCstPtr<QmLight>> lights;
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmLight> light;
    if (!QmSceneStream::ReadPRCLight(reader, light)) return 0;
    if (light.Get() != nullptr) lights.push_back(light);
  }
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  QmDeserializationHelper* data = reader.GetFileReadData();
  std::vector<QmCstPtr<QmCamera>> cameras;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t code = 0;
    if (!reader.ReadUnsignedInteger(&code)) return Fail(reader, __LINE__);
    // Code 0 is an entry without content, so there is nothing to skip. Entries passed over make no
    // scene: camera, 0, camera gives two scenes from a count of 3.
    if (code != kQmPrcTypeCamera) {
      if (code != 0 && !reader.SkipUnknownEntity(code)) return 0;
      continue;
    }
    QmCstPtr<QmCamera> camera(new QmCamera());
    if (!QmSceneStream::DeserializePRC(*camera, reader)) return 0;
    cameras.push_back(camera);
    if (data == nullptr) continue;
    std::vector<QmCstPtr<QmCamera>>& collected = data->GetIndexMaps().m_apCameras;
    bool listed = false;
    // Compares objects, not contents. New cameras go to the end, so the places by which occurrence
    // blocks name cameras already in the table do not move.
    for (const auto& held : collected) listed = listed || held.Get() == camera.Get();
    if (!listed) collected.push_back(camera);
  }
  if (lights.empty() && cameras.empty()) return 1;
  // The first scene takes every light and the first camera, each further
  // camera a scene of its own.
  const std::size_t scenes = cameras.empty() ? 1 : cameras.size();
  // With 3 lights and 2 cameras, scene 0 gets all 3 lights and camera 0, scene 1 only camera 1.
  // With lights alone there is one scene, and its camera stays unset.
  for (std::size_t k = 0; k < scenes; ++k) {
    QmCstPtr<QmSceneDisplayParameters> scene(new QmSceneDisplayParameters());
    if (k == 0)
      for (const QmCstPtr<QmLight>& light : lights) scene->AddLight(light.Get());
    if (k < cameras.size()) scene->m_pCamera = cameras[k];
    o.AddSceneDisplayParameters(scene.Get());
  }
  return 1;
}
