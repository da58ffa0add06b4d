// The class registry.
//
// CRTTISystem finds type descriptors by exact name (value types and classes
// together), knows the class tree, and interns function types. Its single
// instance is a static object; CRTTISystem::Get() is null before its
// initialiser and after its destructor, and every registry operation then
// gives an empty result.
//
// CompleteTypeRegistration() (run by the engine root at start-up, by tests
// before they use classes) enters every constructed descriptor, numbers the
// class tree and completes every class.
#pragma once

#include "core/rtti/FunctionType.h"
#include "core/rtti/TypeInfo.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Orvex {

struct SDragGestureEventInfo;
struct SGrabGestureEventInfo;

class CRTTISystem {
public:
    // Maximum number of arguments of a function type.
    static constexpr int kMaxArguments = CFunctionType::kMaxArguments;

    CRTTISystem() = default;
    virtual ~CRTTISystem();
    CRTTISystem(const CRTTISystem&) = delete;
    CRTTISystem& operator=(const CRTTISystem&) = delete;

    // The registry, or null outside its lifetime.
    static CRTTISystem* Get();

    // The registered descriptor of exactly that name, or empty.
    std::shared_ptr<CTypeInfo> FindType(std::string_view name) const;
    // The registered class of that name; an old class name gives the class
    // that replaced it; empty for value types and unknown names.
    std::shared_ptr<CClassTypeInfo> FindClass(std::string_view name) const;
    // The interned function type of (result, arguments); empty when a type is
    // missing or there are more than ten arguments.
    std::shared_ptr<CFunctionType> GetFunctionType(const STypeRef& result, const STypeRef* arguments, int count);

    bool RegisterType(CTypeInfo* descriptor);
    bool UnregisterType(CTypeInfo* descriptor);
    void NumberClassTree();
    bool CompleteRegistration();
    // Resets and releases every registered descriptor.
    void Clear();

    // Registered descriptors in registration order.
    const std::vector<std::shared_ptr<CTypeInfo>>& GetRegisteredTypes() const { return m_registered; }

protected:
    RttiNameMap<CTypeInfo> m_names;
    std::vector<std::shared_ptr<CTypeInfo>> m_registered;
    std::map<CFunctionTypeImpl, std::shared_ptr<CFunctionType>> m_functionTypes;

private:
    int NumberSubtree(CTypeInfo* node, int counter);
};

class cRTTISystemImpl final : public CRTTISystem {
public:
    cRTTISystemImpl();
    ~cRTTISystemImpl() override;
};

// Completes the registry; false when there is none.
bool CompleteTypeRegistration();

// The value-type descriptors, in the order they are made.
enum class EBasicType : int {
    Void,
    Bool,
    Byte,
    Char,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Float,
    Double,
    None,
    String,
    Vec2,
    Vec3,
    Color,
    Quaternion,
    DragGesture,
    GrabGesture,
    Count
};

const std::shared_ptr<CTypeInfo>& GetBasicTypeInfo(EBasicType which);

// The value type of a C++ type: BasicTypeOf<T>::value.
template <class T>
struct BasicTypeOf;
template <>
struct BasicTypeOf<void> {
    static constexpr EBasicType value = EBasicType::Void;
};
template <>
struct BasicTypeOf<bool> {
    static constexpr EBasicType value = EBasicType::Bool;
};
template <>
struct BasicTypeOf<uint8_t> {
    static constexpr EBasicType value = EBasicType::Byte;
};
template <>
struct BasicTypeOf<char> {
    static constexpr EBasicType value = EBasicType::Char;
};
template <>
struct BasicTypeOf<int16_t> {
    static constexpr EBasicType value = EBasicType::Int16;
};
template <>
struct BasicTypeOf<uint16_t> {
    static constexpr EBasicType value = EBasicType::UInt16;
};
template <>
struct BasicTypeOf<int32_t> {
    static constexpr EBasicType value = EBasicType::Int32;
};
template <>
struct BasicTypeOf<uint32_t> {
    static constexpr EBasicType value = EBasicType::UInt32;
};
template <>
struct BasicTypeOf<float> {
    static constexpr EBasicType value = EBasicType::Float;
};
template <>
struct BasicTypeOf<double> {
    static constexpr EBasicType value = EBasicType::Double;
};
template <>
struct BasicTypeOf<std::string> {
    static constexpr EBasicType value = EBasicType::String;
};
template <>
struct BasicTypeOf<vec2> {
    static constexpr EBasicType value = EBasicType::Vec2;
};
template <>
struct BasicTypeOf<vec3> {
    static constexpr EBasicType value = EBasicType::Vec3;
};
template <>
struct BasicTypeOf<color> {
    static constexpr EBasicType value = EBasicType::Color;
};
template <>
struct BasicTypeOf<quaternion> {
    static constexpr EBasicType value = EBasicType::Quaternion;
};
template <>
struct BasicTypeOf<SDragGestureEventInfo> {
    static constexpr EBasicType value = EBasicType::DragGesture;
};
template <>
struct BasicTypeOf<SGrabGestureEventInfo> {
    static constexpr EBasicType value = EBasicType::GrabGesture;
};

// The descriptor of a value type or of a reflected class.
template <class T>
std::shared_ptr<CTypeInfo> GetTypeInfoOf() {
    if constexpr (requires { T::GetStaticTypeInfo(); })
        return T::GetStaticTypeInfo();
    else
        return GetBasicTypeInfo(BasicTypeOf<T>::value);
}

} // namespace Orvex
