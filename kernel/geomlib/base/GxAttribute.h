#pragma once
// Attributes: small objects attached to geometry and topology that follow
// their owners. The behaviour decides what a copy, a part or a merge result
// receives: 0 a clone of its own, 1 the same attribute (shared), any other
// value nothing (the attribute stays with its owner). An attribute lives as
// long as it has owners and deletes itself when the last one goes.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxObject.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/base/GxVector3d.h"

class GxAObject;
class GxContext;

inline constexpr uint32_t kGxClassAttribute = 12070;
inline constexpr uint32_t kGxClassLongAttribute = 12071;
inline constexpr uint32_t kGxClassVector3dAttribute = 12072;
inline constexpr uint32_t kGxClassGenericAttribute = 12073;
inline constexpr uint32_t kGxClassPointerAttribute = 12074;

// The identifier of the vector attribute GxCreateAttribute makes.
inline constexpr uint32_t kGxVectorAttributeId = 100;

enum GxAttributeBehaviour : uint32_t {
  kGxAttributeClone = 0,
  kGxAttributeShare = 1,
  kGxAttributeStay = 2,
};

class QM_GEOMLIB_API GxAttribute : public GxObject {
 public:
  ~GxAttribute() override;
  uint32_t GetTypeId() const override { return kGxClassAttribute; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassAttribute || GxObject::IsKindOf(classId);
  }

  uint32_t GetIdentifier() const { return m_uiIdentifier; }
  uint32_t GetBehaviour() const { return m_uiBehaviour; }
  uint32_t GetFlags() const { return m_uiFlags; }

  virtual uint32_t GetIntCount() const { return 0; }
  virtual uint32_t GetDoubleCount() const { return 0; }
  virtual uint32_t GetCharCount() const { return 0; }
  virtual const int32_t* GetInts() const { return nullptr; }
  virtual const double* GetDoubles() const { return nullptr; }
  virtual const char* GetChars() const { return nullptr; }

  // The parts (other than the owner itself) receive a clone or this
  // attribute, by the behaviour.
  virtual void OnSplit(GxAObject* owner, GxAObject* part1, GxAObject* part2);
  virtual void OnCopy(GxAObject* owner, GxAObject* copy);
  // Nothing when the result already carries an attribute of the same
  // identifier.
  virtual void OnMerge(GxAObject* owner, GxAObject* other, GxAObject* result);
  virtual void OnChange(GxAObject*) {}
  virtual void OnDestroy(GxAObject*) {}
  // Removes the first occurrence of the owner; the attribute deletes
  // itself when none is left.
  virtual void RemoveOwner(GxAObject* owner);
  virtual void AddOwner(GxAObject* owner);
  virtual void GetOwners(GxTA<GxAObject*>& owners) const;
  // A new attribute of the same kind and value in the context, without
  // owners; null when it cannot be allocated.
  virtual GxAttribute* Clone(GxContext* context) const = 0;

 protected:
  GxAttribute(uint32_t identifier, uint32_t behaviour, uint32_t flags)
      : m_uiIdentifier(identifier), m_uiBehaviour(behaviour), m_uiFlags(flags) {}
  GxAttribute(const GxAttribute&) = delete;
  GxAttribute& operator=(const GxAttribute&) = delete;

 private:
  // Attaches to the target what the behaviour gives it.
  void Pass(GxAObject* target);

  uint32_t m_uiIdentifier;
  uint32_t m_uiBehaviour;
  GxTA<GxAObject*> m_oOwners;
  uint32_t m_uiFlags;
};

class QM_GEOMLIB_API GxLongAttribute : public GxAttribute {
 public:
  GxLongAttribute(uint32_t identifier, int32_t value, uint32_t behaviour, uint32_t flags)
      : GxAttribute(identifier, behaviour, flags), m_iValue(value) {}
  uint32_t GetTypeId() const override { return kGxClassLongAttribute; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassLongAttribute || GxAttribute::IsKindOf(classId);
  }
  uint32_t GetIntCount() const override { return 1; }
  const int32_t* GetInts() const override { return &m_iValue; }
  // The clone has behaviour 0.
  GxAttribute* Clone(GxContext* context) const override;

 private:
  int32_t m_iValue;
};

class QM_GEOMLIB_API GxPointerAttribute : public GxAttribute {
 public:
  GxPointerAttribute(uint32_t identifier, void* pointer, uint32_t behaviour, uint32_t flags)
      : GxAttribute(identifier, behaviour, flags), m_pPointer(pointer) {}
  uint32_t GetTypeId() const override { return kGxClassPointerAttribute; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassPointerAttribute || GxAttribute::IsKindOf(classId);
  }
  GxAttribute* Clone(GxContext* context) const override;
  // The pointer is not owned (a subclass may hold what it points to).
  virtual void SetPointer(void* pointer) { m_pPointer = pointer; }
  void* GetPointer() const { return m_pPointer; }

 private:
  void* m_pPointer;
};

class QM_GEOMLIB_API GxVector3dAttribute : public GxAttribute {
 public:
  GxVector3dAttribute(uint32_t identifier, const GxVector3d& value, uint32_t behaviour, uint32_t flags)
      : GxAttribute(identifier, behaviour, flags), m_adValue{value.x, value.y, value.z} {}
  uint32_t GetTypeId() const override { return kGxClassVector3dAttribute; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassVector3dAttribute || GxAttribute::IsKindOf(classId);
  }
  uint32_t GetDoubleCount() const override { return 3; }
  const double* GetDoubles() const override { return m_adValue; }
  // The clone has behaviour 0.
  GxAttribute* Clone(GxContext* context) const override;

 private:
  double m_adValue[3];
};

class QM_GEOMLIB_API GxGenericAttribute : public GxAttribute {
 public:
  // Copies the three arrays (a null array stands for an empty one).
  GxGenericAttribute(uint32_t identifier, uint32_t behaviour, uint32_t flags, const GxTA<int32_t>* ints,
                     const GxTA<double>* doubles, const GxTA<char>* chars);
  uint32_t GetTypeId() const override { return kGxClassGenericAttribute; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassGenericAttribute || GxAttribute::IsKindOf(classId);
  }
  uint32_t GetIntCount() const override { return m_oInts.GetCount(); }
  uint32_t GetDoubleCount() const override { return m_oDoubles.GetCount(); }
  uint32_t GetCharCount() const override { return m_oChars.GetCount(); }
  const int32_t* GetInts() const override { return m_oInts.GetData(); }
  const double* GetDoubles() const override { return m_oDoubles.GetData(); }
  const char* GetChars() const override { return m_oChars.GetData(); }
  GxAttribute* Clone(GxContext* context) const override;
  const GxTA<int32_t>& GetIntArray() const { return m_oInts; }
  const GxTA<double>& GetDoubleArray() const { return m_oDoubles; }
  const GxTA<char>& GetCharArray() const { return m_oChars; }

 private:
  GxTA<int32_t> m_oInts;
  GxTA<double> m_oDoubles;
  GxTA<char> m_oChars;
};

// An attribute made by the first creator of the context that makes one;
// otherwise a vector attribute (flag word 0) from the first three doubles
// for kGxVectorAttributeId, a generic attribute for any other identifier.
// Null when it cannot be allocated, or for a vector attribute without three
// doubles.
QM_GEOMLIB_API GxAttribute* GxCreateAttribute(GxContext* context, uint32_t identifier, uint32_t behaviour,
                                              uint32_t flags, const GxTA<int32_t>* ints, const GxTA<double>* doubles,
                                              const GxTA<char>* chars);
