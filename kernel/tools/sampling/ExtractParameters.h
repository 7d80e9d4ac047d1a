#pragma once
// ExtractParameters: the settings every sampling run of a B-rep model
// receives (type id 1001902): the sample counts (faces along u and v,
// points per co-edge), an option mask the host keeps, a normalise switch
// and the frame the points are normalised into (the scale is the largest
// extent of the body's box, the offset minus the box's centre).
//
// Built from a model, it also prepares the model's body for sampling for
// good: the faces are split at their seams and along their loops, the UV
// curves repaired and the geometry shrunk; then the frame is computed. The
// status of that work is m_iStatus.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepModel;

namespace zrvq::tools::sampling {

inline constexpr uint32_t kExtractParametersTypeId = 1001902;

class QM_KERNEL_API ExtractParameters {
 public:
  ExtractParameters() = default;
  explicit ExtractParameters(QmBrepModel* model);
  ExtractParameters(const ExtractParameters&) = default;
  ExtractParameters& operator=(const ExtractParameters&) = default;

  virtual uint32_t GetType() const { return kExtractParametersTypeId; }
  virtual const char* GetClassName() const { return "ExtractParameters"; }
  virtual bool IsKindOf(uint32_t type) const { return type == kExtractParametersTypeId; }
  virtual uint32_t GetKindOfDepth(uint32_t type) const { return type == kExtractParametersTypeId ? 0 : 0xFFFFFFFFu; }

  void SetOptions(uint32_t options) { m_uiOptions = options; }
  void AddOptions(uint32_t options) { m_uiOptions |= options; }
  uint32_t GetOptions() const { return m_uiOptions; }
  void SetSamplesU(uint32_t count) { m_uiSamplesU = count; }
  uint32_t GetSamplesU() const { return m_uiSamplesU; }
  void SetSamplesV(uint32_t count) { m_uiSamplesV = count; }
  uint32_t GetSamplesV() const { return m_uiSamplesV; }
  void SetSamplesPerCoEdge(uint32_t count) { m_uiSamplesPerCoEdge = count; }
  uint32_t GetSamplesPerCoEdge() const { return m_uiSamplesPerCoEdge; }
  // The samples of one face.
  uint32_t GetSampleCount() const { return m_uiSamplesU * m_uiSamplesV; }
  void SetNormalize(bool normalize) { m_bNormalize = normalize; }
  bool GetNormalize() const { return m_bNormalize; }
  double GetScale() const { return m_dScale; }
  // Copies the offset into out and returns out.
  double* GetOffset(double out[3]) const;

  // The point moved into the frame: (p + offset) / scale, so that the
  // box's centre goes to the origin and the box into [-0.5, 0.5] along its
  // longest side. False, the point unchanged, for a scale below 1e-12.
  bool NormalizePoint(double point[3]) const;

  // The frame of the model's body: 0, or the traced failure of its box
  // (the frame then stays as it was).
  uint32_t ComputeFrame(QmBrepModel* model);

  uint32_t m_uiOptions = 0;
  uint32_t m_uiSamplesU = 10;
  uint32_t m_uiSamplesV = 10;
  uint32_t m_uiSamplesPerCoEdge = 10;
  bool m_bNormalize = false;
  double m_dScale = 0.0;
  double m_sOffset[3] = {0.0, 0.0, 0.0};
  int32_t m_iStatus = 0;
};

// The model's body made ready for sampling: its faces split (each face
// inside one period of its surface and along its loops), its UV curves
// checked and corrected, its geometry shrunk. 0; 20 without body; the
// traced status of the first step that failed.
QM_KERNEL_API uint32_t PrepareBrepForSampling(QmBrepModel* model);

}  // namespace zrvq::tools::sampling
