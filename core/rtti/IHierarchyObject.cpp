// Do-nothing defaults of the scene-object operations; the scene-object
// classes give them their meaning.
#include "core/rtti/IHierarchyObject.h"

namespace Orvex {

bool IHierarchyObject::SetName(const std::string& name) { return false; }
// Empty rather than composed from GetParent, so an object that keeps this default contributes no
// path text.
std::string IHierarchyObject::GetFullName() const { return std::string(); }
std::shared_ptr<ISchema> IHierarchyObject::GetSchema() { return nullptr; }
// Null ends a walk up the tree: an object that keeps this default looks like a root.
std::shared_ptr<IHierarchyObject> IHierarchyObject::GetParent() const { return nullptr; }
int IHierarchyObject::GetChildCount() const { return 0; }
std::shared_ptr<IHierarchyObject> IHierarchyObject::FindChild(const std::string& name) const { return nullptr; }
// Null for every index, in line with GetChildCount's 0; a loop bounded by that count never gets
// here.
std::shared_ptr<IHierarchyObject> IHierarchyObject::GetChild(int index) const { return nullptr; }
// 0 is also the index of a first child, so this result alone does not show that child belongs to
// the object.
int IHierarchyObject::GetChildIndex(const std::shared_ptr<IHierarchyObject>& child) const { return 0; }
// False for a null object too, even though GetParent answers null: having no parent does not make
// null the parent.
bool IHierarchyObject::IsParent(const std::shared_ptr<IHierarchyObject>& object) const { return false; }
bool IHierarchyObject::IsAncestor(const std::shared_ptr<IHierarchyObject>& object) const { return false; }
// Null, not an empty collection, and the object itself is not gathered either; callers test the
// pointer before walking the result.
std::shared_ptr<IHierarchyObjectCollection> IHierarchyObject::CollectChildren(
    const std::shared_ptr<CClassTypeInfo>& cls) {
    return nullptr;
}
bool IHierarchyObject::MoveUp() { return false; }
bool IHierarchyObject::MoveDown() { return false; }

std::string IHierarchyObject::GetDisplayName() const { return std::string(); }
// Leaves remaining unwritten, so a caller that reads it after a false answer sees the value it
// passed in.
bool IHierarchyObject::IsAnimating(float& remaining) { return false; }
void IHierarchyObject::FinishAnimations() {}
std::shared_ptr<IHierarchyObject> IHierarchyObject::CreateChild(const std::string& objectName,
                                                                const std::string& className) {
    return nullptr;
}
// False tells the caller that nothing moved; parent and keepWorldPosition are not looked at.
bool IHierarchyObject::MoveToParent(const std::shared_ptr<IHierarchyObject>& parent, bool keepWorldPosition) {
    return false;
}

// Any index is accepted, negative ones included, because nothing is looked up.
void IHierarchyObject::RemoveChildAt(int index) {}
void IHierarchyObject::RemoveChild(const std::shared_ptr<IHierarchyObject>& child) {}
bool IHierarchyObject::FireEventActions(const std::string& event) { return false; }
bool IHierarchyObject::IsPickable(const vec2& point) { return false; }
int IHierarchyObject::GetGfxObjectCount(int kind) const { return 0; }
// Null for every kind and index, matching the count of 0 from GetGfxObjectCount.
std::shared_ptr<CGfxObject> IHierarchyObject::GetGfxObject(int kind, int index) const { return nullptr; }
std::shared_ptr<CGfxObject> IHierarchyObject::CreateGfxItem(int kind) { return nullptr; }
void IHierarchyObject::RemoveGfxItem(const std::shared_ptr<CGfxObject>& item) {}
void IHierarchyObject::ReleaseGfxItems() {}
const Matrix4* IHierarchyObject::GetWorldMatrix() { return nullptr; }
void IHierarchyObject::RegisterMechanicsSound(const std::string& sound) {}
bool IHierarchyObject::PlayMechanicsSound(const std::string& sound) { return false; }
std::shared_ptr<CProject> IHierarchyObject::GetProject() const { return nullptr; }
std::shared_ptr<CZoomContent> IHierarchyObject::GetZoomContent() { return nullptr; }
bool IHierarchyObject::HasFlaggedProperty() { return false; }
void IHierarchyObject::AfterHierarchyActivated() {}
void IHierarchyObject::OnHierarchyActivated() {}
void IHierarchyObject::OnHierarchyDeactivated() {}
// Empty, so an override loses nothing by not calling it.
void IHierarchyObject::Update(float timeStep) {}
void IHierarchyObject::RefreshGraphics() {}
void IHierarchyObject::OnChildrenChanged() {}
bool IHierarchyObject::HasAttachFlag25() const { return false; }
bool IHierarchyObject::HasAttachFlag24() const { return false; }
// Leaves fonts as passed in, so entries gathered from earlier objects survive.
bool IHierarchyObject::CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                                        const std::string& extra) {
    return false;
}
// Drops the name without a sign, whereas SetName at least answers false.
void IHierarchyObject::SetNameSilently(const std::string& name) {}

} // namespace Orvex
