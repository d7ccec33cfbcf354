/*
 * Registers small cloud script functions on the running service, calls them as a signed-in player
 * and checks what reaches the answer and the database. A function's writes stand or fall with it:
 * a throw undoes them and becomes an error inside an otherwise successful reply. The state is read
 * back through the client API, so the checks see what a game client would see.
 */
#include "ServiceFixture.h"

#include "server/CloudScriptRegistry.h"
#include "server/UserDataStore.h"
#include "server/Wallet.h"

namespace {

using drift::server::CloudScriptContext;
using drift::server::CloudScriptError;

TEST_F(ServiceFixture, RefusedFunctionRollsBackItsWrites) {
    // Shared by both functions, so the throw is what separates the refused run from the granted
    // one.
    auto write = [](CloudScriptContext& ctx) {
        drift::server::UserDataStore::Write(ctx.Db(), drift::server::UserDataStore::Kind::ReadOnly, ctx.PlayerId(),
                                            {{"Garage", std::string("{}")}}, "Private", ctx.Now());
        drift::server::Wallet::Change(ctx.Db(), ctx.PlayerId(), "GC", 500, ctx.Now());
    };
    service.Functions().Register("GrantThenRefuse", [&](CloudScriptContext& ctx) -> Json {
        // The writes come before the throw on purpose: there must be something to roll back.
        write(ctx);
        ctx.Log("Info", "granted");
        throw CloudScriptError("the rule says no", "RuleRefused");
    });
    service.Functions().Register("Grant", [&](CloudScriptContext& ctx) -> Json {
        write(ctx);
        return Json{{"granted", true}};
    });
    auto login = SignIn("script-1");

    auto refused = Call("/Client/ExecuteCloudScript", Json{{"FunctionName", "GrantThenRefuse"}}, login.ticket);
    // A refusing function still answers HTTP 200; the refusal is in the reply's "Error" member.
    ASSERT_EQ(refused.status, 200);
    EXPECT_EQ(refused.data()["Error"]["Error"], "RuleRefused");
    EXPECT_EQ(refused.data()["Error"]["Message"], "the rule says no");
    // Log lines are not rolled back with the data: the one written before the throw is still
    // returned.
    EXPECT_EQ(refused.data()["Logs"][0]["Message"], "granted");
    EXPECT_FALSE(refused.data().contains("FunctionResult"));
    auto inventory = Call("/Client/GetUserInventory", Json::object(), login.ticket);
    EXPECT_EQ(inventory.data()["VirtualCurrency"]["GC"], 0);
    EXPECT_TRUE(Call("/Client/GetUserReadOnlyData", Json::object(), login.ticket).data()["Data"].empty());

    auto granted = Call("/Client/ExecuteCloudScript", Json{{"FunctionName", "Grant"}}, login.ticket);
    EXPECT_FALSE(granted.data().contains("Error"));
    EXPECT_EQ(granted.data()["FunctionResult"]["granted"], true);
    // The balance is 500 and not 1000, so the refused run left nothing behind.
    EXPECT_EQ(Call("/Client/GetUserInventory", Json::object(), login.ticket).data()["VirtualCurrency"]["GC"], 500);
}

TEST_F(ServiceFixture, HandlerThatOverspendsBecomesScriptError) {
    service.Functions().Register("Overspend", [](CloudScriptContext& ctx) -> Json {
        // The player holds no GM, so taking 1 would go below zero. The wallet's own error is not
        // caught here and still has to arrive as a script error.
        drift::server::Wallet::Change(ctx.Db(), ctx.PlayerId(), "GM", -1, ctx.Now());
        return Json();
    });
    auto login = SignIn("script-2");
    auto reply = Call("/Client/ExecuteCloudScript", Json{{"FunctionName", "Overspend"}}, login.ticket);
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.data()["Error"]["Error"], "InsufficientFunds");
}

} // namespace
