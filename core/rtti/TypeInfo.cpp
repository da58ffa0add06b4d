/*
 * Keeps the run-time descriptors of types and classes: their identity and ancestry, their members,
 * and the default values of their fields. Every descriptor enters a global list on construction
 * and leaves it on destruction. A class is completed once, base first: inherited members are
 * copied in, the registration hook adds its own, and a prototype object supplies the defaults.
 * Look-ups then read the lists and name maps filled in that process. Instance counts live outside
 * the descriptors so that they can outlast them.
 */
#include "core/rtti/TypeInfo.h"

#include "core/rtti/ClassField.h"
#include "core/rtti/FunctionDef.h"
#include "core/rtti/FunctionType.h"
#include "core/rtti/NameHash.h"
#include "core/rtti/NumberText.h"
#include "core/rtti/RttiClass.h"
#include "core/rtti/RttiSystem.h"
#include "core/rtti/TriggerDef.h"
#include "core/rtti/Values.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <string_view>

namespace Orvex {

namespace TypeInfoFile {
namespace {

// Head of the list of every descriptor constructed (newest first) and the
// serial counter; both constant-initialised, so descriptors made by any
// static initialiser find them ready.
constinit CTypeInfo* g_typeListHead = nullptr;
constinit uint32_t g_typeSerial = 0;

// A function-local static is built on first use, so registration code running during static
// initialisation finds a constructed string.
std::string& CurrentGroup() {
    static std::string group;
    return group;
}

// A class's instance counts: one word per class, in blocks that are never
// freed and stay reachable from a list that is never destroyed, so that
// objects still alive when their class descriptors go at exit count
// themselves out on live memory.
std::atomic<uint64_t>* NewInstanceCounts() {
    constexpr size_t kWordsPerBlock = 64;
    struct SBlock {
        std::atomic<uint64_t> words[kWordsPerBlock];
        SBlock* next;
    };
    // Allocated and never deleted, so the lock also outlives static destruction.
    static std::mutex* lock = new std::mutex;
    static SBlock* blocks = nullptr;
    // Starting at the full mark makes the first call allocate a block. Calls 1 to 64 share it, and
    // the 65th starts a new one.
    static size_t used = kWordsPerBlock;
    std::lock_guard<std::mutex> guard(*lock);
    if (used == kWordsPerBlock) {
        // The empty braces start all counts at zero, and the old head becomes the new block's
        // successor, which keeps it reachable.
        blocks = new SBlock{{}, blocks};
        used = 0;
    }
    // Blocks are not moved or reused, so the returned address stays valid for the rest of the run.
    return &blocks->words[used++];
}

// A block for prototypes, freed on scope exit.
struct PrototypeBlock {
    // Raw storage only: whoever constructs a prototype in it must also run its destructor before
    // the scope ends.
    void* memory = ::operator new(CClassTypeInfo::kPrototypeBlockSize);
    ~PrototypeBlock() { ::operator delete(memory); }
};

template <class T>
std::shared_ptr<T> AtIndex(const std::vector<std::shared_ptr<T>>& list, int index) {
    // A negative index becomes a large unsigned number and fails the same test as one past the
    // end.
    if (static_cast<unsigned>(index) >= list.size())
        return nullptr;
    return list[static_cast<size_t>(index)];
}

template <class T>
std::shared_ptr<T> Lookup(const RttiNameMap<T>& map, std::string_view name) {
    // Uses find rather than the subscript operator, so asking for an unknown name does not add an
    // empty entry.
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}

} // namespace
} // namespace TypeInfoFile

// ---------------------------------------------------------------------------
// STypeRef
// ---------------------------------------------------------------------------

std::string STypeRef::GetText() const {
    // The reference is weak; once the descriptor is gone the text is empty. Otherwise mode 0 and
    // the name "vec2" give "0.vec2".
    std::shared_ptr<CTypeInfo> descriptor = type.lock();
    if (!descriptor)
        return std::string();
    return OrvexFormat("%d.%s", static_cast<int>(mode), descriptor->GetName().c_str());
}

// ---------------------------------------------------------------------------
// CTypeInfo
// ---------------------------------------------------------------------------

CTypeInfo::CTypeInfo(const char* name, uint16_t size, int32_t kind, int32_t valueType)
    : m_name(name ? name : ""), m_kind(kind), m_valueType(valueType), m_size(size) {
    // Serials start at 1, so 0 is not given to any descriptor unless the 32-bit counter wraps.
    m_serial = ++TypeInfoFile::g_typeSerial;
    m_next = TypeInfoFile::g_typeListHead;
    TypeInfoFile::g_typeListHead = this;
    NoteDescriptorListsChange();
}

CTypeInfo::~CTypeInfo() {
    NoteDescriptorListsChange();
    // Walks the addresses of the links and not the nodes, so removing the head and removing an
    // inner entry are the same assignment.
    for (CTypeInfo** link = &TypeInfoFile::g_typeListHead; *link; link = &(*link)->m_next) {
        if (*link == this) {
            *link = m_next;
            break;
        }
    }
}

CTypeInfo* CTypeInfo::GetTypeListHead() { return TypeInfoFile::g_typeListHead; }

std::shared_ptr<CTypeInfo> CTypeInfo::CreateBasicTypeInfo(const char* name, uint16_t size, int32_t propertyKind,
                                                          int32_t valueType) {
    auto descriptor = std::make_shared<CTypeInfo>(name, size, TYPEKIND_VALUE, valueType);
    // The self reference can be set only after make_shared has created the owner. Code that walks
    // up from m_self, such as IsKindOfName, depends on it.
    descriptor->m_self = descriptor;
    descriptor->m_propertyKind = propertyKind;
    return descriptor;
}

bool CTypeInfo::IsKindOf(const CTypeInfo* base) const { return IsInTreeOf(base); }

int CTypeInfo::GetDistance(const CTypeInfo* base) const {
    if (!IsKindOf(base))
        return -1;
    // Zero for the type itself and one per level above it: depth 3 against a base of depth 1 gives
    // 2. Unrelated types were answered with -1.
    return m_depth - base->m_depth;
}

// A plain type has no members or defaults to capture, so the prototype memory goes unused.
bool CTypeInfo::Complete(void*, size_t) {
    SetCompleted();
    return true;
}

bool CTypeInfo::IsKindOfName(std::string_view name) const {
    // Starts at the type itself, so its own name matches as well. A descriptor whose self
    // reference is not set answers false.
    for (std::shared_ptr<const CTypeInfo> type = m_self.lock(); type; type = type->GetBaseType()) {
        if (type->m_name == name)
            return true;
    }
    return false;
}

void CTypeInfo::RemoveDescendant() {
    std::shared_ptr<CTypeInfo> base = GetBaseType();
    if (!base)
        return;
    // The direct base loses one child, while every ancestor, the direct base included, loses one
    // descendant.
    --base->m_childCount;
    for (std::shared_ptr<CTypeInfo> ancestor = base; ancestor; ancestor = ancestor->GetBaseType())
        --ancestor->m_descendantCount;
}

// ---------------------------------------------------------------------------
// CClassTypeInfo
// ---------------------------------------------------------------------------

CClassTypeInfo::CClassTypeInfo(const char* name, uint16_t size, RttiFactory factory, RttiInPlaceConstructor construct,
                               const SClassRegistrationTable* table, uint32_t classFlags)
    : CTypeInfo(name, size, TYPEKIND_CLASS, VT_NONE), m_table(table), m_factory(factory), m_construct(construct),
      m_classFlags(classFlags), m_instanceCounts(TypeInfoFile::NewInstanceCounts()) {}

CClassTypeInfo::~CClassTypeInfo() { NoteFieldMapChange(); }

std::shared_ptr<CClassTypeInfo> CClassTypeInfo::Create(const char* name, uint16_t size, RttiFactory factory,
                                                       RttiInPlaceConstructor construct,
                                                       const SClassRegistrationTable* table, uint32_t classFlags) {
    auto descriptor = std::make_shared<CClassTypeInfo>(name, size, factory, construct, table, classFlags);
    descriptor->m_self = descriptor;
    return descriptor;
}

std::shared_ptr<CClassTypeInfo> CClassTypeInfo::GetSelfClass() const {
    // The static cast holds because Create stores a class descriptor in m_self.
    return std::static_pointer_cast<CClassTypeInfo>(m_self.lock());
}

std::shared_ptr<CClassTypeInfo> CClassTypeInfo::GetBaseClass() const {
    std::shared_ptr<CTypeInfo> base = GetBaseType();
    if (!base || !base->IsClass())
        return nullptr;
    return std::static_pointer_cast<CClassTypeInfo>(base);
}

bool CClassTypeInfo::BindBase() {
    // A class without a table or without the hook has nothing to bind, which counts as success.
    if (!m_table || !m_table->bindBase)
        return true;
    return m_table->bindBase(GetSelfClass());
}

std::shared_ptr<CRttiClass> CClassTypeInfo::CreateInstance(const LORQ_GUID& id, const std::string& name) {
    // Refused before the counts are touched, so these requests leave no trace in them.
    if (!m_factory || (m_classFlags & CLASSFLAG_NO_INSTANCES))
        return nullptr;
    // Both numbers share one atomic word, created objects in the upper half and live ones in the
    // lower. The first object makes it 1 and 1; if the factory then fails, the subtraction below
    // leaves 1 created and 0 live.
    m_instanceCounts->fetch_add((uint64_t{1} << 32) | 1u); // one more created, one more live
    std::shared_ptr<CRttiClass> object = m_factory(id, name);
    // The object gets the counter's address and not the descriptor's, so it can count itself out
    // after the descriptor is gone.
    if (object)
        object->m_liveCount = m_instanceCounts;
    else
        m_instanceCounts->fetch_sub(1);
    return object;
}

// Answers a prototype in one of two ways. Built in the given memory, it leaves owned empty and the
// caller must run the destructor; made by the factory, it is held by owned and released with it.
CRttiClass* CClassTypeInfo::MakePrototype(void* memory, size_t size, std::shared_ptr<CRttiClass>& owned) {
    // Needs memory, enough room for the class and an in-place constructor; if one is missing, the
    // factory path is taken. Objects built in place are not counted as instances.
    if (memory && m_size <= size && m_construct)
        return m_construct(memory);
    owned = CreateInstance(GetNullObjectId(), std::string());
    return owned.get();
}

bool CClassTypeInfo::Complete(void* memory, size_t size) {
    if (m_completed)
        return true;
    // Each class captures its defaults from a prototype of its own, so the
    // base is completed first, with its own prototype, while the memory is
    // still free.
    if (std::shared_ptr<CClassTypeInfo> base = GetBaseClass(); base && !base->IsCompleted())
        base->Complete(memory, size);

    std::shared_ptr<CRttiClass> owned;
    CRttiClass* prototype = MakePrototype(memory, size, owned);
    if (!prototype)
        return false;
    bool result = CompleteWithPrototype(prototype);
    // An empty owned means the prototype sits in the caller's memory, where nothing else would
    // destroy it. This also runs after a failed completion.
    if (!owned)
        prototype->~CRttiClass();
    return result;
}

// The field index stores pointers to values inside m_allFieldMap, so the two must be emptied
// together. The flag slots return to 255, the mark of a free slot.
void CClassTypeInfo::ClearMembers() {
    NoteFieldMapChange();
    NoteDescriptorListsChange();
    m_allFields.clear();
    m_ownFields.clear();
    m_storedFields.clear();
    m_allFieldMap.clear();
    m_fieldIndex.clear();
    m_fieldIndexCount = 0;
    m_ownFieldMap.clear();
    m_allMethods.clear();
    m_ownMethods.clear();
    m_allMethodMap.clear();
    m_ownMethodMap.clear();
    m_methodSignatureMap.clear();
    m_allTriggers.clear();
    m_ownTriggers.clear();
    m_allTriggerMap.clear();
    m_ownTriggerMap.clear();
    m_fieldDefaults.clear();
    for (uint8_t& slot : m_flagSlots)
        slot = 255;
}

// Fills the class from its base, then from its registration hook, then reads the defaults.
// Completion is marked last, so a failed attempt leaves the class uncompleted and a later call
// starts again from empty lists.
bool CClassTypeInfo::CompleteWithPrototype(CRttiClass* prototype) {
    if (m_completed)
        return true;
    if (!prototype)
        return false;
    // A previous attempt that failed in the member registration may have
    // left members behind.
    ClearMembers();

    if (std::shared_ptr<CClassTypeInfo> base = GetBaseClass()) {
        if (!base->IsCompleted()) {
            // The base needs a block of its own because the prototype passed in may already occupy
            // the caller's memory.
            TypeInfoFile::PrototypeBlock block;
            base->Complete(block.memory, kPrototypeBlockSize);
        }
        // Base fields go in before the class's own, so they keep the positions they have in the
        // base. With three inherited fields, the first own field gets index 3.
        for (const auto& field : base->m_allFields)
            AddInheritedField(field);
        // Copied whole from the base; the class's own stored fields are appended further down,
        // once registration has produced them.
        m_storedFields = base->m_storedFields;
        for (const auto& method : base->m_allMethods)
            AddInheritedFunction(method);
        for (const auto& trigger : base->m_allTriggers)
            AddInheritedTrigger(trigger);
    }

    // The hook adds the class's own members and must run after the inherited ones are in, so that
    // an own member can replace an inherited one of the same name in the maps. A missing table or
    // hook means no own members.
    if (m_table && m_table->registerMembers && !m_table->registerMembers(GetSelfClass(), prototype))
        return false;

    // Defaults of every field, inherited ones included, from this class's
    // own prototype.
    m_fieldDefaults.assign(m_allFields.size(), nullptr);
    // This list runs parallel to m_allFields: GetFieldDefault(i) belongs to GetField(i). The loop
    // covers inherited fields because a derived constructor may give them other values than the
    // base did.
    for (size_t i = 0; i < m_allFields.size(); ++i)
        m_fieldDefaults[i] = m_allFields[i]->CaptureDefault(prototype);
    for (const auto& field : m_ownFields) {
        if ((field->GetFlags() & kFieldNotStoredMask) == 0)
            m_storedFields.push_back(field);
    }
    SetCompleted();
    return true;
}

// Builds a fresh object and asks each field whether it holds its default, stopping at the first
// that does not. Fields flagged as always written and vector fields are exempt. A class that is
// not both registered and completed fails at once.
bool CClassTypeInfo::CheckDefaults(void* memory, size_t size) {
    if (!m_registered || !m_completed)
        return false;
    std::shared_ptr<CRttiClass> owned;
    CRttiClass* object = MakePrototype(memory, size, owned);
    if (!object)
        return false;
    bool result = true;
    for (const auto& field : m_allFields) {
        if (!field->IsDefault(object) && !(field->GetFlags() & FIELDFLAG_ALWAYS_WRITE) && !field->IsVector()) {
            result = false;
            break;
        }
    }
    // The same ownership rule as in Complete: only an object built in the given memory is
    // destroyed by hand.
    if (!owned)
        object->~CRttiClass();
    return result;
}

std::shared_ptr<CClassTypeInfo> CClassTypeInfo::GetChildClass(int n) const {
    if (n < 0)
        return nullptr;
    CTypeInfo* child = m_firstChild;
    // Steps along the sibling chain, so n = 0 is the first child and a number past the end leaves
    // child null.
    for (int i = 0; child && i < n; ++i)
        child = child->GetNextSibling();
    // A child that is not a class answers null at its position; it is not skipped in the
    // numbering.
    if (!child || !child->IsClass())
        return nullptr;
    return std::static_pointer_cast<CClassTypeInfo>(child->GetSelf());
}

// --- members -----------------------------------------------------------------

void CClassTypeInfo::SetCurrentGroup(const std::string& group) { TypeInfoFile::CurrentGroup() = group; }

const std::string& CClassTypeInfo::GetCurrentGroup() { return TypeInfoFile::CurrentGroup(); }

// Gives a flag field the next unused bit of its storage field's word. The slot number links the
// two: it picks the counter of bits already handed out.
bool CClassTypeInfo::AllocateFlagBit(CClassField& field, const CClassField& storage) {
    uint8_t slot = storage.m_flagSlot;
    if (slot > 3)
        return false;
    std::shared_ptr<CTypeInfo> wordType = storage.GetValueTypeInfo();
    unsigned bits = wordType ? 8u * wordType->GetSize() : 0u;
    // The counter must stay within both the word's width and the 32-bit mask. A one-byte word
    // gives masks 1, 2, 4 up to 128 and refuses a ninth flag. A slot still at 255 is refused by
    // the same test.
    if (m_flagSlots[slot] >= bits || m_flagSlots[slot] >= 32)
        return false;
    field.m_bitMask = 1u << m_flagSlots[slot];
    ++m_flagSlots[slot];
    return true;
}

// Every refusal comes before the field enters a list or map, so a rejected field is not visible to
// look-ups.
std::shared_ptr<CClassField> CClassTypeInfo::AddField(const std::shared_ptr<CClassField>& field) {
    if (!field || !field->Finalize())
        return nullptr;
    if (field->m_flags & FIELDFLAG_FLAG_STORAGE) {
        int slot = 0;
        // A storage field claims the first free slot and starts its bit counter at 0. Four slots
        // exist, so a fifth storage field is refused. The storage field has to be added before the
        // flags that draw bits from it.
        while (slot < 4 && m_flagSlots[slot] != 255)
            ++slot;
        if (slot == 4)
            return nullptr;
        m_flagSlots[slot] = 0;
        field->m_flagSlot = static_cast<uint8_t>(slot);
    } else if (std::shared_ptr<CClassField> storage = field->GetStorageField()) {
        if (!AllocateFlagBit(*field, *storage))
            return nullptr;
    }
    if (m_classFlags & CLASSFLAG_MARK_FIELDS)
        field->m_flags |= FIELDFLAG_EDITOR_0x20;
    field->m_owner = GetSelfClass();
    // Taken before the field is appended, so it equals the field's position in m_allFields,
    // reduced to 16 bits.
    field->m_index = static_cast<uint16_t>(m_allFields.size());
    // A group already set on the field wins; the current group is only a fallback.
    if (field->m_group.empty() && !GetCurrentGroup().empty())
        field->m_group = GetCurrentGroup();

    m_allFields.push_back(field);
    m_ownFields.push_back(field);
    // Reassigning an existing name changes the map's value in place, and the index, which points
    // at that value, follows without an update. Only a new name needs an index entry. The lists
    // still keep both the old field and the new one.
    auto added = m_allFieldMap.insert_or_assign(field->GetFullName(), field);
    if (added.second)
        IndexField(&added.first->second);
    m_ownFieldMap[field->GetFullName()] = field;
    NoteFieldMapChange();
    NoteDescriptorListsChange();
    return field;
}

// The field object is shared with the base, so its owner and index are left as the base set them.
void CClassTypeInfo::AddInheritedField(const std::shared_ptr<CClassField>& field) {
    NoteDescriptorListsChange();
    m_allFields.push_back(field);
    auto added = m_allFieldMap.insert_or_assign(field->GetFullName(), field);
    if (added.second)
        IndexField(&added.first->second);
    NoteFieldMapChange();
}

void CClassTypeInfo::RebuildFieldIndex(size_t slots) {
    m_fieldIndex.assign(slots, SFieldSlot{});
    // IndexField counts each entry as it goes in, so the counter has to restart from zero.
    m_fieldIndexCount = 0;
    for (auto& entry : m_allFieldMap)
        IndexField(&entry.second);
}

void CClassTypeInfo::IndexField(const std::shared_ptr<CClassField>* entry) {
    // At most half full, so probes stay short and always end.
    if ((m_fieldIndexCount + 1) * 2 > m_fieldIndex.size()) {
        // Sixteen slots hold eight names: the ninth needs 18, more than 16, and the table grows to
        // 32. The rebuild calls back into this method but does not grow again, since the doubled
        // table has room. The name must already be in the map at this point.
        RebuildFieldIndex(m_fieldIndex.empty() ? 16 : m_fieldIndex.size() * 2);
        return; // the rebuild entered every name of the map, this one too
    }
    const size_t hash = HashNameBytes((*entry)->GetFullName());
    // Sizes begin at 16 and double, so they stay powers of two and the mask can replace a
    // division.
    const size_t mask = m_fieldIndex.size() - 1;
    size_t i = hash & mask;
    // Linear probing: a taken slot sends the entry to the next one, wrapping round at the end of
    // the table.
    while (m_fieldIndex[i].entry)
        i = (i + 1) & mask;
    m_fieldIndex[i] = {hash, entry};
    ++m_fieldIndexCount;
}

CClassField* CClassTypeInfo::FindFieldFast(std::string_view fullName) const {
    if (m_fieldIndex.empty())
        return nullptr;
    const size_t hash = HashNameBytes(fullName);
    const size_t mask = m_fieldIndex.size() - 1;
    // An empty slot ends the search. That is valid because entries are not removed singly, so no
    // gap can open inside a run of probes.
    for (size_t i = hash & mask; m_fieldIndex[i].entry; i = (i + 1) & mask) {
        const SFieldSlot& slot = m_fieldIndex[i];
        // The hash is compared first to spare most string comparisons; the full name decides,
        // since different names can share a hash.
        if (slot.hash == hash && (*slot.entry)->GetFullName() == fullName)
            return slot.entry->get();
    }
    return nullptr;
}

// The previous method of this name must be fetched before the map entry is replaced, or the link
// to it would be lost. FindFunction follows these links to reach older methods.
std::shared_ptr<CFunctionDef> CClassTypeInfo::AddFunction(const std::shared_ptr<CFunctionDef>& method) {
    if (!method || !method->Finalize())
        return nullptr;
    if (std::shared_ptr<CFunctionDef> previous = TypeInfoFile::Lookup(m_allMethodMap, method->GetName()))
        method->SetOverridden(previous);
    m_allMethodMap[method->GetName()] = method;
    m_ownMethodMap[method->GetName()] = method;
    m_methodSignatureMap[method->GetSignatureText()] = method;
    m_allMethods.push_back(method);
    m_ownMethods.push_back(method);
    NoteDescriptorListsChange();
    return method;
}

// Goes into the combined list and maps but not the own ones, which is what separates
// FindOwnFunction from FindFunction. Its link to an overridden method stays as the base set it.
void CClassTypeInfo::AddInheritedFunction(const std::shared_ptr<CFunctionDef>& method) {
    NoteDescriptorListsChange();
    m_allMethods.push_back(method);
    m_allMethodMap[method->GetName()] = method;
    m_methodSignatureMap[method->GetSignatureText()] = method;
}

// A definition that cannot be finalized is refused before it gets an owner. A trigger with an
// inherited name takes over the name in the map, while the combined list keeps both.
std::shared_ptr<CTriggerDef> CClassTypeInfo::AddTrigger(const std::shared_ptr<CTriggerDef>& trigger) {
    if (!trigger || !trigger->Finalize())
        return nullptr;
    trigger->SetOwnerClass(GetSelfClass());
    m_allTriggerMap[trigger->GetName()] = trigger;
    m_ownTriggerMap[trigger->GetName()] = trigger;
    m_allTriggers.push_back(trigger);
    m_ownTriggers.push_back(trigger);
    NoteDescriptorListsChange();
    return trigger;
}

void CClassTypeInfo::AddInheritedTrigger(const std::shared_ptr<CTriggerDef>& trigger) {
    NoteDescriptorListsChange();
    m_allTriggers.push_back(trigger);
    // The owner is not changed, so an inherited trigger still names the class that declared it.
    m_allTriggerMap[trigger->GetName()] = trigger;
}

// --- look-ups ------------------------------------------------------------------

std::shared_ptr<CClassField> CClassTypeInfo::GetField(int index) const {
    return TypeInfoFile::AtIndex(m_allFields, index);
}

std::shared_ptr<CClassField> CClassTypeInfo::GetStoredField(int index) const {
    return TypeInfoFile::AtIndex(m_storedFields, index);
}

std::shared_ptr<CClassField> CClassTypeInfo::FindFieldByFullName(std::string_view fullName) const {
    return TypeInfoFile::Lookup(m_allFieldMap, fullName);
}

std::shared_ptr<CClassField> CClassTypeInfo::FindOwnFieldByFullName(std::string_view fullName) const {
    return TypeInfoFile::Lookup(m_ownFieldMap, fullName);
}

std::shared_ptr<CClassField> CClassTypeInfo::FindField(std::string_view name, std::string_view group) const {
    if (group.empty())
        return FindFieldByFullName(name);
    std::string key;
    key.reserve(group.size() + 1 + name.size());
    // Full names join group and name with a dot: group "Pos" and name "X" look up "Pos.X". Without
    // a group the name itself is taken as the full name.
    key.append(group).append(1, '.').append(name);
    return FindFieldByFullName(key);
}

std::shared_ptr<CClassField> CClassTypeInfo::FindOwnField(std::string_view name, std::string_view group) const {
    if (group.empty())
        return FindOwnFieldByFullName(name);
    std::string key;
    key.reserve(group.size() + 1 + name.size());
    key.append(group).append(1, '.').append(name);
    // The same key as in FindField, but searched among the fields this class added itself.
    return FindOwnFieldByFullName(key);
}

bool CClassTypeInfo::HasFieldGroup(std::string_view prefix) const {
    for (const auto& field : m_allFields) {
        if (field->GetPrefix() == prefix)
            return true;
    }
    return false;
}

const IValue* CClassTypeInfo::GetFieldDefault(int index) const {
    if (static_cast<unsigned>(index) >= m_fieldDefaults.size())
        return nullptr;
    // The raw pointer is owned by the list and ends with the next ClearMembers or with the class.
    return m_fieldDefaults[static_cast<size_t>(index)].get();
}

std::shared_ptr<CFunctionDef> CClassTypeInfo::GetFunction(int index) const {
    return TypeInfoFile::AtIndex(m_allMethods, index);
}

std::shared_ptr<CFunctionDef> CClassTypeInfo::FindFunction(std::string_view name,
                                                           const std::shared_ptr<CFunctionType>& type) const {
    std::shared_ptr<CFunctionDef> found = TypeInfoFile::Lookup(m_allMethodMap, name);
    // Without a wanted type the latest method of that name is the answer.
    if (!found || !type)
        return found;
    // The whole chain is searched for the identical type object before any compatible one is
    // considered. An older method with the exact signature therefore beats a newer one that merely
    // fits.
    for (std::shared_ptr<CFunctionDef> method = found; method; method = method->GetOverridden()) {
        if (method->GetFunctionType() == type)
            return method;
    }
    for (std::shared_ptr<CFunctionDef> method = found; method; method = method->GetOverridden()) {
        if (type->IsCompatible(method->GetFunctionType()))
            return method;
    }
    return nullptr;
}

std::shared_ptr<CFunctionDef> CClassTypeInfo::FindOwnFunction(std::string_view name) const {
    return TypeInfoFile::Lookup(m_ownMethodMap, name);
}

std::shared_ptr<CFunctionDef> CClassTypeInfo::FindFunctionBySignature(std::string_view signature) const {
    // Keyed by signature text, so methods that share a name but differ in signature all stay
    // reachable here, while the name map holds just the latest.
    return TypeInfoFile::Lookup(m_methodSignatureMap, signature);
}

std::shared_ptr<CTriggerDef> CClassTypeInfo::GetTrigger(int index) const {
    return TypeInfoFile::AtIndex(m_allTriggers, index);
}

std::shared_ptr<CTriggerDef> CClassTypeInfo::FindTriggerDef(std::string_view name) const {
    // Searches inherited triggers too; where a class declares a name again, its own definition is
    // found.
    return TypeInfoFile::Lookup(m_allTriggerMap, name);
}

std::shared_ptr<CTriggerDef> CClassTypeInfo::FindOwnTriggerDef(std::string_view name) const {
    return TypeInfoFile::Lookup(m_ownTriggerMap, name);
}

} // namespace Orvex
