/*
 * Keeps the linked list of trigger instances that belongs to one object, and binds or unbinds
 * target methods in it. The list operations take the head by reference wherever they may replace
 * it, and they recognise an instance by the address of its definition. Connecting resolves the
 * method first, then reuses the matching instance or links a new one at the head; disconnecting
 * follows the same lookup and unlinks an instance that loses its last handler. A separate
 * per-thread depth count, held by FireScope, limits how deeply fires may nest.
 */
#include "core/rtti/Trigger.h"

#include "core/rtti/EventCallInfo.h"
#include "core/rtti/Function.h"
#include "core/rtti/IHierarchyObject.h"
#include "core/rtti/Log.h"
#include "core/rtti/RttiClass.h"
#include "core/rtti/TriggerDef.h"

namespace Orvex {

namespace TriggerFile {
namespace {

// Fires now running on this thread, over all triggers together, so two triggers that fire each
// other in turn use up the same limit.
thread_local int t_fireDepth = 0;

// GetName answers a reference, so the empty name has to be an object that outlives the call.
const std::string kNoName;

// The first handler bound to method on the target identifier, or -1.
int FindBoundHandler(ITrigger& trigger, const LORQ_GUID& target, const CFunctionDef* method) {
    const int count = trigger.GetHandlerCount();
    for (int i = 0; i < count; ++i) {
        IFunctionBase* handler = trigger.GetHandler(i);
        CallerBase* caller = handler ? handler->GetCaller(false) : nullptr;
        // The method is compared by the address of its definition and the target by its
        // identifier, so the target object is not looked up here.
        if (caller && caller->PeekFunctionDef() == method && *caller->GetTargetId() == target)
            return i;
    }
    return -1;
}

// Connect and connect-once: the target's method is found with the
// definition's signature first; nothing is created when it is missing.
bool ConnectToList(std::shared_ptr<CTrigger>& head, const std::shared_ptr<CTriggerDef>& definition,
                   const std::shared_ptr<IHierarchyObject>& target, const std::string& method, bool once) {
    if (!definition || !target)
        return false;
    std::shared_ptr<CFunctionDef> found = target->FindFunction(method, definition->GetFunctionType());
    if (!found)
        return false;
    if (std::shared_ptr<CTrigger> existing = TriggerList::Find(head, definition.get())) {
        // Only connect-once looks for an existing binding. A plain connect goes on to append
        // another handler, and the method then runs once for each handler in a fire.
        if (once && FindBoundHandler(*existing, target->GetId(), found.get()) >= 0)
            return true;
        return existing->ConnectMethod(target, method);
    }
    std::shared_ptr<CTrigger> created = definition->CreateTrigger();
    if (!created || !created->ConnectMethod(target, method))
        return false;
    // The old head must be stored in the new instance before head is overwritten, or the rest of
    // the list would be released.
    created->SetNext(head);
    head = std::move(created);
    return true;
}

} // namespace
} // namespace TriggerFile

// --- CTrigger ------------------------------------------------------------------

CTrigger::CTrigger(std::shared_ptr<CTriggerDef> definition) : m_definition(std::move(definition)) {}

// Releases the following instances before the definition. When nothing else holds the next
// instance, its destructor runs inside this one, and so on down the list.
CTrigger::~CTrigger() {
    m_next.reset();
    m_definition.reset();
}

const std::string& CTrigger::GetName() const { return m_definition ? m_definition->GetName() : TriggerFile::kNoName; }

std::shared_ptr<CFunctionType> CTrigger::GetFunctionType() const {
    return m_definition ? m_definition->GetFunctionType() : nullptr;
}

bool CTrigger::ListCompatibleMethods(const std::shared_ptr<IHierarchyObject>& object,
                                     std::vector<std::string>& names) const {
    if (!object)
        return false;
    return object->ListFunctionsOfType(GetFunctionType(), names);
}

// The depth is tested before it is raised: the 100th nested fire sees 99 and enters, the 101st
// sees 100, is refused and is logged as level 101.
CTrigger::FireScope::FireScope(const CTrigger& trigger) : m_entered(TriggerFile::t_fireDepth < kMaxFireDepth) {
    if (m_entered)
        ++TriggerFile::t_fireDepth;
    else
        LogError("Trigger \"%s\" fired %d levels deep; its handlers are not called", trigger.GetName().c_str(),
                 TriggerFile::t_fireDepth + 1);
}

// A refused scope never raised the count, so it must not lower it either; otherwise the count
// would fall below the number of fires still running.
CTrigger::FireScope::~FireScope() {
    if (m_entered)
        --TriggerFile::t_fireDepth;
}

// --- TriggerList -----------------------------------------------------------------

int TriggerList::Count(const std::shared_ptr<CTrigger>& head) {
    int count = 0;
    for (const CTrigger* node = head.get(); node; node = node->GetNext().get())
        ++count;
    return count;
}

std::shared_ptr<CTrigger> TriggerList::At(const std::shared_ptr<CTrigger>& head, int index) {
    if (index < 0)
        return nullptr;
    // Walks by the address of each link, so only the returned pointer is a new reference. With two
    // instances and index 5 the walk stops at the empty last link and answers empty.
    const std::shared_ptr<CTrigger>* node = &head;
    for (; *node && index > 0; --index)
        node = &(*node)->GetNext();
    return *node;
}

std::shared_ptr<CTrigger> TriggerList::Find(const std::shared_ptr<CTrigger>& head, const CTriggerDef* definition) {
    if (!definition)
        return nullptr;
    for (const std::shared_ptr<CTrigger>* node = &head; *node; node = &(*node)->GetNext()) {
        if ((*node)->GetDefinition().get() == definition)
            return *node;
    }
    return nullptr;
}

std::shared_ptr<CTrigger> TriggerList::GetOrCreate(std::shared_ptr<CTrigger>& head,
                                                   const std::shared_ptr<CTriggerDef>& definition) {
    if (!definition)
        return nullptr;
    if (std::shared_ptr<CTrigger> existing = Find(head, definition.get()))
        return existing;
    std::shared_ptr<CTrigger> created = definition->CreateTrigger();
    if (!created)
        return nullptr;
    created->SetNext(head);
    head = created;
    return created;
}

bool TriggerList::Connect(std::shared_ptr<CTrigger>& head, const std::shared_ptr<CTriggerDef>& definition,
                          const std::shared_ptr<IHierarchyObject>& target, const std::string& method) {
    return TriggerFile::ConnectToList(head, definition, target, method, false);
}

bool TriggerList::ConnectOnce(std::shared_ptr<CTrigger>& head, const std::shared_ptr<CTriggerDef>& definition,
                              const std::shared_ptr<IHierarchyObject>& target, const std::string& method) {
    return TriggerFile::ConnectToList(head, definition, target, method, true);
}

bool TriggerList::Disconnect(std::shared_ptr<CTrigger>& head, const std::shared_ptr<CTriggerDef>& definition,
                             const std::shared_ptr<IHierarchyObject>& target, const std::string& method) {
    if (!definition || !target)
        return false;
    // Resolved with the same name and signature as in ConnectToList, because the handler is then
    // matched by the address of the definition.
    std::shared_ptr<CFunctionDef> found = target->FindFunction(method, definition->GetFunctionType());
    if (!found)
        return false;
    std::shared_ptr<CTrigger> existing = Find(head, definition.get());
    if (!existing)
        return false;
    int index = TriggerFile::FindBoundHandler(*existing, target->GetId(), found.get());
    if (index < 0 || !existing->RemoveHandler(index))
        return false;
    // The local reference keeps the instance alive while Remove unlinks it.
    if (existing->GetHandlerCount() == 0)
        Remove(head, definition.get());
    return true;
}

bool TriggerList::Remove(std::shared_ptr<CTrigger>& head, const CTriggerDef* definition) {
    if (!definition)
        return false;
    // link is the address of the pointer that owns the current instance, either head or the
    // previous instance's m_next, so removing the first one needs no special case.
    for (std::shared_ptr<CTrigger>* link = &head; *link; link = &(*link)->m_next) {
        if ((*link)->m_definition.get() != definition)
            continue;
        // The unlinked instance lives on while someone (a running fire)
        // holds it; it no longer keeps the rest of the list.
        std::shared_ptr<CTrigger> removed = std::move(*link);
        *link = std::move(removed->m_next);
        return true;
    }
    return false;
}

// --- firing with an argument ---------------------------------------------------------

int FireTriggerWithArgument(CRttiClass& object, const std::string& name, void* argument) {
    // Holding the instance here keeps it alive through the fire, even if a handler removes it from
    // the object.
    std::shared_ptr<CTrigger> trigger = object.FindTrigger(name);
    if (!trigger)
        return FIRE_NO_TRIGGER;
    // The event record and the block live on this stack frame, so they are valid only until Fire
    // returns.
    SEventCallInfo info{object.GetSelf()};
    void* block[2] = {&info, argument};
    return trigger->Fire(2, block);
}

} // namespace Orvex
