/*
 * Registers model files and shared placements for the running kernel and releases the session's
 * tables in a fixed order at the end. FindOrAddSharedEntity hands out table indexes that stay good
 * because this code only appends entries until Reset or the destructor empties the table. Model
 * files are listed as plain pointers, while the current one is a per-thread record that is looked
 * up in that list at each read. The setting getters go through this look-up and fall back to
 * constants when it finds nothing. Shared-entity, model-file, line-style and Reset operations take
 * the session tables' lock, and Reset works only once the model file list is empty.
 */
#include "product/QmStepSession.h"

#include "base/MessageCatalogue.h"
#include "base/QmStrongAssertFailed.h"
#include "base/TPrintFunctions.h"
#include "core/QmCountedArrays.h"
#include "core/QmSessionGraphicsTables.h"
#include "core/QmSessionTablesLock.h"
#include "core/QmSwapSettings.h"
#include "model/QmFileStructure.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmKernelStartServices.h"
#include "product/QmSharedPlacementIndex.h"
#include "qmfontmgr/QmFontMgr.h"
#include "qmkgeom/QmKGeomNotices.h"
#include "readers/QmReaderHandler.h"
#include "representation/QmCoordinateSystem.h"

QM_CHECK_IDENTITY(QmStepSession, QmStep);

namespace {

// The calling thread's current model file and the session it was made
// current in. It counts only while that session lists it.
struct CurrentModelFile {
  const QmStepSession* session = nullptr;
  QmModelFile* file = nullptr;
};
// Each thread has its own record, so the destructor, RemoveModelFile and Reset can clear only that
// of the calling thread. Records of other threads keep their old pointer, which is why readers
// look the file up in the list instead of using the pointer directly.
thread_local CurrentModelFile t_currentModelFile;

}  // namespace

QmStepSession::QmStepSession() = default;

QmStepSession::~QmStepSession() {
  // The process-wide objects of a start belong to the global session; a
  // session made beside it (or after it) leaves them alone.
  const bool global = GetGlobalSession() == this || GetGlobalSession() == nullptr;
  // The record would otherwise go on naming a destroyed session, and a later session at the same
  // address would match it.
  if (t_currentModelFile.session == this) t_currentModelFile = {};
  if (global) {
    FontLibRemoveAllFonts();
    FontLibDeleteFontMgr();
    ReleaseDefaultReadParameters();
  }
  // The array holds plain pointers, so freeing its storage destroys no handler; each one is
  // deleted first and its slot emptied.
  for (uint32_t i = 0; i < m_aReaderHandlers.GetCount(); ++i) {
    delete m_aReaderHandlers[i];
    m_aReaderHandlers[i] = nullptr;
  }
  m_aReaderHandlers.SetCapacity(0);
  if (global) {
    ReleaseStartObjects();
    QmKGeomKernelStopping();
  }

  // The tables, last first. Those that the object model reaches through
  // core/QmSessionGraphicsTables.h are withdrawn there first.
  QmSessionGraphicsTables& tables = SessionGraphicsTables();
  // The published pointer is cleared only if it is this session's table; a table published by
  // another session stays in place.
  if (tables.colours == &m_oColors) tables.colours = nullptr;
  if (tables.lineStyles == &m_oLineStyles) tables.lineStyles = nullptr;
  m_oLinePatterns.Clear();
  if (global) ReleaseSwapSettings();
  m_sSwapDirectory = QmString();
  ClearOwnedPtrArray(m_aAttributeUnits);
  m_aModelFiles.SetCapacity(0);
  ClearCountedPtrArray(m_aSharedEntities);
}

// ---- shared entities -------------------------------------------------------------

int32_t QmStepSession::FindOrAddSharedEntity(const QmCoordinateSystem* entity, double tolerance) {
  const QmSessionTablesLock lock;
  if (entity == nullptr) return -1;
  const uint32_t n = m_aSharedEntities.m_uiCount;
  // The index is made on first use, and again after Reset has dropped it.
  if (m_pSharedEntityIndex == nullptr) m_pSharedEntityIndex = std::make_unique<QmSharedPlacementIndex>();
  // On a hit the passed object is not stored and gains no entry of its own. Callers that compare
  // placements by address must therefore use the entry at the returned index, not the object they
  // passed in.
  if (const int32_t found = m_pSharedEntityIndex->Find(m_aSharedEntities, entity, tolerance); found >= 0)
    return found;
  // Indexes are returned as int32_t with negative values meaning failure, so the last usable index
  // is 0x7FFFFFFE.
  if (n == 0x7FFFFFFFu) ThrowStrongAssertFailed();
  if (n == m_aSharedEntities.m_uiCapacity) {
    // A larger block; the counted pointers move over with their references.
    const uint32_t capacity = QmArrayGrowth(n);
    QmCstPtr<QmCoordinateSystem>* block = NewCountedPtrBlock<QmCoordinateSystem>(capacity);
    // Swapping moves each reference without touching its count and leaves null in the old slot.
    // The clear that follows thus frees the old block without releasing any entry. Data, count and
    // capacity are set after it, since they must describe the new block.
    for (uint32_t i = 0; i < n; ++i) block[i].Swap(m_aSharedEntities.m_pData[i]);
    ClearCountedPtrArray(m_aSharedEntities);
    m_aSharedEntities.m_pData = block;
    m_aSharedEntities.m_uiCount = n;
    m_aSharedEntities.m_uiCapacity = capacity;
  }
  // The assignment to the counted pointer takes the session's reference. The const_cast is needed
  // because the table holds non-const pointers. With n = 4 the entity lands in slot 4, the count
  // becomes 5 and 4 is returned.
  m_aSharedEntities.m_pData[n] = const_cast<QmCoordinateSystem*>(entity);
  m_aSharedEntities.m_uiCount = n + 1;
  return static_cast<int32_t>(n);
}

uint32_t QmStepSession::GetSharedEntityCount() const {
  const QmSessionTablesLock lock;
  return m_aSharedEntities.m_uiCount;
}

QmCoordinateSystem* QmStepSession::GetSharedEntity(int32_t index) const {
  const QmSessionTablesLock lock;
  // The sign is tested before the cast. The -1 that FindOrAddSharedEntity returns for null is not
  // a valid argument here and ends in the assertion.
  if (index < 0 || static_cast<uint32_t>(index) >= m_aSharedEntities.m_uiCount) ThrowStrongAssertFailed();
  // The caller gets a plain pointer without a reference of its own; the table's reference lasts
  // until Reset or the end of the session.
  return m_aSharedEntities.m_pData[index].Get();
}

// ---- model files -------------------------------------------------------------------

namespace {

// Compares addresses only and never looks into a file, so it can be asked about a pointer whose
// file is already gone. It takes no lock; its callers hold it.
int32_t FindModelFile(const QmTArray<QmModelFile*>& files, const QmModelFile* file) {
  for (uint32_t i = 0; i < files.GetCount(); ++i)
    if (files[i] == file) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace

uint32_t QmStepSession::GetModelFileCount() const {
  const QmSessionTablesLock lock;
  return m_aModelFiles.GetCount();
}

QmModelFile* QmStepSession::GetModelFile(uint32_t index) const {
  const QmSessionTablesLock lock;
  return m_aModelFiles[index];
}

void QmStepSession::AddModelFile(QmModelFile* modelFile) {
  const QmSessionTablesLock lock;
  if (modelFile == nullptr || FindModelFile(m_aModelFiles, modelFile) >= 0) return;
  m_aModelFiles.Append(modelFile);
}

void QmStepSession::RemoveModelFile(QmModelFile* modelFile) {
  const QmSessionTablesLock lock;
  if (t_currentModelFile.session == this && t_currentModelFile.file == modelFile) t_currentModelFile = {};
  const int32_t index = FindModelFile(m_aModelFiles, modelFile);
  if (index >= 0) {
    const uint32_t count = m_aModelFiles.GetCount();
    // Later files move down one place and keep their order: removing A from A, B, C leaves B at 0
    // and C at 1, empties slot 2 and sets the count to 2. Indexes obtained earlier for later files
    // are then off by one.
    for (uint32_t i = static_cast<uint32_t>(index) + 1; i < count; ++i) m_aModelFiles[i - 1] = m_aModelFiles[i];
    m_aModelFiles[count - 1] = nullptr;
    m_aModelFiles.m_uiCount = count - 1;
  }
  QmKGeomModelFileRemoved();
}

void QmStepSession::SetCurrentModelFile(QmModelFile* modelFile) {
  const QmSessionTablesLock lock;
  t_currentModelFile = {};
  if (modelFile != nullptr && FindModelFile(m_aModelFiles, modelFile) >= 0) t_currentModelFile = {this, modelFile};
}

int32_t QmStepSession::GetCurrentModelFileIndex() const {
  const QmSessionTablesLock lock;
  if (t_currentModelFile.session != this || t_currentModelFile.file == nullptr) return -1;
  // The record alone is not enough: another thread may have removed the file since, and then the
  // search gives -1.
  return FindModelFile(m_aModelFiles, t_currentModelFile.file);
}

QmModelFile* QmStepSession::GetCurrentModelFile() const {
  const QmSessionTablesLock lock;
  // GetCurrentModelFileIndex takes the lock a second time, so the lock must allow nesting within a
  // thread. Holding it here as well keeps the index valid until the element is read.
  const int32_t index = GetCurrentModelFileIndex();
  return index < 0 ? nullptr : m_aModelFiles[static_cast<uint32_t>(index)];
}

// Granularity is the product information's setting 16, the smallest face
// thickness its setting 1.
double QmStepSession::GetCurrentGranularity() const {
  // The lock is no longer held when the setting is read, so the file must stay alive for the
  // length of the call. This goes for the other setting getters too.
  const QmModelFile* file = GetCurrentModelFile();
  return file != nullptr ? file->GetSetting16() : 0.001;
}

double QmStepSession::GetCurrentSmallestFaceThickness() const {
  const QmModelFile* file = GetCurrentModelFile();
  return file != nullptr ? file->GetSetting1() : 0.001;
}

double QmStepSession::GetCurrentSetting2() const {
  const QmModelFile* file = GetCurrentModelFile();
  return file != nullptr ? file->GetSetting2() : 1e-6;
}

double QmStepSession::GetCurrentSetting32() const {
  const QmModelFile* file = GetCurrentModelFile();
  return file != nullptr ? file->GetSetting32() : 10000.0;
}

uint16_t QmStepSession::GetCurrentShortSetting() const {
  const QmModelFile* file = GetCurrentModelFile();
  return file != nullptr ? file->GetShortSetting() : 3;
}

// ---- session-wide settings -----------------------------------------------------

uint32_t QmStepSession::Reset() {
  const QmSessionTablesLock lock;
  // Tested before anything is changed, so a refused Reset leaves all tables as they were.
  if (m_aModelFiles.GetCount() != 0) return 0xFFFFFFFFu;
  ClearCountedPtrArray(m_aSharedEntities);
  // The index served the entries just released; the next FindOrAddSharedEntity starts a new one
  // over the empty table.
  m_pSharedEntityIndex.reset();
  m_aModelFiles.SetCapacity(0);
  m_oColors.Clear();
  m_oMaterials.Clear();
  m_oMaterialProperties.m_apProperties.Clear();
  // The storage of these two stays allocated; the unit records go, since
  // the session owns them.
  m_oDefaultAttributes.m_aAttributes.Resize(0);
  for (uint32_t i = 0; i < m_aAttributeUnits.m_uiCount; ++i) {
    QmMemoryManageableObject* unit = m_aAttributeUnits.m_pData[i];
    // The slot is emptied before its record is deleted, so the array never shows a deleted
    // pointer.
    m_aAttributeUnits.m_pData[i] = nullptr;
    if (unit != nullptr) {
      unit->m_uiCount = 0;
      delete unit;
    }
  }
  m_aAttributeUnits.m_uiCount = 0;
  m_oPictures.Clear();
  m_oTextureDefinitions.m_apTextures.Clear();
  m_oLineStyles.Clear();
  m_oFillPatterns.Clear();
  m_oLinePatterns.Clear();
  if (t_currentModelFile.session == this) t_currentModelFile = {};
  m_uiSessionValue = 2;
  // This has to come after the line patterns were cleared, or the defaults would be lost again.
  // The hook is optional; without it the table stays empty.
  if (KernelStartServices().addDefaultLinePatterns != nullptr)
    KernelStartServices().addDefaultLinePatterns(m_oLinePatterns);
  return 0;
}

uint32_t QmStepSession::SetCallbacks(const TPrintFunctions* callbacks) {
  ReplacePrintFunctions(callbacks);
  return 0;
}

// The leading :: selects the free function; without it the name would find this member.
bool QmStepSession::LoadMessageLibrary(const QmString& path) { return ::LoadMessageLibrary(path.GetText()); }

void QmStepSession::CreateFontManager(const QmFontMgrInitializationData* fontData) {
  // The default record is a local, so the pointer passed on is valid only during this call.
  const QmFontMgrInitializationData defaults;
  FontLibCreateFontMgr(fontData != nullptr ? fontData : &defaults);
}

// ---- reader handlers --------------------------------------------------------------

uint32_t QmStepSession::AddReaderHandler(QmReaderHandler* handler) {
  if (handler == nullptr) return 0xFFFFFFFFu;
  return m_aReaderHandlers.Append(handler);
}

void QmStepSession::SetReaderHandlerCapacity(uint32_t capacity) {
  // Handlers beyond the new capacity would be lost: they are deleted.
  for (uint32_t i = capacity; i < m_aReaderHandlers.GetCount(); ++i) {
    delete m_aReaderHandlers[i];
    m_aReaderHandlers[i] = nullptr;
  }
  m_aReaderHandlers.SetCapacity(capacity);
}

namespace {

// Takes no lock itself; both callers hold it, so that adding the colour and adding the style that
// refers to its index form one step.
uint16_t AddColourLineStyle(QmCategory1LineStyles& styles, uint32_t colour, float width,
                            const QmFileStructure* fileStructure) {
  QmCategory1LineStyle style;
  style.m_uiColourOrMaterial = colour;
  style.SetLinePatternIndex(0);
  style.m_fWidth = width;
  style.m_ucTransparency = 255;
  return styles.AddLineStyle(style, fileStructure != nullptr ? fileStructure->GetFileStructureIdentifier() : nullptr);
}

}  // namespace

uint16_t QmStepSession::AddLineStyleForColor(const float colour[3], float width,
                                             const QmFileStructure* fileStructure) {
  const QmSessionTablesLock lock;
  const uint32_t index = m_oColors.AddColor(colour[0], colour[1], colour[2]);
  return AddColourLineStyle(m_oLineStyles, index, width, fileStructure);
}

uint16_t QmStepSession::AddLineStyleForColors(const QmTArray<float>& colours, QmTArray<unsigned int>& indices,
                                              int32_t position, float width, const QmFileStructure* fileStructure) {
  const QmSessionTablesLock lock;
  m_oColors.AddColors(colours, indices);
  // The position counts colours, not floats: with two entries in indices only 0 and 1 pass. The
  // check needs the filled indices, so the colours are already in the table when it fails.
  if (position < 0 || static_cast<uint32_t>(position) >= indices.GetCount()) ThrowStrongAssertFailed();
  return AddColourLineStyle(m_oLineStyles, indices[static_cast<uint32_t>(position)], width, fileStructure);
}
