// Type descriptors.
//
// CTypeInfo describes a value type ("int32", "vec2") or, as CClassTypeInfo, a
// reflected class: its factory, its in-place constructor for prototypes and
// its tables of fields, methods and trigger definitions.
//
// Every descriptor links itself into one global list when it is constructed
// (static initialisation); the registry (RttiSystem.h) enters them by name
// and numbers the class tree when the registry is completed, so that
// is-kind-of is one range test on the tree index. Completing a class merges
// its base's members, runs its member registration and captures the default
// value of every field from a prototype object of that very class.
//
// Classes are declared with the macros of RttiClass.h and
// ClassRegistration.h; nothing here is called by hand in a class.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Orvex {

class CFunctionDef;
class CFunctionType;
class CTriggerDef;
class CRTTISystem;

// A type as methods and fields refer to it: a mode word and a weak reference
// to the descriptor. Text form "%d.%s" (mode, type name), empty when the
// descriptor is missing.
//   mode 0x10: a raw pointer to a record; 0xA0: a shared pointer to an object
//   of a class; fields also use 0x80 (reference) and 0x100 (list).
struct STypeRef {
    uint32_t mode = 0;
    std::weak_ptr<CTypeInfo> type;

    STypeRef() = default;
    STypeRef(uint32_t modeWord, const std::shared_ptr<CTypeInfo>& descriptor) : mode(modeWord), type(descriptor) {}

    std::shared_ptr<CTypeInfo> GetType() const { return type.lock(); }
    std::string GetText() const;
};

// Kind of descriptor.
enum ETypeKind : int32_t {
    TYPEKIND_VALUE = 0,
    TYPEKIND_CLASS = 3,
};

// Class flags of a class descriptor.
enum EClassFlags : uint32_t {
    CLASSFLAG_NO_INSTANCES = 0x1, // CreateInstance makes nothing
    CLASSFLAG_MARK_FIELDS = 0x2,  // every own field gets field flag 0x20
    CLASSFLAG_NOT_LISTED = 0x4,   // left out of class listings (abstract bases)
    // 0x8, 0x10, 0x20, 0x40 are stored for the classes that use them.
};

// Ordered name map keyed by the named thing's own name text (no copy).
template <class T>
using RttiNameMap = std::map<std::string_view, std::shared_ptr<T>, std::less<>>;

class CTypeInfo {
public:
    CTypeInfo(const char* name, uint16_t size, int32_t kind, int32_t valueType);
    virtual ~CTypeInfo();
    CTypeInfo(const CTypeInfo&) = delete;
    CTypeInfo& operator=(const CTypeInfo&) = delete;

    // True when this descriptor's tree index lies in
    // [base index - base descendants, base index]; a class is a kind of
    // itself. Unregistered descriptors are a kind of nothing.
    virtual bool IsKindOf(const CTypeInfo* base) const;
    // The test IsKindOf makes, called directly (reflected objects' casts
    // run it for every object a load makes, several times).
    bool IsInTreeOf(const CTypeInfo* base) const {
        return base && m_treeIndex >= 0 && base->m_treeIndex >= 0 &&
               m_treeIndex >= base->m_treeIndex - base->m_descendantCount && m_treeIndex <= base->m_treeIndex;
    }
    virtual bool IsSameType(const CTypeInfo* other) const { return other == this; }
    // Derivation steps from base (0 for itself), -1 when not a kind of it.
    virtual int GetDistance(const CTypeInfo* base) const;
    virtual void SetCompleted() { m_completed = true; }
    // Value types bind nothing; classes run their base binder.
    virtual bool BindBase() { return true; }
    // Value types only mark themselves completed.
    virtual bool Complete(void* memory, size_t size);

    // Whether this type or one of its bases has exactly that name.
    bool IsKindOfName(std::string_view name) const;

    static std::shared_ptr<CTypeInfo> CreateBasicTypeInfo(const char* name, uint16_t size, int32_t propertyKind,
                                                          int32_t valueType);

    std::shared_ptr<CTypeInfo> GetSelf() const { return m_self.lock(); }
    std::shared_ptr<CTypeInfo> GetBaseType() const { return m_base.lock(); }
    void SetBaseType(const std::shared_ptr<CTypeInfo>& base) { m_base = base; }

    bool IsClass() const { return m_kind != TYPEKIND_VALUE; }
    const std::string& GetName() const { return m_name; }
    int32_t GetKind() const { return m_kind; }
    int32_t GetValueType() const { return m_valueType; }
    int32_t GetPropertyKind() const { return m_propertyKind; }
    uint16_t GetSize() const { return m_size; }
    uint32_t GetSerial() const { return m_serial; }
    int32_t GetTreeIndex() const { return m_treeIndex; }
    int32_t GetChildCount() const { return m_childCount; }
    int32_t GetDescendantCount() const { return m_descendantCount; }
    int32_t GetDepth() const { return m_depth; }
    bool IsCompleted() const { return m_completed; }
    bool IsRegistered() const { return m_registered; }

    // The global list of every descriptor ever constructed, newest first.
    static CTypeInfo* GetTypeListHead();
    // Moved whenever a descriptor is made or destroyed and whenever a class's
    // lists of fields, functions or triggers change: what a walk over every
    // descriptor found holds while this stays the same.
    static uint64_t GetDescriptorListsVersion() { return s_descriptorListsVersion.load(std::memory_order_relaxed); }
    CTypeInfo* GetNextInTypeList() const { return m_next; }

    CTypeInfo* GetFirstChild() const { return m_firstChild; }
    CTypeInfo* GetNextSibling() const { return m_nextSibling; }

protected:
    friend class CRTTISystem;

    std::weak_ptr<CTypeInfo> m_base;
    std::weak_ptr<CTypeInfo> m_self;
    int32_t m_propertyKind = 0;
    std::string m_name;
    int32_t m_kind = TYPEKIND_VALUE;
    int32_t m_valueType = VT_NONE;
    CTypeInfo* m_next = nullptr;
    uint16_t m_size = 0;
    CTypeInfo* m_nextSibling = nullptr;
    CTypeInfo* m_prevSibling = nullptr;
    CTypeInfo* m_firstChild = nullptr;
    int32_t m_childCount = -1;
    int32_t m_descendantCount = -1;
    int32_t m_treeIndex = -1;
    int32_t m_depth = 0;
    uint32_t m_serial = 0;
    bool m_completed = false;
    bool m_registered = false;

    // One less descendant on the base chain, one less child on the base.
    void RemoveDescendant();

    static inline std::atomic<uint64_t> s_descriptorListsVersion{1};
    static void NoteDescriptorListsChange() { s_descriptorListsVersion.fetch_add(1, std::memory_order_relaxed); }
};

class CRttiClass;
class IValue;
struct SClassRegistrationTable;

// Makes an object of a class: (identifier, name) -> the new object, with its
// self reference set, the identifier copied and the created hook run.
using RttiFactory = std::shared_ptr<CRttiClass> (*)(const LORQ_GUID& id, const std::string& name);
// Builds an object of the class in the given memory (nothing without memory).
using RttiInPlaceConstructor = CRttiClass* (*)(void* memory);

// The two routines of a class: the base binder (SetBaseType with the base's
// descriptor) and the member registration (fields, methods and triggers of
// the class itself, given a prototype object of the class).
struct SClassRegistrationTable {
    bool (*bindBase)(const std::shared_ptr<CClassTypeInfo>& cls);
    bool (*registerMembers)(const std::shared_ptr<CClassTypeInfo>& cls, CRttiClass* prototype);
};

class CClassTypeInfo : public CTypeInfo {
public:
    // Size of the memory block in which prototypes are built.
    static constexpr size_t kPrototypeBlockSize = 4096;

    static std::shared_ptr<CClassTypeInfo> Create(const char* name, uint16_t size, RttiFactory factory,
                                                  RttiInPlaceConstructor construct,
                                                  const SClassRegistrationTable* table, uint32_t classFlags);

    CClassTypeInfo(const char* name, uint16_t size, RttiFactory factory, RttiInPlaceConstructor construct,
                   const SClassRegistrationTable* table, uint32_t classFlags);
    ~CClassTypeInfo() override;

    bool BindBase() override;
    // Completes the base first, builds a prototype of this class (in memory
    // when it fits, else through CreateInstance), completes the class with it
    // and destroys it.
    bool Complete(void* memory, size_t size) override;

    // A new object of the class, empty without factory or with
    // CLASSFLAG_NO_INSTANCES; counted as created and live.
    virtual std::shared_ptr<CRttiClass> CreateInstance(const LORQ_GUID& id, const std::string& name);
    // Whether a fresh object of the class holds the default of every field
    // (fields with flag 0x2000 and list fields excepted).
    virtual bool CheckDefaults(void* memory, size_t size);

    bool CompleteWithPrototype(CRttiClass* prototype);

    std::shared_ptr<CClassTypeInfo> GetSelfClass() const;
    std::shared_ptr<CClassTypeInfo> GetBaseClass() const;
    uint32_t GetClassFlags() const { return m_classFlags; }
    bool TestFlag4() const { return (m_classFlags & CLASSFLAG_NOT_LISTED) != 0; }
    bool HasFactory() const { return m_factory != nullptr; }
    // The n-th direct subclass along the sibling links (newest first).
    std::shared_ptr<CClassTypeInfo> GetChildClass(int n) const;

    // Instance counters (developer statistics). One word holds both, the
    // created count in its high half and the live count in its low half, so
    // that a creation counts in one atomic step.
    // The word lives apart from the descriptor and is never freed: an object
    // that outlives its class at exit still counts itself out there.
    int32_t GetCreatedCount() const { return static_cast<int32_t>(m_instanceCounts->load() >> 32); }
    int32_t GetLiveCount() const { return static_cast<int32_t>(static_cast<uint32_t>(m_instanceCounts->load())); }

    // --- members, added by the member registration ----------------------
    // Each answers the member, or empty when it was refused.
    std::shared_ptr<CClassField> AddField(const std::shared_ptr<CClassField>& field);
    std::shared_ptr<CFunctionDef> AddFunction(const std::shared_ptr<CFunctionDef>& method);
    std::shared_ptr<CTriggerDef> AddTrigger(const std::shared_ptr<CTriggerDef>& trigger);
    // The group that fields added without an editor group take; cleared
    // before each class's member registration.
    static void SetCurrentGroup(const std::string& group);
    static const std::string& GetCurrentGroup();

    // --- fields -----------------------------------------------------------
    int GetFieldCount() const { return static_cast<int>(m_allFields.size()); }
    std::shared_ptr<CClassField> GetField(int index) const;
    const std::vector<std::shared_ptr<CClassField>>& GetFields() const { return m_allFields; }
    const std::vector<std::shared_ptr<CClassField>>& GetOwnFields() const { return m_ownFields; }
    int GetStoredFieldCount() const { return static_cast<int>(m_storedFields.size()); }
    std::shared_ptr<CClassField> GetStoredField(int index) const;
    // Looks up "group.name" (or name alone for an empty group).
    std::shared_ptr<CClassField> FindField(std::string_view name, std::string_view group) const;
    std::shared_ptr<CClassField> FindFieldByFullName(std::string_view fullName) const;
    // The same through the hashed index, without taking a reference: for
    // readers that look up a field per stored property.
    CClassField* FindFieldFast(std::string_view fullName) const;
    // A number that changes whenever any class's field map changes or a
    // class goes away: readers that remember FindFieldFast's answers keep
    // them while it stays the same.
    static uint64_t GetFieldMapVersion() { return s_fieldMapVersion.load(std::memory_order_relaxed); }
    std::shared_ptr<CClassField> FindOwnField(std::string_view name, std::string_view group) const;
    std::shared_ptr<CClassField> FindOwnFieldByFullName(std::string_view fullName) const;
    bool HasFieldGroup(std::string_view prefix) const;
    // The default value of the field at index as captured from this class's
    // own prototype; null when none was captured (the zero of the type).
    const IValue* GetFieldDefault(int index) const;

    // --- methods ----------------------------------------------------------
    int GetFunctionCount() const { return static_cast<int>(m_allMethods.size()); }
    std::shared_ptr<CFunctionDef> GetFunction(int index) const;
    const std::vector<std::shared_ptr<CFunctionDef>>& GetFunctions() const { return m_allMethods; }
    // Without a type: the most derived method of that name. With a type:
    // along the override chain, the first method of exactly that type, else
    // the first whose type the given one is compatible with.
    std::shared_ptr<CFunctionDef> FindFunction(std::string_view name,
                                               const std::shared_ptr<CFunctionType>& type = nullptr) const;
    std::shared_ptr<CFunctionDef> FindOwnFunction(std::string_view name) const;
    std::shared_ptr<CFunctionDef> FindFunctionBySignature(std::string_view signature) const;

    // --- trigger definitions ---------------------------------------------
    int GetTriggerCount() const { return static_cast<int>(m_allTriggers.size()); }
    std::shared_ptr<CTriggerDef> GetTrigger(int index) const;
    const std::vector<std::shared_ptr<CTriggerDef>>& GetTriggers() const { return m_allTriggers; }
    std::shared_ptr<CTriggerDef> FindTriggerDef(std::string_view name) const;
    std::shared_ptr<CTriggerDef> FindOwnTriggerDef(std::string_view name) const;

private:
    // Moved by every change of a field map and by every class destroyed.
    static inline std::atomic<uint64_t> s_fieldMapVersion{1};
    static void NoteFieldMapChange() { s_fieldMapVersion.fetch_add(1, std::memory_order_relaxed); }
    void AddInheritedField(const std::shared_ptr<CClassField>& field);
    void AddInheritedFunction(const std::shared_ptr<CFunctionDef>& method);
    void AddInheritedTrigger(const std::shared_ptr<CTriggerDef>& trigger);
    bool AllocateFlagBit(CClassField& field, const CClassField& storage);
    void ClearMembers();
    // Enters a new full name of m_allFieldMap into the hashed index.
    void IndexField(const std::shared_ptr<CClassField>* entry);
    void RebuildFieldIndex(size_t slots);
    // A prototype of this class: in memory when it fits, else from the
    // factory (held in owned).
    CRttiClass* MakePrototype(void* memory, size_t size, std::shared_ptr<CRttiClass>& owned);

    const SClassRegistrationTable* m_table = nullptr;
    RttiFactory m_factory = nullptr;
    RttiInPlaceConstructor m_construct = nullptr;
    uint32_t m_classFlags = 0;

    std::vector<std::shared_ptr<CClassField>> m_allFields;
    std::vector<std::shared_ptr<CClassField>> m_ownFields;
    std::vector<std::shared_ptr<CClassField>> m_storedFields;
    RttiNameMap<CClassField> m_allFieldMap;
    RttiNameMap<CClassField> m_ownFieldMap;
    // Open-addressed index over m_allFieldMap (its entries stay where they
    // are while the map lives): full-name hash and the map's value.
    struct SFieldSlot {
        size_t hash = 0;
        const std::shared_ptr<CClassField>* entry = nullptr;
    };
    std::vector<SFieldSlot> m_fieldIndex;
    size_t m_fieldIndexCount = 0;

    std::vector<std::shared_ptr<CFunctionDef>> m_allMethods;
    std::vector<std::shared_ptr<CFunctionDef>> m_ownMethods;
    RttiNameMap<CFunctionDef> m_allMethodMap;
    RttiNameMap<CFunctionDef> m_ownMethodMap;
    RttiNameMap<CFunctionDef> m_methodSignatureMap;

    std::vector<std::shared_ptr<CTriggerDef>> m_allTriggers;
    std::vector<std::shared_ptr<CTriggerDef>> m_ownTriggers;
    RttiNameMap<CTriggerDef> m_allTriggerMap;
    RttiNameMap<CTriggerDef> m_ownTriggerMap;

    std::atomic<uint64_t>* m_instanceCounts;
    uint8_t m_flagSlots[4] = {255, 255, 255, 255};

    // Defaults of all fields (by index), captured from this class's prototype.
    std::vector<std::shared_ptr<IValue>> m_fieldDefaults;
};

} // namespace Orvex
