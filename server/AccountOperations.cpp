/*
 * Handles the account requests: signing in, linking and unlinking outside identities, display
 * name, profile language and the reads of account data. Register ties each path to its handler,
 * the credential it needs and whether it writes. The sign-in handlers turn their own credential
 * into a kind and an external id and pass both to Login, which finds or creates the player and
 * issues the session. The two link handlers end in Link in the same way. Refusals are thrown as
 * ApiError or InvalidField, so code after a check may rely on it having passed.
 */
#include "server/AccountOperations.h"

#include <cctype>

#include "platform/crypto/GameCenterSignature.h"
#include "server/ApiError.h"
#include "server/Inventory.h"
#include "server/Leaderboards.h"
#include "server/OperationTable.h"
#include "server/PlayerAccounts.h"
#include "server/PlayerProfiles.h"
#include "server/Sessions.h"
#include "server/StandInSignIn.h"
#include "server/TitleRules.h"
#include "server/TitleOperations.h"
#include "server/TitleStore.h"
#include "server/UserDataStore.h"
#include "server/Wallet.h"
#include "server/WireTime.h"

namespace drift::server {

namespace {
using Json = nlohmann::ordered_json;
using Auth = OperationTable::Auth;

constexpr size_t kMaxIdLength = 100;

// Accepts 1 to 100 letters, digits and the marks - _ . and :. The cast matters because isalnum is
// undefined for negative char values, which bytes above 127 can be.
bool IsIdText(const std::string& text) {
    if (text.empty() || text.size() > kMaxIdLength) return false;
    for (char c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' || c == ':')) return false;
    return true;
}

} // namespace

// Sign-ins need no credential because they are what hands out tickets. They are registered as
// WhenNeeded since a returning player needs no write at once; Login calls RequireWrite when it has
// to create an account. The two read operations pass false, and a handler that starts to write
// must have its entry here changed as well.
void AccountOperations::Register(OperationTable& table) {
    table.Add("/Client/LoginWithCustomID", Auth::None, OperationTable::Writes::WhenNeeded, LoginWithCustomID);
    table.Add("/Client/LoginWithGoogleAccount", Auth::None, OperationTable::Writes::WhenNeeded, LoginWithGoogleAccount);
    table.Add("/Client/LoginWithAndroidDeviceID", Auth::None, OperationTable::Writes::WhenNeeded, LoginWithAndroidDeviceID);
    table.Add("/Client/UnlinkAndroidDeviceID", Auth::SessionTicket, true, UnlinkAndroidDeviceID);
    table.Add("/Client/LoginWithGameCenter", Auth::None, OperationTable::Writes::WhenNeeded, LoginWithGameCenter);
    table.Add("/Client/UpdateUserTitleDisplayName", Auth::SessionTicket, true, UpdateUserTitleDisplayName);
    table.Add("/Client/LinkGoogleAccount", Auth::SessionTicket, true, LinkGoogleAccount);
    table.Add("/Client/UnlinkGoogleAccount", Auth::SessionTicket, true, UnlinkGoogleAccount);
    table.Add("/Client/LinkGameCenterAccount", Auth::SessionTicket, true, LinkGameCenterAccount);
    table.Add("/Client/GetPlayerCombinedInfo", Auth::SessionTicket, false, GetPlayerCombinedInfo);
    table.Add("/Client/GetAccountInfo", Auth::SessionTicket, false, GetAccountInfo);
    table.Add("/Profile/SetProfileLanguage", Auth::EntityToken, true, SetProfileLanguage);
}

std::string AccountOperations::GoogleIdFromAuthCode(const std::string& code) {
    // A real service would exchange the code with Google; the local provider encodes the
    // identity in the code itself.
    const std::string prefix = "gac1:";
    if (code.rfind(prefix, 0) == 0) {
        // The id ends at the next colon or at the end of the code: "gac1:anna:77" and "gac1:anna"
        // both give "anna". "gac1::77" gives an empty id, which IsIdText refuses, so it falls
        // through to the same error as a code without the prefix.
        auto end = code.find(':', prefix.size());
        std::string id = code.substr(prefix.size(), end == std::string::npos ? std::string::npos : end - prefix.size());
        if (IsIdText(id)) return id;
    }
    ApiError error(ErrorCode::InvalidGoogleToken, "Invalid Google server auth code");
    error.Detail("ServerAuthCode", "The server auth code is not valid.");
    throw error;
}

// Returns nothing and throws on any failure, so callers may use playerId once it is back. The
// checks go from form to content: fields present, timestamp numeric, signature matching, signing
// time close to now.
void AccountOperations::VerifyGameCenterSignature(const std::string& playerId, const std::string& publicKeyUrl,
                                                  const std::string& timestamp, const std::string& salt,
                                                  const std::string& signature, int64_t now) {
    if (!IsIdText(playerId) || publicKeyUrl.empty() || timestamp.empty() || salt.empty() || signature.empty())
        throw ApiError(ErrorCode::InvalidGameCenterAuthRequest,
                       "PlayerId, PublicKeyUrl, Salt, Signature and Timestamp are all required");
    // Eighteen digits always fit in an int64, whose largest value has nineteen, and an empty
    // timestamp was refused above. The stoll further down can therefore neither overflow nor meet
    // a non-digit.
    bool digits = timestamp.size() <= 18;
    for (char c : timestamp) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    if (!digits)
        throw ApiError(ErrorCode::InvalidGameCenterAuthRequest,
                       "The Timestamp must be the signing time in milliseconds since 1970");
    if (drift::GameCenterSignature::Compute(playerId, timestamp, salt) != signature)
        throw ApiError(ErrorCode::GameCenterAuthenticationFailed, "The Game Center identity signature does not match");
    // A signature is good for a few minutes: an old one that leaked cannot be replayed later.
    int64_t signedAt = std::stoll(timestamp);
    // The window is open to both sides, so a device clock that runs slightly ahead of the service
    // is accepted too. A signature made exactly kMaxSignatureAgeMs away still passes.
    if (signedAt < now - StandInSignIn::kMaxSignatureAgeMs || signedAt > now + StandInSignIn::kMaxSignatureAgeMs)
        throw ApiError(ErrorCode::GameCenterAuthenticationFailed,
                       "The Game Center identity signature is not fresh: it was made too far from the service time");
}

// The common end of every sign-in. Callers must have checked the external id already, because here
// it is only looked up or linked, not verified. An existing link decides the account and
// CreateAccount is then ignored; without a link, a request that does not ask for creation fails
// with AccountNotFound.
Json AccountOperations::Login(OperationContext& ctx, const char* kind, const std::string& externalId,
                              const std::string& origination) {
    auto& db = ctx.db;
    bool create = ctx.request.OptBool("CreateAccount").value_or(false);
    const Json* info = ctx.request.OptObject("InfoRequestParameters");

    bool created = false;
    PlayerRecord player;
    // Bots (the league's, and accounts the developer tools made) are signed in to by custom id
    // only with the admin token, or on a service in developer mode: their ids are guessable.
    const bool customId = std::string(kind) == PlayerAccounts::kCustomId;
    if (auto id = PlayerAccounts::FindByLink(db, kind, externalId)) {
        player = PlayerAccounts::Require(db, *id);
        if (customId && player.bot && !ctx.adminAuthorized && !ctx.env.developerMode)
            throw ApiError(ErrorCode::NotAuthorized, "This account can only be signed in to by the developer tools");
        PlayerAccounts::CheckAccess(db, player.banned, player.displayName);
    } else {
        if (!create) throw ApiError(ErrorCode::AccountNotFound, "User not found");
        // There is no player yet, so no ban and no name are passed. Checking before creation means
        // that a refused sign-in leaves no empty account behind.
        PlayerAccounts::CheckAccess(db, false, std::nullopt);
        // Has to come before Create, Link and MarkBot, since the sign-in operations are not
        // registered as writing ones.
        ctx.RequireWrite();
        player = PlayerAccounts::Create(db, origination, ctx.now);
        PlayerAccounts::Link(db, player.id, kind, externalId);
        // An account made by custom id with the admin token becomes a bot at birth, so later
        // sign-ins to it fall under the bot check above. The local copy is updated too, to agree
        // with what was stored.
        if (customId && ctx.adminAuthorized) {
            PlayerAccounts::MarkBot(db, player.id);
            player.bot = true;
        }
        created = true;
    }
    // Written a moment later with other logins; tickets are checked without a stored session.
    std::optional<int64_t> previousLogin = ctx.title.Logins().Record(player.id, player.lastLogin, ctx.now);
    auto session =
        Sessions::Create(ctx.title.TicketKey(), ctx.title.TitleId(), player.id, ctx.now, ctx.env.sessionLifetimeMs);

    Json result;
    result["SessionTicket"] = session.ticket;
    result["PlayFabId"] = player.id;
    result["NewlyCreated"] = created;
    // The field is left out when no earlier sign-in is known, instead of carrying a made-up time.
    if (previousLogin) result["LastLoginTime"] = FormatWireTime(*previousLogin);
    result["EntityToken"] = {{"Entity", PlayerProfiles::TitlePlayerEntity(player.titlePlayerId)},
                             {"EntityToken", session.entityToken},
                             {"TokenExpiration", FormatWireTime(session.expires)}};
    result["SettingsForUser"] = {{"GatherDeviceInfo", true}, {"GatherFocusInfo", true}, {"NeedsAttribution", false}};
    // The id comes from the player just found or created, because a sign-in request arrives
    // without a ticket that could name one.
    if (info) result["InfoResultPayload"] = CombinedInfo(ctx, player.id, *info);
    return result;
}

Json AccountOperations::LoginWithCustomID(OperationContext& ctx) {
    std::string customId = ctx.request.String("CustomId", kMaxIdLength);
    // Checked before Login, so that an unusable id can neither be looked up nor become the link of
    // a new account.
    if (!IsCleanText(customId, kMaxIdLength)) throw InvalidField("CustomId", "The CustomId field is not valid.");
    return Login(ctx, PlayerAccounts::kCustomId, customId, "CustomId");
}

Json AccountOperations::LoginWithGoogleAccount(OperationContext& ctx) {
    std::string code = ctx.request.String("ServerAuthCode", 512);
    return Login(ctx, PlayerAccounts::kGoogle, GoogleIdFromAuthCode(code), "Google");
}

namespace {
// Both Android handlers call this first, so outside developer mode they give the same answer
// whatever the request contains.
void RequireDeveloperMode(const OperationContext& ctx) {
    if (!ctx.env.developerMode)
        throw ApiError(ErrorCode::APINotEnabledForGameClientAccess, "This API method is not enabled for game clients");
}
} // namespace

Json AccountOperations::LoginWithAndroidDeviceID(OperationContext& ctx) {
    RequireDeveloperMode(ctx);
    std::string deviceId = ctx.request.String("AndroidDeviceId", kMaxIdLength);
    if (!IsCleanText(deviceId, kMaxIdLength)) throw InvalidField("AndroidDeviceId", "The AndroidDeviceId field is not valid.");
    return Login(ctx, PlayerAccounts::kAndroidDevice, deviceId, "Android");
}

Json AccountOperations::UnlinkAndroidDeviceID(OperationContext& ctx) {
    RequireDeveloperMode(ctx);
    auto mine = PlayerAccounts::LinkOf(ctx.db, ctx.playerId, PlayerAccounts::kAndroidDevice);
    auto asked = ctx.request.OptString("AndroidDeviceId", kMaxIdLength);
    // The device id is optional: without it the player's own link is removed, with it the id has
    // to match that link. A player without a link and one naming another device get the same
    // error.
    if (!mine || (asked && *asked != *mine))
        throw ApiError(ErrorCode::AccountNotLinked, "This account is not linked to that Android device");
    PlayerAccounts::Unlink(ctx.db, ctx.playerId, PlayerAccounts::kAndroidDevice);
    return Json::object();
}

Json AccountOperations::LoginWithGameCenter(OperationContext& ctx) {
    auto& r = ctx.request;
    // Missing fields are read as empty text, so the verifier reports them together in one error
    // rather than the reader naming the first that is absent.
    std::string playerId = r.OptString("PlayerId", kMaxIdLength).value_or("");
    VerifyGameCenterSignature(playerId, r.OptString("PublicKeyUrl", 512).value_or(""),
                              r.OptString("Timestamp", 32).value_or(""), r.OptString("Salt", 256).value_or(""),
                              r.OptString("Signature", 256).value_or(""), ctx.now);
    return Login(ctx, PlayerAccounts::kGameCenter, playerId, "GameCenter");
}

Json AccountOperations::UpdateUserTitleDisplayName(OperationContext& ctx) {
    std::string name = ctx.request.String("DisplayName", 64);
    // The limits of 3 and 20 apply to Utf8Length, not to the byte count, so accented letters do
    // not use up the allowance faster. The 64 above merely bounds what is read from the request.
    if (Utf8Length(name) < 3 || Utf8Length(name) > 20 || !IsCleanText(name, 20))
        throw InvalidField("DisplayName", "The DisplayName field must have 3 to 20 characters.");
    auto owner = PlayerAccounts::FindByDisplayName(ctx.db, name);
    if (owner && *owner != ctx.playerId) throw ApiError(ErrorCode::NameNotAvailable, "Name not available");
    // Written only when nobody holds the name. A player who asks for the name they already have
    // gets a normal reply without a write.
    if (!owner) ctx.db.Run("UPDATE players SET display_name = ? WHERE id = ?", name, ctx.playerId);
    return Json{{"DisplayName", name}};
}

// Links an outside identity to the signed-in player while keeping one identity of a kind per
// player and one player per identity. Repeating an existing link succeeds without a change. The
// force flag can take an identity from another player, but it never replaces a different one the
// caller already has; that has to be unlinked first.
void AccountOperations::Link(OperationContext& ctx, const char* kind, const std::string& externalId, bool force) {
    auto owner = PlayerAccounts::FindByLink(ctx.db, kind, externalId);
    if (owner && *owner == ctx.playerId) return;
    auto mine = PlayerAccounts::LinkOf(ctx.db, ctx.playerId, kind);
    // Stands before the forced unlink on purpose. If player A holds g1 and asks for g2, which B
    // holds, A is refused here even with force and B keeps g2; in the other order B could lose it
    // for nothing.
    if (mine && *mine != externalId)
        throw ApiError(ErrorCode::AccountAlreadyLinked, std::string("This account is already linked to another ") +
                                                            kind + " account");
    if (owner) {
        if (!force)
            throw ApiError(ErrorCode::LinkedAccountAlreadyClaimed,
                           std::string("This ") + kind + " account is already linked to another player");
        // The old owner's link goes first, so the identity does not belong to two players when the
        // new link is made.
        PlayerAccounts::Unlink(ctx.db, *owner, kind);
    }
    PlayerAccounts::Link(ctx.db, ctx.playerId, kind, externalId);
}

Json AccountOperations::LinkGoogleAccount(OperationContext& ctx) {
    std::string code = ctx.request.String("ServerAuthCode", 512);
    Link(ctx, PlayerAccounts::kGoogle, GoogleIdFromAuthCode(code), ctx.request.OptBool("ForceLink").value_or(false));
    return Json::object();
}

Json AccountOperations::UnlinkGoogleAccount(OperationContext& ctx) {
    // Checked first so that the caller learns there was nothing to remove, instead of getting a
    // success for an unlink that did nothing.
    if (!PlayerAccounts::LinkOf(ctx.db, ctx.playerId, PlayerAccounts::kGoogle))
        throw ApiError(ErrorCode::AccountNotLinked, "This account is not linked to a Google account");
    PlayerAccounts::Unlink(ctx.db, ctx.playerId, PlayerAccounts::kGoogle);
    return Json::object();
}

Json AccountOperations::LinkGameCenterAccount(OperationContext& ctx) {
    auto& r = ctx.request;
    std::string gameCenterId = r.String("GameCenterId", kMaxIdLength);
    // Without the identity signature anyone could claim someone else's Game Center id.
    VerifyGameCenterSignature(gameCenterId, r.OptString("PublicKeyUrl", 512).value_or(""),
                              r.OptString("Timestamp", 32).value_or(""), r.OptString("Salt", 256).value_or(""),
                              r.OptString("Signature", 256).value_or(""), ctx.now);
    Link(ctx, PlayerAccounts::kGameCenter, gameCenterId, r.OptBool("ForceLink").value_or(false));
    return Json::object();
}

// Builds the reply section by section: a section appears only if its flag in params is true, and a
// missing flag counts as false. The two data versions are the exception and are always present.
// Both callers pass the player who is signed in or just signing in, and AccountInfo is asked for
// the owner's view, so this must not be called with another player's id.
Json AccountOperations::CombinedInfo(OperationContext& ctx, const std::string& playerId, const Json& params) {
    RequestReader p(params);
    auto& db = ctx.db;
    auto player = PlayerAccounts::Require(db, playerId);
    Json out;
    if (p.OptBool("GetUserAccountInfo").value_or(false))
        out["AccountInfo"] = PlayerProfiles::AccountInfo(db, player, true);
    // Characters are not kept for players here, so both lists are answered as empty arrays rather
    // than left out.
    if (p.OptBool("GetCharacterInventories").value_or(false)) out["CharacterInventories"] = Json::array();
    if (p.OptBool("GetCharacterList").value_or(false)) out["CharacterList"] = Json::array();
    if (p.OptBool("GetPlayerProfile").value_or(false))
        out["PlayerProfile"] = PlayerProfiles::Profile(
            db, ctx.title.TitleId(), player, ProfileView{p.OptObject("ProfileConstraints"), ctx.playerId, TitleRules::Load(db)});
    if (p.OptBool("GetPlayerStatistics").value_or(false))
        out["PlayerStatistics"] =
            Leaderboards::PlayerStatistics(db, playerId, p.OptStringList("PlayerStatisticNames", 100));
    if (p.OptBool("GetTitleData").value_or(false))
        out["TitleData"] = TitleOperations::TitleData(db, p.OptStringList("TitleDataKeys", 100));
    if (p.OptBool("GetUserData").value_or(false))
        out["UserData"] = UserDataStore::Read(db, UserDataStore::Kind::User, playerId,
                                              p.OptStringList("UserDataKeys", 100), false);
    out["UserDataVersion"] = UserDataStore::Version(db, UserDataStore::Kind::User, playerId);
    if (p.OptBool("GetUserInventory").value_or(false)) out["UserInventory"] = Inventory::Instances(db, playerId);
    if (p.OptBool("GetUserReadOnlyData").value_or(false))
        out["UserReadOnlyData"] = UserDataStore::Read(db, UserDataStore::Kind::ReadOnly, playerId,
                                                      p.OptStringList("UserReadOnlyDataKeys", 100), false);
    out["UserReadOnlyDataVersion"] = UserDataStore::Version(db, UserDataStore::Kind::ReadOnly, playerId);
    if (p.OptBool("GetUserVirtualCurrency").value_or(false)) {
        // Read once and used for both maps, so that amounts and recharge times describe the same
        // moment.
        auto balances = Wallet::Balances(db, playerId, ctx.now);
        out["UserVirtualCurrency"] = Wallet::CurrencyMap(balances);
        out["UserVirtualCurrencyRechargeTimes"] = Wallet::RechargeTimes(balances);
    }
    return out;
}

Json AccountOperations::GetPlayerCombinedInfo(OperationContext& ctx) {
    const Json* params = ctx.request.OptObject("InfoRequestParameters");
    if (!params) throw InvalidField("InfoRequestParameters", "The InfoRequestParameters field is required.");
    auto id = ctx.request.OptString("PlayFabId", kMaxIdLength);
    // An empty PlayFabId counts as not given. The reply is built from ctx.playerId in any case, so
    // the request's id can cause a refusal but never choose whose data is read.
    if (id && !id->empty() && *id != ctx.playerId)
        throw ApiError(ErrorCode::NotAuthorized, "Combined info can only be read for the signed-in player");
    return Json{{"InfoResultPayload", CombinedInfo(ctx, ctx.playerId, *params)}, {"PlayFabId", ctx.playerId}};
}

// The target is chosen in a fixed order: PlayFabId, then display name, then e-mail or user name,
// and the caller when none is given. Fields after the first filled one are ignored, so an id sent
// together with a name is looked up by the id alone.
Json AccountOperations::GetAccountInfo(OperationContext& ctx) {
    auto& r = ctx.request;
    std::optional<std::string> target;
    if (auto id = r.OptString("PlayFabId", kMaxIdLength); id && !id->empty()) target = *id;
    else if (auto name = r.OptString("TitleDisplayName", 64); name && !name->empty()) {
        target = PlayerAccounts::FindByDisplayName(ctx.db, *name);
        // Without this throw an unknown name would leave target empty, and the caller would be
        // given their own account as if it were the one asked for.
        if (!target) throw ApiError(ErrorCode::AccountNotFound, "User not found");
    } else if ((r.OptString("Email", 256).value_or("") != "") || (r.OptString("Username", 64).value_or("") != "")) {
        // This title has no e-mail or user-name accounts.
        throw ApiError(ErrorCode::AccountNotFound, "User not found");
    }
    std::string id = target.value_or(ctx.playerId);
    auto player = PlayerAccounts::Require(ctx.db, id);
    // The last argument is true only when players look at themselves, which also holds when they
    // send their own id or name.
    return Json{{"AccountInfo", PlayerProfiles::AccountInfo(ctx.db, player, id == ctx.playerId)}};
}

Json AccountOperations::SetProfileLanguage(OperationContext& ctx) {
    auto& r = ctx.request;
    // The entity is optional and the caller's own profile is the one changed either way; naming
    // any other id or type is refused rather than ignored.
    if (const Json* entity = r.OptObject("Entity")) {
        RequestReader e(*entity);
        std::string id = e.String("Id", kMaxIdLength);
        std::string type = e.OptString("Type", 64).value_or("title_player_account");
        if (id != ctx.titlePlayerId || type != "title_player_account")
            throw ApiError(ErrorCode::NotAuthorized, "An entity can only change its own profile");
    }
    // A missing language becomes empty text, which passes the loop below. A profile without a
    // language also compares as empty further down, so leaving the field out there changes
    // nothing.
    std::string language = r.OptString("Language", 35).value_or("");
    for (char c : language)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'))
            throw InvalidField("Language", "The Language field must be a language code.");
    auto player = PlayerAccounts::Require(ctx.db, ctx.playerId);
    auto expected = r.OptInt32("ExpectedVersion");
    // Setting the language it already has changes nothing, whatever version was expected (the
    // game sends version 0 on every load of a player without a display name).
    if (player.language.value_or("") == language)
        return Json{{"OperationResult", "None"}, {"VersionNumber", player.profileVersion}};
    // Guards against overwriting a change the client has not seen. At version 4 an expected 4 is
    // written and answered with 5, while an expected 3 is refused; without the field the write
    // goes ahead unconditionally.
    if (expected && *expected != player.profileVersion)
        throw ApiError(ErrorCode::EntityProfileVersionMismatch,
                       "The profile is at version " + std::to_string(player.profileVersion));
    // The database raises the version itself, while the reply adds one to the version read above.
    // The two agree as long as no other write to this player comes between that read and this
    // update.
    ctx.db.Run("UPDATE players SET language = ?, profile_version = profile_version + 1 WHERE id = ?", language,
               ctx.playerId);
    return Json{{"OperationResult", "Updated"}, {"VersionNumber", player.profileVersion + 1}};
}

} // namespace drift::server
