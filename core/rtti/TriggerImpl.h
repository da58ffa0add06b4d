// The per-signature trigger templates: CTriggerImpl (the instance with its
// handler list) and cTriggerDefImpl (the definition that makes instances).
// Included by ClassRegistration.h, so that a class declares an event with one
// line of its member registration:
//
//   s_onClick = b.Trigger<void(vec2)>("OnClick");
//
// The events use five signatures: void(), void(vec2), void(bool),
// void(SDragGestureEventInfo*) and void(SGrabGestureEventInfo*).
#pragma once

#include "core/rtti/Function.h"
#include "core/rtti/IHierarchyObject.h"
#include "core/rtti/Trigger.h"
#include "core/rtti/TriggerDef.h"

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace Orvex {

// Left undefined, so a signature that is not of the form R(A...) fails to compile.
template <class Sig>
class CTriggerImpl;

// Holds its handlers by value, in connection order. A pointer from GetHandler or AddEmptyHandler
// points into the vector and must not be kept across a change to the list.
template <class R, class... A>
class CTriggerImpl<R(A...)> final : public CTrigger {
public:
    using Handler = Function<R(A...)>;
    // Argument pointers a fire needs: the event record and the arguments.
    static constexpr int kPointersNeeded = 1 + static_cast<int>(sizeof...(A));

    explicit CTriggerImpl(std::shared_ptr<CTriggerDef> definition) : CTrigger(std::move(definition)) {}
    ~CTriggerImpl() override { m_handlers.clear(); }

    int GetHandlerCount() const override { return static_cast<int>(m_handlers.size()); }
    IFunctionBase* GetHandler(int index) override {
        // The cast turns a negative index into a huge one, -1 into 4294967295, so one comparison
        // rejects both ends of the range.
        return static_cast<size_t>(static_cast<unsigned>(index)) < m_handlers.size()
                   ? &m_handlers[static_cast<size_t>(index)]
                   : nullptr;
    }

    bool ConnectFunction(const IFunctionBase& callable) override {
        std::shared_ptr<CFunctionType> type = callable.GetFunctionType();
        std::shared_ptr<CFunctionType> own = GetFunctionType();
        // Compatibility is enough here, whereas CopyHandlers insists on the same type. An unknown
        // type on either side refuses the connection.
        if (!type || !own || !type->IsCompatible(own))
            return false;
        CallerBase* caller = callable.GetCaller(false);
        if (!caller)
            return false;
        m_handlers.push_back(Handler(caller));
        return true;
    }

    bool ConnectMethod(const std::shared_ptr<IHierarchyObject>& target, const std::string& method) override {
        if (!target)
            return false;
        // Binding goes into a local handler first, so a method that is not found leaves the list
        // unchanged.
        Handler handler;
        if (!target->BindFunction(method, handler))
            return false;
        m_handlers.push_back(handler);
        return true;
    }

    bool CopyHandlers(const std::shared_ptr<ITrigger>& other, bool replace) override {
        if (!other)
            return false;
        std::shared_ptr<CFunctionType> own = GetFunctionType();
        std::shared_ptr<CFunctionType> type = other->GetFunctionType();
        if (!own || !type || !own->IsSame(type))
            return false;
        // Taken first: other may be this very trigger.
        std::vector<Handler> copies;
        const int count = other->GetHandlerCount();
        copies.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            IFunctionBase* handler = other->GetHandler(i);
            // A missing source handler becomes an empty copy, which keeps the copies in the
            // positions of their originals.
            copies.push_back(Handler(handler ? handler->GetCaller(true) : nullptr));
        }
        if (replace)
            m_handlers.clear();
        m_handlers.insert(m_handlers.end(), copies.begin(), copies.end());
        // An empty source answers false, although with replace set this trigger's own handlers
        // have already been dropped.
        return count > 0;
    }

    bool IsConnected(const std::shared_ptr<IHierarchyObject>& target, const std::string& method) const override {
        return FindHandler(target, method) >= 0;
    }

    int FindHandler(const std::shared_ptr<IHierarchyObject>& target, const std::string& method) const override {
        // A null target is searched for as the null identifier, so it matches handlers bound to
        // that identifier.
        const LORQ_GUID& id = target ? target->GetId() : GetNullObjectId();
        for (size_t i = 0; i < m_handlers.size(); ++i) {
            CallerBase* caller = m_handlers[i].GetCaller(false);
            // Handlers without a caller are passed over. The first match wins when the same method
            // is connected twice.
            if (caller && *caller->GetTargetId() == id && m_handlers[i].GetFunctionName() == method)
                return static_cast<int>(i);
        }
        return -1;
    }

    void Clear() override { m_handlers.clear(); }

    bool RemoveHandler(int index) override {
        if (static_cast<size_t>(static_cast<unsigned>(index)) >= m_handlers.size())
            return false;
        // Later handlers move down by one, so indices obtained earlier for them no longer hold.
        m_handlers.erase(m_handlers.begin() + index);
        return true;
    }

    int Fire(int count, void* const* args) override {
        // A void(vec2) event needs two pointers, the event record and the vec2; a count of 1 is
        // refused before any handler runs.
        if (count < kPointersNeeded || !args)
            return FIRE_TOO_FEW_ARGUMENTS;
        // If the scope cannot be entered, the fire answers as though nothing were connected and
        // calls no handler.
        FireScope scope(*this);
        if (!scope.Entered())
            return FIRE_NO_VALID_HANDLER;
        // Handlers may drop this instance from its object, or the object.
        std::shared_ptr<CTrigger> keepAlive = weak_from_this().lock();
        int called = 0;
        // The size is read again on each pass and the list is indexed, not iterated. A handler may
        // therefore grow or clear the list: additions are reached in this same fire, and a cleared
        // list ends the loop.
        for (size_t j = 0; j < m_handlers.size(); ++j) {
            // A copy: the handler may disconnect itself or clear the list.
            const Handler handler = m_handlers[j];
            if (handler.IsValid()) {
                handler.Invoke(count, args);
                ++called;
            }
        }
        // Empty handlers do not count, so a list made up solely of unbound connections gives the
        // same answer as an empty list.
        return called > 0 ? FIRE_HANDLER_CALLED : FIRE_NO_VALID_HANDLER;
    }

    IFunctionBase* AddEmptyHandler() override {
        m_handlers.emplace_back();
        // The pointer is good until the list next changes, so the caller should bind through it
        // straight away.
        return &m_handlers.back();
    }

private:
    std::vector<Handler> m_handlers;
};

// The definition of an event of signature Sig.
template <class Sig>
class cTriggerDefImpl final : public CTriggerDef {
public:
    using CTriggerDef::CTriggerDef;

    // The instance receives a shared reference to its definition and so keeps it alive. Without an
    // earlier SetSelf there is no such reference to give, and no instance is made.
    std::shared_ptr<CTrigger> CreateTrigger() override {
        std::shared_ptr<CTriggerDef> self = GetSelf();
        if (!self)
            return nullptr;
        return std::make_shared<CTriggerImpl<Sig>>(std::move(self));
    }
    bool Finalize() override {
        // The signature type is set here and not in the constructor, so GetFunctionType answers
        // null until the definition has been added to a class.
        m_functionType = Function<Sig>::StaticFunctionType();
        return m_functionType != nullptr;
    }
};

template <class Sig>
std::shared_ptr<CTriggerDef> MakeTriggerDef(const char* name) {
    auto definition = std::make_shared<cTriggerDefImpl<Sig>>(name);
    // The self reference is weak, so it forms no ownership cycle. Definitions have to be made this
    // way for CreateTrigger to work.
    definition->SetSelf(definition);
    return definition;
}

template <class R, class... A>
struct TriggerDefFactory<R(A...)> {
    static_assert(std::is_void_v<R>, "events return nothing");
    static std::shared_ptr<CTriggerDef> Make(const char* name) { return MakeTriggerDef<R(A...)>(name); }
};

} // namespace Orvex
