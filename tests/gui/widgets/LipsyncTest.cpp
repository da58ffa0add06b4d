// The lip-sync widget and its files: phoneme codes, the text and binary
// forms of character files and timelines (read through the engine's file
// system, hostile binary files refused), playback following a voice or the
// frame step, hiding while inactive, and the developer's conversion.
#include "LipsyncTestSupport.h"

#include "audio/ISoundInstance.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/ByteOrder.h"
#include "gui/widgets/Lipsync.h"
#include "gui/widgets/LipsyncFiles.h"

#include <algorithm>

namespace WidgetTest {
namespace {

using Bytes = std::vector<uint8_t>;
namespace LF = LipsyncFiles;

// Shortens the tables below. Only the first two bytes of a name count, so Code("MBP") and
// Code("MB") are the same key.
int16_t Code(const char* name) { return LF::PhonemeCode(name); }

// --- bytes of binary files ----------------------------------------------------------------------

void Put16(Bytes& out, int16_t v) {
    // The buffer grows first, then the value is stored into its last two bytes. The cast keeps the
    // bit pattern of negative values, so -1 is written as FF FF.
    out.resize(out.size() + 2);
    StoreUInt16LE(out.data() + out.size() - 2, uint16_t(v));
}
void Put32(Bytes& out, int32_t v) {
    out.resize(out.size() + 4);
    StoreUInt32LE(out.data() + out.size() - 4, uint32_t(v));
}
void PutText(Bytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }
void PutString(Bytes& out, const std::string& text) {
    // A string is a 32-bit length followed by its bytes, with no terminator: "a.png" takes 4 + 5 =
    // 9 bytes.
    Put32(out, int32_t(text.size()));
    PutText(out, text);
}

// "LC01", the counts as given, the names, then {code, index} pairs.
Bytes Character(int32_t nameCount, int32_t mappingCount, const std::vector<std::string>& names,
                const std::vector<std::pair<int16_t, int16_t>>& mappings) {
    Bytes out;
    PutText(out, "LC01");
    // Both counts come from the caller and are not checked against the vectors, which lets a test
    // announce far more entries than it writes, or a negative number.
    Put32(out, nameCount);
    Put32(out, mappingCount);
    for (const std::string& name : names)
        PutString(out, name);
    for (const auto& [code, index] : mappings) {
        Put16(out, code);
        Put16(out, index);
    }
    return out;
}

// A header of 8 bytes, then 8 bytes an entry: the time in four, the code in two and two zero
// bytes. Two entries make 24 bytes. As with Character, the count may disagree with the entries.
Bytes Timeline(int32_t count, const std::vector<std::pair<int32_t, int16_t>>& entries) {
    Bytes out;
    PutText(out, "LS01");
    Put32(out, count);
    for (const auto& [time, code] : entries) {
        Put32(out, time);
        Put16(out, code);
        Put16(out, 0);
    }
    return out;
}

// Reads into a map that starts empty, so an empty result after a refusal shows that the reader
// left no partial entries behind. The result of the read goes to ok when the caller asks for it.
LipsyncShapes ReadCharacter(const Bytes& bytes, bool* ok = nullptr) {
    CMemoryStreamReader stream(bytes, "test.lipbcha");
    LipsyncShapes shapes;
    const bool read = LF::ReadBinaryCharacter(stream, shapes);
    if (ok)
        *ok = read;
    return shapes;
}

// The counterpart of ReadCharacter for timelines. An empty timeline can also be a valid result, so
// tests of refusal must look at ok as well.
LipsyncTimeline ReadTimeline(const Bytes& bytes, bool* ok = nullptr) {
    CMemoryStreamReader stream(bytes, "test.lipbtex");
    LipsyncTimeline timeline;
    const bool read = LF::ReadBinaryTimeline(stream, timeline);
    if (ok)
        *ok = read;
    return timeline;
}

// The timeline of the examples: AI at 0 ms, E at 120, MBP at 300, ending
// at 380.
const char* const kHelloText = R"(<lipsync>
  <phn msStart="0" msSEnd="120">AI</phn>
  <phn msStart="120" msSEnd="300">E</phn>
  <note msStart="200" msSEnd="250">O</note>
  <phn msStart="300" msSEnd="380">MBP</phn>
</lipsync>
)";

const char* const kHeroText = "#bitmaps of the hero\r\n"
                              "# phoneme, frame, image, weight\r\n"
                              "AI 1 mouth_ai.png 0\r\n"
                              "E 2 mouth_e.png 0\r\n"
                              "MBP 3 mouth_mb.png 0\r\n"
                              "\r\n"
                              "O 4 mouth_o.png\r\n"
                              "U 5 mouth_u.png 0 extra\r\n"
                              "x 0 mouth_rest.png 0\r\n";

// What the reader must make of kHeroText. Only the phoneme and the image of a line are kept; the O
// line has three fields and the U line five, so neither appears. MBP is found under the code of
// MB.
const LipsyncShapes kHeroShapes = {{Code("AI"), "mouth_ai.png"},
                                   {Code("E"), "mouth_e.png"},
                                   {Code("MB"), "mouth_mb.png"},
                                   {Code("x"), "mouth_rest.png"}};

// Only the start times of the phn elements become entries; the note at 200 leaves no trace. The
// end of the last phoneme, 380, becomes a closing entry with the rest code, which gives the
// timeline its length.
const LipsyncTimeline kHelloTimeline = {{0, Code("AI")}, {120, Code("E")}, {300, Code("MB")}, {380, Code("x")}};

// A voice whose playing controllers report the positions given.
class TVoice : public ISoundInstance {
public:
    // Appends one position in seconds for each playing controller. An empty list stands for a
    // voice that exists but has no controller playing.
    void GetPlayingPositions(std::vector<float>& out) override {
        out.insert(out.end(), positions.begin(), positions.end());
    }
    std::vector<float> positions;
};

// --- codes and files ---------------------------------------------------------------------------

TEST(LipsyncFiles, PhonemeCodesAreTheFirstTwoBytesLowFirst) {
    // The first byte is the low one: "MBP" gives 'M' 0x4D and 'B' 0x42, so 0x424D, and the P is
    // ignored. A single letter has a zero high byte. The "\xE9t" case needs the bytes taken as
    // unsigned: a sign-extended 0xE9 would spill into the high byte and spoil 0x74E9.
    const struct {
        const char* name;
        uint16_t code;
    } cases[] = {
        {"x", 0x0078}, {"xy", 0x7978}, {"AI", 0x4941}, {"MBP", 0x424D}, {"MB", 0x424D}, {"", 0x0000}, {"\xE9t", 0x74E9},
    };
    for (const auto& c : cases)
        EXPECT_EQ(uint16_t(Code(c.name)), c.code) << c.name;
    EXPECT_NE(Code("x"), Code("xy"));
    EXPECT_EQ(Code("x"), LF::kRestCode);
    // Codes order as signed numbers: a high byte of 0x80 and above comes first.
    LipsyncShapes shapes = {{Code("AI"), "a"}, {Code("x\xF0"), "b"}};
    // "x\xF0" is 0xF078, which is -3976 as int16_t, and so sorts before "AI" at 18753. The order
    // matters because the binary writer lists mappings in map order.
    EXPECT_EQ(shapes.begin()->second, "b");
}

// Only the last extension of a character file is replaced, so "hero.v2.txt" keeps its ".v2", and a
// name without one simply gains it. A timeline is named by its text key, to which the extension is
// appended.
TEST(LipsyncFiles, FileNamesOfTheBinaryForms) {
    EXPECT_EQ(LF::BinaryCharacterName("hero.txt"), "hero.lipbcha");
    EXPECT_EQ(LF::BinaryCharacterName("hero.v2.txt"), "hero.v2.lipbcha");
    EXPECT_EQ(LF::BinaryCharacterName("hero"), "hero.lipbcha");
    EXPECT_EQ(LF::BinaryTimelineName("TXT_HELLO"), "TXT_HELLO.lipbtex");
    EXPECT_EQ(LF::TextTimelineName("TXT_HELLO"), "TXT_HELLO.liptext");
}

TEST(LipsyncFiles, TextCharacterNeedsBitmapsOnItsFirstLine) {
    const struct {
        const char* what;
        std::string text;
        bool read;
        LipsyncShapes shapes;
    } cases[] = {
        {"four-field lines only; comments, short and long lines skipped", kHeroText, true, kHeroShapes},
        {"surrounding blanks trimmed", "\n\n  #bitmaps\nE 0 e.png 0\n\t ", true, {{Code("E"), "e.png"}}},
        {"a later line wins", "#bitmaps\nE 0 a.png 0\nE 0 b.png 0", true, {{Code("E"), "b.png"}}},
        {"no #bitmaps", "AI 1 mouth_ai.png 0\nE 2 mouth_e.png 0", false, {}},
        {"#bitmaps on the second line", "# shapes\n#bitmaps\nE 2 mouth_e.png 0", false, {}},
        {"empty", "", false, {}},
        {"header only", "#bitmaps", true, {}},
    };
    for (const auto& c : cases) {
        // The map starts with a stale entry to prove that the reader replaces the contents, also
        // when it refuses the text. Without that, a widget given a bad file would go on showing
        // the shapes of the previous one.
        LipsyncShapes shapes = {{Code("Q"), "stale.png"}};
        EXPECT_EQ(LF::ReadTextCharacter(c.text, shapes), c.read) << c.what;
        EXPECT_EQ(shapes, c.shapes) << c.what;
    }
}

TEST(LipsyncFiles, BinaryCharacterListsEachImageOnceInOrderOfFirstUse) {
    // "AI" and "E" share open.png, so four mappings need only three names. Walking in code order,
    // E brings in open.png as 0, x rest.png as 1 and MB shut.png as 2; AI then reuses index 0.
    const LipsyncShapes shapes = {
        {Code("x"), "rest.png"}, {Code("AI"), "open.png"}, {Code("E"), "open.png"}, {Code("MB"), "shut.png"}};
    CMemoryStreamWriter writer;
    ASSERT_TRUE(LF::WriteBinaryCharacter(writer, shapes));
    // Code order: "AI" 0x4941, "MB" 0x424D, "E" 0x0045, "x" 0x0078 -> E, x, MB, AI.
    const Bytes expected = Character(3, 4, {"open.png", "rest.png", "shut.png"},
                                     {{Code("E"), 0}, {Code("x"), 1}, {Code("MB"), 2}, {Code("AI"), 0}});
    // Comparing whole byte vectors fixes the file layout itself. The round trip after it could not
    // do that, since a writer and a reader that changed together would still agree.
    EXPECT_EQ(writer.GetData(), expected);
    EXPECT_EQ(ReadCharacter(writer.GetData()), shapes);

    CMemoryStreamWriter timelineWriter;
    ASSERT_TRUE(LF::WriteBinaryTimeline(timelineWriter, kHelloTimeline));
    EXPECT_EQ(timelineWriter.GetData(),
              Timeline(4, {{0, Code("AI")}, {120, Code("E")}, {300, Code("MB")}, {380, Code("x")}}));
    EXPECT_EQ(ReadTimeline(timelineWriter.GetData()), kHelloTimeline);
}

TEST(LipsyncFiles, HostileBinaryCharacterFilesGiveNoShapes) {
    const Bytes good = Character(2, 2, {"a.png", "b.png"}, {{Code("AI"), 0}, {Code("E"), 1}});
    // Each bad file should have a single reason to be refused, so this one is a good file with one
    // byte of its magic changed.
    Bytes wrongMagic = good;
    wrongMagic[3] = '2';
    // The header announces one name, then the length 1000 is followed by only three bytes. The
    // reader has to compare the length with what is left in the stream.
    Bytes longName = Character(1, 0, {}, {});
    Put32(longName, 1000);
    PutText(longName, "abc");
    // The large counts must be compared without 32-bit overflow. A mapping takes 4 bytes, and
    // 0x40000000 * 4 is 0x100000000, which wraps to 0 and would seem to fit in any file.
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"wrong magic", wrongMagic},
        {"negative name count", Character(-1, 0, {}, {})},
        {"negative mapping count", Character(0, -5, {}, {})},
        {"name count beyond the bytes", Character(0x7FFFFFFF, 0, {"a.png"}, {})},
        {"mapping count beyond the bytes", Character(1, 0x40000000, {"a.png"}, {{1, 0}})},
        {"name longer than the file", longName},
        {"negative name length",
         [] {
             Bytes b = Character(1, 0, {}, {});
             Put32(b, -4);
             return b;
         }()},
        {"empty file", Bytes{}},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected result, so the check below passes only if the
        // helper has really stored a failure.
        bool ok = true;
        EXPECT_TRUE(ReadCharacter(c.file, &ok).empty()) << c.what;
        EXPECT_FALSE(ok) << c.what;
    }
    // Every truncation of a good file is refused whole.
    for (size_t length = 0; length < good.size(); ++length) {
        // The good file has 12 + 2 * 9 + 2 * 4 = 38 bytes. At length 37 both names and the first
        // mapping are complete, yet the map must stay empty: entries already read may not survive
        // a failure.
        bool ok = true;
        EXPECT_TRUE(ReadCharacter(Bytes(good.begin(), good.begin() + long(length)), &ok).empty()) << length;
        EXPECT_FALSE(ok) << length;
    }
}

TEST(LipsyncFiles, MappingsToImagesOutsideTheListAreDropped) {
    bool ok = false;
    // With two names the valid indices are 0 and 1. Index 2, one past the end, and -1 each lose
    // only their own mapping; the file is still accepted, unlike one that is cut short.
    const LipsyncShapes shapes = ReadCharacter(
        Character(2, 4, {"a.png", "b.png"}, {{Code("AI"), 0}, {Code("E"), 2}, {Code("O"), -1}, {Code("x"), 1}}), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(shapes, (LipsyncShapes{{Code("AI"), "a.png"}, {Code("x"), "b.png"}}));
}

TEST(LipsyncFiles, HostileBinaryTimelinesGiveNoTimeline) {
    const Bytes good = Timeline(2, {{0, Code("AI")}, {380, Code("x")}});
    Bytes wrongMagic = good;
    // Turns "LS01" into "LC01", the magic of character files, so the body is a valid timeline
    // under the wrong kind of header.
    wrongMagic[1] = 'C';
    // An entry takes 8 bytes, and 0x20000001 * 8 is 0x100000008. In 32 bits that wraps to 8,
    // exactly the size of the one entry present, so a size check done in 32 bits would let this
    // count through.
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"wrong magic", wrongMagic},
        {"negative count", Timeline(-1, {})},
        {"count beyond the bytes", Timeline(0x7FFFFFFF, {{0, 1}})},
        {"count of entries that overflow 32 bits", Timeline(0x20000001, {{0, 1}})},
        {"character magic", Character(0, 0, {}, {})},
    };
    for (const auto& c : cases) {
        bool ok = true;
        EXPECT_TRUE(ReadTimeline(c.file, &ok).empty()) << c.what;
        EXPECT_FALSE(ok) << c.what;
    }
    for (size_t length = 0; length < good.size(); ++length) {
        bool ok = true;
        EXPECT_TRUE(ReadTimeline(Bytes(good.begin(), good.begin() + long(length)), &ok).empty()) << length;
        EXPECT_FALSE(ok) << length;
    }
    bool ok = false;
    // A count of zero is a valid file. The empty result is the same as after a refusal, and only
    // the returned flag tells them apart.
    EXPECT_EQ(ReadTimeline(Timeline(0, {}), &ok), LipsyncTimeline{});
    EXPECT_TRUE(ok);
}

// --- the widget ---------------------------------------------------------------------------------

class Lipsync : public FileFixture {
public:
    // The order matters: the files are written and mounted before the widget gets its "Character
    // File", because setting that property is what loads the shapes. The files lie in subfolders
    // but are asked for by bare name.
    void SetUp() override {
        FileFixture::SetUp();
        Write("chars/hero.txt", kHeroText);
        Write("texts/TXT_HELLO.liptext", kHelloText);
        Remount();
        mouth = Add<CLipsync>("Mouth", 10, 10, 64, 32, nullptr, "CLipsync");
        ASSERT_NE(mouth, nullptr);
        SetProperty(*mouth, "Character File", std::string("hero.txt"));
    }
    // An image without a texture gives an empty string, while a missing image gives "(no image)",
    // so tests can tell the two apart.
    std::string Shown() const {
        auto image = std::dynamic_pointer_cast<TImage>(mouth->GetImage());
        return image ? image->imageName : "(no image)";
    }
    // False also when there is no image at all. Tests that expect a hidden mouth therefore first
    // show, here or elsewhere in the same test, that it can be visible.
    bool ImageVisible() const {
        auto image = std::dynamic_pointer_cast<TImage>(mouth->GetImage());
        return image && image->GetVisible();
    }

    std::shared_ptr<CLipsync> mouth;
};

TEST_F(Lipsync, IsAReflectedWidgetWithItsProperties) {
    std::shared_ptr<CClassTypeInfo> cls = Root().FindClassByName("CLipsync");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->GetBaseType()->GetName(), "CWidget");
    const struct {
        const char* name;
        const char* value;
    } defaults[] = {{"Alpha Blend Mode", "1"}, {"Auto Hide If Inactive", "0"}, {"Character File", ""}};
    // Defaults are read from a new widget because SetUp has already given the shared one a
    // character file.
    auto fresh = Add<CLipsync>("Fresh", 0, 0, 10, 10, nullptr, "CLipsync");
    for (const auto& d : defaults) {
        std::shared_ptr<IProperty> property = fresh->FindProperty(d.name, std::string());
        ASSERT_NE(property, nullptr) << d.name;
        std::string text;
        property->GetString(text);
        EXPECT_EQ(text, d.value) << d.name;
    }
    EXPECT_EQ(fresh->FindProperty("Character File", std::string())->GetKind(), 12);
    // The mouth image is made on attaching, sized and blended from the widget.
    auto image = std::dynamic_pointer_cast<TImage>(mouth->GetImage());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size, (vec2{64.0f, 32.0f}));
    EXPECT_EQ(image->GetBlendMode(), 1);
    // The image pointer taken above is kept on purpose: changes to the widget must reach the
    // existing image, not only one made later.
    SetProperty(*mouth, "Alpha Blend Mode", int32_t(2));
    mouth->SetWidth(80.0f);
    EXPECT_EQ(image->GetBlendMode(), 2);
    EXPECT_EQ(image->size, (vec2{80.0f, 32.0f}));
}

// The shape shown is that of the first entry at or after the current time, not of the last one
// passed. At 50 ms that is E, the entry at 120; at exactly 120 it is still E; at 200 it is MB, the
// entry at 300. Playback ends once the time reaches the last entry, so at 350 the rest shape is
// already up while the widget still plays.
TEST_F(Lipsync, TheTimelineFollowsTheVoiceAndEndsAtItsLastEntry) {
    EXPECT_EQ(mouth->GetShapes(), kHeroShapes);
    auto voice = std::make_shared<TVoice>();
    mouth->Play("TXT_HELLO", voice);
    EXPECT_EQ(mouth->GetTimeline(), kHelloTimeline);
    // Times a little past the millisecond: 0.38f is just below 0.38 and
    // truncates to 379.
    const struct {
        float voiceSeconds;
        const char* shown;
        bool playing;
    } steps[] = {
        {0.0f, "mouth_ai.png", true},    {0.0505f, "mouth_e.png", true},    {0.1205f, "mouth_e.png", true},
        {0.2005f, "mouth_mb.png", true}, {0.3505f, "mouth_rest.png", true}, {0.3805f, "mouth_rest.png", false},
    };
    for (const auto& s : steps) {
        // The position is absolute and replaces the time of the timeline; the frame step of 16 ms
        // passed to Update is not added to it.
        voice->positions = {s.voiceSeconds};
        hierarchy->Update(0.016f);
        EXPECT_EQ(Shown(), s.shown) << s.voiceSeconds;
        EXPECT_EQ(mouth->IsPlaying(), s.playing) << s.voiceSeconds;
    }
}

TEST_F(Lipsync, WithoutAVoiceTheFrameStepAdvancesTheTime) {
    // Each step is cut to whole milliseconds before it is added. The first two steps give 50 + 70
    // = 120, where summing the seconds first would give 121; all five give 380 rather than 382.
    mouth->Play("TXT_HELLO", nullptr);
    const struct {
        float step;
        int32_t time;
        const char* shown;
        bool playing;
    } steps[] = {
        {0.0505f, 50, "mouth_e.png", true},      {0.0705f, 120, "mouth_e.png", true},
        {0.0805f, 200, "mouth_mb.png", true},    {0.1505f, 350, "mouth_rest.png", true},
        {0.0305f, 380, "mouth_rest.png", false},
    };
    for (const auto& s : steps) {
        hierarchy->Update(s.step);
        EXPECT_EQ(mouth->GetTime(), s.time);
        EXPECT_EQ(Shown(), s.shown) << s.time;
        EXPECT_EQ(mouth->IsPlaying(), s.playing) << s.time;
    }
    // Idle: further frames change nothing.
    hierarchy->Update(0.1f);
    EXPECT_EQ(mouth->GetTime(), 380);
}

TEST_F(Lipsync, ASlowFrameDoesNotRunAheadOfTheVoice) {
    // The voice sets the time only when exactly one controller reports a position; with none or
    // several there is no single answer and the frame step is used. The 500 ms step then passes
    // the end at 380 and stops playback, and the time is kept at 500 rather than clamped.
    const struct {
        const char* what;
        std::vector<float> positions;
        int32_t time;
        bool playing;
    } cases[] = {
        {"one controller: its position", {0.1f}, 100, true},
        {"no controller playing: the frame step", {}, 500, false},
        {"two controllers: the frame step", {0.1f, 0.2f}, 500, false},
    };
    for (const auto& c : cases) {
        // The test must hold the voice during Update, since the widget does not keep it alive.
        // Play starts again from zero, so the cases do not affect each other.
        auto voice = std::make_shared<TVoice>();
        voice->positions = c.positions;
        mouth->Play("TXT_HELLO", voice);
        hierarchy->Update(0.5f);
        EXPECT_EQ(mouth->GetTime(), c.time) << c.what;
        EXPECT_EQ(mouth->IsPlaying(), c.playing) << c.what;
    }
}

TEST_F(Lipsync, TheTextEndsWhenTheVoiceGoes) {
    auto voice = std::make_shared<TVoice>();
    voice->positions = {0.05f};
    mouth->Play("TXT_HELLO", voice);
    hierarchy->Update(0.016f);
    EXPECT_EQ(Shown(), "mouth_e.png");
    // This drops the last reference. A voice that has gone ends the text and brings the rest shape
    // at once, although the time is far from 380. That differs from passing no voice to Play,
    // where the frame step carries on.
    voice.reset();
    hierarchy->Update(0.016f);
    EXPECT_FALSE(mouth->IsPlaying());
    EXPECT_EQ(Shown(), "mouth_rest.png");
}

TEST_F(Lipsync, PlayRestartsFromZeroAndAMissingTimelineChangesNothing) {
    mouth->Play("TXT_HELLO", nullptr);
    // 250 ms lies between E at 120 and MB at 300, so the coming MB is shown. After the restart, 10
    // ms leads to E again.
    hierarchy->Update(0.25f);
    EXPECT_EQ(Shown(), "mouth_mb.png");
    mouth->Play("TXT_HELLO", nullptr);
    EXPECT_EQ(mouth->GetTime(), 0);
    hierarchy->Update(0.01f);
    EXPECT_EQ(Shown(), "mouth_e.png");

    // The old timeline is dropped and the time goes back to zero, but with no entries there is
    // nothing to show and no end to reach. A whole second later the widget still counts as
    // playing, at time 0 and with its last shape.
    mouth->Play("TXT_MISSING", nullptr);
    EXPECT_TRUE(mouth->GetTimeline().empty());
    hierarchy->Update(1.0f);
    EXPECT_TRUE(mouth->IsPlaying());
    EXPECT_EQ(mouth->GetTime(), 0);
    EXPECT_EQ(Shown(), "mouth_e.png");
}

TEST_F(Lipsync, ShowPhonemeFallsBackToTheRestShapeThenToNoTexture) {
    // The result of ShowPhoneme tells whether there is an image to set, not whether a shape was
    // found: even the cases ending with an empty texture name return true. In the last case the
    // refused file leaves no shapes, so those of hero.txt are not used in its place.
    const struct {
        const char* what;
        std::string characterText;
        const char* phoneme;
        const char* shown;
    } cases[] = {
        {"own shape", kHeroText, "E", "mouth_e.png"},
        {"no shape: the rest shape", kHeroText, "ZH", "mouth_rest.png"},
        {"neither: no texture", "#bitmaps\nE 0 e.png 0", "ZH", ""},
        {"character file without #bitmaps", "E 0 e.png 0\nx 0 rest.png 0", "E", ""},
    };
    for (const auto& c : cases) {
        Write("chars/other.txt", c.characterText);
        Remount();
        SetProperty(*mouth, "Character File", std::string("other.txt"));
        EXPECT_TRUE(mouth->ShowPhoneme(Code(c.phoneme))) << c.what;
        EXPECT_EQ(Shown(), c.shown) << c.what;
        // Going back to hero.txt makes the next round's "other.txt" a real change of the property,
        // as the file keeps its name while its content differs.
        SetProperty(*mouth, "Character File", std::string("hero.txt"));
    }
    // A widget that was never attached has no image, which is the one case here where ShowPhoneme
    // returns false.
    CLipsync detached;
    EXPECT_FALSE(detached.ShowPhoneme(Code("E")));
}

TEST_F(Lipsync, AutoHideShowsTheMouthOnlyWhilePlaying) {
    EXPECT_TRUE(ImageVisible());
    SetProperty(*mouth, "Auto Hide If Inactive", true);
    // Visibility is recomputed by hand after the property change. From here on Play and the Update
    // that ends the text change it themselves.
    mouth->UpdateGfxVisibility();
    EXPECT_FALSE(ImageVisible()) << "before Play";
    mouth->Play("TXT_HELLO", nullptr);
    EXPECT_TRUE(ImageVisible()) << "playing";
    hierarchy->Update(0.2f);
    EXPECT_TRUE(ImageVisible()) << "playing";
    // The second step brings the time to 400, past the last entry at 380, so the mouth hides in
    // the same update that ends playback.
    hierarchy->Update(0.2f);
    EXPECT_FALSE(mouth->IsPlaying());
    EXPECT_FALSE(ImageVisible()) << "after the end";
    // A hidden widget hides its mouth whatever it plays.
    mouth->Play("TXT_HELLO", nullptr);
    mouth->Hide();
    EXPECT_FALSE(ImageVisible());
}

TEST_F(Lipsync, AutoHideIsNotAppliedInTheEditor) {
    auto editor = std::dynamic_pointer_cast<CHierarchy>(Root().CreateHierarchy(true));
    ASSERT_NE(editor, nullptr);
    auto edited =
        std::dynamic_pointer_cast<CLipsync>(editor->CreateNamedObject("Mouth", "CLipsync", editor->GetRoot()));
    ASSERT_NE(edited, nullptr);
    // The widget is not playing, so outside the editor this setting would hide the image, as the
    // previous test shows before Play.
    SetProperty(*edited, "Auto Hide If Inactive", true);
    edited->UpdateGfxVisibility();
    auto image = std::dynamic_pointer_cast<TImage>(edited->GetImage());
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->GetVisible());
    editor->Unload();
}

TEST_F(Lipsync, TheBinaryFormsArePreferredAndLoadIntoTheSameMaps) {
    // Binary twins that differ from the text forms win over them.
    CMemoryStreamWriter character;
    // The twin holds a single shape, so the comparison below also proves that the binary form
    // replaces the text form and is not merged with it.
    ASSERT_TRUE(LF::WriteBinaryCharacter(character, {{Code("E"), "binary_e.png"}}));
    Write("chars/hero.lipbcha", character.GetData());
    CMemoryStreamWriter timeline;
    ASSERT_TRUE(LF::WriteBinaryTimeline(timeline, {{0, Code("E")}, {100, Code("x")}}));
    // Lies in another folder than the text form: the binary timeline is found by its name, not by
    // looking beside the text.
    Write("elsewhere/TXT_HELLO.lipbtex", timeline.GetData());
    Remount();
    LipsyncShapes shapes;
    EXPECT_TRUE(mouth->LoadCharacter("hero.txt", shapes));
    EXPECT_EQ(shapes, (LipsyncShapes{{Code("E"), "binary_e.png"}}));
    EXPECT_TRUE(mouth->LoadTimeline("TXT_HELLO"));
    EXPECT_EQ(mouth->GetTimeline(), (LipsyncTimeline{{0, Code("E")}, {100, Code("x")}}));

    // Truncated twins: the text forms are read instead.
    Bytes cut = character.GetData();
    cut.resize(cut.size() - 1);
    Write("chars/hero.lipbcha", cut);
    Bytes cutTimeline = timeline.GetData();
    // Ten bytes keep the whole header, with its count of two, and two bytes of the first entry.
    // The failure thus comes after the magic and the count have been read.
    cutTimeline.resize(10);
    Write("elsewhere/TXT_HELLO.lipbtex", cutTimeline);
    // The map still holds the binary shape from the load above, and must end up with the text
    // shapes alone.
    EXPECT_TRUE(mouth->LoadCharacter("hero.txt", shapes));
    EXPECT_EQ(shapes, kHeroShapes);
    EXPECT_TRUE(mouth->LoadTimeline("TXT_HELLO"));
    EXPECT_EQ(mouth->GetTimeline(), kHelloTimeline);
}

TEST_F(Lipsync, HostileBinaryFilesWithoutTextFormsGiveNoShapesAndNoTimeline) {
    // No text form exists for either file, so a refusal has nothing to fall back on. The mapping
    // count is close to the largest int32_t, and even the three announced names are not all there.
    Write("chars/bad.lipbcha", Character(3, 0x7FFFFFF0, {"a.png"}, {{Code("E"), 0}}));
    Write("texts/TXT_BAD.lipbtex", Timeline(1000, {{0, Code("E")}}));
    Remount();
    SetProperty(*mouth, "Character File", std::string("bad.txt"));
    EXPECT_TRUE(mouth->GetShapes().empty());
    const std::string before = Shown();
    mouth->Play("TXT_BAD", nullptr);
    EXPECT_TRUE(mouth->GetTimeline().empty());
    hierarchy->Update(0.1f);
    EXPECT_EQ(Shown(), before);
    // A refused timeline behaves like a missing one: it stays empty, the shown shape is kept and
    // playback does not end.
    EXPECT_TRUE(mouth->IsPlaying());
}

TEST_F(Lipsync, AWrongTimelineRootIsRefused) {
    // The phn inside is well formed, so only the name of the root element can be the reason for
    // the refusal.
    Write("texts/TXT_ODD.liptext", "<timeline><phn msStart=\"0\" msSEnd=\"10\">E</phn></timeline>");
    Write("texts/TXT_EMPTY.liptext", "<lipsync><other/></lipsync>");
    Remount();
    EXPECT_FALSE(mouth->LoadTimeline("TXT_ODD"));
    EXPECT_TRUE(mouth->GetTimeline().empty());
    // No phoneme: only the rest shape at 0.
    EXPECT_TRUE(mouth->LoadTimeline("TXT_EMPTY"));
    // The closing rest entry is added even without phonemes, at time 0 since there is no end time
    // to take. Such a timeline is valid, unlike the empty one left after a refusal.
    EXPECT_EQ(mouth->GetTimeline(), (LipsyncTimeline{{0, Code("x")}}));
}

TEST_F(Lipsync, ConvertedFilesReloadIdentically) {
    // One call converts both the timeline of the given key and the widget's own character file.
    mouth->ConvertToBinary("TXT_HELLO");
    // Written beside their text forms.
    EXPECT_TRUE(OnDisk("texts/TXT_HELLO.lipbtex"));
    EXPECT_TRUE(OnDisk("chars/hero.lipbcha"));
    // Without the text forms the binary ones load into the same maps.
    std::filesystem::remove(GamePath("texts/TXT_HELLO.liptext"));
    // With the text forms gone, the loads below can succeed only through the converted files, so
    // equal maps prove that the conversion loses nothing.
    std::filesystem::remove(GamePath("chars/hero.txt"));
    Remount();
    LipsyncShapes shapes;
    EXPECT_TRUE(mouth->LoadCharacter("hero.txt", shapes));
    EXPECT_EQ(shapes, kHeroShapes);
    EXPECT_TRUE(mouth->LoadTimeline("TXT_HELLO"));
    EXPECT_EQ(mouth->GetTimeline(), kHelloTimeline);

    // An existing binary character file is left alone.
    const Bytes before = ReadDisk("chars/hero.lipbcha");
    // The new text would give different bytes, so an overwritten file would show in the
    // comparison. While a binary character file exists, edits to its text form do not reach it
    // through conversion.
    Write("chars/hero.txt", "#bitmaps\nE 0 changed.png 0");
    Remount();
    mouth->ConvertToBinary("TXT_HELLO");
    EXPECT_EQ(ReadDisk("chars/hero.lipbcha"), before);
}

TEST_F(Lipsync, ConversionNeedsAKeyAndACharacterFile) {
    auto bare = Add<CLipsync>("Bare", 0, 0, 10, 10, nullptr, "CLipsync");
    // Both conditions are checked before anything is written: a valid key without a character file
    // gives no timeline, and a character file with an empty key gives no binary character.
    bare->ConvertToBinary("TXT_HELLO");
    mouth->ConvertToBinary("");
    // Mounts again so that files written by mistake would be seen by the checks below.
    Remount();
    EXPECT_FALSE(Files().FileExists("TXT_HELLO.lipbtex"));
    EXPECT_FALSE(Files().FileExists("hero.lipbcha"));
}

TEST_F(Lipsync, TextureUsageListsEachImageOnceSorted) {
    // In code order the images come as b, a, b, so the expected list shows both the sorting and
    // the removal of the duplicate.
    Write("chars/twice.txt", "#bitmaps\nE 0 b.png 0\nO 0 a.png 0\nU 0 b.png 0");
    Remount();
    // The list is replaced, not extended. A missing character file empties it too, so names from
    // an earlier call cannot linger.
    std::vector<std::string> names = {"stale"};
    mouth->BuildTextureUsageMap("twice.txt", names);
    EXPECT_EQ(names, (std::vector<std::string>{"a.png", "b.png"}));
    mouth->BuildTextureUsageMap("missing.txt", names);
    EXPECT_TRUE(names.empty());
}

TEST_F(Lipsync, ALoadedHierarchyReadsTheCharacterAndShowsTheRestShape) {
    Write("mouth.lorqmap", R"(<HIERARCHY>
  <OBJECT CLASSNAME="CHierarchyRoot" GUID="21:1:1:1:1:1:1:1:1:1:1" NAME="Scene">
    <OBJECT CLASSNAME="CLipsync" GUID="21:1:1:1:1:1:1:1:1:1:2" NAME="Mouth">
      <SCHEMA>
        <PROPERTY NAME="Character File">hero.txt</PROPERTY>
        <PROPERTY NAME="Alpha Blend Mode">3</PROPERTY>
      </SCHEMA>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)");
    Remount();
    auto loaded = std::dynamic_pointer_cast<CHierarchy>(Root().CreateHierarchy(false));
    ASSERT_NE(loaded, nullptr);
    loaded->Load("mouth.lorqmap", true);
    ASSERT_NE(loaded->GetRoot(), nullptr);
    auto loadedMouth = std::dynamic_pointer_cast<CLipsync>(loaded->GetRoot()->FindChild("Mouth"));
    ASSERT_NE(loadedMouth, nullptr);
    // The property value read from the map file loads the shapes just as SetProperty does, and the
    // rest shape is up without any call to Play.
    EXPECT_EQ(loadedMouth->GetShapes(), kHeroShapes);
    auto image = std::dynamic_pointer_cast<TImage>(loadedMouth->GetImage());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->imageName, "mouth_rest.png");
    EXPECT_EQ(image->GetBlendMode(), 3);
    loaded->Unload();
}

} // namespace
} // namespace WidgetTest
