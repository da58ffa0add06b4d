// The templates that publish member functions of reflected classes:
// CFunctionDefImpl (one definition class per member-function pointer type),
// cCallerMid (the caller that binds a definition to a target identifier) and
// MakeFunctionDef. Included by ClassRegistration.h only: a class registers a
// method with one line of its member registration,
//
//   b.Method("InsertItem", &CItemBox::InsertItem);   // bool(std::shared_ptr<CItem>)
//
// and everything else (type records, signature text "0.bool
// InsertItem(160.CItem)", argument delivery) follows from the pointer's type.
// A leading const SEventCallInfo& parameter receives the event record and is
// not a script argument.
#pragma once

#include "core/rtti/Function.h"
#include "core/rtti/FunctionDef.h"
#include "core/rtti/RttiClass.h"
#include "core/rtti/ValueText.h"

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace Orvex {

// The definitions of one return type: what a cCallerMid calls.
template <class R>
class CFunctionDefImplBase : public CFunctionDef {
public:
    using CFunctionDef::CFunctionDef;
    // Calls the method on target (an object of the method's class) with the
    // argument block; the count is not checked.
    virtual R Call(int count, void* const* args, CRttiClass* target) = 0;
};

// Binds a method definition of class C to a target identifier.
template <class R, class C>
class cCallerMid final : public CallerTmp<R> {
public:
    cCallerMid(const LORQ_GUID& target, CFunctionDefImplBase<R>* method)
        : m_target(target), m_method(method), m_methodRef(method ? method->GetSelf() : nullptr) {}

    std::shared_ptr<CFunctionDef> GetFunctionDef() const override { return m_methodRef.lock(); }
    std::shared_ptr<CFunctionType> GetFunctionType() const override {
        std::shared_ptr<CFunctionDef> method = m_methodRef.lock();
        return method ? method->GetFunctionType() : nullptr;
    }
    const LORQ_GUID* GetTargetId() const override { return &m_target; }
    void SetTargetId(const LORQ_GUID& id) override { m_target = id; }
    bool IsValid() const override {
        std::shared_ptr<IHierarchyObject> holder;
        return HasFunctionDef() && GetTarget(holder) != nullptr;
    }
    bool HasFunctionDef() const override { return m_method && !m_methodRef.expired(); }
    const CFunctionDef* PeekFunctionDef() const override { return HasFunctionDef() ? m_method : nullptr; }

    // Resolves the target again and calls the method on it. The target is
    // held for the duration of the call, so a handler that makes its own
    // target go away does not pull the object from under the method.
    R Call(int count, void* const* args) override {
        std::shared_ptr<CFunctionDef> method = m_methodRef.lock();
        std::shared_ptr<IHierarchyObject> holder;
        C* target = method ? GetTarget(holder) : nullptr;
        if (!target)
            return R();
        return m_method->Call(count, args, target);
    }

    // The registered object of class C under the identifier, or null;
    // holder keeps it alive.
    C* GetTarget(std::shared_ptr<IHierarchyObject>& holder) const {
        holder = ResolveTargetObject(m_target);
        return holder ? dynamic_cast<C*>(holder.get()) : nullptr;
    }

private:
    LORQ_GUID m_target;
    CFunctionDefImplBase<R>* m_method;
    std::weak_ptr<CFunctionDef> m_methodRef;
};

namespace MethodDetail {

template <class... T>
struct TypeList {};

template <class T>
inline constexpr bool kIsEventInfo = std::is_same_v<std::remove_cvref_t<T>, SEventCallInfo>;

// Splits the parameters into the optional leading event record and the
// script arguments.
template <class... P>
struct SplitParams {
    static constexpr bool kTakesEvent = false;
    using Script = TypeList<>;
};
template <class First, class... Rest>
struct SplitParams<First, Rest...> {
    static constexpr bool kTakesEvent = kIsEventInfo<First>;
    static_assert(!kTakesEvent || !std::is_lvalue_reference_v<First> || std::is_const_v<std::remove_reference_t<First>>,
                  "the event record is taken as const SEventCallInfo&");
    using Script = std::conditional_t<kTakesEvent, TypeList<Rest...>, TypeList<First, Rest...>>;
};

template <class List>
struct ScriptShape;
template <class... S>
struct ScriptShape<TypeList<S...>> {
    static constexpr int kCount = static_cast<int>(sizeof...(S));
    static_assert((!kIsEventInfo<S> && ...), "SEventCallInfo may only be the first parameter");

    static void FillRecords(STypeRef* records) {
        int index = 0;
        ((records[index++] = FunctionDetail::ParamCheck<S>::Traits::Record()), ...);
        (void)records;
        (void)index;
    }

    template <bool kTakesEvent, class R, class C, class PM, size_t... I>
    static R Invoke(PM method, C* target, void* const* args, std::index_sequence<I...>) {
        if constexpr (kTakesEvent)
            return (target->*method)(*static_cast<const SEventCallInfo*>(args[0]),
                                     FunctionDetail::ParamCheck<S>::Traits::Fetch(args[I + 1])...);
        else
            return (target->*method)(FunctionDetail::ParamCheck<S>::Traits::Fetch(args[I + 1])...);
    }
};

template <class PM>
struct MethodShape;

template <class R, class C, bool kConst, class... P>
struct MethodShapeBase {
    using Result = R;
    using Class = C;
    using Split = SplitParams<P...>;
    using Script = ScriptShape<typename Split::Script>;
    static constexpr bool kTakesEvent = Split::kTakesEvent;
    static constexpr int kCount = Script::kCount;
};

template <class R, class C, class... P>
struct MethodShape<R (C::*)(P...)> : MethodShapeBase<R, C, false, P...> {};
template <class R, class C, class... P>
struct MethodShape<R (C::*)(P...) const> : MethodShapeBase<R, C, true, P...> {};
template <class R, class C, class... P>
struct MethodShape<R (C::*)(P...) noexcept> : MethodShapeBase<R, C, false, P...> {};
template <class R, class C, class... P>
struct MethodShape<R (C::*)(P...) const noexcept> : MethodShapeBase<R, C, true, P...> {};

// Text arguments: bool (true when the text begins with "1", "T" or "t") and
// vec2 ("x:y"); other types cannot be given as text.
template <class T>
struct TextArgument {
    static constexpr bool kConvertible = false;
};
template <>
struct TextArgument<bool> {
    static constexpr bool kConvertible = true;
    static bool Convert(const std::string& text) {
        char first = text.empty() ? '\0' : text[0];
        return first == '1' || first == 'T' || first == 't';
    }
};
template <>
struct TextArgument<vec2> {
    static constexpr bool kConvertible = true;
    static vec2 Convert(const std::string& text) { return StringToVec2(text); }
};

template <class List>
struct FirstScriptArgument {
    using Type = void;
};
template <class First, class... Rest>
struct FirstScriptArgument<TypeList<First, Rest...>> {
    using Type = std::remove_cvref_t<First>;
};

} // namespace MethodDetail

// The definition of one member-function pointer type.
template <class PM>
class CFunctionDefImpl final : public CFunctionDefImplBase<typename MethodDetail::MethodShape<PM>::Result> {
    using Shape = MethodDetail::MethodShape<PM>;
    using R = typename Shape::Result;
    using C = typename Shape::Class;
    using Base = CFunctionDefImplBase<R>;
    static constexpr int kCount = Shape::kCount;
    static_assert(kCount <= CFunctionType::kMaxArguments, "at most ten script arguments");
    static_assert(std::is_base_of_v<CRttiClass, C>, "methods belong to reflected classes");
    static_assert(std::is_same_v<typename C::ThisClass, C>, "the method's class must declare ORVEX_CLASS");

public:
    CFunctionDefImpl(const char* name, PM method, uint32_t flags) : Base(name, flags), m_method(method) {}
    ~CFunctionDefImpl() override { m_method = nullptr; }

    bool Finalize() override {
        if (this->IsCompleted())
            return true;
        STypeRef result = FunctionDetail::ReturnRecord<R>();
        Shape::Script::FillRecords(m_records);
        return this->FinalizeSignature(result, kCount > 0 ? m_records : nullptr, kCount, C::GetStaticTypeInfo());
    }

    bool Bind(IFunctionBase& callable, const LORQ_GUID& target) override {
        auto* typed = dynamic_cast<FunctionLowBase<R>*>(&callable);
        if (!typed)
            return false;
        auto* caller = new cCallerMid<R, C>(target, this);
        if (typed->SetCaller(caller))
            return true;
        delete caller;
        return false;
    }

    R Call(int count, void* const* args, CRttiClass* target) override {
        return Shape::Script::template Invoke<Shape::kTakesEvent, R>(m_method, static_cast<C*>(target), args,
                                                                     std::make_index_sequence<kCount>());
    }

    // Only with flags bit 1, enough texts and a target of the method's
    // class; a method with one bool or vec2 argument, or none, is called.
    // Always answers false (the methods report no result).
    bool InvokeFromText(const std::string* texts, int count, CRttiClass* target) override {
        if (!(this->GetFlags() & CFunctionDef::kInvokableFromText))
            return false;
        if (count < kCount || (kCount > 0 && !texts))
            return false;
        C* object = target && this->IsCallableOn(target) ? dynamic_cast<C*>(target) : nullptr;
        if (!object)
            return false;
        SEventCallInfo info{target->GetSelf()};
        if constexpr (kCount == 0) {
            void* block[1] = {&info};
            Call(1, block, object);
        } else if constexpr (kCount == 1) {
            using First = typename MethodDetail::FirstScriptArgument<typename Shape::Split::Script>::Type;
            if constexpr (MethodDetail::TextArgument<First>::kConvertible) {
                First value = MethodDetail::TextArgument<First>::Convert(texts[0]);
                void* block[2] = {&info, &value};
                Call(2, block, object);
            }
        }
        return false;
    }

private:
    PM m_method;
    STypeRef m_records[kCount > 0 ? kCount : 1];
};

// A new, not yet completed definition of the method, held by a shared
// pointer that it knows.
template <class PM>
std::shared_ptr<CFunctionDef> MakeFunctionDef(const char* name, PM method, uint32_t flags) {
    auto definition = std::make_shared<CFunctionDefImpl<PM>>(name, method, flags);
    definition->SetSelf(definition);
    return definition;
}

template <class PM>
struct MethodDefFactory<PM, std::enable_if_t<std::is_member_function_pointer_v<PM>>> {
    static std::shared_ptr<CFunctionDef> Make(const char* name, PM method, uint32_t flags) {
        return MakeFunctionDef(name, method, flags);
    }
};

} // namespace Orvex
