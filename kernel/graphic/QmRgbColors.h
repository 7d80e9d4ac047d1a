#pragma once
// QmRgbColors: the session's colour table, three floats (red, green,
// blue) per colour. No type identity.
//
// A colour's index is the index of its red float, so valid indices are
// multiples of 3 below the float count; 0xFFFFFFFF means no colour.
// Colours are found or added: an equal colour (QmRgbColor's rule, steps
// of 1/255) gives the stored index. Every operation holds the session
// tables' lock (core/QmSessionTablesLock.h).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "graphic/QmRgbColor.h"

class QmModelFileWriterData;

inline constexpr uint32_t kQmNoColour = 0xFFFFFFFFu;

class QM_KERNEL_API QmRgbColors : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmRgbColors)

 public:
  // No colour.
  QmRgbColors() = default;
  QmRgbColors(const QmRgbColors&) = default;
  // Frees the component array.
  ~QmRgbColors() override;

  // The loaded writer module's function for colour tables (-1 when none).
  virtual int32_t WriteByPlugin(QmModelFileWriterData* writerData);

  // The number of colours (float count / 3).
  uint32_t GetCount() const { return GetFloatCount() / 3; }
  uint32_t GetFloatCount() const;
  // A multiple of 3 below the float count.
  bool IsValidColorIndex(uint32_t index) const;
  // The three floats at a valid index; false (out untouched) otherwise.
  bool GetColor(uint32_t index, float out[3]) const;
  // The colour at a valid index, each channel clamped; black otherwise.
  QmRgbColor GetRgbColor(uint32_t index) const;

  // The red index of the first stored colour equal to the colour, else
  // of the colour appended. The channels are taken as they are, but for a
  // NaN, taken as 0.
  uint32_t AddColor(const QmRgbColor& colour);
  uint32_t AddColor(float red, float green, float blue);
  // Clamps each channel to [0, 1] (a NaN to 0), then AddColor.
  uint32_t AddColorComponents(const float rgb[3]);
  // Adds each triple of the float array in order and stores its index in
  // indices (one index per triple). A float count that is not a multiple
  // of 3 is a broken invariant (ThrowStrongAssertFailed) before anything
  // is added. Returns 0.
  uint32_t AddColors(const QmTArray<float>& triples, QmTArray<unsigned int>& indices);
  // Frees the float block.
  void Clear();

  QmTArray<float> m_afComponents;
};
