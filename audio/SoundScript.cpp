/*
 * Runs a sound script as a tree of nodes that is driven by repeated Update calls. Play on a
 * container only fills a queue of wait and play steps; Update then works on the front step, and a
 * play step calls ExecutePlay, which starts children down to the sample files. Volume, pitch, pan,
 * times and play id travel the other way round from playing state: a setter stores the value, then
 * a HandDown method passes it to the children, while IsPlaying is asked from below to decide when
 * a step ends. Clone builds an idle copy of a subtree, and copies of a root share one live
 * counter.
 */
#include "audio/SoundScript.h"

#include "audio/SampleFile.h"
#include "audio/SoundDebugLog.h"
#include "core/rtti/Random.h"

#include <algorithm>
#include <cstdarg>

namespace Orvex {

// --- CContainerContent -------------------------------------------------------------------

void CContainerContent::LogInfo(const char* format, ...) const {
    va_list args;
    va_start(args, format);
    GetSoundDebugLog().WriteNodeLineV("I:", m_playId, m_depth, format, args);
    va_end(args);
}

void CContainerContent::LogError(const char* format, ...) const {
    va_list args;
    va_start(args, format);
    GetSoundDebugLog().WriteNodeLineV("E:", m_playId, m_depth, format, args);
    va_end(args);
}

// Only the own factor is clamped here; the product goes down as it is and a child node clamps it
// in SetParentVolume. Parent 50 with own 4 hands down 200, which a child node stores as 100.
void CContainerContent::SetVolume(float volume) {
    m_volume = std::clamp(volume, 0.0f, 100.0f);
    HandDownVolume(m_parentVolume * m_volume);
}

void CContainerContent::SetPitch(float pitch) {
    m_pitch = pitch;
    HandDownPitch(m_parentPitch * m_pitch);
}

void CContainerContent::SetPan(float pan) {
    m_pan = std::clamp(pan, -1.0f, 1.0f);
    HandDownPan(ComposePan(m_parentPan, m_pan));
}

// Going through SetVolume with the unchanged own value recomputes the product and hands it down,
// so a change at the root reaches the whole subtree. The pitch and pan versions work the same way.
void CContainerContent::SetParentVolume(float volume) {
    m_parentVolume = std::clamp(volume, 0.0f, 100.0f);
    SetVolume(m_volume);
}

void CContainerContent::SetParentPitch(float pitch) {
    m_parentPitch = pitch;
    SetPitch(m_pitch);
}

void CContainerContent::SetParentPan(float pan) {
    m_parentPan = std::clamp(pan, -1.0f, 1.0f);
    SetPan(m_pan);
}

// A time given in the node's own element wins over the one passed in, and it is the winner that
// goes down. A node that gave 0.5 and is handed 2.0 keeps 0.5 and passes 0.5 to its children. The
// fade-out and forced-end setters follow the same rule.
void CContainerContent::SetFadeInTime(float seconds) {
    if (!m_fadeInGiven)
        m_fadeInTime = seconds;
    HandDownFadeInTime(m_fadeInTime);
}

void CContainerContent::SetFadeOutTime(float seconds) {
    if (!m_fadeOutGiven)
        m_fadeOutTime = seconds;
    HandDownFadeOutTime(m_fadeOutTime);
}

void CContainerContent::SetForcedEndTime(float seconds) {
    if (!m_forcedEndGiven)
        m_forcedEndTime = seconds;
    HandDownForcedEndTime(m_forcedEndTime);
}

void CContainerContent::SetPlayId(int16_t id) {
    m_playId = id;
    HandDownPlayId(id);
}

// Parent values are copied too, so a cloned subtree needs no new hand-down. The running flag is
// reset because the steps of the other node are not taken over.
void CContainerContent::CopyContent(const CContainerContent& other) {
    m_pitch = other.m_pitch;
    m_pan = other.m_pan;
    m_volume = other.m_volume;
    m_parentPitch = other.m_parentPitch;
    m_parentPan = other.m_parentPan;
    m_parentVolume = other.m_parentVolume;
    m_fadeInTime = other.m_fadeInTime;
    m_fadeOutTime = other.m_fadeOutTime;
    m_forcedEndTime = other.m_forcedEndTime;
    m_looped = other.m_looped;
    m_running = false;
    m_fadeInGiven = other.m_fadeInGiven;
    m_fadeOutGiven = other.m_fadeOutGiven;
    m_forcedEndGiven = other.m_forcedEndGiven;
    m_weight = other.m_weight;
    m_depth = other.m_depth;
    m_playId = -1;
}

// --- steps -------------------------------------------------------------------------------

bool CSoundActionPlay::Update(float seconds) {
    // The children are started on the first Update rather than when the step is queued, so a delay
    // in front of the step holds them back. They also get their first Update within this same
    // call.
    if (!m_started) {
        m_started = true;
        m_container.ExecutePlay();
    }
    return m_container.UpdateChildren(seconds);
}

// A wait ends on the Update that brings it to 0 or below, and the surplus is dropped. A wait of
// 1.0 updated by 0.4 goes 0.6, 0.2, -0.2 and ends on the third call; the extra 0.2 does not
// shorten the next step.
bool CSoundActionWait::Update(float seconds) {
    m_secondsLeft -= seconds;
    return m_secondsLeft > 0.0f;
}

// --- CSoundContainer ---------------------------------------------------------------------

std::shared_ptr<ISoundInstance> CSoundContainer::GetChild(uint32_t index) const {
    return index < m_children.size() ? m_children[index] : nullptr;
}

// A maximum below the minimum is raised to it, so the range never runs backwards: (3, 1) becomes a
// fixed delay of 3.
void CSoundContainer::SetDelay(float minimum, float maximum) {
    m_delayMin = minimum;
    m_delayMax = std::max(minimum, maximum);
}

void CSoundContainer::SetWaitAfter(float minimum, float maximum) {
    m_waitAfterMin = minimum;
    m_waitAfterMax = std::max(minimum, maximum);
}

float CSoundContainer::Draw(float minimum, float maximum) { return minimum + (maximum - minimum) * OrvexRandUnit(); }

// The return value tells CSequenceContainer::Play whether it may add its own steps. Both waits are
// drawn anew for each cycle, so a looped container varies from one round to the next.
bool CSoundContainer::StartCycle() {
    if (m_running)
        return false;
    m_queue.clear();
    LogInfo("%s::Play()", GetClassName());
    // Set before any step has run, so a nested container that is still in its delay already counts
    // as playing and keeps its parent's play step alive.
    m_running = true;
    // The waits' line is composed only while the log is open.
    const bool logged = GetSoundDebugLog().IsOpen();
    std::string waits;
    const float delay = Draw(m_delayMin, m_delayMax);
    if (delay > 0.0f) {
        m_queue.push_back(std::make_shared<CSoundActionWait>(delay));
        if (logged)
            waits += OrvexFormat(" wait before play = %f", delay);
    }
    // The step holds a plain reference to this container, so it must stay in this container's
    // queue and not be handed to another one.
    m_queue.push_back(std::make_shared<CSoundActionPlay>(*this));
    const float wait = Draw(m_waitAfterMin, m_waitAfterMax);
    if (wait != 0.0f) {
        m_queue.push_back(std::make_shared<CSoundActionWait>(wait));
        if (logged)
            waits += OrvexFormat(" wait after play = %f", wait);
    }
    if (!waits.empty())
        LogInfo("%s", waits.c_str());
    return true;
}

void CSoundContainer::Play() { StartCycle(); }

// OnQueueEmpty is not called from here and m_looped keeps its value, so a later Play loops again.
void CSoundContainer::Stop() {
    m_queue.clear();
    for (const std::shared_ptr<ISoundInstance>& child : m_children)
        child->Stop();
    m_running = false;
}

// The loop flag is cleared so that the emptied queue does not start a new cycle. A play step left
// at the front lets the children run out; if a wait is at the front, the queue empties and the
// next Update clears m_running.
void CSoundContainer::ForceEnd() {
    LogInfo("CSoundContainer::ForceEnd()");
    for (const std::shared_ptr<ISoundInstance>& child : m_children)
        child->ForceEnd();
    m_looped = false;
    // Only a running play step stays; pending waits and later steps go.
    const bool keep = !m_queue.empty() && dynamic_cast<CSoundActionPlay*>(m_queue.front().get());
    m_queue.resize(keep ? 1 : 0);
}

// At most one step is updated per call, so the step after a finished one begins with the next
// Update.
void CSoundContainer::Update(float seconds) {
    m_running = !m_queue.empty();
    if (!m_running)
        return;
    // The step stays alive while it runs, whatever the queue does meanwhile.
    std::shared_ptr<CSoundAction> front = m_queue.front();
    // The children may stop or restart this container while the step runs. Erasing without the
    // comparison could then remove a step of a new cycle or touch an empty queue.
    if (!front->Update(seconds) && !m_queue.empty() && m_queue.front() == front)
        m_queue.erase(m_queue.begin());
    m_running = !m_queue.empty();
    if (!m_running)
        OnQueueEmpty();
}

// Play is virtual, so a looped sequence queues all its steps again. Update calls this with
// m_running already false, without which StartCycle would refuse.
void CSoundContainer::OnQueueEmpty() {
    if (m_looped)
        Play();
}

void CSoundContainer::ExecutePlay() {
    LogInfo("CSoundContainer::ExecutePlay() on %d samples", static_cast<int>(m_children.size()));
    for (const std::shared_ptr<ISoundInstance>& child : m_children)
        child->Play();
}

// The children are updated in a loop of their own because any_of stops at the first one that
// plays; merging the two would leave the later children without their Update.
bool CSoundContainer::UpdateChildren(float seconds) {
    for (const std::shared_ptr<ISoundInstance>& child : m_children)
        child->Update(seconds);
    return std::any_of(m_children.begin(), m_children.end(),
                       [](const std::shared_ptr<ISoundInstance>& child) { return child->IsPlaying(); });
}

// Containers add nothing of their own; the list is appended to, not cleared, as the walk goes down
// to the sample files.
void CSoundContainer::CollectSounds(std::vector<std::shared_ptr<ISoundLow>>& sounds) {
    for (const std::shared_ptr<ISoundInstance>& child : m_children)
        child->CollectSounds(sounds);
}

void CSoundContainer::CollectFileNames(std::vector<std::string>& names) const {
    for (const std::shared_ptr<ISoundInstance>& child : m_children)
        child->CollectFileNames(names);
}

void CSoundContainer::LoadData() {
    for (const std::shared_ptr<ISoundInstance>& child : m_children)
        child->LoadData();
}

void CSoundContainer::UnloadData() {
    for (const std::shared_ptr<ISoundInstance>& child : m_children)
        child->UnloadData();
}

// A looped child restarts inside its own Update and so keeps the play step above it from ending.
// Clearing the flag through the whole subtree lets the present cycles run out without cutting them
// off.
void CSoundContainer::StopLooping() {
    m_looped = false;
    for (const std::shared_ptr<ISoundInstance>& child : m_children)
        child->StopLooping();
}

// Only the children are told; the queue of this container is not touched, and its waits count on
// for as long as Update is called. The root holds them still by skipping Update while it is paused
// by itself.
void CSoundContainer::SetPaused(bool paused) {
    for (const std::shared_ptr<ISoundInstance>& child : m_children)
        child->SetPaused(paused);
}

void CSoundContainer::SetMasterVolume(float volume) {
    for (const std::shared_ptr<ISoundInstance>& child : m_children)
        child->SetMasterVolume(volume);
}

// What is combined here becomes the parent factor one level down. A value of 0.5 reaching a
// container with own volume 0.5 goes on as 0.25, and a sample with own volume 0.8 gives its files
// 0.2.
void CSoundContainer::HandDownVolume(float volume) {
    for (const std::shared_ptr<ISoundInstance>& child : m_children)
        child->SetParentVolume(volume);
}

void CSoundContainer::HandDownPitch(float pitch) {
    for (const std::shared_ptr<ISoundInstance>& child : m_children)
        child->SetParentPitch(pitch);
}

void CSoundContainer::HandDownPan(float pan) {
    for (const std::shared_ptr<ISoundInstance>& child : m_children)
        child->SetParentPan(pan);
}

void CSoundContainer::HandDownFadeInTime(float seconds) {
    for (const std::shared_ptr<ISoundInstance>& child : m_children)
        child->SetFadeInTime(seconds);
}

void CSoundContainer::HandDownFadeOutTime(float seconds) {
    for (const std::shared_ptr<ISoundInstance>& child : m_children)
        child->SetFadeOutTime(seconds);
}

void CSoundContainer::HandDownForcedEndTime(float seconds) {
    for (const std::shared_ptr<ISoundInstance>& child : m_children)
        child->SetForcedEndTime(seconds);
}

void CSoundContainer::HandDownPlayId(int16_t id) {
    for (const std::shared_ptr<ISoundInstance>& child : m_children)
        child->SetPlayId(id);
}

// The other container must not be this one, since the children are cleared before they are read.
// Each child is copied through its virtual Clone, which keeps its node type, and a child that
// yields no copy is left out.
void CSoundContainer::CopyContainer(const CSoundContainer& other, bool share) {
    CopyContent(other);
    m_delayMin = other.m_delayMin;
    m_delayMax = other.m_delayMax;
    m_waitAfterMin = other.m_waitAfterMin;
    m_waitAfterMax = other.m_waitAfterMax;
    m_queue.clear();
    m_children.clear();
    for (const std::shared_ptr<ISoundInstance>& child : other.m_children)
        if (std::shared_ptr<ISoundInstance> copy = child->Clone(share))
            m_children.push_back(std::move(copy));
}

// Each container class needs its own Clone: CopyContainer fills the common fields only, and a
// class that inherited this one would be copied as a plain CSoundContainer.
std::shared_ptr<ISoundInstance> CSoundContainer::Clone(bool share) const {
    auto copy = std::make_shared<CSoundContainer>();
    copy->CopyContainer(*this, share);
    return copy;
}

// --- CRandomContainer --------------------------------------------------------------------

std::shared_ptr<ISoundInstance> CRandomContainer::Clone(bool share) const {
    auto copy = std::make_shared<CRandomContainer>();
    copy->CopyContainer(*this, share);
    return copy;
}

void CRandomContainer::ExecutePlay() {
    // Summed in 64 bits so that large int32 weights cannot overflow the total.
    int64_t total = 0;
    for (const std::shared_ptr<ISoundInstance>& child : m_children)
        total += std::max(0, child->GetWeight());
    // Keeps the modulo below from dividing by 0. With nothing started and no child playing, the
    // play step ends on its first Update.
    if (m_children.empty() || total <= 0)
        return;
    // The children share the range 0 to total - 1 in proportion to their weights. With weights 1,
    // 3 and -2 the total is 4; r = 2 is not below 1, becomes 1, and is below 3, so the second
    // child plays. A weight of 0 takes no share.
    int64_t r = OrvexRand() % total;
    for (size_t i = 0; i < m_children.size(); ++i) {
        const int32_t weight = std::max(0, m_children[i]->GetWeight());
        if (weight > r) {
            LogInfo(
                "CRandomContainer::ExecutePlay() on random sample %d of %d , total weight = %d , sample weight = %d",
                static_cast<int>(i), static_cast<int>(m_children.size()), static_cast<int>(total), weight);
            m_children[i]->Play();
            return;
        }
        r -= weight;
    }
}

// --- CSequenceContainer ------------------------------------------------------------------

void CSequenceContainer::Play() {
    if (!StartCycle())
        return;
    // Reset only once a new cycle has begun; a Play on a running sequence must not rewind it to
    // the first child.
    m_nextIndex = 0;
    // Counting starts at 1 because StartCycle has already queued the first play step and its wait.
    // Three children give play, wait, play, wait, play, wait after the optional delay, with each
    // wait drawn separately and left out when it is 0.
    for (size_t i = 1; i < m_children.size(); ++i) {
        m_queue.push_back(std::make_shared<CSoundActionPlay>(*this));
        const float wait = Draw(m_waitAfterMin, m_waitAfterMax);
        if (wait != 0.0f)
            m_queue.push_back(std::make_shared<CSoundActionWait>(wait));
    }
}

std::shared_ptr<ISoundInstance> CSequenceContainer::Clone(bool share) const {
    auto copy = std::make_shared<CSequenceContainer>();
    copy->CopyContainer(*this, share);
    return copy;
}

void CSequenceContainer::ExecutePlay() {
    // StartCycle queues a play step even for a sequence without children, so the index has to be
    // checked here.
    if (m_nextIndex >= m_children.size())
        return;
    LogInfo("CSequenceContainer::ExecutePlay() on sample %d", static_cast<int>(m_nextIndex));
    m_children[m_nextIndex++]->Play();
}

// --- CSoundInstance ----------------------------------------------------------------------

CSoundInstance::CSoundInstance() : m_liveCount(std::make_shared<int32_t>(1)) { m_depth = 0; }

// Matches the 1 set by the constructor or the increment in Clone. A prototype with two living
// copies counts 3.
CSoundInstance::~CSoundInstance() { --*m_liveCount; }

void CSoundInstance::Play() {
    // Written before StartCycle decides, so a Play on a running instance leaves this line too.
    GetSoundDebugLog().WriteNodeLine("W:", m_playId, m_depth, "CSoundInstance::Play() file = '" + m_name + "'");
    StartCycle();
}

// Returning early while paused keeps waits from counting down and new steps from starting.
void CSoundInstance::Update(float seconds) {
    if (m_instancePaused || !m_running)
        return;
    CSoundContainer::Update(seconds);
    if (!m_running && m_looped)
        Play();
}

std::shared_ptr<ISoundInstance> CSoundInstance::Clone(bool share) const {
    auto copy = std::make_shared<CSoundInstance>();
    copy->CopyContainer(*this, share);
    // The constructor gave the copy a counter of its own; it is replaced by the shared one, which
    // must then go up to balance the destructor.
    copy->m_liveCount = m_liveCount;
    ++*m_liveCount;
    copy->m_name = m_name;
    copy->m_instancePaused = m_instancePaused;
    copy->m_ambient = m_ambient;
    copy->m_masterVolume = m_masterVolume;
    copy->m_ambientVolume = m_ambientVolume;
    return copy;
}

// A resume for all sounds passes here with false and is ignored while the instance is paused by
// itself; only SetInstancePaused(false) clears that state.
void CSoundInstance::SetPaused(bool paused) {
    if (paused || !m_instancePaused)
        CSoundContainer::SetPaused(paused);
}

void CSoundInstance::SetInstancePaused(bool paused) {
    m_instancePaused = paused;
    CSoundContainer::SetPaused(paused);
}

// Master 0.5 and ambient 0.4 send 0.2 to the files, apart from the script's own volumes. The base
// method is named explicitly because the override calls this one and would recurse without end.
void CSoundInstance::HandDownMasterVolume() { CSoundContainer::SetMasterVolume(m_masterVolume * m_ambientVolume); }

void CSoundInstance::SetMasterVolume(float volume) {
    m_masterVolume = volume;
    HandDownMasterVolume();
}

// For a script that is not ambient the factor stays as it was, and the same product is simply sent
// again.
void CSoundInstance::SetAmbientVolume(float volume) {
    if (m_ambient)
        m_ambientVolume = volume;
    HandDownMasterVolume();
}

// --- CSample -----------------------------------------------------------------------------

void CSample::Play() {
    // Further files still receive values, updates and data loading, but are not started from here.
    // A sample without files does nothing, so it does not hold up the step that played it.
    if (!m_files.empty())
        m_files.front()->Play();
}

void CSample::Stop() {
    if (!m_files.empty())
        m_files.front()->Stop();
}

void CSample::ForceEnd() {
    for (const std::shared_ptr<CSampleFile>& file : m_files)
        file->ForceEnd();
}

bool CSample::IsPlaying() const {
    // Asked from the files because a sample has no queue and never sets m_running.
    return std::any_of(m_files.begin(), m_files.end(),
                       [](const std::shared_ptr<CSampleFile>& file) { return file->IsActive(); });
}

void CSample::CollectSounds(std::vector<std::shared_ptr<ISoundLow>>& sounds) {
    for (const std::shared_ptr<CSampleFile>& file : m_files)
        file->CollectSounds(sounds);
}

void CSample::CollectFileNames(std::vector<std::string>& names) const {
    for (const std::shared_ptr<CSampleFile>& file : m_files)
        file->CollectFileNames(names);
}

void CSample::Update(float seconds) {
    for (const std::shared_ptr<CSampleFile>& file : m_files)
        file->Update(seconds);
}

void CSample::LoadData() {
    for (const std::shared_ptr<CSampleFile>& file : m_files)
        file->LoadData();
}

void CSample::UnloadData() {
    for (const std::shared_ptr<CSampleFile>& file : m_files)
        file->UnloadData();
}

std::shared_ptr<ISoundInstance> CSample::Clone(bool share) const {
    auto copy = std::make_shared<CSample>();
    copy->CopyContent(*this);
    for (const std::shared_ptr<CSampleFile>& file : m_files)
        copy->m_files.push_back(std::make_shared<CSampleFile>(*file, share));
    return copy;
}

void CSample::StopLooping() {
    for (const std::shared_ptr<CSampleFile>& file : m_files)
        file->SetLooped(false);
}

void CSample::SetPaused(bool paused) {
    for (const std::shared_ptr<CSampleFile>& file : m_files)
        file->SetPaused(paused);
}

// Goes straight to the files without being mixed into the sample's m_volume, so it is not written
// out by Save.
void CSample::SetMasterVolume(float volume) {
    for (const std::shared_ptr<CSampleFile>& file : m_files)
        file->SetMasterVolume(volume);
}

void CSample::HandDownVolume(float volume) {
    for (const std::shared_ptr<CSampleFile>& file : m_files)
        file->SetParentVolume(volume);
}

void CSample::HandDownPitch(float pitch) {
    for (const std::shared_ptr<CSampleFile>& file : m_files)
        file->SetParentPitch(pitch);
}

void CSample::HandDownPan(float pan) {
    for (const std::shared_ptr<CSampleFile>& file : m_files)
        file->SetParentPan(pan);
}

void CSample::HandDownFadeInTime(float seconds) {
    for (const std::shared_ptr<CSampleFile>& file : m_files)
        file->SetFadeInTime(seconds);
}

void CSample::HandDownFadeOutTime(float seconds) {
    for (const std::shared_ptr<CSampleFile>& file : m_files)
        file->SetFadeOutTime(seconds);
}

void CSample::HandDownForcedEndTime(float seconds) {
    for (const std::shared_ptr<CSampleFile>& file : m_files)
        file->SetForcedEndTime(seconds);
}

void CSample::HandDownPlayId(int16_t id) {
    for (const std::shared_ptr<CSampleFile>& file : m_files)
        file->SetPlayId(id);
}

} // namespace Orvex
