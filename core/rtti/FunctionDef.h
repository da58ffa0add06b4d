// Method definitions: a member function of a reflected class published under
// a script-visible name.
//
// CFunctionDef is the part shared by all methods: name, signature (return
// and argument type records, the interned function type, the signature text
// "0.void Show()" that identifies the method in data), owner class and the
// link to the method of the same name it overrides. The templates that make
// a definition from a member-function pointer, bind it into callables and
// call it derive from it.
#pragma once

#include "core/rtti/TypeInfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Orvex {

class IFunctionBase;
class CFunctionType;

class CFunctionDef {
public:
    // Flag bit 1: the method may be invoked with text arguments.
    static constexpr uint32_t kInvokableFromText = 0x2;

    CFunctionDef(const char* name, uint32_t flags);
    virtual ~CFunctionDef();
    CFunctionDef(const CFunctionDef&) = delete;
    CFunctionDef& operator=(const CFunctionDef&) = delete;

    // Binds this method of the object named by target into the callable.
    virtual bool Bind(IFunctionBase& callable, const LORQ_GUID& target) = 0;
    virtual bool InvokeFromText(const std::string* texts, int count, CRttiClass* target) { return false; }
    // Completes the signature; called once by CClassTypeInfo::AddFunction.
    virtual bool Finalize() { return false; }

    const std::string& GetName() const { return m_name; }
    const std::string& GetSignatureText() const { return m_signature; }
    uint32_t GetFlags() const { return m_flags; }
    int GetArgumentCount() const { return m_argumentCount; }
    // The argument's type record, null outside 0 .. count - 1.
    const STypeRef* GetArgument(int index) const;
    const STypeRef& GetReturnType() const { return m_return; }
    const std::shared_ptr<CFunctionType>& GetFunctionType() const { return m_functionType; }
    std::shared_ptr<CClassTypeInfo> GetOwnerClass() const { return m_owner.lock(); }
    std::shared_ptr<CFunctionDef> GetOverridden() const { return m_overridden.lock(); }
    void SetOverridden(const std::shared_ptr<CFunctionDef>& method) { m_overridden = method; }
    std::shared_ptr<CFunctionDef> GetSelf() const { return m_self.lock(); }
    void SetSelf(const std::shared_ptr<CFunctionDef>& self) { m_self = self; }
    bool IsCompleted() const { return m_completed; }
    uint32_t GetSerial() const { return m_serial; }
    // True for no object, or an object whose class is a kind of the owner.
    bool IsCallableOn(const CRttiClass* object) const;

protected:
    // The shared end of Finalize: stores the records (arguments must outlive
    // the definition: they belong to the derived object), the owner class,
    // the interned function type and the signature text "%s %s(" + argument
    // texts joined by "," + ")". False when a type or the owner is missing.
    bool FinalizeSignature(const STypeRef& result, const STypeRef* arguments, int count,
                           const std::shared_ptr<CTypeInfo>& owner);

    uint32_t m_flags = 0;
    const STypeRef* m_arguments = nullptr;
    STypeRef m_return;
    std::weak_ptr<CClassTypeInfo> m_owner;
    std::shared_ptr<CFunctionType> m_functionType;
    std::weak_ptr<CFunctionDef> m_overridden;
    std::string m_signature;
    std::string m_name;
    int32_t m_argumentCount = 0;
    bool m_completed = false;
    std::weak_ptr<CFunctionDef> m_self;
    uint32_t m_serial = 0;
};

// Signature texts in data. A method's text is written as built above
// ("0.bool InsertItem(160.CItem)", "0.void SetText(0.string)"); stored
// connections and chunk dictionaries may also spell a text argument
// "6.string" and a shared pointer to an object "32.CItem". Both spellings
// name the same method.
//
// The text in the written spelling (anything else is kept as it is).
std::string NormalizeSignatureText(std::string_view text);
// True when both texts name the same signature in either spelling.
bool IsSameSignatureText(std::string_view a, std::string_view b);
// The class's method (own or inherited) of that signature text in either
// spelling, or empty.
std::shared_ptr<CFunctionDef> FindFunctionBySignatureText(const CClassTypeInfo& cls, std::string_view text);

// How the class builder (ClassRegistration.h) makes the definition of a
// member-function pointer type PM. Specialised by the method templates
// (MethodBinding.h):
//   static std::shared_ptr<CFunctionDef> Make(const char* name, PM method, uint32_t flags);
template <class PM, class Enable = void>
struct MethodDefFactory;

} // namespace Orvex
