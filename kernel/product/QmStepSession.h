#pragma once
// QmStepSession: the one global session of the running kernel (type id
// 1000048), created by StartKernel and destroyed by StopKernel
// (product/QmKernelStart.h).
//
// The session is the registry of the running kernel: the live model files
// and which of them is current, the graphics tables shared by every model
// file, the default modeller attributes and the attribute units, the table
// of shared entities, the line patterns, the reader handlers and the state
// of the out-of-core store.
//
// Shared entities are the coordinate systems that representation items and
// entity references use as their placements. Equal placements (within the
// caller's tolerance) are one table entry, so that they can be compared by
// address. The session holds one reference on each entry; items point at
// entries without counting them.
//
// Model files join the list when they are constructed and leave it when
// they are destroyed; the session holds plain pointers and never destroys a
// model file.
//
// Model files built, read, written and meshed on several threads meet in
// the session: its tables and lists are guarded by the session tables' lock
// (core/QmSessionTablesLock.h), which every operation here holds.
#include <cstdint>
#include <memory>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmTArray.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"
#include "graphic/QmCategory1LineStyles.h"
#include "graphic/QmMaterials.h"
#include "graphic/QmMaterialsProperties.h"
#include "graphic/QmPictures.h"
#include "graphic/QmRgbColors.h"
#include "graphic/QmTextureDefinitions.h"
#include "normes/QmStandardsMap.h"
#include "graphic/QmLinePatterns.h"
#include "view/QmPatterns.h"

class QmCoordinateSystem;
class QmFileStructure;
class QmModelFile;
class QmReaderHandler;
class QmSharedPlacementIndex;
struct QmFontMgrInitializationData;
class TPrintFunctions;

class QM_KERNEL_API QmStepSession : public QmStep {
  QM_IDENTITY(QmStepSession)

 public:
  // Empty tables, no model file (none current), the out-of-core store
  // off, session value 2. Publishes its colour and line-style tables to the
  // object model (core/QmSessionGraphicsTables.h).
  QmStepSession();
  QmStepSession(const QmStepSession&) = delete;
  QmStepSession& operator=(const QmStepSession&) = delete;
  // Removes the fonts and deletes the font manager, deletes the default
  // read parameters, the reader handlers, the tessellation allocator, the
  // triangulator state, the feature-function handlers and the default dash
  // arrays (each global cleared), gives the sibling library its stop
  // notice, then releases its tables in reverse order. Model files still
  // registered are not destroyed: only the list's storage goes.
  ~QmStepSession() override;

  // ---- shared entities ---------------------------------------------------
  // The index of entity in the table of shared entities: the entry that is
  // the same object, else the first entry equal to it within tolerance
  // (QmCoordinateSystem::IsEqual), else entity appended with a new
  // reference (the new last index). -1 for null.
  int32_t FindOrAddSharedEntity(const QmCoordinateSystem* entity, double tolerance);
  uint32_t GetSharedEntityCount() const;
  // The entry at index; an index outside the table is a broken invariant
  // (ThrowStrongAssertFailed).
  QmCoordinateSystem* GetSharedEntity(int32_t index) const;

  // ---- line styles for colours ---------------------------------------------
  // The colour (red, green, blue) found or added in the colour table, then
  // a continuous, opaque line style of that colour and width found or
  // added in the line-style table in the file structure's context (none
  // for null): its index.
  uint16_t AddLineStyleForColor(const float colour[3], float width, const QmFileStructure* fileStructure);
  // Every colour of the array (three floats each) found or added, their
  // indexes in indices; then the line style of the colour at position, as
  // above. A position outside the colours is a broken invariant.
  uint16_t AddLineStyleForColors(const QmTArray<float>& colours, QmTArray<unsigned int>& indices, int32_t position,
                                 float width, const QmFileStructure* fileStructure);

  // ---- model files ---------------------------------------------------------
  // Appends the model file unless it is listed already (null is ignored).
  void AddModelFile(QmModelFile* modelFile);
  // Removes the first entry of the model file; the model file that was
  // current stays current at its new position, and the removed one, when it
  // was current, leaves no current model file. The sibling library is told
  // in every case.
  void RemoveModelFile(QmModelFile* modelFile);
  // The current model file is the calling thread's own (threads that read
  // separate files each work in their own): it becomes the listed model
  // file, none for null or a model file that is not listed.
  void SetCurrentModelFile(QmModelFile* modelFile);
  // The calling thread's current model file while it is listed, else null.
  QmModelFile* GetCurrentModelFile() const;
  // Its index in the list, -1 for none.
  int32_t GetCurrentModelFileIndex() const;
  uint32_t GetModelFileCount() const;
  QmModelFile* GetModelFile(uint32_t index) const;

  // The current model file's settings 1, 16, 2, 32 and 64; without a
  // current model file 0.001, 0.001, 1e-6, 10000 and 3.
  double GetCurrentGranularity() const;
  double GetCurrentSmallestFaceThickness() const;
  double GetCurrentSetting2() const;
  double GetCurrentSetting32() const;
  uint16_t GetCurrentShortSetting() const;

  // ---- session-wide settings ----------------------------------------------------
  // Empties the tables and forgets the current model file. Refused with
  // 0xFFFFFFFF (nothing changed) while a model file is registered. The ten
  // default line patterns are added again. 0 on success.
  uint32_t Reset();
  // Replaces the 14 entries of the process-wide callback table with the
  // block (also the entries it leaves null) and hands the block to the
  // sibling library and its 14th entry to the NURBS library. A null block
  // changes nothing. Returns 0.
  uint32_t SetCallbacks(const TPrintFunctions* callbacks);
  // Loads the message resource library at the path (the one loaded before
  // is released first); true when it is loaded, also without its message
  // function.
  bool LoadMessageLibrary(const QmString& path);
  // Creates the font manager with the record, or with the default record
  // (no font directory, null texts, flag 0) when none is given.
  void CreateFontManager(const QmFontMgrInitializationData* fontData);

  // The attribute units (QmModellerAttributeUnit records, which the
  // reader environment appends and looks up); the session owns them.
  QmArrayBase<QmMemoryManageableObject*>* GetModellerAttributeUnits() { return &m_aAttributeUnits; }
  uint32_t GetSessionValue() const { return m_uiSessionValue; }

  // ---- reader handlers ------------------------------------------------------------
  // Appends a handler that the session then owns; returns its index. A null
  // handler is ignored (0xFFFFFFFF).
  uint32_t AddReaderHandler(QmReaderHandler* handler);
  // Gives the handler array exactly the capacity (the first entries kept).
  void SetReaderHandlerCapacity(uint32_t capacity);

  // Fields, in order.
  QmArrayBase<QmCstPtr<QmCoordinateSystem>> m_aSharedEntities;  // counted block
  QmTArray<QmModelFile*> m_aModelFiles;                           // not counted
  QmRgbColors m_oColors;
  QmMaterials m_oMaterials;
  QmMaterialsProperties m_oMaterialProperties;
  QmArrayOfModellerAttributes m_oDefaultAttributes;
  QmArrayBase<QmMemoryManageableObject*> m_aAttributeUnits;  // owned, counted block
  QmPictures m_oPictures;
  QmTextureDefinitions m_oTextureDefinitions;
  QmCategory1LineStyles m_oLineStyles;
  QmPatterns m_oFillPatterns;
  QmStandardsMap m_oStandards;
  // Out-of-core store: session number (-1: store off), a value 50, the
  // store's temporary directory (null until it is needed; removed with the
  // session) and a pointer, null.
  int32_t m_iSwapSessionNumber = -1;
  uint32_t m_uiSwapValue = 50;
  QmString m_sSwapDirectory;
  void* m_pSwapPointer = nullptr;
  QmLinePatterns m_oLinePatterns;
  QmTArray<QmReaderHandler*> m_aReaderHandlers;  // owned
  uint32_t m_uiSessionValue = 2;

 private:
  // Where FindOrAddSharedEntity looks for an equal entry.
  std::unique_ptr<QmSharedPlacementIndex> m_pSharedEntityIndex;
};
