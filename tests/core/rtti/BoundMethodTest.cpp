// Methods published by name: signature texts, binding into callables by the
// target's identifier, typed calls and calls with text arguments.
#include "RttiTestSupport.h"

#include "core/rtti/Function.h"
#include "core/rtti/FunctionDef.h"
#include "core/rtti/ObjectMap.h"
#include "platform/windows/GestureEventInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvex {
namespace BoundMethodTest_ {

// An item of this class serves both as method argument and as event sender. Its class name appears
// in the signature texts, as in "160.TBmItem", so renaming it means changing the rows that spell
// it.
class TBmItem : public CRttiClass {
    ORVEX_CLASS(TBmItem, CRttiClass)
public:
    int m_tag = 0;
};
ORVEX_REGISTER_CLASS(TBmItem, 0) {}

// One method of every shape the engine and the game use, each recording what
// it received.
class TBmBoard : public CRttiClass {
    ORVEX_CLASS(TBmBoard, CRttiClass)
public:
    // Each board method pushes its own C++ name here. Tests compare the whole list, so it proves
    // which method ran, how often and in which order, and an empty list proves that nothing was
    // called.
    std::vector<std::string> m_log;
    std::shared_ptr<CRttiClass> m_lastSender;
    vec2 m_lastPosition;
    bool m_lastFlag = false;
    std::string m_lastText;
    // Kept for comparing addresses. The gesture records live on a test's stack, so this pointer
    // must not be followed once that test body has ended.
    const SDragGestureEventInfo* m_lastDrag = nullptr;
    const SGrabGestureEventInfo* m_lastGrab = nullptr;
    std::shared_ptr<TBmItem> m_lastItem;
    // The answer IsSolved and InsertItem give. An unbound bool callable also answers false, so the
    // true answer is the one that shows a result really came from the method.
    bool m_accept = true;

    void Hide() { m_log.push_back("Hide"); }
    // Takes the event record but is published as "0.void Show()", the same shape as Hide, because
    // the record is not part of the signature.
    void Show(const SEventCallInfo& info) {
        m_log.push_back("Show");
        m_lastSender = info.sender;
    }
    bool IsSolved() {
        m_log.push_back("IsSolved");
        return m_accept;
    }
    void UseObject(bool flag) {
        m_log.push_back("UseObject");
        m_lastFlag = flag;
    }
    // With the event record in front, the flag is still argument number one: the signature text is
    // "0.void Toggle(0.bool)" and the argument count is 1.
    void Toggle(const SEventCallInfo& info, bool flag) {
        m_log.push_back("Toggle");
        m_lastSender = info.sender;
        m_lastFlag = flag;
    }
    void TilePressed(vec2 position) {
        m_log.push_back("TilePressed");
        m_lastPosition = position;
    }
    void SetText(const std::string& text) {
        m_log.push_back("SetText");
        m_lastText = text;
    }
    void DoDragStart(SDragGestureEventInfo* drag) {
        m_log.push_back("DoDragStart");
        m_lastDrag = drag;
    }
    void DragWithInfo(const SEventCallInfo& info, SDragGestureEventInfo* drag) {
        m_log.push_back("DragWithInfo");
        m_lastSender = info.sender;
        m_lastDrag = drag;
    }
    void GrabWithInfo(const SEventCallInfo& info, SGrabGestureEventInfo* grab) {
        m_log.push_back("GrabWithInfo");
        m_lastSender = info.sender;
        m_lastGrab = grab;
    }
    // The pointer comes by value, so m_lastItem shares ownership of the item until another item is
    // delivered or the board goes away.
    void UseOnObject(std::shared_ptr<TBmItem> item) {
        m_log.push_back("UseOnObject");
        m_lastItem = item;
    }
    bool InsertItem(std::shared_ptr<TBmItem> item) {
        m_log.push_back("InsertItem");
        m_lastItem = item;
        return m_accept;
    }
    void OnChildHide(const SEventCallInfo&) { m_log.push_back("OnChildHide"); }
    // Published with flag bit 1: callable with text arguments.
    void Highlight(bool flag) {
        m_log.push_back("Highlight");
        m_lastFlag = flag;
    }
    void MoveTo(vec2 position) {
        m_log.push_back("MoveTo");
        m_lastPosition = position;
    }
    void Wait() { m_log.push_back("Wait"); }
    // Permitted for text calls like Highlight, yet its own argument is a string, which
    // InvokeFromText refuses. The log entry would betray a call that got through.
    void Say(const std::string& text) { m_log.push_back("Say"); }
};

// Order matters here: SignatureTextsFollowTheMethodShape expects SetText to have a higher serial
// number than Hide, so Hide has to be published first.
ORVEX_REGISTER_CLASS(TBmBoard, 0) {
    b.Method("Hide", &TBmBoard::Hide);
    b.Method("Show", &TBmBoard::Show);
    b.Method("IsSolved", &TBmBoard::IsSolved);
    b.Method("UseObject", &TBmBoard::UseObject);
    b.Method("Toggle", &TBmBoard::Toggle);
    b.Method("TilePressed", &TBmBoard::TilePressed);
    b.Method("SetText", &TBmBoard::SetText);
    b.Method("DoDragStart", &TBmBoard::DoDragStart);
    b.Method("DragWithInfo", &TBmBoard::DragWithInfo);
    b.Method("GrabWithInfo", &TBmBoard::GrabWithInfo);
    b.Method("UseOnObject", &TBmBoard::UseOnObject);
    b.Method("InsertItem", &TBmBoard::InsertItem);
    b.Method("OnChildHide", &TBmBoard::OnChildHide);
    // From here on the methods carry the flag that InvokeFromText demands. UseObject has the same
    // signature shape as Highlight but no flag, which lets a test tell the flag from the
    // signature.
    b.Method("Highlight", &TBmBoard::Highlight, CFunctionDef::kInvokableFromText);
    b.Method("MoveTo", &TBmBoard::MoveTo, CFunctionDef::kInvokableFromText);
    b.Method("Wait", &TBmBoard::Wait, CFunctionDef::kInvokableFromText);
    b.Method("Say", &TBmBoard::Say, CFunctionDef::kInvokableFromText);
}

// Hides "Show" with another signature.
class TBmFancyBoard : public TBmBoard {
    ORVEX_CLASS(TBmFancyBoard, TBmBoard)
public:
    // The C++ name differs from the published one, so the base method Show stays reachable in C++
    // while both are published as "Show", one without arguments and one with a vec2.
    void ShowAt(vec2 position) {
        m_log.push_back("ShowAt");
        m_lastPosition = position;
    }
};
ORVEX_REGISTER_CLASS(TBmFancyBoard, 0) { b.Method("Show", &TBmFancyBoard::ShowAt); }

class TBmStranger : public CRttiClass {
    ORVEX_CLASS(TBmStranger, CRttiClass)
public:
    // Has to stay 0: the stranger publishes a method name the board also has, but a callable bound
    // for a board must not reach it.
    int m_calls = 0;
    void Hide() { ++m_calls; }
};
ORVEX_REGISTER_CLASS(TBmStranger, 0) { b.Method("Hide", &TBmStranger::Hide); }

// The two identifiers differ in their first number, so a board and an item can be registered
// together. TargetsAreResolvedOnEveryCall reuses the board's identifier for objects of other
// classes.
constexpr const char* kBoardId = "21:0:0:0:0:0:0:0:0:0:1";
constexpr const char* kItemId = "22:0:0:0:0:0:0:0:0:0:1";

class BoundMethodTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, since the tests look up classes and methods
    // that registration has to have supplied.
    static void SetUpTestSuite() { RttiTest::EnsureRegistryComplete(); }
    // The object map is shared by all tests, and they reuse the same identifiers. Without clearing
    // it, a later test could resolve a callable to an object of an earlier one.
    void TearDown() override { GetObjectMap()->Clear(); }

    // Creates the object through its type info, as a loader would, and casts it back to T. With
    // registered set to false it gets its identifier but stays out of the object map, so callables
    // cannot find it yet.
    template <class T>
    static std::shared_ptr<T> Make(const char* id, bool registered = true) {
        auto object = RttiCast<T>(T::GetStaticTypeInfo()->CreateInstance(StringToGuid(id), ""));
        EXPECT_NE(object, nullptr);
        // A null object has already been reported by the expectation above; the check keeps it out
        // of the map, and the caller receives the null.
        if (object && registered)
            SetObjectEntry(object);
        return object;
    }
    static std::shared_ptr<CFunctionDef> Method(const char* name) {
        // Looks in TBmBoard, so for the fancy board this yields the base definition. Tests use it
        // to compare the two definitions of "Show".
        return TBmBoard::GetStaticTypeInfo()->FindFunction(name);
    }
};

TEST_F(BoundMethodTest, SignatureTextsFollowTheMethodShape) {
    struct Row {
        const char* name;
        const char* text;
        int arguments;
    };
    // clang-format off
    const Row rows[] = {
        {"Hide", "0.void Hide()", 0},
        {"Show", "0.void Show()", 0},
        {"IsSolved", "0.bool IsSolved()", 0},
        {"UseObject", "0.void UseObject(0.bool)", 1},
        {"Toggle", "0.void Toggle(0.bool)", 1},
        {"TilePressed", "0.void TilePressed(0.vec2)", 1},
        {"SetText", "0.void SetText(0.string)", 1},
        {"DoDragStart", "0.void DoDragStart(16.SDragGestureEventInfo)", 1},
        {"DragWithInfo", "0.void DragWithInfo(16.SDragGestureEventInfo)", 1},
        {"GrabWithInfo", "0.void GrabWithInfo(16.SGrabGestureEventInfo)", 1},
        {"UseOnObject", "0.void UseOnObject(160.TBmItem)", 1},
        {"InsertItem", "0.bool InsertItem(160.TBmItem)", 1},
        {"OnChildHide", "0.void OnChildHide()", 0},
    };
    // clang-format on
    const auto& cls = TBmBoard::GetStaticTypeInfo();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::shared_ptr<CFunctionDef> method = cls->FindFunction(row.name);
        // Has to be an assertion, as the lines below dereference the definition.
        ASSERT_NE(method, nullptr);
        EXPECT_TRUE(method->IsCompleted());
        EXPECT_EQ(method->GetSignatureText(), row.text);
        EXPECT_EQ(method->GetArgumentCount(), row.arguments);
        EXPECT_EQ(method->GetOwnerClass(), cls);
        EXPECT_EQ(method->GetSelf(), method);
        // Looking up by the full text must yield the very same definition object as looking up by
        // name, not an equal one.
        EXPECT_EQ(cls->FindFunctionBySignature(row.text), method);
        // Both ends of the index range are tried: -1 and the count itself give null. For Hide,
        // with no arguments, index 0 is already out of range.
        EXPECT_EQ(method->GetArgument(-1), nullptr);
        EXPECT_EQ(method->GetArgument(row.arguments), nullptr);
    }

    // A leading event record does not change the signature.
    EXPECT_EQ(Method("Hide")->GetFunctionType(), Method("Show")->GetFunctionType());
    EXPECT_EQ(Method("UseObject")->GetFunctionType(), Method("Toggle")->GetFunctionType());
    // The return type belongs to the function type: neither method takes arguments, yet void and
    // bool keep them apart.
    EXPECT_NE(Method("Hide")->GetFunctionType(), Method("IsSolved")->GetFunctionType());
    // The callables of a signature share the interned function type.
    EXPECT_EQ(Function<void(vec2)>::StaticFunctionType(), Method("TilePressed")->GetFunctionType());
    EXPECT_EQ(Function<bool(std::shared_ptr<TBmItem>)>::StaticFunctionType(), Method("InsertItem")->GetFunctionType());
    // A string taken by constant reference in C++ has the same type as the published "0.string"
    // argument.
    EXPECT_EQ(Function<void(const std::string&)>::StaticFunctionType(), Method("SetText")->GetFunctionType());

    // Completing again changes nothing; serial numbers count definitions.
    std::shared_ptr<CFunctionDef> text = Method("SetText");
    EXPECT_TRUE(text->Finalize());
    EXPECT_EQ(text->GetSignatureText(), "0.void SetText(0.string)");
    EXPECT_GT(Method("SetText")->GetSerial(), Method("Hide")->GetSerial());
}

TEST_F(BoundMethodTest, StoredSignatureTextsAreFoundInEitherSpelling) {
    const auto& cls = *TBmBoard::GetStaticTypeInfo();
    // The next lines spell one argument in two ways: 160 and 32 for an item pointer, 0 and 6 for a
    // string. Both spellings have to lead to the same definition.
    EXPECT_EQ(FindFunctionBySignatureText(cls, "0.bool InsertItem(160.TBmItem)"), Method("InsertItem"));
    EXPECT_EQ(FindFunctionBySignatureText(cls, "0.bool InsertItem(32.TBmItem)"), Method("InsertItem"));
    EXPECT_EQ(FindFunctionBySignatureText(cls, "0.void UseOnObject(32.TBmItem)"), Method("UseOnObject"));
    EXPECT_EQ(FindFunctionBySignatureText(cls, "0.void SetText(6.string)"), Method("SetText"));
    EXPECT_EQ(FindFunctionBySignatureText(cls, "0.void Hide()"), Method("Hide"));
    // The spelling 6 stands in for 0 with strings alone. "6.vec2" stays as it is and therefore
    // matches no method, and SetText takes no vec2 anyway.
    EXPECT_EQ(FindFunctionBySignatureText(cls, "0.void SetText(6.vec2)"), nullptr);
    // The argument is acceptable, but the method returns bool and the text says void, so there is
    // no match.
    EXPECT_EQ(FindFunctionBySignatureText(cls, "0.void InsertItem(32.TBmItem)"), nullptr);
    EXPECT_EQ(FindFunctionBySignatureText(cls, "garbage"), nullptr);
    EXPECT_EQ(FindFunctionBySignatureText(cls, ""), nullptr);

    // Normalizing rewrites just the arguments it recognizes and leaves the rest of the text alone.
    // "0.void F(x.string,.CItem,32)" comes back unchanged, as none of its parts is a number, a dot
    // and a known name.
    struct Row {
        const char* text;
        const char* normalized;
    };
    // clang-format off
    const Row rows[] = {
        {"0.void SetText(6.string)", "0.void SetText(0.string)"},
        {"0.bool InsertItem(32.CItem)", "0.bool InsertItem(160.CItem)"},
        {"0.void F(0.bool,32.CItem,6.string)", "0.void F(0.bool,160.CItem,0.string)"},
        {"0.void F(6.vec2)", "0.void F(6.vec2)"},
        {"0.void Show()", "0.void Show()"},
        {"no parentheses", "no parentheses"},
        {"0.void F(x.string,.CItem,32)", "0.void F(x.string,.CItem,32)"},
    };
    // clang-format on
    for (const Row& row : rows)
        EXPECT_EQ(NormalizeSignatureText(row.text), row.normalized) << row.text;
    EXPECT_TRUE(IsSameSignatureText("0.bool InsertItem(32.CItem)", "0.bool InsertItem(160.CItem)"));
    // Normalizing makes the arguments equal, but bool against void still separates the texts.
    EXPECT_FALSE(IsSameSignatureText("0.bool InsertItem(32.CItem)", "0.void InsertItem(160.CItem)"));
}

TEST_F(BoundMethodTest, TypedCallsDeliverTheirArguments) {
    auto board = Make<TBmBoard>(kBoardId);
    auto item = Make<TBmItem>(kItemId);
    auto sender = Make<TBmItem>("23:0:0:0:0:0:0:0:0:0:1");
    const SEventCallInfo info{sender};

    auto show = GetBoundFunction<void()>(*board, "Show");
    ASSERT_TRUE(show.IsValid());
    EXPECT_EQ(show.GetFunctionName(), "Show");
    EXPECT_EQ(show.GetTargetId(), board->GetId());
    // The event record goes first in a call even though the callable's type, void(), does not
    // mention it. Show stores its sender, which shows that the record arrived.
    show(info);
    EXPECT_EQ(board->m_lastSender, sender);

    auto tile = GetBoundFunction<void(vec2)>(*board, "TilePressed");
    ASSERT_TRUE(tile.IsValid());
    // TilePressed declares no event record, so the same call form has to drop the record and
    // deliver the position alone.
    tile(info, vec2{3.5f, -2.0f});
    EXPECT_EQ(board->m_lastPosition, (vec2{3.5f, -2.0f}));

    auto toggle = GetBoundFunction<void(bool)>(*board, "Toggle");
    toggle(info, true);
    EXPECT_TRUE(board->m_lastFlag);

    auto text = GetBoundFunction<void(const std::string&)>(*board, "SetText");
    text(info, std::string("hello"));
    EXPECT_EQ(board->m_lastText, "hello");

    SDragGestureEventInfo drag;
    drag.position = {10.0f, 20.0f};
    auto dragStart = GetBoundFunction<void(SDragGestureEventInfo*)>(*board, "DragWithInfo");
    dragStart(info, &drag);
    EXPECT_EQ(board->m_lastDrag, &drag);
    SGrabGestureEventInfo grab;
    // The callable is a temporary, bound and called in one expression; the binding need not
    // outlive the call.
    GetBoundFunction<void(SGrabGestureEventInfo*)>(*board, "GrabWithInfo")(info, &grab);
    EXPECT_EQ(board->m_lastGrab, &grab);

    // The item reaches the method as a copy of the shared pointer.
    auto insert = GetBoundFunction<bool(std::shared_ptr<TBmItem>)>(*board, "InsertItem");
    ASSERT_TRUE(insert.IsValid());
    EXPECT_TRUE(insert(info, item));
    EXPECT_EQ(board->m_lastItem, item);
    // The callable is not bound again: the same one now answers false, because the method reads
    // m_accept when it runs.
    board->m_accept = false;
    EXPECT_FALSE(insert(info, item));
    auto useOn = GetBoundFunction<void(std::shared_ptr<TBmItem>)>(*board, "UseOnObject");
    // An empty pointer is a legal argument. m_lastItem held the item from the calls before, so
    // finding null afterwards proves that the empty pointer was delivered.
    useOn(info, std::shared_ptr<TBmItem>());
    EXPECT_EQ(board->m_lastItem, nullptr);

    EXPECT_FALSE(GetBoundFunction<bool()>(*board, "IsSolved")(info));
    // InsertItem appears twice, once for each answer. The list also shows that the failed answer
    // did not stop the method from running.
    const std::vector<std::string> expected = {"Show",         "TilePressed",  "Toggle",     "SetText",
                                               "DragWithInfo", "GrabWithInfo", "InsertItem", "InsertItem",
                                               "UseOnObject",  "IsSolved"};
    EXPECT_EQ(board->m_log, expected);
}

TEST_F(BoundMethodTest, BindingChecksSignatureAndReturnType) {
    auto board = Make<TBmBoard>(kBoardId);

    // A method may ignore trailing arguments, never need more.
    Function<void(vec2)> wide;
    // Hide needs nothing and the callable offers a vec2, so binding works. The other way round,
    // TilePressed would need a position that a void() callable cannot supply.
    EXPECT_TRUE(board->BindFunction("Hide", wide));
    EXPECT_EQ(wide.GetFunctionName(), "Hide");
    Function<void()> narrow;
    EXPECT_FALSE(board->BindFunction("TilePressed", narrow));
    EXPECT_FALSE(narrow.IsValid());

    // Called with the wider block, the narrower method runs and reads nothing
    // beyond its own arguments.
    wide(SEventCallInfo{}, vec2{1.0f, 1.0f});
    EXPECT_EQ(board->m_log, std::vector<std::string>{"Hide"});

    // Return types must agree; a refused binding keeps the previous one.
    Function<void()> voidCallable;
    ASSERT_TRUE(board->BindFunction("Hide", voidCallable));
    EXPECT_FALSE(board->BindFunction("IsSolved", voidCallable));
    EXPECT_EQ(voidCallable.GetFunctionName(), "Hide");
    Function<bool()> boolCallable;
    EXPECT_FALSE(board->BindFunction("Hide", boolCallable));
    EXPECT_TRUE(board->BindFunction("IsSolved", boolCallable));
    // An unknown name is refused like a wrong type, and the binding to IsSolved made just before
    // survives it.
    EXPECT_FALSE(board->BindFunction("NoSuchMethod", boolCallable));
    EXPECT_EQ(boolCallable.GetFunctionName(), "IsSolved");

    // Another text type, another pointer type: no match.
    Function<void(bool)> flag;
    EXPECT_FALSE(board->BindFunction("TilePressed", flag));
    Function<void(SGrabGestureEventInfo*)> grab;
    // Both arguments are gesture records of kind 16. The class name behind the number decides: a
    // grab record does not fit a drag method, but it does fit GrabWithInfo.
    EXPECT_FALSE(board->BindFunction("DoDragStart", grab));
    EXPECT_TRUE(board->BindFunction("GrabWithInfo", grab));

    // Binding does not look the target up: an unregistered identifier binds
    // and stays invalid until an object appears under it.
    auto loose = Make<TBmBoard>("29:0:0:0:0:0:0:0:0:0:1", false);
    Function<void()> pending;
    EXPECT_TRUE(loose->BindFunction("Hide", pending));
    EXPECT_FALSE(pending.IsValid());
    // Nothing is bound again here. Registering the object is enough to make the waiting callable
    // valid.
    SetObjectEntry(loose);
    EXPECT_TRUE(pending.IsValid());
}

TEST_F(BoundMethodTest, SubclassesHideMethodsBySignature) {
    const auto& fancy = TBmFancyBoard::GetStaticTypeInfo();
    std::shared_ptr<CFunctionDef> baseShow = Method("Show");
    std::shared_ptr<CFunctionDef> fancyShow = fancy->FindFunction("Show");
    ASSERT_NE(fancyShow, nullptr);
    EXPECT_NE(fancyShow, baseShow);
    // The two methods named "Show" differ in signature, yet the subclass definition still links to
    // the one it hides.
    EXPECT_EQ(fancyShow->GetOverridden(), baseShow);
    // With a function type given, the lookup passes over the subclass definition that does not fit
    // and reaches the base one. By name alone, the subclass wins.
    EXPECT_EQ(fancy->FindFunction("Show", baseShow->GetFunctionType()), baseShow);
    EXPECT_EQ(fancy->FindFunction("Show", fancyShow->GetFunctionType()), fancyShow);

    auto object = Make<TBmFancyBoard>(kBoardId);
    Function<void()> plain;
    ASSERT_TRUE(object->BindFunction("Show", plain));
    Function<void(vec2)> positioned;
    // The base Show would fit too, since trailing arguments may be ignored. The log below shows
    // that the method with the exact signature, ShowAt, is chosen.
    ASSERT_TRUE(object->BindFunction("Show", positioned));
    plain(SEventCallInfo{});
    positioned(SEventCallInfo{}, vec2{4.0f, 5.0f});
    EXPECT_EQ(object->m_log, (std::vector<std::string>{"Show", "ShowAt"}));
}

TEST_F(BoundMethodTest, TargetsAreResolvedOnEveryCall) {
    auto board = Make<TBmBoard>(kBoardId);
    auto tile = GetBoundFunction<void(vec2)>(*board, "TilePressed");
    ASSERT_TRUE(tile.IsValid());
    // Copied, because the board is released further down while its identifier is still compared.
    const LORQ_GUID id = board->GetId();

    // The target leaves the identifier map: the callable is invalid, keeps
    // its binding, and a call reaches nothing.
    RemoveObjectEntry(board);
    EXPECT_FALSE(tile.IsValid());
    EXPECT_EQ(tile.GetFunctionName(), "TilePressed");
    EXPECT_EQ(tile.GetTargetId(), id);
    tile(SEventCallInfo{}, vec2{1.0f, 2.0f});
    EXPECT_TRUE(board->m_log.empty());
    board.reset();

    // An object of another class under the identifier is no target either.
    auto stranger = Make<TBmStranger>(kBoardId);
    EXPECT_FALSE(tile.IsValid());
    tile(SEventCallInfo{}, vec2{1.0f, 2.0f});
    EXPECT_EQ(stranger->m_calls, 0);
    // Takes the stranger out again, so that the replacement can be registered under the same
    // identifier.
    RemoveObjectEntry(stranger);

    // A subclass object registered under the identifier is.
    auto replacement = Make<TBmFancyBoard>(kBoardId);
    EXPECT_TRUE(tile.IsValid());
    tile(SEventCallInfo{}, vec2{7.0f, 8.0f});
    EXPECT_EQ(replacement->m_lastPosition, (vec2{7.0f, 8.0f}));

    // Copies share the caller; resetting one leaves the other bound.
    Function<void(vec2)> copy = tile;
    CallerBase* shared = tile.GetCaller(false);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(copy.GetCaller(false), shared);
    EXPECT_EQ(shared->GetRefCount(), 2);
    copy.Reset();
    EXPECT_EQ(shared->GetRefCount(), 1);
    EXPECT_EQ(copy.GetFunctionName(), "");
    EXPECT_EQ(copy.GetTargetId(), GetNullObjectId());
    EXPECT_EQ(copy.GetCaller(false), nullptr);
    // Asking with true creates a caller where there was none. The callable stays invalid, because
    // that caller is bound to nothing.
    EXPECT_NE(copy.GetCaller(true), nullptr);
    EXPECT_FALSE(copy.IsValid());
    EXPECT_TRUE(tile.IsValid());
    copy(SEventCallInfo{}, vec2{}); // unbound: calls nothing

    // The caller can be re-pointed (identifier remapping after a load).
    auto other = Make<TBmBoard>("25:0:0:0:0:0:0:0:0:0:1");
    // The raw pointer is still good here: tile holds the one remaining reference. Changing the
    // caller redirects tile without binding it again.
    shared->SetTargetId(other->GetId());
    tile(SEventCallInfo{}, vec2{9.0f, 9.0f});
    EXPECT_EQ(other->m_lastPosition, (vec2{9.0f, 9.0f}));

    // An unbound callable answers false for the bool signature and accepts
    // "no caller" as a fresh unbound one.
    Function<bool(std::shared_ptr<TBmItem>)> unbound;
    EXPECT_FALSE(unbound.IsValid());
    EXPECT_FALSE(unbound(SEventCallInfo{}, std::shared_ptr<TBmItem>()));
    EXPECT_TRUE(unbound.SetCaller(nullptr));
    EXPECT_EQ(unbound.GetFunctionDef(), nullptr);
    // A caller without function type (another callable's unbound one) is refused.
    Function<bool(std::shared_ptr<TBmItem>)> other2;
    EXPECT_FALSE(unbound.SetCaller(static_cast<CallerTmp<bool>*>(other2.GetCaller(true))));
}

TEST_F(BoundMethodTest, TextArgumentsOnlyForPermittedMethods) {
    auto board = Make<TBmBoard>(kBoardId);
    auto stranger = Make<TBmStranger>("26:0:0:0:0:0:0:0:0:0:1");
    const std::string texts[] = {"T", "1:2"};

    // Without flag bit 1: refused, not called.
    EXPECT_FALSE(Method("UseObject")->InvokeFromText(texts, 1, board.get()));
    EXPECT_TRUE(board->m_log.empty());

    struct Row {
        const char* text;
        bool flag;
    };
    // clang-format off
    const Row rows[] = {{"1", true}, {"T", true}, {"true", true}, {"0", false}, {"F", false}, {"", false},
                        {"yes", false}};
    // clang-format on
    std::shared_ptr<CFunctionDef> highlight = Method("Highlight");
    for (const Row& row : rows) {
        // Starts from the opposite value, so that a call which never happened cannot pass. For
        // "yes" the flag starts as true and has to end as false.
        board->m_lastFlag = !row.flag;
        const std::string text = row.text;
        // The methods report nothing: false even after the call.
        EXPECT_FALSE(highlight->InvokeFromText(&text, 1, board.get())) << row.text;
        EXPECT_EQ(board->m_lastFlag, row.flag) << row.text;
    }
    board->m_log.clear();

    // A vec2 is written as two numbers with a colon between them: "1.5:-2" arrives as 1.5 and -2.
    const std::string position = "1.5:-2";
    EXPECT_FALSE(Method("MoveTo")->InvokeFromText(&position, 1, board.get()));
    EXPECT_EQ(board->m_lastPosition, (vec2{1.5f, -2.0f}));
    // No texts at all, not even an array, is fine for a method without arguments. Highlight, which
    // needs one, is refused for the same input below.
    EXPECT_FALSE(Method("Wait")->InvokeFromText(nullptr, 0, board.get()));
    EXPECT_EQ(board->m_log, (std::vector<std::string>{"MoveTo", "Wait"}));
    board->m_log.clear();

    // Too few texts, a text argument, no target, a target of another class:
    // nothing is called.
    EXPECT_FALSE(highlight->InvokeFromText(nullptr, 0, board.get()));
    EXPECT_FALSE(Method("Say")->InvokeFromText(texts, 1, board.get()));
    EXPECT_FALSE(highlight->InvokeFromText(texts, 1, nullptr));
    EXPECT_FALSE(highlight->InvokeFromText(texts, 1, stranger.get()));
    EXPECT_TRUE(board->m_log.empty());
    // Null passes this test although InvokeFromText refuses a null target, so a true answer here
    // does not promise that a call will happen.
    EXPECT_TRUE(highlight->IsCallableOn(nullptr));
    EXPECT_TRUE(highlight->IsCallableOn(board.get()));
    EXPECT_FALSE(highlight->IsCallableOn(stranger.get()));
}

} // namespace BoundMethodTest_
} // namespace Orvex
