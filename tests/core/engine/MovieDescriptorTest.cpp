/*
 * Checks how a movie name becomes the file to play: its extension is swapped for .orvexmovie, that
 * descriptor is read through the host, and its XML root yields a device override or the default
 * source. The fixture's fake host keeps files and device name in memory, so a test sets those
 * first and then resolves. The output starts with a marker, which separates an untouched output
 * from an empty answer. The last test skips names and files and passes an element tree straight to
 * the choice step.
 */
#include "core/engine/MovieDescriptor.h"
#include "core/engine/TextRoutines.h"
#include "core/engine/XmlNode.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace {

using Orvex::IMovieDescriptorHost;

// Mounted files by name (looked up ignoring A-Z case, as the file system
// does) and an optional device profile.
class FakeHost : public IMovieDescriptorHost {
public:
    bool FileExists(const std::string& name) override { return Find(name) != nullptr; }
    bool ReadFile(const std::string& name, std::string& bytes) override {
        // Counted before the failure check, so a failed attempt counts too; a test that expects
        // zero proves no read was even tried.
        ++reads;
        const std::string* file = Find(name);
        if (!file || unreadable)
            return false;
        bytes = *file;
        return true;
    }
    bool GetDeviceShortName(std::string& shortName) override {
        if (!device)
            return false;
        shortName = *device;
        return true;
    }

    std::map<std::string, std::string> files;
    std::optional<std::string> device;
    bool unreadable = false;
    int reads = 0;

private:
    // Scans the whole map because its own lookup is case-sensitive. The result points into the
    // map, so it holds only while that entry stays.
    const std::string* Find(const std::string& name) const {
        for (const auto& [fileName, bytes] : files)
            if (Orvex::EqualsNoCase(fileName, name))
                return &bytes;
        return nullptr;
    }
};

// Mixes matches with decoys: a note with a matching device but the wrong element name, a second
// ipad override after the first, and an override with no device. The capitals in IPAD and Override
// check that device and element names match in any case.
const char* const kIntroDescriptor = "<?xml version=\"1.0\"?>\n"
                                     "<movie source=\"intro_hd.ogv\">\n"
                                     "  <note device=\"ipad\" source=\"not-an-override.ogv\"/>\n"
                                     "  <override device=\"IPAD\" source=\"intro_sd.ogv\"/>\n"
                                     "  <override device=\"ipad\" source=\"second.ogv\"/>\n"
                                     "  <Override device=\"android_phone\" source=\"intro_phone.webm\"/>\n"
                                     "  <override source=\"no-device.ogv\"/>\n"
                                     "</movie>\n";

class MovieDescriptorTest : public ::testing::Test {
protected:
    std::string Resolve(const std::string& name, bool* answered = nullptr) {
        // A marker no descriptor contains; getting it back means the call left the output alone.
        std::string out = "<untouched>";
        const bool result = Orvex::ResolveMovieSource(name, host, out);
        if (answered)
            *answered = result;
        return out;
    }

    FakeHost host;
};

TEST_F(MovieDescriptorTest, DescriptorNameBesideTheMovie) {
    EXPECT_EQ(Orvex::GetMovieDescriptorName("intro.ogv"), "intro.orvexmovie");
    EXPECT_EQ(Orvex::GetMovieDescriptorName("movies/intro.final.webm"), "movies/intro.final.orvexmovie");
    EXPECT_EQ(Orvex::GetMovieDescriptorName("intro.orvexmovie"), "intro.orvexmovie");
    EXPECT_EQ(Orvex::GetMovieDescriptorName("noext"), "noext.orvexmovie");
    EXPECT_TRUE(Orvex::HasMovieExtension("a.webm"));
    EXPECT_TRUE(Orvex::HasMovieExtension("a.orvexmovie"));
    EXPECT_FALSE(Orvex::HasMovieExtension("a.OGV")); // case-sensitive
    EXPECT_FALSE(Orvex::HasMovieExtension("a.png"));
}

TEST_F(MovieDescriptorTest, DeviceOverrideOrDefaultSource) {
    host.files["Intro.orvexmovie"] = kIntroDescriptor;
    bool answered = false;
    host.device = "ipad";
    EXPECT_EQ(Resolve("intro.ogv", &answered), "intro_sd.ogv"); // first matching override wins
    EXPECT_TRUE(answered);
    host.device = "windows";
    EXPECT_EQ(Resolve("intro.ogv", &answered), "intro_hd.ogv");
    EXPECT_TRUE(answered);
    host.device = "Android_Phone";
    EXPECT_EQ(Resolve("intro.webm"), "intro_phone.webm");
    host.device.reset(); // no device profile: the default
    EXPECT_EQ(Resolve("intro.ogv", &answered), "intro_hd.ogv");
    EXPECT_TRUE(answered);
    // The descriptor itself names the same choice.
    host.device = "ipad";
    EXPECT_EQ(Resolve("intro.orvexmovie"), "intro_sd.ogv");
}

TEST_F(MovieDescriptorTest, NoChoiceLeavesTheCallerWithItsName) {
    // Starts true, so the first false has to come from the call.
    bool answered = true;
    // Without the descriptor.
    EXPECT_EQ(Resolve("intro.ogv", &answered), "<untouched>");
    EXPECT_FALSE(answered);
    EXPECT_EQ(host.reads, 0);
    // Not a movie name: the file system is not even asked.
    host.files["intro.orvexmovie"] = kIntroDescriptor;
    // The descriptor is mounted now and intro.png would share its base name, so only the extension
    // check can stop a read here.
    EXPECT_EQ(Resolve("intro.png", &answered), "<untouched>");
    EXPECT_FALSE(answered);
    EXPECT_EQ(host.reads, 0);
    // Present but unreadable.
    host.unreadable = true;
    EXPECT_EQ(Resolve("intro.ogv", &answered), "<untouched>");
    EXPECT_FALSE(answered);
}

TEST_F(MovieDescriptorTest, RootElementMustBeMovie) {
    struct Case {
        const char* document;
        bool answered;
        const char* source;
    };
    // The root name is compared whole and in any case: Movie and MOVIE pass, movies does not. An
    // empty source still counts as an answer, unlike a document that fails to parse.
    const Case cases[] = {
        {"<Movie source=\"a.ogv\"/>", true, "a.ogv"},
        {"<MOVIE><override device=\"pc\" source=\"b.ogv\"/></MOVIE>", true, "b.ogv"},
        {"<movie/>", true, ""}, // no source: an empty choice
        {"<movies source=\"a.ogv\"/>", false, "<untouched>"},
        {"", false, "<untouched>"},
        {"not xml at all", false, "<untouched>"},
        {"<movie source=\"a.ogv", false, "<untouched>"}, // cut short
    };
    // Matches device="pc" in the second case; the other cases have no override to match.
    host.device = "PC";
    for (const Case& c : cases) {
        host.files["clip.orvexmovie"] = c.document;
        // Begins as the opposite of the expected value, so a result that was never stored fails
        // the check.
        bool answered = !c.answered;
        EXPECT_EQ(Resolve("clip.ogv", &answered), c.source) << c.document;
        EXPECT_EQ(answered, c.answered) << c.document;
    }
}

TEST_F(MovieDescriptorTest, ChoiceFromAnElementTree) {
    auto root = Orvex::CreateXMLNode();
    root->SetName("movie");
    root->SetAttribute("source", "default.ogv");
    auto child = root->AddChild();
    child->SetName("override");
    child->SetAttribute("device", "metro");
    child->SetAttribute("source", "metro.ogv");
    std::string out;
    const std::string metro = "METRO";
    EXPECT_TRUE(Orvex::ChooseMovieSource(*root, &metro, out));
    EXPECT_EQ(out, "metro.ogv");
    // A null device skips the overrides. The output still holds metro.ogv from the call above, so
    // this also proves it is overwritten.
    EXPECT_TRUE(Orvex::ChooseMovieSource(*root, nullptr, out));
    EXPECT_EQ(out, "default.ogv");
}

} // namespace
