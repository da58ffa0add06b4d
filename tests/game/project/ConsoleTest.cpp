// The developer console's place in the object tree: pointing it at a
// hierarchy, moving to parents, the path of the prompt, falling back to the
// root, counting descendants, the language switch and the one instance;
// through the engine root's real file system, localisation and hierarchies.
#include "ProjectTestSupport.h"

#include "core/engine/ILocaleSystem.h"
#include "core/engine/IPortingManager.h"
#include "core/files/AtlasManager.h"
#include "core/rtti/ClassRegistration.h"
#include "game/project/Console.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <filesystem>

namespace Orvex {

// Records when its hierarchy's graphics go off and on, with the language
// and the greeting's text at that moment.
class TConsoleProbe : public CHierarchyObject {
    ORVEX_CLASS(TConsoleProbe, CHierarchyObject)
public:
    void OnHierarchyDeactivated() override
    {
        CHierarchyObject::OnHierarchyDeactivated();
        Record("off");
    }
    void OnHierarchyActivated() override
    {
        CHierarchyObject::OnHierarchyActivated();
        Record("on");
    }
    std::vector<std::string> log;

private:
    void Record(const std::string& what)
    {
        ILorq* root = GetEngineInterface();
        std::shared_ptr<ILocaleSystem> locale = root ? root->GetLocaleSystem() : nullptr;
        log.push_back(what + " " + (root ? root->GetCurrentLanguage() : std::string()) + " " +
                      (locale ? locale->TranslateText("GREETING") : std::string()));
    }
};
ORVEX_REGISTER_CLASS(TConsoleProbe, 0) {}

namespace ConsoleTest_ {

class ConsoleTest : public ProjectTestSupport::ProjectFixture {
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        CConsole::ReleaseInstance();
        console = CConsole::GetInstance();
    }
    void TearDown() override
    {
        console.reset();
        CConsole::ReleaseInstance();
        ProjectFixture::TearDown();
    }

    // Menu
    //   A
    //     A1, A2, A3
    //   B
    std::shared_ptr<CHierarchy> Tree()
    {
        std::shared_ptr<CHierarchy> h = Make();
        std::shared_ptr<IHierarchyObject> root = h->GetRoot();
        root->SetName("Menu");
        std::shared_ptr<IHierarchyObject> a = h->CreateNamedObject("A", "CHierarchyObject", root);
        for (const char* name : {"A1", "A2", "A3"})
            h->CreateNamedObject(name, "CHierarchyObject", a);
        h->CreateNamedObject("B", "CHierarchyObject", root);
        return h;
    }

    // The object at a path of child names below the root ("A/A2").
    static std::shared_ptr<IHierarchyObject> At(CHierarchy& h, const std::string& path)
    {
        std::shared_ptr<IHierarchyObject> object = h.GetRoot();
        std::string rest = path;
        while (object && !rest.empty()) {
            const size_t slash = rest.find('/');
            object = object->FindChild(rest.substr(0, slash));
            rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
        }
        return object;
    }

    std::shared_ptr<CConsole> console;
};

TEST_F(ConsoleTest, ThePromptShowsTheFullPathOfWhereTheConsoleStands)
{
    EXPECT_FALSE(console->IsOpen());
    EXPECT_EQ(console->GetCurrentPath(), "");
    EXPECT_EQ(console->GetPrompt(), " > ");
    std::shared_ptr<CHierarchy> h = Tree();
    console->SetCurrentObject(h);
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
    console->SetOpen(true);
    console->Execute("cd..");
    EXPECT_EQ(console->GetCurrentPath(), "Menu.A");
    console->Execute("CD..");
    EXPECT_EQ(console->GetCurrentPath(), "Menu");
    console->Execute("cd ..");
    console->Execute("cd");
    EXPECT_EQ(console->GetCurrentPath(), "Menu");
}

TEST_F(ConsoleTest, CountingAddsEveryDescendant)
{
    std::shared_ptr<CHierarchy> h = Tree();
    int32_t counter = 0;
    CConsole::CountDescendants(h->GetRoot(), counter);
    EXPECT_EQ(counter, 5);
    // It adds to what the counter holds; a leaf and nothing add 0.
    CConsole::CountDescendants(At(*h, "A"), counter);
    EXPECT_EQ(counter, 8);
    CConsole::CountDescendants(At(*h, "B"), counter);
    CConsole::CountDescendants(nullptr, counter);
    EXPECT_EQ(counter, 8);

    console->SetCurrentObject(h);
    console->SetOpen(true);
    console->Execute("chcount");
    console->GoTo(At(*h, "B"));
    console->Execute("ChCount");
    ASSERT_EQ(console->GetLines().size(), 2u);
    EXPECT_EQ(console->GetLines()[0].text, "5");
    EXPECT_EQ(console->GetLines()[1].text, "0");
    EXPECT_EQ(console->GetLines()[0].lineColor, (color{1.0f, 1.0f, 1.0f, 1.0f}));
}

TEST_F(ConsoleTest, ALostCurrentObjectFallsBackToTheRootWhileTheConsoleIsOpen)
{
    std::shared_ptr<CHierarchy> h = Tree();
    console->SetCurrentObject(h);
    console->GoTo(At(*h, "A/A3"));
    h->DeleteObject(At(*h, "A"));
    EXPECT_EQ(console->GetCurrentObject(), nullptr);
    EXPECT_EQ(console->GetCurrentPath(), "");
    // Nothing runs without a current object.
    console->SetOpen(true);
    console->Execute("chcount");
    EXPECT_TRUE(console->GetLines().empty());

    // A closed console keeps what it has.
    console->SetOpen(false);
    console->Refresh();
    EXPECT_EQ(console->GetCurrentObject(), nullptr);
    console->SetOpen(true);
    console->SetText("x");
    console->Refresh();
    EXPECT_EQ(console->GetCurrentObject(), h->GetRoot());
    EXPECT_EQ(console->GetShownPrompt(), "Menu > x");

    // Pointed at no hierarchy: the current object stays, but nothing can
    // restore it once it goes.
    console->GoTo(At(*h, "B"));
    console->SetCurrentObject(nullptr);
    EXPECT_EQ(console->GetCurrentHierarchy(), nullptr);
    EXPECT_EQ(console->GetCurrentPath(), "Menu.B");
    h->DeleteObject(At(*h, "B"));
    console->Refresh();
    EXPECT_EQ(console->GetCurrentObject(), nullptr);
    EXPECT_EQ(console->GetShownPrompt(), " > x");

    // A hierarchy that goes takes the console's references with it.
    std::shared_ptr<CHierarchy> other = Tree();
    console->SetCurrentObject(other);
    std::weak_ptr<CHierarchy> weak = other;
    other->Unload();
    m_made.pop_back();
    other.reset();
    EXPECT_TRUE(weak.expired()) << "the console holds nothing alive";
    console->Refresh();
    EXPECT_EQ(console->GetCurrentObject(), nullptr);
    EXPECT_EQ(console->GetCurrentHierarchy(), nullptr);
}

TEST_F(ConsoleTest, TheLanguageSwitchReloadsTextsBeforeTheGraphicsComeBack)
{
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
    for (const auto& [language, text] : {std::pair{"en", "Hello"}, std::pair{"fr", "Bonjour"}}) {
        const std::filesystem::path folder = m_folder / (std::string("Game_") + language);
        std::filesystem::create_directories(folder);
        std::ofstream out(folder / "text.xml");
        out << dictionary(text);
    }
    Remount();
    // The device profile names the default dictionaries ("text.xml").
    m_root.SetDeviceProfile(m_root.GetPortingManager()->GetDeviceByName("windows"));
    m_root.Services().localeSystem = m_root.MakeLocaleSystem();
    m_root.Services().atlasManager = std::make_shared<CLorqAtlasManager>(m_root.GetFileSystem(), m_config);
    std::shared_ptr<ILocaleSystem> locale = m_root.GetLocaleSystem();
    locale->LoadDictionaries("");
    ASSERT_EQ(m_root.GetCurrentLanguage(), "en");
    ASSERT_EQ(locale->TranslateText("GREETING"), "Hello");

    std::shared_ptr<CHierarchy> h = Tree();
    auto probe = std::dynamic_pointer_cast<TConsoleProbe>(h->CreateNamedObject("Probe", "TConsoleProbe", h->GetRoot()));
    ASSERT_NE(probe, nullptr);
    h->Activate();
    probe->log.clear();
    console->SetCurrentObject(h);
    console->GoTo(probe);

    console->ChangeLanguage("fr");
    EXPECT_EQ(m_root.GetCurrentLanguage(), "fr");
    EXPECT_EQ(locale->TranslateText("GREETING"), "Bonjour");
    EXPECT_EQ(probe->log, (std::vector<std::string>{"off fr Bonjour", "on fr Bonjour"}));
    EXPECT_TRUE(h->IsActive());

    probe->log.clear();
    console->SetOpen(true);
    console->Execute("language en");
    EXPECT_EQ(probe->log, (std::vector<std::string>{"off en Hello", "on en Hello"}));
    // Without a current object only the files and texts switch.
    probe->log.clear();
    h->DeleteObject(probe);
    console->SetCurrentObject(nullptr);
    console->GoTo(nullptr);
    console->ChangeLanguage("fr");
    EXPECT_EQ(locale->TranslateText("GREETING"), "Bonjour");
    EXPECT_TRUE(h->IsActive());
    m_root.Services().atlasManager.reset();
    m_root.Services().localeSystem.reset();
}

TEST_F(ConsoleTest, ThereIsOneConsoleUntilItIsReleased)
{
    EXPECT_EQ(CConsole::GetInstance(), console);
    std::weak_ptr<CConsole> weak = console;
    console.reset();
    CConsole::ReleaseInstance();
    EXPECT_TRUE(weak.expired());
    std::shared_ptr<CConsole> fresh = CConsole::GetInstance();
    EXPECT_FALSE(fresh->IsOpen());
    EXPECT_TRUE(fresh->GetLines().empty());
    // A holder keeps a released console alive; the next one is new.
    CConsole::ReleaseInstance();
    EXPECT_NE(CConsole::GetInstance(), fresh);
    EXPECT_FALSE(weak.lock());
    CConsole::ReleaseInstance();
    CConsole::ReleaseInstance();
}

} // namespace ConsoleTest_
} // namespace Orvex
