/*
 * Adds one pooled picture to the base lesson and keeps track of its return. OnShow finds the pool,
 * AfterLinesBuilt spawns the picture into it, BeginLines reveals the frame, and both ways of
 * closing end in ReturnLecture.
 */
#include "racelobby/tutorial/TutoriaNpcType3Popup.h"

#include "platform/pool/Pools.h"

using namespace drift;

void TutoriaNpcType3Popup::ResetView() {
    TutoriaNpcType1Popup::ResetView();
    if (GameObject* frame = _goLecture.Get()) frame->SetActive(false);
}

void TutoriaNpcType3Popup::OnShow() {
    // A picture a closing by other means left behind goes back first.
    ReturnLecture();
    // Set before the base show, because AfterLinesBuilt spawns nothing while this is null.
    _spawnPool = Pools::Get(LecturePool);
    TutoriaNpcType1Popup::OnShow();
}

void TutoriaNpcType3Popup::AfterLinesBuilt(const data_Tutorial& row) {
    if (!_spawnPool || row.lecture.empty() || !_rootLecture) return;
    if (GameObject* picture = _spawnPool->Spawn(row.lecture, &_rootLecture->transform())) {
        picture->transform().SetLocalPosition(Vector3::zero());
        if (RectTransform* rt = picture->rectTransform()) rt->anchoredPosition = Vector2::zero();
        _tLecture = picture;
    }
}

void TutoriaNpcType3Popup::BeginLines() {
    TutoriaNpcType1Popup::BeginLines();
    if (GameObject* frame = _goLecture.Get()) frame->SetActive(true);
}

void TutoriaNpcType3Popup::OnHide() {
    TutoriaNpcType1Popup::OnHide();
    ReturnLecture();
}

void TutoriaNpcType3Popup::OnClickClose() {
    ReturnLecture();
    TutoriaNpcType1Popup::OnClickClose();
}

void TutoriaNpcType3Popup::ReturnLecture() {
    if (GameObject* picture = _tLecture.Get()) Pools::Despawn(picture);
    // Clearing the reference makes a second call harmless, as when OnHide follows OnClickClose.
    _tLecture = nullptr;
}
