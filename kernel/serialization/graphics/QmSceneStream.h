#pragma once
// QmSceneStream: the scene settings of a product occurrence in PRC:
// lights (ambient 731, point 732, directional 733, spot 734), cameras
// (742) and scene display parameters (741) with their lights, camera,
// rotation centre, clipping planes and default styles.
//
// Readers of derived lights read their base level first, each level ending
// with its own schema skip. Unknown light and camera codes are skipped
// through the schema and are not errors.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmLight;
class QmCamera;
class QmSceneDisplayParameters;
class QmSerialization;
class QmDeserialization;
class QmSerializationHelper;
class QmgSchema;

inline constexpr uint32_t kQmPrcTypeAmbientLight = 731;
inline constexpr uint32_t kQmPrcTypePointLight = 732;
inline constexpr uint32_t kQmPrcTypeDirectionalLight = 733;
inline constexpr uint32_t kQmPrcTypeSpotLight = 734;
inline constexpr uint32_t kQmPrcTypeSceneDisplayParameters = 741;
inline constexpr uint32_t kQmPrcTypeCamera = 742;

class QM_KERNEL_API QmSceneStream {
 public:
  // 731 to 734 by the light's class.
  static uint32_t GetPRCType(const QmLight& light);
  // ---- lights: type code, then the levels' fields.
  static uint32_t SerializePRC(const QmLight& light, QmSerialization& writer);
  // Entered after the code; reads the levels of the light's class.
  static int DeserializePRC(QmLight& light, QmDeserialization& reader);
  // Reads a code; 731 to 734 make and read that light (out owns it, count
  // 1); any other code is skipped through the schema and gives no light.
  static int ReadPRCLight(QmDeserialization& reader, QmCstPtr<QmLight>& out);

  // ---- camera: type code 742, then the content. The content alone (no
  // code) is what the globals section's camera list holds.
  static uint32_t SerializePRC(const QmCamera& camera, QmSerialization& writer);
  static uint32_t SerializeContent(const QmCamera& camera, QmSerialization& writer);
  static int DeserializePRC(QmCamera& camera, QmDeserialization& reader);
  // The base pre-pass, then (without a user-data sub-context) the camera
  // joins the write data's camera list once. Its position in the list, or
  // -1 when it is not listed.
  static int32_t PrepareSerializationPRC(const QmCamera& camera, QmSerialization& writer);

  // ---- scene display parameters, 741 (written without label).
  static uint32_t SerializePRC(const QmSceneDisplayParameters& scene, QmSerialization& writer);
  static int DeserializePRC(QmSceneDisplayParameters& scene, QmDeserialization& reader);
  // Pre-pass of the lights and the camera; registers the background,
  // default and per-type styles.
  static uint32_t PrepareSerializationPRC(const QmSceneDisplayParameters& scene, QmSerialization& writer);

  // ---- schema descriptions of the directional light (8030: intensity)
  // and of the scene display parameters (8137: the additional bit).
  static void SerializeSchema(uint32_t prcType, QmgSchema* schema);
};
