// A journal that test doubles write what happens to, and the doubles the
// hidden-object and mini-game fixtures share: an action that notes its own
// name, a trigger listener, and a project whose achievements part and
// mechanics sounds write to the journal. A test program registers the two
// reflected classes once, inside namespace JournalTest:
//     ORVEX_REGISTER_ACTION(TNoteAction) {}
//     ORVEX_REGISTER_CLASS(TListener, 0) { b.Method("Note", &TListener::Note); }
#pragma once

#include "core/engine/ProjectEventRecord.h"
#include "core/rtti/ClassRegistration.h"
#include "game/logic/ActionLogic.h"
#include "game/logic/LogicClass.h"
#include "game/objects/ProjectMechanicsSounds.h"
#include "game/project/Project.h"
#include "game/project/ProjectAchievements.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace JournalTest {

using namespace Orvex;
using Strings = std::vector<std::string>;

inline Strings& Journal() {
    static Strings journal;
    return journal;
}
inline Strings TakeJournal() {
    Strings taken;
    taken.swap(Journal());
    return taken;
}

// An action that notes its own name when it runs.
class TNoteAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(TNoteAction, CActionLogic)
public:
    bool DoAction() override {
        Journal().push_back(GetName());
        return true;
    }
};

// A trigger listener: its method "Note" writes its name.
class TListener : public CHierarchyObject {
    ORVEX_CLASS(TListener, CHierarchyObject)
public:
    void Note() { Journal().push_back(GetName()); }
};

// The names of a game event record's action, result and subject codes; a
// code without a name is written as its number.
inline std::string GameCodeName(const std::map<int32_t, std::string>& table, int32_t code) {
    auto it = table.find(code);
    return it != table.end() ? it->second : std::to_string(code);
}
inline std::string GameEventName(int32_t code) {
    static const std::map<int32_t, std::string> names = {{GAME_EVENT_ENTER, "Enter"},
                                                         {GAME_EVENT_LEAVE, "Leave"},
                                                         {GAME_EVENT_START, "Start"},
                                                         {GAME_EVENT_FINISH, "Finish"},
                                                         {GAME_EVENT_MOVE, "Move"}};
    return GameCodeName(names, code);
}
inline std::string GameResultName(int32_t code) {
    static const std::map<int32_t, std::string> names = {{GAME_RESULT_NONE, ""},
                                                         {GAME_RESULT_SKIP, "/Skip"},
                                                         {GAME_RESULT_CANCEL, "/Cancel"},
                                                         {GAME_RESULT_GOOD, "/Good"},
                                                         {GAME_RESULT_WRONG, "/Wrong"}};
    return GameCodeName(names, code);
}
inline std::string GameSubjectName(int32_t code) {
    static const std::map<int32_t, std::string> names = {{GAME_SUBJECT_ACTION, "Action"},
                                                         {GAME_SUBJECT_HIDDEN_OBJECT, "HiddenObject"},
                                                         {GAME_SUBJECT_MINIGAME, "Minigame"}};
    return GameCodeName(names, code);
}

// The achievements part: every queued event is noted in the text the
// fixture writes it as.
class TAchievements final : public CProject_Achievements {
public:
    using Text = std::function<std::string(const SProjectEventRecord&)>;
    explicit TAchievements(Text text) : m_text(std::move(text)) {}
    void QueueGameEvent(const SProjectEventRecord& record) override { Journal().push_back(m_text(record)); }

private:
    Text m_text;
};

// A project with the noting achievements part; its game content type is
// the given one when set, the project's own otherwise.
class TProject final : public CProject {
public:
    explicit TProject(TAchievements::Text eventText) : part(std::make_shared<TAchievements>(std::move(eventText))) {}
    std::shared_ptr<CProject_Achievements> GetAchievements() const override { return part; }
    int32_t GetGameContentType() const override { return contentType ? *contentType : CProject::GetGameContentType(); }
    std::optional<int32_t> contentType;
    std::shared_ptr<CProject_Achievements> part;
};

// Mechanics sounds that note what is played and declared.
class TSounds final : public CProject_MechanicsSounds {
public:
    bool PlaySound(const std::string& name) override {
        Journal().push_back("sound " + name);
        return true;
    }
    void EnsureSound(const std::string& name) override { Journal().push_back("declare " + name); }
};

} // namespace JournalTest
