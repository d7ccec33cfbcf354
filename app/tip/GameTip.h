#pragma once
#include <string>
#include <vector>

#include "backend/data/data_GameTip.h"
#include "platform/core/Core.h"
#include "platform/ui/Text.h"

// A small banner on the overlay canvas that slides up from the bottom edge,
// shows one garage hint for a few seconds and slides away. Shown while the
// versus cover of a race start is up; reset whenever the lobby or the garage
// is entered or left.
class GameTip : public drift::Component {
public:
    drift::Ref<drift::GameObject> _goGameTip; // the banner, shown and hidden
    drift::Ref<drift::GameObject> _rtGameTip; // the object whose rectangle moves up and down
    drift::Ref<drift::Text> _textTip;
    drift::RoutineHandle _IEActive;

    static constexpr float TIME_FOR_VS = 5.0f;    // a random hint
    static constexpr float TIME_FOR_OTHER = 3.0f; // a hint asked for by id
    float _tipTime = TIME_FOR_OTHER;
    static constexpr const char* CONTENTS_GARAGE = "Garage";

    static constexpr float HIDDEN_Y = -150.0f;
    static constexpr float SHOWN_Y = 0.0f;

    // Banner at the hidden position, hidden.
    void Init();
    // Ends any showing, then as Init.
    void Hide();
    // Shows hint `id`, or a random garage hint for 0. An id no garage hint has
    // ends the running showing and shows nothing new.
    void ShowGameTip(int id);

    // The rows that can be shown: those whose alias contains "Garage", in table order.
    static std::vector<data_GameTip> GarageTips();

    // Builds the banner under `parent` and wires a GameTip on `owner` to it.
    static GameTip* Build(drift::GameObject& owner, drift::Transform& parent);

private:
    drift::Routine IEActive();
    drift::RectTransform* BannerRect() const;
    void PlaceHidden();
};
