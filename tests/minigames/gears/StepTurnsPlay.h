// What the tests of the stepped-turn puzzles share beyond the play fixture:
// the comment panel that Reset's framework comment shows on, and entering a
// loaded board's mini-game "Game" with its finish recorded.
#pragma once

#include "../MinigamePlay.h"

#include "core/rtti/Function.h"
#include "game/objects/Comment.h"
#include "gui/widgets/Label.h"

#include <string>

namespace MinigameTest {

class StepTurnsPlay : public MinigamePlay {
public:
    // A hidden comment panel for the framework's comments; its text label.
    std::shared_ptr<CLabel> CommentText() {
        auto comment = Make<CComment>("CComment", "Comment");
        auto text = Make<CLabel>("CLabel", "Text", comment);
        comment->m_textLabel = text;
        comment->SetVisible(false);
        comment->OnLoaded();
        return text;
    }
    // Whether Reset shows the framework's comment.
    template <class TGame>
    void ExpectTheFrameworksReset(TGame& game, CLabel& text) {
        game.Reset();
        EXPECT_EQ(text.GetCaption(), "Reset function not implemented in this minigame");
    }
    // Calls the object's bound method of that name, as an action does.
    static void CallMethod(IHierarchyObject& object, const char* method) {
        Function<void()> call;
        ASSERT_TRUE(object.BindFunction(method, call)) << method;
        call(SEventCallInfo{});
    }
    // The hierarchy played and entered; its "Game" of the class with its
    // "OnFinished" recorded, not yet started.
    template <class TGame>
    std::shared_ptr<TGame> EnterGame(const std::shared_ptr<CHierarchy>& hierarchy) {
        Play(hierarchy);
        hierarchy->Enter();
        auto game = SceneCast<TGame>(hierarchy->GetRoot()->FindChild("Game"));
        if (game)
            RecordList(game, "OnFinished");
        return game;
    }
};

} // namespace MinigameTest
