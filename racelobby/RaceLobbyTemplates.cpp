/*
 * Builds the object trees of the race lobby in code: the page with its tabs and track map, the
 * containers and cells of the rally and story lists, and a simple text popup. Each builder adds a
 * component to an object, creates the children it works with and stores them in the component's
 * fields, then binds the buttons to its methods. Register hands the page and popup builders to the
 * dialog registry and the list builders to pools, while the cell builders are called directly with
 * a parent, an index and a size. The page builder creates the race component before the map and
 * the bottom buttons, because both are wired to it. The track table is read while the map is
 * built, so it must be filled by then.
 */
#include "racelobby/RaceLobbyTemplates.h"

#include <algorithm>
#include <string>

#include "app/data/DataTable.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/PopupLayout.h"
#include "platform/pool/Pools.h"
#include "racelobby/popup/RaceLobbyPopup.h"
#include "racelobby/report/RacingReportPopup.h"

using namespace drift;

namespace {
// Upper limit for the dots on the map. Tracks after the seventh in the table get none.
constexpr int kMaxDots = 7;

// Puts the toggle on the button's own object and returns the toggle, so callers never handle the
// button itself. The click is bound to the toggle here, and what a tab change does is left to the
// menu that receives it.
UIToggleButton* Tab(const std::string& name, Transform& parent, Vector2 pos, const std::string& label) {
    Button* button = PopupLayout::MakeButton(name, parent, pos, {300, 90}, Color(0.1f, 0.15f, 0.35f, 1), label);
    auto* tab = button->gameObject()->AddComponent<UIToggleButton>();
    // The toggle shares the image that MakeButton gave the button, so recolouring one recolours
    // the other.
    tab->_ImageBG = button->gameObject()->GetComponent<Image>();
    GameObject* mark = PopupLayout::Rect("Selection", button->gameObject()->transform(), {0, -40}, {280, 8});
    mark->AddComponent<Image>()->color = Color(1, 0.8f, 0.2f, 1);
    tab->_goSelection = mark;
    button->onClick.Add(tab, &UIToggleButton::OnClickItem);
    return tab;
}

// Fills the world component from the inside out and stores it in the race component. The dots, the
// track selection and the player icon all hang under Contents and so move with it.
void BuildWorld(RaceLobbyRace& race, Transform& parent) {
    GameObject* map = PopupLayout::Rect("RaceLobbyWorld", parent, {0, 60}, {1400, 700});
    auto* world = map->AddComponent<RaceLobbyWorld>();
    race._raceworld = world;
    GameObject* contents = PopupLayout::Rect("Contents", map->transform(), {0, 0}, {1400, 700});
    contents->AddComponent<Image>()->color = Color(0.05f, 0.1f, 0.2f, 0.8f);
    world->_rtContents = contents;
    // With 12 tracks this gives 7, with 3 it gives 3, and with an empty table 0, so the loop makes
    // no dots. The size is cast because both values must be int.
    const int tracks = std::min<int>(kMaxDots, static_cast<int>(DataTable::Instance()->data.trackInfoList.size()));
    for (int i = 0; i < tracks; ++i) {
        // Placeholder places: around an ellipse.
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(std::max(1, tracks));
        // With four tracks the angles are quarter turns, so the dots land at (500, 0), (0, 230),
        // (-500, 0) and (0, -230), relative to Contents.
        GameObject* dot = PopupLayout::Rect("Dot" + std::to_string(i), contents->transform(),
                                            {std::cos(a) * 500, std::sin(a) * 230}, {60, 60});
        auto* d = dot->AddComponent<RaceLobbyWorldDot>();
        d->_imgDot = dot->AddComponent<Image>();
        GameObject* shape = PopupLayout::Rect("Track", dot->transform(), {0, 50}, {120, 60});
        d->_imgTrack = shape->AddComponent<Image>();
        // If the table returns no track for this index, the dot is still created and keeps its
        // default name.
        if (const data_TrackInfo* t = DataTable::Instance()->GetTrack(i)) d->_trackName = t->trackName;
        // Dots are added in table order, so a dot's place in this list equals its track index.
        // Skipping or sorting dots here would break that match.
        world->_goDotList.push_back(d);
    }
    GameObject* selectGo = PopupLayout::Rect("SelectTrack", contents->transform(), {0, 0}, {1400, 700});
    auto* select = selectGo->AddComponent<RaceLobbySelectTrack>();
    world->_raceLobbySelectTrack = select;
    GameObject* cross = PopupLayout::Rect("CrossHair", selectGo->transform(), {0, 0}, {200, 200});
    GameObject* ver = PopupLayout::Rect("Ver", cross->transform(), {0, 0}, {6, 200});
    GameObject* hor = PopupLayout::Rect("Hor", cross->transform(), {0, 0}, {200, 6});
    select->_imageCrossVer = ver->AddComponent<Image>();
    select->_imageCrossHor = hor->AddComponent<Image>();
    select->_rtCrossHair = cross;
    // The cross hair starts hidden, as does the track card below. Each is switched off as a whole,
    // so its children need no switching of their own.
    cross->SetActive(false);
    GameObject* glow = PopupLayout::Rect("GlowDot", selectGo->transform(), {0, 0}, {90, 90});
    glow->AddComponent<Image>()->color = Color(1, 0.9f, 0.4f, 0.6f);
    select->_rtGlowDot = glow;
    // One object fills both fields, so moving it through one and switching it through the other
    // act on the same glow.
    select->_particleGlowDot = glow;
    GameObject* card = PopupLayout::Rect("ShowTrack", selectGo->transform(), {100, 0}, {520, 360});
    card->AddComponent<Image>()->color = Color(0.1f, 0.1f, 0.1f, 0.95f);
    GameObject* picture = PopupLayout::Rect("Picture", card->transform(), {0, 30}, {480, 240});
    select->_imageShowTrack = picture->AddComponent<Image>();
    select->_textTrackName = PopupLayout::Label("TrackName", card->transform(), {0, -140}, {480, 60}, 36, Color::white());
    select->_rtShowTrack = card;
    card->SetActive(false);
    // The component sits on the outer object and the visible marker is a child, so switching the
    // marker off leaves the component's object active.
    GameObject* iconGo = PopupLayout::Rect("PlayerIcon", contents->transform(), {-450, 0}, {120, 120});
    auto* icon = iconGo->AddComponent<RaceLobbyPlayerIcon>();
    GameObject* marker = PopupLayout::Rect("Icon", iconGo->transform(), {0, 0}, {120, 120});
    marker->AddComponent<Image>()->color = Color(0.3f, 0.8f, 1, 1);
    icon->_goPlayerIcon = marker;
    world->_playerIcon = icon;
    // Both labels belong to the map and not to Contents, so they stay in place when Contents is
    // moved or scaled.
    world->_textStatus = PopupLayout::Label("Status", map->transform(), {0, -300}, {900, 60}, 40, Color::white());
    world->_textElasedTime = PopupLayout::Label("Elapsed", map->transform(), {0, -350}, {900, 50}, 32, Color::white());
}

// Creates only the empty container. Cells are not made here but by BuildRallyCell, which places
// them in the parent it is given.
void BuildRallyList(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* list = root.AddComponent<RaceLobbyRaceList>();
    GameObject* content = PopupLayout::Rect("Content", root.transform(), {0, 0}, {1800, 700});
    list->_content = content;
}

// Has the same shape as the rally list, with its cells coming from BuildStoryCell.
void BuildStoryList(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* list = root.AddComponent<RaceLobbyTutorialStoryList>();
    GameObject* content = PopupLayout::Rect("Content", root.transform(), {0, 0}, {1800, 700});
    list->_content = content;
}

// Serves more than one dialog name, which works because nothing in it depends on the name: the
// text arrives through OnSet, and closing uses the object's own name.
void BuildPlaceholder(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<PlaceholderTextPopup>();
    popup->SetDialogType(KelDialog::Type::Popup);
    PopupLayout::Tint("Tint", root.transform(), Color(0, 0, 0, 0.6f));
    Image* panel = PopupLayout::Panel("Panel", root.transform(), {0, 0}, {900, 500}, Color(0.1f, 0.12f, 0.2f, 0.95f));
    popup->_text = PopupLayout::Label("Text", panel->gameObject()->transform(), {0, 60}, {800, 250}, 40, Color::white());
    Button* close = PopupLayout::MakeButton("Close", panel->gameObject()->transform(), {0, -170}, {400, 90},
                                            Color(0.25f, 0.4f, 0.7f, 1), "OK");
    close->onClick.Add(popup, &PlaceholderTextPopup::OnClickClose);
}
} // namespace

// Data that yields no string empties the label, so the text of an earlier show does not stay
// visible. Without a label the call does nothing.
void PlaceholderTextPopup::OnSet(const std::any& data) {
    if (Text* t = _text.Get()) {
        const std::string* text = DataAs<std::string>(data);
        t->text = text ? *text : "";
    }
}

void PlaceholderTextPopup::OnClickClose() {
    // Hides by the object's name, so that name must equal the one the dialog was registered and
    // shown under. This is what lets several dialogs share the class.
    KelDialogManager::Instance()->DoHideMe(gameObject()->name(), true);
}

// Cells stand side by side, size apart, and are 40 narrower than that, which leaves a gap. With
// size 900, index 2 sits at x 1800 and is 860 wide. The cover has a fixed width of 800, so a size
// below 840 would let it stick out. The caller gets the cell with its images and texts still to be
// filled.
RaceLobbyExRaceListItem* RaceLobbyTemplates::BuildRallyCell(Transform& parent, int index, float size) {
    GameObject* go = PopupLayout::Rect("RaceListItem" + std::to_string(index), parent,
                                       {static_cast<float>(index) * size, 0}, {size - 40, 640});
    go->AddComponent<Image>()->color = Color(0.12f, 0.14f, 0.25f, 1);
    auto* cell = go->AddComponent<RaceLobbyExRaceListItem>();
    Transform& t = go->transform();
    cell->_imageTrack = PopupLayout::Rect("Cover", t, {0, 120}, {800, 300})->AddComponent<Image>();
    cell->_imageMinimap = PopupLayout::Rect("Minimap", t, {300, 120}, {200, 200})->AddComponent<Image>();
    cell->_textTitle = PopupLayout::Label("Title", t, {0, -70}, {800, 60}, 40, Color::white());
    cell->_textLength = PopupLayout::Label("Length", t, {0, -130}, {800, 50}, 32, Color::white());
    // The buttons are bound to this cell, so a click acts on the cell's own data and needs no
    // index.
    PopupLayout::MakeButton("Race", t, {-200, -240}, {320, 90}, Color(0.2f, 0.6f, 0.3f, 1), "RALLY")
        ->onClick.Add(cell, &RaceLobbyExRaceListItem::OnClickGoRacing);
    PopupLayout::MakeButton("Practice", t, {170, -240}, {320, 90}, Color(0.3f, 0.3f, 0.4f, 1), "PRACTICE")
        ->onClick.Add(cell, &RaceLobbyExRaceListItem::OnClickGoPractice);
    PopupLayout::MakeButton("Reward", t, {360, 270}, {100, 70}, Color(0.6f, 0.5f, 0.2f, 1), "?")
        ->onClick.Add(cell, &RaceLobbyExRaceListItem::OnClickRallyInfoReward);
    return cell;
}

// Uses the same spacing as the rally cell: index times size for the place, size less 40 for the
// width.
RaceLobbyTutorialStoryListItem* RaceLobbyTemplates::BuildStoryCell(Transform& parent, int index, float size) {
    GameObject* go = PopupLayout::Rect("StoryListItem" + std::to_string(index), parent,
                                       {static_cast<float>(index) * size, 0}, {size - 40, 640});
    go->AddComponent<Image>()->color = Color(0.12f, 0.14f, 0.25f, 1);
    auto* cell = go->AddComponent<RaceLobbyTutorialStoryListItem>();
    Transform& t = go->transform();
    cell->_imageTrack = PopupLayout::Rect("Cover", t, {0, 120}, {800, 300})->AddComponent<Image>();
    cell->_textTitle = PopupLayout::Label("Title", t, {0, -70}, {800, 60}, 40, Color::white());
    cell->_textContents = PopupLayout::Label("Contents", t, {0, -130}, {800, 50}, 32, Color::white());
    // The caption is left empty because the cell has its own label on top, kept in _textRacing,
    // whose text can then be changed later.
    Button* race = PopupLayout::MakeButton("Race", t, {0, -240}, {400, 90}, Color(0.2f, 0.6f, 0.3f, 1), "");
    race->onClick.Add(cell, &RaceLobbyTutorialStoryListItem::OnClickRace);
    // This is the button's own background, so the cell can alter the look of the button without
    // holding the button.
    cell->_imageButton = race->gameObject()->GetComponent<Image>();
    cell->_textRacing = PopupLayout::Label("Racing", race->gameObject()->transform(), {0, 0}, {380, 80}, 36, Color::white());
    cell->_textRacing->text = "RACE";
    // A child of the cell and not of the button, so it can be switched without touching the
    // button.
    GameObject* hand = PopupLayout::Rect("Hand", t, {200, -260}, {100, 100});
    hand->AddComponent<Image>()->color = Color(1, 0.9f, 0.6f, 1);
    cell->_goHandEffect = hand;
    return cell;
}

// Expects a fresh root, since it adds the popup component and all children without looking for
// existing ones. Menu, submenus and map are created here and joined only through the fields set
// below.
void RaceLobbyTemplates::BuildRaceLobbyPopup(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<RaceLobbyPopup>();
    popup->SetDialogType(KelDialog::Type::PageRaceLobby);
    PopupLayout::Tint("Background", root.transform(), Color(0.03f, 0.05f, 0.1f, 1));

    GameObject* menuGo = PopupLayout::Rect("MainMenu", root.transform(), {-500, 380}, {1800, 110});
    auto* menu = menuGo->AddComponent<RaceLobbyMenu>();
    popup->_rtMainMenu = menuGo;
    popup->_raceLobbyMenu = menu;
    Transform& m = menuGo->transform();
    // Race, rally and story each get a root around their tab, so a whole mode can be switched off
    // in the menu. The grand prix and boost tabs sit directly on the bar and are not affected by
    // that.
    GameObject* raceMode = PopupLayout::Rect("RaceMode", m, {-600, 0}, {300, 100});
    GameObject* rallyMode = PopupLayout::Rect("RallyMode", m, {300, 0}, {300, 100});
    GameObject* storyMode = PopupLayout::Rect("StoryMode", m, {660, 0}, {300, 100});
    menu->_goRaceMode = raceMode;
    menu->_goRallyMode = rallyMode;
    menu->_goStoryMode = storyMode;
    menu->_toggleRace = Tab("TabRace", raceMode->transform(), {0, 0}, "RACE");
    menu->_toggleGrandprix = Tab("TabGrandprix", m, {-300, 0}, "GRAND PRIX");
    menu->_toggleBoost = Tab("TabBoost", m, {0, 0}, "BOOST");
    menu->_toggleRally = Tab("TabRally", rallyMode->transform(), {0, 0}, "RALLY");
    menu->_toggleStory = Tab("TabStory", storyMode->transform(), {0, 0}, "STORY");

    GameObject* storyRoot = PopupLayout::Rect("SubMenuStory", root.transform(), {0, -40}, {1800, 700});
    GameObject* raceRoot = PopupLayout::Rect("SubMenuRace", root.transform(), {0, -40}, {1800, 760});
    GameObject* rallyRoot = PopupLayout::Rect("SubMenuRally", root.transform(), {0, -40}, {1800, 700});
    popup->_rootSubMenuStory = storyRoot;
    popup->_rootSubMenuRace = raceRoot;
    popup->_rootSubMenuRally = rallyRoot;
    // Only the race submenu stays active, so the freshly built page shows the race map and the
    // submenus don't overlap.
    storyRoot->SetActive(false);
    rallyRoot->SetActive(false);

    // Must come before BuildWorld and the bottom buttons, which store their parts in this
    // component or bind clicks to it.
    auto* race = raceRoot->AddComponent<RaceLobbyRace>();
    popup->_raceLobyRace = race;
    BuildWorld(*race, raceRoot->transform());

    // The bar hangs on the page root although its main buttons call the race component. Switching
    // the race submenu off therefore does not hide it; the popup has to do that through this
    // field.
    GameObject* buttons = PopupLayout::Rect("BottomRaceButtons", root.transform(), {0, -600}, {1200, 140});
    popup->_rtBottomRaceButtons = buttons;
    Button* go = PopupLayout::MakeButton("ButtonRace", buttons->transform(), {250, 0}, {500, 120}, Color(0.8f, 0.3f, 0.1f, 1), "RACE");
    go->onClick.Add(race, &RaceLobbyRace::OnClickGoRace);
    race->_buttonRace = go;
    Button* tier = PopupLayout::MakeButton("ButtonTier", buttons->transform(), {-250, 0}, {400, 120}, Color(0.4f, 0.3f, 0.7f, 1), "TIER");
    tier->onClick.Add(race, &RaceLobbyRace::OnClickTierPopup);
    race->_buttonTier = tier;
    // Notice and gem start point are children of the tier button, so they follow it when the bar
    // moves.
    race->_rootButtonTierNotice = PopupLayout::Rect("TierNotice", tier->gameObject()->transform(), {180, 45}, {50, 50});
    // It has no image and only marks a position.
    race->_rtGemFrom = PopupLayout::Rect("GemFrom", tier->gameObject()->transform(), {0, 0}, {10, 10});
    Button* info = PopupLayout::MakeButton("ButtonTierInfo", buttons->transform(), {-520, 0}, {100, 100}, Color(0.3f, 0.3f, 0.4f, 1), "i");
    // The info and help buttons call the popup itself, unlike race and tier, which go to the race
    // component.
    info->onClick.Add(popup, &RaceLobbyPopup::OnClickTierInfo);
    Button* help = PopupLayout::MakeButton("ButtonHelp", root.transform(), {860, 470}, {100, 100}, Color(0.3f, 0.3f, 0.4f, 1), "?");
    help->onClick.Add(popup, &RaceLobbyPopup::OnClickHelp);
}

// Must run before any of these dialogs or list templates is asked for by name. Only the builder
// functions are passed on here; the page is not built by this call itself.
void RaceLobbyTemplates::Register() {
    DialogRegistry::Register(RaceLobbyPopup::DialogName, &RaceLobbyTemplates::BuildRaceLobbyPopup);
    // Both text dialogs use the same builder and differ only in name and in the text they are
    // shown with.
    DialogRegistry::Register("GameTipPopup", &BuildPlaceholder);
    DialogRegistry::Register("RallyInfoPopup", &BuildPlaceholder);
    RacingReportPopup::RegisterTemplates();
    // An existing pool is reused, so items that other code has put into it are kept. The pool is
    // created only when there is none yet, and the tutorial pool below follows the same rule.
    ObjectPool* lobby = Pools::Get("LobbyUI") ? Pools::Get("LobbyUI") : Pools::Create("LobbyUI");
    lobby->AddItem(RaceLobbyRaceList::TemplateName, &BuildRallyList, true);
    ObjectPool* tutorial = Pools::Get("TutorialUI") ? Pools::Get("TutorialUI") : Pools::Create("TutorialUI");
    tutorial->AddItem(RaceLobbyTutorialStoryList::TemplateName, &BuildStoryList, true);
}
