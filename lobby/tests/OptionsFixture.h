#pragma once
// The overlay world with the application controller and the option, help and account dialogs,
// for a signed-in (custom id) player who is online: where the options dialog opens from.
#include "app/account/AccountDialogs.h"
#include "app/signin/LoginController.h"
#include "app/tests/AppOverlayFixture.h"
#include "backend/player/PF_PlayerData.h"
#include "lobby/help/HelpDialogs.h"
#include "lobby/options/OptionDialogs.h"

class OptionsWorldTest : public AppOverlayTest {
protected:
    void SetUp() override {
        AppOverlayTest::SetUp();
        AccountDialogs::RegisterTemplates();
        HelpDialogs::RegisterTemplates();
        OptionDialogs::RegisterTemplates();
        PF_PlayerData::isOffLineMode = false;
        LoginController::Instance().SetStoredLogin(LoginController::LoginType::Custom);
    }
};
