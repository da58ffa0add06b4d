#include "core/engine/ResourceFileList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Records which reader was asked, with which path, and answers as set up.
class FakeSources : public Orvex::IResourceFileSources {
public:
    bool ListImageFrames(const std::string& path, Strings& frames) override {
        asked.push_back("image " + path);
        if (!imageReadable)
            return false;
        frames = {"frame_0.png", "frame_1.png"};
        return true;
    }
    bool ListEffectTextures(const std::string& path, Strings& textures) override {
        asked.push_back("effect " + path);
        if (!effectKnown)
            return false;
        textures = {"spark.png", "smoke.png"};
        return true;
    }
    bool ResolveMovieSource(const std::string& name, std::string& source) override {
        asked.push_back("movie " + name);
        if (!movieChosen)
            return false;
        source = "chosen.ogv";
        return true;
    }

    Strings asked;
    bool imageReadable = true;
    bool effectKnown = true;
    bool movieChosen = true;
};

TEST(ResourceFileListTest, EachKindListsItsFiles) {
    struct Case {
        const char* path;
        bool known;
        Strings files;
        const char* asked; // the reader asked, with the lower-cased path
    };
    const Case cases[] = {
        {"Video/Intro.OGV", true, {"video/intro.ogv"}, nullptr},
        {"clip.webm", true, {"clip.webm"}, nullptr},
        {"Gfx/Fire.LorqImage", true, {"frame_0.png", "frame_1.png"}, "image gfx/fire.lorqimage"},
        {"fx/Sparks.OrvexEffect", true, {"spark.png", "smoke.png"}, "effect fx/sparks.orvexeffect"},
        {"fx/sparks.lorq_effect", true, {"spark.png", "smoke.png"}, "effect fx/sparks.lorq_effect"},
        {"Intro.OrvexMovie", true, {"chosen.ogv"}, "movie intro.orvexmovie"},
        // Tested in order, anywhere in the path: an image descriptor wins.
        {"a.ogv.lorqimage", true, {"frame_0.png", "frame_1.png"}, "image a.ogv.lorqimage"},
        {"music.wav", false, {}, nullptr},
        {"", false, {}, nullptr},
    };
    for (const Case& c : cases) {
        FakeSources sources;
        Strings out = {"earlier"};
        EXPECT_EQ(Orvex::ListResourceFiles(c.path, sources, out), c.known) << c.path;
        Strings expected = {"earlier"};
        expected.insert(expected.end(), c.files.begin(), c.files.end());
        EXPECT_EQ(out, expected) << c.path;
        EXPECT_EQ(sources.asked, c.asked ? Strings{c.asked} : Strings{}) << c.path;
    }
}

TEST(ResourceFileListTest, UnreadableResourcesLeaveTheOutputAlone) {
    FakeSources sources;
    sources.imageReadable = false;
    sources.effectKnown = false;
    sources.movieChosen = false;
    Strings out = {"earlier"};
    EXPECT_FALSE(Orvex::ListResourceFiles("a.lorqimage", sources, out));
    EXPECT_FALSE(Orvex::ListResourceFiles("a.orvexeffect", sources, out));
    EXPECT_FALSE(Orvex::ListResourceFiles("a.orvexmovie", sources, out));
    EXPECT_EQ(out, Strings{"earlier"});
}

} // namespace
