#pragma once
#include "platform/pool/ObjectPool.h"
#include "racelobby/tutorial/TutoriaNpcType1Popup.h"

// The lesson with a lecture picture ("TutoriaNpcType3Popup"): the base form, plus the picture
// the row's `lecture` names, spawned from the pool "TutorialUI" under `_rootLecture` when the
// lines are built and shown in its frame with the first line. The picture goes back to its pool
// when the lesson closes, and a new opening spawns it afresh. No pool or an empty `lecture`: a
// plain lesson.
class TutoriaNpcType3Popup : public TutoriaNpcType1Popup {
public:
    static constexpr const char* DialogName = "TutoriaNpcType3Popup";
    static constexpr const char* LecturePool = "TutorialUI";

    drift::Ref<drift::GameObject> _rootLecture;
    drift::Ref<drift::GameObject> _goLecture;
    drift::Ref<drift::GameObject> _tLecture;
    drift::ObjectPool* _spawnPool = nullptr;

    void OnShow() override;
    void OnHide() override;
    void OnClickClose() override;

    static void Build(drift::GameObject& root);

protected:
    const char* Name() const override { return DialogName; }
    void ResetView() override;
    void AfterLinesBuilt(const data_Tutorial& row) override;
    void BeginLines() override;

private:
    void ReturnLecture();
};
