// Scenario tracks: one lane of a scenario's timeline.
//
// CTrack animates one property of one target object ("Object", and
// "Property" as "Name" or "Group.Name"). Its keys are its key children (or a
// compact key store, TrackData.h, that replaces them); while it runs it
// advances its own clock, interpolates between the two keys around it and
// writes the value through the property handle. A track without keys runs
// its timed-action children (Action.h) on the same clock instead.
//
// CFireActionsTrack holds CKeyFireAction keys: when its clock passes a key,
// the key's "OnFire" action list runs.
//
// The key and action lists hold the children weakly, ordered by time:
// AddChild inserts before the first later entry, RemoveChildAt erases, and
// sorting is stable (keys by time; actions, in a track without keys, by
// their end time, start + duration).
#pragma once

#include "core/rtti/ObjectPool.h"
#include "core/rtti/Reference.h"
#include "core/rtti/RttiTypes.h"
#include "scene/hierarchy/HierarchyCompaction.h"
#include "scene/hierarchy/HierarchyObject.h"
#include "scene/scenarios/ITrack.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CAction;
class CKey;
class CTrackData;

class CTrack : public CHierarchyObject, public ITrack, public ICompactableTrack {
    ORVEX_CLASS(CTrack, CHierarchyObject)
public:
    // Finish modes: the first key, the last key, the value at the time.
    enum EFinishMode : int32_t { FINISH_FIRST_KEY = 0, FINISH_LAST_KEY = 1, FINISH_AT_TIME = 2 };

    static const std::shared_ptr<CClassTypeInfo>& GetClassInfo() { return GetStaticTypeInfo(); }
    static void EnsureRegistered() { (void)GetStaticTypeInfo(); }

    // --- entries -------------------------------------------------------------
    virtual unsigned GetActionCount() const;
    // Empty outside the list or when the action is gone.
    virtual std::shared_ptr<CAction> GetAction(unsigned index) const;
    // "Object" resolved; empty when unset or gone.
    virtual std::shared_ptr<CHierarchyObject> GetTarget() const;
    // The store's count when there is a store, else the key objects'.
    virtual unsigned GetKeyCount() const;
    // Sorts first when unsorted; empty outside the list.
    virtual std::shared_ptr<CKey> GetKey(unsigned index);
    // "Property" of the target ("Group.Name" looked up in the group).
    std::shared_ptr<IProperty> GetTargetProperty() override;
    // Both write through the property handles.
    virtual void SetTargetByGuid(const LORQ_GUID& id);
    virtual void SetProperty(const std::string& name, const std::string& group);

    // --- play ------------------------------------------------------------------
    virtual void Start(float time, bool forward);
    virtual void SetForward(bool forward) { m_forward = forward; }
    virtual std::shared_ptr<CAction> GetLastAction() const;
    // The last key whose time is at most time; every time below key 1's
    // gives 0; -1 without keys.
    virtual int32_t FindKeyIndex(float time);
    // One before the first action starting at or after time.
    virtual int32_t FindActionIndex(float time);
    virtual void SortKeys();
    // The value at time, without changing the play state (key tracks only).
    virtual void ApplyAt(float time);
    // The key nearest to time (ties to the earlier one).
    virtual std::shared_ptr<CKey> GetNearestKey(float time);
    virtual void BeginEdit() { m_notEditing = false; }
    virtual void EndEdit();
    virtual void SetPaused(bool paused);
    virtual void OnTimelineChanged() {}
    virtual bool IsTimelineLocked() const { return false; }
    virtual float GetDuration();
    virtual void ResetActions();
    virtual void Finish(float time, int32_t mode);
    virtual void FinishAt(float time);
    virtual void SetTime(float time);

    // --- key access: the store when there is one, else the key objects ----------
    virtual bool GetKeyString(unsigned index, std::string& out);
    virtual bool GetKeyVec3(unsigned index, vec3& out);
    virtual bool GetKeyVec2(unsigned index, vec2& out);
    virtual bool GetKeyColor(unsigned index, color& out);
    virtual bool GetKeyBool(unsigned index, bool& out);
    virtual bool GetKeyFloat(unsigned index, float& out);
    // Into the store; without one only vec2 keys take a value.
    virtual bool SetKeyString(unsigned index, const std::string& value);
    virtual bool SetKeyVec3(unsigned index, const vec3& value);
    virtual bool SetKeyVec2(unsigned index, const vec2& value);
    virtual bool SetKeyColor(unsigned index, const color& value);
    virtual bool SetKeyBool(unsigned index, bool value);
    virtual bool SetKeyFloat(unsigned index, float value);
    virtual bool GetKeyBlendMode(unsigned index, int& out);
    virtual bool GetKeyTime(unsigned index, float& out);
    // Not re-sorted here (EndEdit does).
    virtual bool SetKeyTime(unsigned index, float time);
    virtual bool KeysEqual(unsigned i, unsigned j);
    // True when the parent scenario lets its tracks fold their keys.
    virtual bool UsesCompactKeys() const;

    // --- ITrack ------------------------------------------------------------------
    // Marks the lists unsorted and sorts them outside an edit bracket.
    void SortEntries() override;

    // Deletes every key equal in value to both its neighbours (the first and
    // the last key stay); true when the track has neither keys nor actions.
    // A track playing from its store keeps it whole.
    bool RemoveRedundantKeys();
    // ICompactableTrack: the redundant keys.
    bool CompactKeys() override { return RemoveRedundantKeys(); }

    // --- scene object ------------------------------------------------------------
    // At its first write under a scenario that allows it, the track folds its
    // keys into a store and deletes the key objects; the store is written as
    // a record tagged 3 {size, tag, store}. Text tracks holding a text too
    // long for the store's text record keep their key objects.
    bool WriteCustomData(IStreamWriter& stream) override;
    // A record tagged 3 replaces the track's store.
    bool ReadCustomData(IStreamReader& stream, const GuidRemap& remap) override;
    // A document holds no store: a track holding one makes key objects of
    // its kind from it (time, blend mode and value of each key) before its
    // properties and children are written, so that its document plays as
    // the store did. Once its element is written (OnWrittenAsDocument) the
    // key objects go and the track plays from its store again.
    bool WriteNodes(const std::shared_ptr<IXMLNode>& element) override;
    void OnWrittenAsDocument() override;
    void RemoveChildAt(int index) override;
    void Update(float timeStep) override;
    void RefreshGraphics() override {}
    void DetachFromHierarchy() override;
    void OnLoaded() override;
    void AddChild(const std::shared_ptr<IHierarchyObject>& child) override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    std::shared_ptr<CWidget> Pick(const vec2& point, bool force, bool& found) override { return nullptr; }

    // --- non-virtual ----------------------------------------------------------------
    // Fills the editor's choice list of "Property" with the target's
    // property names (only where the handle offers a list).
    void RefreshPropertyChoices();
    // Writes key i blended towards key i + 1 at fraction s.
    void ApplyKey(unsigned index, float fraction);
    // The value at time between the keys around it.
    void Interpolate(float time);
    // The compact store replacing the key objects (empty when none).
    const std::shared_ptr<CTrackData>& GetTrackData() const { return m_store; }
    void SetTrackData(const std::shared_ptr<CTrackData>& store) { m_store = store; }
    float GetTime() const { return m_time; }
    int32_t GetKeyIndex() const { return m_keyIndex; }
    bool IsRunning() const { return m_running; }
    bool IsForward() const { return m_forward; }

    reference_ptr<CHierarchyObject> m_object;
    std::string m_property;

protected:
    // The live key objects, in list order.
    std::vector<std::shared_ptr<CKey>> LiveKeys() const;
    // Takes key objects off the track and out of its hierarchy.
    void DropKeyObjects(const std::vector<std::shared_ptr<CKey>>& keys);
    // The store lent to key objects for a document write, back in place of
    // those objects.
    void TakeBackLentStore();
    // Key i's object (no sorting); empty outside the list.
    std::shared_ptr<CKey> KeyAt(unsigned index) const;
    float KeyTimeOr(unsigned index, float fallback);
    // Starts every timed action and steps it by time.
    void RunActionsTo(float time);

    // The entry lists take their storage from the object pool.
    template <class T>
    using EntryList = std::vector<std::weak_ptr<T>, PooledAllocator<std::weak_ptr<T>>>;
    EntryList<CAction> m_actions;
    EntryList<CKey> m_keys;
    float m_time = 0.0f;
    int32_t m_keyIndex = -1;
    bool m_notEditing = true;
    bool m_forward = true;
    bool m_unsorted = true;
    bool m_running = false;
    std::shared_ptr<CTrackData> m_store;
    // While a document is written: the store and the key objects made from
    // it, which are written in its place.
    std::shared_ptr<CTrackData> m_lentStore;
    std::vector<std::shared_ptr<CKey>> m_lentKeys;
};

class CFireActionsTrack : public CTrack {
    ORVEX_CLASS(CFireActionsTrack, CTrack)
public:
    static const std::shared_ptr<CClassTypeInfo>& GetClassInfo() { return GetStaticTypeInfo(); }
    static void EnsureRegistered() { (void)GetStaticTypeInfo(); }

    void Update(float timeStep) override;
    void OnLoaded() override {}
    void Start(float time, bool forward) override;
    void SortKeys() override;
    void SetPaused(bool paused) override;
    float GetDuration() override;
    // Both stop the track and seek to time, firing the keys passed.
    void Finish(float time, int32_t mode) override;
    void FinishAt(float time) override;
    // Fires the keys between the old time and time (both included going
    // forward), then takes time.
    void SetTime(float time) override;
    bool UsesCompactKeys() const override { return false; }

private:
    void FireKey(unsigned index);
};

} // namespace Orvex
