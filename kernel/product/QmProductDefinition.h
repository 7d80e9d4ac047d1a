#pragma once
// QmProductDefinition: the product-structure form of readers that describe
// assemblies as products and relationships (type id 1000045): a product's
// own representation items, features, annotation entities and drawings,
// its relationships to the products it is made of and the products that
// use it (all counted), a cached bounding box, its product information
// (exclusive; a new definition holds a generic one), its load state and a
// product tessellation (exclusive).
//
// Statuses: 0 success; -1 (0xFFFFFFFF) absent; 200 a missing argument
// (traced).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmExclusivePtr.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"
#include "product/QmProductInformation.h"
#include "product/QmProductLoadState.h"
#include "qmkgeom/QmgBox.h"
#include "tessellation/QmProductTessellation.h"

class QmProductRelationship;
class QmRepresentationItem;
class QmDrawing;
class QmAnnotationEntity;
class QmAnnotationItem;
class QmMarkup;
class QmNorme;
class QmReadParameters;

class QM_KERNEL_API QmProductDefinition : public QmStep {
  QM_IDENTITY(QmProductDefinition)

 public:
  // An empty box, and a new QmProductInformationGeneric as its product
  // information.
  QmProductDefinition();
  // The information kept exclusively (a shared one is cloned); null gives
  // a new generic one.
  explicit QmProductDefinition(QmProductInformation* information);
  QmProductDefinition(const QmProductDefinition&) = delete;
  QmProductDefinition& operator=(const QmProductDefinition&) = delete;
  // Deletes the product information and releases the lists.
  ~QmProductDefinition() override;

  QmProductInformation* GetProductInformation() const { return m_pProductInformation.Get(); }
  // Keeps the information as its own: nothing when it is already held;
  // otherwise the former one is deleted, and one that somebody else counts
  // is replaced by its Clone. Null detaches.
  void SetProductInformation(QmProductInformation* information);

  // ---- items and counts ----------------------------------------------------
  // Appends the item (counted); the new index.
  virtual uint32_t AddRepresentationItem(QmRepresentationItem* item);
  virtual uint32_t GetNumberOfGeometricEntities() const;
  virtual uint32_t GetNumberOfItems() const;

  // ---- relationships and using products ---------------------------------
  virtual const QmCountedPtrArray<QmStep>& GetSubProducts() const { return m_aSubProducts; }
  // 0 without using products; else 1 + the largest depth among the using
  // products that are product definitions (a loop of users ends).
  virtual uint32_t GetSubProductDepth() const;
  // The relationship's child lists this product among its using products
  // (once), then the relationship is appended (counted). A null
  // relationship or one without child ends in ThrowStrongAssertFailed.
  virtual void AddRelationship(QmProductRelationship* relationship);
  // Only a product definition or an imported solid is accepted (else 0,
  // nothing changed); an entity already present gives its index, else it
  // is appended and its new index returned.
  virtual uint32_t AddSubProduct(QmStep* entity);
  virtual void ClearRelationships();
  virtual void ClearSubProducts();
  // The child drops this product from its using products (even when the
  // relationship is not listed here); then the first equal relationship
  // is removed. Its former index, -1 when it was not listed. A null
  // relationship or one without child ends in ThrowStrongAssertFailed.
  virtual uint32_t RemoveRelationship(QmProductRelationship* relationship);
  // Removes the first equal using product; its former index, or the count
  // when absent.
  virtual uint32_t RemoveSubProduct(const QmStep* entity);

  QmCountedPtrArray<QmStep>& GetFeatures() { return m_aFeatures; }
  QmCountedPtrArray<QmStep>& GetFurtherEntities() { return m_aFurtherEntities2; }
  // Appends unless present; null ignored.
  void AddFurtherEntity3(QmStep* entity);
  QmCountedPtrArray<QmStep>& GetFurtherEntities3() { return m_aFurtherEntities3; }

  // ---- flags ----------------------------------------------------------------
  // The product information's format index; none ends in
  // ThrowStrongAssertFailed.
  virtual int32_t GetFormatIndex() const;
  // Bits 2, 3 and 13 of the own flags; flag receives bit 0 when the bit is
  // set and flag is given.
  virtual bool IsContainer(bool* flag = nullptr) const;
  virtual bool IsConfiguration(bool* flag = nullptr) const;
  virtual bool GetFlagBit13() const;

  // ---- annotations and drawings ------------------------------------------
  // Appends unless present: the new index, or -1.
  uint32_t AddAnnotationEntity(QmAnnotationEntity* entity);
  // Each annotation entity adds its markup, without duplicates.
  void CollectMarkups(QmArrayBase<QmCstPtr<QmMarkup>>& markups);
  // As the occurrence's operations, on the product's annotation entities.
  bool FindAnnotationEntityPath(const QmAnnotationEntity* entity, QmTArray<uint32_t>& path) const;
  QmCstPtr<QmAnnotationEntity> GetAnnotationEntityByPath(const QmTArray<uint32_t>& path) const;
  bool RemoveAnnotationEntity(const QmAnnotationEntity* entity, bool removeEmptiedSet);
  // Appends; null: 200 (traced).
  uint32_t AddDrawing(QmDrawing* drawing);

  // ---- box --------------------------------------------------------------------
  void ExtendBoundingBox(double x, double y, double z);
  void ResetBoundingBox() { m_oBoundingBox.SetEmpty(); }
  bool HasValidBoundingBox() const { return m_oBoundingBox.IsValid(); }
  // A product with items but no valid cached box: empty. Otherwise the
  // cached box grown by the two placed corners of each relationship
  // child's box (recursively); any child without a valid box makes the
  // whole box empty. Not stored.
  void ComputeBoundingBox(QmgBox& out) const;

  // ---- product values and load state -------------------------------------
  double GetUnit() const;
  double GetSetting1() const;
  double GetSetting2() const;
  double GetSetting16() const;
  // Load level 4.
  void MarkLoaded() { m_sLoadState.SetFullyLoaded(); }
  // After a read that asked for the two levels: with modified given and a
  // product information reporting a modified file, this product joins the
  // list (once); the load state is marked loaded and the path set again
  // (time and size refreshed).
  void UpdateLoadState(int32_t requestedLevel, int32_t requestedSecondLevel,
                       QmCountedPtrArray<QmProductDefinition>* modified);
  bool IsLoadable() const;
  // Product information present, level not negative, and no drawing has a
  // sheet or a view.
  bool HasEmptyDrawings() const;
  // Product information present, level not negative, no item with
  // geometric entities, and the same for every relationship child.
  bool HasNoGeometry() const;
  bool IsEmptyProduct() const { return HasNoGeometry() && HasEmptyDrawings(); }

  // ---- searches --------------------------------------------------------------
  // Depth first through the relationships' children: the first product
  // whose information names the same file (counted), or null.
  QmCstPtr<QmProductDefinition> FindByProductInformation(const QmProductInformation& information);
  QmCstPtr<QmProductDefinition> FindByFilePath(const QmString& path);

  // ---- content ---------------------------------------------------------------
  // Moves the other's content here: graphics and attributes copied; items,
  // features, annotation entities and further entities taken over;
  // relationships re-added here; box copied; product information taken
  // when this one has none or the two name different files (the other then
  // has none); the other's product tessellation, when it has one, taken
  // over (this product's former one goes, the other has none).
  void TakeContentFrom(QmProductDefinition& other);
  // Only -2 and 5: the level set; items, further entities and annotation
  // entities released; box emptied. Level 5 clears the relationships;
  // level -2 removes those whose child is internal (flag bit 1) and unloads
  // the other children with -2.
  void Unload(int32_t level);
  // As QmPartDefinition::CreateProductTessellation without the conversion;
  // the job is computed over this product and the sub-products it reaches.
  uint32_t CreateProductTessellation(const QmReadParameters& parameters);

  QmCountedPtrArray<QmStep> m_aRepresentationItems;
  QmCountedPtrArray<QmStep> m_aRelationships;
  QmCountedPtrArray<QmStep> m_aSubProducts;
  QmCountedPtrArray<QmStep> m_aFeatures;
  QmCountedPtrArray<QmAnnotationEntity> m_aAnnotationEntities;
  QmCountedPtrArray<QmStep> m_aFurtherEntities1;
  QmCountedPtrArray<QmStep> m_aFurtherEntities2;
  QmgBoundingBox m_oBoundingBox;
  QmExclusivePtr<QmProductInformation> m_pProductInformation;
  QmProductLoadState m_sLoadState;
  QmCountedPtrArray<QmStep> m_aFurtherEntities3;
  QmExclusivePtr<QmProductTessellation> m_pProductTessellation;
  QmCountedPtrArray<QmDrawing> m_aDrawings;
  QmCstPtr<QmgCountedObject> m_pLastReference;
  // The drafting standards the definition follows (counted), or null.
  QmCstPtr<QmNorme> m_pDraftingStandard;
};
