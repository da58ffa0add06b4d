// The scripting and service operations of scene objects: action lists of
// named events, condition lists, mechanics sounds, game events posted to the
// project, and the font queries.
#include "scene/hierarchy/HierarchyObject.h"

#include "core/engine/ProjectEventRecord.h"
#include "core/rtti/TypeInfo.h"
#include "game/logic/ActionLogic.h"
#include "game/logic/Condition.h"
#include "game/objects/ProjectMechanicsSounds.h"
#include "game/project/Project.h"
#include "game/project/ProjectAchievements.h"
#include "scene/hierarchy/IHierarchy.h"
#include "scene/scenarios/IFaderRegistry.h"

namespace Orvex {

namespace HierarchyObjectEventsFile {
namespace {

const char* const kEventsGroup = "Events";
const char* const kFontNameProperty = "Font Name";

} // namespace
} // namespace HierarchyObjectEventsFile

// The name must first resolve to a reflected field of the owner's class in the given group, and
// the children are then looked up under the field's own name. Without a type or such a field the
// list is empty, even when children of that name exist.
std::vector<std::shared_ptr<IHierarchyObject>> CollectFieldList(const IHierarchyObject& owner, const std::string& name,
                                                                const std::string& group) {
    const std::shared_ptr<CClassTypeInfo>& cls = owner.GetTypeInfo();
    std::shared_ptr<CClassField> field = cls ? cls->FindField(name, group) : nullptr;
    if (!field)
        return {};
    return CollectNamedObjects(owner, field->GetName());
}

// Joins two sources in a fixed order: first the children of the child called exactly name, then
// the owner's direct children called name plus an underscore and a suffix. For "OnClick", the
// children of "OnClick" come first and "OnClick_2" after them; "OnClicked" is not taken, and
// "OnClick" itself only serves as the holder.
std::vector<std::shared_ptr<IHierarchyObject>> CollectNamedObjects(const IHierarchyObject& owner,
                                                                   const std::string& name) {
    std::vector<std::shared_ptr<IHierarchyObject>> list;
    if (std::shared_ptr<IHierarchyObject> holder = owner.FindChild(name)) {
        for (int i = 0; i < holder->GetChildCount(); ++i) {
            if (std::shared_ptr<IHierarchyObject> element = holder->GetChild(i))
                list.push_back(element);
        }
    }
    const size_t length = name.size();
    for (int i = 0; i < owner.GetChildCount(); ++i) {
        std::shared_ptr<IHierarchyObject> child = owner.GetChild(i);
        if (!child)
            continue;
        const std::string childName = child->GetName();
        // The size test has to come first: it keeps the index at length inside the string. A name
        // that ends right at the underscore still matches.
        if (childName.size() > length && childName[length] == '_' && childName.compare(0, length, name) == 0)
            list.push_back(std::move(child));
    }
    return list;
}

// Runs through the whole list without stopping at the first success, so one action's result never
// keeps a later one from firing. The answer is true when at least one Fire returned true. Elements
// that are not actions are skipped.
bool CHierarchyObject::FireEventActions(const std::string& event) {
    std::vector<std::shared_ptr<IHierarchyObject>> list =
        CollectFieldList(*this, event, HierarchyObjectEventsFile::kEventsGroup);
    bool fired = false;
    // The list is a local copy holding shared pointers, so its elements stay alive and the loop
    // stays valid if an action changes the owner's children.
    for (size_t i = 0; i < list.size(); ++i) {
        if (std::shared_ptr<CActionLogic> action = SceneCast<CActionLogic>(list[i])) {
            if (action->Fire())
                fired = true;
        }
    }
    return fired;
}

// Checks conditions in list order and stops as soon as the answer is settled. With all false and
// results false, true, false, the second check returns true and the third condition is never
// asked.
bool CHierarchyObject::EvaluateConditions(const std::string& listName, bool all) {
    std::vector<std::shared_ptr<IHierarchyObject>> list = CollectFieldList(*this, listName, std::string());
    // An empty or unknown list counts as fulfilled in both modes. A list that has elements but no
    // conditions falls through to the end instead, giving true for all and false for any.
    if (list.empty())
        return true;
    for (const auto& element : list) {
        std::shared_ptr<CCondition> condition = SceneCast<CCondition>(element);
        if (!condition)
            continue;
        const bool holds = condition->Check();
        if (all && !holds)
            return false;
        if (!all && holds)
            return true;
    }
    // All held, or (any) none held.
    return all;
}

bool CHierarchyObject::PlayMechanicsSound(const std::string& sound) {
    std::shared_ptr<CProject> project = GetProject();
    // During fast-forward nothing is played, yet the caller is told true, as for a sound that
    // played. An object without a project goes on to play the sound.
    if (project && project->IsFastForwarding())
        return true;
    return CProject_MechanicsSounds::Play(sound);
}

void CHierarchyObject::RegisterMechanicsSound(const std::string& sound) {
    CProject_MechanicsSounds::RegisterSound(sound);
}

// The registry is the project itself, seen through another interface. The result is empty when the
// object has no project or its project does not implement IFaderRegistry.
std::shared_ptr<IFaderRegistry> FindFaderRegistry(const IHierarchyObject& object) {
    return std::dynamic_pointer_cast<IFaderRegistry>(object.GetProject());
}

// The posting methods below all end here. Without a project, or with a project that has no
// achievements object, the record is dropped silently; otherwise a version carrying the delay is
// queued.
void CHierarchyObject::PostProjectRecord(const SProjectEventRecord& record, float delay) {
    std::shared_ptr<CProject> project = GetProject();
    std::shared_ptr<CProject_Achievements> achievements = project ? project->GetAchievements() : nullptr;
    if (achievements)
        achievements->QueueGameEvent(WithPostingDelay(record, delay));
}

void CHierarchyObject::PostProjectEvent(int32_t kind, int32_t value, float delay) {
    // The record constructors take the value first and the kind last or before the target, unlike
    // the parameters of these methods. The arguments are all integers, so a swapped pair would
    // still compile.
    PostProjectRecord(SProjectEventRecord(value, kind), delay);
}

void CHierarchyObject::PostProjectEvent3(int32_t kind, int32_t extra, int32_t value, float delay) {
    PostProjectRecord(SProjectEventRecord(value, extra, kind), delay);
}

void CHierarchyObject::PostProjectEventTo(int32_t kind, int32_t value, const std::shared_ptr<IHierarchyObject>& target,
                                          float delay) {
    PostProjectRecord(SProjectEventRecord(value, kind, SceneCast<CHierarchyObject>(target)), delay);
}

// Appends at most one entry, the value of the first property called "Font Name", and reports
// whether it found one. Fonts already in the vector stay, and duplicates are not filtered out.
bool CHierarchyObject::CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                                        const std::string& extra) {
    for (int i = 0; i < GetPropertyCount(); ++i) {
        std::shared_ptr<IProperty> handle = GetProperty(i);
        if (handle && handle->GetName() == HierarchyObjectEventsFile::kFontNameProperty) {
            fonts.push_back(handle->GetStringValue());
            return true;
        }
    }
    return false;
}

// Pairs the object's one font with the value of each of its text properties, in property order. An
// object without a font property adds nothing, even if it has texts.
void CHierarchyObject::CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) {
    std::shared_ptr<IProperty> font = FindProperty(HierarchyObjectEventsFile::kFontNameProperty, std::string());
    if (!font)
        return;
    const std::string fontName = font->GetStringValue();
    for (int i = 0; i < GetPropertyCount(); ++i) {
        std::shared_ptr<IProperty> handle = GetProperty(i);
        if (handle && handle->IsText())
            texts.emplace_back(fontName, handle->GetStringValue());
    }
}

} // namespace Orvex
