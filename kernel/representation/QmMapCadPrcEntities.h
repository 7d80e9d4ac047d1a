#pragma once
// QmMapCadPrcEntities: model entities found by the identifiers their CAD
// system gave them. An ordered multimap from a key (kind flag, identifier
// text) to a counted entity, a root entity (the one the map was built
// for) and a flag word recording which kinds were built already.
//
// Kinds: 2 faces, 4 edges, 8 co-edges, 32 representation items, 64
// markups, 128 features (and items without identifier), 256 son
// occurrences. Entries with an equal key keep their insertion order.
//
// The identifier of an entity is the CAD persistent identifier of its
// graphics block when not 0, else its CAD identifier; 0 without graphics.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "qmkgeom/QmgCountedObjectWithType.h"

class QmBody;
class QmBrepData;
class QmBrepModel;
class QmRepresentationItem;
class QmAnyTessData;
class QmBaseTessData;
class QmTopoItem;
class QmProductOccurrence;
class QmReferenceOnTopoItem;

inline constexpr uint32_t kQmMapKindFace = 2;
inline constexpr uint32_t kQmMapKindEdge = 4;
inline constexpr uint32_t kQmMapKindCoEdge = 8;
inline constexpr uint32_t kQmMapKindItem = 32;
inline constexpr uint32_t kQmMapKindMarkup = 64;
inline constexpr uint32_t kQmMapKindFeature = 128;
inline constexpr uint32_t kQmMapKindSonOccurrence = 256;
// The kind that single-entity lookups (FindEntity) read.
inline constexpr uint32_t kQmMapKindEntity = 256;

// The map kind of a type id: edge 4, co-edge 8, face 2, representation
// item 32, markup 64; 0 for any other type.
QM_KERNEL_API uint32_t GetMapKindOfType(uint32_t typeId);
// The identifier of an entity as above (0 for null).
QM_KERNEL_API uint32_t GetCadIdentifierOf(const QmStep* entity);

struct QmMapCadPrcKey {
  uint32_t m_uiKind = 0;
  std::string m_sText;
  // Entries with the same kind and text that existed when this one was
  // made. Takes no part in the order.
  uint32_t m_uiOccurrence = 0;
};

struct QmMapCadPrcKeyLess {
  bool operator()(const QmMapCadPrcKey& a, const QmMapCadPrcKey& b) const {
    if (a.m_uiKind != b.m_uiKind) return a.m_uiKind < b.m_uiKind;
    return a.m_sText < b.m_sText;
  }
};

class QM_KERNEL_API QmMapCadPrcEntities : public QmgCountedObjectWithType {
 public:
  using Entries = std::multimap<QmMapCadPrcKey, QmCstPtr<QmStep>, QmMapCadPrcKeyLess>;

  QmMapCadPrcEntities() = default;
  QmMapCadPrcEntities(const QmMapCadPrcEntities&) = delete;
  QmMapCadPrcEntities& operator=(const QmMapCadPrcEntities&) = delete;
  ~QmMapCadPrcEntities() override;

  // ---- the map ---------------------------------------------------------------
  // Adds an entry after those with an equal key (one more reference on the
  // entity); returns its occurrence number.
  uint32_t Insert(uint32_t kind, const std::string& text, QmStep* entity);
  // Destroys every entry (releasing the entities); the root and the flags
  // are left alone.
  void RemoveAll();
  // The entities under the key, in insertion order (not counted).
  void Find(uint32_t kind, const std::string& text, QmTArray<QmStep*>& out) const;
  uint32_t GetCount() const { return m_uiCount; }
  const Entries& GetEntries() const { return m_mEntries; }
  uint32_t GetFlags() const { return m_uiFlags; }
  const QmStep* GetRoot() const { return m_pRoot; }

  // ---- registration ----------------------------------------------------------
  // A reference on the topology entity, keyed by its persistent CAD
  // identifier, else the text of its kind-202 persistent identifier, else
  // its CAD identifier. 0xFFFFFFFF for a type without map kind or an entity
  // without identifier; 0 when an entry with the same key has an equal
  // path, 1 when one has a path of another length (nothing entered); 0.
  uint32_t AddTopologyEntity(const QmCstPtr<QmBody>& body, const QmTopoItem* entity, uint32_t typeId,
                             const QmTArray<uint32_t>& path);
  // A face reference on face record index of the stored tessellation (or,
  // without one, the computed one), keyed under (2, identifier): the
  // persistent identifier when not 0, else the plain one; both 0: nothing
  // entered, 0xFFFFFFFF.
  uint32_t AddTessellationFace(const QmCstPtr<QmBody>& body, QmAnyTessData* stored, QmBaseTessData* computed,
                               uint32_t identifier, uint32_t persistentIdentifier, uint32_t index);

  // ---- registration and lookups by identifier text --------------------------
  // Identifier texts are byte strings; "12" and "12" followed by one zero
  // byte name the same key (the zero byte is not kept). An empty text is a
  // key of its own.
  using Range = std::pair<Entries::const_iterator, Entries::const_iterator>;

  // Registers reference under the CAD identifier of source: the persistent
  // identifier of its graphics when not 0, else the bytes of its kind-202
  // data, else its CAD identifier, as text. The kind comes from the type
  // id. 1 when an entry was inserted; 0 when an entry of that kind and
  // identifier already carries exactly this index path (an entity that is
  // not a topology reference carries the empty path); -1 when the source
  // has no identifier or the type id no kind. The map keeps its own
  // reference; the caller's is dropped in every case.
  int32_t AddEntity(QmCstPtr<QmStep> reference, const QmStep* source, uint32_t typeId,
                    const QmTArray<uint32_t>& path);
  // Registers a face reference under kind 2: the identifier is the
  // persistent one when not 0, else the plain one (both 0: -1, nothing
  // kept). Without duplicates allowed an identifier already present adds
  // nothing (0); otherwise the reference gets the number of entries with
  // that identifier as duplicate index (1). The reference names the body,
  // the stored tessellation when given (else the computed one), the face
  // type and the face index, and keeps the identifier used.
  int32_t AddFaceReference(const QmCstPtr<QmBody>& body, const QmCstPtr<QmAnyTessData>& stored,
                           const QmCstPtr<QmBaseTessData>& computed, uint32_t identifier,
                           uint32_t persistentIdentifier, uint32_t faceIndex);
  void SetAllowDuplicates(bool allow) { m_bAllowDuplicates = allow; }
  bool GetAllowDuplicates() const { return m_bAllowDuplicates; }
  // The entries of that kind and identifier.
  Range EqualRange(uint32_t kind, const std::string& identifier) const;
  // The first non-null entity under kind 256 (FindEntity) or 64
  // (FindMarkup); true when one was found.
  bool FindEntity(const std::string& identifier, QmCstPtr<QmStep>& out) const;
  bool FindMarkup(const std::string& identifier, QmCstPtr<QmStep>& out) const;
  // Appends a new reference copied from every topology reference under the
  // kind of the type id and the identifier; true when out is not empty
  // afterwards.
  bool FindTopoItems(const std::string& identifier, uint32_t typeId,
                     QmCountedPtrArray<QmReferenceOnTopoItem>& out) const;
  bool FindTopoItemsByNumber(uint32_t number, uint32_t typeId, QmCountedPtrArray<QmReferenceOnTopoItem>& out) const;
  bool FindFaces(const std::string& identifier, QmCountedPtrArray<QmReferenceOnTopoItem>& out) const;
  // Every entity of the face, edge and co-edge kinds entered under the
  // identifier, in that order of kinds: a new reference copied from each
  // topology reference, the entity itself otherwise, appended to out. True
  // when one was found.
  bool FindByCadIdentifier(uint32_t identifier, QmCountedPtrArray<QmStep>& out) const;
  bool FindFacesByNumber(uint32_t number, QmCountedPtrArray<QmReferenceOnTopoItem>& out) const;

  // ---- builders --------------------------------------------------------------
  // Root rule, then BuildBrepModelMaps.
  uint32_t BuildForBrepModel(QmBrepModel* root, bool faces, bool coEdges, bool edges);
  // The requested kinds whose bits are clear (bits set then) of the root
  // model's body: faces, edges, co-edges in this order. 0; 1 when the root
  // or its body is missing (the bits stay set).
  uint32_t BuildBrepModelMaps(bool faces, bool coEdges, bool edges);
  // Binds the map to the occurrence (emptied when it was built for another
  // root) and enters the asked kinds of its part: BuildForOccurrence.
  uint32_t Initialize(QmProductOccurrence* occurrence, bool faces, bool coEdges, bool edges, bool items) {
    return BuildForOccurrence(occurrence, faces, coEdges, edges, items);
  }
  // Root rule, then BuildOccurrenceMaps.
  uint32_t BuildForOccurrence(QmProductOccurrence* root, bool faces, bool coEdges, bool edges, bool items);
  // The B-rep model kinds as above, and (when asked and bit 256 is clear)
  // the items without identifier under (128, "0"), over the
  // representation items of the root occurrence's part definition. 0.
  uint32_t BuildOccurrenceMaps(bool faces, bool coEdges, bool edges, bool items);
  // Root rule; the markups of the occurrence under (64, identifier), or,
  // for a markup whose "__PRC_RESERVED_ATTRIBUTE_CADType" attribute has
  // exactly one integer value v, under (64, "v;identifier"). Markups whose
  // PRC type cannot be had are skipped. 0; 0xFFFFFFFF at the first markup
  // without graphics block (what was entered stays).
  uint32_t BuildForMarkups(QmProductOccurrence* root);
  // Root rule without recording the occurrence; the features of each tree
  // of its first feature-based entity under (128, identifier). 0.
  uint32_t BuildForFeatures(QmProductOccurrence* occurrence);
  // The children of the node in order, up to the first that is null, not a
  // basic feature (1000359), refused by its own entry test or without
  // graphics block. Sub-features are not walked.
  void AddFeatures(QmStep& node);
  // The son occurrences below the occurrence keyed by the joined path of
  // their identifiers (the given path prefixes every key). 0; 1 when a son
  // of the top level lacks graphics or identifier (the walk of a list of
  // sons ends at such a son).
  uint32_t BuildForOccurrenceTree(const QmCstPtr<QmProductOccurrence>& root, QmTArray<uint32_t>& path);

  // The faces of the body (path [i]), else the face records of the item's
  // stored tessellation, else those of its computed one. item may be null
  // (no fallback), body may be null (only the fallback).
  void AddFaces(QmRepresentationItem* item, QmBrepData* body);
  // Every edge with its path; a path of four or more indexes loses its
  // fourth index.
  void AddEdges(QmRepresentationItem* item, QmBrepData* body);
  // Every co-edge with its path unchanged.
  void AddCoEdges(QmRepresentationItem* item, QmBrepData* body);

 private:
  // Empties the map (entries, count and flags) when a different root is
  // there already.
  void ApplyRootRule(const QmStep* root);
  // Clears the asked bits that are set already and sets the others.
  void TakeKinds(bool& faces, bool& coEdges, bool& edges);
  void WalkSons(QmProductOccurrence& occurrence, QmTArray<uint32_t>& path, bool& stopped, uint32_t depth,
                std::vector<const QmProductOccurrence*>& ancestors);

  // The root of the last build; a later build of the same root goes on
  // from it. A root that somebody counts is held (m_pRootHold) so that it
  // cannot go while the map names it; an uncounted root stays its
  // caller's.
  void SetRoot(QmStep* root);

  QmStep* m_pRoot = nullptr;
  QmCstPtr<QmStep> m_pRootHold;
  Entries m_mEntries;
  uint32_t m_uiCount = 0;
  uint32_t m_uiFlags = 0;
  bool m_bAllowDuplicates = false;
};

// The decimal text of the number, without sign or leading zeros.
QM_KERNEL_API std::string UnsignedToStdString(uint32_t value);
