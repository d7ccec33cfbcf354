/*
 * Checks what sign-in keeps across restarts and how the game follows the backend's time. The guest
 * id lives in a file in the data folder, the login type and argument in Preferences, and the rally
 * number moves with the service's day. ResetStatics stands for a restart, after which the id has
 * to come from the file again.
 */
#include <fstream>

#include "SignInFixture.h"
#include "app/controller/GameController.h"
#include "app/signin/LoginController.h"
#include "platform/crypto/RandomGuid.h"
#include "platform/device/Device.h"
#include "platform/fs/File.h"

using namespace drift;
using Type = LoginController::LoginType;

TEST_F(SignInTest, TheGuestIdIsRandomKeptInTheDataFolderAndTheSameAfterARestart) {
    auto& login = LoginController::Instance();
    const std::string id = login.GetCustomId();
    EXPECT_TRUE(RandomGuid::IsGuid(id)) << id;
    EXPECT_EQ(login.GetDeviceId(), id);
    EXPECT_EQ(*File::ReadText(dir / "device" / LoginController::CUSTOM_ID_FILE), id);
    // The guest id must not be the device's own id.
    EXPECT_NE(id, Device::DeviceId());

    LoginController::ResetStatics();  // a restart
    EXPECT_EQ(LoginController::Instance().GetCustomId(), id);

    // A different data folder holds no id file, so a new id is made, as on another device.
    UseDataFolder(dir / "other-device");
    LoginController::ResetStatics();
    const std::string other = LoginController::Instance().GetCustomId();
    EXPECT_TRUE(RandomGuid::IsGuid(other));
    EXPECT_NE(other, id);

    // A kept file that holds no id is moved aside and replaced, and its content is not reported.
    std::ofstream(dir / "other-device" / LoginController::CUSTOM_ID_FILE) << "secret-not-a-guid";
    LoginController::ResetStatics();
    Trace::SetEcho(false);
    const std::string fresh = LoginController::Instance().GetCustomId();
    EXPECT_TRUE(RandomGuid::IsGuid(fresh));
    EXPECT_NE(fresh, other);
    // The unreadable file is kept under the added ".corrupt" ending and is not overwritten.
    EXPECT_TRUE(File::Exists(dir / "other-device" / (std::string(LoginController::CUSTOM_ID_FILE) + ".corrupt")));
    for (const auto& line : Trace::Warnings()) EXPECT_EQ(line.find("secret-not-a-guid"), std::string::npos) << line;
}

TEST_F(SignInTest, TheStoredLoginReadsBackAsStoredExceptGameCenter) {
    auto& login = LoginController::Instance();
    for (Type type : {Type::None, Type::Custom, Type::Google, Type::GameCenter, Type::ReloadCustom, Type::ReloadGoogle,
                      Type::ReloadGameCenter}) {
        login.SetStoredLogin(type);
        // GameCenter is stored with its own number like the others; it turns into None when it is
        // read back.
        EXPECT_EQ(Preferences::GetInt("LoginType", -1), static_cast<int>(type));
        EXPECT_EQ(login.StoredLogin(), type == Type::GameCenter ? Type::None : type) << static_cast<int>(type);
    }
    login.SetCustomId("abc");
    EXPECT_EQ(Preferences::GetString("LoginArg"), "abc");
    EXPECT_EQ(login.CustomId(), "abc");
}

TEST_F(SignInTest, TheBackendClockFollowsTheServiceInWholeSecondsAndTheRallyDayMovesWithIt) {
    Clock::SetFake(0);
    // The base is midnight UTC on 2024-01-01 in milliseconds. Three days and 86,399 s later, one
    // more second brings the next day.
    service.Clock().SetFakeTime(1'704'067'200'000 + 3 * 86400'000LL + 86'399'000);  // 2024-01-04 23:59:59
    SignIn("clock-1");
    auto* controller = GameController::Instance();
    bool synced = false;
    controller->GetServerTime([&](bool ok) { synced = ok; });
    ASSERT_TRUE(Pump([&] { return synced; }));
    EXPECT_EQ(controller->RallyNumber(), 4);
    const std::int64_t at = controller->ServerTime();
    EXPECT_EQ(Calendar::FromTicks(at).second, 59);
    // 0.9 s is less than a full second, so the reported time must not move.
    Clock::Advance(0.9);
    Engine::StepFrame();
    EXPECT_EQ(controller->ServerTime(), at) << "whole seconds only";

    // Same day: false at once, no request.
    bool answer = true;
    // The answer starts as true and nothing is pumped, so only a callback made within the call can
    // turn it to false.
    controller->DoCheckRallyNumber([&](bool moved) { answer = moved; });
    EXPECT_FALSE(answer);
    // The backend day moves on: resynchronised, then true.
    service.Clock().Advance(std::chrono::seconds(2));
    // With the earlier 0.9 s the local clock is now 2.4 s on, so the game's own time has passed
    // midnight too and the check has a new day to notice.
    Clock::Advance(1.5);
    Engine::StepFrame();
    bool moved = false;
    controller->DoCheckRallyNumber([&](bool m) { moved = m; });
    // The wait ends only on true; an answer of false would let it run out.
    ASSERT_TRUE(Pump([&] { return moved; }));
    EXPECT_EQ(controller->RallyNumber(), 5);
}
