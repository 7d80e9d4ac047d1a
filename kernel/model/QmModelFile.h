#pragma once
// QmModelFile: the root document of a model (type id 1000047, shared with
// QmFileStructure; PRC type 301). It holds the root occurrences of the
// product tree (with a list of their positions kept for the PRC layer), the
// main file structure and the other file structures, the product
// definitions of the older product-definition structure, the modeller
// information (owned alone), an embedded generic product information that
// carries the model-wide settings, and the model's filters.
//
// Every model file joins the global session's list when it is constructed
// and leaves it when it is destroyed (nothing happens without a session).
// The session does not own it: callers hold it through counted pointers.
//
// The walks over the occurrence tree (collection, part definitions,
// searches by source, default occurrence) are in product/QmOccurrenceWalks.
#include <cstdint>
#include <memory>
#include <utility>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmPRCBase.h"
#include "core/QmTypeIdentity.h"
#include "model/QmModelFileReadState.h"
#include "product/QmFilter.h"
#include "product/QmProductInformationGeneric.h"
#include "qmkgeom/QmgBox.h"

class QmModellerInformation;
class QmFileStructure;
class QmProductDefinition;
class QmProductOccurrence;
class QmPartDefinition;
class QmProductInformation;
class QmModelFileWriterData;
class QmSerialization;
class QmDeserialization;
class ZRVQVisitor;

// The status of a search that found nothing.
inline constexpr uint32_t kQmModelFileNothingFound = 303;

class QM_KERNEL_API QmModelFile : public QmPRCBase {
  QM_IDENTITY(QmModelFile)

 public:
  // Empty name, a new modeller information, the library's default settings
  // (setting 1 0.001, setting 2 1e-6, unit 1, setting 8 1, setting 16 0.001,
  // setting 32 10000, short setting 3); then it joins the session.
  QmModelFile();
  // The name's text copied (a null text gives the empty text). A null
  // modeller information gives a new one; a given one is owned alone (a
  // copy is taken when somebody else counts it). A given product
  // information's base content, and for a generic one its format index,
  // settings, second name and mask of defined keys, are assigned to the
  // embedded one.
  QmModelFile(const QmString& name, QmModellerInformation* modeller, const QmProductInformation* information);
  // As above, then the seven settings are stored in this order.
  QmModelFile(QmModellerInformation* modeller, const QmString& name, double setting1, double setting2, double unit,
              double setting8, double setting16, double setting32, uint16_t shortSetting);
  QmModelFile(const QmModelFile&) = delete;
  QmModelFile& operator=(const QmModelFile&) = delete;
  // Leaves the session, unlinks the product definitions from one another,
  // clears the parent of every occurrence of the tree, then releases its
  // members in reverse order.
  ~QmModelFile() override;

  // ---- native stream and writer module (model/QmModelFileStreamServices.h) -------
  // The writer module's write of the model file: its answer, -1 when no
  // writer module is registered.
  virtual int32_t WriteByPlugin(QmModelFileWriterData* writerData);
  // The native write of the model file: 0, or the body's status; 22 (traced)
  // while the native serialization is not registered.
  virtual uint32_t Serialize(QmSerialization& writer);
  // The native read; after a successful read the product definitions of
  // the older structure become the occurrence tree and are released
  // (BuildRootOccurrencesFromProductDefinitions, default tessellation
  // parameters). 22 (traced) while the native serialization is not
  // registered; a failed read is returned as it is, without conversion.
  virtual uint32_t Deserialize(QmDeserialization& reader);

  // ---- name and settings ---------------------------------------------------------
  // A name with a null text sets the empty text.
  virtual void SetNameOrDefault(const QmString& name);
  virtual const char16_t* GetModelName() const { return GetName(); }
  // As the constructor with settings, on an existing model file (null: a
  // new, empty, modeller information replaces the held one). The first
  // modeller type listed (0 when none) becomes the format index of the
  // product information.
  virtual void SetModellerAndSettings(QmModellerInformation* modeller, const QmString& name, double setting1,
                                      double setting2, double unit, double setting8, double setting16,
                                      double setting32, uint16_t shortSetting);
  // The stored settings of the embedded product information (its mask of
  // defined keys is not consulted).
  virtual double GetSetting1() const { return m_oProductInformation.m_oValues.m_adValues[0]; }
  virtual double GetSetting2() const { return m_oProductInformation.m_oValues.m_adValues[1]; }
  virtual double GetUnit() const { return m_oProductInformation.m_oValues.m_adValues[2]; }
  virtual double GetSetting8() const { return m_oProductInformation.m_oValues.m_adValues[3]; }
  virtual double GetSetting16() const { return m_oProductInformation.m_oValues.m_adValues[4]; }
  virtual double GetSetting32() const { return m_oProductInformation.m_oValues.m_adValues[5]; }
  virtual uint16_t GetShortSetting() const { return m_oProductInformation.m_oValues.m_usValue; }
  // 0 and the unit when the model's product information defines it (key
  // 4); else the first occurrence of the tree whose product information
  // defines it (children, then prototype, then external data); else 303
  // and 0.
  virtual uint32_t GetDefinedUnit(double& unit);
  QmModellerInformation* GetModellerInformation() const { return m_pModellerInformation; }

  // ---- bounding boxes -------------------------------------------------------------
  // False without product definitions; else whether every product
  // definition that has representation items has a valid box.
  virtual bool HasValidBoundingBoxes() const;
  // The union of the boxes of the root product definitions; the empty box
  // when the boxes are not valid or one root's box is not.
  virtual QmgBox GetBoundingBox() const;
  // The largest side of GetBoundingBox, or setting 32 when the boxes are
  // not valid.
  virtual double GetModelSize() const;
  // When HasValidBoundingBoxes: every product definition is visited (a
  // null entry is a broken invariant); nothing else changes.
  virtual void UpdateProductDefinitions(bool flag);
  // Every product definition's box becomes the empty box.
  virtual void ResetBoundingBoxes();
  // box becomes the empty box, then every root occurrence adds the boxes of
  // its shown parts under fresh cascaded attributes; returns box.
  virtual QmgBox& ComputeBoundingBox(QmgBox& box);

  // ---- product definitions ---------------------------------------------------------
  virtual QmCountedPtrArray<QmProductDefinition>& GetProductDefinitions() { return m_aProductDefinitions; }
  // Appends it unless present, then (recursively, through this operation)
  // the definitions that its imported solids name and those of its child
  // links. Null is ignored.
  virtual void AddProductDefinition(QmProductDefinition* definition);
  // Removes the first entry equal to it; nothing when absent.
  virtual void RemoveProductDefinition(const QmCstPtr<QmProductDefinition>& definition);
  // Its position, or 0xFFFFFFFF.
  virtual uint32_t FindProductDefinitionIndex(const QmProductDefinition* definition) const;
  // Product definitions without fathers (no definition uses them).
  virtual uint32_t CountRootProductDefinitions() const;
  virtual uint32_t GetRootProductDefinitions(QmCountedPtrArray<QmProductDefinition>& out) const;
  // Roots that are neither containers nor configurations.
  virtual uint32_t CountPlainRootProductDefinitions() const;
  virtual uint32_t GetPlainRootProductDefinitions(QmCountedPtrArray<QmProductDefinition>& out) const;
  virtual uint32_t CountContainerProductDefinitions() const;
  virtual uint32_t GetContainerProductDefinitions(QmCountedPtrArray<QmProductDefinition>& out) const;
  virtual uint32_t CountConfigurationProductDefinitions() const;
  virtual uint32_t GetConfigurationProductDefinitions(QmCountedPtrArray<QmProductDefinition>& out) const;
  // Every product definition releases its father list, then its child
  // links; then the list is emptied and its storage freed.
  void ReleaseProductDefinitionLinks();
  // As ReleaseProductDefinitionLinks, after the markups of the product
  // definitions' annotation entities and their imported solids lost their
  // linked pointers (kind 10151).
  virtual void ReleaseProductDefinitions();
  // Every product definition and every root occurrence has no geometry.
  virtual bool HasNoGeometry();
  // Every product definition and every root occurrence has empty drawings
  // (QmProductDefinition::HasEmptyDrawings, QmProductOccurrence::
  // HasEmptyDrawings).
  virtual bool HasEmptyDrawings();
  // HasNoGeometry and HasEmptyDrawings.
  virtual bool IsEmpty();
  // The sums over the product definitions and over the part definitions of
  // GetPartDefinitions.
  virtual uint32_t GetNumberOfGeometricEntities();
  virtual uint32_t GetNumberOfItems();
  // The first product definition whose product information has the same
  // source (file path without regard to case), else null.
  virtual void FindProductDefinitionByProductInformation(QmCstPtr<QmProductDefinition>& out,
                                                         const QmProductInformation* information, bool* changed);
  virtual void FindProductDefinitionByFilePath(QmCstPtr<QmProductDefinition>& out, const QmString& path,
                                               bool* changed);

  // ---- root occurrences ----------------------------------------------------------
  virtual QmCountedPtrArray<QmProductOccurrence>& GetRootOccurrences() { return m_aRootOccurrences; }
  virtual const QmCountedPtrArray<QmProductOccurrence>& GetRootOccurrences() const { return m_aRootOccurrences; }
  // Appends the occurrence (one reference). Without withIndex: its position
  // in the root occurrences. With withIndex that position is also appended
  // to the index list and the result is its position there. A null
  // occurrence is refused (0xFFFFFFFF, traced).
  virtual uint32_t AddRootOccurrence(QmProductOccurrence* occurrence, bool withIndex);
  // Removes the first entry of the occurrence; the index list loses the
  // entry of its former position and the later positions move down.
  virtual void RemoveRootOccurrence(const QmCstPtr<QmProductOccurrence>& occurrence);
  // Only when the model has no root occurrence: a new occurrence with a new
  // generic product information, added with its index.
  virtual void CreateRootOccurrence();
  // Releases every root occurrence (the index list stays as it is).
  virtual void RemoveAllRootOccurrences();
  // The root occurrences without a parent occurrence; their count.
  virtual uint32_t GetTopRootOccurrences(QmCountedPtrArray<QmProductOccurrence>& out) const;
  const QmTArray<unsigned int>& GetRootOccurrenceIndices() const { return m_auiRootIndices; }

  // ---- occurrence walks (product/QmOccurrenceWalks.cpp) -------------------------
  // Every occurrence of the tree once, in walk order; indices (may be null)
  // receive for each the position of the first collected occurrence using
  // the same part definition, -1 for none.
  virtual void CollectOccurrences(QmCountedPtrArray<QmProductOccurrence>& out, QmTArray<int>* indices,
                                  bool effective);
  // The distinct part definitions of the tree, in walk order.
  virtual void GetPartDefinitions(QmCountedPtrArray<QmPartDefinition>& out);
  // The occurrence that comes from the same source file, else null.
  virtual void FindOccurrenceByProductInformation(QmCstPtr<QmProductOccurrence>& out,
                                                  const QmProductInformation* information, bool* changed);
  virtual void FindOccurrenceByFilePath(QmCstPtr<QmProductOccurrence>& out, const QmString& path, bool* changed);
  // The occurrence that represents the model's default configuration, or
  // null.
  virtual void GetDefaultOccurrence(QmCstPtr<QmProductOccurrence>& out);
  // Enter (its result ignored); each root occurrence's Accept with no
  // traversal parent, up to the first non-zero result, which is returned;
  // leave (ignored) when no root stopped the walk.
  virtual uint32_t Accept(ZRVQVisitor& visitor);

  // ---- model-wide conversions (product/QmSetConversion.cpp) ---------------------
  // Every generic set among the representation items of the model's part
  // definitions is replaced, at its position, by its geometric set
  // (ConvertSetToGeometricSet). Returns 0.
  virtual uint32_t ConvertSetsToGeometricSets();

  // No curve or surface stays shared between the topology of two
  // topology contexts: the second user gets a clone (the first keeps it).
  // Walks the representation items of the product definitions, then those
  // of the part definitions (product/QmBodyGeometryUnsharing.cpp).
  virtual void UnshareBodyGeometry();
  // The free edges (counters[0]) and filiform triangles (counters[1]) of
  // the tessellations of every B-rep model of the part definitions; a
  // model without tessellation is tessellated first. Both counters start at
  // 0. With createMarkers each part definition with a defect receives a set
  // "Free Edges & Filiform Tris" of marker curves and points. Returns the
  // OR of the codes of the searched tessellations (0 when nothing was
  // found), or 0xFFFFFFFF when the search is not available
  // (product/QmFreeEdgeDiagnostics.cpp).
  virtual uint32_t FindFreeEdgesAndFiliformTriangles(uint32_t counters[2], bool createMarkers);

  // ---- file structures and filters ---------------------------------------------------
  QmFileStructure* GetMainFileStructure() const { return m_pMainFileStructure.Get(); }
  void SetMainFileStructure(QmFileStructure* fileStructure);
  QmCountedPtrArray<QmFileStructure>& GetFileStructures() { return m_aFileStructures; }
  // Appends the filter unless it is listed already.
  virtual void AddFilter(QmCstPtr<QmFilter> filter);
  virtual QmCountedPtrArray<QmFilter>& GetFilters() { return m_aFilters; }

  // ---- state left by a read -------------------------------------------------------------
  // What the read of this model file left for later (the unread geometry
  // of a read at loading level 2 or more), or null. Set replaces the state
  // held (the old one is destroyed); Take hands the state back to the
  // caller. The model file destroys its state before anything else.
  QmModelFileReadState* GetReadState() const { return m_pReadState.get(); }
  void SetReadState(std::unique_ptr<QmModelFileReadState> state) { m_pReadState = std::move(state); }
  std::unique_ptr<QmModelFileReadState> TakeReadState() { return std::move(m_pReadState); }

  // Fields, in order.
  QmCountedPtrArray<QmProductOccurrence> m_aRootOccurrences;
  QmTArray<unsigned int> m_auiRootIndices;
  QmCstPtr<QmFileStructure> m_pMainFileStructure;
  QmCountedPtrArray<QmFileStructure> m_aFileStructures;
  QmCountedPtrArray<QmProductDefinition> m_aProductDefinitions;
  QmCstPtr<QmPRCAllBase> m_pReserved;
  // Exclusively owned (count 0xFFFFFFFF), or null.
  QmModellerInformation* m_pModellerInformation = nullptr;
  QmProductInformationGeneric m_oProductInformation;
  QmCountedPtrArray<QmFilter> m_aFilters;

 private:
  std::unique_ptr<QmModelFileReadState> m_pReadState;

  void TakeModellerInformation(QmModellerInformation* modeller);
  void StoreSettings(double setting1, double setting2, double unit, double setting8, double setting16,
                     double setting32, uint16_t shortSetting);
  void JoinSession();
};

// A new reference to the model's main file structure (null when it has
// none or the model is null).
QM_KERNEL_API QmCstPtr<QmFileStructure> GetCountedRefMember11(const QmModelFile* model);
