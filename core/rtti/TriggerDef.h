// Trigger definitions: the events a reflected class declares ("OnClick"),
// each with a name and an interned signature. The per-signature templates
// derive from CTriggerDef and make the trigger instances.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class CClassTypeInfo;
class CFunctionType;
class CTrigger;

class ITriggerDef {
public:
    virtual const std::string& GetName() const = 0;
    virtual std::shared_ptr<CFunctionType> GetFunctionType() const = 0;
    virtual std::shared_ptr<CClassTypeInfo> GetOwnerClass() const = 0;
    // A new trigger instance of this definition.
    virtual std::shared_ptr<CTrigger> CreateTrigger() = 0;
    // Completes the definition; called once by CClassTypeInfo::AddTrigger.
    virtual bool Finalize() = 0;

protected:
    virtual ~ITriggerDef() = default;
};

class CTriggerDef : public ITriggerDef {
public:
    explicit CTriggerDef(const char* name);
    ~CTriggerDef() override;
    CTriggerDef(const CTriggerDef&) = delete;
    CTriggerDef& operator=(const CTriggerDef&) = delete;

    const std::string& GetName() const override { return m_name; }
    std::shared_ptr<CFunctionType> GetFunctionType() const override { return m_functionType; }
    std::shared_ptr<CClassTypeInfo> GetOwnerClass() const override { return m_owner.lock(); }
    std::shared_ptr<CTrigger> CreateTrigger() override { return nullptr; }
    bool Finalize() override { return false; }

    void SetOwnerClass(const std::shared_ptr<CClassTypeInfo>& owner) { m_owner = owner; }
    std::shared_ptr<CTriggerDef> GetSelf() const { return m_self.lock(); }
    void SetSelf(const std::shared_ptr<CTriggerDef>& self) { m_self = self; }
    uint32_t GetSerial() const { return m_serial; }

protected:
    std::weak_ptr<CTriggerDef> m_self;
    std::shared_ptr<CFunctionType> m_functionType;
    std::weak_ptr<CClassTypeInfo> m_owner;
    std::string m_name;
    uint32_t m_serial = 0;
};

// How the class builder (ClassRegistration.h) makes the definition of an
// event of signature Sig (void(), void(vec2), ...). Specialised by the
// trigger templates (TriggerImpl.h):
//   static std::shared_ptr<CTriggerDef> Make(const char* name);
template <class Sig>
struct TriggerDefFactory;

} // namespace Orvex
