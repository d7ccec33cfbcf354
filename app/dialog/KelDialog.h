#pragma once
#include <any>
#include <functional>
#include <memory>

#include "platform/core/Core.h"

class KelDialog;

// Called with the dialog that is activated or deactivated.
using DialogCallBackDelegate = std::function<void(KelDialog*)>;
using NoParamCallback = std::function<void()>;

// Base of every screen and popup. The dialog manager opens it by class name and
// drives its steps in a fixed order: start (first use only: OnEnableFS),
// enable (reuse: OnEnableFS), OnSet, OnShow two frames later; on close OnHide,
// then the disable step two frames later.
class KelDialog : public drift::Component {
public:
    // The kind of dialog; the top HUD picks its layout from it and the back
    // button leaves popups alone.
    enum class Type : int {
        Popup = 0,
        Page = 1,
        PageRaceLobby = 2,
        PageLootBox = 3,
        PageRallyInfo = 4,
        PageMission = 5,
        PageEvent = 6,
        PageShop = 7,
    };

    // Set by the manager on open; each runs once and is then cleared.
    DialogCallBackDelegate OnActive;
    DialogCallBackDelegate OnDeactive;

    Type DialogType() const { return _dialogType; }
    void SetDialogType(Type type) { _dialogType = type; } // templates set it when building
    bool IsStarted() const { return isStarted; }

    // Start step: the first OnEnableFS of a dialog runs here, after its OnSet.
    void Start() override;
    // Enable step: a dialog that has started before (a pooled reopen) gets its
    // OnEnableFS here, before OnActive and OnSet.
    void OnEnable() override;

    virtual void OnEnableFS() {}
    // The open call's argument, type-erased: each dialog checks for its own
    // type (see DataAs) and ignores anything else.
    virtual void OnSet(const std::any& data) { (void)data; }
    virtual void OnShow() {}
    virtual void OnHide() {}
    // Not called by the manager (the back key is the application controller's).
    virtual void DoGoBack() {}
    // The manager only ever calls it with false.
    virtual void OnFocus(bool isFocus) { (void)isFocus; }

    // The argument as a T (held by value or as shared_ptr<T>), or null.
    template <class T>
    static const T* DataAs(const std::any& data) {
        if (const T* v = std::any_cast<T>(&data)) return v;
        if (const auto* p = std::any_cast<std::shared_ptr<T>>(&data)) return p->get();
        return nullptr;
    }

protected:
    // Counts `delay` down in unscaled time, testing only every second frame:
    // calls back once nothing remains (at once for zero or less). Start it on
    // the dialog: StartRoutine(IEDelayAction(cb, 1.5f)).
    drift::Routine IEDelayAction(NoParamCallback callback, float delay);

    Type _dialogType = Type::Popup;

private:
    bool isStarted = false;
};
