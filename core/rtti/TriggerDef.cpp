/*
 * Gives each trigger definition its name and a serial number, counted from 1 in the order the
 * definitions are constructed.
 */
#include "core/rtti/TriggerDef.h"

#include "core/rtti/FunctionType.h"
#include "core/rtti/TypeInfo.h"

namespace Orvex {

namespace TriggerDefFile {
namespace {
constinit uint32_t g_triggerSerial = 0;
} // namespace
} // namespace TriggerDefFile

CTriggerDef::CTriggerDef(const char* name) : m_name(name ? name : ""), m_serial(++TriggerDefFile::g_triggerSerial) {}

CTriggerDef::~CTriggerDef() = default;

} // namespace Orvex
