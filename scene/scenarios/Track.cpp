/*
 * Plays one track of a scenario: a clock runs over keys sorted by time and writes the value
 * between two neighbours to a property of a target object, or the track passes start, pause and
 * time on to child actions. Keys exist as child objects listed in m_keys or folded into m_store,
 * which the key getters ask first. Update moves the clock and reaches the property through
 * Interpolate and ApplyKey. Saving can fold the key objects away; writing a document lends them
 * out again for a while. The second class fires its keys instead of blending them.
 */
#include "scene/scenarios/Track.h"

#include "core/engine/Lorq.h"
#include "core/rtti/ChunkReader.h"
#include "core/rtti/ChunkWriter.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/FieldProperty.h"
#include "core/rtti/TypeInfo.h"
#include "core/rtti/Property.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/Action.h"
#include "scene/scenarios/Key.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/TrackData.h"

#include <algorithm>

namespace Orvex {

namespace TrackFile {
namespace {

// Inserts entry before the first live entry that starts later (equal times
// keep their insertion order); true when it went to the end.
template <class T, class A>
bool InsertByStart(std::vector<std::weak_ptr<T>, A>& list, const std::shared_ptr<T>& entry) {
    // Tracks mostly hold a few keys: room for them at the first, rather
    // than a list grown one step at a time.
    constexpr size_t kFirstRoom = 4;
    if (list.capacity() == 0)
        list.reserve(kFirstRoom);
    const float time = entry->GetTime();
    for (auto it = list.begin(); it != list.end(); ++it) {
        std::shared_ptr<T> other = it->lock();
        // The strict comparison puts an entry behind others of its own time: into starts 1, 2, 3 a
        // new 2 goes just before the 3. Expired entries are stepped over.
        if (other && other->GetTime() > time) {
            list.insert(it, entry);
            return false;
        }
    }
    // An empty list ends here too. AddChild answers the true result by setting m_unsorted, so the
    // next sorted look-up puts the list in order first.
    list.push_back(entry);
    return true;
}

// Erases that very entry; true when it was listed.
template <class T, class A>
bool EraseEntry(std::vector<std::weak_ptr<T>, A>& list, const T* entry) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        // The entry must not be null: an expired link also locks to null and would be taken for
        // it.
        if (it->lock().get() == entry) {
            list.erase(it);
            return true;
        }
    }
    return false;
}

// Stable sort of the live entries by key; the expired ones go last.
template <class T, class A, class Key>
void StableSortBy(std::vector<std::weak_ptr<T>, A>& list, Key key) {
    std::stable_sort(list.begin(), list.end(), [&key](const std::weak_ptr<T>& a, const std::weak_ptr<T>& b) {
        std::shared_ptr<T> left = a.lock();
        std::shared_ptr<T> right = b.lock();
        // Two expired entries compare as equal and a live one comes before an expired one. This
        // keeps the ordering consistent, which std::stable_sort requires.
        if (!left || !right)
            return left && !right;
        return key(*left) < key(*right);
    });
}

// Calls f with every live timed action of the track, in list order.
template <class F>
void ForEachAction(const CTrack& track, F f) {
    // The count is read again on each turn and the action is held while f runs, so f may remove an
    // action without the loop running past the end.
    for (unsigned i = 0; i < track.GetActionCount(); ++i) {
        if (std::shared_ptr<CAction> action = track.GetAction(i))
            f(*action);
    }
}

// The key's value from the store when there is one, else from the key
// object through its getter of that type.
template <class T>
bool ReadKeyOf(CTrack& track, const std::shared_ptr<CTrackData>& store, unsigned index, T& out,
               bool (CTrackData::*fromStore)(unsigned, T&) const, bool (CKey::*fromKey)(T&) const) {
    // A folded track has no key objects to ask, so the store's answer is final, a failure
    // included.
    if (store)
        return ((*store).*fromStore)(index, out);
    std::shared_ptr<CKey> key = track.GetKey(index);
    return key && ((*key).*fromKey)(out);
}

float EndTime(const CAction& action) { return action.GetTime() + action.GetDuration(); }
float StartTime(const CKey& key) { return key.GetTime(); }

} // namespace
} // namespace TrackFile

ORVEX_REGISTER_CLASS(CTrack, 0) {
    b.Field("Object", &CTrack::m_object)
        .Desc("Select an object which will have one of its properties animated by this Track.");
    b.Field("Property", &CTrack::m_property).Desc("The property which will have its value animated by this Track.");
}

ORVEX_REGISTER_CLASS(CFireActionsTrack, 0) {}

// --- entries ------------------------------------------------------------------------------------

unsigned CTrack::GetActionCount() const { return static_cast<unsigned>(m_actions.size()); }

std::shared_ptr<CAction> CTrack::GetAction(unsigned index) const {
    return index < m_actions.size() ? m_actions[index].lock() : nullptr;
}

std::shared_ptr<CAction> CTrack::GetLastAction() const { return m_actions.empty() ? nullptr : m_actions.back().lock(); }

std::shared_ptr<CHierarchyObject> CTrack::GetTarget() const { return m_object.lock(); }

// Expired links in m_keys are counted as well; KeyAt gives null for them.
unsigned CTrack::GetKeyCount() const { return m_store ? m_store->GetKeyCount() : static_cast<unsigned>(m_keys.size()); }

std::shared_ptr<CKey> CTrack::KeyAt(unsigned index) const {
    return index < m_keys.size() ? m_keys[index].lock() : nullptr;
}

std::shared_ptr<CKey> CTrack::GetKey(unsigned index) {
    // Sorting first makes the index mean a place in time order. For a folded track the result is
    // null, so values and times must be read through the GetKey... methods that take an out value.
    if (m_unsorted)
        SortKeys();
    return KeyAt(index);
}

std::vector<std::shared_ptr<CKey>> CTrack::LiveKeys() const {
    std::vector<std::shared_ptr<CKey>> keys;
    keys.reserve(m_keys.size());
    for (const auto& weak : m_keys) {
        if (std::shared_ptr<CKey> key = weak.lock())
            keys.push_back(key);
    }
    return keys;
}

std::shared_ptr<IProperty> CTrack::GetTargetProperty() {
    std::shared_ptr<CHierarchyObject> target = GetTarget();
    if (!target || m_property.empty())
        return nullptr;
    // "Group.Name" names a property of a group; with more parts only the
    // first one counts, as a name without a group.
    const size_t dot = m_property.find('.');
    if (dot == std::string::npos)
        return target->FindProperty(m_property, std::string());
    // "A.B.C" looks up "A" without a group, while "A.B" looks up "B" in group "A".
    if (m_property.find('.', dot + 1) != std::string::npos)
        return target->FindProperty(m_property.substr(0, dot), std::string());
    return target->FindProperty(m_property.substr(dot + 1), m_property.substr(0, dot));
}

void CTrack::SetTargetByGuid(const LORQ_GUID& id) {
    if (std::shared_ptr<IProperty> property = FindProperty("Object", std::string()))
        property->SetGuid(id);
    RefreshPropertyChoices();
}

void CTrack::SetProperty(const std::string& name, const std::string& group) {
    // An empty group gives ".Name", which GetTargetProperty splits into the name and an empty
    // group, the same look-up as for a plain "Name".
    if (std::shared_ptr<IProperty> property = FindProperty("Property", std::string()))
        property->SetString(group + "." + name);
    RefreshPropertyChoices();
}

void CTrack::RefreshPropertyChoices() {
    // "Property" is a field of the class: whether its handle offers a list
    // is known without making a handle for every track that loads.
    const std::shared_ptr<CClassTypeInfo>& cls = GetTypeInfo();
    const CClassField* field = cls ? cls->FindFieldFast("Property") : nullptr;
    // This early way out needs a known field. Without one, the property handle itself is asked
    // below.
    if (field && !FieldPropertyHasValueList(*field))
        return;
    std::shared_ptr<IProperty> property = FindProperty("Property", std::string());
    if (!property || !property->HasValueList())
        return;
    if (CLorq* root = GetEngineRoot())
        root->GetEditorModeListener().OnPropertyChanged(GetSelfObject(), property);
}

// --- sorting and look-ups -------------------------------------------------------------------------

void CTrack::SortKeys() {
    // During an edit the sort runs just when something is marked as out of order; outside an edit
    // it runs on every call.
    if (!m_notEditing && !m_unsorted)
        return;
    // Actions are ordered by their end, so that the last one is the one that ends last. An action
    // from 0 to 5 goes behind one from 1 to 2, and GetDuration then reads 5 from the back of the
    // list.
    if (m_keys.empty())
        TrackFile::StableSortBy(m_actions, TrackFile::EndTime);
    else
        TrackFile::StableSortBy(m_keys, TrackFile::StartTime);
    m_unsorted = false;
}

void CTrack::SortEntries() {
    // While an edit is open the mark is all that is set, so indexes do not shift under the editor;
    // the sort follows at EndEdit or at the next look-up that needs order.
    m_unsorted = true;
    if (m_notEditing)
        SortKeys();
}

void CTrack::EndEdit() {
    m_notEditing = true;
    SortKeys();
}

float CTrack::KeyTimeOr(unsigned index, float fallback) {
    float time = fallback;
    // Relies on GetKeyTime leaving the value alone when it fails, which is how the fallback
    // survives.
    GetKeyTime(index, time);
    return time;
}

int32_t CTrack::FindKeyIndex(float time) {
    if (m_unsorted)
        SortKeys();
    const int32_t count = static_cast<int32_t>(GetKeyCount());
    // No keys give -1 and a single key gives 0, whatever the time.
    if (count <= 1)
        return count - 1;
    // Finds the last key at or before the time. With keys at 1, 3 and 5, time 3 gives 1 and time 9
    // gives 2. The search starts at the second key, so a time before the first key gives 0, not
    // -1.
    for (int32_t i = 1; i < count; ++i) {
        float keyTime = 0.0f;
        if (GetKeyTime(static_cast<unsigned>(i), keyTime) && time < keyTime)
            return i - 1;
    }
    return count - 1;
}

int32_t CTrack::FindActionIndex(float time) {
    if (m_unsorted)
        SortKeys();
    const int32_t count = static_cast<int32_t>(m_actions.size());
    for (int32_t i = 0; i < count; ++i) {
        std::shared_ptr<CAction> action = m_actions[static_cast<size_t>(i)].lock();
        if (action && action->GetTime() >= time)
            return i - 1;
    }
    return count - 1;
}

std::shared_ptr<CKey> CTrack::GetNearestKey(float time) {
    const int32_t i = FindKeyIndex(time);
    if (i < 0)
        return nullptr;
    const unsigned index = static_cast<unsigned>(i);
    if (index + 1 < GetKeyCount()) {
        const float before = KeyTimeOr(index, 0.0f);
        const float after = KeyTimeOr(index + 1, 0.0f);
        // A tie goes to the earlier key: between keys at 1 and 3, time 2 gives the key at 1. A
        // time before the first key makes the left side negative and also keeps the earlier one.
        if (time - before > after - time)
            return GetKey(index + 1);
    }
    return GetKey(index);
}

float CTrack::GetDuration() {
    // Both answers below read the last entry, so the order must be right first.
    SortKeys();
    if (const unsigned count = GetKeyCount())
        return KeyTimeOr(count - 1, 0.0f);
    if (std::shared_ptr<CAction> last = GetLastAction())
        return TrackFile::EndTime(*last);
    return 0.0f;
}

// --- play ----------------------------------------------------------------------------------------------

void CTrack::Start(float time, bool forward) {
    // One key leaves nothing to blend, so such a track starts its actions alone and m_running is
    // not set.
    if (GetKeyCount() < 2) {
        TrackFile::ForEachAction(*this, [&](CAction& action) { action.Start(); });
        return;
    }
    m_time = time;
    m_forward = forward;
    // -1 means that the clock has not yet reached the keys; Update looks up the place when it
    // does.
    m_keyIndex = -1;
    // Shows the value for the start time at once instead of waiting for the first update.
    ApplyAt(time);
    m_running = true;
}

void CTrack::SetPaused(bool paused) {
    if (GetKeyCount() > 0) {
        // With keys, pausing just stops the clock: m_time and m_keyIndex stay, so play goes on
        // from the same place.
        m_running = !paused;
        return;
    }
    TrackFile::ForEachAction(*this, [&](CAction& action) { action.SetPaused(paused); });
}

void CTrack::SetTime(float time) {
    m_time = time;
    // Moves the clock and the actions; key values are not written to the target here.
    TrackFile::ForEachAction(*this, [&](CAction& action) { action.SetPlayingTime(time); });
}

void CTrack::ResetActions() {
    TrackFile::ForEachAction(*this, [&](CAction& action) { action.ResetInitState(); });
}

void CTrack::Update(float timeStep) {
    // Key objects need no update of their own, so the base update is left out for a track without
    // actions.
    if (!m_actions.empty())
        CHierarchyObject::Update(timeStep);
    if (!m_running)
        return;
    const int32_t count = static_cast<int32_t>(GetKeyCount());
    if (count == 0) {
        m_running = false;
        return;
    }
    if (m_forward) {
        m_time += timeStep;
        if (m_keyIndex == -1) {
            // Until the clock reaches the first key the target is left alone.
            if (KeyTimeOr(0, 0.0f) > m_time)
                return;
            m_keyIndex = FindKeyIndex(m_time);
        }
        // One long step may pass several keys. With keys at 0, 1 and 2, a step from 0.9 to 2.1
        // moves the index straight to 2 and ends the run.
        while (m_keyIndex + 1 < count && KeyTimeOr(static_cast<unsigned>(m_keyIndex + 1), 0.0f) <= m_time)
            ++m_keyIndex;
        if (m_keyIndex + 1 >= count) {
            m_running = false;
            // Applies the last key's exact value, so the end does not depend on how far the step
            // overshot.
            ApplyKey(static_cast<unsigned>(count - 1), 0.0f);
            return;
        }
    } else {
        m_time -= timeStep;
        if (m_keyIndex == -1) {
            // Playing backwards, the run waits until the clock has come down to the last key.
            if (KeyTimeOr(static_cast<unsigned>(count - 1), 0.0f) < m_time)
                return;
            m_keyIndex = FindKeyIndex(m_time);
        }
        // Here the index drops below a key once the clock is at or before it, so -1 means that the
        // first key has been reached and the run ends on its value.
        while (m_keyIndex >= 0 && KeyTimeOr(static_cast<unsigned>(m_keyIndex), 0.0f) >= m_time)
            --m_keyIndex;
        if (m_keyIndex < 0) {
            m_running = false;
            ApplyKey(0, 0.0f);
            return;
        }
    }
    Interpolate(m_time);
}

void CTrack::Interpolate(float time) {
    const unsigned count = GetKeyCount();
    if (count == 0)
        return;
    if (count == 1) {
        ApplyKey(0, 0.0f);
        return;
    }
    const int32_t i = FindKeyIndex(time);
    if (i < 0) {
        ApplyKey(0, 0.0f);
        return;
    }
    const unsigned index = static_cast<unsigned>(i);
    if (index + 1 >= count) {
        ApplyKey(count - 1, 0.0f);
        return;
    }
    const float t0 = KeyTimeOr(index, 0.0f);
    const float t1 = KeyTimeOr(index + 1, 0.0f);
    // With keys at 2 and 4, time 3.5 gives 1 - 0.5 / 2 = 0.75. Keys at the same time give 0, which
    // avoids a division by zero.
    float fraction = t1 - t0 > 0.0f ? 1.0f - (t1 - time) / (t1 - t0) : 0.0f;
    // A time before the first key comes out negative: time 1 with keys at 2 and 4 gives -0.5, held
    // at 0. No upper limit is needed, as FindKeyIndex picks a next key that is later than the
    // time.
    if (fraction < 0.0f)
        fraction = 0.0f;
    ApplyKey(index, fraction);
}

void CTrack::ApplyKey(unsigned index, float fraction) {
    // The property is looked up by name for each write, so a changed or vanished target takes
    // effect at once.
    std::shared_ptr<IProperty> property = GetTargetProperty();
    if (!property)
        return;
    if (m_store) {
        m_store->Apply(property, index, fraction);
        return;
    }
    if (m_unsorted)
        SortKeys();
    // The local list holds the keys alive while their values are read.
    EvaluateKeyObjects(property, LiveKeys(), index, fraction);
}

void CTrack::ApplyAt(float time) {
    // Tracks with actions are left out: their state comes from the actions, not from a key value.
    if (!m_actions.empty() || GetKeyCount() == 0)
        return;
    if (FindKeyIndex(time) >= 0)
        Interpolate(time);
}

void CTrack::Finish(float time, int32_t mode) {
    const unsigned count = GetKeyCount();
    if (count > 1) {
        m_running = false;
        // Another mode value stops the run and leaves the property as it is.
        if (mode == FINISH_FIRST_KEY)
            ApplyKey(0, 0.0f);
        else if (mode == FINISH_LAST_KEY)
            ApplyKey(count - 1, 0.0f);
        else if (mode == FINISH_AT_TIME)
            Interpolate(time);
        return;
    }
    // Going back to the start needs nothing from actions that have not been run.
    if (mode == FINISH_FIRST_KEY)
        return;
    RunActionsTo(time);
}

void CTrack::RunActionsTo(float time) {
    TrackFile::ForEachAction(*this, [time](CAction& action) {
        // Each action is started and then gets the whole time as one single step.
        action.Start();
        action.Update(time);
    });
}

void CTrack::FinishAt(float time) {
    const unsigned count = GetKeyCount();
    if (count >= 2) {
        m_running = false;
        // Exactly 0 means the start of the track; any other time means its end, even one that lies
        // between two keys.
        ApplyKey(time == 0.0f ? 0 : count - 1, 0.0f);
        return;
    }
    if (time == 0.0f)
        return;
    RunActionsTo(time);
}

// --- key access -----------------------------------------------------------------------------------

bool CTrack::GetKeyString(unsigned index, std::string& out) {
    return TrackFile::ReadKeyOf(*this, m_store, index, out, &CTrackData::GetString, &CKey::TryGetString);
}

bool CTrack::GetKeyVec3(unsigned index, vec3& out) {
    return TrackFile::ReadKeyOf(*this, m_store, index, out, &CTrackData::GetVec3, &CKey::TryGetVec3);
}

bool CTrack::GetKeyVec2(unsigned index, vec2& out) {
    return TrackFile::ReadKeyOf(*this, m_store, index, out, &CTrackData::GetVec2, &CKey::TryGetVec2);
}

bool CTrack::GetKeyColor(unsigned index, color& out) {
    return TrackFile::ReadKeyOf(*this, m_store, index, out, &CTrackData::GetColor, &CKey::TryGetColor);
}

bool CTrack::GetKeyBool(unsigned index, bool& out) {
    return TrackFile::ReadKeyOf(*this, m_store, index, out, &CTrackData::GetBool, &CKey::TryGetBool);
}

bool CTrack::GetKeyFloat(unsigned index, float& out) {
    return TrackFile::ReadKeyOf(*this, m_store, index, out, &CTrackData::GetFloat, &CKey::TryGetFloat);
}

bool CTrack::SetKeyString(unsigned index, const std::string& value) {
    // Without a store this answers false and changes nothing. Of these setters, just the one for
    // vec2 can also write to a key object.
    return m_store && m_store->SetString(index, value);
}
bool CTrack::SetKeyVec3(unsigned index, const vec3& value) { return m_store && m_store->SetVec3(index, value); }
bool CTrack::SetKeyColor(unsigned index, const color& value) { return m_store && m_store->SetColor(index, value); }
bool CTrack::SetKeyBool(unsigned index, bool value) { return m_store && m_store->SetBool(index, value); }
bool CTrack::SetKeyFloat(unsigned index, float value) { return m_store && m_store->SetFloat(index, value); }

bool CTrack::SetKeyVec2(unsigned index, const vec2& value) {
    if (m_store)
        return m_store->SetVec2(index, value);
    // A key of another class is left alone and the answer is false.
    std::shared_ptr<CKeyVec2> key = RttiCast<CKeyVec2>(GetKey(index));
    if (!key)
        return false;
    key->SetValue(value);
    return true;
}

bool CTrack::GetKeyBlendMode(unsigned index, int& out) {
    if (m_store)
        return m_store->GetBlendMode(index, out);
    std::shared_ptr<CKey> key = GetKey(index);
    if (!key)
        return false;
    out = key->GetBlendMode();
    return true;
}

bool CTrack::GetKeyTime(unsigned index, float& out) {
    if (m_store)
        return m_store->GetKeyTime(index, out);
    // Taken without sorting: FindKeyIndex and Update walk the keys by index, and a sort inside the
    // getter could move them during the walk.
    std::shared_ptr<CKey> key = KeyAt(index);
    if (!key)
        return false;
    out = key->GetTime();
    return true;
}

bool CTrack::SetKeyTime(unsigned index, float time) {
    if (m_store)
        return m_store->SetKeyTime(index, time);
    std::shared_ptr<CKey> key = KeyAt(index);
    if (!key)
        return false;
    // Goes through the registered property rather than the member. This method does not move the
    // key to a new place in the list.
    if (std::shared_ptr<IProperty> property = key->FindProperty("Time Offset", std::string()))
        property->SetFloat(time);
    return true;
}

bool CTrack::KeysEqual(unsigned i, unsigned j) {
    if (m_store)
        return m_store->KeysEqual(i, j);
    std::shared_ptr<CKey> a = GetKey(i);
    std::shared_ptr<CKey> b = GetKey(j);
    return a && b && a->IsEqual(b);
}

bool CTrack::UsesCompactKeys() const {
    // The scenario above decides; a track without such a parent keeps its key objects.
    std::shared_ptr<CScenario> scenario = SceneCast<CScenario>(GetParent());
    return scenario && scenario->AllowsCompactKeys();
}

bool CTrack::RemoveRedundantKeys() {
    // The result tells whether the track holds nothing at all, not whether keys were removed: it
    // is false even after a removal.
    if (m_keys.empty() && m_actions.empty() && !m_store)
        return true;
    if (m_store || m_keys.size() <= 2)
        return false;
    // Equal neighbours mean something only in time order. Clearing the mark keeps KeysEqual from
    // sorting again while the loop counts on its indexes.
    TrackFile::StableSortBy(m_keys, TrackFile::StartTime);
    m_unsorted = false;
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    for (size_t i = 1; i + 1 < m_keys.size();) {
        const size_t before = m_keys.size();
        const unsigned at = static_cast<unsigned>(i);
        // A key goes when it equals both neighbours, so a run keeps its two ends: equal keys A, B,
        // C, D become A, C, D and then A, D. The first and last keys are never candidates.
        if (KeysEqual(at - 1, at) && KeysEqual(at, at + 1)) {
            std::shared_ptr<CKey> key = m_keys[i].lock();
            if (hierarchy && key)
                hierarchy->DeleteObjectById(key->GetId());
            // The list size shows whether the hierarchy's deletion has already reached
            // RemoveChildAt; if it has not, the key is taken off here.
            if (m_keys.size() == before && key) {
                // Not held by a hierarchy: taken off the track alone.
                const int child = GetChildIndex(key);
                if (child >= 0)
                    RemoveChildAt(child);
            }
        }
        // After a removal the next key has moved into this place, so the index stays to test it.
        if (m_keys.size() == before)
            ++i;
    }
    return false;
}

// --- custom data ---------------------------------------------------------------------------------------

bool CTrack::WriteCustomData(IStreamWriter& stream) {
    // A store still lent to key objects must be back first, or the track would look unfolded and
    // be folded anew.
    TakeBackLentStore();
    CHierarchyObject::WriteCustomData(stream);
    if (!UsesCompactKeys())
        return true;
    if (!m_store) {
        // The store receives the keys in list order, so they are sorted beforehand unless an edit
        // is open.
        SortEntries();
        std::vector<std::shared_ptr<CKey>> keys = LiveKeys();
        const int32_t kind = GetKeyKind(keys);
        // Keys that do not fit one kind of store stay as child objects, and nothing is added to
        // the stream here.
        if (!KeysFitTrackData(kind, keys))
            return true;
        std::shared_ptr<CTrackData> store = CreateTrackData(kind, keys);
        if (!store)
            return true;
        // Set before the key objects go, so that the getters already answer from the store during
        // their removal. Folding lasts beyond the save: key objects held elsewhere are no longer
        // part of the track.
        m_store = store;
        DropKeyObjects(keys);
    }
    // The size is known only after the store has been written, so the place of the value is kept
    // and filled in afterwards. The number 3 must match the one in ReadCustomData.
    const int32_t head = WriteTaggedValue(stream, 3);
    const int32_t size = m_store->Write(stream);
    WriteInt32At(stream, head, static_cast<uint32_t>(size));
    return true;
}

bool CTrack::ReadCustomData(IStreamReader& stream, const GuidRemap& remap) {
    CHierarchyObject::ReadCustomData(stream, remap);
    // A zero means that no folded keys follow. If the store cannot be made, m_store keeps what it
    // had.
    if (ReadTaggedValue(stream, 3) != 0) {
        if (std::shared_ptr<CTrackData> store = CreateTrackData(stream))
            m_store = std::move(store);
    }
    return true;
}

void CTrack::DropKeyObjects(const std::vector<std::shared_ptr<CKey>>& keys) {
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    for (const std::shared_ptr<CKey>& key : keys) {
        // The key leaves the track first, which also takes it off m_keys, and then the hierarchy.
        // The caller's list keeps the object alive through both steps, so its id can still be
        // read.
        const int child = GetChildIndex(key);
        if (child >= 0)
            RemoveChildAt(child);
        if (hierarchy)
            hierarchy->DeleteObjectById(key->GetId());
    }
}

// A document holds no compact store: a folded track lends its store to key
// objects for the write, written as its children, and takes the store back
// once its element is whole (OnWrittenAsDocument).
bool CTrack::WriteNodes(const std::shared_ptr<IXMLNode>& element) {
    // A write that was not followed by the hierarchy's notice lent it last.
    TakeBackLentStore();
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    const char* className = nullptr;
    const char* valueName = "Position";
    // Picks the key class for the store's kind and the name of the property that holds its value.
    // Without a store the class name stays null and the existing children are written as they are.
    switch (m_store ? m_store->GetKind() : 0) {
    case TRACKDATA_FLOAT:
        className = "CKeyFloat";
        break;
    case TRACKDATA_BOOL:
        className = "CKeyBool";
        valueName = "State";
        break;
    case TRACKDATA_STRING:
        className = "CKeyString";
        valueName = "State";
        break;
    case TRACKDATA_VEC2:
        className = "CKeyVec2";
        break;
    case TRACKDATA_VEC3:
        className = "CKeyVec3";
        break;
    case TRACKDATA_COLOR:
        className = "CKeyColor";
        valueName = "Color";
        break;
    default:
        break;
    }
    if (hierarchy && className) {
        // Moving the store out leaves m_store empty, so while it is lent the track counts and
        // reads the key objects instead.
        const std::shared_ptr<CTrackData> store = std::move(m_store);
        m_lentStore = store;
        const int32_t kind = store->GetKind();
        for (unsigned i = 0; i < store->GetKeyCount(); ++i) {
            std::shared_ptr<IHierarchyObject> key = hierarchy->CreateNamedObject("Key", className, GetSelfObject());
            // Noted before its properties are checked, so that even a key skipped below is removed
            // again when the store comes back.
            if (std::shared_ptr<CKey> lent = SceneCast<CKey>(key))
                m_lentKeys.push_back(std::move(lent));
            std::shared_ptr<IProperty> time = key ? key->FindProperty("Time Offset", std::string()) : nullptr;
            std::shared_ptr<IProperty> blend = key ? key->FindProperty("Blend Mode", std::string()) : nullptr;
            std::shared_ptr<IProperty> value = key ? key->FindProperty(valueName, std::string()) : nullptr;
            if (!time || !blend || !value)
                continue;
            float at = 0.0f;
            int mode = 0;
            store->GetKeyTime(i, at);
            store->GetBlendMode(i, mode);
            time->SetFloat(at);
            blend->SetInt(mode);
            float f = 0.0f;
            bool b = false;
            std::string text;
            vec2 v2{};
            vec3 v3{};
            color c{};
            if (kind == TRACKDATA_FLOAT && store->GetFloat(i, f))
                value->SetFloat(f);
            else if (kind == TRACKDATA_BOOL && store->GetBool(i, b))
                value->SetBool(b);
            else if (kind == TRACKDATA_STRING && store->GetString(i, text))
                value->SetString(text);
            else if (kind == TRACKDATA_VEC2 && store->GetVec2(i, v2))
                value->SetVec2(v2);
            else if (kind == TRACKDATA_VEC3 && store->GetVec3(i, v3))
                value->SetVec3(v3);
            else if (kind == TRACKDATA_COLOR && store->GetColor(i, c))
                value->SetColor(c);
        }
    }
    // Runs after the keys have been made, since they are to be written as children.
    return CHierarchyObject::WriteNodes(element);
}

void CTrack::OnWrittenAsDocument() {
    CHierarchyObject::OnWrittenAsDocument();
    TakeBackLentStore();
}

void CTrack::TakeBackLentStore() {
    if (!m_lentStore)
        return;
    // Moved into a local list first, so the member is already empty while the removals call back
    // into the track.
    std::vector<std::shared_ptr<CKey>> keys = std::move(m_lentKeys);
    m_lentKeys.clear();
    DropKeyObjects(keys);
    // The store returns just as it was lent: changes made to the lent key objects in the meantime
    // are not carried over.
    m_store = std::move(m_lentStore);
    m_lentStore.reset();
}

// --- scene object --------------------------------------------------------------------------------------

void CTrack::AddChild(const std::shared_ptr<IHierarchyObject>& child) {
    // Keys and actions also get a weak entry in their own sorted list; children of other classes
    // are passed to the base alone.
    if (std::shared_ptr<CKey> key = SceneCast<CKey>(child)) {
        if (TrackFile::InsertByStart(m_keys, key))
            m_unsorted = true;
    } else if (std::shared_ptr<CAction> action = SceneCast<CAction>(child)) {
        if (TrackFile::InsertByStart(m_actions, action))
            m_unsorted = true;
    }
    CHierarchyObject::AddChild(child);
}

void CTrack::RemoveChildAt(int index) {
    // The child must be looked up before the base call, while the index still leads to it.
    if (std::shared_ptr<IHierarchyObject> child = GetChild(index)) {
        if (std::shared_ptr<CKey> key = SceneCast<CKey>(child))
            TrackFile::EraseEntry(m_keys, key.get());
        else if (std::shared_ptr<CAction> action = SceneCast<CAction>(child))
            TrackFile::EraseEntry<CAction>(m_actions, action.get());
    }
    CHierarchyObject::RemoveChildAt(index);
}

void CTrack::DetachFromHierarchy() {
    // Keys in either form are dropped here, a lent store included, so a detached track has none
    // left.
    m_store.reset();
    m_lentStore.reset();
    m_lentKeys.clear();
    m_keys.clear();
    m_actions.clear();
    CHierarchyObject::DetachFromHierarchy();
}

void CTrack::OnLoaded() {
    CHierarchyObject::OnLoaded();
    RefreshPropertyChoices();
}

void CTrack::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    // The choices for "Property" depend on the target object, so a new target calls for a new
    // list.
    if (property && property->GetName() == "Object")
        RefreshPropertyChoices();
}

// --- CFireActionsTrack ---------------------------------------------------------------------------------

void CFireActionsTrack::FireKey(unsigned index) {
    // A place that holds no CKeyFireAction, as in a folded track, fires nothing.
    if (std::shared_ptr<CKeyFireAction> key = RttiCast<CKeyFireAction>(GetKey(index)))
        key->Fire();
}

void CFireActionsTrack::Start(float time, bool forward) {
    m_time = time;
    m_forward = forward;
    // A start fires nothing itself; keys go off from Update once the clock has been moved.
    m_keyIndex = -1;
    m_running = true;
}

void CFireActionsTrack::SortKeys() {
    if (!m_notEditing && !m_unsorted)
        return;
    // Sorts keys alone, even when there are none; the base version would turn to the actions then.
    TrackFile::StableSortBy(m_keys, TrackFile::StartTime);
    m_unsorted = false;
}

void CFireActionsTrack::SetPaused(bool paused) {
    if (GetKeyCount() > 0)
        m_running = !paused;
}

float CFireActionsTrack::GetDuration() {
    SortKeys();
    const unsigned count = GetKeyCount();
    return count ? KeyTimeOr(count - 1, 0.0f) : 0.0f;
}

void CFireActionsTrack::Update(float timeStep) {
    CHierarchyObject::Update(timeStep);
    if (!m_running)
        return;
    const int32_t count = static_cast<int32_t>(GetKeyCount());
    if (m_forward) {
        m_time += timeStep;
        if (m_keyIndex < 0)
            m_keyIndex = -1;
        // Searches from the end for the last key that is due. -1 stands for none yet.
        int32_t target = -1;
        for (int32_t i = count - 1; i >= 0; --i) {
            if (KeyTimeOr(static_cast<unsigned>(i), 0.0f) <= m_time) {
                target = i;
                break;
            }
        }
        // Fires each key passed in order, so none is lost in a long step: with keys at 0.1, 0.2
        // and 0.5, a step from 0 to 0.3 fires the first two.
        while (m_keyIndex < target) {
            ++m_keyIndex;
            FireKey(static_cast<unsigned>(m_keyIndex));
        }
        // Ends the run after the last key. An empty track stops at its first forward update, as -1
        // equals its count less one.
        if (m_keyIndex == count - 1)
            m_running = false;
    } else {
        m_time -= timeStep;
        if (m_keyIndex == -1)
            m_keyIndex = count - 1;
        const int32_t lowest = FindKeyIndex(m_time);
        while (lowest < m_keyIndex && m_keyIndex >= 0) {
            FireKey(static_cast<unsigned>(m_keyIndex));
            --m_keyIndex;
        }
        if (m_keyIndex < 0)
            m_running = false;
    }
}

void CFireActionsTrack::SetTime(float time) {
    const int32_t count = static_cast<int32_t>(GetKeyCount());
    if (m_time <= time) {
        for (int32_t i = 0; i < count; ++i) {
            // A key without a readable time counts as -1 and so stays out of the range while the
            // clock is not negative.
            const float keyTime = KeyTimeOr(static_cast<unsigned>(i), -1.0f);
            if (keyTime >= m_time && keyTime <= time)
                FireKey(static_cast<unsigned>(i));
        }
    } else {
        const int32_t last = FindKeyIndex(time);
        for (int32_t i = FindKeyIndex(m_time); i > last; --i)
            FireKey(static_cast<unsigned>(i));
    }
    m_time = time;
}

void CFireActionsTrack::Finish(float time, int32_t) {
    // The mode is ignored. The run is stopped first, and SetTime then fires the keys on the way to
    // the given time.
    m_running = false;
    SetTime(time);
}

void CFireActionsTrack::FinishAt(float time) {
    m_running = false;
    SetTime(time);
}

} // namespace Orvex
