/*
 * Checks how a dispatcher passes editor notifications on to its registered listeners. The test
 * listeners append one text line per call to a log owned by the fixture, so comparing the whole
 * log shows which calls arrived, how often and in which order. The dispatcher does not own its
 * listeners: the tests keep them alive through local shared pointers and drop those pointers to
 * get expired entries. The last two tests change the list or destroy a listener from inside a
 * call, through a hook that runs on renames.
 */
#include "core/engine/EditorModeDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Orvex::CEditorModeDispatcher;
using Orvex::CHierarchy;
using Orvex::CHierarchyObject;
using Orvex::IEditorModeListner;
using Orvex::IProperty;

// Scene classes are not needed to route notifications: stand-in pointers are
// never dereferenced.
template <class T>
std::shared_ptr<T> StandIn(const std::shared_ptr<int>& owner) {
    // The aliasing constructor shares the count of owner but stores another pointer, so no T is
    // created or destroyed and T may even be incomplete. The result is non-null as long as owner
    // is, which is all the listeners test for.
    return std::shared_ptr<T>(owner, reinterpret_cast<T*>(owner.get()));
}

// Records every call as one line of text.
class RecordingListener : public IEditorModeListner {
public:
    explicit RecordingListener(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}

    void OnObjectDeleted(std::shared_ptr<CHierarchyObject>) override { Note("deleted"); }
    void OnObjectCreated(std::shared_ptr<CHierarchyObject>) override { Note("created"); }
    void OnPropertyChanged(std::shared_ptr<CHierarchyObject>, std::shared_ptr<IProperty> property) override {
        Note(property ? "property" : "property(none)");
    }
    void OnParentChanged(std::shared_ptr<CHierarchyObject>, std::shared_ptr<CHierarchyObject>,
                         std::shared_ptr<CHierarchy> hierarchy) override {
        Note(hierarchy ? "parent" : "parent(no hierarchy)");
    }
    void OnObjectMovedUp(std::shared_ptr<CHierarchyObject>) override { Note("up"); }
    void OnObjectMovedDown(std::shared_ptr<CHierarchyObject>) override { Note("down"); }
    void OnObjectRenamed(std::shared_ptr<CHierarchyObject>) override {
        Note("renamed");
        // The line is logged before the hook runs, because the hook may remove or release this
        // very listener. Calling an empty std::function would throw, hence the test.
        if (onRenamed)
            onRenamed();
    }
    void OnMessage(int level, std::string title, std::string text) override {
        Note("message " + std::to_string(level) + " " + title + ": " + text);
    }

    std::function<void()> onRenamed;

private:
    void Note(const std::string& what) { m_log->push_back(m_name + " " + what); }

    std::string m_name;
    // Borrowed from the fixture, which outlives the listeners made in a test body.
    std::vector<std::string>* m_log;
};

using Log = std::vector<std::string>;

class EditorModeDispatcherTest : public ::testing::Test {
protected:
    std::shared_ptr<RecordingListener> Make(const std::string& name) {
        return std::make_shared<RecordingListener>(name, &log);
    }

    std::shared_ptr<int> owner = std::make_shared<int>(0);
    // Declared after owner: members are initialised in declaration order, and StandIn reads owner
    // here.
    std::shared_ptr<CHierarchyObject> object = StandIn<CHierarchyObject>(owner);
    CEditorModeDispatcher dispatcher;
    Log log;
};

TEST_F(EditorModeDispatcherTest, NoListenerNoEffect) {
    dispatcher.OnObjectDeleted(object);
    dispatcher.OnMessage(1, "Missing class", "x");
    EXPECT_EQ(dispatcher.GetListenerCount(), 0u);
    EXPECT_FALSE(dispatcher.IsMuted());
    dispatcher.RemoveListener(Make("a")); // not registered: nothing happens
    EXPECT_EQ(dispatcher.GetListenerCount(), 0u);
}

TEST_F(EditorModeDispatcherTest, EveryNotificationReachesEveryListenerInOrder) {
    auto a = Make("a");
    auto b = Make("b");
    dispatcher.AddListener(a);
    dispatcher.AddListener(b);
    auto property = StandIn<IProperty>(owner);
    auto hierarchy = StandIn<CHierarchy>(owner);

    dispatcher.OnObjectDeleted(object);
    dispatcher.OnObjectCreated(object);
    dispatcher.OnPropertyChanged(object, property);
    dispatcher.OnParentChanged(object, object, hierarchy);
    dispatcher.OnParentChanged(object, nullptr, nullptr);
    dispatcher.OnObjectMovedUp(object);
    dispatcher.OnObjectMovedDown(object);
    dispatcher.OnObjectRenamed(object);
    dispatcher.OnMessage(1, "Missing class", "Class: CFoo doesn't exist.");

    EXPECT_EQ(log, (Log{"a deleted", "b deleted", "a created", "b created", "a property", "b property", "a parent",
                        "b parent", "a parent(no hierarchy)", "b parent(no hierarchy)", "a up", "b up", "a down",
                        "b down", "a renamed", "b renamed", "a message 1 Missing class: Class: CFoo doesn't exist.",
                        "b message 1 Missing class: Class: CFoo doesn't exist."}));
}

// The seven scene notifications leave no line while muted, but the message sent after them still
// gives "a message 2 t: m".
TEST_F(EditorModeDispatcherTest, MutedDropsAllButMessages) {
    auto a = Make("a");
    dispatcher.AddListener(a);
    dispatcher.SetMuted(true);
    EXPECT_TRUE(dispatcher.IsMuted());
    dispatcher.OnObjectRenamed(object);
    dispatcher.OnObjectCreated(object);
    dispatcher.OnObjectDeleted(object);
    dispatcher.OnPropertyChanged(object, nullptr);
    dispatcher.OnParentChanged(object, nullptr, nullptr);
    dispatcher.OnObjectMovedUp(object);
    dispatcher.OnObjectMovedDown(object);
    dispatcher.OnMessage(2, "t", "m");
    EXPECT_EQ(log, (Log{"a message 2 t: m"}));
    dispatcher.SetMuted(false);
    dispatcher.OnObjectRenamed(object);
    EXPECT_EQ(log.back(), "a renamed");
}

// A repeated registration and a null one add no calls, and a single removal undoes both
// registrations of a: the log stays at one line afterwards.
TEST_F(EditorModeDispatcherTest, ListenerAddedTwiceIsCalledOnce) {
    auto a = Make("a");
    dispatcher.AddListener(a);
    dispatcher.AddListener(a);
    dispatcher.AddListener(nullptr);
    dispatcher.OnObjectCreated(object);
    EXPECT_EQ(log, (Log{"a created"}));
    dispatcher.RemoveListener(a);
    dispatcher.OnObjectCreated(object);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(EditorModeDispatcherTest, DestroyedListenerIsSkippedThenPruned) {
    auto a = Make("a");
    auto b = Make("b");
    dispatcher.AddListener(a);
    dispatcher.AddListener(b);
    a.reset(); // the editor destroys its listener; the dispatcher never owned it
    dispatcher.OnObjectMovedUp(object);
    EXPECT_EQ(log, (Log{"b up"}));
    // Sending skips the expired entry of a but leaves it in the list, so the count covers entries,
    // not living listeners.
    EXPECT_EQ(dispatcher.GetListenerCount(), 2u);
    dispatcher.AddListener(Make("c")); // pruning drops the expired one (and c dies at once)
    EXPECT_EQ(dispatcher.GetListenerCount(), 2u);
    // The list now holds b and the expired c. Removing b prunes c as well, so the count falls from
    // 2 to 0, not to 1.
    dispatcher.RemoveListener(b);
    EXPECT_EQ(dispatcher.GetListenerCount(), 0u);
}

TEST_F(EditorModeDispatcherTest, ListenerMayChangeTheListDuringANotification) {
    auto a = Make("a");
    auto b = Make("b");
    auto late = Make("late");
    dispatcher.AddListener(a);
    dispatcher.AddListener(b);
    // a adds a third listener and then drops itself, from inside its call.
    a->onRenamed = [&] {
        // While the walk stands at index 0, the list goes from [a, b] to [a, b, late] and then to
        // [b, late]. The hook does not run in the second round, since a is no longer listed.
        dispatcher.AddListener(late);
        dispatcher.RemoveListener(a);
    };
    dispatcher.OnObjectRenamed(object);
    // a was at index 0; after its removal b moved there, so the walk goes on
    // with index 1 (late) and b misses this one round.
    EXPECT_EQ(log, (Log{"a renamed", "late renamed"}));
    log.clear();
    dispatcher.OnObjectRenamed(object);
    EXPECT_EQ(log, (Log{"b renamed", "late renamed"}));
}

TEST_F(EditorModeDispatcherTest, ListenerDestroyedDuringItsOwnCallStaysValidForThatCall) {
    auto a = Make("a");
    std::weak_ptr<RecordingListener> watch = a;
    dispatcher.AddListener(a);
    // The lambda is stored inside a, so releasing the last owner would destroy the code that is
    // running if the dispatcher did not hold a shared pointer during the call. It lets go of that
    // pointer afterwards, which is why watch has expired once OnObjectRenamed returns.
    a->onRenamed = [&] { a.reset(); }; // the owner lets go while the call runs
    dispatcher.OnObjectRenamed(object);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(log, (Log{"a renamed"}));
}

} // namespace
