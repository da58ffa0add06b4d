// The host's start-up, shutdown, window procedure, title and
// single-instance guard.
#include "platform/windows/Application.h"

#include "core/engine/EngineStartup.h"
#include "core/engine/IConfig.h"
#include "core/engine/ILocaleSystem.h"
#include "core/engine/Lorq.h"
#include "core/engine/ObjectLibrary.h"
#include "core/engine/PortingManager.h"
#include "core/files/OsLayer.h"
#include "core/rtti/Log.h"
#include "core/rtti/StringUtils.h"
#include "game/project/Project.h"
#include "shim/win32/CrashGuard.h"
#include "shim/win32/FileApi.h"
#include "shim/win32/MessageBox.h"
#include "shim/win32/SingleInstance.h"
#include "shim/win32/Timer.h"
#include "shim/win32/Window.h"
#include "platform/windows/HostInputSource.h"

#include <cctype>
#include <utility>

namespace Orvex {
namespace ApplicationCpp {
namespace {

// The application the window procedure hands messages to: taken from the
// window's creation record, forgotten after the window's last message.
Application* g_application = nullptr;

HostInputSourceFactory& Factory() {
    static HostInputSourceFactory factory = GetDefaultHostInputSourceFactory();
    return factory;
}

constexpr const char* kDataCorrupted = "Data corrupted. Please reinstall the application.";
constexpr const char* kAlreadyRunning = "Another instance of application is running!";
constexpr const char* kDefaultProject = "project_test.lorqproject";

struct SGuardedMessage {
    Application* application;
    Shim::ShimWindow* window;
    uint32_t message;
    uint64_t wParam;
    int64_t lParam;
    int64_t result;
};

void HandleGuarded(void* context) {
    auto* call = static_cast<SGuardedMessage*>(context);
    call->result = call->application->HandleMessage(call->window, call->message, call->wParam, call->lParam);
}

// The text of a key in the current language; the key itself when there is
// no text (or no localisation).
std::string LookUpText(CLorq* root, const char* key) {
    std::string text = key;
    if (std::shared_ptr<ILocaleSystem> locale = root ? root->GetLocaleSystem() : nullptr)
        locale->Translate(key, text);
    return text;
}

} // namespace
} // namespace ApplicationCpp

// Reaches the window procedure's guard from the crash path.
struct ApplicationAccess {
    static void Crashed(Application& application) { application.DestroyWindowAfterCrash(); }
};

namespace ApplicationCpp {
namespace {

int64_t WindowProc(Shim::ShimWindow* window, uint32_t message, uint64_t wParam, int64_t lParam) {
    if (message == Shim::WM_NCCREATE && !g_application) {
        auto* create = reinterpret_cast<Shim::SCreateStruct*>(static_cast<intptr_t>(lParam));
        g_application = create ? static_cast<Application*>(create->createParam) : nullptr;
    }
    Application* application = g_application;
    int64_t result = 0;
    if (application) {
        SGuardedMessage call{application, window, message, wParam, lParam, 0};
        if (Shim::RunGuarded(&HandleGuarded, &call))
            result = call.result;
        else {
            ApplicationAccess::Crashed(*application);
            result = Shim::DefWindowProc(window, message, wParam, lParam);
        }
    } else {
        result = Shim::DefWindowProc(window, message, wParam, lParam);
    }
    if (message == Shim::WM_NCDESTROY)
        g_application = nullptr;
    return result;
}

} // namespace
} // namespace ApplicationCpp

HostInputSourceFactory SetHostInputSourceFactory(HostInputSourceFactory factory) {
    std::swap(ApplicationCpp::Factory(), factory);
    return factory;
}

const HostInputSourceFactory& GetHostInputSourceFactory() { return ApplicationCpp::Factory(); }

const char16_t* Application::ClassName() { return u"EXTAPP"; }
const char16_t* Application::DefaultTitle() { return u"ExtApp"; }

Application::Application() = default;

Application::~Application() {
    if (m_project) {
        m_project->Shutdown(false);
        m_project.reset();
    }
    m_inputSource.reset();
    // A start-up that stopped at the data mount leaves a half-built root
    // published: it goes the same way.
    if (m_root || m_rootRequested) {
        DestroyEngineRoot();
        m_root = nullptr;
        m_rootRequested = false;
    }
    if (m_instanceLock) {
        Shim::SetIdleHook({});
        Shim::ReleaseInstanceLock(m_instanceLock);
        m_instanceLock = nullptr;
    }
    // A window left by a failed start-up goes without reaching this object.
    if (ApplicationCpp::g_application == this)
        ApplicationCpp::g_application = nullptr;
    if (m_window) {
        Shim::DestroyShimWindow(m_window);
        m_window = nullptr;
    }
    if (m_classRegistered)
        Shim::UnregisterWindowClass(m_className);
    Shim::ShutdownWindowing();
}

void* Application::GetWindowHandle() { return Shim::GetNativeWindowHandle(m_window); }

bool Application::IsFullScreen() const { return m_project && m_project->IsFullscreen(); }

bool Application::Init(std::shared_ptr<Application> self) {
    // The system offers no DPI or accessibility-shortcut settings to save
    // here, and its timers need no period.
    Shim::TimeBeginPeriod(1);
    m_title = DefaultTitle();
    m_className = ClassName();

    uint32_t error = 0;
    if (Shim::RegisterWindowClass(m_className, &ApplicationCpp::WindowProc, &error))
        m_classRegistered = true;
    else if (error != Shim::ERROR_CLASS_ALREADY_EXISTS)
        return false;

    m_window = Shim::CreateShimWindow(m_className, m_title, m_windowedStyle, Shim::CW_USEDEFAULT, Shim::CW_USEDEFAULT,
                                      Shim::CW_USEDEFAULT, Shim::CW_USEDEFAULT, this);
    if (!m_window)
        return false;
    // The icon: the image named after the program file, beside it.
    const std::u16string program = Shim::GetModuleFileName();
    if (!program.empty())
        Shim::SetWindowIconFromFile(m_window, WideToNarrow(program) + ".bmp");

    SLorqStartupParams params;
    params.host = this;
    params.platformName = "windows";
    params.resourceMode = 0;
    params.requestedWidth = -1.0f;
    params.requestedHeight = -1.0f;
    m_rootRequested = true;
    m_root = CreateEngineRoot(params);
    if (!m_root) {
        if (GetStartupErrorText() == "no_packs") {
            // The packages at fault are named under the message, so the
            // player knows what to restore.
            std::string text = ApplicationCpp::kDataCorrupted;
            if (const std::string files = GetStartupErrorFilesText(); !files.empty())
                text += "\n\n" + files;
            Shim::MessageBox(nullptr, Utf8ToWide(text), u"Error", Shim::MB_ICONERROR);
        }
        return false;
    }

    m_deviceProfile = m_root->GetDeviceProfile();
    if (!m_deviceProfile)
        return false;

    if (const HostInputSourceFactory& factory = GetHostInputSourceFactory())
        m_inputSource = factory(m_window, *m_root);

    CreateAndRegisterObjectLibraries(m_root);

    std::string projectName = ApplicationCpp::kDefaultProject;
    if (std::shared_ptr<IConfig> config = m_root->GetConfig()) {
        bool useDdls = false;
        if (!config->GetBool("USE_DDLS", useDdls))
            config->SetBool("USE_DDLS", false);
        if (!config->GetString("STARTUP_PROJECT", projectName))
            config->SetString("STARTUP_PROJECT", projectName);
    }

    m_project = std::dynamic_pointer_cast<CProject>(m_root->LoadProject(projectName, 0, false));
    if (!m_project)
        return false;
    m_project->SetHost(this);

    const SResolution size = PickWindowSize(m_project->GetPreferredAspect());
    m_clientWidth = size.width;
    m_clientHeight = size.height;
    m_scaleFactor = size.factor;
    if (m_clientWidth > 0 && m_clientHeight > 0)
        ResizeWindow(m_clientWidth, m_clientHeight, true);
    RecordWindowPlacement();
    LogInfo("Window %d x %d for the aspect %g%s.", m_clientWidth, m_clientHeight,
            static_cast<double>(m_project->GetPreferredAspect()), Shim::IsHeadless() ? " (no display)" : "");

    m_title = BuildWindowTitle();
    Shim::SetWindowText(m_window, m_title);

    if (!CheckSingleInstance())
        return false;

    m_project->Start();
    m_project->EnterFirstHierarchy();
    return true;
}

std::u16string Application::BuildWindowTitle() {
    const char* key = m_project && m_project->IsCE() ? "GAME_TITLE" : "GAME_TITLE_SE";
    std::string title = ApplicationCpp::LookUpText(m_root, key);
    if (title == key) {
        title = m_project ? m_project->GetProjectName() : std::string();
        if (!title.empty())
            title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
    }
    return Utf8ToWide(title);
}

bool Application::CheckSingleInstance() {
    const std::u16string title = BuildWindowTitle();
    bool alreadyRunning = false;
    m_instanceLock = Shim::ClaimInstanceLock(u"ORVEX|" + title, alreadyRunning);
    if (!alreadyRunning) {
        // The queue asks whenever it is idle, so a request is seen while
        // the game is inactive too.
        if (m_instanceLock)
            Shim::SetIdleHook([this] {
                if (Shim::TakeRaiseRequest(m_instanceLock))
                    BringToFront();
            });
        return true;
    }
    m_foundAnotherCopy = true;
    std::string text = ApplicationCpp::LookUpText(m_root, "GAME_ALREADY_RUN");
    if (text.empty() || text == "GAME_ALREADY_RUN")
        text = ApplicationCpp::kAlreadyRunning;
    Shim::MessageBox(nullptr, Utf8ToWide(text), title, Shim::MB_ICONINFORMATION);
    // Once the box is gone: a full-screen copy that the box's focus
    // minimised comes back with it.
    Shim::NotifyInstanceHolder(u"ORVEX|" + title);
    return false;
}

void Application::BringToFront() {
    ++m_raiseCount;
    if (Shim::IsMinimized(m_window))
        Shim::ShowWindow(m_window, Shim::SW_RESTORE);
    Shim::SetFocus(m_window);
}

void Application::ShowMessage(const std::string& text) {
    Shim::MessageBox(m_window, Utf8ToWide(text), m_title, Shim::MB_ICONWARNING);
    // The box took the focus, and a full-screen window that loses it is
    // minimised: once the messages of the change have come, it is shown
    // again.
    m_restoreAfterMessage = true;
}

void Application::RestoreAfterMessage() {
    m_restoreAfterMessage = false;
    if (!m_window || !Shim::IsMinimized(m_window))
        return;
    Shim::ShowWindow(m_window, Shim::SW_RESTORE);
    Shim::SetFocus(m_window);
}

void Application::AllowAccessibilityShortcutKeys(bool allow) { m_shortcutKeysAllowed = allow; }

void Application::TrackMouseLeave() { Shim::TrackMouseLeave(m_window); }

void Application::CloseWindow() {
    Shim::ShimWindow* window = m_window;
    m_window = nullptr;
    Shim::DestroyShimWindow(window);
    if (m_classRegistered) {
        Shim::UnregisterWindowClass(m_className);
        m_classRegistered = false;
    }
}

void Application::DestroyWindowAfterCrash() {
    m_crashExitCode = kCrashExitCode;
    Shim::ShimWindow* window = m_window;
    m_window = nullptr;
    Shim::DestroyShimWindow(window);
}

int32_t WinMainBody() {
    Shim::InstallCrashHandlers();
    auto application = std::make_shared<Application>();
    if (!application->Init(application)) {
        // A second copy has done its part once the first is asked forward
        // and the player told: that is no failure.
        const int32_t code = application->FoundAnotherCopy() ? 0 : -1;
        application.reset();
        return code;
    }
    const int32_t code = application->Run();
    application.reset();
    return code;
}

} // namespace Orvex
