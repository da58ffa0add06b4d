/*
 * Turns a player profile into a small XML document and back, and does the disk work underneath.
 * Saving builds the document from the fields, adds a hash over some of them and hands the text to
 * one routine that writes a temporary file, reads it back and renames it over the old one. Loading
 * reads and parses the file, fills the fields, compares the hash and then checks the saved games
 * of the profile's slot; a mismatch there marks the profile corrupted instead of failing the load.
 * Reads open the disk directly, while writes, renames and deletions need the engine root's file
 * system.
 */
#include "game/project/Profile.h"

#include "core/engine/ILocaleSystem.h"
#include "core/engine/LorqAdapters.h"
#include "core/engine/Lorq.h"
#include "core/engine/XmlNode.h"
#include "core/files/FileStreams.h"
#include "core/files/FileSystemIterator.h"
#include "core/files/IFileSystem.h"
#include "core/files/PackageFormat.h"
#include "core/files/Streams.h"
#include "core/rtti/Log.h"
#include "core/rtti/NumberText.h"

#include <atomic>

namespace Orvex {

namespace ProfileCpp {
namespace {

// Kinds 0 and 1 own a counter; every other kind has none.
bool HasCounter(int32_t kind) { return kind == 0 || kind == 1; }

// The fallback stands in only for an absent element; one that is present but empty is still
// scanned as a number.
float ReadFloat(const IXMLNode& root, const char* name, float fallback) {
    const char* text = ProfileFiles::ChildText(root, name);
    return text ? NarrowToFloat(ScanDouble(text)) : fallback;
}

// Any integer other than 0 counts as true, so "2" reads as true, while a text without a leading
// number reads as 0 and so as false.
bool ReadBool(const IXMLNode& root, const char* name, bool fallback) {
    return ProfileFiles::ReadInt(root, name, fallback ? 1 : 0) != 0;
}

// "%g" keeps six significant digits: 0.7f is stored as "0.7". The volumes written this way are not
// part of ComputeHash, so the rounding cannot make a reloaded profile look corrupted.
void AddFloat(IXMLNode& root, const char* name, float value) {
    ProfileFiles::AddValue(root, name, OrvexFormat("%g", value));
}
void AddBool(IXMLNode& root, const char* name, bool value) { ProfileFiles::AddValue(root, name, value ? "1" : "0"); }

// Numbers in saved-game names have at least two digits.
std::string TwoDigits(int32_t number) { return OrvexFormat("%02d", number); }

// Packages that are checked are names in the profile folder.
bool PackagePasses(IFileSystem& files, const std::string& name, bool& exists) {
    exists = false;
    return files.CheckPackage(name, exists);
}

// Shared by the whole process, so that two writes of the same file name in one run get different
// temporary names.
std::atomic<uint32_t> g_temporaryCounter{0};
std::atomic<int32_t> g_writeLimit{-1};

// False when the test limit stops this write.
bool TakeWrite() {
    int32_t left = g_writeLimit.load();
    // A failed exchange puts the current count into left, and the loop tests it again, so
    // concurrent writers cannot take the same count twice. With a limit of 2 the count goes 2, 1,
    // 0 and the third call is refused; a negative count skips the loop and is never lowered.
    while (left >= 0) {
        if (left == 0)
            return false;
        if (g_writeLimit.compare_exchange_weak(left, left - 1))
            return true;
    }
    return true;
}

std::function<void()>& StepHook() {
    static std::function<void()> hook;
    return hook;
}

// name + ".corrupted" + the smallest number from 1 under which nothing lies
// in the folder yet.
std::string AsideName(const std::string& folder, const std::string& name) {
    // Takes the first gap, not the number after the highest: with ".corrupted1" and ".corrupted3"
    // present the answer ends in ".corrupted2". Exists also finds folders, so a folder of that
    // name blocks the number too.
    for (int32_t number = 1;; ++number) {
        std::string aside = OrvexFormat("%s.corrupted%d", name.c_str(), number);
        if (!ProfileFiles::Exists(folder + aside))
            return aside;
    }
}

} // namespace
} // namespace ProfileCpp

// --- the profile's values ---------------------------------------------------------------

std::string CProfile::GetSaveName(int32_t kind) const {
    if (m_saveSlot < 0)
        return std::string();
    // Slot 7 gives "Save_07", "SaveCE_07" and "SaveExtras_07"; slot 123 gives "Save_123". A kind
    // other than 1 or 2 shares the names of kind 0.
    const char* prefix = kind == 1 ? "SaveCE_" : kind == 2 ? "SaveExtras_" : "Save_";
    return prefix + ProfileCpp::TwoDigits(m_saveSlot);
}

std::string CProfile::GetBackupSaveName(int32_t kind) const { return GetSaveName(kind) + "_bak"; }

int32_t CProfile::GetGameProgress(int32_t kind) const {
    return ProfileCpp::HasCounter(kind) ? m_progress[static_cast<size_t>(kind)] : 0;
}

int32_t CProfile::IncrementGameProgress(int32_t kind) {
    if (!ProfileCpp::HasCounter(kind))
        return 0;
    int32_t& counter = m_progress[static_cast<size_t>(kind)];
    // Counted in 32 bits as stored; wraps instead of overflowing.
    counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + 1u);
    return counter;
}

uint32_t CProfile::GetPlayedTime(int32_t kind) const {
    return ProfileCpp::HasCounter(kind) ? m_playedTime[static_cast<size_t>(kind)] : 0;
}

void CProfile::SetPlayedTime(int32_t kind, uint32_t milliseconds) {
    if (ProfileCpp::HasCounter(kind))
        m_playedTime[static_cast<size_t>(kind)] = milliseconds;
}

// Files already on disk carry a hash made from exactly these values in this order. Adding,
// dropping or moving one changes the result, and LoadFile would then mark existing profiles
// corrupted. Volumes, cursor, difficulty, tutorial, left-handed mode and voiceovers are left out,
// so changing those in the file does not disturb the hash.
int32_t CProfile::ComputeHash() const {
    RollingChecksum sum;
    sum.AddString(m_name);
    sum.AddInt(m_saveSlot);
    sum.AddInt(m_corrupted ? 1 : 0);
    sum.AddInt(m_progress[0]);
    sum.AddInt(m_progress[1]);
    sum.AddInt(static_cast<int32_t>(m_playedTime[0]));
    sum.AddInt(static_cast<int32_t>(m_playedTime[1]));
    sum.AddInt(m_ceContentEnabled ? 1 : 0);
    sum.AddInt(m_extrasEnabled ? 1 : 0);
    return static_cast<int32_t>(sum.GetValue());
}

// --- the profile file ------------------------------------------------------------------

std::string CProfile::ToDocument() const {
    using namespace ProfileCpp;
    using namespace ProfileFiles;
    std::shared_ptr<IXMLNode> root = CreateXMLNode();
    root->SetName("root");
    AddValue(*root, "Player_name", m_name);
    AddFloat(*root, "Sound_volume", m_soundVolume);
    AddFloat(*root, "Music_volume", m_musicVolume);
    AddBool(*root, "Custom_cursor", m_customCursor);
    AddInt(*root, "Difficulty", m_difficulty);
    AddInt(*root, "Save_data_index", m_saveSlot);
    AddBool(*root, "Corrupted", m_corrupted);
    AddInt(*root, "Progress_SE", m_progress[0]);
    AddInt(*root, "Progress_CE", m_progress[1]);
    // Played time is unsigned but stored as a signed number: 3000000000 ms is written as
    // -1294967296, and the cast back in LoadFile restores it.
    AddInt(*root, "PlayedTime_SE", static_cast<int32_t>(m_playedTime[0]));
    AddInt(*root, "PlayedTime_CE", static_cast<int32_t>(m_playedTime[1]));
    AddBool(*root, "Tutorial_enabled", m_tutorial);
    AddBool(*root, "Left_handed_mode", m_leftHanded);
    AddBool(*root, "Extras_Enabled", m_extrasEnabled);
    // The element name is part of the file format: LoadFile looks for exactly this spelling, and
    // under another one an enabled flag would read as off and no longer fit the hash.
    AddBool(*root, "CE_Contetnt_Enabled", m_ceContentEnabled);
    AddBool(*root, "Voiceovers_Enabled", m_voiceovers);
    AddInt(*root, "Hash", ComputeHash());
    std::string text;
    root->Save(text);
    return text;
}

bool CProfile::Save(const std::string& fileName, const std::string& folder) const {
    return ProfileFiles::WriteWhole(folder, fileName, ToDocument());
}

// True also for a profile that was read but marked corrupted; ask IsCorrupted for that.
bool CProfile::Load(const std::string& path) { return LoadFile(path) == ELoad::Loaded; }

CProfile::ELoad CProfile::LoadFile(const std::string& path) {
    using namespace ProfileCpp;
    using namespace ProfileFiles;
    std::string bytes;
    const ELoad read = ReadFile(path, bytes);
    // Leaving here, or at the parse failure below, happens before any field is assigned, so a
    // failed load keeps the profile's previous values.
    if (read != ELoad::Loaded)
        return read;
    std::shared_ptr<IXMLNode> root = ParseDocument(std::move(bytes));
    if (!root) {
        LogWarning("The profile file %s is damaged: it holds no profile", path.c_str());
        return ELoad::Damaged;
    }

    const char* name = ChildText(*root, "Player_name");
    if (name && *name) {
        m_name = name;
    } else {
        // A profile without a name is listed under the dictionary's word for damaged data.
        m_name = "CORRUPTED_DATA";
        // Without an engine root or a locale system the key itself stays as the name. Either way
        // the replacement enters ComputeHash below, not the empty name the file held.
        CLorq* engine = GetEngineRoot();
        if (std::shared_ptr<ILocaleSystem> locale = engine ? engine->GetLocaleSystem() : nullptr)
            m_name = locale->TranslateText("CORRUPTED_DATA");
    }
    m_soundVolume = ReadFloat(*root, "Sound_volume", 0.7f);
    m_musicVolume = ReadFloat(*root, "Music_volume", 0.7f);
    m_customCursor = ReadBool(*root, "Custom_cursor", true);
    m_difficulty = ReadInt(*root, "Difficulty", 0);
    m_saveSlot = ReadInt(*root, "Save_data_index", -1);
    // An absent mark counts as corrupted, in contrast to a newly created profile, which starts
    // uncorrupted.
    m_corrupted = ReadBool(*root, "Corrupted", true);
    m_progress[0] = ReadInt(*root, "Progress_SE", 0);
    m_progress[1] = ReadInt(*root, "Progress_CE", 0);
    m_playedTime[0] = static_cast<uint32_t>(ReadInt(*root, "PlayedTime_SE", 0));
    m_playedTime[1] = static_cast<uint32_t>(ReadInt(*root, "PlayedTime_CE", 0));
    m_tutorial = ReadBool(*root, "Tutorial_enabled", true);
    m_leftHanded = ReadBool(*root, "Left_handed_mode", false);
    m_extrasEnabled = ReadBool(*root, "Extras_Enabled", false);
    m_ceContentEnabled = ReadBool(*root, "CE_Contetnt_Enabled", false);
    m_voiceovers = ReadBool(*root, "Voiceovers_Enabled", true);
    const int32_t hash = ReadInt(*root, "Hash", 0);
    // Must run while m_corrupted still holds the value from the file, because ComputeHash includes
    // that flag and the lines below may set it. "Corrupted" 1 with a fitting hash is the game's
    // own record, so IsNewlyCorrupted answers false. "Corrupted" 0 with a wrong hash, or no
    // "Corrupted" element at all, leaves this false, and the damage counts as new.
    m_storedCorrupted = m_corrupted && ChildText(*root, "Corrupted") && hash == ComputeHash();
    if (hash != ComputeHash())
        m_corrupted = true;
    if (CheckSavedGames())
        m_corrupted = true;
    return ELoad::Loaded;
}

bool CProfile::CheckSavedGames() const {
    std::shared_ptr<IFileSystem> files = ProfileFiles::FileSystem();
    // Without a file system or a save slot there is nothing to check, which counts as undamaged.
    if (!files || m_saveSlot < 0)
        return false;
    std::string folder;
    // The saved games lie beside the profile files.
    if (CLorq* engine = GetEngineRoot()) {
        if (std::shared_ptr<IProfileManager> manager = engine->GetProfileManager())
            folder = manager->GetProfileFolder();
    }
    // One passing package per kind is enough. A good main package settles the kind without a look
    // at the backup, and a damaged main is forgiven when the backup passes. A kind with neither
    // package was not saved and is fine; a lone backup that fails counts as damage.
    for (int32_t kind = 0; kind < 3; ++kind) {
        bool mainExists = false;
        if (ProfileCpp::PackagePasses(*files, folder + GetSaveName(kind), mainExists))
            continue;
        bool backupExists = false;
        const bool backupPasses = ProfileCpp::PackagePasses(*files, folder + GetBackupSaveName(kind), backupExists);
        if ((mainExists || backupExists) && !backupPasses)
            return true;
    }
    return false;
}

// --- file helpers ----------------------------------------------------------------------

namespace ProfileFiles {

// Far beyond any profile file the game writes.
constexpr uint32_t kMaxProfileFileSize = 1u << 20;

std::shared_ptr<IFileSystem> FileSystem() {
    CLorq* engine = GetEngineRoot();
    return engine ? engine->GetFileSystem() : nullptr;
}

bool ReadWhole(const std::string& path, std::string& bytes) { return ReadFile(path, bytes) == CProfile::ELoad::Loaded; }

CProfile::ELoad ReadFile(const std::string& path, std::string& bytes) {
    using ELoad = CProfile::ELoad;
    // Profile files lie outside the mounted folders and are read from disk.
    CStreamReader stream(path);
    // Existence is asked only after opening has failed, to tell a missing file from one that is
    // there but cannot be opened.
    if (!stream.Open()) {
        if (!Exists(path))
            return ELoad::Missing;
        LogWarning("The profile file %s exists but cannot be opened", path.c_str());
        return ELoad::Unreadable;
    }
    // Checked before reading, so an oversized file is never pulled into memory. Exactly 1048576
    // bytes still passes.
    if (stream.GetSize() > kMaxProfileFileSize) {
        LogWarning("The profile file %s is too large (%u bytes); not read", path.c_str(), stream.GetSize());
        return ELoad::Damaged;
    }
    // A short read is reported as Unreadable, not Damaged, because the content on disk may be
    // intact.
    if (!ReadRestOfStream(&stream, bytes) || bytes.size() != stream.GetSize()) {
        LogWarning("The profile file %s could not be read whole", path.c_str());
        return ELoad::Unreadable;
    }
    return ELoad::Loaded;
}

bool Exists(const std::string& path) {
    CFileSystemIterator probe(path, false);
    SFileEntry entry;
    return probe.Next(entry);
}

std::string MoveAside(const std::string& folder, const std::string& name) {
    std::shared_ptr<IFileSystem> files = FileSystem();
    if (!files)
        return std::string();
    const std::string aside = ProfileCpp::AsideName(folder, name);
    FileStep();
    if (!files->RenameDiskFile(folder + name, folder + aside)) {
        LogWarning("Could not move %s%s aside", folder.c_str(), name.c_str());
        return std::string();
    }
    LogWarning("%s%s is damaged; kept as %s", folder.c_str(), name.c_str(), aside.c_str());
    return aside;
}

// Unlike MoveAside, this leaves the original in place. The copy goes through WriteWhole, so it is
// subject to the same read-back, size bound and test limit.
std::string KeepCopy(const std::string& folder, const std::string& name, const std::string& bytes) {
    const std::string aside = ProfileCpp::AsideName(folder, name);
    if (!WriteWhole(folder, aside, bytes))
        return std::string();
    LogWarning("%s%s held a corrupted profile; its file is kept as %s", folder.c_str(), name.c_str(), aside.c_str());
    return aside;
}

std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    CFileSystemIterator listing(folder, true);
    SFileEntry entry;
    while (listing.Next(entry))
        if (!entry.isFolder)
            names.push_back(entry.name);
    return names;
}

// Must not run while WriteWhole is at work in the same folder: its temporary file matches the
// pattern and would be deleted before the rename.
void ClearTemporaries(const std::string& folder) {
    std::shared_ptr<IFileSystem> files = FileSystem();
    if (!files)
        return;
    auto endsWith = [](const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    // ListFolder has collected all names before the first deletion, so deleting does not disturb
    // the listing.
    for (const std::string& name : ListFolder(folder)) {
        bool temporary = false;
        if (endsWith(name, ".tmp")) {
            // "<name>.<number>.tmp"
            const std::string stem = name.substr(0, name.size() - 4);
            const size_t dot = stem.rfind('.');
            // "Profile_03.prf.12.tmp" has the stem "Profile_03.prf.12", whose last part is all
            // digits, so it is deleted. "notes.tmp" has no second dot and "a.b.tmp" no number, so
            // both stay.
            temporary = dot != std::string::npos && dot + 1 < stem.size() && dot > 0 &&
                        stem.find_first_not_of("0123456789", dot + 1) == std::string::npos;
        } else {
            temporary = endsWith(name, "_tmp.lrq");
        }
        if (temporary) {
            FileStep();
            files->DeleteFile(folder, name);
        }
    }
}

bool WriteWhole(const std::string& folder, const std::string& name, const std::string& bytes) {
    std::shared_ptr<IFileSystem> files = FileSystem();
    // The file system is tested first, so a call without one uses up none of the test limit.
    if (!files || !ProfileCpp::TakeWrite())
        return false;
    const uint32_t flags = files->IsInMountedFolder(folder) ? 0u : static_cast<uint32_t>(WRITE_OUTSIDE);
    // The first write of a run to "Profile_03.prf" uses "Profile_03.prf.1.tmp". It lies in the
    // target folder, so the final step is a rename within one folder.
    const std::string temporary =
        OrvexFormat("%s.%u.tmp", name.c_str(), ProfileCpp::g_temporaryCounter.fetch_add(1) + 1);
    bool written = false;
    FileStep();
    {
        std::shared_ptr<IStreamWriter> out = files->OpenWrite(temporary, folder, flags);
        written =
            out && out->Write(bytes.data(), static_cast<uint32_t>(bytes.size())) == static_cast<int32_t>(bytes.size());
    }
    // The writer is closed: read the file back, so that a failure while
    // closing it cannot pass for a written file.
    std::string check;
    // ReadWhole applies the size bound of profile files, so a document above it fails here and
    // never replaces the old file.
    written = written && ReadWhole(folder + temporary, check) && check == bytes;
    if (written)
        FileStep();
    if (written && files->ReplaceDiskFile(folder + temporary, folder + name))
        return true;
    LogWarning("Could not write the profile file %s%s", folder.c_str(), name.c_str());
    // Reached from every failure after the name was chosen, even when the temporary file could not
    // be opened.
    files->DeleteFile(folder, temporary);
    return false;
}

void SetWriteLimitForTesting(int32_t writes) { ProfileCpp::g_writeLimit = writes; }

void SetFileStepHookForTesting(std::function<void()> hook) { ProfileCpp::StepHook() = std::move(hook); }

void FileStep() {
    if (const std::function<void()>& hook = ProfileCpp::StepHook())
        hook();
}

// Three answers: null when no child has the name, "" when the child has no text, otherwise the
// text of the first match. The pointer comes from the node, so keep the document alive while using
// it.
const char* ChildText(const IXMLNode& root, const char* name) {
    for (unsigned i = 0, n = root.GetChildCount(); i < n; ++i) {
        const IXMLNode* child = root.PeekChild(i);
        if (child && child->IsName(name)) {
            const char* text = child->GetText();
            return text ? text : "";
        }
    }
    return nullptr;
}

// An empty element gives 0, not the fallback: an empty "Save_data_index" means slot 0, while an
// absent one means -1.
int32_t ReadInt(const IXMLNode& root, const char* name, int32_t fallback) {
    const char* text = ChildText(root, name);
    return text ? ScanInt32(text) : fallback;
}

void AddValue(IXMLNode& root, const char* name, const std::string& text) {
    std::shared_ptr<IXMLNode> child = root.AddChild();
    child->SetName(name);
    child->SetText(text);
}

void AddInt(IXMLNode& root, const char* name, int32_t value) { AddValue(root, name, OrvexFormat("%d", value)); }

std::string GlobalDocument(bool fullScreen, bool aspectCorrection, bool firstRun, int32_t activeIndex,
                           int32_t profilesCount) {
    std::shared_ptr<IXMLNode> root = CreateXMLNode();
    root->SetName("root");
    AddInt(*root, "Fullscreen", fullScreen ? 1 : 0);
    AddInt(*root, "Aspect_correction", aspectCorrection ? 1 : 0);
    AddInt(*root, "First_Run", firstRun ? 1 : 0);
    AddInt(*root, "Active_profile_index", activeIndex);
    AddInt(*root, "Profiles_count", profilesCount);
    std::string text;
    root->Save(text);
    return text;
}

std::shared_ptr<IXMLNode> ParseDocument(std::string&& bytes) {
    std::shared_ptr<IXMLNode> root = ParseXML(std::move(bytes));
    // A nameless root without children counts as no document. A bare "root" element is accepted,
    // and LoadFile then fills every field from its fallback, which leaves the profile marked
    // corrupted.
    if (!root || (root->GetChildCount() == 0 && !root->GetName()[0]))
        return nullptr;
    return root;
}

std::string ProfileFileName(int32_t number) { return "Profile_" + ProfileCpp::TwoDigits(number) + ".prf"; }

} // namespace ProfileFiles

} // namespace Orvex
