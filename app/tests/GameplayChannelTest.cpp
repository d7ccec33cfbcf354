/*
 * Checks that an event raised on a gameplay channel reaches its current subscribers in
 * subscription order, before the raise returns, and stays on that channel. Probe owners subscribe
 * while enabled and append what they hear to one shared list, which SetUp empties before each
 * test. A line reads label, event code, argument, so an event without an argument ends in a space,
 * as in "b 28 ".
 */
#include <string>
#include <vector>

#include "AppTestFixture.h"
#include "app/overlay/GameplayChannels.h"

using namespace drift;
using Types = PF_GamePlay::GameplayEventTypes;

namespace {
std::vector<std::string> heard;

// A channel owner: listens while enabled, like every scene controller does.
struct ProbeOwner : Component, GameplayChannel<ProbeOwner> {
    std::string label;
    bool leaveOnFirst = false;
    void OnEnable() override { SubscribeOwner(this); }
    void OnDisable() override { UnsubscribeOwner(this); }
    void OnGameplayEventReceived(GameplayEventTypes type, const std::string& arg) {
        heard.push_back(label + " " + std::to_string(static_cast<int>(type)) + " " + arg);
        // Leaving from inside the handler changes the subscriber list while a raise is still going
        // through it; the subscribers after this one must still hear that event.
        if (leaveOnFirst) UnsubscribeOwner(this);
    }
};

class GameplayChannelTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        heard.clear();
    }
    static ProbeOwner* Owner(const std::string& label) {
        ProbeOwner* o = GameObject::Create(label)->AddComponent<ProbeOwner>();
        // The label is read when an event arrives, so setting it after AddComponent is early
        // enough even though the owner may already be subscribed.
        o->label = label;
        return o;
    }
};
} // namespace

TEST_F(GameplayChannelTest, SubscribersRunInOrderBeforeTheRaiseReturns) {
    Owner("a");
    Owner("b");
    Owner("c");
    ProbeOwner::RaiseGameplayEvent(Types::EnterLobby, "x");
    // No frame is stepped between the raise and this check, so a queued delivery would leave the
    // list empty.
    EXPECT_EQ(heard, (std::vector<std::string>{"a 12 x", "b 12 x", "c 12 x"}));
}

TEST_F(GameplayChannelTest, DisabledOwnerLosesTheEvent) {
    ProbeOwner* a = Owner("a");
    Owner("b");
    a->SetEnabled(false);
    // LoadTrack (28) is lost for "a" rather than held back: enabling it again brings no "a 28 "
    // line.
    ProbeOwner::RaiseGameplayEvent(Types::LoadTrack);
    a->SetEnabled(true);
    ProbeOwner::RaiseGameplayEvent(Types::EnterTrack);
    // Re-enabled, it subscribes again at the end of the list.
    EXPECT_EQ(heard, (std::vector<std::string>{"b 28 ", "b 29 ", "a 29 "}));

    // Deactivating the game object has to unsubscribe its component just as SetEnabled(false)
    // does.
    a->gameObject()->SetActive(false);
    heard.clear();
    ProbeOwner::RaiseGameplayEvent(Types::EndRace);
    EXPECT_EQ(heard, (std::vector<std::string>{"b 31 "}));
}

TEST_F(GameplayChannelTest, RaiseWithoutSubscribersDoesNothing) {
    // The named channels exist before their owners: raising on them is safe.
    LobbyChannel::RaiseGameplayEvent(Types::EnterLobby);
    RaceChannel::RaiseGameplayEvent(Types::LoadTrack, "1");
    LoginChannel::RaiseGameplayEvent(Types::EnterLogin);
    EXPECT_TRUE(LobbyChannel::OnGameplayEvent.Empty());
    ProbeOwner::RaiseGameplayEvent(Types::Null);
    EXPECT_TRUE(heard.empty());
}

TEST_F(GameplayChannelTest, SubscriberMayUnsubscribeDuringTheRaise) {
    Owner("a")->leaveOnFirst = true;
    Owner("b");
    ProbeOwner::RaiseGameplayEvent(Types::GoRace);
    ProbeOwner::RaiseGameplayEvent(Types::GoRace);
    EXPECT_EQ(heard, (std::vector<std::string>{"a 27 ", "b 27 ", "b 27 "}));
}

TEST_F(GameplayChannelTest, ChannelsAreSeparateAndSharedWithTheirOwnersName) {
    std::vector<std::string> lobby, race;
    auto k1 = LobbyChannel::OnGameplayEvent.Add([&](Types t, const std::string&) { lobby.push_back(std::to_string(static_cast<int>(t))); });
    auto k2 = RaceChannel::OnGameplayEvent.Add([&](Types t, const std::string&) { race.push_back(std::to_string(static_cast<int>(t))); });
    // Raised under the owner's name and heard through LobbyChannel, so both names must reach the
    // same subscriber list.
    GameplayChannel<MainLobbyController>::RaiseGameplayEvent(Types::ShowNpcInLobby);
    RaceChannel::RaiseGameplayEvent(Types::Advertisement);
    EXPECT_EQ(lobby, std::vector<std::string>{"16"});
    EXPECT_EQ(race, std::vector<std::string>{"71"});
    // The handlers refer to local vectors, while the channels outlive this test, so both are
    // removed before it returns.
    LobbyChannel::OnGameplayEvent.Remove(k1);
    RaceChannel::OnGameplayEvent.Remove(k2);
}

TEST_F(GameplayChannelTest, EventCodesKeepTheirNumbers) {
    // The sampled codes 47, 66 and 71 show a shift in the numbering that the count of 72 alone
    // would not.
    EXPECT_EQ(PF_GamePlay::GameplayEventTypeCount, 72);
    EXPECT_EQ(static_cast<int>(Types::ChekcRaceLobbyNotice), 47);
    EXPECT_EQ(static_cast<int>(Types::TutorialEnterGarage), 66);
    EXPECT_EQ(static_cast<int>(Types::Advertisement), 71);
}
