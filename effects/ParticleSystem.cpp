/*
 * Keeps a shared effect in step with the editable scene tree of a particle system, its emitters
 * and their particle templates. Child i of the system stands for entry i of the effect's emitter
 * list, so adding, removing and moving children edits that list in the same order. Emitters and
 * templates hold a whole SEmitterDesc in m_fields, offer it as editor properties and copy their
 * part of it into the entry (push) or back out (pull); one table lists the emitter's members,
 * another the template's. Linking an effect rebuilds the list and pushes the whole tree, while a
 * property edit copies a single table row and raises the effect's version.
 */
#include "effects/ParticleSystem.h"

#include "core/engine/Curve.h"
#include "core/engine/CurveManager.h"
#include "core/engine/ILorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "core/rtti/Property.h"
#include "effects/EffectInstance2D.h"
#include "effects/EffectManager.h"
#include "scene/hierarchy/IHierarchy.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace Orvex {
namespace ParticleSystemCpp {
namespace {

// Byte offset of a member inside its struct, measured on a default one.
template <class S, class M>
uint16_t ParticleMemberOffset(M S::*member) {
    // A pointer to member can be measured only against a real object, so S must be
    // default-constructible; the probe is built once per instantiation.
    static const S probe{};
    return static_cast<uint16_t>(reinterpret_cast<const char*>(&(probe.*member)) -
                                 reinterpret_cast<const char*>(&probe));
}

// A field over a member of the object's mirrored description.
template <class C, class M>
FieldDeclaration DescField(ClassBuilder<C>& b, const char* group, const char* name, M SEmitterDesc::*member) {
    // Two offsets are added: that of m_fields in the object and that of the member in the
    // description. The sum is cut to 16 bits, so the object has to stay below 64 KiB up to its
    // last registered member.
    const uint16_t offset =
        static_cast<uint16_t>(b.OffsetOf(&CParticleObjectBase::m_fields) + ParticleMemberOffset(member));
    return b.Add(MakeClassField<M>(group, name, offset));
}

// A field over a member of one parameter of the mirrored description.
template <class C, class P, class M>
FieldDeclaration ParamField(ClassBuilder<C>& b, const char* group, const char* name, P SEmitterDesc::*param,
                            M P::*member) {
    // One level deeper than DescField. If m_fields sat at 200, the parameter at 40 in the
    // description and the member at 8 in the parameter, the field would be registered at 248.
    const uint16_t offset = static_cast<uint16_t>(b.OffsetOf(&CParticleObjectBase::m_fields) +
                                                  ParticleMemberOffset(param) + ParticleMemberOffset(member));
    return b.Add(MakeClassField<M>(group, name, offset));
}

constexpr const char* kParticleValueText = "Fixed value of the effect parameter.";
constexpr const char* kParticleValueTextShort = "Fixed value of the effect parameter";

// The editor settings of an angle in a group.
FieldDeclaration& AngleSettings(FieldDeclaration& field, bool angle) {
    // The field is often a temporary of the registering expression, and the reference returned is
    // to that same object: use it within the full expression, never keep it.
    if (angle)
        field.Precision(2).Step(1.0f).Flags(FIELDFLAG_RADIANS);
    return field;
}

// One parameter group in the order "Value", "Min", "Max", ["Use Curve"],
// "Use Random", "Proportional Random".
template <class C, class P>
void ParamGroup(ClassBuilder<C>& b, const char* group, P SEmitterDesc::*param, const char* valueText,
                bool angle = false) {
    // The labels of this group are also the names ApplyGroupRule hides and shows, and "Use Random"
    // is what the OnPropertyChanged handlers test for. A label changed here has to change there
    // too.
    AngleSettings(ParamField(b, group, "Value", param, &P::value).Desc(valueText), angle);
    AngleSettings(ParamField(b, group, "Min", param, &P::minimum).Desc("Lower bound of the random value."), angle);
    AngleSettings(ParamField(b, group, "Max", param, &P::maximum).Desc("Upper bound of the random value."), angle);
    // Decided at compile time: a parameter type without a useCurve member gets no "Use Curve"
    // field, and the same template still compiles for it.
    if constexpr (requires { &P::useCurve; })
        ParamField(b, group, "Use Curve", param, &P::useCurve)
            .Desc("Use curves to determine the value for each particle over time.");
    ParamField(b, group, "Use Random", param, &P::useRandom).Desc("Use randomized values for each particle.");
    ParamField(b, group, "Proportional Random", param, &P::proportionalRandom)
        .Desc("Constrain proportions on randomization.");
}

// Copies one mirrored field (or a whole group) of a description.
struct SDescCopy {
    // Compared with the property's group exactly; empty for a property outside any group.
    const char* group;
    // Empty: every member of the group.
    const char* name;
    // A plain function pointer, so the table entries have to be lambdas without captures.
    void (*copy)(const SEmitterDesc& from, SEmitterDesc& to);
};

// The emitter's share of the description. It has no member in common with kParticleCopies, which
// lets an emitter and its template write the same entry without overwriting each other. A new
// emitter property needs a row here, or neither pushes, pulls nor edits carry it.
const SDescCopy kEmitterCopies[] = {
    {"", "Texture", [](const SEmitterDesc& f, SEmitterDesc& t) { t.texture = f.texture; }},
    {"", "Position", [](const SEmitterDesc& f, SEmitterDesc& t) { t.position = f.position; }},
    {"", "Rotation", [](const SEmitterDesc& f, SEmitterDesc& t) { t.rotation = f.rotation; }},
    {"", "World Space", [](const SEmitterDesc& f, SEmitterDesc& t) { t.worldSpace = f.worldSpace; }},
    {"", "Alpha Blend Mode", [](const SEmitterDesc& f, SEmitterDesc& t) { t.alphaBlendMode = f.alphaBlendMode; }},
    {"", "Initial Direction Type",
     [](const SEmitterDesc& f, SEmitterDesc& t) { t.initialDirectionType = f.initialDirectionType; }},
    {"", "Shape", [](const SEmitterDesc& f, SEmitterDesc& t) { t.shape = f.shape; }},
    {"", "Max Particles", [](const SEmitterDesc& f, SEmitterDesc& t) { t.maxParticles = f.maxParticles; }},
    {"", "Particle Frequency",
     [](const SEmitterDesc& f, SEmitterDesc& t) { t.particleFrequency = f.particleFrequency; }},
    {"", "Start Offset", [](const SEmitterDesc& f, SEmitterDesc& t) { t.startOffset = f.startOffset; }},
    {"", "Duration", [](const SEmitterDesc& f, SEmitterDesc& t) { t.duration = f.duration; }},
    {"", "Emit On Edge", [](const SEmitterDesc& f, SEmitterDesc& t) { t.emitOnEdge = f.emitOnEdge; }},
    {"", "Field Size", [](const SEmitterDesc& f, SEmitterDesc& t) { t.fieldSize = f.fieldSize; }},
    {"Initial Speed", "", [](const SEmitterDesc& f, SEmitterDesc& t) { t.initialSpeed = f.initialSpeed; }},
    {"Initial Direction", "", [](const SEmitterDesc& f, SEmitterDesc& t) { t.initialDirection = f.initialDirection; }},
};

// The template's share. Its rows are whole groups, so an edit of "Size" / "Min" copies all of the
// size parameter, its curve pointers included. The copied pointers share the curve objects; no
// curve is duplicated.
const SDescCopy kParticleCopies[] = {
    {"Color", "", [](const SEmitterDesc& f, SEmitterDesc& t) { t.particleColor = f.particleColor; }},
    {"Size", "", [](const SEmitterDesc& f, SEmitterDesc& t) { t.size = f.size; }},
    {"Rotation Speed", "", [](const SEmitterDesc& f, SEmitterDesc& t) { t.rotationSpeed = f.rotationSpeed; }},
    {"Gravity", "", [](const SEmitterDesc& f, SEmitterDesc& t) { t.gravity = f.gravity; }},
    {"Dump Force", "",
     [](const SEmitterDesc& f, SEmitterDesc& t) {
         t.dumpForce = f.dumpForce;
         // "Per Axis" is registered in the "Dump Force" group but lives beside the parameter in
         // the description, so the group's row has to carry it as well.
         t.perAxis = f.perAxis;
     }},
    {"Life Time", "", [](const SEmitterDesc& f, SEmitterDesc& t) { t.lifeTime = f.lifeTime; }},
};

// Runs the whole table in one direction. Members without a row keep what the target held, so a
// push from an emitter leaves the template's values in the entry alone.
template <size_t N>
void CopyAll(const SDescCopy (&table)[N], const SEmitterDesc& from, SEmitterDesc& to) {
    for (const SDescCopy& entry : table)
        entry.copy(from, to);
}

// Copies the entry the property names; false when it names none.
template <size_t N>
bool CopyNamed(const SDescCopy (&table)[N], const std::string& group, const std::string& name, const SEmitterDesc& from,
               SEmitterDesc& to) {
    for (const SDescCopy& entry : table) {
        // A row with an empty name takes any property of its group, the others need both to match.
        // Group "Initial Speed" with name "Max" finds the row of the whole parameter; an empty
        // group with "Rotation" finds the single member.
        if (group == entry.group && (*entry.name == '\0' || name == entry.name)) {
            entry.copy(from, to);
            return true;
        }
    }
    return false;
}

// The curve parameters of a template, in order.
struct SCurveParam {
    // Both the parameter's public name in the curve calls and its property group.
    const char* name;
    // The number of pointers that may be read or written from what slots returns; it must not
    // exceed the length of the member array behind it.
    int count;
    // Gives the first curve pointer inside the description passed in, valid only as long as that
    // description stays where it is.
    std::shared_ptr<ICurve>* (*slots)(SEmitterDesc& desc);
};

// The row order is the index order of GetParamCurveName. "Rotation Speed" has a single pointer
// instead of an array, so its address serves as an array of one.
const SCurveParam kCurveParams[] = {
    {"Color", 4, [](SEmitterDesc& d) { return d.particleColor.curves; }},
    {"Size", 2, [](SEmitterDesc& d) { return d.size.curves; }},
    {"Rotation Speed", 1, [](SEmitterDesc& d) { return &d.rotationSpeed.curve; }},
    {"Gravity", 2, [](SEmitterDesc& d) { return d.gravity.curves; }},
    {"Dump Force", 2, [](SEmitterDesc& d) { return d.dumpForce.curves; }},
};

// Exact match of the name. The result points into the static table and needs no release; null
// means that the parameter has no curves.
const SCurveParam* FindCurveParam(const std::string& name) {
    for (const SCurveParam& param : kCurveParams)
        if (name == param.name)
            return &param;
    return nullptr;
}

// Always writes every slot of the parameter. For "Color" with two curves given, slots 0 and 1 take
// them and slots 2 and 3 become null; curves beyond the count are ignored.
void StoreCurves(const SCurveParam& param, SEmitterDesc& desc, const std::vector<std::shared_ptr<ICurve>>& curves) {
    std::shared_ptr<ICurve>* slots = param.slots(desc);
    for (int i = 0; i < param.count; ++i)
        slots[i] = static_cast<size_t>(i) < curves.size() ? curves[static_cast<size_t>(i)] : nullptr;
}

// An object without a hierarchy counts as not torn down, so removing a child from such a system
// still edits the effect.
bool IsTornDown(const CHierarchyObject& object) {
    std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    return hierarchy && hierarchy->IsTearingDown();
}

} // namespace
} // namespace ParticleSystemCpp

using namespace ParticleSystemCpp;

// --- registration -------------------------------------------------------------------------

ORVEX_REGISTER_CLASS(CParticleSystem, 24) {
    using C = CParticleSystem;
    // These names are compared as text in CParticleSystem::OnPropertyChanged to decide what is
    // bounded and written into the effect.
    b.Field("Offset Start Time", &C::m_offsetStartTime)
        .Desc("Delay start of the particle system by a specific time offset.");
    b.Field("Particles GenMap", &C::m_genMapName)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter("")
        .Desc("Hitmap(GenMap) that will be used to generate particle positions");
    b.Field("Particles GenMap size", &C::m_genMapSize).Desc("Size of GenMap");
}

// The help texts are Windows-1250 bytes.
ORVEX_REGISTER_CLASS(CEmitter2D, 8) {
    using D = SEmitterDesc;
    // Group and name together are the key by which CopyNamed finds the row in kEmitterCopies. A
    // field renamed here alone would still show in the editor, but its edits would no longer reach
    // the effect.
    DescField(b, "", "Position", &D::position).Precision(0).Step(1.0f).Desc("Pozycja");
    DescField(b, "", "Rotation", &D::rotation).Precision(2).Step(0.01f).Flags(FIELDFLAG_RADIANS).Desc("Rotacja");
    DescField(b, "", "Max Particles", &D::maxParticles).Desc("Maksymalna ilo\x9C\xE6 cz\xB9steczek");
    // The literal is split because a hex escape takes in every hex digit after it: the "c" that
    // follows would become part of the escape. The other split texts below are split for the same
    // reason; a following letter such as "w" or "s" ends the escape by itself.
    DescField(b, "", "Start Offset", &D::startOffset)
        .Desc("Offset rozpocz\xEA"
              "cia");
    DescField(b, "", "Particle Frequency", &D::particleFrequency).Desc("Ilo\x9C\xE6 cz\xB9steczek na sekund\xEA");
    DescField(b, "", "Texture", &D::texture)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter("PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; LORQ image (*.lorqimage);;All image formats (*.dds "
                "*.jpg *.jpeg *.png)")
        .Desc("Tekstura");
    DescField(b, "", "Duration", &D::duration).Desc("Czas trwania");
    DescField(b, "", "World Space", &D::worldSpace).Desc("Cz\xB9steczki w koordynatach \x9Cwiata");
    DescField(b, "", "Initial Direction Type", &D::initialDirectionType)
        .Flags(0x40)
        .Extra(0)
        .Desc("Kierunek pocz\xB9tkowej pr\xEA"
              "dko\x9C"
              "ci");
    ParamGroup(b, "Initial Speed", &D::initialSpeed, kParticleValueTextShort);
    ParamGroup(b, "Initial Direction", &D::initialDirection, kParticleValueText, true);
    DescField(b, "", "Shape", &D::shape).Flags(0x40).Extra(0).Desc("Kszta\xB3t emitera");
    DescField(b, "", "Field Size", &D::fieldSize).Desc("Rozmiar pola emitera");
    DescField(b, "", "Emit On Edge", &D::emitOnEdge)
        .Desc("Tworzenie cz\xB9steczek tylko na kraw\xEA"
              "dzie obszaru");
    DescField(b, "", "Alpha Blend Mode", &D::alphaBlendMode).Flags(0x40).Extra(0).Desc("Tryb blendingu");
}

// The group names here have to match those in kParticleCopies, in kCurveParams for the parameters
// with curves, and in CParticle2D::UpdateEditorState.
ORVEX_REGISTER_CLASS(CParticle2D, 8) {
    using D = SEmitterDesc;
    ParamGroup(b, "Color", &D::particleColor, kParticleValueText);
    ParamGroup(b, "Size", &D::size, kParticleValueText);
    ParamGroup(b, "Rotation Speed", &D::rotationSpeed, kParticleValueText);
    ParamGroup(b, "Gravity", &D::gravity, kParticleValueText);
    ParamGroup(b, "Dump Force", &D::dumpForce, kParticleValueText);
    DescField(b, "Dump Force", "Per Axis", &D::perAxis).Desc("Define damping force separately for every axis.");
    ParamGroup(b, "Life Time", &D::lifeTime, kParticleValueTextShort);
}

// --- the particle system ---------------------------------------------------------------------

void CParticleSystem::LinkEffect(const std::shared_ptr<CEffectInstance2D>& effect) {
    // A null effect unlinks the system; the scene objects keep their own values in m_fields.
    m_effect = effect;
    if (!effect)
        return;
    // Exactly one description per child, whatever the entry held before.
    effect->GetEmitters().assign(static_cast<size_t>(GetChildCount()), SEmitterDesc());
    // The assign above has replaced all entries, so pointers obtained earlier from GetDesc are no
    // longer valid.
    effect->RaiseVersion();
    WritePropertiesInto(*effect);
    // Every child has an entry, even one that is no emitter: its entry stays at the defaults,
    // which keeps the indices of the later emitters right.
    for (int i = 0; i < GetChildCount(); ++i) {
        auto emitter = SceneCast<CEmitter2D>(GetChild(i));
        if (!emitter)
            continue;
        // The emitter's part first, then the templates', into the same entry. With several
        // templates under one emitter each overwrites the one before, so the last one's values
        // stand.
        emitter->PushToDesc();
        for (int j = 0; j < emitter->GetChildCount(); ++j)
            if (auto particle = SceneCast<CParticle2D>(emitter->GetChild(j)))
                particle->PushToDesc();
    }
}

void CParticleSystem::RaiseVersion() {
    if (std::shared_ptr<CEffectInstance2D> effect = GetEffect())
        effect->RaiseVersion();
}

// Writes all three properties together, whichever of them changed. It does not raise the version;
// the callers do that.
void CParticleSystem::WritePropertiesInto(CEffectInstance2D& effect) const {
    effect.SetStartOffset(m_offsetStartTime);
    effect.SetGenMapName(m_genMapName);
    effect.SetGenMapSize(m_genMapSize);
}

void CParticleSystem::BoundOffsetStartTime() {
    // Corrects the object's own value, so it has to run before WritePropertiesInto hands that
    // value to the effect. A NaN compares unequal to everything and therefore never passes the
    // check below as already in bounds.
    const float bounded = SEffectFileLimits::BoundStartOffset(m_offsetStartTime);
    if (bounded == m_offsetStartTime)
        return;
    LogWarning("Particle system \"%s\": \"Offset Start Time\" %g is out of bounds; %g is used",
               CHierarchyObject::GetName().c_str(), double(m_offsetStartTime), double(bounded));
    m_offsetStartTime = bounded;
}

void CParticleSystem::OnLoaded() {
    CHierarchyRoot::OnLoaded();
    // Has to come before LinkEffect, which copies the offset into the effect.
    BoundOffsetStartTime();
    // An entry in the middle of being loaded takes precedence; the lookup by the system's name is
    // made only when there is none. If neither gives an effect, LinkEffect gets null and the
    // system stays unlinked.
    std::shared_ptr<CEffectInstance2D> effect = CEffectManager::GetEntryBeingLoaded();
    if (!effect) {
        if (std::shared_ptr<CEffectManager> cache = CEffectManager::GetInstance())
            effect = cache->GetEffect(CHierarchyObject::GetName(), false);
    }
    LinkEffect(effect);
}

// Here the values flow the other way: a system that already has an effect takes the effect's
// offset and GenMap settings over its own.
void CParticleSystem::OnCreatedInHierarchy(bool loadedFromFile) {
    CHierarchyRoot::OnCreatedInHierarchy(loadedFromFile);
    if (std::shared_ptr<CEffectInstance2D> effect = GetEffect()) {
        m_offsetStartTime = effect->GetStartOffset();
        m_genMapName = effect->GetGenMapName();
        m_genMapSize = effect->GetGenMapSize();
    }
}

// The new entry goes to the end of the list with default values, matching a child appended last.
void CParticleSystem::AddChild(const std::shared_ptr<IHierarchyObject>& child) {
    CHierarchyRoot::AddChild(child);
    if (std::shared_ptr<CEffectInstance2D> effect = GetEffect()) {
        effect->GetEmitters().emplace_back();
        effect->RaiseVersion();
    }
}

void CParticleSystem::RemoveChildAt(int index) {
    // Taken before the base call, which changes the child count: with three children, index 2 is
    // valid now but would look out of range afterwards.
    const bool present = index >= 0 && index < GetChildCount();
    CHierarchyRoot::RemoveChildAt(index);
    std::shared_ptr<CEffectInstance2D> effect = GetEffect();
    // While the hierarchy is being torn down its children go too, but the effect must keep its
    // descriptions; without this test, closing the scene would strip the effect of its emitters
    // one by one.
    if (!present || !effect || IsTornDown(*this))
        return;
    std::vector<SEmitterDesc>& emitters = effect->GetEmitters();
    if (static_cast<size_t>(index) < emitters.size())
        emitters.erase(emitters.begin() + index);
    effect->RaiseVersion();
}

bool CParticleSystem::MoveChildUp(const std::shared_ptr<IHierarchyObject>& child) {
    // The old index has to be read before the base class moves the child; FollowMove reads the new
    // one afterwards.
    const int from = GetChildIndex(child);
    if (!CHierarchyRoot::MoveChildUp(child))
        return false;
    FollowMove(from, child);
    return true;
}

bool CParticleSystem::MoveChildDown(const std::shared_ptr<IHierarchyObject>& child) {
    const int from = GetChildIndex(child);
    if (!CHierarchyRoot::MoveChildDown(child))
        return false;
    FollowMove(from, child);
    return true;
}

// Repeats a child's move on the emitter list. It runs after the base class has moved the child, so
// the child's present index is the target.
void CParticleSystem::FollowMove(int from, const std::shared_ptr<IHierarchyObject>& child) {
    std::shared_ptr<CEffectInstance2D> effect = GetEffect();
    if (!effect)
        return;
    std::vector<SEmitterDesc>& emitters = effect->GetEmitters();
    const int to = GetChildIndex(child);
    const int size = static_cast<int>(emitters.size());
    // Indices outside the list, or a child that did not change place, leave the entries as they
    // are; the version is raised all the same.
    if (from >= 0 && to >= 0 && from < size && to < size && from != to) {
        SEmitterDesc moved = std::move(emitters[static_cast<size_t>(from)]);
        // The target index holds for the list without the moved entry, so erase comes before
        // insert. Moving A down in A, B, C (0 to 1) leaves B, C and inserts at 1: B, A, C. Moving
        // C up (2 to 1) leaves A, B and gives A, C, B.
        emitters.erase(emitters.begin() + from);
        emitters.insert(emitters.begin() + to, std::move(moved));
    }
    effect->RaiseVersion();
}

void CParticleSystem::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CHierarchyRoot::OnPropertyChanged(property);
    // Bounded before anything is written below, so the effect never receives the raw number of
    // this edit.
    if (property && property->GetName() == "Offset Start Time")
        BoundOffsetStartTime();
    std::shared_ptr<CEffectInstance2D> effect = GetEffect();
    if (!effect || !property)
        return;
    const std::string name = property->GetName();
    if (name == "Offset Start Time" || name == "Particles GenMap" || name == "Particles GenMap size")
        WritePropertiesInto(*effect);
    // Raised for any property of the system, also for one that is not written into the effect.
    effect->RaiseVersion();
}

// --- emitters and templates: shared --------------------------------------------------------

bool CParticleObjectBase::IsEditorHidden(const std::string& group, const std::string& name) const {
    // A property never given a state counts as visible, and an entry may also hold false, so both
    // the presence and the value are tested.
    auto found = m_hidden.find(group + "/" + name);
    return found != m_hidden.end() && found->second;
}

void CParticleObjectBase::SetEditorHidden(const std::string& group, const std::string& name, bool hidden) {
    // The state is recorded even when no such property is found, so IsEditorHidden answers in
    // either case. The key is "Size/Min" for a grouped property and "/Shape" for one without a
    // group.
    m_hidden[group + "/" + name] = hidden;
    if (std::shared_ptr<IProperty> property = FindProperty(name, group))
        property->SetHidden(hidden);
}

// Shows either the fixed value or the random range, never both. For "Size" with random on, "Min",
// "Max" and "Proportional Random" show and "Value" hides. A group of one component never shows
// "Proportional Random", as it has no proportions to keep.
void CParticleObjectBase::ApplyGroupRule(const std::string& group, bool useRandom, bool vectorGroup, bool shown) {
    if (!shown) {
        for (const char* name : {"Value", "Min", "Max", "Use Random", "Proportional Random"})
            SetEditorHidden(group, name, true);
        return;
    }
    SetEditorHidden(group, "Use Random", false);
    SetEditorHidden(group, "Value", useRandom);
    SetEditorHidden(group, "Min", !useRandom);
    SetEditorHidden(group, "Max", !useRandom);
    SetEditorHidden(group, "Proportional Random", !(vectorGroup && useRandom));
}

void CParticleObjectBase::CreateMissingCurves() {
    ILorq* root = GetEngineInterface();
    // Without an engine interface or a curve manager nothing is created and the parameters stay as
    // they are.
    std::shared_ptr<ICurveManager> manager = root ? root->GetCurveManager() : nullptr;
    if (!manager)
        return;
    for (int i = 0; i < GetParamCurveCount(); ++i) {
        const std::string name = GetParamCurveName(i);
        // A copy of the pointers: filling the gaps changes nothing in the parameter until
        // SetParamCurves stores the list.
        std::vector<std::shared_ptr<ICurve>> curves = GetParamCurves(name);
        bool added = false;
        // Only empty slots are filled. A "Color" with just its red curve set keeps that one and
        // gets three new ones.
        for (std::shared_ptr<ICurve>& curve : curves) {
            if (curve)
                continue;
            curve = manager->CreateCurve("", "", CURVE_TYPE_CATMULL_ROM);
            if (curve)
                curve->AddPoint(vec2{0.0f, 0.0f});
            added = true;
        }
        // A parameter that was already complete is not stored again, so the effect's version is
        // not raised for it.
        if (added)
            SetParamCurves(name, curves);
    }
}

// --- emitters ---------------------------------------------------------------------------------

SEmitterDesc* CEmitter2D::GetDesc(std::shared_ptr<CEffectInstance2D>& holder) const {
    // Finds the entry by the emitter's present index among its siblings. The holder keeps the
    // effect alive while the caller uses the pointer, which stays valid only until the emitter
    // list changes. Callers have to test the returned pointer, not the holder: the holder can be
    // set although no entry was found.
    holder.reset();
    auto system = SceneCast<CParticleSystem>(GetParent());
    if (!system)
        return nullptr;
    holder = system->GetEffect();
    if (!holder)
        return nullptr;
    const int index = system->GetChildIndex(GetSelfObject());
    std::vector<SEmitterDesc>& emitters = holder->GetEmitters();
    // The child list and the entry list can differ in length for a moment, as in AddChild between
    // the base call and the new entry.
    if (index < 0 || static_cast<size_t>(index) >= emitters.size())
        return nullptr;
    return &emitters[static_cast<size_t>(index)];
}

// Without an entry this does nothing and the values wait in m_fields; LinkEffect pushes them once
// the system gets its effect. The version is left to the caller.
void CEmitter2D::PushToDesc() {
    std::shared_ptr<CEffectInstance2D> holder;
    if (SEmitterDesc* desc = GetDesc(holder))
        CopyAll(kEmitterCopies, m_fields, *desc);
}

void CEmitter2D::PullFromDesc() {
    std::shared_ptr<CEffectInstance2D> holder;
    if (SEmitterDesc* desc = GetDesc(holder))
        CopyAll(kEmitterCopies, *desc, m_fields);
}

void CEmitter2D::UpdateEditorState() {
    const bool shaped = m_fields.shape != EMITTER_SHAPE_POINT;
    // A point gives no offset to aim along, and EffectMakeParticle takes the fixed direction for
    // it whatever the type says, so the choice of type is hidden.
    SetEditorHidden("", "Initial Direction Type", !shaped);
    ApplyGroupRule("Initial Speed", m_fields.initialSpeed.useRandom, false);
    ApplyGroupRule("Initial Direction", m_fields.initialDirection.useRandom, false,
                   shaped && m_fields.initialDirectionType == INITIAL_DIRECTION_FIXED);
}

void CEmitter2D::OnLoaded() {
    CParticleObjectBase::OnLoaded();
    // A hierarchy file may claim any count or rate: what lies beyond the
    // binary file's bounds is brought to them, with a log line.
    using Limits = SEffectFileLimits;
    if (m_fields.maxParticles < 0 || m_fields.maxParticles > Limits::kMaxParticles) {
        // A count of -5 becomes 0, one above the limit becomes the limit.
        const int32_t bounded = std::clamp(m_fields.maxParticles, 0, Limits::kMaxParticles);
        LogWarning("Emitter \"%s\": \"Max Particles\" %d is out of bounds; %d is used",
                   CHierarchyObject::GetName().c_str(), m_fields.maxParticles, bounded);
        m_fields.maxParticles = bounded;
    }
    // Written as a negated range so that a NaN, which fails every comparison, is caught too. It
    // then fails the test for too large as well and becomes 0, like a negative rate; positive
    // infinity becomes the maximum.
    if (!(m_fields.particleFrequency >= 0.0f && m_fields.particleFrequency <= Limits::kMaxFrequency)) {
        const float bounded = m_fields.particleFrequency > Limits::kMaxFrequency ? Limits::kMaxFrequency : 0.0f;
        LogWarning("Emitter \"%s\": \"Particle Frequency\" %g is out of bounds; %g is used",
                   CHierarchyObject::GetName().c_str(), double(m_fields.particleFrequency), double(bounded));
        m_fields.particleFrequency = bounded;
    }
    if (const float bounded = SEffectFileLimits::BoundStartOffset(m_fields.startOffset);
        !(bounded == m_fields.startOffset)) {
        LogWarning("Emitter \"%s\": \"Start Offset\" %g is out of bounds; %g is used",
                   CHierarchyObject::GetName().c_str(), double(m_fields.startOffset), double(bounded));
        m_fields.startOffset = bounded;
    }
    // Only after the bounds above, so that the entry receives the corrected values.
    PushToDesc();
    UpdateEditorState();
}

// Under a linked system the entry at the emitter's index overrides the emitter's own values.
// Without a parent or an entry the pull does nothing and the values stay.
void CEmitter2D::SetParent(const std::shared_ptr<IHierarchyObject>& parent) {
    CParticleObjectBase::SetParent(parent);
    PullFromDesc();
}

bool CEmitter2D::SetName(const std::string& name) {
    // The children are renamed only if the emitter's own renaming succeeds, so that templates keep
    // bearing the emitter's name.
    if (!CParticleObjectBase::SetName(name))
        return false;
    for (int i = 0; i < GetChildCount(); ++i)
        if (std::shared_ptr<IHierarchyObject> child = GetChild(i))
            child->SetName(name);
    return true;
}

void CEmitter2D::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CParticleObjectBase::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string name = property->GetName();
    // Only the name is compared, so "Use Random" of either parameter group refreshes the
    // visibility. This runs before the entry is looked up, and so works for an unlinked emitter
    // too.
    if (name == "Initial Direction Type" || name == "Shape" || name == "Use Random")
        UpdateEditorState();
    std::shared_ptr<CEffectInstance2D> holder;
    SEmitterDesc* desc = GetDesc(holder);
    if (!desc)
        return;
    // A property without a row, such as one of the base class, copies nothing; the version is
    // raised regardless.
    CopyNamed(kEmitterCopies, property->GetGroup(), name, m_fields, *desc);
    holder->RaiseVersion();
}

// --- particle templates -----------------------------------------------------------------------

SEmitterDesc* CParticle2D::GetDesc(std::shared_ptr<CEffectInstance2D>& holder) const {
    holder.reset();
    auto emitter = SceneCast<CEmitter2D>(GetParent());
    // A template has no entry of its own: it shares its parent emitter's and fills the other part
    // of it.
    return emitter ? emitter->GetDesc(holder) : nullptr;
}

void CParticle2D::PushToDesc() {
    std::shared_ptr<CEffectInstance2D> holder;
    if (SEmitterDesc* desc = GetDesc(holder))
        CopyAll(kParticleCopies, m_fields, *desc);
}

void CParticle2D::PullFromDesc() {
    std::shared_ptr<CEffectInstance2D> holder;
    if (SEmitterDesc* desc = GetDesc(holder))
        CopyAll(kParticleCopies, *desc, m_fields);
}

void CParticle2D::UpdateEditorState() {
    ApplyGroupRule("Color", m_fields.particleColor.useRandom, true);
    ApplyGroupRule("Size", m_fields.size.useRandom, true);
    ApplyGroupRule("Rotation Speed", m_fields.rotationSpeed.useRandom, false);
    ApplyGroupRule("Gravity", m_fields.gravity.useRandom, true);
    ApplyGroupRule("Dump Force", m_fields.dumpForce.useRandom, true);
    ApplyGroupRule("Life Time", m_fields.lifeTime.useRandom, false);
}

int CParticle2D::GetParamCurveCount() const { return static_cast<int>(std::size(kCurveParams)); }

std::string CParticle2D::GetParamCurveName(int index) const {
    // Any index outside the table, -1 or 5 for its five rows, gives an empty name, which
    // FindCurveParam in turn does not find.
    return index >= 0 && index < GetParamCurveCount() ? kCurveParams[index].name : std::string();
}

std::vector<std::shared_ptr<ICurve>> CParticle2D::GetParamCurves(const std::string& name) {
    const SCurveParam* param = FindCurveParam(name);
    if (!param)
        return {};
    std::shared_ptr<CEffectInstance2D> holder;
    SEmitterDesc* desc = GetDesc(holder);
    // The effect's entry is preferred; the template's own fields answer only while it is not
    // linked.
    std::shared_ptr<ICurve>* slots = param->slots(desc ? *desc : m_fields);
    return std::vector<std::shared_ptr<ICurve>>(slots, slots + param->count);
}

void CParticle2D::SetParamCurves(const std::string& name, const std::vector<std::shared_ptr<ICurve>>& curves) {
    const SCurveParam* param = FindCurveParam(name);
    if (!param)
        return;
    // Stored in m_fields as well as in the entry: a later edit of, say, "Size" / "Min" copies the
    // whole parameter from m_fields, and would put back the old curves if only the entry had the
    // new ones.
    StoreCurves(*param, m_fields, curves);
    std::shared_ptr<CEffectInstance2D> holder;
    if (SEmitterDesc* desc = GetDesc(holder)) {
        StoreCurves(*param, *desc, curves);
        // Brings all template parameters from the entry, not just the one whose curves were set.
        PullFromDesc();
        holder->RaiseVersion();
    }
}

void CParticle2D::OnLoaded() {
    CParticleObjectBase::OnLoaded();
    PushToDesc();
    UpdateEditorState();
}

void CParticle2D::OnCreatedInHierarchy(bool loadedFromFile) {
    CParticleObjectBase::OnCreatedInHierarchy(loadedFromFile);
    // A newly made template may get its parent later; the flag tells SetParent to take the name
    // then. One loaded from a file keeps its stored name unless it already has an emitter as
    // parent here.
    m_takeParentName = !loadedFromFile;
    if (auto emitter = SceneCast<CEmitter2D>(GetParent())) {
        m_takeParentName = false;
        SetName(emitter->GetName());
    }
}

void CParticle2D::SetParent(const std::shared_ptr<IHierarchyObject>& parent) {
    CParticleObjectBase::SetParent(parent);
    if (m_takeParentName) {
        if (auto emitter = SceneCast<CEmitter2D>(parent)) {
            // Cleared first, so the name is taken over only once; moving the template to another
            // emitter later does not rename it.
            m_takeParentName = false;
            SetName(emitter->GetName());
        }
    }
    PullFromDesc();
}

void CParticle2D::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CParticleObjectBase::OnPropertyChanged(property);
    if (!property)
        return;
    if (property->GetName() == "Use Random")
        UpdateEditorState();
    std::shared_ptr<CEffectInstance2D> holder;
    SEmitterDesc* desc = GetDesc(holder);
    if (!desc)
        return;
    // The group picks the row, as every row of this table stands for a whole group.
    CopyNamed(kParticleCopies, property->GetGroup(), property->GetName(), m_fields, *desc);
    holder->RaiseVersion();
}

} // namespace Orvex
