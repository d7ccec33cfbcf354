/*
 * Builds the tutorial's dialogs and pictures in code from plain coloured shapes, and registers
 * them by name. Each lesson builder calls LessonBase for the common parts, adds its own bubbles,
 * hands the created objects to the lesson's fields, and finishes with TapArea. Register ties the
 * builders to the dialog names and fills the picture pool.
 */
#include "racelobby/tutorial/TutorialTemplates.h"

#include <algorithm>

#include "app/dialog/DialogRegistry.h"
#include "app/popup/PopupLayout.h"
#include "app/tutorial/TutorialTouchPopup.h"
#include "platform/pool/Pools.h"
#include "platform/ui/PlaceholderArt.h"
#include "racelobby/tutorial/TutoriaNpcType1Popup.h"
#include "racelobby/tutorial/TutoriaNpcType2Popup.h"
#include "racelobby/tutorial/TutoriaNpcType3Popup.h"
#include "racelobby/tutorial/TutorialGoal.h"
#include "racelobby/tutorial/TutorialSkipButton.h"

using namespace drift;

namespace {

const Color kGuide(0.16f, 0.55f, 0.62f, 1);
const Color kRival(0.72f, 0.22f, 0.2f, 1);
const Color kBubble(0.97f, 0.97f, 0.94f, 0.96f);
const Color kInk(0.12f, 0.12f, 0.14f, 1);

// A panel that ignores touches, so decoration does not take a tap.
Image* Decor(const std::string& name, Transform& parent, Vector2 pos, Vector2 size, Color color) {
    Image* image = PopupLayout::Panel(name, parent, pos, size, color);
    image->raycastTarget = false;
    return image;
}

// A character: a tall coloured shape with its name.
GameObject* Character(const std::string& name, Transform& parent, Vector2 pos, Color color, const std::string& label) {
    Image* body = Decor(name, parent, pos, {300, 400}, color);
    // The head is the body colour brightened by 1.2, each channel capped at 1: the guide's 0.55
    // green becomes 0.66.
    Decor("Head", body->gameObject()->transform(), {0, 140}, {150, 150}, Color(std::min(1.0f, color.r * 1.2f), std::min(1.0f, color.g * 1.2f), std::min(1.0f, color.b * 1.2f), 1));
    PopupLayout::Label("Name", body->gameObject()->transform(), {0, -150}, {300, 60}, 36, Color::white())->text = label;
    return body->gameObject();
}

// A speech bubble with its text and the continue arrow in the lower right corner.
struct Bubble {
    GameObject* bg;
    Text* text;
    GameObject* arrow;
};
// Positions inside the bubble are worked out from `size`, so the same code serves all the lessons'
// bubble sizes.
Bubble MakeBubble(const std::string& name, Transform& parent, Vector2 pos, Vector2 size) {
    Image* bg = Decor(name, parent, pos, size, kBubble);
    // The text area is 60 smaller than the bubble each way: 1000 x 240 leaves 940 x 180.
    Text* text = PopupLayout::Label("Text", bg->gameObject()->transform(), {0, 10}, {size.x - 60, size.y - 60}, 40, kInk);
    text->alignment = TextAnchor::MiddleLeft;
    // For a 1000 x 240 bubble the holder sits at (450, -90), near the lower right corner.
    GameObject* arrowRoot = PopupLayout::Rect("Continue", bg->gameObject()->transform(), {size.x / 2 - 50, -size.y / 2 + 30}, {40, 40});
    Image* arrow = Decor("Arrow", arrowRoot->transform(), {0, 0}, {32, 32}, kGuide);
    // The inner image is returned, not its holder, so moving the arrow starts from local zero and
    // leaves the corner position alone.
    return {bg->gameObject(), text, arrow->gameObject()};
}

// What every lesson has: the dim backdrop, the guide's sliding rectangle with the guide, and
// (added last, on top) the full-screen tap area.
template <class Lesson>
Lesson* LessonBase(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    // `Lesson` has to derive from TutoriaNpcType1Popup, since the shared fields are filled here.
    auto* lesson = root.AddComponent<Lesson>();
    lesson->SetDialogType(KelDialog::Type::Popup);
    lesson->_typewriter = root.AddComponent<TextTypewriter>();
    PopupLayout::Tint("Dim", root.transform(), Color(0, 0, 0, 0.3f))->raycastTarget = false;
    GameObject* npc = GameObject::CreateUI("NPC", &root.transform());
    RectTransform* rt = npc->rectTransform();
    // Its bottom edge stands on the bottom bar (y 0 is the bar's top in the lesson's layout).
    rt->anchorMin = rt->anchorMax = Vector2(0, 140.0f / 1080);
    // With the pivot in the lower left corner, `anchoredPosition` places that corner, so x 0 lines
    // the strip up with the parent's left edge.
    rt->pivot = Vector2(0, 0);
    rt->sizeDelta = Vector2(1920, 460);
    // Starts at the hidden end of the slide, 700 left of its resting place.
    rt->anchoredPosition = Vector2(TutoriaNpcType1Popup::NpcHiddenX, 0);
    lesson->_rtNPC = npc;
    lesson->_goLeftNpc = Character("LeftNpc", npc->transform(), {-760, -20}, kGuide, "Guide");
    return lesson;
}

// Call this after everything else is added: later siblings lie on top, and the tap area has to
// cover the whole lesson.
template <class Lesson>
void TapArea(GameObject& root, Lesson* lesson) {
    Image* tap = PopupLayout::Tint("TapArea", root.transform(), Color(0, 0, 0, 0.01f));
    // OnClickSkip belongs to the base form, so the cast gives the receiver the same class as the
    // member pointer. The virtual calls made from there still reach the derived lesson.
    tap->gameObject()->AddComponent<Button>()->onClick.Add(static_cast<TutoriaNpcType1Popup*>(lesson),
                                                           &TutoriaNpcType1Popup::OnClickSkip);
}

void BuildType1(GameObject& root) {
    auto* lesson = LessonBase<TutoriaNpcType1Popup>(root);
    // A child of the guide's rectangle, so the bubble slides in together with the guide.
    Bubble bubble = MakeBubble("MessageBG", lesson->_rtNPC->transform(), {-80, 40}, {1000, 240});
    lesson->_goMessageBG = bubble.bg;
    lesson->_textMessage = bubble.text;
    lesson->_rtContinue = bubble.arrow;
    TapArea(root, lesson);
}

void BuildType3(GameObject& root) {
    auto* lesson = LessonBase<TutoriaNpcType3Popup>(root);
    Bubble bubble = MakeBubble("MessageBG", lesson->_rtNPC->transform(), {-80, 40}, {1000, 240});
    lesson->_goMessageBG = bubble.bg;
    lesson->_textMessage = bubble.text;
    lesson->_rtContinue = bubble.arrow;
    // A child of the root, so the frame stays in place while the guide slides.
    Image* frame = Decor("Lecture", root.transform(), {0, 250}, {900, 460}, Color(0.1f, 0.1f, 0.14f, 0.95f));
    lesson->_goLecture = frame->gameObject();
    // The 860 x 420 holder leaves 20 on every side of the 900 x 460 frame, and the 820 x 400
    // pictures fit inside it.
    lesson->_rootLecture = PopupLayout::Rect("RootLecture", frame->gameObject()->transform(), {0, 0}, {860, 420});
    TapArea(root, lesson);
}

// The base form's own bubble and text fields stay unset here; this lesson's overrides work with
// the two speaker pairs instead.
void BuildType2(GameObject& root) {
    auto* lesson = LessonBase<TutoriaNpcType2Popup>(root);
    Bubble guide = MakeBubble("MessageBGQuenna", lesson->_rtNPC->transform(), {-180, 60}, {800, 220});
    lesson->_goMessageBGQuenna = guide.bg;
    lesson->_textMessageQuenna = guide.text;
    // A lesson has a single arrow field. The guide's arrow takes it, and the rival's is switched
    // off below because nothing would drive it.
    lesson->_rtContinue = guide.arrow;
    // The rival and its bubble hang on the root, so they do not move with the guide's slide.
    lesson->_goRightRival = Character("RightRival", root.transform(), {760, -180}, kRival, "Rival");
    Bubble rival = MakeBubble("MessageBGRival", root.transform(), {250, 80}, {760, 200});
    rival.arrow->SetActive(false);
    lesson->_goMessageBGRival = rival.bg;
    lesson->_textMessageRival = rival.text;
    TapArea(root, lesson);
}

} // namespace

// Each class has its own static Build, which hides the base's; registering by class name therefore
// picks the matching layout.
void TutoriaNpcType1Popup::Build(GameObject& root) { BuildType1(root); }
void TutoriaNpcType2Popup::Build(GameObject& root) { BuildType2(root); }
void TutoriaNpcType3Popup::Build(GameObject& root) { BuildType3(root); }

const std::vector<std::string>& TutorialTemplates::LectureNames() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<std::string> names = {
        "Lecture_RaceLobby_1_1_Controll",       "Lecture_RaceLobby_1_2_SuperBoost1",
        "Lecture_RaceLobby_1_3_FirstRacing_Waiting", "Lecture_RaceLobby_1_4_1_RivalRacing1",
        "Lecture_RaceLobby_1_5_WaitFor_Race",
    };
    return names;
}

void TutorialTemplates::AddLecture(const std::string& name) {
    // The name is captured by value because the pool may run this builder after the caller's
    // string is gone.
    Pools::Create(LecturePool)->AddItem(name, [name](GameObject& root) {
        RectTransform& rt = root.EnsureRectTransform();
        rt.sizeDelta = Vector2(820, 400);
        Image* picture = root.AddComponent<Image>();
        picture->color = PlaceholderArt::ColorFor(name);
        picture->raycastTarget = false;
        PopupLayout::Label("Caption", root.transform(), {0, 0}, {820, 80}, 34, Color::white())->text = name;
    }, true);
}

void TutorialTemplates::Register() {
    DialogRegistry::Register(TutoriaNpcType1Popup::DialogName, &TutoriaNpcType1Popup::Build);
    DialogRegistry::Register(TutoriaNpcType2Popup::DialogName, &TutoriaNpcType2Popup::Build);
    DialogRegistry::Register(TutoriaNpcType3Popup::DialogName, &TutoriaNpcType3Popup::Build);
    TutorialTouchPopup::RegisterTemplate();
    TutorialSkipButton::RegisterTemplate();
    // The pictures go in before the goal counter, whose registration then finds the shared pool
    // already there.
    for (const std::string& name : LectureNames()) AddLecture(name);
    TutorialGoal::RegisterTemplate();
}
