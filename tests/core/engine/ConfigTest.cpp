/*
 * Checks how CConfig turns XML option files into a flat store of dotted keys, and how typed
 * getters and setters read and change that store. Most tests write a small file into a folder of
 * their own or name a missing file to start empty, then compare single values and the key count;
 * the count reveals keys that should not have been made. SetDefaultConfig and the cached flags are
 * tested on top of the store. Those flags live outside any one CConfig, so the fixture resets them
 * around each test.
 */
#include "core/engine/Config.h"

#include "core/engine/XmlNode.h"
#include "core/files/OsLayer.h"
#include "core/rtti/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace Orvex {
namespace {

// Gives each test a folder of its own and freshly reset flags. Without the resets, a flag computed
// in one test would answer in the next one run in the same process.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps parallel runs apart, and the test name keeps tests within one run
        // apart.
        m_dir = std::filesystem::temp_directory_path() /
                ("orvex_config_" + std::to_string(::getpid()) + "_" + info->name());
        std::filesystem::create_directories(m_dir);
        CConfig::ResetCachedFlags();
    }
    void TearDown() override {
        CConfig::ResetCachedFlags();
        // The overload taking an error code doesn't throw on a file system error, so a failed
        // clean-up can't fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (m_dir / name).string();
        // The temporary stream closes at the end of the statement, so the file is complete before
        // its path is returned. Binary mode and a std::string keep zero bytes intact.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Relies on GetString leaving its out argument untouched for an absent key; the marker then
    // comes back instead of a value.
    static std::string Value(const CConfig& config, const std::string& key) {
        std::string out = "<absent>";
        config.GetString(key, out);
        return out;
    }

    std::filesystem::path m_dir;
};

TEST_F(ConfigTest, OnlyOptionElementsMakeKeysAndNestedNamesJoinWithDots) {
    const std::string path = Write("options.lorq", R"(<?xml version="1.0"?>
<CONFIG>
  <OPTION NAME="FileSystem">
    <OPTION NAME="NoPacks">1</OPTION>
    <OPTION NAME="RootPaths"> Data ; Game </OPTION>
  </OPTION>
  <Group>
    <OPTION NAME="A">x</OPTION>
    <Inner><OPTION NAME="C"><OPTION NAME="D">deep</OPTION></OPTION></Inner>
  </Group>
  <OPTION>no name</OPTION>
  <OPTION NAME=""><OPTION NAME="Hidden">1</OPTION></OPTION>
  <option NAME="lower">not an option</option>
  <OPTION NAME="Empty"></OPTION>
  <OPTION NAME="RendererType">Null</OPTION>
  <OPTION NAME="renderertype">Direct3D9</OPTION>
  <OPTION NAME="Amp">a &amp; b</OPTION>
</CONFIG>
)");
    CConfig config(path);
    EXPECT_EQ(Value(config, "FileSystem.NoPacks"), "1");
    EXPECT_EQ(Value(config, "FileSystem.RootPaths"), " Data ; Game "); // white space kept
    EXPECT_EQ(Value(config, "A"), "x");
    EXPECT_EQ(Value(config, "C.D"), "deep");          // other elements add no name part
    EXPECT_EQ(Value(config, "RendererType"), "Null"); // the first of two equal keys wins
    EXPECT_EQ(Value(config, "Amp"), "a & b");
    // An option with an empty name takes its whole subtree with it: the child appears neither
    // under its own name nor behind a leading dot.
    EXPECT_EQ(Value(config, "Hidden"), "<absent>");
    EXPECT_EQ(Value(config, ".Hidden"), "<absent>");
    EXPECT_EQ(Value(config, "lower"), "<absent>");
    // The six are FileSystem.NoPacks, FileSystem.RootPaths, A, C.D, RendererType and Amp. Options
    // that merely hold other options, such as C, make no key themselves.
    EXPECT_EQ(config.GetKeyCount(), 6u);
    bool flag = false;
    EXPECT_TRUE(config.GetBool("filesystem.nopacks", flag));
    EXPECT_TRUE(flag);
}

TEST_F(ConfigTest, AnOptionWithATextIgnoresItsChildren) {
    // A file cannot hold both (a text ends its element when read); a tree
    // built in memory can.
    std::shared_ptr<IXMLNode> root = CreateXMLNode();
    root->SetName("CONFIG");
    std::shared_ptr<IXMLNode> a = root->AddChild();
    a->SetName("OPTION");
    a->SetAttribute("NAME", "A");
    a->SetText("x");
    std::shared_ptr<IXMLNode> b = a->AddChild();
    b->SetName("OPTION");
    b->SetAttribute("NAME", "B");
    b->SetText("y");

    // A missing file gives an empty store, so every key counted below comes from AddKeys.
    CConfig config(std::string(m_dir / "missing.lorq"));
    config.AddKeys(*root);
    // A has a text, so the walk stops there and B shows up neither as "B" nor as "A.B".
    EXPECT_EQ(config.GetKeyCount(), 1u);
    EXPECT_EQ(Value(config, "A"), "x");
}

TEST_F(ConfigTest, KeysCompareIgnoringTheCaseOfAToZOnly) {
    CConfig config(Write("case.lorq", "<X><OPTION NAME=\"FULLSCREEN\">0</OPTION></X>"));
    // Finds the key read from the file despite the different case, so the value changes and no
    // second key appears.
    config.SetInt("fullscreen", 1);
    EXPECT_EQ(config.GetKeyCount(), 1u);
    EXPECT_EQ(Value(config, "FullScreen"), "1");
    EXPECT_EQ(config.GetValues().begin()->first, "FULLSCREEN"); // the stored spelling stays

    // Only A-Z fold: other letters, and the bytes between 'Z' and 'a', stay apart.
    config.SetString("\xC3\x84X", "upper"); // "ÄX"
    // The second bytes, 0x84 and 0xA4, differ by 0x20 just as 'A' and 'a' do. Folding by that bit
    // alone would merge the two keys.
    config.SetString("\xC3\xA4x", "lower"); // "äx"
    config.SetString("K_", "underscore");
    config.SetString("k[", "bracket");
    config.SetString("KA", "letter");
    EXPECT_EQ(Value(config, "\xC3\x84x"), "upper");
    EXPECT_EQ(Value(config, "\xC3\xA4X"), "lower");
    EXPECT_EQ(Value(config, "k_"), "underscore");
    EXPECT_EQ(Value(config, "K["), "bracket");
    EXPECT_EQ(Value(config, "ka"), "letter");
    // FULLSCREEN from the file plus the five keys set above.
    EXPECT_EQ(config.GetKeyCount(), 6u);
}

TEST_F(ConfigTest, GettersReadNumbersLikeTheCLibraryAndTreatEmptyAsAbsent) {
    CConfig config(std::string(m_dir / "missing.lorq"));
    config.SetString("Text", "12abc");
    config.SetString("Word", "abc");
    config.SetString("True", "true");
    config.SetString("Two", "2");
    config.SetString("Spaced", "  -7x");
    config.SetString("Real", "1.5e+003");
    config.SetString("Huge", "99999999999");

    int i = -1;
    EXPECT_TRUE(config.GetInt("Text", i));
    EXPECT_EQ(i, 12);
    // True means that the key has a value, not that the value is a number: "abc" succeeds and
    // gives 0.
    EXPECT_TRUE(config.GetInt("Word", i));
    EXPECT_EQ(i, 0);
    EXPECT_TRUE(config.GetInt("Spaced", i));
    EXPECT_EQ(i, -7);
    // A number too large for int is held at the largest int rather than wrapped.
    EXPECT_TRUE(config.GetInt("Huge", i));
    EXPECT_EQ(i, 2147483647);

    bool b = true;
    EXPECT_TRUE(config.GetBool("True", b));
    EXPECT_FALSE(b); // "true" is not a number
    EXPECT_TRUE(config.GetBool("Two", b));
    EXPECT_TRUE(b);

    double d = 0;
    EXPECT_TRUE(config.GetDouble("Real", d));
    EXPECT_EQ(d, 1500.0);
    float f = 0;
    EXPECT_TRUE(config.GetFloat("Real", f));
    EXPECT_EQ(f, 1500.0f);

    // Absent keys leave every out argument untouched.
    i = 5;
    b = true;
    d = 2.5;
    f = 3.5f;
    std::string s = "kept";
    EXPECT_FALSE(config.GetInt("Nothing", i));
    EXPECT_FALSE(config.GetBool("Nothing", b));
    EXPECT_FALSE(config.GetDouble("Nothing", d));
    EXPECT_FALSE(config.GetFloat("Nothing", f));
    EXPECT_FALSE(config.GetString("Nothing", s));
    EXPECT_EQ(i, 5);
    EXPECT_TRUE(b);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(f, 3.5f);
    EXPECT_EQ(s, "kept");

    // A file option with nothing but white space holds no value.
    CConfig fromFile(Write("blank.lorq", "<X><OPTION NAME=\"Blank\"> </OPTION></X>"));
    // White space around real text is kept, as with FileSystem.RootPaths, but white space alone
    // makes no key.
    EXPECT_EQ(fromFile.GetKeyCount(), 0u);
}

TEST_F(ConfigTest, SettersIgnoreEmptyKeysAndValuesAndFormatNumbers) {
    CConfig config(std::string(m_dir / "missing.lorq"));
    config.SetString("Name", "first");
    // An empty value is ignored, so a setter can't be used to clear or remove a key.
    config.SetString("Name", "");
    EXPECT_EQ(Value(config, "Name"), "first");
    config.SetString("", "value");
    config.SetInt("", 3);
    config.SetDouble("", 3.0);
    EXPECT_EQ(config.GetKeyCount(), 1u);

    config.SetDouble("Half", 0.5);
    // Doubles are stored with three decimals, so precision is lost on the way in: -1/3 becomes
    // -0.333.
    EXPECT_EQ(Value(config, "Half"), "0.500");
    config.SetDouble("Third", -1.0 / 3.0);
    EXPECT_EQ(Value(config, "Third"), "-0.333");
    config.SetDouble("Big", 1e120); // longer than any fixed buffer; never cut
    const std::string big = Value(config, "Big");
    // 1e120 has 121 digits before the point; with ".000" the text is 125 characters long.
    EXPECT_GT(big.size(), 120u);
    EXPECT_EQ(big.substr(big.size() - 4), ".000");
    config.SetBool("Yes", true);
    config.SetBool("No", false);
    EXPECT_EQ(Value(config, "Yes"), "1");
    EXPECT_EQ(Value(config, "No"), "0");
    config.SetInt("Negative", -42);
    EXPECT_EQ(Value(config, "Negative"), "-42");
}

TEST_F(ConfigTest, StartupDefaultsOverwriteTheNineKeysAndKeepTheRest) {
    CConfig config(Write("game.lorq", R"(<CONFIG>
  <OPTION NAME="NO_SOUND">1</OPTION>
  <OPTION NAME="no_music">1</OPTION>
  <OPTION NAME="fullscreen">0</OPTION>
  <OPTION NAME="Helpers"><OPTION NAME="Enabled">1</OPTION></OPTION>
  <OPTION NAME="FileSystem"><OPTION NAME="RootPaths">Other</OPTION></OPTION>
  <OPTION NAME="FONT_FILE">mine.lorqfont</OPTION>
  <OPTION NAME="USE_SAVE">0</OPTION>
  <OPTION NAME="UseAtlas">0</OPTION>
  <OPTION NAME="PROFILES_IN_GAME_DIR">1</OPTION>
  <OPTION NAME="RendererType">Null</OPTION>
</CONFIG>)"));
    SetDefaultConfig(config);

    const struct {
        const char* key;
        const char* value;
        // clang-format off
    } forced[] = {
        {"FileSystem.RootPaths", "Data;Game"}, {"FULLSCREEN", "1"}, {"Helpers.Enabled", "0"},
        {"USE_SAVE", "1"}, {"UseAtlas", "1"}, {"NO_SOUND", "0"}, {"NO_MUSIC", "0"},
        {"FONT_FILE", "fonts.lorqfont"}, {"PROFILES_IN_GAME_DIR", "0"},
    };
    // clang-format on
    for (const auto& entry : forced)
        EXPECT_EQ(Value(config, entry.key), entry.value) << entry.key;
    EXPECT_EQ(Value(config, "RendererType"), "Null");
    // Nine forced keys and RendererType. The file spells some differently, such as no_music and
    // fullscreen, and a case-sensitive match would have added keys instead of overwriting them.
    EXPECT_EQ(config.GetKeyCount(), 10u);
    EXPECT_FALSE(config.IsHelpersEnabled(false));

    // The same nine keys appear in a store that had no file at all.
    CConfig empty(std::string(m_dir / "missing.lorq"));
    SetDefaultConfig(empty);
    EXPECT_EQ(empty.GetKeyCount(), 9u);
    for (const auto& entry : forced)
        EXPECT_EQ(Value(empty, entry.key), entry.value) << entry.key;
}

TEST_F(ConfigTest, CachedFlagsAreComputedOnceAndWriteTheirDefaultWhenAbsent) {
    ScopedLogCapture log;
    CConfig config(std::string(m_dir / "missing.lorq"));
    EXPECT_EQ(config.GetKeyCount(), 0u);
    EXPECT_EQ(log.Count(), 0); // a missing file is not reported

    // The base size depends on the widescreen flag. Asking for it computes that flag, and as the
    // key is absent, its default "0" is written into the store.
    EXPECT_EQ(config.GetBaseWidth(), 1024);
    EXPECT_EQ(config.GetBaseHeight(), 768);
    EXPECT_EQ(Value(config, "WIDESCREEN"), "0");
    config.SetInt("WIDESCREEN", 1);
    EXPECT_FALSE(config.IsWidescreen(false)); // still the cached value
    // The argument true recomputes the flag from the store. The base width follows the cached
    // flag, so it changes from 1024 to 1280 only now.
    EXPECT_TRUE(config.IsWidescreen(true));
    EXPECT_EQ(config.GetBaseWidth(), 1280);

    EXPECT_TRUE(config.IsHelpersEnabled(false)); // absent: 1, and written
    EXPECT_EQ(Value(config, "Helpers.Enabled"), "1");
    SetDefaultConfig(config);
    // SetDefaultConfig has just stored "0", yet the cached 1 still answers until a call asks for a
    // refresh.
    EXPECT_TRUE(config.IsHelpersEnabled(false));
    EXPECT_FALSE(config.IsHelpersEnabled(true));

    // The caches belong to the process, not to one store.
    CConfig other(std::string(m_dir / "missing.lorq"));
    EXPECT_FALSE(other.IsHelpersEnabled(false));
    EXPECT_EQ(other.GetBaseWidth(), 1280);
    // Answers taken from the cache write no default, so this store stays empty.
    EXPECT_EQ(other.GetKeyCount(), 0u);
}

TEST_F(ConfigTest, BadFilesGiveWhatCouldBeReadAndNeverCrash) {
    // A document cut short keeps the options read before the cut.
    CConfig cut(Write("cut.lorq", "<C><OPTION NAME=\"First\">1</OPTION><OPTION NAME=\"Second\">2</OPT"));
    EXPECT_EQ(Value(cut, "First"), "1");

    // The explicit length 14 is needed because the literal contains zero bytes, at which a plain
    // conversion would stop.
    CConfig binary(Write("binary.lorq", std::string("\0\xff<\x01\x02>\0<OPTION", 14)));
    EXPECT_EQ(binary.GetKeyCount(), 0u);

    // Options nested far too deep are passed over with one log line.
    std::string deep = "<C>";
    // The elements are never closed, so "Top" also lies 400 levels down and is passed over with
    // the rest. The five-level text below shows that ordinary nesting still works.
    for (int i = 0; i < 400; ++i)
        deep += "<OPTION NAME=\"N\">";
    deep += "v";
    deep += "<OPTION NAME=\"Top\">1</OPTION>";
    {
        ScopedLogCapture log;
        CConfig nested(Write("deep.lorq", deep));
        EXPECT_EQ(log.Count(), 1);
        EXPECT_EQ(nested.GetKeyCount(), 0u);
    }
    std::string shallow = "<C>";
    for (int i = 0; i < 5; ++i)
        shallow += "<OPTION NAME=\"N\">";
    shallow += "v</OPTION></OPTION></OPTION></OPTION></OPTION></C>";
    EXPECT_EQ(Value(CConfig(Write("shallow.lorq", shallow)), "N.N.N.N.N"), "v");

    // An oversized file is refused whole, with a log line.
    const std::string big = Write("big.lorq", "<C><OPTION NAME=\"Early\">1</OPTION>");
    // Growing the file to one byte past the limit keeps its valid beginning, so the absence of
    // "Early" shows that nothing of it was taken.
    std::filesystem::resize_file(big, CConfig::kMaxFileSize + 1);
    ScopedLogCapture log;
    CConfig oversized(big);
    EXPECT_EQ(oversized.GetKeyCount(), 0u);
    EXPECT_EQ(log.Count(), 1);
    EXPECT_NE(log.Text().find("big.lorq"), std::string::npos);
}

TEST_F(ConfigTest, DefaultFileIsNamedAfterTheProgramAndReadFromTheWorkingFolder) {
    const std::string programName = WideToNarrow(GetExecutableName(false));
    ASSERT_FALSE(programName.empty());
    EXPECT_EQ(CConfig::GetDefaultConfigPath(), programName + ".lorq");
    EXPECT_EQ(programName.find('/'), std::string::npos);

    Write(programName + ".lorq", "<C><OPTION NAME=\"STARTUP_PROJECT\">demo.lorqproject</OPTION></C>");
    const std::filesystem::path previous = std::filesystem::current_path();
    // The working folder belongs to the whole process, so it is changed just around the two
    // constructors. The values are checked after it is restored, so the file must have been read
    // during construction.
    std::filesystem::current_path(m_dir);
    CConfig byDefault;
    CConfig byEmptyPath{std::string()};
    std::filesystem::current_path(previous);
    EXPECT_EQ(Value(byDefault, "STARTUP_PROJECT"), "demo.lorqproject");
    EXPECT_EQ(Value(byEmptyPath, "STARTUP_PROJECT"), "demo.lorqproject");
}

} // namespace
} // namespace Orvex
