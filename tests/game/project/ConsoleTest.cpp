// The developer console's place in the object tree: pointing it at a
// hierarchy, moving to parents, the path of the prompt, falling back to the
// root, counting descendants, the language switch and the one instance;
// through the engine root's real file system, localisation and hierarchies.
#include "ProjectTestSupport.h"

#include "core/engine/ILocaleSystem.h"
#include "core/engine/IPortingManager.h"
#include "core/files/AtlasManager.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxImage2D.h"
#include "graphics/GfxRenderer.h"
#include "graphics/GfxScene.h"
#include "graphics/IGfxText2D.h"
#include "gui/widgets/LabelTestSupport.h"
#include "core/rtti/ClassRegistration.h"
#include "game/project/Console.h"
#include "core/rtti/Property.h"
#include "core/rtti/Values.h"
#include "gui/widgets/Widget.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <filesystem>

namespace Orvex {

// Records when its hierarchy's graphics go off and on, with the language
// and the greeting's text at that moment.
class TConsoleProbe : public CHierarchyObject {
    ORVEX_CLASS(TConsoleProbe, CHierarchyObject)
public:
    void OnHierarchyDeactivated() override {
        // The base handler runs first, so the entry is written only after the base class has
        // handled the change.
        CHierarchyObject::OnHierarchyDeactivated();
        Record("off");
    }
    void OnHierarchyActivated() override {
        CHierarchyObject::OnHierarchyActivated();
        Record("on");
    }
    std::vector<std::string> log;

private:
    void Record(const std::string& what) {
        // Everything is read inside the callback rather than afterwards, because the order of the
        // language switch and the graphics change is what the log has to show. A missing root or
        // locale system gives empty words instead of a null access.
        ILorq* root = GetEngineInterface();
        std::shared_ptr<ILocaleSystem> locale = root ? root->GetLocaleSystem() : nullptr;
        // An entry is the event, the language and the translated greeting with one space between
        // them, such as "off fr Bonjour". The language test compares whole entries, so a change of
        // format here must be made there too.
        log.push_back(what + " " + (root ? root->GetCurrentLanguage() : std::string()) + " " +
                      (locale ? locale->TranslateText("GREETING") : std::string()));
    }
};
// The language test creates the probe through CreateNamedObject with the class name as a string,
// so the class has to be registered under that name.
ORVEX_REGISTER_CLASS(TConsoleProbe, 0) {}

namespace ConsoleTest_ {

// Menu
//   A
//     A1, A2, A3
//   B
void BuildTree(CHierarchy& h) {
    std::shared_ptr<IHierarchyObject> root = h.GetRoot();
    // The root's name is the first part of each path the tests expect, as in "Menu.A.A2".
    root->SetName("Menu");
    std::shared_ptr<IHierarchyObject> a = h.CreateNamedObject("A", "CHierarchyObject", root);
    // The tests expect "dir" and "subtree" to list children in this order. Adding an object here
    // also changes the expected descendant counts (5 below the root, 3 below A).
    for (const char* name : {"A1", "A2", "A3"})
        h.CreateNamedObject(name, "CHierarchyObject", a);
    h.CreateNamedObject("B", "CHierarchyObject", root);
}

// The object at a path of child names below the root ("A/A2").
std::shared_ptr<IHierarchyObject> At(CHierarchy& h, const std::string& path) {
    // An empty path skips the loop and gives the root, which the command table uses for rows that
    // start at "".
    std::shared_ptr<IHierarchyObject> object = h.GetRoot();
    std::string rest = path;
    // For "A/A2" the first pass finds A and leaves "A2"; the second finds no slash, takes the
    // whole rest as the name and leaves an empty string, which ends the loop. A name that is not
    // found makes the object null and ends the walk with a null result. The separator is a slash
    // here, while the console's own paths use a dot.
    while (object && !rest.empty()) {
        const size_t slash = rest.find('/');
        object = object->FindChild(rest.substr(0, slash));
        rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    }
    return object;
}

// Gives each test a newly made console on top of the project fixture's engine root, so that no
// lines, history or current object carry over from one test to the next.
class ConsoleTest : public ProjectTestSupport::ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        // GetInstance hands out the same console until it is released, so a console left over from
        // earlier must go before this test asks for its own.
        CConsole::ReleaseInstance();
        console = CConsole::GetInstance();
    }
    void TearDown() override {
        // The fixture's own reference goes first, since a released console lives on as long as
        // someone holds it. Both steps come before the base teardown, so the console does not
        // outlast the engine root set up for the test.
        console.reset();
        CConsole::ReleaseInstance();
        ProjectFixture::TearDown();
    }

    // The caller must keep the returned pointer: the console does not keep a hierarchy alive, so a
    // tree held by nobody else would vanish under it.
    std::shared_ptr<CHierarchy> Tree() {
        std::shared_ptr<CHierarchy> h = Make();
        BuildTree(*h);
        return h;
    }

    std::shared_ptr<CConsole> console;
};

TEST_F(ConsoleTest, ThePromptShowsTheFullPathOfWhereTheConsoleStands) {
    EXPECT_FALSE(console->IsVisible());
    EXPECT_EQ(console->GetCurrentPath(), "");
    // The prompt is the path, then " > ", then the typed text. With no current object and no text
    // only the separator is left.
    EXPECT_EQ(console->GetPrompt(), " > ");
    std::shared_ptr<CHierarchy> h = Tree();
    // Setting a hierarchy also moves the console to that hierarchy's root, without a GoTo.
    console->SetHierarchy(h);
    EXPECT_EQ(console->GetCurrentObject(), h->GetRoot());
    EXPECT_EQ(console->GetCurrentHierarchy(), h);
    EXPECT_EQ(console->GetCurrentPath(), "Menu");
    console->SetText("dir");
    EXPECT_EQ(console->GetPrompt(), "Menu > dir");

    // Two steps up from a grandchild reach the root; a third changes nothing.
    console->GoTo(At(*h, "A/A2"));
    EXPECT_EQ(console->GetCurrentPath(), "Menu.A.A2");
    console->GoToParent();
    EXPECT_EQ(console->GetCurrentPath(), "Menu.A");
    console->GoToParent();
    EXPECT_EQ(console->GetCurrentPath(), "Menu");
    console->GoToParent();
    EXPECT_EQ(console->GetCurrentPath(), "Menu");
    EXPECT_EQ(console->GetCurrentObject(), h->GetRoot());

    // The same through the command, in any case, only while open.
    console->GoTo(At(*h, "A/A1"));
    console->Execute("cd..");
    EXPECT_EQ(console->GetCurrentPath(), "Menu.A.A1") << "a closed console runs nothing";
    console->SetVisible(true);
    console->Execute("cd..");
    EXPECT_EQ(console->GetCurrentPath(), "Menu.A");
    console->Execute("CD..");
    EXPECT_EQ(console->GetCurrentPath(), "Menu");
    console->Execute("cd ..");
    console->Execute("cd");
    EXPECT_EQ(console->GetCurrentPath(), "Menu");
}

TEST_F(ConsoleTest, CommandLinesSplitIntoWordsAndRunByTheirShape) {
    // One row of the table: a line to run, the place to run it from, the place expected afterwards
    // and the lines it should print. The echo of the command is not part of the printed lines,
    // since the loop adds it.
    struct SCase {
        const char* line;
        const char* from; // where the console stands first ("" the root)
        const char* to;   // and afterwards
        std::vector<std::string> printed;
        // Stands last with a default so that only the row that empties the output has to name it.
        bool clears = false;
    };
    // The order of the rows matters to the history checks after the loop: each row adds its line
    // to the history, so "roots", the eleventh row, has index 10 and the name it adds has index
    // 11. A row inserted before it shifts both. The rows also fix the exact shapes: "cd.." moves
    // to the parent but "cd .." does not, "cd a" finds A whatever the case, and an unknown name
    // leaves the console where it was.
    const SCase cases[] = {
        {"CLS", "", "Menu", {}, true},
        {" cls", "", "Menu", {}},
        {"cls.", "", "Menu", {}},
        {"cd..", "A/A2", "Menu.A", {}},
        {"cd ..", "A/A2", "Menu.A.A2", {}},
        {"cd a", "", "Menu.A", {}},
        {"cd A.A3", "", "Menu.A.A3", {}},
        {"cd nothing", "B", "Menu.B", {}},
        {"dir", "", "Menu", {"A", "B"}},
        {"DIR", "A", "Menu.A", {"A1", "A2", "A3"}},
        {"roots", "A/A1", "Menu.A.A1", {"Menu"}},
        {"chcount", "A/A1", "Menu.A.A1", {"0"}},
        {"print x", "", "Menu", {}},
        {"dump objects true", "", "Menu", {}},
        {"dump hierarchies", "", "Menu", {}},
        {"subtree", "A", "Menu.A", {"A", "  A1", "  A2", "  A3"}},
    };
    std::shared_ptr<CHierarchy> h = Tree();
    console->SetHierarchy(h);
    console->SetVisible(true);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.line);
        console->ClearOutput();
        // A marker that tells clearing from printing nothing: "CLS" has to remove it, while " cls"
        // has to leave it and add its own echo.
        console->AddLine("before");
        // The previous row may have left the console anywhere, so each row sets its own starting
        // place.
        console->GoTo(At(*h, c.from));
        console->Execute(c.line);
        EXPECT_EQ(console->GetCurrentPath(), c.to);
        std::vector<std::string> printed;
        for (const ConsoleLine& line : console->GetLines())
            printed.push_back(line.text);
        std::vector<std::string> expected;
        // For the "dir" row this gives "before", "dir", "A", "B". For the row that clears, the
        // list stays empty, because the echo of the command is gone as well.
        if (!c.clears) {
            expected = {"before", c.line};
            expected.insert(expected.end(), c.printed.begin(), c.printed.end());
        }
        EXPECT_EQ(printed, expected);
    }
    // "roots" keeps the name in the history; "exit" hides the console.
    EXPECT_EQ(console->GetHistory()[10], "roots");
    EXPECT_EQ(console->GetHistory()[11], "Menu");
    console->Execute("exit");
    EXPECT_FALSE(console->IsVisible());

    // Two children with one child each: five lines.
    std::shared_ptr<CHierarchy> small = Make();
    std::shared_ptr<IHierarchyObject> root = small->GetRoot();
    root->SetName("R");
    for (const char* name : {"X", "Y"})
        small->CreateNamedObject(std::string(name) + "1", "CHierarchyObject",
                                 small->CreateNamedObject(name, "CHierarchyObject", root));
    // The switch puts the console at R, which is where "subtree" then starts.
    console->SetHierarchy(small);
    // The "exit" above closed the console, and a closed console would ignore the next command.
    console->SetVisible(true);
    console->ClearOutput();
    console->Execute("subtree");
    std::vector<std::string> printed;
    for (const ConsoleLine& line : console->GetLines())
        printed.push_back(line.text);
    // The walk goes depth first, each child's own children right after it, with two more spaces
    // per level: none for R, two for X, four for X1.
    EXPECT_EQ(printed, (std::vector<std::string>{"subtree", "R", "  X", "    X1", "  Y", "    Y1"}));

    // At most 300 lines: the oldest goes.
    for (int i = 0; i < 301; ++i)
        console->AddLine("line " + std::to_string(i));
    ASSERT_EQ(console->GetLines().size(), 300u);
    EXPECT_EQ(console->GetLines().front().text, "line 1");
}

TEST_F(ConsoleTest, PrintDumpsTheGlobalsAndEveryReflectedProperty) {
    std::shared_ptr<CHierarchy> h = Tree();
    // The panel is a widget, so "print" has the widget's globals to show, and it sits under B so
    // that the title has a path of three names.
    std::shared_ptr<IHierarchyObject> panel = h->CreateNamedObject("W", "CPanel", At(*h, "B"));
    ASSERT_NE(panel, nullptr);
    auto widget = std::dynamic_pointer_cast<CWidget>(panel);
    widget->SetNoInput(true);
    console->SetHierarchy(h);
    console->SetVisible(true);
    console->GoTo(panel);
    console->Execute("print");
    std::vector<std::string> printed;
    for (const ConsoleLine& line : console->GetLines())
        printed.push_back(line.text);
    std::string x;
    std::string y;
    // The expected coordinates go through the float-to-text conversion of the value traits, so the
    // test does not depend on where the panel lies or on how a float is written.
    ValueTraits<float>::ToText(widget->GetWorldPosition().x, x);
    ValueTraits<float>::ToText(widget->GetWorldPosition().y, y);
    // The head is the echo, the title and the globals up to "Locals:", eight lines in all, so the
    // first property is expected at index 8.
    const std::vector<std::string> head = {
        "print",         "Object Menu.B.W [CPanel] properties:", "Globals:", "  Visible: 1", "  Enabled: 1",
        "  No input: 1", "  Absolute position: " + x + ", " + y, "Locals:"};
    // Guards the range taken on the next line, which needs at least the eight head lines, and
    // demands at least one property line after them, which the check of the first property reads.
    ASSERT_GT(printed.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(printed.begin(), printed.begin() + static_cast<long>(head.size())), head);
    auto object = std::dynamic_pointer_cast<CRttiClass>(panel);
    // One line per reflected property and nothing after them; with 20 properties the output would
    // have 28 lines.
    ASSERT_EQ(printed.size(), head.size() + static_cast<size_t>(object->GetPropertyCount()));
    std::shared_ptr<IProperty> first = object->GetProperty(0);
    std::string value;
    first->GetString(value);
    EXPECT_EQ(printed[head.size()], "  " + first->GetName() + ": " + value);

    // A plain object prints no widget globals.
    console->ClearOutput();
    console->GoTo(At(*h, "A"));
    console->Execute("print");
    // Guards the fixed indexes below. Index 4 being "Locals:" directly after "Visible" at index 3
    // is what shows that the enabled, input and position lines are left out.
    ASSERT_GE(console->GetLines().size(), 5u);
    EXPECT_EQ(console->GetLines()[1].text, "Object Menu.A [CHierarchyObject] properties:");
    EXPECT_EQ(console->GetLines()[3].text, "  Visible: 1");
    EXPECT_EQ(console->GetLines()[4].text, "Locals:");
}

TEST_F(ConsoleTest, CountingAddsEveryDescendant) {
    std::shared_ptr<CHierarchy> h = Tree();
    int32_t counter = 0;
    CConsole::CountDescendants(h->GetRoot(), counter);
    // A, A1, A2, A3 and B; the starting object itself is not counted.
    EXPECT_EQ(counter, 5);
    // It adds to what the counter holds; a leaf and nothing add 0.
    CConsole::CountDescendants(At(*h, "A"), counter);
    // The counter is passed on without a reset, so the three children of A bring it from 5 to 8. A
    // caller that wants a fresh count has to start from 0.
    EXPECT_EQ(counter, 8);
    CConsole::CountDescendants(At(*h, "B"), counter);
    CConsole::CountDescendants(nullptr, counter);
    EXPECT_EQ(counter, 8);

    console->SetHierarchy(h);
    console->SetVisible(true);
    console->Execute("chcount");
    console->GoTo(At(*h, "B"));
    console->Execute("ChCount");
    // Each command is echoed in green and kept in the history.
    ASSERT_EQ(console->GetLines().size(), 4u);
    EXPECT_EQ(console->GetLines()[0].text, "chcount");
    EXPECT_EQ(console->GetLines()[0].lineColor, (color{0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(console->GetLines()[1].text, "5");
    EXPECT_EQ(console->GetLines()[1].lineColor, (color{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(console->GetLines()[3].text, "0");
    // The history keeps the command as typed, capitals included, although it is matched in any
    // case.
    EXPECT_EQ(console->GetHistory(), (std::vector<std::string>{"chcount", "ChCount"}));
    // After two commands the position is 2, one past the last entry.
    EXPECT_EQ(console->GetHistoryPosition(), 2);
}

TEST_F(ConsoleTest, TheLanguageSwitchReloadsTextsBeforeTheGraphicsComeBack) {
    // Builds a spreadsheet with a single row: the key in the first cell, its translation in the
    // second.
    auto dictionary = [](const char* text) {
        return std::string(R"(<?xml version="1.0"?>
<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet" xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet">
 <Worksheet ss:Name="Texts"><Table>
  <Row><Cell><Data ss:Type="String">GREETING</Data></Cell><Cell><Data ss:Type="String">)") +
               text + R"(</Data></Cell></Row>
 </Table></Worksheet>
</Workbook>
)";
    };
    // Each language gets its own folder, "Game_en" and "Game_fr", with a file of the same name, so
    // the language alone decides which greeting is loaded. The stream closes at the end of each
    // pass, so both files are complete before the remount.
    for (const auto& [language, text] : {std::pair{"en", "Hello"}, std::pair{"fr", "Bonjour"}}) {
        const std::filesystem::path folder = m_folder / (std::string("Game_") + language);
        std::filesystem::create_directories(folder);
        std::ofstream out(folder / "text.xml");
        out << dictionary(text);
    }
    Remount();
    // The device profile names the default dictionaries ("text.xml").
    m_root.SetDeviceProfile(m_root.GetPortingManager()->GetDeviceByName("windows"));
    // Made after the device profile is set, since the profile is what names the dictionaries that
    // LoadDictionaries("") is to read.
    m_root.Services().localeSystem = m_root.MakeLocaleSystem();
    m_root.Services().atlasManager = std::make_shared<CLorqAtlasManager>(m_root.GetFileSystem(), m_config);
    std::shared_ptr<ILocaleSystem> locale = m_root.GetLocaleSystem();
    locale->LoadDictionaries("");
    // Fixes the starting point: without English loaded first, the later French greeting would not
    // prove a switch.
    ASSERT_EQ(m_root.GetCurrentLanguage(), "en");
    ASSERT_EQ(locale->TranslateText("GREETING"), "Hello");

    std::shared_ptr<CHierarchy> h = Tree();
    auto probe = std::dynamic_pointer_cast<TConsoleProbe>(h->CreateNamedObject("Probe", "TConsoleProbe", h->GetRoot()));
    ASSERT_NE(probe, nullptr);
    h->Activate();
    // Cleared after the activation, so that the log holds only what the language switch causes.
    probe->log.clear();
    console->SetHierarchy(h);
    console->GoTo(probe);

    // Called directly, this works on a closed console; only the command form below needs the
    // console to be open.
    console->ChangeLanguage("fr");
    EXPECT_EQ(m_root.GetCurrentLanguage(), "fr");
    EXPECT_EQ(locale->TranslateText("GREETING"), "Bonjour");
    // The "off" entry already shows the new language and text, so both are switched before the
    // graphics go off, and are in place when they come on again.
    EXPECT_EQ(probe->log, (std::vector<std::string>{"off fr Bonjour", "on fr Bonjour"}));
    EXPECT_TRUE(h->IsActive());

    probe->log.clear();
    console->SetVisible(true);
    console->Execute("language en");
    EXPECT_EQ(probe->log, (std::vector<std::string>{"off en Hello", "on en Hello"}));
    // Without a current object only the files and texts switch.
    probe->log.clear();
    // The local pointer still holds the deleted probe, and SetHierarchy(nullptr) leaves the
    // current object as it is, so GoTo(nullptr) is needed to leave the console with no object at
    // all.
    h->DeleteObject(probe);
    console->SetHierarchy(nullptr);
    console->GoTo(nullptr);
    console->ChangeLanguage("fr");
    EXPECT_EQ(locale->TranslateText("GREETING"), "Bonjour");
    // The hierarchy the console no longer points at keeps its state through the switch.
    EXPECT_TRUE(h->IsActive());
    // The two services were put into the root by this test, so it takes them out again before the
    // fixture's teardown.
    m_root.Services().atlasManager.reset();
    m_root.Services().localeSystem.reset();
}

TEST_F(ConsoleTest, ThereIsOneConsoleUntilItIsReleased) {
    EXPECT_EQ(CConsole::GetInstance(), console);
    // Watches the console without holding it; the fixture's reference and the instance's own both
    // have to go before it can expire.
    std::weak_ptr<CConsole> weak = console;
    console.reset();
    CConsole::ReleaseInstance();
    EXPECT_TRUE(weak.expired());
    std::shared_ptr<CConsole> fresh = CConsole::GetInstance();
    EXPECT_FALSE(fresh->IsVisible());
    EXPECT_TRUE(fresh->GetLines().empty());
    // A holder keeps a released console alive; the next one is new.
    CConsole::ReleaseInstance();
    // The comparison means something because "fresh" is still held: a new console cannot reuse the
    // address of a living one.
    EXPECT_NE(CConsole::GetInstance(), fresh);
    EXPECT_FALSE(weak.lock());
    CConsole::ReleaseInstance();
    // Releasing with no instance left must be allowed, as the teardown does so once more after
    // this test.
    CConsole::ReleaseInstance();
}

// The console with its display, over the graphics renderer (null back end)
// and a font script whose "Default" font has a line height of 10 (or the
// fixture's own).
class ConsoleDisplayTest : public ::testing::Test {
protected:
    // Virtual so that a derived fixture can run the same setup with another font. SetUp is called
    // on the finished object, so the override takes effect.
    virtual int LineHeight() const { return 10; }
    void SetUp() override {
        ASSERT_TRUE(CompleteTypeRegistration());
        const std::string font = LabelTest::DemoFontFile();
        ASSERT_FALSE(font.empty());
        files.Write("DejaVuSans.ttf", font);
        files.Write("lorq.lorqfont", R"(<fontscript>
  <font name="Default" source="DejaVuSans.ttf" size="8" gensize="8" dynamic="1"
        lineheight=")" + std::to_string(LineHeight()) +
                                         R"(" ascender="8" descender="-2"/>
</fontscript>
)");
        // The font and its script are written first, then mounted, and only then loaded through
        // the root.
        files.Mount();
        root = files.Root();
        root->LoadFonts();
        renderer = std::make_shared<CGfxRenderer>();
        ASSERT_TRUE(renderer->InitWith(renderer, nullptr, root, -1, std::make_shared<cNullRenderer>()));
        root->Services().gfxRenderer = renderer;
        // Tree() casts what the root creates back to CHierarchy, so the root has to be given a
        // factory that makes that class.
        root->SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        // The root that was in place is kept and put back in the teardown. The console is fetched
        // only after this, so it is created with the test's own root installed.
        previous = SetEngineRoot(root);
        CConsole::ReleaseInstance();
        console = CConsole::GetInstance();
    }
    void TearDown() override {
        // The teardown runs against the setup: console, hierarchies, renderer, then the engine
        // root. The hierarchies unload while the renderer still works, and the console takes its
        // display out of a scene that still exists.
        console.reset();
        CConsole::ReleaseInstance();
        for (auto& hierarchy : made)
            hierarchy->Unload();
        made.clear();
        root->Services().gfxRenderer.reset();
        renderer->Shutdown();
        renderer.reset();
        // The flag is shared by the whole process, so it is set back for the tests that follow.
        GfxContext::SetShuttingDown(false);
        SetEngineRoot(previous);
    }

    std::shared_ptr<CHierarchy> Tree() {
        auto h = std::dynamic_pointer_cast<CHierarchy>(root->CreateHierarchy(false));
        // Kept so that the teardown can unload it. A test that unloads a tree itself has to remove
        // it from this list.
        made.push_back(h);
        BuildTree(*h);
        return h;
    }
    static std::string TextOf(const std::shared_ptr<IGfxObject2D>& item) {
        auto text = std::dynamic_pointer_cast<IGfxText2D>(item);
        return text ? text->GetText() : std::string("<none>");
    }
    std::string PromptText() const { return TextOf(console->GetPromptItem()); }
    // The texts of the display lines, top to bottom, from the first one
    // that is not blank.
    std::vector<std::string> ShownLines() const {
        // Only the blank rows at the top are dropped. Rows reading "", "a", "", "b" give "a", "",
        // "b", so a gap between lines would still show up in a test.
        std::vector<std::string> shown;
        for (const auto& line : console->GetDisplayLines())
            if (!shown.empty() || !TextOf(line).empty())
                shown.push_back(TextOf(line));
        return shown;
    }
    std::vector<std::shared_ptr<IGfxObject2D>> Items() const {
        // The order is the one in which the items stand in the overlay scene: background,
        // separator, prompt, then the rows. The test of the built display compares them index by
        // index.
        std::vector<std::shared_ptr<IGfxObject2D>> items{console->GetBackground(), console->GetSeparator(),
                                                         console->GetPromptItem()};
        items.insert(items.end(), console->GetDisplayLines().begin(), console->GetDisplayLines().end());
        return items;
    }

    OrvexTest::GfxFiles files;
    CLorq* root = nullptr;
    CLorq* previous = nullptr;
    std::shared_ptr<CGfxRenderer> renderer;
    std::shared_ptr<CConsole> console;
    std::vector<std::shared_ptr<CHierarchy>> made;
};

TEST_F(ConsoleDisplayTest, TheDisplayIsBuiltOnceInTheOverlaySceneAndHidden) {
    auto scene = std::dynamic_pointer_cast<CGfxScene>(renderer->GetOverlayScene());
    ASSERT_NE(scene, nullptr);
    // The scene may hold objects of its own, so counts and indexes are taken relative to this
    // number.
    const size_t before = scene->GetObjectCount();
    ASSERT_TRUE(console->CreateOverlay(renderer));
    // Background, separator and prompt make 3, the rows 36.
    EXPECT_EQ(scene->GetObjectCount(), before + 39);
    const std::vector<std::shared_ptr<IGfxObject2D>> items = Items();
    ASSERT_EQ(items.size(), 39u);
    for (size_t i = 0; i < items.size(); ++i) {
        ASSERT_NE(items[i], nullptr) << i;
        EXPECT_FALSE(items[i]->GetVisible()) << i;
        EXPECT_TRUE(items[i]->IsAttached()) << i;
        EXPECT_EQ(items[i]->GetLayer(), 7u) << i;
        EXPECT_EQ(std::dynamic_pointer_cast<CGfxObject>(items[i]), scene->GetObject(before + i)) << i;
    }

    auto background = std::dynamic_pointer_cast<CGfxImage2D>(console->GetBackground());
    auto separator = std::dynamic_pointer_cast<CGfxImage2D>(console->GetSeparator());
    ASSERT_TRUE(background && separator);
    EXPECT_EQ(background->GetImageName(), "_blacktex.png");
    EXPECT_EQ(background->GetBlendMode(), 1);
    EXPECT_EQ(*background->GetColor(), (color{1.0f, 1.0f, 1.0f, 0.5f}));
    EXPECT_EQ(background->GetWidth(), 1920.0f);
    EXPECT_EQ(background->GetHeight(), 384.0f);
    EXPECT_EQ(background->GetOrder(), 65000u);
    EXPECT_EQ(background->GetTransform()->GetTranslation(), (vec2{0.0f, 0.0f}));
    EXPECT_EQ(separator->GetImageName(), "_whitetex.png");
    EXPECT_EQ(*separator->GetColor(), (color{1.0f, 1.0f, 1.0f, 0.2f}));
    EXPECT_EQ(separator->GetHeight(), 14.0f);
    EXPECT_EQ(separator->GetOrder(), 65001u);
    // The separator starts at 370 and is 14 high, so it ends at 384, exactly the lower edge of the
    // background. The prompt starts at the same height.
    EXPECT_EQ(separator->GetTransform()->GetTranslation(), (vec2{0.0f, 370.0f}));
    // Until the first refresh the prompt item shows this fixed text, even though the console has
    // no current object yet.
    EXPECT_EQ(PromptText(), "root > ");
    EXPECT_EQ(console->GetPromptItem()->GetOrder(), 65002u);
    EXPECT_EQ(console->GetPromptItem()->GetTransform()->GetTranslation(), (vec2{0.0f, 370.0f}));
    // The lines stack one line height (10) apart from the top.
    const auto& lines = console->GetDisplayLines();
    EXPECT_EQ(lines[0]->GetTransform()->GetTranslation(), (vec2{0.0f, 0.0f}));
    EXPECT_EQ(lines[1]->GetTransform()->GetTranslation(), (vec2{0.0f, 10.0f}));
    // 35 rows of 10 put the last one at 350; it ends at 360, still above the prompt at 370.
    EXPECT_EQ(lines[35]->GetTransform()->GetTranslation(), (vec2{0.0f, 350.0f}));
    EXPECT_EQ(*lines[35]->GetColor(), (color{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(lines[35]->GetOrder(), 65002u);
    EXPECT_EQ(TextOf(lines[0]), "");

    // Once only: a second call builds nothing.
    EXPECT_FALSE(console->CreateOverlay(renderer));
    EXPECT_EQ(console->GetDisplayLines().size(), 36u);
    EXPECT_EQ(scene->GetObjectCount(), before + 39);
    // Nothing without a renderer or without an overlay scene.
    CConsole fresh;
    EXPECT_FALSE(fresh.CreateOverlay(nullptr));
    // A renderer that was never initialised has no overlay scene to build in.
    EXPECT_FALSE(fresh.CreateOverlay(std::make_shared<CGfxRenderer>()));
    EXPECT_EQ(fresh.GetBackground(), nullptr);
    // Without a display the refresh does nothing.
    fresh.SetVisible(true);
    fresh.Render();
    EXPECT_TRUE(fresh.IsVisible());

    // Opening shows every item; the refresh follows the flag.
    console->SetVisible(true);
    for (const auto& item : Items())
        EXPECT_TRUE(item->GetVisible());
    console->SetVisible(false);
    console->Render();
    for (const auto& item : Items())
        EXPECT_FALSE(item->GetVisible());
}

TEST_F(ConsoleDisplayTest, AReleasedConsoleTakesItsDisplayOutOfTheOverlayScene) {
    auto scene = std::dynamic_pointer_cast<CGfxScene>(renderer->GetOverlayScene());
    ASSERT_NE(scene, nullptr);
    const size_t before = scene->GetObjectCount();
    ASSERT_TRUE(console->CreateOverlay(renderer));
    console->SetVisible(true);
    console->Render();
    // Weak pointers, so that the test does not keep the items alive; the list returned by Items()
    // is gone once the loop ends.
    std::vector<std::weak_ptr<IGfxObject2D>> items;
    for (const auto& item : Items())
        items.push_back(item);
    // The renderer lives on after the console (as at the engine's
    // teardown): the items, their fonts with them, must not.
    console.reset();
    CConsole::ReleaseInstance();
    EXPECT_EQ(scene->GetObjectCount(), before);
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_TRUE(items[i].expired()) << i;

    // A console that lets its display go explicitly can build it again.
    console = CConsole::GetInstance();
    ASSERT_TRUE(console->CreateOverlay(renderer));
    std::weak_ptr<IGfxObject2D> prompt = console->GetPromptItem();
    console->DestroyOverlay();
    EXPECT_TRUE(prompt.expired());
    EXPECT_EQ(console->GetBackground(), nullptr);
    EXPECT_EQ(scene->GetObjectCount(), before);
    console->Render();
    // Letting the display go also lifts the rule that it is built only once.
    EXPECT_TRUE(console->CreateOverlay(renderer));
    EXPECT_EQ(scene->GetObjectCount(), before + 39);
}

TEST_F(ConsoleDisplayTest, TheNewestLinesSitAboveThePrompt) {
    ASSERT_TRUE(console->CreateOverlay(renderer));
    std::shared_ptr<CHierarchy> h = Tree();
    console->SetHierarchy(h);
    console->SetVisible(true);
    console->AddLine("one");
    console->AddLine("two", color{1.0f, 0.0f, 0.0f, 1.0f});
    console->Render();
    // The rows are the same items throughout, and each refresh rewrites their text, so this
    // reference stays good for all the checks below.
    const auto& lines = console->GetDisplayLines();
    // Output fills the rows from the bottom: two lines among 36 rows take rows 34 and 35, and
    // those above stay blank and black.
    EXPECT_EQ(TextOf(lines[34]), "one");
    EXPECT_EQ(TextOf(lines[35]), "two");
    EXPECT_EQ(*lines[35]->GetColor(), (color{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(TextOf(lines[33]), "");
    EXPECT_EQ(*lines[33]->GetColor(), (color{0.0f, 0.0f, 0.0f, 1.0f}));
    // Scrolled back by one: the newest line leaves the view.
    console->SetScrollOffset(1);
    console->Render();
    EXPECT_EQ(TextOf(lines[35]), "one");
    EXPECT_EQ(TextOf(lines[34]), "");

    // At most 300 lines are kept, oldest first.
    console->ClearOutput();
    for (int i = 0; i < 301; ++i)
        console->AddLine("line " + std::to_string(i));
    ASSERT_EQ(console->GetLines().size(), 300u);
    EXPECT_EQ(console->GetLines().front().text, "line 1");
    EXPECT_EQ(console->GetLines().back().text, "line 300");
    console->SetScrollOffset(0);
    console->Render();
    EXPECT_EQ(TextOf(lines[0]), "line 265");
    EXPECT_EQ(TextOf(lines[35]), "line 300");

    // A command scrolls back to the newest lines; "cls" clears them all, in
    // any case, and then every line shows blank whatever the scroll.
    console->SetScrollOffset(5);
    // The echo is cleared with the rest, so the history is the one place that still has the
    // command.
    console->Execute("CLS");
    EXPECT_EQ(console->GetScrollOffset(), 0);
    EXPECT_TRUE(console->GetLines().empty());
    EXPECT_EQ(console->GetHistory().back(), "CLS");
    console->SetScrollOffset(7);
    console->Render();
    EXPECT_TRUE(ShownLines().empty());
    console->ClearOutput();
    EXPECT_TRUE(console->GetLines().empty());
    // " cls" is not the command: it is echoed and nothing else happens.
    console->Execute(" cls");
    ASSERT_EQ(console->GetLines().size(), 1u);
    console->SetScrollOffset(0);
    console->SetText("ab");
    console->Render();
    EXPECT_EQ(ShownLines(), (std::vector<std::string>{" cls"}));
    EXPECT_EQ(PromptText(), "Menu > ab");
}

TEST_F(ConsoleDisplayTest, ALostCurrentObjectFallsBackToTheRootWhileTheConsoleIsOpen) {
    ASSERT_TRUE(console->CreateOverlay(renderer));
    std::shared_ptr<CHierarchy> h = Tree();
    console->SetHierarchy(h);
    console->GoTo(At(*h, "A/A3"));
    // Deleting A takes A3 with it. The console does not hold its current object alive, so it is
    // left with none and an empty path.
    h->DeleteObject(At(*h, "A"));
    EXPECT_EQ(console->GetCurrentObject(), nullptr);
    EXPECT_EQ(console->GetCurrentPath(), "");
    // Nothing runs without a current object.
    console->SetVisible(true);
    console->Execute("chcount");
    EXPECT_TRUE(console->GetLines().empty());

    // A closed console keeps what it has.
    console->SetVisible(false);
    console->Render();
    EXPECT_EQ(console->GetCurrentObject(), nullptr);
    console->SetVisible(true);
    console->SetText("x");
    // Open, with a living hierarchy and no current object: the three conditions under which the
    // refresh goes back to the root.
    console->Render();
    EXPECT_EQ(console->GetCurrentObject(), h->GetRoot());
    EXPECT_EQ(PromptText(), "Menu > x");

    // Pointed at no hierarchy: the current object stays, but nothing can
    // restore it once it goes.
    console->GoTo(At(*h, "B"));
    console->SetHierarchy(nullptr);
    EXPECT_EQ(console->GetCurrentHierarchy(), nullptr);
    EXPECT_EQ(console->GetCurrentPath(), "Menu.B");
    h->DeleteObject(At(*h, "B"));
    console->Render();
    EXPECT_EQ(console->GetCurrentObject(), nullptr);
    EXPECT_EQ(PromptText(), " > x");

    // A hierarchy that goes takes the console's references with it.
    std::shared_ptr<CHierarchy> other = Tree();
    console->SetHierarchy(other);
    std::weak_ptr<CHierarchy> weak = other;
    other->Unload();
    // The tree was added last, so this drops the fixture's reference to it. It has to go for the
    // hierarchy to expire, and the teardown then does not unload it a second time.
    made.pop_back();
    other.reset();
    EXPECT_TRUE(weak.expired()) << "the console holds nothing alive";
    console->Render();
    EXPECT_EQ(console->GetCurrentObject(), nullptr);
    EXPECT_EQ(console->GetCurrentHierarchy(), nullptr);
}

// A font whose 36 lines are taller than the space above the prompt (the
// demo's "Default" font has a line height of 25).
class ConsoleTallFontTest : public ConsoleDisplayTest {
protected:
    // 36 rows of 25 need 900, far more than the 370 above the prompt.
    int LineHeight() const override { return 25; }
};

TEST_F(ConsoleTallFontTest, TheNewestRowsStayAboveThePromptWhateverTheLineHeight) {
    ASSERT_TRUE(console->CreateOverlay(renderer));
    std::shared_ptr<CHierarchy> h = Tree();
    console->SetHierarchy(h);
    console->SetVisible(true);
    console->Execute("dir");
    console->Render();
    const auto& lines = console->GetDisplayLines();
    ASSERT_EQ(lines.size(), 36u);
    // The rows keep one line height between them and the last one ends at
    // the prompt: the output of "dir" is on screen, above the prompt.
    EXPECT_EQ(lines[35]->GetTransform()->GetTranslation(), (vec2{0.0f, 345.0f}));
    EXPECT_EQ(lines[34]->GetTransform()->GetTranslation(), (vec2{0.0f, 320.0f}));
    // This comes to -530: the oldest rows lie above the top edge, and the newest ones are the ones
    // that stay in view.
    EXPECT_EQ(lines[0]->GetTransform()->GetTranslation(), (vec2{0.0f, 345.0f - 35 * 25.0f}));
    const std::vector<std::string> shown = ShownLines();
    ASSERT_EQ(shown, (std::vector<std::string>{"dir", "A", "B"}));
    // Three lines shown give 36 - 3 = 33, so rows 33 to 35 are checked, with their tops at 295,
    // 320 and 345.
    const size_t first = lines.size() - shown.size();
    for (size_t i = first; i < lines.size(); ++i) {
        const float top = lines[i]->GetTransform()->GetTranslation().y;
        EXPECT_GE(top, 0.0f) << i;
        EXPECT_LE(top + 25.0f, CConsole::kPromptTop) << i;
    }
    // The layout of a short font is kept: from the top down, one line apart.
    EXPECT_EQ(CConsole::RowTop(0, 10.0f), 0.0f);
    EXPECT_EQ(CConsole::RowTop(35, 10.0f), 350.0f);
}

} // namespace ConsoleTest_
} // namespace Orvex
