/*
 * Checks how the network settings are read from text: which lines count, which values they give,
 * and what is reported on stderr. Table cases feed Read from a string stream and compare the three
 * settings with an Expected that starts at the defaults, so a case names only what differs. The
 * last test goes through Load with a real file in a folder of its own.
 */
#include "net/network_conf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "support/working_folder.h"

namespace {

struct Expected {
    // These are the values a fresh configuration must hold; an empty {} in a table therefore means
    // that nothing was changed.
    std::string host = "localhost";
    int32_t lobbyPort = 28164;
    int32_t racePort = 28165;
};

void ExpectConf(const CNetworkConf& conf, const Expected& e, const std::string& what) {
    EXPECT_EQ(conf.GetLobbyHost(), e.host) << what;
    EXPECT_EQ(conf.GetLobbyPort(), e.lobbyPort) << what;
    EXPECT_EQ(conf.GetRacePort(), e.racePort) << what;
}

Expected Host(std::string host) {
    Expected e;
    e.host = std::move(host);
    return e;
}
Expected Ports(int32_t lobby, int32_t race) {
    Expected e;
    e.lobbyPort = lobby;
    e.racePort = race;
    return e;
}

TEST(NetworkConf, ReadsKeysValuesAndIgnoresWhatItDoesNotKnow) {
    const std::string longName(100000, 'h');
    // The rows fix the line rules: a key matches only in its exact case, "=" or blanks separate it
    // from the value, blanks around a host go but inner ones stay, and the last of two equal keys
    // wins. A number ends at the first character that is not a digit, so "123abc" gives 123, and a
    // zero byte ends it too: "4", zero, "2" gives 4.
    const struct {
        std::string text;
        Expected expected;
    } cases[] = {
        {"", {}},
        {"\n\n   \n", {}},
        {"LobbyHost   =   198.51.100.7   \n", Host("198.51.100.7")},
        {"LobbyHost=lobby.example.org", Host("lobby.example.org")},
        {"LobbyHost = my lobby host\t\r\n", Host("my lobby host")},
        {"LobbyHost=\n", Host("")},
        {"LobbyPort=1234\n", Ports(1234, 28165)},
        {"RacePort\t30000\n", Ports(28164, 30000)},
        {"  RacePort   30001  \n", Ports(28164, 30001)},
        {"LobbyPort=1\r\nRacePort=2\r\n", Ports(1, 2)},
        {"RacePort=1\nRacePort=2\n", Ports(28164, 2)},
        {"lobbyhost=x\nRACEPORT=1\n", {}},
        {"# LobbyHost=x\n;RacePort=1\n", {}},
        {"Other=5\nLobbyPort\nRacePort=7\n", Ports(28164, 7)},
        {"RacePort 1=2\n", {}},
        {"RacePort=123abc\n", Ports(28164, 123)},
        {"LobbyPort=  +77\n", Ports(77, 28165)},
        {"RacePort=65535\nLobbyPort=1\n", Ports(1, 65535)},
        {"LobbyHost=" + longName + "\n", Host(longName)},
        {"Junk" + std::string(200000, 'j') + "\nRacePort=9\n", Ports(28164, 9)},
        {std::string("RacePort=4\0"
                     "2\n",
                     13),
         Ports(28164, 4)},
    };
    for (const auto& c : cases) {
        CNetworkConf conf;
        std::istringstream in(c.text);
        conf.Read(in);
        // Only the first 40 characters label a failure, as some texts run to 100000 characters and
        // more.
        ExpectConf(conf, c.expected, c.text.substr(0, 40));
    }
}

// A port outside 1..65535 (no digits read as 0) takes the default, and each such line is
// reported once.
TEST(NetworkConf, PortsOutOfRangeTakeTheDefaultAndAreReportedOnce) {
    const std::string race = "network.conf: RacePort ", lobby = "network.conf: LobbyPort ";
    const std::string raceDefault = " is not a port (1-65535), 28165 is used\n";
    const std::string lobbyDefault = " is not a port (1-65535), 28164 is used\n";
    // Numbers too large for 32 bits stop at the limit: -99999999999 is reported as -2147483648. A
    // bad line also undoes an earlier good one, so 7 then 0 ends at 28165, while 0 then 7 ends at
    // 7 with the report still made.
    const struct {
        std::string text;
        int32_t lobbyPort, racePort;
        std::string report;
    } cases[] = {
        {"RacePort=99999999\n", 28164, 28165, race + "99999999" + raceDefault},
        {"LobbyPort=0\n", 28164, 28165, lobby + "0" + lobbyDefault},
        {"RacePort=65536\nLobbyPort=-5\n", 28164, 28165,
         race + "65536" + raceDefault + lobby + "-5" + lobbyDefault},
        {"RacePort=abc\nLobbyPort=\n", 28164, 28165,
         race + "0" + raceDefault + lobby + "0" + lobbyDefault},
        {"RacePort=2147483647\nLobbyPort=-99999999999\n", 28164, 28165,
         race + "2147483647" + raceDefault + lobby + "-2147483648" + lobbyDefault},
        {"RacePort=7\nRacePort=0\n", 28164, 28165, race + "0" + raceDefault},
        {"RacePort=0\nRacePort=7\n", 28164, 7, race + "0" + raceDefault},
        {"RacePort=1\nLobbyPort=65535\n", 65535, 1, ""},
    };
    for (const auto& c : cases) {
        CNetworkConf conf;
        std::istringstream in(c.text);
        ::testing::internal::CaptureStderr();
        conf.Read(in);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.report) << c.text;
        ExpectConf(conf, Ports(c.lobbyPort, c.racePort), c.text);
    }
}

TEST(NetworkConf, LoadsAFileAndKeepsTheDefaultsWithoutOne) {
    // A folder of its own: the same test of another build may be running beside it.
    const WorkingFolder folder;
    const std::string path = "network.conf";

    CNetworkConf missing;
    EXPECT_FALSE(missing.Load(path.c_str()));
    // A failed Load must leave the object usable with its defaults, not half filled.
    ExpectConf(missing, {}, "missing");

    // The temporary stream closes at the end of this statement, so the text is in the file before
    // Load opens it.
    std::ofstream(path) << "LobbyHost=203.0.113.9\nLobbyPort=5000\nRacePort=5001\n";
    CNetworkConf conf;
    EXPECT_TRUE(conf.Load(path.c_str()));
    ExpectConf(conf, {"203.0.113.9", 5000, 5001}, "file");
}

}  // namespace
