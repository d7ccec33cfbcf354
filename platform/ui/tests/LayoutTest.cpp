/*
 * Tests the path from a tree of rectangles to what the renderer receives. Some tests check
 * UILayout's screen rectangles, others the measuring of text, the draw list built from images and
 * texts, and the placeholder pictures used where no art exists. The last one runs whole frames
 * with an attached renderer. Expected values are worked out by hand from a 1920 x 1080 screen
 * unless a test overrides it.
 */
#include "UITestFixture.h"

using namespace drift;

TEST_F(UITest, NestedStretchedAndPointAnchorsLayOutLikeTheCanvasRect) {
    Canvas* canvas = MakeCanvas("Canvas");
    // A panel stretched with margins, a bar stretched horizontally along its top,
    // and a point-anchored icon in the bar's right end with a pivot at its corner.
    RectTransform* panel = GameObject::CreateUI("Panel", &canvas->transform())->rectTransform();
    // With the anchors at opposite corners, sizeDelta is added to the parent's size: 1920 - 200 =
    // 1720 and 1080 - 100 = 980. The position then shifts the left edge from 100 to 110.
    panel->anchorMin = {0, 0};
    panel->anchorMax = {1, 1};
    panel->sizeDelta = {-200, -100}; // 100 / 50 margins each side
    panel->anchoredPosition = {10, 0};
    RectTransform* bar = GameObject::CreateUI("Bar", panel)->rectTransform();
    // Both anchors lie on the panel's top edge at 50 + 980 = 1030. The pivot is at the bar's top,
    // so it hangs down 120 to y = 910.
    bar->anchorMin = {0, 1};
    bar->anchorMax = {1, 1};
    bar->pivot = {0.5f, 1};
    bar->sizeDelta = {0, 120};
    RectTransform* icon = GameObject::CreateUI("Icon", bar)->rectTransform();
    icon->anchorMin = icon->anchorMax = {1, 0.5f};
    icon->pivot = {1, 0.5f};
    icon->anchoredPosition = {-20, 0};
    icon->sizeDelta = {64, 64};
    // Scaling works around the pivot, so the right edge stays at 110 + 1720 - 20 = 1810 while the
    // size shrinks from 64 to 32.
    icon->SetLocalScale({0.5f, 0.5f, 1});

    auto passes = UILayout::Compute();
    ASSERT_EQ(passes.size(), 1u);
    struct Case { const RectTransform* rt; Rect want; };
    const Case cases[] = {
        {canvas->rectTransform(), {0, 0, 1920, 1080}},
        {panel, {110, 50, 1720, 980}},
        {bar, {110, 910, 1720, 120}},
        {icon, {110 + 1720 - 20 - 32, 910 + 60 - 16, 32, 32}},
    };
    for (const Case& c : cases) {
        const UINode* n = UILayout::FindNode(passes, c.rt->gameObject());
        // FindNode gives null for an object that was not laid out, so this must stop the test
        // before the node is read.
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->rect, c.want) << c.rt->gameObject()->name();
        // The same rectangle as the core's canvas-space rect, moved to the screen.
        Rect cr = c.rt->CanvasRect();
        // CanvasRect counts from the canvas centre and the node from the screen's bottom left,
        // hence half the screen size is added.
        EXPECT_NEAR(cr.x + 960, c.want.x, 1e-3f);
        EXPECT_NEAR(cr.y + 540, c.want.y, 1e-3f);
        EXPECT_NEAR(cr.width, c.want.width, 1e-3f);
    }
}

TEST_F(UITest, CanvasScalesTheReferenceResolutionToTheScreen) {
    // Set before the canvas is made and laid out, so that both use the smaller screen.
    Canvas::SetScreenSizeOverride({1280, 720});
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* box = MakeRect("Box", &canvas->transform(), {300, 0}, {200, 100});
    auto passes = UILayout::Compute();
    EXPECT_NEAR(canvas->scaleFactor(), 2.0f / 3.0f, 1e-5f);
    // The canvas keeps its reference size in local units; only the conversion to pixels changes.
    EXPECT_EQ(canvas->rectTransform()->rect().size(), (Vector2{1920, 1080}));
    const UINode* n = UILayout::FindNode(passes, box->gameObject());
    // The box is centred at 300 and 200 wide, so its left edge is 200 units right of the centre:
    // 640 + 133.3 = 773.3 pixels.
    EXPECT_NEAR(n->rect.x, 640 + (300 - 100) * 2.0f / 3.0f, 1e-3f);
    EXPECT_NEAR(n->rect.width, 200 * 2.0f / 3.0f, 1e-3f);
}

TEST_F(UITest, InactiveObjectsAndNonRectChildrenAreLeftOut) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* off = MakeRect("Off", &canvas->transform(), {0, 0}, {10, 10});
    MakeRect("Child", off, {0, 0}, {10, 10});
    GameObject::Create("Plain", &canvas->transform());
    off->gameObject()->SetActive(false);
    auto passes = UILayout::Compute();
    // Only the canvas itself remains. The child is not switched off, but it goes with its inactive
    // parent, and the plain object has no rectangle.
    EXPECT_EQ(passes[0].nodes.size(), 1u);
}

TEST_F(UITest, TextMeasuresWrapsAndParsesRichTags) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* rt = MakeRect("Label", &canvas->transform(), {0, 0}, {100, 100});
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->fontSize = 20; // fixed metrics: 10 wide, 20 high per character
    t->text = "<color=#FF000080>red</color> <b>bold</b> <size=40>big</size>";
    auto runs = t->Runs();
    // The spaces between the tagged words form runs of their own, which is why bold is run 2 and
    // the big word run 4.
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, "red");
    // The tag's last two hex digits are the alpha: 80 is 128 of 255.
    EXPECT_NEAR(runs[0].color.a, 128 / 255.0f, 1e-6f);
    EXPECT_TRUE(runs[2].bold);
    EXPECT_EQ(runs[4].fontSize, 40.0f);
    EXPECT_EQ(RichText::Strip(t->text), "red bold big");
    // Tags take no width. The sum is 30 + 10 + 40 + 10 + 60 = 150, with the last word counted at
    // double size.
    EXPECT_FLOAT_EQ(t->preferredWidth(), 3 * 10 + 10 + 4 * 10 + 10 + 3 * 20);
    // "red bold big" wrapped at 100: "red bold" (80) / "big" (60 wide, 40 high).
    EXPECT_FLOAT_EQ(t->preferredHeight(), 20 + 40);
    // Unknown or unbalanced tags show as written.
    t->text = "a<x>b</b>";
    EXPECT_EQ(RichText::Strip(t->text), "a<x>b</b>");
    t->supportRichText = false;
    t->text = "<b>x</b>";
    // With rich text off the tags are ordinary characters, eight in all.
    EXPECT_FLOAT_EQ(t->preferredWidth(), 8 * 10);
    // Korean is measured per character (double width in the fixed metric).
    t->text = "확인";
    EXPECT_FLOAT_EQ(t->preferredWidth(), 2 * 20);
}

TEST_F(UITest, DrawListCarriesImagesTextsGroupAlphaAndClipsInSortOrder) {
    Canvas* back = MakeCanvas("Back", 0);
    Canvas* front = MakeCanvas("Front", 5);
    RectTransform* view = MakeRect("View", &back->transform(), {0, 0}, {400, 200});
    view->gameObject()->AddComponent<RectMask2D>();
    // The group sits on the mask's object, so it affects the icon below it but not the label on
    // the other canvas.
    view->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    RectTransform* iconRt = MakeRect("Icon", view, {0, 0}, {64, 64});
    auto* img = iconRt->gameObject()->AddComponent<Image>();
    img->SetSprite("Icon", "icon_gold");
    img->type = ImageType::Filled;
    img->fillMethod = FillMethod::Horizontal;
    img->fillAmount = 0.25f;
    img->SetGreyscale(true);
    // Replaces the 64 x 64 given above by the sprite's own size, so it has to come after
    // SetSprite.
    img->SetNativeSize();
    auto* label = MakeRect("Label", &front->transform(), {0, 0}, {300, 50})->gameObject()->AddComponent<Text>();
    label->text = "Hi";
    label->alignment = TextAnchor::MiddleCenter;
    label->fontSize = 20;

    UIDrawList list = UIDraw::Build();
    ASSERT_EQ(list.canvases.size(), 2u);
    EXPECT_EQ(list.canvases[0].canvas, back);
    EXPECT_EQ(list.canvases[1].canvas, front);
    const UIDrawItem* icon = list.FindBySource(iconRt->gameObject());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->sprite->name(), "icon_gold");
    EXPECT_EQ(icon->rect.size(), (Vector2{128, 128})); // native size of a placeholder
    EXPECT_TRUE(icon->clipped);
    // The clip is the mask's full rectangle, not its overlap with the icon: 960 - 200 = 760 and
    // 540 - 100 = 440.
    EXPECT_EQ(icon->clip, (Rect{760, 440, 400, 200}));
    // The item's colour already includes the group: 1 times 0.5.
    EXPECT_EQ(icon->color.a, 0.5f);
    EXPECT_TRUE(icon->greyscale);
    EXPECT_EQ(icon->fillAmount, 0.25f);
    const UIDrawItem* text = list.FindBySource(label->gameObject());
    ASSERT_EQ(text->lines.size(), 1u);
    EXPECT_EQ(text->lines[0].origin, (Vector2{960 - 10, 540 + 10})); // centred line, top edge
}

TEST_F(UITest, PlaceholderSpritesAreDeterministicAndUnknownNamesStillDraw) {
    SpriteAtlas::Declare("Car", {"car_001"}, {64, 32});
    auto a = SpriteAtlas::Get("Car")->GetSprite("car_001");
    auto b = SpriteAtlas::Get("Car")->GetSprite("car_999"); // not declared: placeholder too
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->size(), (Vector2{64, 32}));
    // Four bytes for each pixel.
    EXPECT_EQ(a->Pixels().size(), 64u * 32u * 4u);
    EXPECT_EQ(SpriteAtlas::Get("Car")->GetSprite("car_999"), b); // same sprite object, logged once
    std::vector<uint8_t> first = a->Pixels();
    // Dropping the atlas forces the picture to be made again, so equal bytes show that it depends
    // on the declaration and not on earlier calls.
    SpriteAtlas::Reset();
    SpriteAtlas::Declare("Car", {"car_001"}, {64, 32});
    EXPECT_EQ(SpriteAtlas::Get("Car")->GetSprite("car_001")->Pixels(), first);
    EXPECT_NE(PlaceholderArt::ColorFor("car_001"), PlaceholderArt::ColorFor("car_002"));
    // Real art replaces the placeholder under the same name and object.
    auto real = SpriteAtlas::Get("Car")->AddSprite("car_001", {2, 1}, [] { return std::vector<uint8_t>(8, 7); });
    EXPECT_FALSE(real->isPlaceholder());
    EXPECT_EQ(SpriteAtlas::Get("Car")->GetSprite("car_001")->Pixels(), std::vector<uint8_t>(8, 7));
}

TEST_F(UITest, PlaceholderFlagsAreStripedLabelledAndDeterministic) {
    const int w = 120, h = 80;
    auto kr = PlaceholderArt::GenerateFlag("KR", w, h);
    ASSERT_EQ(kr.size(), size_t(w) * h * 4);
    EXPECT_EQ(PlaceholderArt::GenerateFlag("KR", w, h), kr);
    EXPECT_NE(PlaceholderArt::GenerateFlag("US", w, h), kr);
    auto at = [&](const std::vector<uint8_t>& px, int x, int y) {
        // Rows are stored one after another, four bytes a pixel: at width 120, pixel (1, 2) starts
        // at byte (240 + 1) * 4 = 964.
        size_t i = (size_t(y) * w + x) * 4;
        return std::vector<uint8_t>(px.begin() + i, px.begin() + i + 4);
    };
    for (const char* code : {"KR", "US", "JP", "BR"}) {
        auto px = PlaceholderArt::GenerateFlag(code, w, h);
        // Opaque everywhere; stripes run edge to edge, across or down, and
        // neighbouring ones differ.
        for (size_t i = 3; i < px.size(); i += 4) ASSERT_EQ(px[i], 255) << code;
        // Equal colours at both ends of the first row mean the stripes run across; otherwise they
        // run down.
        const bool across = at(px, 0, 0) == at(px, w - 1, 0);
        // Samples are taken along an edge, clear of the lettering in the middle: row 40 + 13 = 53
        // here, or column 60 + 20 = 80 for stripes that run down.
        if (across) EXPECT_NE(at(px, 0, 0), at(px, 0, h / 2 + h / 6)) << code;
        else EXPECT_NE(at(px, 0, 0), at(px, w / 2 + w / 6, 0)) << code;
        // The code is written in white in the middle.
        bool ink = false;
        // Searches rows 26 to 52 and columns 30 to 89. Both loops test `ink`, so the search ends
        // at the first fully white pixel.
        for (int y = h / 3; y < 2 * h / 3 && !ink; ++y)
            for (int x = w / 4; x < 3 * w / 4 && !ink; ++x) ink = at(px, x, y) == std::vector<uint8_t>{255, 255, 255, 255};
        EXPECT_TRUE(ink) << code;
    }
}

namespace {
// Counts frames as well as keeping the last one, so a missed or doubled call shows.
struct Recorder : UIRenderer {
    int frames = 0;
    UIDrawList last;
    void Render(const UIDrawList& frame) override {
        ++frames;
        last = frame;
    }
};
} // namespace

TEST_F(UITest, AnAttachedRendererGetsEveryFrameWithTweenedColours) {
    auto rec = std::make_shared<Recorder>();
    UIDraw::Attach(rec);
    Canvas* canvas = MakeCanvas("Canvas");
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    RectTransform* rt = MakeRect("Flash", &canvas->transform(), {0, 0}, {100, 100});
    auto* img = rt->gameObject()->AddComponent<Image>();
    Tween::Fade(group, 0.5f, 0.5f).SetEase(Ease::Linear);
    Tween::Color(img, Color::red().WithAlpha(0.5f), 0.5f);
    // Thirty frames make up the half second of both tweens, so the values below are their end
    // values.
    Engine::StepFrames(30);
    EXPECT_EQ(rec->frames, 30);
    const UIDrawItem* item = rec->last.FindBySource(rt->gameObject());
    ASSERT_NE(item, nullptr);
    // The group's alpha is also reported separately, although the colour already contains it.
    EXPECT_EQ(item->groupAlpha, 0.5f);
    EXPECT_EQ(item->color, (Color{1, 0, 0, 0.25f})); // its own alpha times the group's
    UIDraw::Attach(nullptr);
    Engine::StepFrame();
    // The extra frame ran after detaching, so the count must not move.
    EXPECT_EQ(rec->frames, 30);
}
