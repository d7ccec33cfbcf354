#pragma once
#include <any>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/core/Singleton.h"
#include "app/dialog/KelDialog.h"

// The dialog stack. Screens open and close dialogs by class name; the manager
// takes the object from its pool or loads "Prefabs/Dialog/" + name, places it
// under the page or popup root and drives its steps with fixed frame delays:
// the open happens one frame after the request, OnShow two frames after OnSet,
// and a close finishes two frames after it starts.
class KelDialogManager : public Singleton<KelDialogManager> {
public:
    // Parents of pages and of popups (set by the canvas set-up).
    void SetRoots(drift::Transform* rootDialog, drift::Transform* rootPopup);
    drift::Transform* rootDialog() const;
    drift::Transform* rootPopup() const;

    // Opens the dialog one frame later; `data` goes to its OnSet. A refused open
    // (the name is opening, open or closing) is silent.
    void DoShow(const std::string& dialogName, std::any data = {}, bool isPopup = false,
                DialogCallBackDelegate onActive = nullptr, DialogCallBackDelegate onDeactive = nullptr);
    void DoShowPopup(const std::string& dialogName, std::any data = {}, DialogCallBackDelegate onActive = nullptr,
                     DialogCallBackDelegate onDeactive = nullptr);
    // Closes the top dialog; `callback` runs when the close has finished. `imme` changes nothing.
    void DoHide(bool imme = false, NoParamCallback callback = nullptr);
    // Moves the named dialog to the top and closes it; nothing if it is not on the stack.
    void DoHideMe(const std::string& me, bool imme = false, NoParamCallback callback = nullptr);
    bool CloseTopDialog();
    // Closes every stacked dialog, top first, in this frame.
    bool CloseAllPopUp();

    // The top dialog's root object; empty while its template is still loading.
    drift::GameObject* GetTop() const;
    // The kind of the top dialog, or nothing when there is no top dialog object
    // (empty stack, or its template still loading). Readers of the top kind ask this.
    std::optional<KelDialog::Type> GetTopDialogType() const;
    drift::GameObject* GetDialog(const std::string& name) const;
    bool CanOpenPopUp(const std::string& sceneName) const;
    bool IsEmpty() const { return m_StackPopUp.empty(); }
    // Whether the named dialog's object is active; a recorded object that no
    // longer exists closes every stacked dialog and answers false.
    bool IsSceneActive(const std::string& sceneName);

    // Names of open dialogs, bottom first.
    const std::vector<std::string>& StackPopUp() const { return m_StackPopUp; }

private:
    drift::Routine IEPopUp(std::string dialogName, std::any data, bool isPopup, DialogCallBackDelegate onActive,
                           DialogCallBackDelegate onDeactive);
    drift::Routine IEClose(std::string name, drift::Ref<KelDialog> dialog, drift::Ref<drift::GameObject> root,
                           NoParamCallback callback);
    void CloseTop(NoParamCallback callback);
    KelDialog* FindDialog(const std::string& name) const;
    bool IsCurrentOpen(const std::string& name, uint64_t generation) const;
    void DropOpen(const std::string& name, uint64_t generation);

    drift::Ref<drift::GameObject> _rootDialog;
    drift::Ref<drift::GameObject> _rootPopup;
    std::vector<std::string> m_StackPopUp;
    std::map<std::string, drift::Ref<drift::GameObject>> m_DictAllScene;
    // Which open request owns a stacked name, so a load that finishes after its
    // open was closed (or replaced by a newer open of the same name) is dropped.
    std::map<std::string, uint64_t> m_OpenGeneration;
    uint64_t m_NextGeneration = 0;
};
