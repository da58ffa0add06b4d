/*
 * Turns a script name, an instance or a script text into a playing copy and looks after it until
 * it ends. Names pass through GetOrLoad, LoadFromFile and LoadScript to a prototype in m_scripts,
 * which is then cloned. The ways to play meet in StartInstance, which checks the live count, sets
 * the volumes and appends to m_playing. Update advances those copies and drops the ended ones, so
 * it has to be called regularly or finished copies stay listed. Volume, pause and stop calls act
 * on m_playing, reload calls on m_scripts. A play that can't start answers an empty weak pointer.
 */
#include "audio/SoundManager.h"

#include "audio/SoundDebugLog.h"
#include "audio/SoundScript.h"
#include "core/engine/IPortingManager.h"
#include "core/engine/Lorq.h"
#include "core/engine/TextRoutines.h"
#include "core/engine/XmlNode.h"
#include "core/files/IFileSystem.h"
#include "core/files/MemoryStreams.h"
#include "core/files/Streams.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Orvex {
namespace SoundManagerCpp {
namespace {

// Answers a reference, so CreateSoundManager fills and ReleaseSoundManager empties the very
// pointer that GetInstance copies.
std::shared_ptr<CSoundManager>& GlobalManager() {
    static std::shared_ptr<CSoundManager> manager;
    return manager;
}

// A copy of at most this many objects of one script (the prototype counts)
// is refused.
constexpr int32_t kMaxLiveCount = 10;

// The words of a console line.
const char* const kCommandWordPattern = "[.A-Za-z0-9_-]+\\b";

float Clamp01(float value) {
    // The negated test also catches NaN, which fails every ordered comparison, and turns it into 0
    // before it can reach a sound.
    if (!(value >= 0.0f))
        return 0.0f;
    return std::min(value, 1.0f);
}

std::shared_ptr<IFileSystem> FileSystem() {
    CLorq* root = GetEngineRoot();
    return root ? root->GetFileSystem() : nullptr;
}

// The mobile targets play ".caf" where the data names ".wav".
bool PlaysCafForWav() {
    CLorq* root = GetEngineRoot();
    if (!root)
        return false;
    if (root->GetDeviceClass() == DEVICE_CLASS_IOS)
        return true;
    std::shared_ptr<IDeviceTypeInfo> profile = root->GetDeviceProfile();
    const char* name = profile ? profile->GetName() : nullptr;
    return name && (std::strcmp(name, "kindle_fire") == 0 || std::strcmp(name, "metro") == 0);
}

// Parses a stream into its root element; empty when it holds none (the
// parser answers a nameless node for text that is no XML document).
std::shared_ptr<IXMLNode> ParseScript(const std::shared_ptr<IStreamReader>& stream) {
    CLorq* root = GetEngineRoot();
    std::shared_ptr<IXMLNode> element = root ? root->ParseXML(stream) : nullptr;
    const char* name = element ? element->GetName() : nullptr;
    return name && *name ? element : nullptr;
}

} // namespace
} // namespace SoundManagerCpp

CSoundManager::CSoundManager() = default;

CSoundManager::~CSoundManager() {
    // An expired stream already reads as closed to the log, so there is nothing to take away. A
    // file opened by "teststream" is still held here, because members are destroyed after this
    // body; the log is therefore detached before the file is let go.
    if (!m_logStream.expired())
        GetSoundDebugLog().SetStream(nullptr);
}

std::shared_ptr<CSoundInstance> CSoundManager::Find(const std::string& name) const {
    auto it = m_scripts.find(name);
    return it == m_scripts.end() ? nullptr : it->second;
}

std::shared_ptr<CSoundInstance> CSoundManager::LoadFromFile(const std::string& name, int32_t, int32_t) {
    if (name.empty())
        return nullptr;
    std::shared_ptr<IFileSystem> files = SoundManagerCpp::FileSystem();
    // A missing file ends here without a log line; the "E:" lines come from LoadScript, once there
    // is a stream to read.
    if (!files || !files->FileExists(name))
        return nullptr;
    std::shared_ptr<IStreamReader> stream = files->OpenRead(name, false);
    if (!stream)
        return nullptr;
    return LoadScript(stream, 0, name);
}

std::shared_ptr<CSoundInstance> CSoundManager::LoadScript(const std::shared_ptr<IStreamReader>& stream, int32_t,
                                                          const std::string& name) {
    if (!stream)
        return nullptr;
    std::shared_ptr<IXMLNode> element = SoundManagerCpp::ParseScript(stream);
    if (!element) {
        GetSoundDebugLog().WriteFormat("E:Failed to create xml for file %s", name.c_str());
        return nullptr;
    }
    auto instance = std::make_shared<CSoundInstance>();
    if (!instance->Load(element)) {
        GetSoundDebugLog().WriteFormat("E:Failed to load sound %s", name.c_str());
        return nullptr;
    }
    // StopSound finds copies by this name. Texts from PlayText share one name, so a single
    // StopSound with it reaches them all.
    instance->SetName(name);
    return instance;
}

std::shared_ptr<CSoundInstance> CSoundManager::GetOrLoad(const std::string& name, int32_t) {
    if (name.empty())
        return nullptr;
    if (std::shared_ptr<CSoundInstance> found = Find(name))
        return found;
    std::shared_ptr<CSoundInstance> loaded = LoadFromFile(name);
    // A failed load is not stored, so the next request for the name tries the file again. The
    // assignment also refills an entry that Unload left empty.
    if (loaded)
        m_scripts[name] = loaded;
    return loaded;
}

std::weak_ptr<ISoundInstance> CSoundManager::PlayByName(const std::string& name, int32_t) {
    if (name.empty())
        return {};
    std::shared_ptr<CSoundInstance> prototype = Find(name);
    // Disabling blocks just this load: a name whose prototype is already held still plays.
    if (!prototype && !m_disabled)
        prototype = GetOrLoad(name);
    if (!prototype)
        return {};
    // Clone(false) doesn't share the prototype's loaded data, which is why StartInstance is told
    // to load it.
    return StartInstance(std::dynamic_pointer_cast<CSoundInstance>(prototype->Clone(false)), true);
}

std::weak_ptr<ISoundInstance> CSoundManager::PlaySound(const std::string& name) { return PlayByName(name); }

std::weak_ptr<ISoundInstance> CSoundManager::StartInstance(const std::shared_ptr<CSoundInstance>& instance,
                                                           bool loadData) {
    // The instance passed in already counts itself. With a prototype and nine copies alive, the
    // next clone is object 11, 11 > 10, and it is dropped unplayed.
    if (!instance || instance->GetLiveCount() > SoundManagerCpp::kMaxLiveCount)
        return {};
    // Keeps the low 16 bits, so ids repeat after 65536 plays and turn negative halfway: play 32768
    // gets the id -32768.
    instance->SetPlayId(static_cast<int16_t>(m_playCounter & 0xFFFF));
    ++m_playCounter;
    if (loadData)
        instance->LoadData();
    // Both volumes are set before Play, so the copy starts at the current level instead of jumping
    // to it afterwards.
    instance->SetMasterVolume(m_volume);
    instance->SetAmbientVolume(m_ambientVolume);
    instance->Play();
    m_playing.push_back(instance);
    return instance;
}

std::weak_ptr<ISoundInstance> CSoundManager::PlayInstance(const std::shared_ptr<ISoundInstance>& instance) {
    auto script = std::dynamic_pointer_cast<CSoundInstance>(instance);
    if (!script)
        return {};
    // Clone(true) shares the data of the instance given, so no load is asked for; that instance's
    // data should be loaded beforehand.
    return StartInstance(std::dynamic_pointer_cast<CSoundInstance>(script->Clone(true)), false);
}

std::weak_ptr<ISoundInstance> CSoundManager::PlayText(const std::string& text) {
    auto stream = std::make_shared<CMemoryStreamReader>(text.data(), static_cast<uint32_t>(text.size()), "Sound");
    return StartInstance(LoadScript(stream, 0, "CustomGivenSound"), true);
}

void CSoundManager::Update(float seconds) {
    // Returning this early freezes a running ambient fade along with the copies; it goes on from
    // the same volume after resuming.
    if (m_suspended)
        return;
    if (m_ambientRate != 0.0f) {
        const float step = m_ambientRate * seconds;
        float volume = m_ambientVolume;
        // A step larger than the remaining distance lands on the target and ends the fade, so it
        // can't overshoot. An exactly equal step reaches the target in the other branch with the
        // rate still set; the next update with time in it finds no distance left and clears the
        // rate.
        if (std::fabs(step) > std::fabs(m_ambientTarget - m_ambientVolume)) {
            volume = m_ambientTarget;
            m_ambientRate = 0.0f;
        } else {
            volume += step;
        }
        SetAmbientVolume(volume);
    }
    for (size_t i = 0; i < m_playing.size();) {
        // The local pointer keeps the copy alive through its own Update and the erase below, even
        // if m_playing changes meanwhile. After an erase the index stays, because the next copy
        // has moved into that place.
        const std::shared_ptr<CSoundInstance> instance = m_playing[i];
        instance->Update(seconds);
        if (!instance->IsPlaying())
            m_playing.erase(m_playing.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

void CSoundManager::SetVolume(float volume) {
    m_volume = SoundManagerCpp::Clamp01(volume);
    for (const std::shared_ptr<CSoundInstance>& instance : m_playing)
        instance->SetMasterVolume(m_volume);
}

void CSoundManager::SetAmbientVolume(float volume) {
    // Update calls this for each step of a fade, so it must leave m_ambientRate alone; clearing it
    // here would end a fade after its first step.
    m_ambientVolume = SoundManagerCpp::Clamp01(volume);
    for (const std::shared_ptr<CSoundInstance>& instance : m_playing)
        instance->SetAmbientVolume(m_ambientVolume);
}

void CSoundManager::FadeVolume(float target, float seconds) {
    target = SoundManagerCpp::Clamp01(target);
    m_ambientTarget = target;
    if (seconds != 0.0f && m_ambientVolume != target) {
        // The rate is signed volume per second: from 1.0 to 0.4 over 3 seconds it is -0.2, so an
        // update of 0.5 seconds brings 0.9. Zero seconds, or a volume already at the target, skips
        // this, cancels any running fade and sets the volume at once.
        m_ambientRate = (target - m_ambientVolume) / seconds;
        return;
    }
    m_ambientRate = 0.0f;
    SetAmbientVolume(target);
}

float CSoundManager::GetAmbientVolumeTarget() const {
    // Without a fade the volume itself is the answer, since SetAmbientVolume can change it without
    // touching m_ambientTarget.
    return m_ambientRate == 0.0f ? m_ambientVolume : m_ambientTarget;
}

void CSoundManager::StopSound(const std::string& name, bool fade) {
    for (size_t i = 0; i < m_playing.size();) {
        const std::shared_ptr<CSoundInstance> instance = m_playing[i];
        if (instance->GetName() != name) {
            ++i;
        } else if (fade) {
            // The copy stays listed because its fade needs further updates; Update removes it once
            // it reports that it no longer plays.
            instance->ForceEnd();
            ++i;
        } else {
            instance->Stop();
            m_playing.erase(m_playing.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void CSoundManager::StopAll() {
    // The list is emptied before the first Stop, so anything Stop sets off sees no playing copies
    // and can't disturb this loop.
    const std::vector<std::shared_ptr<CSoundInstance>> playing = std::move(m_playing);
    m_playing.clear();
    for (const std::shared_ptr<CSoundInstance>& instance : playing)
        instance->Stop();
}

void CSoundManager::ForceEndAll() {
    // A paused copy never advances, so its forced end would never finish:
    // it is stopped and dropped at once (else it would hold a place of the
    // live-count limit for good).
    for (size_t i = 0; i < m_playing.size();) {
        const std::shared_ptr<CSoundInstance> instance = m_playing[i];
        if (instance->IsInstancePaused()) {
            instance->Stop();
            m_playing.erase(m_playing.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            instance->ForceEnd();
            ++i;
        }
    }
}

void CSoundManager::PauseAll(bool paused) {
    for (const std::shared_ptr<CSoundInstance>& instance : m_playing)
        instance->SetInstancePaused(paused);
}

void CSoundManager::SetEnabled(bool enabled) {
    // A repeated call with the same state does nothing, so copies get SetPaused just when the
    // state changes.
    if (m_suspended == !enabled)
        return;
    m_suspended = !enabled;
    for (const std::shared_ptr<CSoundInstance>& instance : m_playing)
        instance->SetPaused(m_suspended);
}

void CSoundManager::Disable() {
    StopAll();
    m_disabled = true;
}

std::shared_ptr<CSoundInstance> CSoundManager::Reload(const std::string& name) {
    std::shared_ptr<CSoundInstance> prototype = Find(name);
    if (!prototype)
        return GetOrLoad(name);
    std::shared_ptr<IFileSystem> files = SoundManagerCpp::FileSystem();
    std::shared_ptr<IStreamReader> stream = files && files->FileExists(name) ? files->OpenRead(name, false) : nullptr;
    std::shared_ptr<IXMLNode> element = stream ? SoundManagerCpp::ParseScript(stream) : nullptr;
    // The file is parsed before the old data is unloaded, so a missing or unreadable file leaves
    // the prototype as it was.
    if (!element)
        return nullptr;
    prototype->UnloadData();
    // Loading into the same object keeps pointers to the prototype valid.
    if (!prototype->Load(element))
        return nullptr;
    prototype->LoadData();
    return prototype;
}

void CSoundManager::ReloadAll() {
    // Names are gathered first because Reload can write to m_scripts through GetOrLoad. Entries
    // emptied by Unload are included and get loaded again.
    std::vector<std::string> names;
    for (const auto& entry : m_scripts)
        names.push_back(entry.first);
    for (const std::string& name : names)
        Reload(name);
}

bool CSoundManager::Unload(const std::string& name) {
    auto it = m_scripts.find(name);
    if (it == m_scripts.end())
        return false;
    // Copies already playing are objects of their own and go on. Code that walks m_scripts must
    // expect the empty pointer left here, as UnloadInstanceData does.
    it->second.reset();
    return true;
}

void CSoundManager::UnloadInstanceData(const std::shared_ptr<CSoundInstance>& instance) {
    if (instance)
        instance->UnloadData();
}

void CSoundManager::UnloadAllData() {
    for (const std::shared_ptr<CSoundInstance>& instance : m_playing)
        instance->UnloadData();
    for (const auto& entry : m_scripts)
        UnloadInstanceData(entry.second);
}

void CSoundManager::LoadPlayingData() {
    // Reaches the playing copies but not the prototypes, whose clones load their own data when
    // played by name.
    for (const std::shared_ptr<CSoundInstance>& instance : m_playing)
        instance->LoadData();
}

bool CSoundManager::CanLoad(const std::string& name) { return LoadFromFile(name) != nullptr; }

void CSoundManager::SetLogStream(const std::shared_ptr<IStreamWriter>& stream) {
    m_logStream = stream;
    GetSoundDebugLog().SetStream(stream);
}

bool CSoundManager::GetSampleFileNames(const std::string& name, std::vector<std::string>& names) {
    std::shared_ptr<CSoundInstance> prototype = Find(name);
    if (!prototype)
        prototype = LoadFromFile(name);
    // The list may already hold the caller's names; remembering its size confines the renaming
    // below to those added here.
    const size_t first = names.size();
    if (prototype)
        prototype->CollectFileNames(names);
    if (!SoundManagerCpp::PlaysCafForWav())
        return true;
    for (size_t i = first; i < names.size(); ++i) {
        std::string& file = names[i];
        // Case is ignored and a name that is nothing but the extension is left alone: "Shot.WAV"
        // becomes "Shot.caf", ".wav" stays.
        if (file.size() > 4 && EqualsNoCase(file.substr(file.size() - 4), ".wav"))
            file.replace(file.size() - 4, 4, ".caf");
    }
    return true;
}

void CSoundManager::ExecuteCommand(const std::string& command) {
    CLorq* root = GetEngineRoot();
    const std::vector<std::string> words =
        root ? root->FindAllMatches(SoundManagerCpp::kCommandWordPattern, command) : std::vector<std::string>();
    if (words.empty())
        return;
    const std::string& word = words.front();
    if (word == "unloaddata") {
        UnloadAllData();
        return;
    }
    if (word == "loaddata") {
        LoadPlayingData();
        return;
    }
    if (word == "logwork" && words.size() > 1) {
        // Text that is no number reads as 0 and switches the flag off; "logwork" without a second
        // word changes nothing.
        m_workLog = std::strtol(words[1].c_str(), nullptr, 10) != 0;
        return;
    }
    if (word == "teststream") {
        std::shared_ptr<IFileSystem> files = SoundManagerCpp::FileSystem();
        // The manager keeps the file open until it goes; the log holds it
        // only weakly.
        m_openedLog = files ? files->OpenWrite("SoundDebug.txt", "./", WRITE_OUTSIDE) : nullptr;
        SetLogStream(m_openedLog);
    }
    if (word == "disable")
        Disable();
}

std::shared_ptr<CSoundManager> CSoundManager::GetInstance() { return SoundManagerCpp::GlobalManager(); }

std::shared_ptr<CSoundManager> CreateSoundManager() {
    std::shared_ptr<CSoundManager>& manager = SoundManagerCpp::GlobalManager();
    if (!manager)
        manager = std::make_shared<CSoundManager>();
    return manager;
}

// Drops the global reference; the manager itself goes when the last holder of a GetInstance
// pointer lets go.
void ReleaseSoundManager() { SoundManagerCpp::GlobalManager().reset(); }

void UpdateSoundManager(float seconds) {
    // The local pointer keeps the manager alive until Update returns, even if it is released
    // during the call.
    if (std::shared_ptr<CSoundManager> manager = CSoundManager::GetInstance())
        manager->Update(seconds);
}

} // namespace Orvex
