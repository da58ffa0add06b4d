/*
 * Puts a question panel between the click on a hidden object and its pick-up, and writes each
 * answer to a log. Loading wires the panel's buttons to LogSurvey; the first enter moves the panel
 * under the HUD, and later enters wire the items' clicks to ShowPanel or refresh the survey
 * rounds, depending on the scene. ShowPanel stores the item being asked about, and LogSurvey reads
 * it back, records the answer and picks the item. The click counter and the last log time run from
 * one record to the next.
 */
#include "game/hiddenobject/HOSurvey.h"

#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/EventCallInfo.h"
#include "core/rtti/Log.h"
#include "core/rtti/NumberText.h"
#include "game/hiddenobject/HOInstance.h"
#include "game/hiddenobject/HOInventory.h"
#include "game/hiddenobject/HOItemBase.h"
#include "game/objects/HUD.h"
#include "game/project/Project.h"
#include "game/zoom/HOSwitcher.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Label.h"
#include "input/NewInput.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyObjectCollection.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace Orvex {

namespace HOSurveyCpp {

// The same constants register the methods and name them in ConnectTrigger. The two uses have to
// agree, or a trigger would name a method that is not registered.
constexpr const char* kShowPanel = "ShowPanel";
constexpr const char* kLogSurvey = "LogSurvey";
constexpr const char* kOnClick = "OnClick";
constexpr const char* kRoundPrefix = "Survey_";

// Returns a list of its own, empty without a hierarchy, so callers can add objects to the scene
// while they go through it.
template <class T>
std::vector<std::shared_ptr<T>> ObjectsOf(const std::shared_ptr<CHierarchy>& hierarchy) {
    std::vector<std::shared_ptr<T>> objects;
    if (!hierarchy)
        return objects;
    for (const std::shared_ptr<IHierarchyObject>& object : hierarchy->CollectObjectsOfType(T::GetStaticTypeInfo()))
        if (std::shared_ptr<T> typed = SceneCast<T>(object))
            objects.push_back(std::move(typed));
    return objects;
}

double RunningTime(const std::shared_ptr<CHierarchy>& hierarchy) {
    return hierarchy ? static_cast<double>(hierarchy->GetTotalTime()) : 0.0;
}

// Null when there is no engine root or its input is of another type; Update then counts no clicks.
std::shared_ptr<CNewInput> EngineInput() {
    CLorq* root = GetEngineRoot();
    return std::dynamic_pointer_cast<CNewInput>(root ? root->GetInput() : nullptr);
}

} // namespace HOSurveyCpp

ORVEX_REGISTER_CLASS(CHOSurvey, 0) {
    using C = CHOSurvey;
    b.Field("HO Image Panel", &C::m_imagePanel).Desc("Select Panel container for HO images");
    b.Field("HO Label", &C::m_label).Desc("Select Label for HO name");
    b.Field("HO Dialog", &C::m_dialog).Desc("Select Survey Dialog Panel");
    b.Method(HOSurveyCpp::kShowPanel, &C::ShowPanel);
    b.Method(HOSurveyCpp::kLogSurvey, &C::LogSurvey);
}

CHOSurvey::CHOSurvey() = default;

CHOSurvey::~CHOSurvey() = default;

// For the name "Ab/c" and 1234 seconds the result is "SL_Ab_c_1234.csv". The replaced separator
// keeps the project's name from leading into another folder.
std::string CHOSurvey::MakeLogFileName(const std::string& projectName, int32_t seconds) {
    // Whole UTF-8 characters only: a character starts at every byte that is
    // no continuation byte (10xxxxxx).
    std::string name;
    size_t characters = 0;
    for (unsigned char byte : projectName) {
        const bool continuation = (byte & 0xC0u) == 0x80u;
        // The limit is tested at the first byte of a character, so the cut comes before the 26th
        // one and the continuation bytes of the 25th are still copied.
        if (!continuation && ++characters > kProjectNameChars)
            break;
        const bool separator = byte == '/' || byte == '\\';
        const bool control = byte < 0x20u || byte == 0x7Fu;
        name.push_back(separator || control ? '_' : static_cast<char>(byte));
    }
    return OrvexFormat("SL_%s_%ld.csv", name.c_str(), static_cast<long>(seconds));
}

// Turns say "hi" into "say ""hi""". A semicolon inside a name then stays part of its field instead
// of starting a new one.
std::string CHOSurvey::QuoteCsvText(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted.push_back('"');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

std::shared_ptr<CHierarchy> CHOSurvey::SurveyHierarchy() const {
    return std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
}

std::string CHOSurvey::SurveyNameOf(const std::shared_ptr<CHierarchy>& hierarchy) const {
    std::shared_ptr<CProject> project = GetProject();
    return project ? project->GetHOSurveyName(hierarchy) : std::string("Unknown HO");
}

void CHOSurvey::OnLoaded() {
    namespace S = HOSurveyCpp;
    if (!m_imagePanel.lock() || !m_label.lock() || !m_dialog.lock())
        return;
    CPanel::OnLoaded();
    Current() = std::static_pointer_cast<CHOSurvey>(GetSelfObject());
    // Fixed once per load, so the answers given to this survey go to one file. Without a project
    // the name stays empty and LogSurvey writes nothing.
    if (std::shared_ptr<CProject> project = GetProject())
        m_logFileName = MakeLogFileName(project->GetName(), static_cast<int32_t>(std::time(nullptr)));
    std::shared_ptr<IHierarchyObjectCollection> buttons = CollectChildren(CButton::GetStaticTypeInfo());
    const int count = buttons ? buttons->GetCount() : 0;
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    // Each button collected here becomes an answer; its object name is what the log shows as the
    // player's choice.
    for (int i = 0; i < count; ++i)
        if (std::shared_ptr<IHierarchyObject> button = buttons->GetAt(i))
            button->ConnectTrigger(S::kOnClick, self, S::kLogSurvey);
}

void CHOSurvey::OnEnter() {
    namespace S = HOSurveyCpp;
    // LogSurvey takes one off before it writes. Starting from 1, three releases of the button make
    // 4 and the first record shows 3.
    m_clickCount = 1;
    CPanel::OnEnter();
    m_hoName.clear();
    std::shared_ptr<CHUD> hud = CHUD::GetInstance();
    // Leaves m_initialised as it was, so a first enter without a HUD is tried again at the next
    // one.
    if (!hud)
        return;
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    if (!m_initialised) {
        // The move comes before the id is read: m_sceneId is to hold the hierarchy the panel
        // reports once it is under the HUD.
        MoveToParent(hud, false);
        if (std::shared_ptr<CHierarchy> hierarchy = SurveyHierarchy())
            m_sceneId = hierarchy->GetId();
        RefreshSwitchers(true);
        m_initialised = true;
        return;
    }
    std::shared_ptr<CHierarchy> hierarchy = SurveyHierarchy();
    m_hoName = SurveyNameOf(hierarchy);
    // Back in the hierarchy recorded at the first enter, just the survey rounds are brought up to
    // date. In another one the items are connected instead.
    if (hierarchy && hierarchy->GetId() == m_sceneId) {
        RefreshSwitchers(false);
        return;
    }
    for (const std::shared_ptr<CHOItemBase>& item : S::ObjectsOf<CHOItemBase>(hierarchy))
        item->ConnectTrigger(S::kOnClick, self, S::kShowPanel);
    // Starting point for the elapsed time in the first record of this scene.
    m_lastLogTime = S::RunningTime(hierarchy);
}

void CHOSurvey::Update(float timeStep) {
    CPanel::Update(timeStep);
    if (std::shared_ptr<CNewInput> input = HOSurveyCpp::EngineInput(); input && input->WasReleased(kLeftMouseKey))
        ++m_clickCount;
}

void CHOSurvey::ShowPanel(const SEventCallInfo& info) {
    std::shared_ptr<CHOItemBase> item = std::dynamic_pointer_cast<CHOItemBase>(info.sender);
    // Inactive and already found items are ignored, so a click on them opens no question.
    if (!item || !item->IsItemActive() || item->IsItemFound())
        return;
    m_surveyedItem = item;
    // The log gets the object's name, while the player sees the item name in the label.
    m_itemName = item->GetName();
    if (std::shared_ptr<CLabel> label = std::dynamic_pointer_cast<CLabel>(m_label.lock()))
        label->SetCaption(item->GetItemName());
    if (std::shared_ptr<CPanel> image = std::dynamic_pointer_cast<CPanel>(m_imagePanel.lock())) {
        image->SetTexture(item->GetTextureName());
        const float w = item->GetWidth();
        const float h = item->GetHeight();
        // Shrinks the picture to its frame, never enlarges it, and keeps its proportions. An item
        // of 400 x 300 in a frame of 200 x 100 gets min(0.5, 0.333) and is drawn at about 133 x
        // 100. Without a 2D parent the scale stays 1.
        float scale = 1.0f;
        if (std::shared_ptr<CHierarchyObject2D> frame =
                std::dynamic_pointer_cast<CHierarchyObject2D>(image->GetParent())) {
            const float frameW = frame->GetWidth();
            const float frameH = frame->GetHeight();
            if (frameW < w)
                scale = std::min(scale, frameW / w);
            if (frameH < h)
                scale = std::min(scale, frameH / h);
        }
        image->SetWidth(scale * w);
        image->SetHeight(scale * h);
        image->SetPosition(vec2{0.0f, 0.0f});
    }
    Show();
}

void CHOSurvey::LogSurvey(const SEventCallInfo& info) {
    std::shared_ptr<CButton> button = std::dynamic_pointer_cast<CButton>(info.sender);
    std::shared_ptr<CHierarchy> hierarchy = SurveyHierarchy();
    const double sceneTime = HOSurveyCpp::RunningTime(hierarchy);
    const long long calendar = static_cast<long long>(std::time(nullptr));
    // Opened and closed within this answer; relative to the working folder.
    if (std::FILE* file = m_logFileName.empty() ? nullptr : std::fopen(m_logFileName.c_str(), "a")) {
        --m_clickCount;
        // A record reads like 1000;75.500000;12.250000;"Attic";"key";"Yes";3: calendar seconds,
        // scene time, time since the last record, scene, item, answer and clicks. A sender that is
        // no button leaves the answer as an empty pair of quotes.
        const std::string record =
            OrvexFormat("%lld;%f;%f;%s;%s;%s;%d\n", calendar, sceneTime, sceneTime - m_lastLogTime,
                        QuoteCsvText(m_hoName).c_str(), QuoteCsvText(m_itemName).c_str(),
                        QuoteCsvText(button ? button->GetName() : std::string()).c_str(), m_clickCount);
        const bool written = std::fwrite(record.data(), 1, record.size(), file) == record.size();
        // fclose stands first so that it runs even after a short write. It also flushes the
        // buffer, so a full disk may not show until here.
        if (std::fclose(file) != 0 || !written)
            LogWarning("Survey log \"%s\": the record could not be written completely", m_logFileName.c_str());
        m_clickCount = 0;
        m_lastLogTime = HOSurveyCpp::RunningTime(hierarchy);
    } else if (!m_logFileName.empty()) {
        // The click count and the last log time are not reset on this path, so the next record
        // that succeeds covers this answer's span too.
        LogWarning("Survey log \"%s\" cannot be opened: the answer is not recorded", m_logFileName.c_str());
    }
    // Runs whether or not the record was written: a failing log does not keep the player from
    // getting the item. The local copy holds the item while it is being picked.
    if (std::shared_ptr<CHOItemBase> item = m_surveyedItem) {
        item->Activate();
        item->PickItem();
    }
    Hide();
}

void CHOSurvey::RefreshSwitchers(bool firstTime) {
    for (const std::shared_ptr<CHOSwitcher>& switcher : HOSurveyCpp::ObjectsOf<CHOSwitcher>(SurveyHierarchy()))
        if (std::shared_ptr<CHierarchy> target = std::dynamic_pointer_cast<CHierarchy>(switcher->GetTargetHierarchy()))
            EnsureSurveyRound(target, firstTime, switcher);
}

bool CHOSurvey::EnsureSurveyRound(const std::shared_ptr<CHierarchy>& hierarchy, bool firstTime,
                                  const std::shared_ptr<CHOSwitcher>& switcher) {
    namespace S = HOSurveyCpp;
    if (!hierarchy)
        return false;
    const std::vector<std::shared_ptr<CHOInstance>> rounds = S::ObjectsOf<CHOInstance>(hierarchy);
    const std::string name = SurveyNameOf(hierarchy);
    const std::vector<std::shared_ptr<CHOItemBase>> items = S::ObjectsOf<CHOItemBase>(hierarchy);
    const int32_t total = static_cast<int32_t>(items.size());
    const int32_t found = static_cast<int32_t>(
        std::count_if(items.begin(), items.end(), [](const auto& item) { return item->IsItemFound(); }));
    // Also covers a scene without items, where 0 >= 0.
    if (found >= total)
        return false;
    // A round counts as live when it is started or still has items to find, and it must match the
    // current game content as well.
    for (const std::shared_ptr<CHOInstance>& round : rounds)
        if ((round->IsStarted() || !round->AreAllItemsFound()) && round->MatchesGameContent())
            return true;
    // The refresh at the first enter stops here, so it adds nothing to the scenes; rounds are made
    // by later calls.
    if (firstTime)
        return true;
    // Nothing places a round in a scene without any: none is made there.
    if (rounds.empty())
        return false;
    // The new round goes under the parent of the last existing one.
    std::shared_ptr<CHOInstance> made = SceneCast<CHOInstance>(
        hierarchy->CreateNamedObject(S::kRoundPrefix + name, "CHOInstance", rounds.back()->GetParent()));
    if (!made)
        return false;
    made->SetNoInput(true);
    if (std::shared_ptr<CHOInventory> inventory = std::dynamic_pointer_cast<CHOInventory>(made->GetInventory())) {
        const int64_t columns = static_cast<int64_t>(inventory->GetMaxLabelColumns());
        // Asks for the unfound items, but for no more than three per label column. With 20 items,
        // 8 found and 3 columns this is min(12, 9) = 9. The product is taken in 64 bits so that a
        // huge column setting cannot overflow.
        made->SetRequiredItemsCount(static_cast<int32_t>(std::min<int64_t>(total - found, 3 * columns)));
    }
    // Makes the new round known to the switcher that leads into this scene.
    if (switcher)
        switcher->AppendReference(made);
    return true;
}

} // namespace Orvex
