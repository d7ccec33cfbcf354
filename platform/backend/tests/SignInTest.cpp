#include "BackendFixture.h"

#include "platform/standins/GameCenterStandIn.h"
#include "platform/standins/GoogleSignInStandIn.h"

namespace {

using namespace drift;
using Client = BackendClient;

// With create set to false an unknown id is an error, which the tests also use to find out whether
// an account exists.
LoginWithCustomIDRequest CustomLogin(const std::string& id, bool create) {
    LoginWithCustomIDRequest r;
    r.CustomId = id;
    r.CreateAccount = create;
    return r;
}

TEST_F(BackendFixture, CreateByCustomIdThenLogInAgain) {
    auto& client = NewClient();
    EXPECT_FALSE(client.IsSignedIn());
    auto first = Run(client, &Client::LoginWithCustomID, CustomLogin("device-1", true)).Ok();
    EXPECT_TRUE(first.NewlyCreated);
    EXPECT_FALSE(first.LastLoginTime.has_value());
    ASSERT_TRUE(client.IsSignedIn());
    EXPECT_EQ(client.Session().playFabId, first.PlayFabId.value_or(""));
    EXPECT_EQ(client.Session().entity.Type.value_or(""), "title_player_account");
    // rfind with position 0 can match only at the very start, so a result of 0 means that the
    // ticket begins with the title id and a dash.
    EXPECT_EQ(first.SessionTicket.value_or("").rfind(settings.liveTitleId + "-", 0), 0u);   // the title first

    // Five minutes separate the two logins, so the LastLoginTime of 00:00 can only be the earlier
    // login and not the current one.
    service.Clock().Advance(std::chrono::minutes(5));
    client.SignOut();
    EXPECT_FALSE(client.IsSignedIn());
    auto second = Run(client, &Client::LoginWithCustomID, CustomLogin("device-1", false)).Ok();
    EXPECT_FALSE(second.NewlyCreated);
    ASSERT_TRUE(second.LastLoginTime.has_value());
    EXPECT_EQ(second.LastLoginTime->ToWireText(), "2024-01-01T00:00:00.000Z");   // the previous login
    EXPECT_EQ(second.PlayFabId, first.PlayFabId);
    // A new login issues a new ticket even though the player is the same.
    EXPECT_NE(second.SessionTicket, first.SessionTicket);
}

TEST_F(BackendFixture, LoginWithoutCreationForUnknownIdGivesAccountNotFound) {
    auto& client = NewClient();
    // The refused login must also leave the client without a session, which the last check
    // confirms.
    auto out = Run(client, &Client::LoginWithCustomID, CustomLogin("nobody", false));
    ASSERT_TRUE(out.error);
    EXPECT_TRUE(out.error->Is(BackendErrorCode::AccountNotFound));
    EXPECT_EQ(out.error->errorName, "AccountNotFound");
    EXPECT_EQ(out.error->apiEndpoint, "/Client/LoginWithCustomID");
    EXPECT_FALSE(client.IsSignedIn());
}

// The white list holds display names, not custom ids, so both players are signed in with a name
// before maintenance begins. The rule applies to new logins and to calls on sessions that already
// exist.
TEST_F(BackendFixture, MaintenanceRefusesEveryoneButWhiteListedNames) {
    auto& op = SignedIn("op-device", "Operator#KR");
    auto& player = SignedIn("player-device", "Racer#DF");
    service.Admin().AddToWhiteList("Operator#KR");
    service.Admin().SetMaintenance(true);

    auto& fresh = NewClient();
    EXPECT_EQ(Run(fresh, &Client::LoginWithCustomID, CustomLogin("player-device", false)).Code(), 1191);
    EXPECT_EQ(Run(fresh, &Client::LoginWithCustomID, CustomLogin("brand-new", true)).Code(), 1191);
    EXPECT_EQ(Run(player, &Client::GetTime, GetTimeRequest{}).Code(), 1191);   // a session made before
    EXPECT_TRUE(Run(op, &Client::GetTime, GetTimeRequest{}).result);
    // A listed player can also sign in from a new client, so the service looks up the name behind
    // the custom id before it refuses.
    EXPECT_TRUE(Run(fresh, &Client::LoginWithCustomID, CustomLogin("op-device", false)).result);

    service.Admin().SetMaintenance(false);
    EXPECT_TRUE(Run(player, &Client::GetTime, GetTimeRequest{}).result);
    // Nothing was created while refused.
    EXPECT_EQ(Run(NewClient(), &Client::LoginWithCustomID, CustomLogin("brand-new", false)).Code(), 1001);
}

// A ban stops new logins and the calls of a session opened before it, both with 1002. Lifting it
// lets the player sign in again.
TEST_F(BackendFixture, BannedPlayerIsRefused) {
    auto& player = SignedIn("ban-me");
    service.Admin().SetBanned(player.Session().playFabId, true);
    EXPECT_EQ(Run(NewClient(), &Client::LoginWithCustomID, CustomLogin("ban-me", false)).Code(), 1002);
    EXPECT_EQ(Run(player, &Client::GetUserData, GetUserDataRequest{}).Code(), 1002);
    service.Admin().SetBanned(player.Session().playFabId, false);
    EXPECT_TRUE(Run(NewClient(), &Client::LoginWithCustomID, CustomLogin("ban-me", false)).result);
}

TEST_F(BackendFixture, GoogleAccountLinksToOnePlayerOnly) {
    auto& google = GoogleSignInStandIn::Shared();
    google.Reset();
    google.SetAccount("google-user-7");
    std::string code;
    google.AuthenticateUser([&](const std::string& c) { code = c; });
    // code is still empty until the callback has run, so it serves as the sign of arrival here.
    ASSERT_TRUE(Pump([&] { return !code.empty(); }));

    auto& a = SignedIn("link-a");
    auto& b = SignedIn("link-b");
    LinkGoogleAccountRequest link;
    link.ServerAuthCode = code;
    EXPECT_TRUE(Run(a, &Client::LinkGoogleAccount, link).result);
    // The same code is sent again for b and the answer is about the claimed account, so the
    // conflict comes from the link and not from a used code.
    auto conflict = Run(b, &Client::LinkGoogleAccount, link);
    EXPECT_EQ(conflict.Code(), 1012);
    EXPECT_EQ(conflict.error->errorName, "LinkedAccountAlreadyClaimed");

    LoginWithGoogleAccountRequest login;
    login.ServerAuthCode = GoogleSignInStandIn::MakeServerAuthCode("google-user-7");
    auto& c = NewClient();
    auto signedIn = Run(c, &Client::LoginWithGoogleAccount, login).Ok();
    // Signing in with the linked Google account leads to the player that linked it and makes no
    // new one.
    EXPECT_EQ(signedIn.PlayFabId.value_or(""), a.Session().playFabId);

    auto info = Run(a, &Client::GetAccountInfo, GetAccountInfoRequest{}).Ok();
    ASSERT_TRUE(info.AccountInfo && info.AccountInfo->GoogleInfo);
    EXPECT_EQ(info.AccountInfo->GoogleInfo->GoogleId.value_or(""), "google-user-7");
    EXPECT_TRUE(Run(a, &Client::UnlinkGoogleAccount, UnlinkGoogleAccountRequest{}).result);
    // A second unlink finds nothing to remove and is an error, not a silent success.
    EXPECT_EQ(Run(a, &Client::UnlinkGoogleAccount, UnlinkGoogleAccountRequest{}).Code(), 1014);
    EXPECT_TRUE(Run(b, &Client::LinkGoogleAccount, link).result);   // free again

    // A cancelled sign-in yields no code; an unknown Google user without creation is not found.
    google.QueueOutcome(GoogleSignInStandIn::Outcome::Cancel);
    // A cancelled sign-in still calls back, but with an empty code, so a separate flag has to mark
    // the arrival.
    bool answered = false;
    google.AuthenticateUser([&](const std::string& c2) {
        answered = true;
        EXPECT_TRUE(c2.empty());
    });
    ASSERT_TRUE(Pump([&] { return answered; }));
    login.ServerAuthCode = GoogleSignInStandIn::MakeServerAuthCode("someone-else");
    EXPECT_EQ(Run(NewClient(), &Client::LoginWithGoogleAccount, login).Code(), 1001);
    // The two refusals differ: a well-formed code for an unknown user gives 1001, while a code
    // that cannot be read as one gives 1026.
    login.ServerAuthCode = "forged";
    EXPECT_EQ(Run(NewClient(), &Client::LoginWithGoogleAccount, login).Code(), 1026);
}

TEST_F(BackendFixture, GameCenterSignatureSignsInAndLinks) {
    auto& gc = GameCenterStandIn::Shared();
    gc.Reset();
    gc.SetPlayerId("G:1234");
    std::optional<GameCenterIdentity> identity;
    gc.FetchIdentity([&](const GameCenterIdentity& id) { identity = id; });
    ASSERT_TRUE(Pump([&] { return identity.has_value(); }));
    ASSERT_FALSE(identity->publicKeyUrl.empty());

    // Both requests carry the identity signature the same way.
    auto signWith = [](auto& request, const GameCenterIdentity& id) {
        request.PublicKeyUrl = id.publicKeyUrl;
        request.Salt = id.salt;
        request.Signature = id.signature;
        request.Timestamp = std::to_string(id.timestamp);
    };
    LoginWithGameCenterRequest login;
    login.PlayerId = identity->playerID;
    signWith(login, *identity);
    login.CreateAccount = true;
    auto created = Run(NewClient(), &Client::LoginWithGameCenter, login).Ok();
    EXPECT_TRUE(created.NewlyCreated);

    // Only the signature is replaced, so the refusal comes from it alone. A signature outside its
    // time window gets the same 1429 in the rules tests.
    login.Signature = std::string(64, '0');
    EXPECT_EQ(Run(NewClient(), &Client::LoginWithGameCenter, login).Code(), 1429);

    auto& other = SignedIn("gc-other");
    LinkGameCenterAccountRequest link;
    link.GameCenterId = identity->playerID;
    signWith(link, *identity);
    // The signature is the genuine one here; the link fails because the login above already gave
    // this Game Center id to the player it created.
    EXPECT_EQ(Run(other, &Client::LinkGameCenterAccount, link).Code(), 1012);

    gc.SetAuthenticated(false);
    // Cleared before the second fetch; otherwise has_value() would be true at once and the checks
    // would look at the old identity.
    identity.reset();
    gc.FetchIdentity([&](const GameCenterIdentity& id) { identity = id; });
    ASSERT_TRUE(Pump([&] { return identity.has_value(); }));
    // Without authentication the callback still runs, and the empty key URL is how a caller can
    // tell.
    EXPECT_TRUE(identity->publicKeyUrl.empty());
}

TEST_F(BackendFixture, DisplayNamesAreUniqueAndThreeToTwentyCharacters) {
    auto& a = SignedIn("name-a", "Drifter#KR");
    auto& b = SignedIn("name-b");
    UpdateUserTitleDisplayNameRequest name;
    name.DisplayName = "Drifter#KR";
    auto taken = Run(b, &Client::UpdateUserTitleDisplayName, name);
    EXPECT_EQ(taken.Code(), 1058);
    // The uniqueness check must leave out the player's own entry, so sending one's current name
    // again succeeds.
    EXPECT_TRUE(Run(a, &Client::UpdateUserTitleDisplayName, name).result);   // own name again

    // The two names lie just outside the limits, with 2 and 21 characters. Besides code 1000, the
    // error details must name the field at fault.
    for (const char* bad : {"ab", "abcdefghijklmnopqrstu"}) {
        name.DisplayName = bad;
        auto out = Run(b, &Client::UpdateUserTitleDisplayName, name);
        EXPECT_EQ(out.Code(), 1000) << bad;
        ASSERT_TRUE(out.error);
        EXPECT_EQ(out.error->errorDetails.count("DisplayName"), 1u) << bad;
    }
    name.DisplayName = "비밀운전자#KR";   // 9 characters, more bytes
    EXPECT_EQ(Run(b, &Client::UpdateUserTitleDisplayName, name).Ok().DisplayName.value_or(""), "비밀운전자#KR");
    // Read back through a separate call, so the name is checked as stored and not only as echoed
    // by the update.
    auto info = Run(b, &Client::GetAccountInfo, GetAccountInfoRequest{}).Ok();
    EXPECT_EQ(info.AccountInfo->TitleInfo->DisplayName.value_or(""), "비밀운전자#KR");
}

} // namespace
