// Callables bound to methods of reflected objects.
//
// A Function<Sig> (Sig one of void(), void(vec2), void(bool),
// void(const std::string&), void(SDragGestureEventInfo*), ...,
// bool(std::shared_ptr<CItem>)) holds one caller, shared between copies by a
// plain reference count:
// - NullCaller<Sig>: unbound; never valid, calls nothing;
// - cCallerMid<R, C> (MethodBinding.h): a method definition and the target's
//   identifier. The target is looked up in the engine root's identifier map
//   on every validity test and every call, so a destroyed target makes the
//   callable invalid, never dangling, and an object registered later under
//   the same identifier becomes the target again.
//
// Calls go through an argument block: element 0 points to the call's
// SEventCallInfo, element i (i >= 1) to the value of script argument i (for
// a record pointer: to a variable holding the pointer).
//
//   auto insert = GetBoundFunction<bool(std::shared_ptr<CItem>)>(*box, "InsertItem");
//   if (insert.IsValid() && insert(SEventCallInfo{sender}, item)) ...
//
// Callables and callers belong to the main thread (the counts are plain).
#pragma once

#include "core/rtti/EventCallInfo.h"
#include "core/rtti/FunctionDef.h"
#include "core/rtti/FunctionType.h"
#include "core/rtti/Guid.h"
#include "core/rtti/RttiSystem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace Orvex {

class IHierarchyObject;

// Mode words of the type records of method arguments ("%d.%s" in signature
// texts: "0.bool", "16.SDragGestureEventInfo", "160.CItem").
enum EArgumentMode : uint32_t {
    ARGMODE_VALUE = 0x0,           // a value (bool, vec2, text)
    ARGMODE_RECORD_POINTER = 0x10, // a raw pointer to a record
    ARGMODE_SHARED_OBJECT = 0xA0,  // a shared pointer to an object of a class
};

// The object registered under id in the engine root's identifier map, or
// empty.
std::shared_ptr<IHierarchyObject> ResolveTargetObject(const LORQ_GUID& id);

// ---------------------------------------------------------------------------
// Argument types: type record, delivery from the argument block, text form
// ---------------------------------------------------------------------------

namespace FunctionDetail {

template <class T>
inline constexpr bool kIsGestureRecord =
    std::is_same_v<T, SDragGestureEventInfo> || std::is_same_v<T, SGrabGestureEventInfo>;

template <class T>
struct ParamTraits {
    static constexpr bool kSupported = false;
};

// Values of the basic types, by value or by constant reference.
template <class T>
requires(!std::is_pointer_v<T> && !kIsGestureRecord<T> && !std::is_void_v<T> &&
         requires { BasicTypeOf<T>::value; }) struct ParamTraits<T> {
    static constexpr bool kSupported = true;
    static STypeRef Record() { return STypeRef(ARGMODE_VALUE, GetBasicTypeInfo(BasicTypeOf<T>::value)); }
    static const T& Fetch(void* slot) { return *static_cast<const T*>(slot); }
};

// Pointers to the gesture records: the slot holds the pointer.
template <class T>
requires kIsGestureRecord<T>
struct ParamTraits<T*> {
    static constexpr bool kSupported = true;
    static STypeRef Record() { return STypeRef(ARGMODE_RECORD_POINTER, GetBasicTypeInfo(BasicTypeOf<T>::value)); }
    static T* Fetch(void* slot) { return *static_cast<T* const*>(slot); }
};

// Shared pointers to reflected objects: the method receives a copy.
template <class T>
requires requires { T::GetStaticTypeInfo(); }
struct ParamTraits<std::shared_ptr<T>> {
    static constexpr bool kSupported = true;
    static STypeRef Record() { return STypeRef(ARGMODE_SHARED_OBJECT, T::GetStaticTypeInfo()); }
    static std::shared_ptr<T> Fetch(void* slot) { return *static_cast<const std::shared_ptr<T>*>(slot); }
};

template <class P>
struct ParamCheck {
    using Decayed = std::remove_cvref_t<P>;
    static_assert(!std::is_lvalue_reference_v<P> || std::is_const_v<std::remove_reference_t<P>>,
                  "method and callable parameters are values or constant references");
    static_assert(ParamTraits<Decayed>::kSupported,
                  "unsupported parameter type (bool, vec2, text, other basic values, a gesture record pointer "
                  "or a shared pointer to a reflected class)");
    using Traits = ParamTraits<Decayed>;
};

template <class R>
STypeRef ReturnRecord() {
    static_assert(std::is_void_v<R> || std::is_same_v<R, bool>, "bound methods return void or bool");
    return STypeRef(ARGMODE_VALUE, GetBasicTypeInfo(BasicTypeOf<R>::value));
}

// The interned function type of (R, A...), cached in a process-wide weak
// reference. Empty when the registry does not exist.
using FillSignatureRecords = void (*)(STypeRef& result, STypeRef* arguments);
std::shared_ptr<CFunctionType> CachedFunctionType(std::weak_ptr<CFunctionType>& cache, FillSignatureRecords fill,
                                                  int count);

template <class R, class... A>
void FillRecords(STypeRef& result, STypeRef* arguments) {
    result = ReturnRecord<R>();
    int index = 0;
    ((arguments[index++] = ParamCheck<A>::Traits::Record()), ...);
    (void)arguments;
    (void)index;
}

template <class R, class... A>
std::shared_ptr<CFunctionType> SignatureType() {
    static_assert(sizeof...(A) <= CFunctionType::kMaxArguments, "at most ten script arguments");
    static std::weak_ptr<CFunctionType> cache;
    return CachedFunctionType(cache, &FillRecords<R, A...>, static_cast<int>(sizeof...(A)));
}

const std::string& EmptyText();

} // namespace FunctionDetail

// ---------------------------------------------------------------------------
// Callers
// ---------------------------------------------------------------------------

class CallerBase {
public:
    CallerBase() = default;
    virtual ~CallerBase() = default;
    CallerBase(const CallerBase&) = delete;
    CallerBase& operator=(const CallerBase&) = delete;

    // The bound method definition; empty for an unbound caller.
    virtual std::shared_ptr<CFunctionDef> GetFunctionDef() const = 0;
    virtual std::shared_ptr<CFunctionType> GetFunctionType() const = 0;
    // The stored target identifier (the null identifier when unbound).
    virtual const LORQ_GUID* GetTargetId() const = 0;
    // Re-points a bound caller (identifier remapping after a load).
    virtual void SetTargetId(const LORQ_GUID& id) {}
    // True when a call would reach a live target of the method's class.
    virtual bool IsValid() const = 0;
    virtual bool HasFunctionDef() const = 0;
    // The bound definition without taking a reference; null when unbound.
    virtual const CFunctionDef* PeekFunctionDef() const = 0;

    int32_t GetRefCount() const { return m_refCount; }
    void AddRef() { ++m_refCount; }
    // One reference less; deletes the caller at zero.
    static void Release(CallerBase* caller) {
        if (caller && --caller->m_refCount <= 0)
            delete caller;
    }

private:
    int32_t m_refCount = 0;
};

template <class R>
class CallerTmp : public CallerBase {
public:
    // Calls the method with the argument block; nothing happens (and R() is
    // answered) when the target does not resolve.
    virtual R Call(int count, void* const* args) = 0;
};

template <class Sig>
class NullCaller;

template <class R, class... A>
class NullCaller<R(A...)> final : public CallerTmp<R> {
public:
    std::shared_ptr<CFunctionDef> GetFunctionDef() const override { return nullptr; }
    std::shared_ptr<CFunctionType> GetFunctionType() const override { return nullptr; }
    const LORQ_GUID* GetTargetId() const override { return &GetNullObjectId(); }
    bool IsValid() const override { return false; }
    bool HasFunctionDef() const override { return false; }
    const CFunctionDef* PeekFunctionDef() const override { return nullptr; }
    R Call(int, void* const*) override { return R(); }
};

// ---------------------------------------------------------------------------
// Callables
// ---------------------------------------------------------------------------

class IFunctionBase {
public:
    virtual ~IFunctionBase() = default;

    // Bound to a method, and the target resolves now.
    virtual bool IsValid() const = 0;
    // The bound method's name; the empty text when unbound.
    virtual const std::string& GetFunctionName() const = 0;
    // The bound target's identifier; the null identifier when unbound.
    virtual LORQ_GUID GetTargetId() const = 0;
    // Drops the binding (a fresh unbound caller takes its place).
    virtual void Reset() = 0;
    // The interned function type of the callable's signature.
    virtual std::shared_ptr<CFunctionType> GetFunctionType() const = 0;
    // The caller; unless unchecked, only a caller bound to a method.
    virtual CallerBase* GetCaller(bool unchecked) const = 0;

    // The bound method definition, or empty.
    std::shared_ptr<CFunctionDef> GetFunctionDef() const {
        CallerBase* caller = GetCaller(false);
        return caller ? caller->GetFunctionDef() : nullptr;
    }

protected:
    IFunctionBase() = default;
    IFunctionBase(const IFunctionBase&) = default;
    IFunctionBase& operator=(const IFunctionBase&) = default;
};

// The callables of one return type; CFunctionDef::Bind hands its caller to
// any of them and the signature test decides.
template <class R>
class FunctionLowBase : public IFunctionBase {
public:
    bool IsValid() const override {
        CallerBase* caller = GetCaller(false);
        return caller && caller->IsValid();
    }
    const std::string& GetFunctionName() const override {
        const CFunctionDef* method = m_caller ? m_caller->PeekFunctionDef() : nullptr;
        return method ? method->GetName() : FunctionDetail::EmptyText();
    }
    LORQ_GUID GetTargetId() const override {
        CallerBase* caller = GetCaller(false);
        return caller ? *caller->GetTargetId() : GetNullObjectId();
    }
    void Reset() override {
        Release();
        m_caller = NewNullCaller();
        m_caller->AddRef();
    }
    CallerBase* GetCaller(bool unchecked) const override {
        if (unchecked || (m_caller && m_caller->HasFunctionDef()))
            return m_caller;
        return nullptr;
    }

    // Calls through the caller without a validity test.
    R Invoke(int count, void* const* args) const { return m_caller ? m_caller->Call(count, args) : R(); }

    // Takes a caller that no callable holds yet (or, for null, a fresh
    // unbound one). Refused, with the current caller kept, when the caller
    // has no function type or its type does not serve this signature (the
    // method may take fewer leading arguments, never more, and must have the
    // same return type).
    bool SetCaller(CallerTmp<R>* caller) {
        if (caller) {
            std::shared_ptr<CFunctionType> type = caller->GetFunctionType();
            std::shared_ptr<CFunctionType> own = GetFunctionType();
            if (!type || !own || !own->IsCompatible(type))
                return false;
            if (caller == m_caller)
                return true;
            caller->AddRef();
            Release();
            m_caller = caller;
            return true;
        }
        Reset();
        return true;
    }

    // Drops the caller and leaves none (on the way to destruction or
    // replacement).
    void Release() {
        CallerBase::Release(m_caller);
        m_caller = nullptr;
    }

protected:
    FunctionLowBase() = default;
    FunctionLowBase(const FunctionLowBase&) = default;
    FunctionLowBase& operator=(const FunctionLowBase&) = default;
    virtual CallerTmp<R>* NewNullCaller() const = 0;

    CallerTmp<R>* m_caller = nullptr;
};

template <class Sig>
class Function;

template <class R, class... A>
class Function<R(A...)> final : public FunctionLowBase<R> {
public:
    static constexpr int kArgumentCount = static_cast<int>(sizeof...(A));

    Function() { TakeNullCaller(); }
    // Shares caller when it is bound and its method serves this signature;
    // otherwise the callable is unbound.
    explicit Function(CallerBase* caller) {
        auto* typed = dynamic_cast<CallerTmp<R>*>(caller);
        std::shared_ptr<CFunctionType> type = typed ? typed->GetFunctionType() : nullptr;
        std::shared_ptr<CFunctionType> own = StaticFunctionType();
        if (type && own && own->IsCompatible(type)) {
            this->m_caller = typed;
            typed->AddRef();
        } else {
            TakeNullCaller();
        }
    }
    Function(const Function& other) : FunctionLowBase<R>() {
        this->m_caller = other.m_caller;
        if (this->m_caller)
            this->m_caller->AddRef();
        else
            TakeNullCaller();
    }
    Function& operator=(const Function& other) {
        if (other.m_caller == this->m_caller)
            return *this;
        CallerTmp<R>* caller = other.m_caller;
        if (caller)
            caller->AddRef();
        this->Release();
        this->m_caller = caller;
        if (!caller)
            TakeNullCaller();
        return *this;
    }
    ~Function() override { this->Release(); }

    std::shared_ptr<CFunctionType> GetFunctionType() const override { return StaticFunctionType(); }
    static std::shared_ptr<CFunctionType> StaticFunctionType() { return FunctionDetail::SignatureType<R, A...>(); }

    // Calls the bound method with the event record and the arguments; no
    // validity test (an unresolved target calls nothing and answers R()).
    R operator()(const SEventCallInfo& info, const A&... args) const {
        void* block[1 + sizeof...(A)] = {const_cast<SEventCallInfo*>(&info),
                                         const_cast<void*>(static_cast<const void*>(&args))...};
        return this->Invoke(1 + kArgumentCount, block);
    }

private:
    CallerTmp<R>* NewNullCaller() const override { return new NullCaller<R(A...)>(); }
    void TakeNullCaller() {
        this->m_caller = new NullCaller<R(A...)>();
        this->m_caller->AddRef();
    }
};

// A callable of signature Sig bound to object's method of that name (found
// with the signature's function type), or unbound when there is none.
template <class Sig, class Object>
Function<Sig> GetBoundFunction(Object& object, const std::string& name) {
    Function<Sig> callable;
    object.BindFunction(name, callable);
    return callable;
}

} // namespace Orvex
