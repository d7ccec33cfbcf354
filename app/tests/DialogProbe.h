/*
 * Records the calls a dialog receives as lines of text that a test can compare. Note stamps each
 * line with the frames passed since origin, so a test calls Clear at the moment it counts from.
 */
#pragma once
#include <any>
#include <string>
#include <vector>

#include "app/dialog/KelDialog.h"
#include "platform/core/Core.h"

// A dialog that writes every step it receives, with the frame, into one shared log.
struct DialogProbe : KelDialog {
    static inline std::vector<std::string> log;
    static inline int64_t origin = 0;

    static void Clear(int64_t originFrame) {
        log.clear();
        origin = originFrame;
    }
    void Note(const std::string& step) {
        log.push_back("F+" + std::to_string(drift::Time::frameCount() - origin) + " " + gameObject()->name() + " " + step);
    }

    std::string lastData;
    void OnEnableFS() override { Note("OnEnableFS"); }
    void OnSet(const std::any& data) override {
        // The pointer is null when the data is not a string; lastData is then emptied and keeps
        // nothing from an earlier open.
        const std::string* text = DataAs<std::string>(data);
        lastData = text ? *text : "";
        Note("OnSet");
    }
    void OnShow() override { Note("OnShow"); }
    void OnHide() override { Note("OnHide"); }
    void OnFocus(bool focus) override { Note(focus ? "OnFocus(true)" : "OnFocus(false)"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroyed"); }
};
