// CProject_GameContent: one playable body of content of the project tree
// (the main game, the bonus content or the extras). At run time it is the
// unit that is loaded, saved, timed and released as a whole: it knows which
// project entries belong to it and which hierarchy file each loads, holds
// the hierarchies loaded for them and its HUD ("content") hierarchy, counts
// the milliseconds the player has spent in it, and carries the state of its
// background load and save tasks.
//
// Saving and loading (SaveGame, LoadGame and their steps) live in
// ProjectSaves.cpp.
#pragma once

#include "game/project/ProjectParts.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvex {

struct SSaveOccasion;

class CHierarchy;
class IAsyncTask;

// What the content holds for one of its entries.
struct SGameContentRecord {
    // Set for every entry CollectEntries found; only included entries with a
    // loaded hierarchy are saved.
    bool included = false;
    std::shared_ptr<CHierarchy> hierarchy;
    // The entry's "Filename".
    std::string fileName;
    // The "Filename" of every zoom entry below the entry, in child order: the
    // keys of the zoom groups the entry uses.
    std::vector<std::string> zoomFiles;
};

class CProject_GameContent : public CProject_Group {
    ORVEX_CLASS(CProject_GameContent, CProject_Group)
public:
    using EntryTable = std::map<const CProject_Hierarchy*, SGameContentRecord>;

    CProject_GameContent();
    ~CProject_GameContent() override;

    int32_t GetContentType() const { return m_contentType; }
    bool IsSaveDisabled() const { return m_saveDisabled; }

    // Milliseconds since the first call in the process.
    static uint32_t GetTickMilliseconds();
    // The name with its last three characters replaced by "bin" when it
    // contains ".lorqmap"; any other name is its own twin.
    static std::string BinaryTwinName(const std::string& fileName);

    // Fills the entry table, the HUD part and the HUD file from the tree.
    void CollectEntries();
    // The first entry of the table whose "Cheat" is the word; empty when
    // none is (ProjectDeveloper.cpp).
    std::shared_ptr<CProject_Hierarchy> FindCheatTarget(const std::string& word) const;
    // The loaded hierarchy of the entry; empty for a null entry, one outside
    // the table or one not loaded.
    std::shared_ptr<CHierarchy> GetLoadedHierarchy(const std::shared_ptr<CProject_Hierarchy>& entry) const;
    // The file under which the hierarchy was loaded for an entry; empty when
    // no record holds it.
    std::string GetLoadedFileName(const std::shared_ptr<CHierarchy>& hierarchy) const;
    std::shared_ptr<IHierarchyObject> GetHUDScene() const { return m_hudScene.lock(); }
    // Loads the content hierarchy from the HUD path in use.
    void LoadContentHierarchy();
    void ReleaseContentHierarchy();
    // Advances the play clock while this content's type is current and no
    // dialog pauses the game.
    void Update(float timeStep) override;
    // Stops (true) or restarts (false) the play clock; a restart does not
    // count the stopped time.
    void StopClock(bool stopped);
    // The player finished the content: play time 0, no further saves until
    // the next UnloadGame.
    void FinishGame();
    // Releases everything loaded for the content.
    void UnloadGame();

    // Saves the content (ProjectSaves.cpp); with async, only the played time
    // is stored and the save is left to a saving job. A save that does not
    // land is told to the player with the profile manager's current save
    // occasion.
    void SaveGame(bool async);
    // The same, told with the occasion given (any thread).
    void SaveGame(bool async, const SSaveOccasion& occasion);
    // Loads the content, from its saved game when fromSave; the entry whose
    // hierarchy holds "HUDScene", or empty.
    std::shared_ptr<CProject_Hierarchy> LoadGame(bool fromSave);
    // The first part of LoadGame, on the main thread: the play time from
    // the profile, the wait for the IO manager's writer, and with fromSave
    // the saved game's package mounted (the file system's map changes only
    // on the main thread). The prefix of the saved game's entries; empty
    // for a load from the authored files.
    std::string MountSavedGame(bool fromSave);
    // What MountSavedGame does before the mount: the play time, the wait
    // for the writer, the progress reset. With fromSave, the saved game's
    // packages to try in order (the main save, then its backup) and in
    // prefix the prefix of their entries; else none.
    std::vector<std::string> PrepareLoad(bool fromSave, std::string& prefix);
    // The part of LoadGame a load job runs on its worker: the hierarchies
    // (from the saved game's entries under the prefix, else the authored
    // files), the HUD and the progress.
    void LoadContent(const std::string& prefix);
    // Steps of LoadGame.
    std::vector<std::pair<std::string, std::string>> CollectZoomFiles(
        const std::shared_ptr<CProject_Hierarchy>& entry) const;
    void CreateZoomGroups(const std::shared_ptr<CHierarchy>& hierarchy,
                          const std::shared_ptr<CProject_Hierarchy>& entry, SGameContentRecord& record);
    void RegisterZoomGroups(const std::shared_ptr<CHierarchy>& hierarchy,
                            const std::shared_ptr<CProject_Hierarchy>& entry, SGameContentRecord& record);

    // Script methods, one step of a loading or saving screen's job each
    // frame ("UpdateWorkingThread"): the first starts the job on an IO
    // manager task (or runs it at once when no task starts); the one that
    // finds it ended fires "JobCompleted", disconnects itself and drops the
    // task. A load from the saved game takes two tasks: the first checks
    // the saved game's packages, the poll that finds it ended mounts the
    // sound one and starts the second, which loads the hierarchies. A load
    // reads the saved game unless the project starts a new
    // game; a save releases the content afterwards.
    void PollAsyncLoading();
    void PollAsyncSaving();
    void SetLoadTask(std::shared_ptr<IAsyncTask> task) { m_loadTask = std::move(task); }
    void SetSaveTask(std::shared_ptr<IAsyncTask> task) { m_saveTask = std::move(task); }
    const std::shared_ptr<IAsyncTask>& GetLoadTask() const { return m_loadTask; }
    const std::shared_ptr<IAsyncTask>& GetSaveTask() const { return m_saveTask; }

    uint32_t GetPlayTime() const { return m_playTime; }
    void SetPlayTime(uint32_t milliseconds) { m_playTime = milliseconds; }
    bool IsClockStopped() const { return m_clockStopped; }
    const EntryTable& GetEntries() const { return m_entries; }
    bool IsLoaded() const { return m_loaded; }
    bool IsFinished() const { return m_finished; }
    bool IsHUDSearchPending() const { return m_hudSearchPending; }
    std::shared_ptr<CProject_Hierarchy> GetHUDEntry() const { return m_hudEntry; }
    std::shared_ptr<CProject_HUD> GetHUDPart() const { return m_hudPart; }
    const std::string& GetHUDFile() const { return m_hudFile; }
    const std::string& GetHUDPathInUse() const { return m_hudPathInUse; }
    const std::shared_ptr<CHierarchy>& GetContentHierarchy() const { return m_contentHierarchy; }
    // The zoom group made for a zoom file; empty when none lives.
    std::shared_ptr<IHierarchyObject> GetZoomGroup(const std::string& zoomFile) const;
    // Rises from 0 to 1 while a load runs (read by the main thread while a
    // load job writes it).
    float GetProgress() const { return m_progress.load(); }

    // Reflected.
    int32_t m_contentType = 0;
    bool m_saveDisabled = false;

private:
    std::shared_ptr<CProject> OwningProject() const;
    // A new hierarchy of the project's, owned by the project.
    std::shared_ptr<CHierarchy> NewProjectHierarchy() const;
    // Starts a save job (save) or a load job on a new IO manager task kept
    // in its slot; without a task, or when it cannot start, runs the work at
    // once (the slot stays empty).
    void StartJob(bool save, bool fromSave);
    // A job's end seen by a poll: "JobCompleted", the project's
    // "UpdateWorkingThread" lets go of the poll method, the task goes.
    void CompleteJob(std::shared_ptr<IAsyncTask>& slot, const char* pollMethod);
    // A load job's steps: the integrity check of the saved game's packages
    // (on the worker: the first sound one is kept), the mount of the one
    // kept (main thread; the prefix of its entries, empty when none was
    // sound), and the hierarchies' load on a task (or at once).
    void CheckSavedGame();
    std::string MountCheckedSavedGame();
    void StartContentLoad(const std::string& prefix);
    void ResetInputForLoad();
    void PostLoadedEvent();

    uint32_t m_playTime = 0;
    uint32_t m_lastTick = 0;
    bool m_clockStopped = false;
    EntryTable m_entries;
    // The table's entries in tree order: loading and saving walk them so,
    // whatever the entries' addresses.
    std::vector<const CProject_Hierarchy*> m_entryOrder;
    bool m_hudSearchPending = true;
    std::shared_ptr<CProject_Hierarchy> m_hudEntry;
    bool m_loaded = false;
    bool m_finished = false;
    std::shared_ptr<CProject_HUD> m_hudPart;
    std::string m_hudFile;
    std::string m_hudPathInUse;
    std::shared_ptr<CHierarchy> m_contentHierarchy;
    std::weak_ptr<IHierarchyObject> m_hudScene;
    std::map<std::string, std::weak_ptr<IHierarchyObject>> m_zoomGroups;
    std::shared_ptr<IAsyncTask> m_loadTask;
    std::shared_ptr<IAsyncTask> m_saveTask;
    // The occasion of the save a saving job writes: that of the save left
    // to it (SaveGame with async); empty: a saving screen's own.
    std::shared_ptr<SSaveOccasion> m_jobSaveOccasion;
    std::atomic<float> m_progress{0.0f};
    // The load job ran on a task: its "Enter" game event is posted at the
    // end.
    bool m_loadedByTask = false;
    // The load task checks the saved game: the packages to try, their
    // entries' prefix and the index of the first sound one (-1: none), set
    // by the worker before its task ends.
    bool m_checkingSavedGame = false;
    std::vector<std::string> m_savedGamePackages;
    std::string m_savedGamePrefix;
    int32_t m_soundSavedGame = -1;
};

} // namespace Orvex
