/*
 * Joins a lesson's table row to the popup that shows it: Open finds the row through FindRow, and
 * the popup's close callback then hands control back to the caller.
 */
#include "app/tutorial/TutorialLesson.h"

#include <algorithm>

#include "app/data/DataTable.h"
#include "app/dialog/KelDialogManager.h"

const data_Tutorial* TutorialLesson::FindRow(const std::string& subStep) {
    const auto& rows = DataTable::Instance()->tutorialInfoList();
    auto it = std::find_if(rows.begin(), rows.end(), [&subStep](const data_Tutorial& r) { return r.key == subStep; });
    return it == rows.end() ? nullptr : &*it;
}

bool TutorialLesson::Open(const std::string& subStep, std::function<void()> onClosed) {
    const data_Tutorial* row = FindRow(subStep);
    if (!row || row->prefab.empty()) return false;
    KelDialogManager::Instance()->DoShowPopup(row->prefab, subStep, nullptr,
                                              [onClosed = std::move(onClosed)](KelDialog*) {
                                                  // The callback is optional, and calling an empty
                                                  // std::function would throw.
                                                  if (onClosed) onClosed();
                                              });
    return true;
}
