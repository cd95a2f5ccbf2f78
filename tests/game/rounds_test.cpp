/*
 * Checks how a round starts, restarts and ends on a small map built for each case. Most tests
 * build the map with LoadMap, write placements, teams, bindings and limits into it, and let
 * StartRound turn them into objects. That order matters, because StartRound reads the map, the
 * session and the campaign level as they stand. The clock is then moved by hand, and
 * CheckSkirmishEnd, CheckMissionEnd or a whole Frame decides the round. Sounds, music and messages
 * to clients are seen only through the fixture's plays and tracks and the session's event queue.
 */
#include <cmath>

#include "rounds_fixture.h"
#include "support/app_platform.h"
#include "game/game_app.h"
#include "world/objects/base.h"
#include "world/objects/factory.h"
#include "world/objects/floating_text.h"
#include "world/objects/ship.h"
#include "world/objects/turret.h"
#include "world/objects/volcano.h"

namespace {

// The slot in plays that counts the warning sounded shortly before the time limit.
constexpr int kWarningSound = 25;

// The three lists follow the order of game.tanks, so entry i of each is about the same tank, and
// comparing a whole list checks the order too.
class RoundsTest : public tvtest::RoundsFixture {
protected:
    std::vector<int> Colours() const {
        std::vector<int> out;
        for (const Tank* t : game.tanks) out.push_back(t->colour);
        return out;
    }
    std::vector<int> Ids() const {
        std::vector<int> out;
        for (const Tank* t : game.tanks) out.push_back(t->id);
        return out;
    }
    std::vector<bool> Ai() const {
        std::vector<bool> out;
        for (const Tank* t : game.tanks) out.push_back(t->controller->isAi);
        return out;
    }
    // Moves the clock to `ms` after the round's start.
    void At(uint32_t ms) { clock.Set(game.roundStartTick + ms); }
};

TEST_F(RoundsTest, AnOfflineRoundMakesTheMapsObjectsAndATankPerStartInColourOrder) {
    // The start of colour 1 comes first in the map but its tank comes last in the round: tanks[2]
    // stands at the first start, and tanks[0] at the second, whose heading is 0.25.
    GameMap& map = LoadMap({1, 0, 0}, {0, 1});
    map.turretPlacements.push_back({5, 0, 5, 1.5f, 1, 1});
    map.factoryPlacements.push_back({-5, 0, 5, 0.5f, 0});
    map.volcanoPlacements.push_back({10, 0, 10, 20});
    // Colour 1 plays for team 3, so a tank, tower or base that took its colour for its team would
    // be caught.
    map.team[1] = 3;
    map.life[0] = 120;
    map.life[1] = 80;
    // The two kinds differ on purpose: the first applies in a skirmish, the second once a campaign
    // level is set.
    map.aiKind[1] = kPlayerMediumAttack;
    map.campaign.playerKind[1] = kPlayerEasy;
    map.options.startingGold = 75;
    InputSlot pad;
    // A binding goes by unit id, and offline that is the colour, so this one pad drives both tanks
    // of colour 0.
    map.inputBinding[0] = &pad;
    currentTuning.settings.MagnetFieldStrength = 100;
    // Leftovers of an earlier round: the score must go back to zero and the object ids to their
    // first value.
    game.score.fill(9);
    ObjectIdCounter = 500;

    game.StartRound();

    EXPECT_EQ(Colours(), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(Ids(), (std::vector<int>{0, 0, 1}));  // offline a tank's unit id is its colour
    EXPECT_EQ(Ai(), (std::vector<bool>{false, false, true}));
    ASSERT_EQ(game.controllers.size(), 3u);
    const Tank& blue = *game.tanks[2];
    EXPECT_EQ(blue.team, 3);
    EXPECT_FLOAT_EQ(blue.position.x, -10);  // the first start
    EXPECT_FLOAT_EQ(blue.position.y, 1.1f);
    EXPECT_FLOAT_EQ(game.tanks[0]->heading, 0.25f);
    EXPECT_EQ(blue.controller->personality, kPlayerMediumAttack);
    for (const Tank* t : game.tanks) {
        EXPECT_EQ(t->controller->gold, 75);
        EXPECT_EQ(t->controller->lifeValue, t->colour == 0 ? 120 : 80);
        // A tank's hit points are half the life value of its colour: 120 gives 60 and 80 gives 40.
        EXPECT_FLOAT_EQ(t->hp, t->colour == 0 ? 60 : 40);
        EXPECT_EQ(t->controller->tank, t);
    }
    EXPECT_EQ(game.localTank, game.tanks[1]);  // the last human-driven tank

    ASSERT_EQ(game.volcanoes.size(), 1u);
    EXPECT_EQ(game.volcanoes[0]->id, kFirstObjectId);  // ids start afresh
    ASSERT_EQ(game.turrets.size(), 1u);
    const Turret& tower = *game.turrets.front();
    EXPECT_EQ(tower.turretKind, TurretKind::MagneticTower);
    EXPECT_EQ(tower.team, 3);
    // Map objects carry the complement of their colour as owner. ~0 is -1 and ~1 is -2, so they
    // cannot be mistaken for the unit ids of tanks, which start at 0.
    EXPECT_EQ(tower.owner, ~1);
    // The tower's field pushes every other team, not its own.
    EXPECT_GT(math::Length(game.magnetFields.At(map, 0, 8, 5)), 0);
    EXPECT_EQ(math::Length(game.magnetFields.At(map, 3, 8, 5)), 0);
    ASSERT_EQ(game.factories.size(), 1u);
    EXPECT_EQ(game.factories[0]->owner, ~0);
    EXPECT_FLOAT_EQ(game.factories[0]->hp, 300);
    ASSERT_EQ(game.bases.size(), 2u);
    EXPECT_EQ(game.bases.back()->team, 3);
    EXPECT_FLOAT_EQ(game.bases.back()->hp, 500);
    EXPECT_EQ(game.score, (std::array<float, Game::kUnits>{}));

    // In a campaign the computer players take the campaign's kinds.
    game.campaignLevel = 2;
    // Starting again on the same map rebuilds the tanks, so the new controller shows which kind
    // was read this time.
    game.StartRound();
    EXPECT_EQ(game.tanks[2]->controller->personality, kPlayerEasy);
}

TEST_F(RoundsTest, ANetworkRoundNumbersTanksByPositionAndAClientBuildsOnlyVolcanoes) {
    GameMap& map = LoadMap({1, 0, 0}, {0, 1});
    map.volcanoPlacements.push_back({10, 0, 10, 20});
    InputSlot remote;
    // With a session the ids are 0, 1 and 2 by position, so the two tanks of colour 0 can have
    // different drivers, unlike offline.
    map.inputBinding[2] = &remote;  // unit 2: the blue tank, last in colour order

    Session(true);
    game.StartRound();
    EXPECT_EQ(Colours(), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(Ids(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Ai(), (std::vector<bool>{true, true, false}));

    // The same map on the client's side: the host round's tanks and bases are cleared and not made
    // again, while the volcano is built on both sides.
    Session(false);
    game.StartRound();
    EXPECT_TRUE(game.tanks.empty());
    EXPECT_TRUE(game.bases.empty());
    EXPECT_EQ(game.volcanoes.size(), 1u);
}

TEST_F(RoundsTest, ATeamGameSharesEachTeamsTanksOverItsStartsWithinEightUnits) {
    GameMap& map = LoadMap({0, 1, 0}, {0, 1});
    map.options.startingGold = 75;
    InputSlot pad;
    map.inputBinding[3] = &pad;
    Session(true);
    game.teamGame = true;

    // Tanks follow the map's starts in order, here teams 0, 1 and 0, and an uneven share favours
    // the earlier start: three tanks over two starts give two and one. With eight per team, the
    // first start takes four and team 1 asks for eight, but only four units of the eight are left,
    // so team 0's second start gets nothing.
    struct Case {
        std::array<int, 4> perTeam;
        std::vector<int> colours;
    } cases[] = {
        // Team 0's three tanks: two at its first start, one at its second.
        {{3, 1, 0, 0}, {0, 0, 1, 0}},
        {{1, 2, 0, 0}, {0, 1, 1}},
        {{8, 8, 0, 0}, {0, 0, 0, 0, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        game.tanksPerTeam = c.perTeam;
        game.StartRound();
        EXPECT_EQ(Colours(), c.colours);
        for (size_t i = 0; i < game.tanks.size(); ++i) {
            const Tank& t = *game.tanks[i];
            EXPECT_EQ(t.team, t.colour);
            EXPECT_EQ(t.id, int(i));
            // The 75 gold of the map's options is not handed out in a team game.
            EXPECT_EQ(t.controller->gold, 0);
            // Unit 3 is the one bound to a pad. The second case has only three tanks, so there the
            // computer drives them all.
            EXPECT_EQ(t.controller->isAi, i != 3);
        }
    }
}

TEST_F(RoundsTest, RestartingResetsTheRoundAndKeepsTheMapAndItsPlayers) {
    GameMap& map = LoadMap({0, 1}, {0, 1});
    map.options.startingGold = 40;
    map.hints.push_back(MapHint(nullptr, "look", 1, 1, 0, 0, MapHint::kMapHintKind));
    InputSlot pad;
    map.inputBinding[1] = &pad;
    game.campaignLevel = 0;
    game.StartRound();
    // Starting the round may have played music already, so the restart has to add a track beyond
    // this count.
    const size_t tracksAfterStart = tracks.size();

    // The round runs on: money, upgrades, damage, sudden death, its end and a hint seen.
    clock.Advance(700000);
    // This tank belongs to the round about to be thrown away; after RestartRound the pointer must
    // not be used again, and the checks go through game.tanks.
    Tank* player = game.localTank;
    ASSERT_NE(player, nullptr);
    player->controller->gold = 999;
    player->controller->turretsResearched = true;
    game.AddScore(1, 50, 0, 0);
    game.StartSuddenDeath();
    // The flags of a finished round are set by hand, each to the value that the restart has to
    // undo.
    game.state = GameState::RoundOver;
    game.roundOver = game.scoreboardShown = game.timeWarningPlayed = true;
    map.hints[0].visible = 0;
    game.startDelay = 0;

    game.RestartRound();

    EXPECT_EQ(game.state, GameState::Playing);
    EXPECT_FALSE(game.roundOver);
    EXPECT_FALSE(game.scoreboardShown);
    EXPECT_FALSE(game.suddenDeath);
    EXPECT_FALSE(game.timeWarningPlayed);
    EXPECT_EQ(game.roundStartTick, clock.Ticks());
    // Offline the delay is 2; the host's restart further down gets 10.
    EXPECT_EQ(game.startDelay, 2);
    EXPECT_EQ(game.score, (std::array<float, Game::kUnits>{}));
    EXPECT_TRUE(game.floatingTexts.empty());
    EXPECT_EQ(map.hints[0].visible, 1);
    for (const Base* b : game.bases) EXPECT_FLOAT_EQ(b->hp, 500);
    ASSERT_EQ(game.tanks.size(), 2u);
    for (const Tank* t : game.tanks) {
        EXPECT_FALSE(t->controller->suddenDeath);
        EXPECT_FALSE(t->controller->turretsResearched);
        EXPECT_EQ(t->controller->gold, 40);
    }
    // Kept: the map, the campaign level and who drives which tank.
    EXPECT_EQ(game.map, &map);
    EXPECT_EQ(game.campaignLevel, 0);
    EXPECT_EQ(Ai(), (std::vector<bool>{true, false}));
    EXPECT_EQ(game.localTank, game.tanks[1]);
    ASSERT_GT(tracks.size(), tracksAfterStart);
    // rfind from position 0 only tests how the path begins, which leaves open which of the game
    // tracks comes next.
    EXPECT_EQ(tracks.back().rfind("Music//game", 0), 0u);  // the next game track
    EXPECT_TRUE(game.session == nullptr);

    // The host tells its clients that the round starts again.
    Session(true);
    game.RestartRound();
    // The second word tells a restart, 0, from the end of a round, which the skirmish tests expect
    // as 1.
    EXPECT_EQ(Events(game.session->eventsToAll, 2), (std::vector<std::vector<int32_t>>{{17, 0}}));
    EXPECT_EQ(game.startDelay, 10);
}

TEST_F(RoundsTest, TheCrateCountdownSharesTheIntervalOverTheStarts) {
    for (int starts : {0, 1, 4}) {
        LoadMap(std::vector<int>(size_t(starts), 0), {});
        game.ResetRoundTimers();
        // The countdown varies between one and two shares, so only its bounds can be checked: four
        // starts give 750 to 1500. No start counts as one, which avoids a division by zero and
        // gives 3000 to 6000.
        const float share = 3000.0f / float(std::max(starts, 1));
        EXPECT_GE(game.crateCountdown, share) << starts;
        EXPECT_LE(game.crateCountdown, 2 * share) << starts;
    }
}

TEST_F(RoundsTest, ASkirmishEndsWhenOneTeamsBasesRemain) {
    // A round ends when at least one base stands and all standing bases are of one team; teams
    // count and not colours, as the row with two colours shows. The next map is asked for when a
    // map list is in play, or offline when a human drives a tank. A host without a list plays the
    // same map again even with a human.
    struct Case {
        const char* what;
        bool host;
        std::vector<int> bases;
        int team1;  // the team of colour 1
        bool human, mapList;
        bool ended, nextMap;
    } cases[] = {
        {"two teams play on", false, {0, 1}, 1, true, false, false, false},
        {"computer players alone play the map again", false, {0, 0}, 1, false, false, true, false},
        {"a player moves on", false, {0, 0}, 1, true, false, true, true},
        {"a map list moves on", false, {1}, 1, false, true, true, true},
        {"two colours of one team", false, {0, 1}, 0, false, false, true, false},
        {"no base is no victory", false, {}, 1, true, false, false, false},
        {"a host plays the map again", true, {0}, 1, true, false, true, false},
        {"a host moves on with a map list", true, {0}, 1, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A host row leaves its session behind, which would turn the next offline row into a
        // network game.
        delete game.session;
        game.session = nullptr;
        GameMap& map = LoadMap({0, 1}, c.bases);
        map.team[1] = c.team1;
        // The map keeps only the address of the slot, so pad has to live until the row's checks
        // are done.
        InputSlot pad;
        if (c.human) map.inputBinding[0] = &pad;
        if (c.host) Session(true);
        menu.rotation.mapListFlag = c.mapList;
        // Cleared by hand, so that a request from an earlier row cannot pass for one of this row.
        game.nextMapRequested = false;
        game.StartRound();
        game.state = GameState::Playing;
        // Moves the time away from the round's start, so that stateChangeTick can only match if it
        // is taken at the decision.
        clock.Advance(100);

        game.CheckSkirmishEnd();

        EXPECT_EQ(game.state, c.ended ? GameState::RoundOver : GameState::Playing);
        EXPECT_EQ(game.roundOver, c.ended);
        EXPECT_EQ(game.nextMapRequested, c.nextMap);
        if (c.ended) {
            EXPECT_EQ(game.stateChangeTick, clock.Ticks());
        }
        EXPECT_EQ(game.scoreboardShown, c.ended && c.host);
        if (c.host) {
            // Both host rows end, so exactly one event is expected, and none about the start of
            // the round.
            EXPECT_EQ(Events(game.session->eventsToAll, 2), (std::vector<std::vector<int32_t>>{{17, 1}}));
        }
    }
}

TEST_F(RoundsTest, ARoundOfComputerPlayersWonOnItsBasesIsPlayedAgainTenSecondsLater) {
    LoadMap({0, 1}, {0, 0});
    game.StartRound();
    game.state = GameState::Playing;
    const uint32_t firstStart = game.roundStartTick;
    clock.Advance(20);
    game.Frame();
    ASSERT_EQ(game.state, GameState::RoundOver);
    EXPECT_FALSE(game.nextMapRequested);
    // The ten seconds must be passed and not just reached: the round was over at 20 ms, so at
    // 10020 it still stands and at 10021 it starts again.
    clock.Advance(10000);
    game.Frame();
    EXPECT_EQ(game.state, GameState::RoundOver);
    // The same map again, whose bases are one team's: won again at its first tick.
    clock.Advance(1);
    game.Frame();
    EXPECT_EQ(game.roundStartTick, firstStart + 10021);
    // The restart and the new victory fall in the same frame, so the state looks unchanged and
    // only the two ticks show that a new round was played.
    EXPECT_EQ(game.state, GameState::RoundOver);
    EXPECT_EQ(game.stateChangeTick, clock.Ticks());
    EXPECT_EQ(game.tanks.size(), 2u);
}

TEST_F(RoundsTest, AnOfflineSkirmishPastItsTimeLimitGoesIntoSuddenDeathOnce) {
    GameMap& map = LoadMap({0, 1}, {0, 1});
    map.options.timeLimit = 60;
    game.StartRound();
    game.state = GameState::Playing;

    // The limit is 60 seconds. The warning comes when less than 2.5 of them are left, so 57500 is
    // silent and 57501 sounds, and later steps do not repeat it. Sudden death needs the limit to
    // be passed: 60000 is not enough, 60001 is.
    struct Step {
        uint32_t ms;
        int warnings;
        bool suddenDeath;
    } steps[] = {{57500, 0, false}, {57501, 1, false}, {59000, 1, false}, {60000, 1, false}, {60001, 1, true},
                 {90000, 1, true}};
    for (const Step& s : steps) {
        At(s.ms);
        game.CheckSkirmishEnd();
        EXPECT_EQ(plays[kWarningSound], s.warnings) << s.ms;
        EXPECT_EQ(game.suddenDeath, s.suddenDeath) << s.ms;
        EXPECT_EQ(game.state, GameState::Playing) << s.ms;
    }
    // The bases started with 500 hit points; sudden death leaves them one.
    for (const Base* b : game.bases) EXPECT_FLOAT_EQ(b->hp, 1);
    for (const TankController* c : game.controllers) EXPECT_TRUE(c->suddenDeath);
    // The check at 90000 ms runs in sudden death already and must not start its music a second
    // time.
    EXPECT_EQ(std::count(tracks.begin(), tracks.end(), "Music//suddendeath.mp3"), 1);

    // The sudden death ends in a base victory.
    delete game.bases.back();
    // The list holds plain pointers, so the entry has to go together with the base it pointed to.
    game.bases.pop_back();
    // Only the base of colour 0 is left, and the usual one-team rule applies during sudden death
    // as well.
    game.CheckSkirmishEnd();
    EXPECT_EQ(game.state, GameState::RoundOver);
}

TEST_F(RoundsTest, ATimedOutRoundEndsAtOnceOnTheHostOrWithoutBases) {
    // A host ends the round on time although both teams still have bases, with no sudden death and
    // no warning sound. Offline a round without bases has no victory to wait for, so it ends at
    // the limit too, but after the warning.
    struct Case {
        const char* what;
        bool host;
        std::vector<int> bases;
        int warnings;
    } cases[] = {
        {"host", true, {0, 1}, 0},
        {"offline without bases", false, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counts run on through the whole test, so each row has to start from zero.
        plays.fill(0);
        delete game.session;
        game.session = nullptr;
        GameMap& map = LoadMap({0, 1}, c.bases);
        map.options.timeLimit = 60;
        if (c.host) Session(true);
        game.StartRound();
        game.state = GameState::Playing;
        // Late enough for the warning, which starts after 57500 ms, but before the limit, so the
        // round must still be running.
        At(59000);
        game.CheckSkirmishEnd();
        EXPECT_EQ(game.state, GameState::Playing);
        At(60001);
        game.CheckSkirmishEnd();
        EXPECT_EQ(game.state, GameState::RoundOver);
        EXPECT_TRUE(game.roundOver);
        EXPECT_FALSE(game.suddenDeath);
        EXPECT_EQ(plays[kWarningSound], c.warnings);
        if (c.host) {
            EXPECT_EQ(Events(game.session->eventsToAll, 2), (std::vector<std::vector<int32_t>>{{17, 1}}));
        }
    }
}

TEST_F(RoundsTest, TheTimeWarningNeedsSoundEffects) {
    GameMap& map = LoadMap({0, 1}, {0, 1});
    map.options.timeLimit = 60;
    game.soundOn = false;
    game.StartRound();
    At(58000);
    game.CheckSkirmishEnd();
    // The warning counts as given even though nothing was heard, so the flag does not tell whether
    // a sound was played.
    EXPECT_TRUE(game.timeWarningPlayed);
    EXPECT_EQ(plays[kWarningSound], 0);
}

TEST_F(RoundsTest, AMissionIsDecidedByItsGoldGoalAndItsTimeLimit) {
    // The win condition is looked at before the clock: with 500 gold at 70000 ms the mission is
    // won, although running out of time would lose it. Time decides a mission only where a
    // condition names it; where neither does, passing the limit brings sudden death and play goes
    // on. Every row makes a single check, so a warning counted at 60001 ms comes from the same
    // call that ends the mission.
    struct Case {
        const char* what;
        int32_t win, target, lose;
        float gold;
        uint32_t ms;
        GameState state;
        bool won, suddenDeath;
        int warnings;
    } cases[] = {
        {"short of the gold goal", kWinGather, 0, kLoseGreenBase, 499, 1000, GameState::Playing, false, false, 0},
        {"the gold goal", kWinGather, 0, kLoseGreenBase, 500, 1000, GameState::MissionEnding, true, false, 0},
        {"the gold goal beats the clock", kWinGather, 0, kLoseOutOfTime, 500, 70000, GameState::MissionEnding, true,
         false, 0},
        {"before the limit", kWinTimeRunsOut, 0, kLoseGreenBase, 0, 60000, GameState::Playing, false, false, 1},
        {"surviving the time", kWinTimeRunsOut, 0, kLoseGreenBase, 0, 60001, GameState::MissionEnding, true, false,
         1},
        {"bases or time", kWinDestroy, kTargetAllEnemyBasesOrTime, kLoseGreenBase, 0, 60001,
         GameState::MissionEnding, true, false, 0},
        {"out of time", kWinDestroy, kTargetAllEnemyBases, kLoseOutOfTime, 0, 60001, GameState::MissionEnding, false,
         false, 1},
        {"sudden death", kWinDestroy, kTargetAllEnemyBases, kLoseGreenBase, 0, 60001, GameState::Playing, false,
         true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plays.fill(0);
        GameMap& map = LoadMap({0, 1}, {0, 1});
        map.options.timeLimit = 60;
        map.campaign.winCondition = c.win;
        map.campaign.winTarget = c.target;
        map.campaign.goldTarget = 500;
        map.campaign.loseCondition = c.lose;
        InputSlot pad;
        // localTank is a human-driven tank, so without this binding there would be none to give
        // the gold to.
        map.inputBinding[0] = &pad;
        game.campaignLevel = 1;
        // Starts as the opposite of the expected result, so the check has to write it.
        game.missionWon = !c.won;
        game.StartRound();
        game.state = GameState::Playing;
        ASSERT_NE(game.localTank, nullptr);
        // Set after StartRound, which deals out the starting gold and would replace it.
        game.localTank->controller->gold = c.gold;
        At(c.ms);

        game.CheckMissionEnd();

        EXPECT_EQ(game.state, c.state);
        if (c.state == GameState::MissionEnding) {
            EXPECT_EQ(game.missionWon, c.won);
            EXPECT_EQ(game.stateChangeTick, clock.Ticks());
        }
        EXPECT_EQ(game.suddenDeath, c.suddenDeath);
        EXPECT_EQ(plays[kWarningSound], c.warnings);
    }
}

TEST_F(RoundsTest, AMissionsBaseConditionsFollowTheColoursAndThePlayersTeam) {
    // Winning and losing are asked separately and can both be true: with bases 0, 1 and 3 the red
    // one is gone, which meets both kTargetRedBase and kLoseRedBase. A condition that names a
    // colour looks at that colour alone, even the player's own. The "all" conditions go by team:
    // the blue base is no enemy in the second row and still counts as friendly beside a red one.
    struct Case {
        int32_t win, target, lose;
        std::vector<int> bases;
        bool won, lost;
    } cases[] = {
        // The player drives the green tank; blue is on its team, red and yellow are not.
        {kWinDestroy, kTargetAllEnemyBases, kLoseOutOfTime, {0, 2}, false, false},
        {kWinDestroy, kTargetAllEnemyBases, kLoseOutOfTime, {0, 1}, true, false},
        {kWinDestroy, kTargetAllEnemyBasesOrTime, kLoseOutOfTime, {}, true, false},
        {kWinDestroy, kTargetGreenBase, kLoseBlueBase, {1, 2}, true, false},
        {kWinDestroy, kTargetGreenBase, kLoseBlueBase, {0, 2}, false, true},
        {kWinDestroy, kTargetBlueBase, kLoseGreenBase, {0, 3}, true, false},
        {kWinDestroy, kTargetRedBase, kLoseRedBase, {0, 1, 3}, true, true},
        {kWinDestroy, kTargetYellowBase, kLoseYellowBase, {2}, true, true},
        {kWinDestroy, kTargetYellowBase, kLoseYellowBase, {3}, false, false},
        {kWinGather, kTargetGreenBase, kLoseAllFriendlyBases, {2, 3}, false, true},
        {kWinDestroy, kTargetAllEnemyFactories, kLoseAllFriendlyBases, {1, 2}, false, false},
        {kWinDestroy, kTargetAllEnemyBases, kLoseAllFriendlyBases, {}, true, true},
    };
    for (const Case& c : cases) {
        GameMap& map = LoadMap({0, 1, 2}, c.bases);
        // Puts blue on green's team, so that team and colour give different answers.
        map.team[1] = 0;
        map.campaign.winCondition = c.win;
        map.campaign.winTarget = c.target;
        map.campaign.loseCondition = c.lose;
        InputSlot pad;
        map.inputBinding[0] = &pad;
        game.StartRound();
        EXPECT_EQ(game.CheckMissionWon(), c.won) << c.win << " " << c.target << " bases " << c.bases.size();
        EXPECT_EQ(game.CheckMissionLost(), c.lost) << c.lose << " bases " << c.bases.size();
    }
    // Without tanks no base is an enemy's or a friend's.
    GameMap& empty = LoadMap({}, {0, 2});
    empty.campaign.winTarget = kTargetAllEnemyBases;
    empty.campaign.loseCondition = kLoseAllFriendlyBases;
    game.StartRound();
    EXPECT_TRUE(game.CheckMissionWon());
    EXPECT_TRUE(game.CheckMissionLost());
}

// Targets are plain pointers held by controllers, turrets, bases and ships, and one left on a
// deleted object would dangle. The test sets one of each kind on the victim.
TEST_F(RoundsTest, ForgettingAnObjectClearsEveryTargetOnIt) {
    GameMap& map = LoadMap({0, 1}, {0, 1});
    map.turretPlacements.push_back({5, 0, 5, 0, 1, 0});
    game.StartRound();
    Tank* victim = game.tanks[0];
    Tank* other = game.tanks[1];
    Ship* ship = new Ship(&map, nullptr, 0, 1, 0, 1, 1, 0, 0.03f, 0, 10, 10, ~1);
    game.ships.push_back(ship);
    game.controllers[1]->target = victim;
    // The counterexample: a target on another tank has to survive, so clearing every target would
    // fail.
    game.controllers[0]->target = other;
    game.turrets.front()->target = victim;
    game.bases.front()->target = victim;
    ship->target = victim;

    game.ForgetObject(victim);

    EXPECT_EQ(game.controllers[1]->target, nullptr);
    EXPECT_EQ(game.turrets.front()->target, nullptr);
    EXPECT_EQ(game.bases.front()->target, nullptr);
    EXPECT_EQ(ship->target, nullptr);
    EXPECT_EQ(game.controllers[0]->target, other);
}

TEST_F(RoundsTest, TheQuitScreenPlaysTheCreditsMusicOncePerRun) {
    // Armed by hand, since the first quit screen uses it up.
    creditsMusicPending = true;
    game.RunQuitScreen();
    EXPECT_EQ(game.state, GameState::Credits);
    EXPECT_EQ(game.creditsStartTick, clock.Ticks());
    clock.Advance(500);
    game.state = GameState::MainMenu;
    game.RunQuitScreen();
    EXPECT_EQ(game.state, GameState::Credits);
    // The second visit keeps the first start tick, 500 ms back, and adds no second track.
    EXPECT_EQ(game.creditsStartTick, clock.Ticks() - 500);
    EXPECT_EQ(tracks, (std::vector<std::string>{"Music//credits.mp3"}));
}

TEST(QuitScreenTest, EscapeHeldOrReleasedAsksTheApplicationToExit) {
    tvtest::SteppedClock clock;
    os::ScopedClock useClock{clock};
    tvtest::RestartTimer();
    tvtest::HeadlessAppPlatform platform;
    GameApp app;
    platform.InstallIn(app);
    // The settings have to be in place before Create. The version matters as well: without it the
    // stored "music" value would be ignored in favour of the default, which is on.
    platform.settings.Set("Version", "0.87b");
    platform.settings.Set("music", "0");
    ASSERT_EQ(app.Create(), app::kOk);
    Game& game = *app.game;
    struct Case {
        // held is the key's present state and latch the note that it was released; either one
        // alone is enough to exit.
        uint8_t held, latch;
        bool exits;
    } cases[] = {{0, 0, false}, {0x80, 0, true}, {0, 1, true}};
    for (const Case& c : cases) {
        events::Message message;
        // Empties the queue, so that a message found after RunQuitScreen can only come from this
        // row.
        while (platform.queue->Poll(message)) {
        }
        game.keyState[0x01] = c.held;
        game.keyReleased[0x01] = c.latch;
        game.RunQuitScreen();
        // The note of the release is used up by the call, so one key press cannot count twice.
        EXPECT_EQ(game.keyReleased[0x01], 0);
        ASSERT_EQ(platform.queue->Poll(message), c.exits) << int(c.held) << int(c.latch);
        if (c.exits) {
            EXPECT_EQ(message.kind, events::Kind::Command);
            // The exit is only posted as a command for the application to handle, so the quit
            // screen itself returns normally.
            EXPECT_EQ(message.command, kCommandExit);
        }
    }
}

}  // namespace
