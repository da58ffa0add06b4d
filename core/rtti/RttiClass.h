// CRttiClass: the root of every reflected engine and game object.
//
// Each object has a self reference (set when it is first wrapped in a
// shared pointer), an identifier (LORQ_GUID), a custom word (the bits of the
// class's flag fields), the head of its trigger list and a flags word (bit 0
// attached to a hierarchy, bit 1 marked, bits 24-31 scene flags). Property,
// method and trigger questions are answered through the object's class
// descriptor.
//
// Declaring a reflected class (header):
//
//   class CFoo : public CBar {
//       ORVEX_CLASS(CFoo, CBar)
//   public:
//       CFoo();
//       ...
//   };
//
// and registering it (its .cpp, see ClassRegistration.h):
//
//   ORVEX_REGISTER_CLASS(CFoo, 0) {
//       b.Field("Board Width", &CFoo::m_boardWidth).Desc("Cells across").Group("Board");
//       b.Method("Show", &CFoo::Show);
//       b.Trigger<void()>("OnStart");
//   }
//
// Reflected classes are default-constructible and never abstract: a
// prototype of each is built when the registry is completed.
#pragma once

#include "core/rtti/Guid.h"
#include "core/rtti/IHierarchyObject.h"

#include <atomic>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace Orvex {

template <class C>
class ClassBuilder;
class CXMLNodeEx;

// Declares the class's descriptor accessors, its base and its member
// registration; place it first in the class body. Leaves the access at
// private.
#define ORVEX_CLASS(ClassName, BaseName)                                                                               \
public:                                                                                                                \
    using ThisClass = ClassName;                                                                                       \
    using BaseClass = BaseName;                                                                                        \
    static const std::shared_ptr<::Orvex::CClassTypeInfo>& GetStaticTypeInfo();                                        \
    const std::shared_ptr<::Orvex::CClassTypeInfo>& GetTypeInfo() const override;                                      \
    static void RegisterMembers(::Orvex::ClassBuilder<ClassName>& b);                                                  \
                                                                                                                       \
private:

// Flags word bits.
enum EObjectFlags : uint32_t {
    OBJECTFLAG_ATTACHED = 0x1,
    OBJECTFLAG_MARKED = 0x2,
};

class CRttiClass : public IHierarchyObject, public std::enable_shared_from_this<CRttiClass> {
public:
    using ThisClass = CRttiClass;
    static const std::shared_ptr<CClassTypeInfo>& GetStaticTypeInfo();
    static void RegisterMembers(ClassBuilder<CRttiClass>& b);

    CRttiClass();
    ~CRttiClass() override;
    CRttiClass(const CRttiClass&) = delete;
    CRttiClass& operator=(const CRttiClass&) = delete;

    // --- IProperties --------------------------------------------------------
    const LORQ_GUID& GetId() const override { return m_id; }
    int GetPropertyCount() const override;
    std::shared_ptr<IProperty> GetProperty(int index) override;
    int GetPropertyKind(int index) const override;
    std::shared_ptr<IProperty> FindProperty(const std::string& name, const std::string& group) override;

    // --- ISchema ------------------------------------------------------------
    const std::string& GetName() const override;
    const std::string& GetClassName() const override;
    int GetFunctionCount() const override;
    std::shared_ptr<CFunctionDef> GetFunction(int index) const override;
    std::shared_ptr<CFunctionDef> FindFunction(const std::string& name) const override;
    std::shared_ptr<CFunctionDef> FindFunction(const std::string& name,
                                               const std::shared_ptr<CFunctionType>& type) const override;
    int GetTriggerDefCount() const override;
    std::shared_ptr<CTriggerDef> GetTriggerDef(int index) const override;
    int GetTriggerCount() const override;
    std::shared_ptr<CTrigger> GetTriggerAt(int index) const override;
    std::shared_ptr<CTrigger> FindTrigger(const std::string& name, const std::shared_ptr<CFunctionType>& type) override;
    std::shared_ptr<CTrigger> FindTrigger(const std::shared_ptr<CTriggerDef>& definition) override;
    std::shared_ptr<CTrigger> FindTrigger(const std::string& name) override;
    std::shared_ptr<CTrigger> GetTrigger(const std::shared_ptr<CTriggerDef>& definition) override;
    std::shared_ptr<CTrigger> GetTrigger(const std::string& name, const std::shared_ptr<CFunctionType>& type) override;
    std::shared_ptr<CTrigger> GetTrigger(const std::string& name) override;
    bool ListFunctionsOfType(const std::shared_ptr<CFunctionType>& type, std::vector<std::string>& names) override;
    bool ListFunctionsForTriggerDef(const std::shared_ptr<CTriggerDef>& definition,
                                    std::vector<std::string>& names) override;
    bool ListFunctionsForTrigger(const std::shared_ptr<CTrigger>& trigger, std::vector<std::string>& names) override;
    bool ListTriggerDefsForFunction(const std::shared_ptr<CFunctionDef>& method,
                                    std::vector<std::string>& names) override;
    bool IsKindOfObject(const std::shared_ptr<IHierarchyObject>& other) const override;
    std::shared_ptr<IHierarchy> GetHierarchy() const override;
    std::shared_ptr<IHierarchyObject> GetHierarchyObject() override;
    const std::shared_ptr<CClassTypeInfo>& GetTypeInfo() const override;
    bool HasPropertyGroup(const std::string& prefix) const override;

    // --- reflected-object operations ----------------------------------------
    bool IsAttached() const override { return (m_flags & OBJECTFLAG_ATTACHED) != 0; }
    bool BindFunction(const std::string& name, IFunctionBase& callable) override;
    int FireTrigger(const std::shared_ptr<CTriggerDef>& definition) override;
    int FireTrigger(const std::string& name) override;
    bool ConnectTrigger(const std::shared_ptr<CTriggerDef>& definition, const std::shared_ptr<IHierarchyObject>& target,
                        const std::string& method, bool flag = true) override;
    bool ConnectTrigger(const std::string& trigger, const std::shared_ptr<IHierarchyObject>& target,
                        const std::string& method, bool flag = true) override;
    bool ConnectTriggerOnce(const std::shared_ptr<CTriggerDef>& definition,
                            const std::shared_ptr<IHierarchyObject>& target, const std::string& method,
                            bool flag = true) override;
    bool ConnectTriggerOnce(const std::string& trigger, const std::shared_ptr<IHierarchyObject>& target,
                            const std::string& method, bool flag = true) override;
    bool DisconnectTrigger(const std::shared_ptr<CTriggerDef>& definition,
                           const std::shared_ptr<IHierarchyObject>& target, const std::string& method) override;
    bool DisconnectTrigger(const std::string& trigger, const std::shared_ptr<IHierarchyObject>& target,
                           const std::string& method) override;
    bool RemoveTrigger(const std::shared_ptr<CTriggerDef>& definition) override;
    bool RemoveTrigger(const std::string& name) override;

    void SetMarked(bool marked) override { SetFlag(OBJECTFLAG_MARKED, marked); }
    bool IsMarked() const override { return (m_flags & OBJECTFLAG_MARKED) != 0; }
    bool IsKindOf(const CTypeInfo* type) const final;
    bool IsSameType(const CTypeInfo* type) const override;

    bool ReadChunk(CChunkReader& reader, const GuidRemap& remap) override;
    bool ReadRecord(IStreamReader& stream, const GuidRemap& remap, uint32_t& counter) override;
    bool ReadNodes(const std::shared_ptr<IXMLNode>& element, const GuidRemap& remap) override;
    bool WriteChunk(CChunkWriter& writer) override;
    bool WriteRecord(IStreamWriter& stream, uint32_t& counter) override;
    bool WriteNodes(const std::shared_ptr<IXMLNode>& element) override;
    void ReadCustomChunk(CChunkReader& reader, const GuidRemap& remap) override;
    void ReadCustomRecord(IStreamReader& stream, const GuidRemap& remap, uint32_t& counter) override;
    bool ReadCustomData(IStreamReader& stream, const GuidRemap& remap) override { return true; }
    void WriteCustomChunk(CChunkWriter& writer) override;
    void WriteCustomRecord(IStreamWriter& stream, uint32_t& counter) override;
    bool WriteCustomData(IStreamWriter& stream) override { return true; }

    void OnCreated(const std::string& name) override {}
    std::shared_ptr<CClassField> FindExtraProperty(const std::string& name, const std::string& group,
                                                   bool& flag) override;
    bool OnUnhandledProperty(const std::string& name, const std::string& group, const std::string& text) override {
        return false;
    }
    void ReadPropertyNode(const std::shared_ptr<CClassTypeInfo>& cls, const std::shared_ptr<IXMLNode>& element,
                          const GuidRemap& remap) override;
    void WritePropertyNode(const std::shared_ptr<IXMLNode>& element,
                           const std::shared_ptr<CClassTypeInfo>& cls) override;

    // --- non-virtual ---------------------------------------------------------
    // The object as a shared pointer; empty for a prototype.
    std::shared_ptr<CRttiClass> GetSelf() { return weak_from_this().lock(); }
    std::shared_ptr<const CRttiClass> GetSelf() const { return weak_from_this().lock(); }
    void SetId(const LORQ_GUID& id) { m_id = id; }
    // Any bit of mask (a byte) set in the top byte of the flags word.
    bool TestFlags(uint8_t mask) const { return ((m_flags >> 24) & mask) != 0; }
    void SetFlag(uint32_t mask, bool on) { m_flags = on ? (m_flags | mask) : (m_flags & ~mask); }
    void ClearFlags(uint32_t mask) { m_flags &= ~mask; }
    uint32_t GetFlags() const { return m_flags; }
    // The object flags word holding the bits of the class's flag fields.
    uint32_t GetCustomWord() const { return m_customWord; }
    void SetCustomWord(uint32_t word) { m_customWord = word; }
    // Head of the object's trigger list (newest first).
    std::shared_ptr<CTrigger>& TriggerHead() { return m_triggers; }
    const std::shared_ptr<CTrigger>& TriggerHead() const { return m_triggers; }
    // Whether the object's class is (or derives from) cls.
    bool IsKindOfClass(const CClassTypeInfo* cls) const;
    template <class T>
    bool IsA() const {
        return IsKindOfClass(T::GetStaticTypeInfo().get());
    }

protected:
    uint32_t m_customWord = 0;

private:
    friend class CClassTypeInfo;

    // One "PROPERTY" element, for a class already checked against this
    // object, with the property tag asked once per object; text is a buffer
    // the caller reuses. position is the element's place among the object's
    // property elements (objects of one class store theirs alike), or
    // SIZE_MAX for an element read on its own. parsed is the element as the
    // parser's own type, or null when it is of another kind.
    void ReadPropertyElement(const CClassTypeInfo& cls, const IXMLNode& element, const CXMLNodeEx* parsed,
                             const GuidRemap& remap, uint32_t tag, std::string& text, size_t position);

    LORQ_GUID m_id;
    std::shared_ptr<CTrigger> m_triggers;
    uint32_t m_flags = 0;
    // The instance counts of the class whose CreateInstance counted this
    // object (null when none did); the word outlives the class.
    std::atomic<uint64_t>* m_liveCount = nullptr;
};

// Casts a reflected object to T by its class descriptor; null when the
// object is not a T. T must declare its own ORVEX_CLASS. No handle is taken.
template <class T, class U>
T* RttiPointerCast(U* object) {
    if constexpr (std::is_base_of_v<T, U>) {
        return object;
    } else {
        static_assert(std::is_base_of_v<IHierarchyObject, U>, "RttiCast: the object must be a reflected object");
        static_assert(std::is_same_v<typename T::ThisClass, T>, "RttiCast<T>: T must declare its own ORVEX_CLASS");
        static_assert(!std::is_const_v<U>, "RttiPointerCast: the object must not be const");
        if (!object)
            return nullptr;
        CRttiClass* rtti = static_cast<CRttiClass*>(object);
        return rtti->IsKindOfClass(T::GetStaticTypeInfo().get()) ? static_cast<T*>(rtti) : nullptr;
    }
}

// Casts a reflected object to T by its class descriptor; empty when the
// object is not a T. T must declare its own ORVEX_CLASS.
template <class T, class U>
std::shared_ptr<T> RttiCast(const std::shared_ptr<U>& object) {
    if constexpr (std::is_base_of_v<T, U>) {
        return object;
    } else {
        T* cast = RttiPointerCast<T>(object.get());
        return cast ? std::shared_ptr<T>(object, cast) : nullptr;
    }
}

// The same for a handle the caller gives up: it is moved into the result
// when the cast succeeds (and left as it was otherwise).
template <class T, class U>
std::shared_ptr<T> RttiCast(std::shared_ptr<U>&& object) {
    if constexpr (std::is_base_of_v<T, U>) {
        return std::move(object);
    } else {
        T* cast = RttiPointerCast<T>(object.get());
        return cast ? std::shared_ptr<T>(std::move(object), cast) : nullptr;
    }
}

} // namespace Orvex
