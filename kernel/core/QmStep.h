#pragma once
// QmStep: an entity that keeps its name and identifiers inside an optional
// graphics block (product occurrences, part and product definitions,
// representation items, topology, markups, views). Type id 1000041, PRC
// type 2, kind of itself only.
//
// An entity without a block has no name, identifiers 0 and inherits all
// graphics from its fathers.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmPRCAllBase.h"
#include "core/QmTypeIdentity.h"

class QmGraphics;
class QmBrepModel;
class QmPolyBrepModel;
class QmModelFileWriterData;
class QmgSchema;

class QM_KERNEL_API QmStep : public QmPRCAllBase {
  QM_IDENTITY(QmStep)

 public:
  // No graphics block.
  QmStep() = default;
  // Count 0, a clone of the source's additional data, a copy of its block.
  QmStep(const QmStep& other);
  QmStep& operator=(const QmStep&) = delete;
  // Destroys the graphics block.
  ~QmStep() override;

  void SerializeSchema(QmgSchema* schema) override;

  // The block's name; null without a block or a name.
  const char16_t* GetName() const override;
  // With a block: the name becomes a copy of the text (null gives null,
  // empty gives empty). Without a block, one is created only for a text
  // that is non-null and does not start with 0.
  void SetName(const QmString& name) override;
  // As SetName, but without a block any non-null text (also an empty one)
  // creates the block; an empty text leaves its name null.
  void SetNameW(const char16_t* name) override;
  QmString& GetNameString(QmString& out) const override;
  bool HasName() const override;

  uint32_t PrepareSerializationPRC(QmSerialization& writer) override;
  uint32_t DeserializePRC(QmDeserialization& reader) override;
  uint32_t PrepareSerialization(QmSerialization& writer) override;

  // The writer module's function for this entity kind (-1 when none is
  // loaded).
  virtual int32_t WriteByPlugin(QmModelFileWriterData* writerData);
  // Native write: nothing at this root. Returns 0.
  virtual uint32_t Serialize(QmSerialization& writer);
  // Native read.
  virtual uint32_t Deserialize(QmDeserialization& reader);
  // The entity's B-rep models: none here (count 0, returns 0).
  virtual uint32_t GetBrepModels(QmArrayBase<QmBrepModel*>& out);
  virtual uint32_t GetPolyBrepModels(QmArrayBase<QmPolyBrepModel*>& out);
  // A copy of other's block replaces this entity's when other has one;
  // then a clone of other's additional data replaces this entity's when
  // other has some. What other lacks is kept.
  virtual void CopyGraphicsAndAttributes(const QmStep& other);

  // The block, first creating a default one when there is none.
  QmGraphics* GetOrCreateGraphics();
  // The block; without one, a new default block that the caller owns.
  QmGraphics* GetGraphicsOrDefault() const;
  QmGraphics* GetGraphics() const { return m_pGraphics; }
  // The block's layer, 0 without a block.
  uint16_t GetLayer() const;
  // Destroys the current block (when it is another one) and keeps the
  // given one; null detaches.
  void SetGraphics(QmGraphics* graphics);
  // QmGraphics::SetColour on the block, created first when there is none:
  // the colour (components 0 to 1) and a continuous line style with it
  // found or added in the session's tables; with apply, the son (son) or
  // father heritage bit of colour is added.
  void SetColour(float red, float green, float blue, bool apply, bool son);

  QmGraphics* m_pGraphics = nullptr;
};

class QmStepEntityReference;

// A new entity reference to the entity (counted), whose graphics block is
// a copy of the entity's (a default block when it has none), stored in out
// and returned. A null entity gives null (out released).
QM_KERNEL_API QmStepEntityReference* CreateEntityReferenceTo(QmStep* entity, QmCstPtr<QmStepEntityReference>& out);
