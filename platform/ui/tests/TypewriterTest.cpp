// The typewriter: an even pace over unscaled time, whole tags only, stop and complete.
#include <string>
#include <vector>

#include "UITestFixture.h"
#include "platform/ui/TextTypewriter.h"

namespace drift {
namespace {

class TypewriterTest : public UITest {};

// The tagged string is 27 bytes: 17 for the opening tag, 2 letters, 8 for the closing tag. A count
// that falls inside a known tag moves forward to the end of that tag, so 1 becomes 17 and 20
// becomes 27, while 99 is held to the length. The last case starts with a two-byte UTF-8
// character, so a count of 1 becomes 2 rather than splitting it.
TEST_F(TypewriterTest, CutsNeverEndInsideATag) {
    const std::string go = "<color=#ff0000ff>Go</color>";
    const struct {
        std::string text;
        std::size_t count, cut;
    } cases[] = {
        {"Hello", 3, 3},
        {go, 0, 0},
        {go, 1, 17},       // inside the opening tag: all of it
        {go, 17, 17},
        {go, 18, 18},      // "G"
        {go, 20, 27},      // inside the closing tag
        {go, 99, 27},
        {"a<x>b", 2, 2},   // not a tag the parser knows: shown as written
        {"a</b>c", 3, 3},  // a closing tag that matches nothing: text
        {"\xC3\xA9t\xC3\xA9", 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " @" + std::to_string(c.count));
        EXPECT_EQ(TextTypewriter::Cut(c.text, c.count), c.cut);
    }
}

TEST_F(TypewriterTest, TypesEvenlyOverUnscaledTimeAndRunsDoneOnce) {
    GameObject* go = GameObject::CreateUI("Line");
    Text* text = go->AddComponent<Text>();
    auto* writer = go->AddComponent<TextTypewriter>();
    Time::SetTimeScale(0.0f);
    int done = 0;
    const std::string line = "<color=#ff0000ff>Go</color>"; // 27 characters
    // Tag bytes take their share of the time too: 27 bytes over 2.7 s is one every 0.1 s.
    writer->Play(text, line, 27 * 0.1f, [&] { ++done; });
    EXPECT_EQ(text->text, "");
    std::vector<std::string> seen;
    // The cap ends the loop even if typing never finishes; 2.7 s at 60 frames a second needs about
    // 162 frames.
    for (int frame = 0; frame < 200 && writer->IsTyping(); ++frame) {
        Engine::StepFrame();
        if (seen.empty() || seen.back() != text->text) seen.push_back(text->text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"", "<color=#ff0000ff>", "<color=#ff0000ff>G", "<color=#ff0000ff>Go", line}));
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(Time::unscaledTimeAsDouble(), 2.7, 1.0 / 60 + 1e-6) << "at time scale 0";
    Engine::StepFrames(10);
    EXPECT_EQ(done, 1);
    Time::SetTimeScale(1.0f);
}

TEST_F(TypewriterTest, CompleteShowsAllAtOnceAndStopKeepsWhatIsShown) {
    GameObject* go = GameObject::CreateUI("Line");
    Text* text = go->AddComponent<Text>();
    auto* writer = go->AddComponent<TextTypewriter>();
    int done = 0;
    writer->Play(text, "Hello", 1.0f, [&] { ++done; });
    Engine::StepFrames(30);
    // Half of the one second has passed, so 2.5 of 5 characters are due and only the 2 whole ones
    // show.
    EXPECT_EQ(text->text, "He");
    writer->Complete();
    EXPECT_EQ(text->text, "Hello");
    EXPECT_EQ(done, 1);
    writer->Complete();
    EXPECT_EQ(done, 1);

    writer->Play(text, "World", 1.0f, [&] { ++done; });
    Engine::StepFrames(30);
    writer->Stop();
    Engine::StepFrames(120);
    EXPECT_EQ(text->text, "Wo");
    EXPECT_EQ(done, 1) << "a stopped line never reports done";
    EXPECT_FALSE(writer->IsTyping());
}

} // namespace
} // namespace drift
