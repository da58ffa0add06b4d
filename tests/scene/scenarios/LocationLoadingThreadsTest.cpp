// Locations loaded and unloaded on a loading thread while the frame draws,
// through the real engine root, hierarchies, widgets, graphics renderer
// (null back end), font cache and image cache: two locations share a font
// and a button image and each has a font and a background of its own. The
// frame draws the location it was last handed while the loader loads the
// other one; the one left is unloaded by the frame or by the loader in
// turn, so the same resources are taken and let go on both threads at
// once. Run under the thread sanitizer, every unguarded access shows; under
// the address sanitizer, every use of a resource after it is gone.
#include "Scene2DTestSupport.h"

#include "core/files/PngTestWriter.h"
#include "graphics/FontTestSupport.h"
#include "graphics/NullGraphicsRoot.h"
#include "graphics/resources/GfxFont.h"
#include "graphics/resources/GfxImage.h"
#include "gui/widgets/BaseLabel.h"
#include "shim/ShimTestSupport.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace LocationLoadingThreadsTest {
using namespace Orvex;

const char* const kFonts = R"(<fontscript>
  <font name="Shared" source="DejaVuSans.ttf" size="18" gensize="18" dynamic="1"/>
  <font name="HarbourTitle" source="DejaVuSans.ttf" size="24" gensize="24" dynamic="1"/>
  <font name="LighthouseTitle" source="DejaVuSans.ttf" size="30" gensize="30" dynamic="1"/>
</fontscript>
)";

struct SLocation {
    const char* name;
    const char* background;
    const char* titleFont;
};
const SLocation kLocations[] = {
    {"Harbour", "harbour.png", "HarbourTitle"},
    {"Lighthouse", "lighthouse.png", "LighthouseTitle"},
};

std::string Png(uint32_t width, uint32_t height) {
    PngTestWriter::Image png;
    png.width = width;
    png.height = height;
    png.colorType = 6;
    png.samples.assign(size_t(width) * height * 4, 180);
    const PngTestWriter::Bytes bytes = PngTestWriter::EncodePng(png);
    return std::string(bytes.begin(), bytes.end());
}

bool Set(const std::shared_ptr<IHierarchyObject>& object, const std::string& property, const std::string& text) {
    auto rtti = std::dynamic_pointer_cast<CRttiClass>(object);
    std::shared_ptr<IProperty> found = rtti ? rtti->FindProperty(property, "") : nullptr;
    return found && found->SetFromText(text);
}

// The location's document: a 2D scene with its background, a button with
// the shared image and font, and a title in its own font.
std::string LocationDocument(OrvexTest::NullGraphicsRoot& root, const SLocation& location) {
    std::shared_ptr<CHierarchy> hierarchy = root.NewHierarchy();
    hierarchy->SetName(location.name);
    auto scene = hierarchy->CreateNamedObject("Scene", "CNonWideScene2D", hierarchy->GetRoot());
    auto background = hierarchy->CreateNamedObject("Background", "CPanel", scene);
    auto button = hierarchy->CreateNamedObject("Go", "CButton", scene);
    auto title = hierarchy->CreateNamedObject("Title", "CLabel", scene);
    EXPECT_TRUE(scene && background && button && title);
    EXPECT_TRUE(Set(background, "Texture Name", location.background));
    EXPECT_TRUE(Set(background, "Width", "1024") && Set(background, "Height", "768"));
    EXPECT_TRUE(Set(button, "Texture Name (up)", "button.png"));
    EXPECT_TRUE(Set(button, "Font Name", "Shared") && Set(button, "Caption", "Onwards \xE2\x80\x94 go"));
    EXPECT_TRUE(Set(button, "Width", "200") && Set(button, "Height", "50"));
    EXPECT_TRUE(Set(title, "Font Name", location.titleFont));
    EXPECT_TRUE(Set(title, "Width", "600") && Set(title, "Height", "60"));
    if (auto label = std::dynamic_pointer_cast<CBaseLabel>(title))
        label->SetText(std::string("The ") + location.name +
                       " \xE2\x80\x9C"
                       "at dusk\xE2\x80\x9D");
    auto stream = std::make_shared<CMemoryStreamWriter>();
    hierarchy->SaveDocument(stream);
    hierarchy->Unload();
    const std::vector<uint8_t>& bytes = stream->GetData();
    return std::string(bytes.begin(), bytes.end());
}

class LocationLoadingThreads : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CompleteTypeRegistration());
        m_project = std::make_shared<Scene2DTest::TestProject>();
        SetSceneProject(m_project);
        const std::string data = m_folder.Path() + "/Data/";
        std::filesystem::create_directories(data);
        OrvexTest::WriteWholeFile(data + "DejaVuSans.ttf", OrvexTest::DemoFontBytes());
        OrvexTest::WriteWholeFile(data + "lorq.lorqfont", kFonts);
        OrvexTest::WriteWholeFile(data + "button.png", Png(64, 32));
        OrvexTest::WriteWholeFile(data + "harbour.png", Png(128, 96));
        OrvexTest::WriteWholeFile(data + "lighthouse.png", Png(96, 128));
        // The documents are written by a root of their own: the file system
        // of the root that loads them reads its listing when it is made.
        std::vector<std::string> documents;
        {
            OrvexTest::NullGraphicsRoot writer(m_folder.Path());
            ASSERT_TRUE(writer.IsReady());
            for (const SLocation& location : kLocations)
                documents.push_back(LocationDocument(writer, location));
        }
        for (size_t i = 0; i < documents.size(); ++i)
            OrvexTest::WriteWholeFile(data + kLocations[i].name + ".lorqmap", documents[i]);
        m_root = std::make_unique<OrvexTest::NullGraphicsRoot>(m_folder.Path());
        ASSERT_TRUE(m_root->IsReady());
        m_root->Root().LoadFonts();
    }
    void TearDown() override {
        m_root.reset();
        SetSceneProject(nullptr);
    }

    OrvexTest::TempFolder m_folder;
    std::shared_ptr<Scene2DTest::TestProject> m_project;
    std::unique_ptr<OrvexTest::NullGraphicsRoot> m_root;
};

TEST_F(LocationLoadingThreads, LocationsLoadAndUnloadOnTheLoaderWhileTheFrameDrawsThem) {
    std::mutex lock;
    std::condition_variable changed;
    std::shared_ptr<CHierarchy> loaded;                  // ready for the frame
    std::vector<std::shared_ptr<CHierarchy>> handedBack; // for the loader to unload
    bool stop = false;

    std::thread loader([&] {
        for (int k = 0;; ++k) {
            std::vector<std::shared_ptr<CHierarchy>> leaving;
            {
                std::lock_guard<std::mutex> held(lock);
                leaving.swap(handedBack);
            }
            for (const std::shared_ptr<CHierarchy>& hierarchy : leaving)
                hierarchy->Unload();
            std::shared_ptr<CHierarchy> next = m_root->NewHierarchy();
            next->Load(std::string(kLocations[k % 2].name) + ".lorqmap", true);
            std::unique_lock<std::mutex> held(lock);
            changed.wait(held, [&] { return !loaded || stop; });
            if (stop) {
                held.unlock();
                next->Unload();
                return;
            }
            loaded = next;
        }
    });

    const auto begin = std::chrono::steady_clock::now();
    std::shared_ptr<CHierarchy> current;
    int switches = 0;
    int frames = 0;
    while (std::chrono::steady_clock::now() - begin < std::chrono::seconds(3) || switches < 8) {
        std::shared_ptr<CHierarchy> arrived;
        {
            std::lock_guard<std::mutex> held(lock);
            arrived.swap(loaded);
        }
        if (arrived) {
            changed.notify_all();
            arrived->Activate();
            arrived->Enter();
            std::shared_ptr<CHierarchy> left = std::exchange(current, arrived);
            if (left) {
                left->Leave();
                left->Deactivate();
                // The frame lets every other location go itself, while the
                // loader loads the next; the loader unloads the others.
                if (++switches % 2) {
                    left->Unload();
                } else {
                    std::lock_guard<std::mutex> held(lock);
                    handedBack.push_back(left);
                }
            }
        }
        if (current) {
            current->Update(1.0f / 60.0f);
            current->Render();
            ++frames;
        }
    }
    {
        std::lock_guard<std::mutex> held(lock);
        stop = true;
    }
    changed.notify_all();
    loader.join();
    EXPECT_GT(frames, switches);
    // A location loaded but not shown yet, and those left for the loader.
    if (loaded)
        loaded->Unload();
    for (const std::shared_ptr<CHierarchy>& hierarchy : handedBack)
        hierarchy->Unload();

    // What the location on show uses is loaded; what only the other one
    // used is let go.
    ASSERT_TRUE(current);
    const std::string shown = current->GetName();
    std::shared_ptr<CGfxFontManager> fonts = GfxContext::GetFontManager();
    std::shared_ptr<CGfxImageManager> images = GfxContext::GetImageManager();
    ASSERT_TRUE(fonts && images);
    for (const SLocation& location : kLocations) {
        SCOPED_TRACE(location.name);
        const bool onShow = shown == location.name;
        std::shared_ptr<CGfxFont> title = fonts->Find(location.titleFont);
        std::shared_ptr<CGfxImage> background = images->Find(location.background);
        ASSERT_TRUE(title && background);
        EXPECT_EQ(title->IsInUse(), onShow);
        EXPECT_EQ(title->HasPages(), onShow);
        EXPECT_EQ(background->IsInUse(), onShow);
        EXPECT_EQ(background->HasOwnTexture(), onShow);
    }
    std::shared_ptr<CGfxFont> shared = fonts->Find("Shared");
    ASSERT_TRUE(shared);
    EXPECT_TRUE(shared->IsInUse() && shared->HasPages());
    std::shared_ptr<CGfxImage> button = images->Find("button.png");
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->IsInUse() && button->HasOwnTexture());

    current->Leave();
    current->Deactivate();
    current->Unload();
}

} // namespace LocationLoadingThreadsTest
