// Events: trigger definitions, per-object trigger instances, connections and
// firing, including handlers that change the world while the event fires.
#include "RttiTestSupport.h"

#include "core/rtti/Function.h"
#include "core/rtti/Log.h"
#include "core/rtti/ObjectMap.h"
#include "core/rtti/Trigger.h"
#include "core/rtti/TriggerDef.h"
#include "platform/windows/GestureEventInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Orvex {
namespace TriggerTest_ {

// The object whose events fire.
class TTrSender : public CRttiClass {
    ORVEX_CLASS(TTrSender, CRttiClass)
public:
    // Filled by the registration body below and null until then. Tests use these handles to
    // address an event by definition instead of by name.
    static std::shared_ptr<CTriggerDef> s_onStart;
    static std::shared_ptr<CTriggerDef> s_onClick;
};
std::shared_ptr<CTriggerDef> TTrSender::s_onStart;
std::shared_ptr<CTriggerDef> TTrSender::s_onClick;

// The order of the Trigger calls is the index order that the tests rely on: OnStart is 0 and
// OnCheckboxToggled is 5, so the subclass's OnStop becomes 6.
ORVEX_REGISTER_CLASS(TTrSender, 0) {
    s_onStart = b.Trigger<void()>("OnStart");
    s_onClick = b.Trigger<void(vec2)>("OnClick");
    b.Trigger<void()>("OnEnd");
    b.Trigger<void(SDragGestureEventInfo*)>("OnDragStart");
    b.Trigger<void(SGrabGestureEventInfo*)>("OnGrabEnd");
    b.Trigger<void(bool)>("OnCheckboxToggled");
}

// Adds one event to six inherited ones, to show that look-up and firing reach both kinds.
class TTrSubSender : public TTrSender {
    ORVEX_CLASS(TTrSubSender, TTrSender)
};
ORVEX_REGISTER_CLASS(TTrSubSender, 0) { b.Trigger<void()>("OnStop"); }

// An unrelated class that declares an event of the same name.
class TTrStranger : public CRttiClass {
    ORVEX_CLASS(TTrStranger, CRttiClass)
public:
    // Shares its name with the sender's event but is a separate definition, which the sender has
    // to refuse.
    static std::shared_ptr<CTriggerDef> s_onStart;
};
std::shared_ptr<CTriggerDef> TTrStranger::s_onStart;
ORVEX_REGISTER_CLASS(TTrStranger, 0) { s_onStart = b.Trigger<void()>("OnStart"); }

// The objects whose methods handle the events.
class TTrHandler : public CRttiClass {
    ORVEX_CLASS(TTrHandler, CRttiClass)
public:
    // Counted by Count, CountWithInfo and Act. The remaining methods leave it alone and record
    // their argument instead.
    int m_calls = 0;
    // These are strong references that keep a recorded sender alive, so the scenarios that destroy
    // objects connect Act and Count instead.
    std::vector<std::shared_ptr<CRttiClass>> m_senders;
    std::vector<vec2> m_positions;
    std::vector<bool> m_flags;
    vec2 m_dragPlace;
    vec2 m_grabbedAt;
    // What Act does besides counting.
    std::function<void()> m_action;

    void Count() { ++m_calls; }
    // The event record is not an event argument: this method fits an event declared as void().
    void CountWithInfo(const SEventCallInfo& info) {
        ++m_calls;
        m_senders.push_back(info.sender);
    }
    void OnPosition(vec2 position) { m_positions.push_back(position); }
    void OnFlag(const SEventCallInfo& info, bool flag) {
        m_senders.push_back(info.sender);
        m_flags.push_back(flag);
    }
    void OnDrag(SDragGestureEventInfo* drag) {
        m_dragPlace = {drag->position.x + drag->offset.x, drag->position.y + drag->offset.y};
    }
    void OnGrab(const SEventCallInfo&, SGrabGestureEventInfo* grab) { m_grabbedAt = grab->position; }
    // Its return type keeps it from being connected to the events here, which all return void.
    bool Answer() { return true; }
    void Act() {
        // Counted before the action runs, so an action sees 1 during the first call.
        ++m_calls;
        // Calling an empty std::function throws, and most tests leave the action unset.
        if (m_action)
            m_action();
    }
};
// Connections name a method by these strings; a method left out here could not be connected.
ORVEX_REGISTER_CLASS(TTrHandler, 0) {
    b.Method("Count", &TTrHandler::Count);
    b.Method("CountWithInfo", &TTrHandler::CountWithInfo);
    b.Method("OnPosition", &TTrHandler::OnPosition);
    b.Method("OnFlag", &TTrHandler::OnFlag);
    b.Method("OnDrag", &TTrHandler::OnDrag);
    b.Method("OnGrab", &TTrHandler::OnGrab);
    b.Method("Answer", &TTrHandler::Answer);
    b.Method("Act", &TTrHandler::Act);
}

// Has a method called Count like TTrHandler, so a matching method name and identifier still differ
// in class.
class TTrOtherHandler : public CRttiClass {
    ORVEX_CLASS(TTrOtherHandler, CRttiClass)
public:
    int m_calls = 0;
    void Count() { ++m_calls; }
};
ORVEX_REGISTER_CLASS(TTrOtherHandler, 0) { b.Method("Count", &TTrOtherHandler::Count); }

// Fixed identifiers let a test drop an object and later put another one under the same identifier.
constexpr const char* kSenderId = "31:0:0:0:0:0:0:0:0:0:1";
constexpr const char* kHandlerId = "32:0:0:0:0:0:0:0:0:0:1";
constexpr const char* kSecondHandlerId = "33:0:0:0:0:0:0:0:0:0:1";

class TriggerTest : public ::testing::Test {
protected:
    // Creating instances and reading definitions need the completed registry, so it is prepared
    // before the first test of the suite.
    static void SetUpTestSuite() { RttiTest::EnsureRegistryComplete(); }
    // The object map is shared by the whole program. Entries left in it would keep objects alive
    // and their identifiers taken in the next test.
    void TearDown() override { GetObjectMap()->Clear(); }

    // Creates an object through its type descriptor and enters it in the map, where handlers look
    // for their targets. On failure it reports and returns null; ASSERT cannot be used in a
    // function that returns a value.
    template <class T>
    static std::shared_ptr<T> Make(const char* id) {
        auto object = RttiCast<T>(T::GetStaticTypeInfo()->CreateInstance(StringToGuid(id), ""));
        EXPECT_NE(object, nullptr);
        if (object)
            SetObjectEntry(object);
        return object;
    }
    // Uses FindTrigger because GetTrigger would create the missing instance and so change what is
    // measured. -1 means no instance, 0 an instance without handlers.
    static int HandlerCount(CRttiClass& object, const char* trigger) {
        std::shared_ptr<CTrigger> instance = object.FindTrigger(trigger);
        return instance ? instance->GetHandlerCount() : -1;
    }
};

TEST_F(TriggerTest, DefinitionsCarryTheirSignature) {
    const auto& cls = TTrSubSender::GetStaticTypeInfo();
    ASSERT_NE(TTrSender::s_onStart, nullptr);
    // The look-up goes through the subclass and must return the base's own definition object, not
    // a copy.
    EXPECT_EQ(cls->FindTriggerDef("OnStart"), TTrSender::s_onStart);
    EXPECT_EQ(TTrSender::s_onStart->GetOwnerClass(), TTrSender::GetStaticTypeInfo());
    // Equal signatures share one function type object, so comparing pointers is enough.
    EXPECT_EQ(TTrSender::s_onStart->GetFunctionType(), Function<void()>::StaticFunctionType());
    EXPECT_EQ(TTrSender::s_onClick->GetFunctionType(), Function<void(vec2)>::StaticFunctionType());
    EXPECT_EQ(cls->FindTriggerDef("OnCheckboxToggled")->GetFunctionType(), Function<void(bool)>::StaticFunctionType());
    EXPECT_EQ(cls->FindTriggerDef("OnDragStart")->GetFunctionType(),
              Function<void(SDragGestureEventInfo*)>::StaticFunctionType());
    EXPECT_NE(cls->FindTriggerDef("OnDragStart")->GetFunctionType(),
              cls->FindTriggerDef("OnGrabEnd")->GetFunctionType());
    // Six inherited events and one of its own. Valid indices are 0 to 6; 7 and -1 give null.
    EXPECT_EQ(cls->GetTriggerCount(), 7);
    EXPECT_EQ(cls->GetTrigger(0), TTrSender::s_onStart); // inherited first
    EXPECT_EQ(cls->GetTrigger(6)->GetName(), "OnStop");
    EXPECT_EQ(cls->GetTrigger(7), nullptr);
    EXPECT_EQ(cls->GetTrigger(-1), nullptr);
    // Serial numbers grow in the order in which the events were declared.
    EXPECT_LT(TTrSender::s_onStart->GetSerial(), TTrSender::s_onClick->GetSerial());

    // Names of definitions and methods of matching signature.
    auto sender = Make<TTrSender>(kSenderId);
    auto handler = Make<TTrHandler>(kHandlerId);
    std::vector<std::string> names;
    // Listing wants equal arguments and is narrower than connecting: OnClick is missing here,
    // although ConnectTrigger accepts a method that ignores the position.
    EXPECT_TRUE(sender->ListTriggerDefsForFunction(handler->FindFunction("CountWithInfo"), names));
    EXPECT_EQ(names, (std::vector<std::string>{"OnStart", "OnEnd"}));
    names.clear();
    // Both refusals must leave the vector empty, because the next listing is compared as a whole
    // without another clear.
    EXPECT_FALSE(sender->ListTriggerDefsForFunction(handler->FindFunction("Answer"), names));
    EXPECT_FALSE(sender->ListTriggerDefsForFunction(nullptr, names));
    EXPECT_TRUE(handler->ListFunctionsForTriggerDef(TTrSender::s_onClick, names));
    EXPECT_EQ(names, std::vector<std::string>{"OnPosition"});
    names.clear();
    // GetTrigger creates the instance if there is none yet, so the listings below work without a
    // connection.
    std::shared_ptr<CTrigger> flagTrigger = sender->GetTrigger("OnCheckboxToggled");
    ASSERT_NE(flagTrigger, nullptr);
    EXPECT_TRUE(handler->ListFunctionsForTrigger(flagTrigger, names));
    EXPECT_EQ(names, std::vector<std::string>{"OnFlag"});
    names.clear();
    EXPECT_TRUE(flagTrigger->ListCompatibleMethods(handler, names));
    EXPECT_EQ(names, std::vector<std::string>{"OnFlag"});
    EXPECT_FALSE(flagTrigger->ListCompatibleMethods(nullptr, names));
    EXPECT_FALSE(handler->ListFunctionsForTrigger(nullptr, names));
}

TEST_F(TriggerTest, HandlerFollowsItsTargetThroughTheIdentifierMap) {
    auto sender = Make<TTrSender>(kSenderId);
    auto handler = Make<TTrHandler>(kHandlerId);

    // The event is declared but has no instance yet, and firing must not create one. Connecting,
    // below, does.
    EXPECT_EQ(sender->FireTrigger("OnStart"), FIRE_NO_TRIGGER);
    EXPECT_EQ(sender->GetTriggerCount(), 0); // firing created nothing

    ASSERT_TRUE(sender->ConnectTrigger("OnStart", handler, "Count"));
    EXPECT_EQ(sender->GetTriggerCount(), 1);
    EXPECT_EQ(sender->FireTrigger("OnStart"), FIRE_HANDLER_CALLED);
    EXPECT_EQ(sender->FireTrigger(TTrSender::s_onStart), FIRE_HANDLER_CALLED);
    EXPECT_EQ(handler->m_calls, 2);

    // The target leaves the map and dies: the handler stays, is skipped.
    RemoveObjectEntry(handler);
    handler.reset();
    // The target is looked up by identifier when the event fires. A miss skips the handler but
    // does not remove it, as the count below shows.
    EXPECT_EQ(sender->FireTrigger("OnStart"), FIRE_NO_VALID_HANDLER);
    EXPECT_EQ(HandlerCount(*sender, "OnStart"), 1);

    // An object of another class under that identifier is no target.
    auto impostor = Make<TTrOtherHandler>(kHandlerId);
    // The impostor has a Count method and the right identifier, yet its class is not the one the
    // method belongs to.
    EXPECT_EQ(sender->FireTrigger("OnStart"), FIRE_NO_VALID_HANDLER);
    EXPECT_EQ(impostor->m_calls, 0);
    // Frees the identifier for the object registered next.
    RemoveObjectEntry(impostor);

    // An object of the method's class registered under the identifier (a
    // reload) is called again.
    auto reloaded = Make<TTrHandler>(kHandlerId);
    // The old connection works again without a new ConnectTrigger call.
    EXPECT_EQ(sender->FireTrigger("OnStart"), FIRE_HANDLER_CALLED);
    EXPECT_EQ(reloaded->m_calls, 1);
}

TEST_F(TriggerTest, ResultCodesForMissingTriggersAndShortBlocks) {
    auto sender = Make<TTrSender>(kSenderId);
    auto stranger = Make<TTrStranger>("34:0:0:0:0:0:0:0:0:0:1");
    auto handler = Make<TTrHandler>(kHandlerId);

    // Names the class does not declare, foreign definitions: 3, nothing made.
    EXPECT_EQ(sender->FireTrigger("OnNothing"), FIRE_NO_TRIGGER);
    // An empty definition is answered like an unknown one. The explicit type selects the overload
    // that takes a definition.
    EXPECT_EQ(sender->FireTrigger(std::shared_ptr<CTriggerDef>()), FIRE_NO_TRIGGER);
    EXPECT_EQ(sender->FireTrigger(TTrStranger::s_onStart), FIRE_NO_TRIGGER);
    EXPECT_FALSE(sender->ConnectTrigger("OnNothing", handler, "Count"));
    EXPECT_FALSE(sender->ConnectTrigger(TTrStranger::s_onStart, handler, "Count"));
    // GetTrigger normally creates instances, but not for a definition that the class does not own.
    EXPECT_EQ(sender->GetTrigger(TTrStranger::s_onStart), nullptr);
    EXPECT_EQ(sender->GetTrigger("OnNothing"), nullptr);
    EXPECT_EQ(sender->GetTriggerCount(), 0);

    // Even with an instance of that name, a foreign definition finds nothing.
    ASSERT_TRUE(sender->ConnectTrigger("OnStart", handler, "Count"));
    // The sender now has an OnStart of its own. Look-up by definition compares the definition and
    // not its name, so this instance is neither found, removed nor disconnected.
    EXPECT_EQ(sender->FindTrigger(TTrStranger::s_onStart), nullptr);
    EXPECT_FALSE(sender->RemoveTrigger(TTrStranger::s_onStart));
    EXPECT_FALSE(sender->DisconnectTrigger(TTrStranger::s_onStart, handler, "Count"));
    EXPECT_NE(sender->FindTrigger(TTrSender::s_onStart), nullptr);
    // The connection belongs to the sender object; an event of the same name elsewhere does not
    // see it.
    EXPECT_EQ(stranger->FireTrigger("OnStart"), FIRE_NO_TRIGGER);

    // An event with an argument fired with the event record alone: 4, and
    // nothing is called; fired with its position: 1.
    ASSERT_TRUE(sender->ConnectTrigger("OnClick", handler, "OnPosition"));
    EXPECT_EQ(sender->FireTrigger("OnClick"), FIRE_TOO_FEW_ARGUMENTS);
    EXPECT_TRUE(handler->m_positions.empty());
    // FireTriggerWith supplies the argument in addition to the event record, which completes what
    // OnClick needs.
    EXPECT_EQ(FireTriggerWith(*sender, "OnClick", vec2{5.0f, 6.0f}), FIRE_HANDLER_CALLED);
    EXPECT_EQ(handler->m_positions, std::vector<vec2>{(vec2{5.0f, 6.0f})});
    // The argument fits, but nothing has created an instance of this event, and that decides the
    // result.
    EXPECT_EQ(FireTriggerWith(*sender, "OnCheckboxToggled", true), FIRE_NO_TRIGGER);
    std::shared_ptr<CTrigger> click = sender->FindTrigger("OnClick");
    // Without even the event record the call is refused in the same way.
    EXPECT_EQ(click->Fire(0, nullptr), FIRE_TOO_FEW_ARGUMENTS);

    // An instance without handlers: 2.
    std::shared_ptr<CTrigger> end = sender->GetTrigger("OnEnd");
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(sender->FireTrigger("OnEnd"), FIRE_NO_VALID_HANDLER);
    // An unbound entry counts as a handler but not as a valid one, so the result stays the same.
    end->AddEmptyHandler();
    EXPECT_EQ(sender->FireTrigger("OnEnd"), FIRE_NO_VALID_HANDLER);
}

TEST_F(TriggerTest, ConnectionRulesAndInstanceLifetime) {
    auto sender = Make<TTrSender>(kSenderId);
    auto handler = Make<TTrHandler>(kHandlerId);

    // A method without arguments serves an event with one; a method that
    // needs an argument the event does not supply, or of another return
    // type, does not, and a failed first connection leaves no instance.
    EXPECT_TRUE(sender->ConnectTrigger("OnClick", handler, "Count"));
    EXPECT_FALSE(sender->ConnectTrigger("OnStart", handler, "OnPosition"));
    EXPECT_FALSE(sender->ConnectTrigger("OnStart", handler, "Answer"));
    EXPECT_FALSE(sender->ConnectTrigger("OnStart", handler, "NoSuchMethod"));
    EXPECT_FALSE(sender->ConnectTrigger("OnStart", nullptr, "Count"));
    EXPECT_EQ(sender->FindTrigger("OnStart"), nullptr);
    EXPECT_EQ(FireTriggerWith(*sender, "OnClick", vec2{1.0f, 1.0f}), FIRE_HANDLER_CALLED);
    EXPECT_EQ(handler->m_calls, 1);

    // Twice connected, twice called; connect-once adds nothing more.
    EXPECT_TRUE(sender->ConnectTrigger("OnStart", handler, "Count"));
    // The explicit false asks for a plain connection, so the same method is added a second time.
    EXPECT_TRUE(sender->ConnectTrigger(TTrSender::s_onStart, handler, "Count", false));
    // Returns true because the connection exists; the handler count stays at 2.
    EXPECT_TRUE(sender->ConnectTriggerOnce("OnStart", handler, "Count"));
    EXPECT_EQ(HandlerCount(*sender, "OnStart"), 2);
    handler->m_calls = 0;
    EXPECT_EQ(sender->FireTrigger("OnStart"), FIRE_HANDLER_CALLED);
    EXPECT_EQ(handler->m_calls, 2);

    // Connect-once with another target or another method does add.
    auto second = Make<TTrHandler>(kSecondHandlerId);
    EXPECT_TRUE(sender->ConnectTriggerOnce(TTrSender::s_onStart, second, "Count"));
    EXPECT_TRUE(sender->ConnectTriggerOnce("OnStart", handler, "CountWithInfo"));
    EXPECT_EQ(HandlerCount(*sender, "OnStart"), 4);
    std::shared_ptr<CTrigger> start = sender->FindTrigger("OnStart");
    // The list is now Count, Count, second's Count, CountWithInfo, so the indices are 0 to 3 in
    // the order of connecting. The first match is the one reported.
    EXPECT_EQ(start->FindHandler(second, "Count"), 2);
    EXPECT_EQ(start->FindHandler(handler, "CountWithInfo"), 3);
    EXPECT_EQ(start->FindHandler(handler, "Act"), -1);
    EXPECT_EQ(start->FindHandler(nullptr, "Count"), -1);
    EXPECT_TRUE(start->IsConnected(handler, "Count"));

    // Disconnecting removes the first matching handler only.
    EXPECT_TRUE(sender->DisconnectTrigger("OnStart", handler, "Count"));
    // Entry 0 has gone and the rest moved down: the handler's other Count is now at 0 and second's
    // at 1.
    EXPECT_EQ(start->FindHandler(handler, "Count"), 0);
    EXPECT_EQ(start->FindHandler(second, "Count"), 1);
    EXPECT_FALSE(sender->DisconnectTrigger("OnStart", second, "CountWithInfo"));
    EXPECT_FALSE(sender->DisconnectTrigger("OnEnd", handler, "Count")); // no instance
    // This and the next line leave CountWithInfo as the single handler, which is enough to keep
    // the instance on the object.
    EXPECT_TRUE(sender->DisconnectTrigger(TTrSender::s_onStart, handler, "Count"));
    EXPECT_TRUE(sender->DisconnectTrigger("OnStart", second, "Count"));
    EXPECT_EQ(sender->FindTrigger("OnStart"), start);
    // The last handler gone, the instance leaves the object.
    EXPECT_TRUE(sender->DisconnectTrigger("OnStart", handler, "CountWithInfo"));
    EXPECT_EQ(sender->FindTrigger("OnStart"), nullptr);
    EXPECT_EQ(sender->FireTrigger("OnStart"), FIRE_NO_TRIGGER);
    // What remains is the OnClick instance from the beginning of the test.
    EXPECT_EQ(sender->GetTriggerCount(), 1);

    // Instances run newest first.
    ASSERT_NE(sender->GetTrigger("OnEnd"), nullptr);
    ASSERT_NE(sender->GetTrigger(TTrSender::s_onStart), nullptr);
    ASSERT_EQ(sender->GetTriggerCount(), 3);
    EXPECT_EQ(sender->GetTriggerAt(0)->GetName(), "OnStart");
    EXPECT_EQ(sender->GetTriggerAt(1)->GetName(), "OnEnd");
    EXPECT_EQ(sender->GetTriggerAt(2)->GetName(), "OnClick");
    EXPECT_EQ(sender->GetTriggerAt(3), nullptr);
    EXPECT_EQ(sender->GetTriggerAt(-1), nullptr);
    EXPECT_EQ(sender->GetTrigger("OnEnd"), sender->GetTriggerAt(1)); // found, not made again

    // Look-ups by name and signature.
    EXPECT_EQ(sender->FindTrigger("OnClick", Function<void(vec2)>::StaticFunctionType()), sender->GetTriggerAt(2));
    EXPECT_EQ(sender->FindTrigger("OnClick", Function<void()>::StaticFunctionType()), nullptr);
    // A declared name with another signature gives null and creates nothing, so the count stays at
    // 3.
    EXPECT_EQ(sender->GetTrigger("OnCheckboxToggled", Function<void()>::StaticFunctionType()), nullptr);
    EXPECT_EQ(sender->GetTriggerCount(), 3);

    // Removing unlinks the instance from the middle of the list.
    EXPECT_TRUE(sender->RemoveTrigger("OnEnd"));
    EXPECT_FALSE(sender->RemoveTrigger("OnEnd"));
    EXPECT_FALSE(sender->RemoveTrigger("OnNothing"));
    EXPECT_EQ(sender->GetTriggerCount(), 2);
    EXPECT_EQ(sender->GetTriggerAt(1)->GetName(), "OnClick");
}

TEST_F(TriggerTest, HandlerOperations) {
    auto sender = Make<TTrSender>(kSenderId);
    auto handler = Make<TTrHandler>(kHandlerId);
    std::shared_ptr<CTrigger> start = sender->GetTrigger("OnStart");
    std::shared_ptr<CTrigger> end = sender->GetTrigger("OnEnd");
    std::shared_ptr<CTrigger> click = sender->GetTrigger("OnClick");
    ASSERT_TRUE(start && end && click);
    EXPECT_EQ(start->GetTrigger(), start.get());
    EXPECT_EQ(start->GetDefinition(), TTrSender::s_onStart);
    EXPECT_EQ(start->GetName(), "OnStart");

    ASSERT_TRUE(start->ConnectMethod(handler, "Count"));
    ASSERT_TRUE(start->ConnectMethod(handler, "CountWithInfo"));
    EXPECT_FALSE(start->ConnectMethod(nullptr, "Count"));
    EXPECT_FALSE(start->ConnectMethod(handler, "OnPosition"));
    EXPECT_EQ(start->GetHandler(2), nullptr);
    EXPECT_EQ(start->GetHandler(-1), nullptr);
    EXPECT_FALSE(start->RemoveHandler(2));
    EXPECT_FALSE(start->RemoveHandler(-1));
    EXPECT_EQ(start->GetHandler(1)->GetFunctionName(), "CountWithInfo");

    // Copies between signatures: refused, nothing changes.
    click->ConnectMethod(handler, "OnPosition");
    // OnClick passes a position and OnEnd does not, so the copy is refused even though a
    // replacement was asked for.
    EXPECT_FALSE(end->CopyHandlers(click, true));
    EXPECT_FALSE(end->CopyHandlers(nullptr, false));
    EXPECT_EQ(end->GetHandlerCount(), 0);
    // Appending, then replacing; copies share the callers.
    end->AddEmptyHandler();
    // With false the copies go behind what is there: one unbound entry and two copies make 3. With
    // true, below, the old entries go first and 2 remain.
    EXPECT_TRUE(end->CopyHandlers(start, false));
    EXPECT_EQ(end->GetHandlerCount(), 3);
    EXPECT_EQ(end->GetHandler(0)->GetFunctionName(), "");
    // The same caller object stands behind both entries; copying a handler does not duplicate it.
    EXPECT_EQ(end->GetHandler(1)->GetCaller(false), start->GetHandler(0)->GetCaller(false));
    EXPECT_TRUE(end->CopyHandlers(start, true));
    EXPECT_EQ(end->GetHandlerCount(), 2);
    // Source and target are one list, so the number to copy must be settled beforehand: 2 entries
    // become 4. A loop that followed the growing list would not end.
    EXPECT_TRUE(end->CopyHandlers(end, false)); // from itself
    EXPECT_EQ(end->GetHandlerCount(), 4);
    std::shared_ptr<CTrigger> empty = sender->GetTrigger("OnCheckboxToggled");
    // GetTrigger finds the same instance again, so this copies an empty list onto itself and
    // reports that nothing was copied.
    EXPECT_FALSE(empty->CopyHandlers(sender->GetTrigger("OnCheckboxToggled"), false));
    handler->m_calls = 0;
    EXPECT_EQ(sender->FireTrigger("OnEnd"), FIRE_HANDLER_CALLED);
    // Count and CountWithInfo stand in the list twice, and both add to m_calls.
    EXPECT_EQ(handler->m_calls, 4);
    end->Clear();
    EXPECT_EQ(end->GetHandlerCount(), 0);

    // A callable joins a trigger whose arguments it covers.
    auto wide = GetBoundFunction<void(vec2)>(*handler, "Count");
    ASSERT_TRUE(wide.IsValid());
    // The callable's arguments are compared with the event's. One that takes a position covers
    // both OnStart and OnClick, while the one without arguments, below, does not cover OnClick.
    EXPECT_TRUE(start->ConnectFunction(wide));
    EXPECT_TRUE(start->GetHandler(2)->IsValid());
    EXPECT_TRUE(click->ConnectFunction(wide));
    auto narrow = GetBoundFunction<void()>(*handler, "Count");
    EXPECT_FALSE(click->ConnectFunction(narrow));             // supplies no position
    EXPECT_FALSE(start->ConnectFunction(Function<void()>())); // unbound
    EXPECT_FALSE(start->ConnectFunction(GetBoundFunction<bool()>(*handler, "Answer")));
    // OnPosition from above and the wide callable; the refused ones added nothing.
    EXPECT_EQ(click->GetHandlerCount(), 2);
    // An unbound handler entry stays in place and is skipped.
    IFunctionBase* added = start->AddEmptyHandler();
    ASSERT_NE(added, nullptr);
    EXPECT_FALSE(added->IsValid());
    EXPECT_EQ(start->GetHandlerCount(), 4);
    handler->m_calls = 0;
    EXPECT_EQ(sender->FireTrigger("OnStart"), FIRE_HANDLER_CALLED);
    // Four entries, three calls: Count, CountWithInfo and the bound callable each count once, and
    // the unbound entry does nothing.
    EXPECT_EQ(handler->m_calls, 3);
}

TEST_F(TriggerTest, HandlersReceiveTheEventAndItsArgument) {
    // The subclass is used so that an inherited event and one of its own both report the same
    // sender.
    auto sender = Make<TTrSubSender>(kSenderId);
    auto handler = Make<TTrHandler>(kHandlerId);
    auto second = Make<TTrHandler>(kSecondHandlerId);

    // Handlers with and without the event record on one trigger.
    ASSERT_TRUE(sender->ConnectTrigger("OnStart", handler, "CountWithInfo"));
    ASSERT_TRUE(sender->ConnectTrigger("OnStart", second, "Count"));
    ASSERT_TRUE(sender->ConnectTrigger("OnStop", handler, "CountWithInfo"));
    EXPECT_EQ(sender->FireTrigger("OnStart"), FIRE_HANDLER_CALLED);
    EXPECT_EQ(sender->FireTrigger("OnStop"), FIRE_HANDLER_CALLED);
    EXPECT_EQ(handler->m_senders, (std::vector<std::shared_ptr<CRttiClass>>{sender, sender}));
    EXPECT_EQ(second->m_calls, 1);

    ASSERT_TRUE(sender->ConnectTrigger("OnCheckboxToggled", handler, "OnFlag"));
    EXPECT_EQ(FireTriggerWith(*sender, "OnCheckboxToggled", true), FIRE_HANDLER_CALLED);
    EXPECT_EQ(FireTriggerWith(*sender, "OnCheckboxToggled", false), FIRE_HANDLER_CALLED);
    EXPECT_EQ(handler->m_flags, (std::vector<bool>{true, false}));

    SDragGestureEventInfo drag;
    drag.state = GESTURESTATE_BEGAN;
    drag.position = {100.0f, 50.0f};
    drag.offset = {-10.0f, 5.0f};
    ASSERT_TRUE(sender->ConnectTrigger("OnDragStart", handler, "OnDrag"));
    // The pointer refers to the local record, which is enough because the handler runs before the
    // call returns. The expected place is 100 - 10 = 90 and 50 + 5 = 55.
    EXPECT_EQ(FireTriggerWith(*sender, "OnDragStart", &drag), FIRE_HANDLER_CALLED);
    EXPECT_EQ(handler->m_dragPlace, (vec2{90.0f, 55.0f}));

    SGrabGestureEventInfo grab;
    grab.position = {7.0f, 8.0f};
    ASSERT_TRUE(sender->ConnectTrigger("OnGrabEnd", handler, "OnGrab"));
    // Both methods take a pointer, but to different record types, so the connection is refused and
    // OnGrab remains the single handler.
    EXPECT_FALSE(sender->ConnectTrigger("OnGrabEnd", handler, "OnDrag"));
    EXPECT_EQ(FireTriggerWith(*sender, "OnGrabEnd", &grab), FIRE_HANDLER_CALLED);
    EXPECT_EQ(handler->m_grabbedAt, (vec2{7.0f, 8.0f}));
}

// Handlers that change connections and objects while their event fires.
TEST_F(TriggerTest, FiringSurvivesHandlersThatChangeTheWorld) {
    auto sender = Make<TTrSender>(kSenderId);
    auto first = Make<TTrHandler>(kHandlerId);
    auto second = Make<TTrHandler>(kSecondHandlerId);

    // A handler disconnects itself: the one moving into its place is skipped
    // in this fire, and runs in the next.
    ASSERT_TRUE(sender->ConnectTrigger("OnStart", first, "Act"));
    ASSERT_TRUE(sender->ConnectTrigger("OnStart", second, "Count"));
    // A plain pointer that holds no reference, so the count read inside the action is not raised
    // by the test itself.
    CallerBase* running = sender->FindTrigger("OnStart")->GetHandler(0)->GetCaller(false);
    first->m_action = [&] {
        EXPECT_TRUE(sender->DisconnectTrigger("OnStart", first, "Act"));
        // The fire still holds the running handler's caller.
        EXPECT_EQ(running->GetRefCount(), 1);
        EXPECT_EQ(running->PeekFunctionDef()->GetName(), "Act");
    };
    EXPECT_EQ(sender->FireTrigger("OnStart"), FIRE_HANDLER_CALLED);
    EXPECT_EQ(first->m_calls, 1);
    // The fire goes through the handlers by index. With entry 0 removed, second moves from 1 to 0
    // and the walk goes on at 1, past the end.
    EXPECT_EQ(second->m_calls, 0);
    EXPECT_EQ(sender->FireTrigger("OnStart"), FIRE_HANDLER_CALLED);
    EXPECT_EQ(second->m_calls, 1);
    ASSERT_TRUE(sender->RemoveTrigger("OnStart"));

    // A handler connects another one: it runs in the same fire.
    first->m_calls = second->m_calls = 0;
    ASSERT_TRUE(sender->ConnectTrigger("OnStart", first, "Act"));
    first->m_action = [&] {
        // Act counts before it runs the action, so the first call sees 1 and later calls would
        // connect nothing more.
        if (first->m_calls == 1) {
            EXPECT_TRUE(sender->ConnectTrigger("OnStart", second, "Count"));
        }
    };
    EXPECT_EQ(sender->FireTrigger("OnStart"), FIRE_HANDLER_CALLED);
    // The end of the list is not fixed when the fire begins, so a handler added behind the running
    // one is still reached.
    EXPECT_EQ(second->m_calls, 1);
    ASSERT_TRUE(sender->RemoveTrigger("OnStart"));

    // A handler clears its trigger, then removes it from the object.
    first->m_calls = second->m_calls = 0;
    ASSERT_TRUE(sender->ConnectTrigger("OnStart", first, "Act"));
    ASSERT_TRUE(sender->ConnectTrigger("OnStart", second, "Count"));
    first->m_action = [&] {
        // Clear empties the handler list but leaves the instance on the object, so RemoveTrigger
        // still finds it. The fire must then end properly with an instance that the object has
        // given up.
        sender->FindTrigger("OnStart")->Clear();
        EXPECT_TRUE(sender->RemoveTrigger("OnStart"));
    };
    EXPECT_EQ(sender->FireTrigger("OnStart"), FIRE_HANDLER_CALLED);
    EXPECT_EQ(second->m_calls, 0);
    EXPECT_EQ(sender->GetTriggerCount(), 0);

    // A handler makes its own target go away while its method runs.
    first->m_calls = 0;
    ASSERT_TRUE(sender->ConnectTrigger("OnStart", first, "Act"));
    ASSERT_TRUE(sender->ConnectTrigger("OnStart", second, "Count"));
    // Observes the object without keeping it alive.
    std::weak_ptr<TTrHandler> watch = first;
    // The action belongs to the object itself. Capturing a shared pointer to it would form a
    // cycle, and the object could not die.
    first->m_action = [raw = first.get()] {
        RemoveObjectEntry(raw->GetSelf());
        raw->m_calls += 10; // still alive during its call
    };
    // Leaves the map as the owner, so removing the entry inside the action takes away the last
    // reference outside the running call.
    first.reset();
    EXPECT_EQ(sender->FireTrigger("OnStart"), FIRE_HANDLER_CALLED);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(second->m_calls, 1);
    // The entry of the dead target is still in the list but is skipped, and second is called
    // again.
    EXPECT_EQ(sender->FireTrigger("OnStart"), FIRE_HANDLER_CALLED);
    EXPECT_EQ(second->m_calls, 2);

    // A handler destroys the sending object and the other handler's target.
    auto third = Make<TTrHandler>("35:0:0:0:0:0:0:0:0:0:1");
    ASSERT_TRUE(sender->ConnectTrigger("OnStart", third, "Act"));
    // Captures by reference, so that the resets clear the test's own variables and not copies.
    // Capturing sender by value would keep it alive.
    third->m_action = [&] {
        RemoveObjectEntry(sender);
        sender.reset();
        RemoveObjectEntry(second);
        second.reset();
    };
    // Must be taken before the fire, because sender is null once the call returns.
    std::weak_ptr<TTrSender> senderWatch = sender;
    // The sender loses its owners while its own FireTrigger is running, so the fire has to keep
    // what it still needs and return its result regardless.
    EXPECT_EQ(sender->FireTrigger("OnStart"), FIRE_HANDLER_CALLED);
    EXPECT_TRUE(senderWatch.expired());
    EXPECT_EQ(third->m_calls, 1);
}

TEST_F(TriggerTest, EndlessNestedFiringIsCut) {
    auto sender = Make<TTrSender>(kSenderId);
    auto handler = Make<TTrHandler>(kHandlerId);
    ASSERT_TRUE(sender->ConnectTrigger("OnStart", handler, "Act"));
    std::vector<int> results;
    // The result is stored after the nested fire returns, so the deepest fire writes first and
    // results.front() belongs to it.
    handler->m_action = [&] { results.push_back(sender->FireTrigger("OnStart")); };

    ScopedLogCapture log;
    EXPECT_EQ(sender->FireTrigger("OnStart"), FIRE_HANDLER_CALLED);
    // The handler runs once per permitted level. The fire one level deeper is refused before it
    // calls anything.
    EXPECT_EQ(handler->m_calls, CTrigger::kMaxFireDepth);
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.front(), FIRE_NO_VALID_HANDLER); // the innermost
    // The refusal is logged once, not again by each level on the way back.
    EXPECT_EQ(log.Count(), 1);
    EXPECT_NE(log.Text().find("OnStart"), std::string::npos);

    // The depth is given back: the next fire runs normally.
    handler->m_action = nullptr;
    EXPECT_EQ(sender->FireTrigger("OnStart"), FIRE_HANDLER_CALLED);
}

} // namespace TriggerTest_
} // namespace Orvex
