// Trigger instances: one named event of one object with its ordered list of
// handlers.
//
// An object carries no trigger instance until something is connected to an
// event or asks for it; its instances form a singly linked list (the head is
// CRttiClass::TriggerHead(), each instance links the next), newest first,
// at most one per definition, found by the identity of the definition.
// Handlers are callables (Function.h) bound to a method of a target object by
// the target's identifier; they run in connection order, and invalid ones
// (unbound, or whose target is gone) stay in the list and are skipped.
//
// Firing answers EFireResult. The argument block: element 0 points to an
// SEventCallInfo, element 1 (for the signatures with an argument) to the
// argument's value (a vec2, a bool, or a variable holding a gesture record's
// address). Firing is safe against handlers that connect, disconnect, clear
// the trigger, remove it from its object or destroy objects meanwhile:
// handlers added during the fire run in the same fire, and removing one at or
// before the current position lets the one moving into it be skipped.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CFunctionType;
class CRttiClass;
class CTrigger;
class CTriggerDef;
class IFunctionBase;
class IHierarchyObject;

enum EFireResult : int {
    FIRE_HANDLER_CALLED = 1,    // at least one handler was called
    FIRE_NO_VALID_HANDLER = 2,  // the instance exists, no handler was valid
    FIRE_NO_TRIGGER = 3,        // the object has no instance of the trigger
    FIRE_TOO_FEW_ARGUMENTS = 4, // fewer argument pointers than the signature needs
};

class ITrigger {
public:
    virtual ~ITrigger() = default;

    virtual int GetHandlerCount() const = 0;
    // The handler at index; null when index is not below the count.
    virtual IFunctionBase* GetHandler(int index) = 0;
    // Appends a handler sharing the callable's caller; false unless the
    // callable's signature has at least the trigger's arguments (prefix) and
    // it is bound to a method.
    virtual bool ConnectFunction(const IFunctionBase& callable) = 0;
    // Binds the target's method of that name (looked up with the trigger's
    // signature; it may take fewer leading arguments, never more) into a new
    // handler and appends it; false when nothing was bound.
    virtual bool ConnectMethod(const std::shared_ptr<IHierarchyObject>& target, const std::string& method) = 0;
    // Appends copies (sharing the callers) of other's handlers, after
    // dropping the own ones when replace is set; false for another signature.
    // True when other had a handler.
    virtual bool CopyHandlers(const std::shared_ptr<ITrigger>& other, bool replace) = 0;
    virtual bool IsConnected(const std::shared_ptr<IHierarchyObject>& target, const std::string& method) const = 0;
    // The first bound handler with the target's identifier (the null
    // identifier for no target) and that method name; -1 when none.
    virtual int FindHandler(const std::shared_ptr<IHierarchyObject>& target, const std::string& method) const = 0;
    // Appends the names of the object's methods of exactly the trigger's
    // signature; true when any.
    virtual bool ListCompatibleMethods(const std::shared_ptr<IHierarchyObject>& object,
                                       std::vector<std::string>& names) const = 0;
    virtual const std::string& GetName() const = 0;
    virtual std::shared_ptr<CFunctionType> GetFunctionType() const = 0;
    // Drops every handler.
    virtual void Clear() = 0;
    // Removes the handler at index (later ones move up); false when index is
    // not below the count.
    virtual bool RemoveHandler(int index) = 0;
    virtual CTrigger* GetTrigger() = 0;
    // Calls every valid handler with the argument block; see EFireResult.
    virtual int Fire(int count, void* const* args) = 0;
    virtual std::shared_ptr<CTriggerDef> GetDefinition() const = 0;
    // Appends an unbound handler and answers it (readers of stored
    // connections bind a method into it).
    virtual IFunctionBase* AddEmptyHandler() = 0;
};

// The part of every trigger instance that does not depend on the signature:
// the definition and the link to the object's next instance.
class CTrigger : public ITrigger, public std::enable_shared_from_this<CTrigger> {
public:
    explicit CTrigger(std::shared_ptr<CTriggerDef> definition = nullptr);
    ~CTrigger() override;
    CTrigger(const CTrigger&) = delete;
    CTrigger& operator=(const CTrigger&) = delete;

    const std::string& GetName() const override;
    std::shared_ptr<CFunctionType> GetFunctionType() const override;
    CTrigger* GetTrigger() override { return this; }
    std::shared_ptr<CTriggerDef> GetDefinition() const override { return m_definition; }
    bool ListCompatibleMethods(const std::shared_ptr<IHierarchyObject>& object,
                               std::vector<std::string>& names) const override;

    const std::shared_ptr<CTrigger>& GetNext() const { return m_next; }
    void SetNext(std::shared_ptr<CTrigger> next) { m_next = std::move(next); }

    // Nested fires allowed on one thread before a fire refuses to call
    // handlers (data whose handlers fire their own event again).
    static constexpr int kMaxFireDepth = 100;

protected:
    // Counts one level of nested firing for the duration of a fire;
    // Entered() is false (and an error is logged) past kMaxFireDepth.
    class FireScope {
    public:
        explicit FireScope(const CTrigger& trigger);
        ~FireScope();
        FireScope(const FireScope&) = delete;
        FireScope& operator=(const FireScope&) = delete;
        bool Entered() const { return m_entered; }

    private:
        bool m_entered;
    };

private:
    friend struct TriggerList;

    std::shared_ptr<CTriggerDef> m_definition;
    // Declared last so that it is released first.
    std::shared_ptr<CTrigger> m_next;
};

// Operations on an object's list of trigger instances, given its head.
struct TriggerList {
    static int Count(const std::shared_ptr<CTrigger>& head);
    // The instance at that position from the head (0-based), or empty.
    static std::shared_ptr<CTrigger> At(const std::shared_ptr<CTrigger>& head, int index);
    // The instance of that very definition, or empty; creates nothing.
    static std::shared_ptr<CTrigger> Find(const std::shared_ptr<CTrigger>& head, const CTriggerDef* definition);
    // Find, or a new instance from the definition put at the head.
    static std::shared_ptr<CTrigger> GetOrCreate(std::shared_ptr<CTrigger>& head,
                                                 const std::shared_ptr<CTriggerDef>& definition);
    // Connects the target's method (found with the definition's signature)
    // to the instance, creating and linking the instance only when the
    // connection succeeds.
    static bool Connect(std::shared_ptr<CTrigger>& head, const std::shared_ptr<CTriggerDef>& definition,
                        const std::shared_ptr<IHierarchyObject>& target, const std::string& method);
    // As Connect, but true without adding anything when a handler with the
    // target's identifier and that method definition exists.
    static bool ConnectOnce(std::shared_ptr<CTrigger>& head, const std::shared_ptr<CTriggerDef>& definition,
                            const std::shared_ptr<IHierarchyObject>& target, const std::string& method);
    // Removes the first handler with the target's identifier and that method
    // definition; an instance left without handlers leaves the list.
    static bool Disconnect(std::shared_ptr<CTrigger>& head, const std::shared_ptr<CTriggerDef>& definition,
                           const std::shared_ptr<IHierarchyObject>& target, const std::string& method);
    // Unlinks the instance of that definition; true when there was one.
    static bool Remove(std::shared_ptr<CTrigger>& head, const CTriggerDef* definition);
};

// Fires the object's existing trigger of that name with one argument (the
// events with a position, a flag or a gesture record): element 0 an event
// record naming the object, element 1 the value's address. 3 when the object
// has no instance of that trigger.
int FireTriggerWithArgument(CRttiClass& object, const std::string& name, void* argument);

template <class T>
int FireTriggerWith(CRttiClass& object, const std::string& name, const T& value) {
    return FireTriggerWithArgument(object, name, const_cast<void*>(static_cast<const void*>(&value)));
}

} // namespace Orvex
