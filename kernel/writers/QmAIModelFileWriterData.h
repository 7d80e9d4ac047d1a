#pragma once
// QmAIModelFileWriterData: the options of the mesh writers (Fbx, Gltf and
// Obj): those of a model-file write, the tessellation request the meshes
// are made with, two flags and a text option whose use each writer
// decides. Fbx, Gltf and Obj answer their own format index; Gltf also
// carries its format flag.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/TString.h"
#include "tessellation/QmGraphicParameters.h"
#include "writers/QmModelFileWriterData.h"

class QM_KERNEL_API QmAIModelFileWriterData : public QmModelFileWriterData {
 public:
  // Both flags false, the null text and the default tessellation request.
  QmAIModelFileWriterData() = default;
  ~QmAIModelFileWriterData() override;

  int32_t GetFormatIndex() const override { return 0; }
  virtual bool GetFormatFlag() const { return false; }
  virtual bool GetFirstFlag() const { return m_bFirstFlag; }
  virtual void SetFirstFlag(bool value) { m_bFirstFlag = value; }
  virtual const TString& GetTextOption() const { return m_oTextOption; }
  virtual void SetTextOption(const TStr& text) { m_oTextOption = text; }
  virtual bool GetSecondFlag() const { return m_bSecondFlag; }
  virtual void SetSecondFlag(bool value) { m_bSecondFlag = value; }

  // The writer's own value; the kernel neither sets nor releases it.
  uint64_t m_ullWriterOwnValue = 0;
  QmGraphicParameters m_oTessellation;

 private:
  bool m_bFirstFlag = false;
  TString m_oTextOption;
  bool m_bSecondFlag = false;
};

class QM_KERNEL_API QmFbxModelFileWriterData : public QmAIModelFileWriterData {
 public:
  ~QmFbxModelFileWriterData() override;
  int32_t GetFormatIndex() const override { return 51; }
};

class QM_KERNEL_API QmGltfModelFileWriterData : public QmAIModelFileWriterData {
 public:
  ~QmGltfModelFileWriterData() override;
  int32_t GetFormatIndex() const override { return 49; }
  bool GetFormatFlag() const override { return m_bFormatFlag; }

  bool m_bFormatFlag = false;
};

class QM_KERNEL_API QmObjModelFileWriterData : public QmAIModelFileWriterData {
 public:
  ~QmObjModelFileWriterData() override;
  int32_t GetFormatIndex() const override { return 38; }
};
