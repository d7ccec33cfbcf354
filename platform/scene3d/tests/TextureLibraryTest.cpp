/*
 * Checks that TextureLibrary prefers a registered factory to a file, decodes files from Resources
 * and finishes asynchronous loads at the start of the next frame. Before each test the fixture
 * builds a temporary content folder, points Folders at it and resets the library, so textures and
 * factories don't carry over. Tests write small pictures there, load them by path without
 * extension and compare pixels, names or pointers. Engine::StepFrame drives the asynchronous
 * cases, where components look at the operation from Update.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/core/Core.h"
#include "platform/fs/Folders.h"
#include "platform/scene3d/ImageFile.h"
#include "platform/scene3d/TextureLibrary.h"

using namespace drift;
namespace fs = std::filesystem;

namespace {

class TextureLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        TextureLibrary::Reset();
        // The process id keeps test processes running side by side out of each other's folder.
        // Tests within one process share the path, hence the removal before it is created.
        content = fs::temp_directory_path() / ("drift_texlib_" + std::to_string(::getpid()));
        fs::remove_all(content);
        fs::create_directories(content / "Resources" / "Icons");
        Folders::SetContentRoot(content);
    }
    void TearDown() override {
        TextureLibrary::Reset();
        Engine::Reset();
        Folders::Reset();
        fs::remove_all(content);
    }
    // A 2 x 1 picture: one red and one blue pixel.
    void WritePicture(const std::string& relative) {
        // Four bytes per pixel, red, green, blue, alpha: 2 x 1 x 4 = 8 bytes.
        std::vector<uint8_t> px{255, 0, 0, 255, 0, 0, 255, 255};
        // ASSERT_TRUE returns from this helper only, so after a failed write the calling test
        // still runs on.
        ASSERT_TRUE(ImageFile::WritePng((content / "Resources" / relative).string(), 2, 1, px));
    }
    // The counter is held by pointer and must outlive every call of the factory.
    static TextureLibrary::Factory Solid(int* calls, Color c) {
        return [calls, c] {
            ++*calls;
            auto t = std::make_shared<Texture>(4, 2, "made");
            t->Fill(c);
            return t;
        };
    }
    fs::path content;
    FakeClock clock;
};

// Records when, within a frame, a load it starts in Update is delivered.
class Requester : public Component {
public:
    std::shared_ptr<TextureLoadOperation> op;
    void Update() override {
        // The null check limits this to one request, so later frames keep watching the same
        // operation.
        if (!op) op = TextureLibrary::LoadAsync("Icons/Red");
    }
};

} // namespace

TEST_F(TextureLibraryTest, GeneratedTexturesComeFirstAndAreMadeOnce) {
    WritePicture("Icons/Red.png");
    int calls = 0;
    TextureLibrary::Register("Icons/Red", Solid(&calls, Color::green()));
    auto first = TextureLibrary::Load("Icons/Red");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name(), "made");
    EXPECT_EQ(first->GetPixel(0, 0), Color::green());
    EXPECT_EQ(TextureLibrary::Load("Icons/Red"), first);
    EXPECT_EQ(calls, 1);

    // Replacing the factory makes a new texture; removing it falls back to the file.
    TextureLibrary::Register("Icons/Red", Solid(&calls, Color::blue()));
    // `first` still holds the green texture here, so blue shows that registering again stops the
    // old one being shared.
    EXPECT_EQ(TextureLibrary::Load("Icons/Red")->GetPixel(0, 0), Color::blue());
    TextureLibrary::Unregister("Icons/Red");
    EXPECT_EQ(TextureLibrary::Load("Icons/Red")->name(), "Red");

    // A factory that makes nothing falls back to the file too.
    TextureLibrary::Register("Icons/Red", [] { return std::shared_ptr<Texture>(); });
    EXPECT_EQ(TextureLibrary::Load("Icons/Red")->name(), "Red");
}

TEST_F(TextureLibraryTest, FilesDecodeFromTheResourcesFolderAndBadOnesGiveNull) {
    WritePicture("Icons/Red.png");
    WritePicture("Icons/Photo.jpg"); // the decoder goes by the bytes, not the name
    std::ofstream(content / "Resources" / "Icons" / "Broken.png") << "not a picture";
    // This file really exists, so a null for "Icons/../Outside" below means the parent step was
    // refused, not that nothing was found.
    WritePicture("Outside.png");

    auto red = TextureLibrary::Load("Icons/Red");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->name(), "Red");
    EXPECT_EQ(red->width(), 2);
    EXPECT_EQ(red->height(), 1);
    EXPECT_EQ(red->GetPixel(0, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(red->GetPixel(1, 0), Color(0, 0, 1, 1));
    EXPECT_EQ(TextureLibrary::Load("Icons/Red"), red); // shared while held
    ASSERT_TRUE(TextureLibrary::Load("Icons/Photo"));
    EXPECT_EQ(TextureLibrary::Load("Icons/Photo")->name(), "Photo");

    for (const char* bad : {"Icons/Missing", "Icons/Broken", "", "Icons/../Outside", "/etc/passwd", "Icons/Red.png"})
        EXPECT_FALSE(TextureLibrary::Load(bad)) << bad;
}

TEST_F(TextureLibraryTest, AsyncLoadsCompleteAtTheStartOfTheNextFrame) {
    WritePicture("Icons/Red.png");
    auto found = TextureLibrary::LoadAsync("Icons/Red");
    auto missing = TextureLibrary::LoadAsync("Icons/Missing");
    EXPECT_FALSE(found->isDone());
    EXPECT_FALSE(TextureLibrary::Load("Icons/Missing"));

    // Done before the frame's Update runs.
    bool doneAtUpdate = false;
    // Update dereferences both pointers unchecked, so they must be set before the first StepFrame.
    struct Probe : Component {
        std::shared_ptr<TextureLoadOperation> op;
        bool* seen = nullptr;
        void Update() override { *seen = op->isDone(); }
    };
    GameObject* probeGo = GameObject::Create("Probe");
    auto* probe = probeGo->AddComponent<Probe>();
    probe->op = found;
    probe->seen = &doneAtUpdate;
    Engine::StepFrame();
    EXPECT_TRUE(doneAtUpdate);
    EXPECT_TRUE(found->isDone());
    ASSERT_TRUE(found->asset);
    EXPECT_EQ(found->asset->name(), "Red");
    // A failed load also completes, with a null asset; waiting on isDone alone therefore ends in
    // both cases.
    EXPECT_TRUE(missing->isDone());
    EXPECT_FALSE(missing->asset);

    // Asked for during a frame: delivered in the next one, not the same.
    auto* requester = GameObject::Create("Requester")->AddComponent<Requester>();
    Engine::StepFrame(); // its first Update asks
    ASSERT_TRUE(requester->op);
    EXPECT_FALSE(requester->op->isDone());
    Engine::StepFrame();
    EXPECT_TRUE(requester->op->isDone());
    EXPECT_EQ(requester->op->asset, TextureLibrary::Load("Icons/Red"));
}
