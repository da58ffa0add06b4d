// Particle-system files through the engine root that CreateEngineRoot
// makes: its hierarchy factory gives the scene hierarchy, whose document
// form the file carries, and its file system and curve manager do the rest.
#include "core/engine/Config.h"
#include "core/engine/Curve.h"
#include "core/engine/CurveManager.h"
#include "core/engine/EngineStartup.h"
#include "core/engine/ICurvePropertyOwner.h"
#include "core/engine/Lorq.h"
#include "core/engine/ParticleSystemFile.h"
#include "core/engine/XmlNode.h"
#include "core/files/IFileSystem.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "core/rtti/Property.h"
#include "core/rtti/RttiSystem.h"
#include "shim/ShimTestSupport.h"
#include "platform/windows/IHost.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyObject.h"
#include "scene/hierarchy/HierarchyRoot.h"
#include "scene/hierarchy/IHierarchy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Stand-ins for the particle classes, scene objects like the real ones: a
// particle-system root with a "Particle effect mode" (under a class name of
// its own: the real "CParticleSystem" has no mode, which reads as 1) and
// particle objects with curve-capable properties. The files made by
// CreateParticleSystem have the real root.
namespace Orvex {
namespace ParticleSystemFileTest_ {

// Registered under a name without "CEmitter" or "CParticle", so the collector passes over it.
// BuildSystem puts a particle below one to check that the walk still goes down through objects
// that do not qualify.
class CTestTreeNode : public CHierarchyObject {
    ORVEX_CLASS(CTestTreeNode, CHierarchyObject)
};

class CTestParticleSystem : public CHierarchyRoot {
    ORVEX_CLASS(CTestParticleSystem, CHierarchyRoot)
public:
    // Registered as "Particle effect mode", the property that decides whether curve sections are
    // written and read: 0 leaves the file as the document alone, 1 adds the sections.
    int32_t mode = 1;
};

// Curve-capable properties named by the class; "Use Curve" flags for the
// first three names only (a name without the flag is never written).
class CTestCurveObject : public CHierarchyObject, public ICurvePropertyOwner {
    ORVEX_CLASS(CTestCurveObject, CHierarchyObject)
public:
    int GetCurvePropertyCount() const override { return static_cast<int>(Names().size()); }
    std::string GetCurvePropertyName(int index) const override {
        return index >= 0 && index < GetCurvePropertyCount() ? Names()[static_cast<size_t>(index)] : std::string();
    }
    // Indexing the map adds an empty list for a name it does not hold yet, so merely asking for a
    // property can leave an empty entry in curves. Describe skips empty lists for that reason.
    std::vector<std::shared_ptr<ICurve>> GetCurves(const std::string& property) override { return curves[property]; }
    // Logs the name as well as storing the list, so a test can tell a property that was handed an
    // empty list from one that was never handed anything.
    void SetCurves(const std::string& property, const std::vector<std::shared_ptr<ICurve>>& list) override {
        curves[property] = list;
        setCalls.push_back(property);
    }
    static const std::vector<std::string>& Names() {
        // The order matters: sections list the properties in this order, so spark's "Rate" comes
        // before its "Size" in the expected bytes. "Spin" has no registered flag.
        static const std::vector<std::string> names = {"Rate", "Size", "Alpha", "Spin"};
        return names;
    }

    // The flags start as false, so a property's curves stay out of the file until a test turns its
    // flag on, even if curves holds some.
    bool useRate = false;
    bool useSize = false;
    bool useAlpha = false;
    std::map<std::string, std::vector<std::shared_ptr<ICurve>>> curves;
    // Names in call order, filled by SetCurves only. BuildSystem assigns to curves directly, so on
    // a hierarchy that was read this lists just what the reader handed over.
    std::vector<std::string> setCalls;
};

class CTestEmitter : public CTestCurveObject {
    ORVEX_CLASS(CTestEmitter, CTestCurveObject)
};

class CTestParticle : public CTestCurveObject {
    ORVEX_CLASS(CTestParticle, CTestCurveObject)
};

ORVEX_REGISTER_CLASS(CTestTreeNode, 0) {}
ORVEX_REGISTER_CLASS_AS(CTestParticleSystem, "CTestEffectRoot", 24) {
    b.Field("Particle effect mode", &CTestParticleSystem::mode);
}
ORVEX_REGISTER_CLASS(CTestCurveObject, 0) {
    b.Field("Rate", "Use Curve", &CTestCurveObject::useRate);
    b.Field("Size", "Use Curve", &CTestCurveObject::useSize);
    b.Field("Alpha", "Use Curve", &CTestCurveObject::useAlpha);
}
// The registered name, not the C++ one, is what the particle-object check sees. It must contain
// "CEmitter" or "CParticle", or the object would get no section.
ORVEX_REGISTER_CLASS_AS(CTestEmitter, "CEmitterForFileTest", 0) {}
ORVEX_REGISTER_CLASS_AS(CTestParticle, "CParticleForFileTest", 0) {}

// A hierarchy without the document form.
class FormlessHierarchy final : public IHierarchy {
public:
    void SetSelf(const std::shared_ptr<IHierarchy>&) override {}
    void SetTag(int32_t) override {}
    void Load(const std::string&, bool) override {}
    void LoadBinaryFile(const std::string&, bool) override {}
    std::shared_ptr<IHierarchyObject> GetRoot() override { return nullptr; }
    std::vector<std::shared_ptr<IHierarchyObject>> CollectObjectsOfType(
        const std::shared_ptr<CClassTypeInfo>&) override {
        return {};
    }
    void Unload() override {}
};

// Lets the engine root start with no window: the handle is null while the client size is still a
// usable 800 by 600.
class NoWindowHost final : public IHost {
public:
    void* GetWindowHandle() override { return nullptr; }
    int32_t GetClientWidth() override { return 800; }
    int32_t GetClientHeight() override { return 600; }
};

std::shared_ptr<ICurve> MakeCurve(std::initializer_list<vec2> points) {
    auto curve = std::make_shared<CCatmulRomSpline>("", "");
    for (const vec2& point : points)
        curve->AddPoint(point);
    return curve;
}

// A null curve gives an empty list, because the loop condition tests the pointer first. A null
// entry and a curve with no points therefore look alike here.
std::vector<vec2> PointsOf(const std::shared_ptr<ICurve>& curve) {
    std::vector<vec2> points;
    for (int32_t i = 0; curve && i < curve->GetPointCount(); ++i)
        points.push_back(*curve->GetPoint(i));
    return points;
}

std::string Bytes(const CMemoryStreamWriter& writer) {
    return std::string(writer.GetData().begin(), writer.GetData().end());
}

// Reads four bytes as a little-endian number, highest byte first: 34 12 00 00 goes 0, 0, 0x12,
// 0x1234. The checked at() throws if the bytes end too soon, so a short file fails the test
// instead of being read past its end.
uint32_t WordAt(const std::string& bytes, size_t offset) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes.at(offset + static_cast<size_t>(i)));
    return value;
}

// Runs each test on a real engine root over a temporary folder. Tests build a hierarchy with
// BuildSystem, turn it into bytes with Written, turn bytes into a new hierarchy with ReadBack, and
// compare the two through Find and Describe. Hierarchies made on the way are handed to Keep, so
// that StopRoot can unload them before the root goes.
class ParticleSystemFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // There is one engine root per process, so one left over from an earlier test would make
        // this test run on the wrong services.
        ASSERT_EQ(GetEngineRoot(), nullptr);
        ASSERT_TRUE(CompleteTypeRegistration());
        std::filesystem::create_directories(m_folder / "Data");
        // Must exist before StartRoot, which passes this path as the configuration. It holds no
        // settings; the ones the tests need are set in StartRoot.
        OrvexTest::WriteWholeFile(m_folder / "startup.lorq", "<?xml version=\"1.0\"?>\n<CONFIG>\n</CONFIG>\n");
        StartRoot();
    }
    void TearDown() override { StopRoot(); }

    // The program's root over the test's folder (loose files only).
    void StartRoot() {
        SEngineServiceCreators creators = GetDefaultEngineServiceCreators();
        const std::string data = m_folder / "Data";
        // The default creator is copied out before its slot is overwritten. The replacement calls
        // this copy; going through the slot again would call itself without end.
        auto make = creators.createFileSystem;
        creators.createFileSystem = [data, make](CLorq& root) {
            // Both settings go in before the default creator runs, so that the file system is
            // built with them in place.
            root.GetConfig()->SetString("FileSystem.RootPaths", data);
            root.GetConfig()->SetString("FileSystem.NoPacks", "1");
            return make(root);
        };
        // Has to be in force before CreateEngineRoot, which picks up the creators, and is kept
        // until StopRoot has destroyed the root.
        m_creators = std::make_unique<ScopedEngineServiceCreators>(std::move(creators));
        SLorqStartupParams params;
        params.host = &m_host;
        params.configPath = m_folder / "startup.lorq";
        m_root = CreateEngineRoot(params);
        ASSERT_NE(m_root, nullptr) << GetStartupErrorText();
        ASSERT_NE(m_root->GetCurveManager(), nullptr);
    }
    // The order is the reverse of creation: hierarchies are unloaded and released while the root
    // that made them still exists, then the root goes, then the replaced creators. A test may call
    // this itself and then StartRoot; the cleared list keeps TearDown from touching the old
    // hierarchies again.
    void StopRoot() {
        for (const std::shared_ptr<IHierarchy>& hierarchy : m_made)
            hierarchy->Unload();
        m_made.clear();
        DestroyEngineRoot();
        m_root = nullptr;
        m_creators.reset();
    }

    // Passes its argument through, null included, so it can wrap calls that are expected to fail
    // as well as those that succeed.
    std::shared_ptr<IHierarchy> Keep(std::shared_ptr<IHierarchy> hierarchy) {
        if (hierarchy)
            m_made.push_back(hierarchy);
        return hierarchy;
    }

    // The cast is to a reference, so a hierarchy of another class throws std::bad_cast here rather
    // than giving a null to trip over later.
    static CHierarchy& Scene(const std::shared_ptr<IHierarchy>& hierarchy) {
        return dynamic_cast<CHierarchy&>(*hierarchy);
    }

    // root "fire" (CTestEffectRoot, given mode) with:
    //   emitter "smoke": Rate in use (a three-point curve and an empty entry), Size not in use
    //   group "group" (not a particle object): particle "spark": Size in use (one curve),
    //     Alpha not in use but holding a curve, Rate in use with no curves
    //   nested "CParticleSystem" "inner" (not a particle object): particle "ember", nothing in use
    std::shared_ptr<IHierarchy> BuildSystem(int32_t mode) {
        std::shared_ptr<IHierarchy> hierarchy = Keep(m_root->CreateHierarchy(true));
        Scene(hierarchy).SetName("fire");
        // Created with no parent, which makes it the hierarchy's root; the check below relies on
        // that, and the other objects hang from it.
        auto system = std::dynamic_pointer_cast<CTestParticleSystem>(
            hierarchy->CreateNamedObject("fire", "CTestEffectRoot", nullptr));
        EXPECT_EQ(hierarchy->GetRoot(), system);
        system->mode = mode;
        auto smoke = std::dynamic_pointer_cast<CTestCurveObject>(
            hierarchy->CreateNamedObject("smoke", "CEmitterForFileTest", system));
        smoke->useRate = true;
        // The null second entry is deliberate. It is written as a flag of 0 with no curve behind
        // it, and comes back as a one-point curve.
        smoke->curves["Rate"] = {MakeCurve({{0.0f, 1.0f}, {0.5f, 3.0f}, {1.0f, 2.0f}}), nullptr};
        // useSize stays false, so this curve must not appear in the file.
        smoke->curves["Size"] = {MakeCurve({{0.0f, 9.0f}})};
        auto group = hierarchy->CreateNamedObject("group", "CTestTreeNode", system);
        auto spark = std::dynamic_pointer_cast<CTestCurveObject>(
            hierarchy->CreateNamedObject("spark", "CParticleForFileTest", group));
        spark->useSize = true;
        spark->useAlpha = false;
        // In use but with no curves: the section still names the property, with a count of 0, and
        // the reader then makes no SetCurves call for it.
        spark->useRate = true;
        spark->curves["Size"] = {MakeCurve({{0.0f, 0.25f}, {1.0f, 4.0f}})};
        spark->curves["Alpha"] = {MakeCurve({{0.0f, 1.0f}})};
        // "CParticleSystem" contains "CParticle" yet is not a particle object, so inner gets no
        // section while ember below it does.
        auto inner = hierarchy->CreateNamedObject("inner", "CParticleSystem", system);
        hierarchy->CreateNamedObject("ember", "CParticleForFileTest", inner);
        return hierarchy;
    }

    std::string Written(const std::shared_ptr<IHierarchy>& hierarchy) {
        auto writer = std::make_shared<CMemoryStreamWriter>();
        m_root->WriteParticleSystem(hierarchy, writer);
        return Bytes(*writer);
    }

    std::shared_ptr<IHierarchy> ReadBack(const std::string& bytes, int32_t tag = 0, bool editor = false,
                                         const char* name = "effects/fire.lorq_effect") {
        auto reader = std::make_shared<CMemoryStreamReader>(bytes.data(), static_cast<uint32_t>(bytes.size()), name);
        return Keep(m_root->ReadParticleSystem(reader, tag, editor));
    }

    // Searches the particle objects only, so "group" and "inner" are never found by it. Names are
    // compared exactly and the first match in pre-order wins; no match gives null.
    static std::shared_ptr<CTestCurveObject> Find(const std::shared_ptr<IHierarchy>& hierarchy,
                                                  const std::string& name) {
        for (const auto& object : ParticleSystemFile::CollectParticleObjects(hierarchy->GetRoot()))
            if (object->GetName() == name)
                return std::dynamic_pointer_cast<CTestCurveObject>(object);
        return nullptr;
    }

    // The tree in pre-order (class, name) and the curves a file carries:
    // those of the properties in use that hold any.
    static std::vector<std::string> Describe(const std::shared_ptr<IHierarchy>& hierarchy) {
        // One line per object. spark, for example, gives "CParticleForFileTest spark
        // Size[(0.000000,0.250000;1.000000,4.000000;)]". std::to_string keeps six decimals, so
        // smaller differences between two curves would not show.
        std::vector<std::string> lines;
        for (CHierarchyObjectIterator it(hierarchy->GetRoot()); auto object = it.Current(); it.Advance()) {
            std::string line = object->GetClassName() + " " + object->GetName();
            if (auto owner = std::dynamic_pointer_cast<CTestCurveObject>(object)) {
                const std::map<std::string, bool> used = {
                    {"Rate", owner->useRate}, {"Size", owner->useSize}, {"Alpha", owner->useAlpha}};
                for (const auto& [property, list] : owner->curves) {
                    // Leaves out what a file does not carry. The count test must come before at(),
                    // which throws for a name such as "Spin" that has no flag in the map.
                    if (list.empty() || !used.count(property) || !used.at(property))
                        continue;
                    line += " " + property + "[";
                    for (const std::shared_ptr<ICurve>& curve : list) {
                        line += "(";
                        for (const vec2& point : PointsOf(curve))
                            line += std::to_string(point.x) + "," + std::to_string(point.y) + ";";
                        line += ")";
                    }
                    line += "]";
                }
            }
            lines.push_back(line);
        }
        return lines;
    }

    OrvexTest::TempFolder m_folder;
    // The root gets this object's address at startup, so it has to outlive the root; StopRoot in
    // TearDown sees to that.
    NoWindowHost m_host;
    std::unique_ptr<ScopedEngineServiceCreators> m_creators;
    // Not owned through this pointer: DestroyEngineRoot ends the object. It is null between
    // StopRoot and StartRoot, and a restart puts a new root here.
    CLorq* m_root = nullptr;
    std::vector<std::shared_ptr<IHierarchy>> m_made;
};

// The full walk is fire, smoke, group, spark, inner, ember. Three of these drop out by class name,
// and the order of the rest matters because sections carry no object names and are matched to
// objects by position.
TEST_F(ParticleSystemFileTest, ParticleObjectsAreTheQualifyingDescendantsInPreOrder) {
    auto hierarchy = BuildSystem(1);
    std::vector<std::string> names;
    for (const auto& object : ParticleSystemFile::CollectParticleObjects(hierarchy->GetRoot()))
        names.push_back(object->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"smoke", "spark", "ember"}));

    // The name is searched anywhere and case counts: "CMyCParticleThing" qualifies, "cparticle2d"
    // and "Emitter" do not. Only the exact name "CParticleSystem" is shut out, since
    // "CEmitterParticleSystem" still passes.
    for (const auto& [className, qualifies] :
         std::vector<std::pair<std::string, bool>>{{"CEmitter2D", true},
                                                   {"CParticle2D", true},
                                                   {"CMyCParticleThing", true},
                                                   {"CParticleSystem", false},
                                                   {"CEmitterParticleSystem", true},
                                                   {"Emitter", false},
                                                   {"cparticle2d", false}})
        EXPECT_EQ(ParticleSystemFile::IsParticleObjectClass(className), qualifies) << className;
}

TEST_F(ParticleSystemFileTest, TheFileIsTheDocumentThenOneCurveSectionPerParticleObject) {
    auto hierarchy = BuildSystem(1);
    const std::string bytes = Written(hierarchy);
    // The file opens with the length of the document text. With length L the text fills bytes 4 to
    // 4 + L - 1 and the sections start at 4 + L.
    const uint32_t xmlLength = WordAt(bytes, 0);
    ASSERT_LE(4u + xmlLength, bytes.size());
    const std::string xml = bytes.substr(4, xmlLength);
    // The text is the hierarchy's own document.
    std::shared_ptr<IXMLNode> document = m_root->CreateXMLNode();
    Scene(hierarchy).SaveToXML(document);
    std::string own;
    document->Save(own);
    EXPECT_EQ(xml, own);
    EXPECT_NE(xml.find("<HIERARCHY>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("CLASSNAME=\"CTestEffectRoot\""), std::string::npos) << xml;

    // The sections, built by hand: smoke, spark, ember.
    CMemoryStreamWriter expected;
    // A section is the number of properties in use, then for each its name, its number of entries,
    // and per entry a flag: 1 followed by the curve's own record, or 0 with nothing after it. Here
    // smoke has one property with two entries.
    expected.WriteInt(1); // smoke: Rate only
    expected.WriteString("Rate");
    expected.WriteInt(2);
    expected.WriteInt(1);
    MakeCurve({{0.0f, 1.0f}, {0.5f, 3.0f}, {1.0f, 2.0f}})->Write(expected);
    // The flag of smoke's null entry.
    expected.WriteInt(0);
    expected.WriteInt(2); // spark: Rate (no curves) and Size, in the class's order
    expected.WriteString("Rate");
    expected.WriteInt(0);
    expected.WriteString("Size");
    expected.WriteInt(1);
    expected.WriteInt(1);
    MakeCurve({{0.0f, 0.25f}, {1.0f, 4.0f}})->Write(expected);
    expected.WriteInt(0); // ember: nothing in use, still a section
    EXPECT_EQ(bytes.substr(4 + xmlLength), Bytes(expected));
}

TEST_F(ParticleSystemFileTest, AFileReadsBackEqual) {
    auto original = BuildSystem(1);
    const std::string bytes = Written(original);
    auto copy = ReadBack(bytes, 0x1234, true);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(dynamic_cast<CHierarchy*>(copy.get()), nullptr) << "made by the root's factory";
    EXPECT_EQ(copy->GetName(), "fire");
    // Only the low byte of the tag survives: 0x1234 comes back as 0x34, on the hierarchy and in
    // its root's identifier.
    EXPECT_EQ(copy->GetTag(), 0x34);
    EXPECT_TRUE(copy->IsEditorHierarchy());
    EXPECT_EQ(copy->GetRoot()->GetClassName(), "CTestEffectRoot");
    EXPECT_EQ(copy->GetRoot()->GetName(), "fire");
    EXPECT_EQ(copy->GetRoot()->GetId().tag, 0x34u);

    // The same tree and curves, except that the empty entry came back as a
    // one-point curve at (0, 0).
    Find(original, "smoke")->curves["Rate"][1] = MakeCurve({{0.0f, 0.0f}});
    EXPECT_EQ(Describe(copy), Describe(original));

    auto smoke = Find(copy, "smoke");
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->setCalls, std::vector<std::string>{"Rate"});
    ASSERT_EQ(smoke->curves["Rate"].size(), 2u);
    EXPECT_EQ(PointsOf(smoke->curves["Rate"][0]), (std::vector<vec2>{{0.0f, 1.0f}, {0.5f, 3.0f}, {1.0f, 2.0f}}));
    ASSERT_NE(smoke->curves["Rate"][1], nullptr);
    EXPECT_EQ(PointsOf(smoke->curves["Rate"][1]), std::vector<vec2>{vec2{}});

    auto spark = Find(copy, "spark");
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->setCalls, std::vector<std::string>{"Size"}); // a count of 0 hands nothing over
    EXPECT_EQ(PointsOf(spark->curves["Size"].at(0)), (std::vector<vec2>{{0.0f, 0.25f}, {1.0f, 4.0f}}));
    // The original holds a curve here, but with the flag off it was never written, so nothing can
    // come back.
    EXPECT_TRUE(spark->curves["Alpha"].empty());
    EXPECT_TRUE(spark->useSize);
    EXPECT_FALSE(spark->useAlpha);
    auto ember = Find(copy, "ember");
    ASSERT_NE(ember, nullptr);
    EXPECT_TRUE(ember->setCalls.empty());
}

TEST_F(ParticleSystemFileTest, ModeZeroWritesAndReadsNoSections) {
    const std::string bytes = Written(BuildSystem(0));
    // Nothing follows the document: the length word plus its own four bytes is the whole file.
    EXPECT_EQ(WordAt(bytes, 0) + 4u, bytes.size());
    auto copy = ReadBack(bytes);
    ASSERT_NE(copy, nullptr);
    for (const char* name : {"smoke", "spark", "ember"}) {
        ASSERT_NE(Find(copy, name), nullptr) << name;
        EXPECT_TRUE(Find(copy, name)->setCalls.empty()) << name;
    }
}

TEST_F(ParticleSystemFileTest, WithoutACurveManagerOnlyTheDocumentIsRead) {
    const std::string bytes = Written(BuildSystem(1));
    // Dropped after writing and before reading, so the bytes do hold sections and it is the reader
    // that passes over them.
    m_root->Services().curveManager.reset();
    auto copy = ReadBack(bytes);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(Find(copy, "smoke"), nullptr);
    EXPECT_TRUE(Find(copy, "smoke")->setCalls.empty());
}

TEST_F(ParticleSystemFileTest, DamagedFilesReadWhatTheyHoldAndNoMore) {
    const std::string good = Written(BuildSystem(1));
    const uint32_t xmlLength = WordAt(good, 0);
    // Overwrites four bytes in WordAt's little-endian order. The text is taken by value, so each
    // case damages its own copy and good stays whole.
    auto withWord = [](std::string bytes, size_t offset, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[offset + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
        return bytes;
    };
    const size_t sections = 4 + xmlLength;
    // Offsets within smoke's section: property count at 0, the name "Rate" at 4 (a length word and
    // four letters), curve count at 12. A cut at 14 thus splits the curve count, and a word
    // written at 12 replaces it. Dropping the last four bytes of the file removes ember's property
    // count, its entire section, so smoke's curves are still read.
    const struct {
        const char* what;
        std::string bytes;
        // Whether enough of the document is left for the tree to be built; damage confined to the
        // sections leaves the objects in place.
        bool hasSmoke;
        std::vector<std::string> smokeSets;
        // Whether the early-end message is expected. The case with mode 0 expects no sections, so
        // their absence is not reported, and neither is a document too broken to give a tree.
        bool logged;
    } cases[] = {
        {"cut inside the first section", good.substr(0, sections + 14), true, {}, true},
        {"property count beyond the file", withWord(good, sections, 0x7fffffff), true, {}, true},
        {"negative property count", withWord(good, sections, 0xffffffff), true, {}, true},
        {"curve count beyond the file", withWord(good, sections + 12, 0x40000000), true, {}, true},
        {"cut after the first section", good.substr(0, good.size() - 4), true, {"Rate"}, true},
        {"a header of 0 reads the rest as the document", withWord(Written(BuildSystem(0)), 0, 0), true, {}, false},
        {"a header beyond the file", withWord(good.substr(0, sections), 0, 0x10000000), true, {}, true},
        {"a document cut short", good.substr(0, 40), false, {}, false},
        {"nothing at all", std::string(), false, {}, false},
    };
    for (const auto& c : cases) {
        // A new capture per case, so a message from an earlier case cannot satisfy this one.
        ScopedLogCapture log;
        auto copy = ReadBack(c.bytes);
        // Even empty input gives a hierarchy rather than null; what was lost shows only in its
        // contents and the log.
        ASSERT_NE(copy, nullptr) << c.what;
        auto smoke = Find(copy, "smoke");
        EXPECT_EQ(smoke != nullptr, c.hasSmoke) << c.what;
        if (smoke) {
            EXPECT_EQ(smoke->setCalls, c.smokeSets) << c.what;
        }
        EXPECT_EQ(log.Text().find("curve sections end early") != std::string::npos, c.logged) << c.what;
        copy->Unload();
    }
}

TEST_F(ParticleSystemFileTest, AnUnreadableCurveBecomesAOnePointCurve) {
    // smoke's first Rate entry says a curve follows, but its record is of
    // an unknown type: it is skipped by its size and replaced.
    auto hierarchy = BuildSystem(1);
    std::string bytes = Written(hierarchy);
    // Steps over the length word (4), the document, the property count (4), the name "Rate" (4 +
    // 4), the curve count (4) and the entry's flag (4), which lands on the first curve's record.
    const size_t curveAt = 4 + WordAt(bytes, 0) + 4 + 8 + 4 + 4;
    CMemoryStreamWriter record;
    MakeCurve({{0.0f, 1.0f}, {0.5f, 3.0f}, {1.0f, 2.0f}})->Write(record);
    const std::string original = Bytes(record);
    // Proves the offset before a byte is changed; if the layout moved, the patch would hit
    // something else and the test would say little.
    ASSERT_EQ(bytes.substr(curveAt, original.size()), original);
    // The record starts with its type word.
    bytes[curveAt] = 99;
    ScopedLogCapture log;
    auto copy = ReadBack(bytes);
    ASSERT_NE(copy, nullptr);
    auto smoke = Find(copy, "smoke");
    ASSERT_NE(smoke, nullptr);
    ASSERT_EQ(smoke->curves["Rate"].size(), 2u);
    EXPECT_EQ(PointsOf(smoke->curves["Rate"][0]), std::vector<vec2>{vec2{}});
    // spark's section lies after the bad record, so reading it correctly shows that the reader
    // went on at the right byte.
    EXPECT_EQ(Find(copy, "spark")->setCalls, std::vector<std::string>{"Size"});
}

TEST_F(ParticleSystemFileTest, EmptyInputsAndHierarchiesWithoutTheFormGiveNothing) {
    EXPECT_EQ(m_root->ReadParticleSystem(nullptr, 0, false), nullptr);
    EXPECT_EQ(m_root->LoadParticleSystem("", 0, false), nullptr);
    auto writer = std::make_shared<CMemoryStreamWriter>();
    m_root->WriteParticleSystem(nullptr, writer);
    EXPECT_TRUE(writer->GetData().empty());
    // There is nothing to compare here: the call only has to return without using the null writer.
    m_root->WriteParticleSystem(BuildSystem(1), nullptr);
    const std::string bytes = Written(BuildSystem(1));

    CLorq bare; // no hierarchies can be made
    EXPECT_EQ(bare.CreateParticleSystem("", "fire.lorq_effect", 1), nullptr);
    // Makes a new reader for each call, since a reader that has been used no longer stands at the
    // start. All of them view the same bytes, which must stay alive.
    auto stream = [&bytes] {
        return std::make_shared<CMemoryStreamReader>(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                                     "fire.lorq_effect");
    };
    EXPECT_EQ(bare.ReadParticleSystem(stream(), 0, false), nullptr);

    // A hierarchy that has no document form can be neither read nor written.
    bare.SetHierarchyFactory([](bool) { return std::make_shared<FormlessHierarchy>(); });
    ScopedLogCapture log;
    EXPECT_EQ(bare.ReadParticleSystem(stream(), 0, false), nullptr);
    // The writer has received nothing so far, so if it is still empty afterwards, not even the
    // length word was written.
    bare.WriteParticleSystem(std::make_shared<FormlessHierarchy>(), writer);
    EXPECT_TRUE(writer->GetData().empty());
    EXPECT_NE(log.Text().find("no document form"), std::string::npos);
}

// --- through the file system --------------------------------------------------------

class ParticleSystemFilesTest : public ParticleSystemFileTest {
protected:
    // Bare file names in whatever order the directory iterator gives, which is unspecified.
    // Comparing the result with a list is reliable only for up to one file, unless it is sorted
    // first.
    std::vector<std::string> FilesOnDisk() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder / "Data"))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

TEST_F(ParticleSystemFilesTest, WithoutAFolderANewSystemIsAnEmptyHierarchyAndNoFile) {
    auto hierarchy = Keep(m_root->CreateParticleSystem("", "fire.lorq_effect", 1));
    ASSERT_NE(hierarchy, nullptr);
    EXPECT_TRUE(hierarchy->IsEditorHierarchy());
    EXPECT_FALSE(Scene(hierarchy).HasRoot());
    // With no folder the file name goes unused as well: the hierarchy has no name and no root
    // object.
    EXPECT_EQ(hierarchy->GetName(), "");
    EXPECT_TRUE(FilesOnDisk().empty());
}

TEST_F(ParticleSystemFilesTest, ANewSystemIsSavedAndLoadsBack) {
    // The real root has no "Particle effect mode": whatever mode is asked,
    // the system's mode reads as 1.
    const std::string folder = m_folder / "Data";
    // Each pass saves under the same name, so later passes replace the file and a single one is
    // left at the end.
    for (int32_t mode : {0, 1, 3}) {
        auto made = Keep(m_root->CreateParticleSystem(folder, "prodfire.lorq_effect", mode));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetName(), "prodfire");
        ASSERT_TRUE(Scene(made).HasRoot());
        EXPECT_EQ(made->GetRoot()->GetClassName(), "CParticleSystem");
        EXPECT_EQ(made->GetRoot()->GetName(), "prodfire");
        EXPECT_EQ(ParticleSystemFile::GetEffectMode(made->GetRoot()), 1) << "mode " << mode;

        // No particle objects: the file is the document alone in any mode.
        const std::string bytes = OrvexTest::ReadWholeFile(m_folder / "Data/prodfire.lorq_effect");
        ASSERT_GE(bytes.size(), 4u);
        EXPECT_EQ(WordAt(bytes, 0) + 4u, bytes.size()) << "mode " << mode;
        EXPECT_EQ(bytes.substr(4), Written(made).substr(4));

        // Asked for in capitals although the file has small letters: the lookup ignores case, and
        // the loaded hierarchy still reports "prodfire".
        auto loaded = Keep(m_root->LoadParticleSystem("PRODFIRE.lorq_effect", 9, false));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetName(), "prodfire");
        EXPECT_EQ(loaded->GetTag(), 9);
        EXPECT_FALSE(loaded->IsEditorHierarchy());
        EXPECT_EQ(loaded->GetRoot()->GetClassName(), "CParticleSystem");
        EXPECT_EQ(ParticleSystemFile::GetEffectMode(loaded->GetRoot()), 1) << "mode " << mode;
    }
    EXPECT_EQ(FilesOnDisk(), std::vector<std::string>{"prodfire.lorq_effect"});

    // A name without an extension is the name of the system.
    auto plain = Keep(m_root->CreateParticleSystem(folder, "smoke", 1));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetName(), "smoke");
    EXPECT_EQ(m_root->LoadParticleSystem("missing.lorq_effect", 0, false), nullptr);

    // A folder outside the install cannot be written: nothing is saved.
    m_root->SaveParticleSystem(BuildSystem(1), m_folder / "elsewhere", "lost.lorq_effect");
    EXPECT_FALSE(std::filesystem::exists(m_folder / "elsewhere/lost.lorq_effect"));
}

TEST_F(ParticleSystemFilesTest, ASavedSystemLoadsWithItsCurvesAndASecondRootReadsTheSameHierarchy) {
    auto original = BuildSystem(1);
    Find(original, "smoke")->curves["Rate"][1] = MakeCurve({{0.0f, 0.0f}}); // no empty entry to come back changed
    m_root->SaveParticleSystem(original, m_folder / "Data", "fire.lorq_effect");
    const std::string bytes = OrvexTest::ReadWholeFile(m_folder / "Data/fire.lorq_effect");
    // Taken as text now because StopRoot unloads the original; afterwards only this and the bytes
    // are left to compare with.
    const std::vector<std::string> described = Describe(original);

    auto loaded = Keep(m_root->LoadParticleSystem("fire.lorq_effect", 0, false));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Describe(loaded), described);
    auto smoke = Find(loaded, "smoke");
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(PointsOf(smoke->curves["Rate"].at(0)), (std::vector<vec2>{{0.0f, 1.0f}, {0.5f, 3.0f}, {1.0f, 2.0f}}));

    // A fresh program: the identifiers are free again, so the hierarchy it
    // reads writes the very same bytes.
    StopRoot();
    StartRoot();
    auto again = Keep(m_root->LoadParticleSystem("fire.lorq_effect", 0, true));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetName(), "fire");
    EXPECT_EQ(Describe(again), described);
    // Byte equality covers the identifiers in the document too. In the first root they were still
    // held by the original, which is why this comparison waits for the restart.
    EXPECT_EQ(Written(again), bytes);
}

} // namespace ParticleSystemFileTest_
} // namespace Orvex
