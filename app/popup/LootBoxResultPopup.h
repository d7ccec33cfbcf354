#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/dialog/KelDialog.h"
#include "app/store/LootBoxExPopup.h"
#include "platform/scene3d/Texture.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

class LootBoxListItem;

// The loot-box result dialog "LootBoxResultPopup" ("PopupCommon"): the items of a box revealed
// one after the other in result cells ("LootBoxListItem" of "CommonUI"), skippable; then the
// new-car showcase for the cars the player did not own (in the main lobby only), and the
// confirm button, which runs the caller's close action. Opened as a popup with a PopupData by
// the paid loot-box screen, the free box and the level-up reward box.
class LootBoxResultPopup : public KelDialog {
public:
    static constexpr const char* DialogName = "LootBoxResultPopup";
    static constexpr const char* DotExplosionItem = "FX_UI_DotExplosion";
    enum class PopupType : int { LootBox = 0, NonLootBox = 1 };

    // The caller's item list, held by reference: the caller keeps it alive while the dialog is
    // open, and the dialog never changes or clears it. Assign a named list (a temporary would
    // not outlive the assignment).
    class ItemList {
    public:
        ItemList() = default;
        ItemList(const std::vector<LootBoxExPopup::LootBoxItem>& items) : _items(&items) {}
        ItemList(std::vector<LootBoxExPopup::LootBoxItem>&&) = delete;
        ItemList& operator=(const std::vector<LootBoxExPopup::LootBoxItem>& items) {
            _items = &items;
            return *this;
        }
        ItemList& operator=(std::vector<LootBoxExPopup::LootBoxItem>&&) = delete;
        size_t size() const { return _items ? _items->size() : 0; }
        bool empty() const { return size() == 0; }
        const LootBoxExPopup::LootBoxItem& operator[](size_t i) const { return (*_items)[i]; }
        const LootBoxExPopup::LootBoxItem* begin() const { return _items ? _items->data() : nullptr; }
        const LootBoxExPopup::LootBoxItem* end() const { return _items ? _items->data() + _items->size() : nullptr; }
        const std::vector<LootBoxExPopup::LootBoxItem>* get() const { return _items; }

    private:
        const std::vector<LootBoxExPopup::LootBoxItem>* _items = nullptr;
    };

    struct PopupData {
        ItemList items;
        PopupType type = PopupType::LootBox;
        std::function<void()> closeNotify; // run when the player confirms the result
        PopupData() = default;
        PopupData(const std::vector<LootBoxExPopup::LootBoxItem>& list, PopupType popupType, std::function<void()> notify)
            : items(list), type(popupType), closeNotify(std::move(notify)) {}
        PopupData(const std::vector<LootBoxExPopup::LootBoxItem>& list, std::function<void()> notify)
            : items(list), closeNotify(std::move(notify)) {}
    };

    // The slot a single item goes to.
    int ONLY_ONE_POSITION = 2;
    std::vector<drift::Ref<drift::GameObject>> _parentItems;
    std::vector<drift::Ref<LootBoxListItem>> _spawnedItems;
    drift::Ref<drift::GameObject> _goButton;
    drift::Ref<drift::Text> _textTitle;
    PopupData _popupData;
    std::string _spawnPool = "CommonUI";
    bool _isAnimation = false;
    bool _showAnimation = true;
    std::vector<std::string> _newCarList;
    bool _isNewCar = false;

    void OnSet(const std::any& data) override;
    void OnEnableFS() override;
    void OnShow() override;
    void OnHide() override;
    void OnClickCancel();
    void OnClickConfirm();
    std::string GetTextTitle() const;

    static void Build(drift::GameObject& root);
    // The result dialog, the showcase, the odds view and their pooled cells and effects.
    static void RegisterTemplates();

private:
    void OpenEffect();
    void DoStartOpenAnimation();
    void OpenShowcase();
    void SpawnCell(size_t itemIndex, size_t slot);
    drift::Routine IESpawn(std::function<void()> doneCallback);
    drift::Routine IEOpen();
    drift::RoutineHandle _coSpawn, _coOpen;
};

// The new-car showcase "LootBoxPickAnimPopup" ("PopupCommon"): each new car on the main
// lobby's showcase camera, one per tap of Next (the lobby channel's OnRenderCarCamera); on
// hiding, the camera goes back to the turning pick-up car. An empty list runs the close action
// and closes at once.
class LootBoxPickAnimPopup : public KelDialog {
public:
    static constexpr const char* DialogName = "LootBoxPickAnimPopup";
    using PopupType = LootBoxResultPopup::PopupType;
    struct PopupData {
        std::vector<std::string> items; // car ids
        std::function<void()> closeNotify;
        PopupType type = PopupType::LootBox; // carried, not read
    };

    // The picture the lobby's showcase camera renders into; the main lobby scene sets it.
    static inline std::weak_ptr<drift::Texture> ShowcaseTexture;

    drift::Ref<drift::GameObject> _rtContents;
    drift::Ref<drift::GameObject> _rtNewCar;
    drift::Ref<drift::RawImage> _imageNewCar;
    drift::Ref<drift::Text> _textCarName;
    drift::Ref<drift::Text> _textConfirm;
    PopupData _popupData;
    int idx = 0;

    void OnSet(const std::any& data) override;
    void OnEnableFS() override;
    void OnShow() override;
    void OnHide() override;
    void OnClickNextNewCar();
    void OnClickCancel();
    static void Build(drift::GameObject& root);

private:
    void SpawnNewCar();
    void SetText();
    bool _closing = false;
};
