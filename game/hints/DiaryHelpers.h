// Small helpers of the diary classes.
#pragma once

#include "core/rtti/IHierarchyObject.h"
#include "scene/hierarchy/IHierarchy.h"
#include "core/rtti/Property.h"
#include "core/rtti/RttiClass.h"

#include <memory>
#include <string>

namespace Orvex {

// The action lists a diary tab runs as its book reaches or leaves its ends.
namespace DiaryPageEvents {
inline constexpr const char* kFirstReached = "OnFirstPageReached";
inline constexpr const char* kLastReached = "OnLastPageReached";
inline constexpr const char* kFirstLeft = "OnFirstPageLeaved";
inline constexpr const char* kLastLeft = "OnLastPageLeaved";
} // namespace DiaryPageEvents

// The nearest ancestor of the object that is a T; empty when none is.
template <class T>
std::shared_ptr<T> FindAncestor(const IHierarchyObject& object) {
    for (std::shared_ptr<IHierarchyObject> parent = object.GetParent(); parent; parent = parent->GetParent())
        if (std::shared_ptr<T> found = RttiCast<T>(parent))
            return found;
    return nullptr;
}

// Whether the object's hierarchy is open for editing.
inline bool InEditorHierarchy(const IHierarchyObject& object) {
    std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

// Writes a bool property through the property interface, so that the
// change is handled like an edit; nothing when there is no such property.
inline void SetBoolProperty(CRttiClass& object, const std::string& name, bool value) {
    if (std::shared_ptr<IProperty> property = object.FindProperty(name, std::string()))
        property->SetBool(value);
}

} // namespace Orvex
