#include "net/network_conf.h"

#include <cstdio>

namespace {

// A port outside 1..65535 would be kept, copied into the save and never repaired: the
// default stands in for it.
int32_t ReadPort(const std::string& key, const std::string& value, int32_t fallback) {
    const int32_t port = ParseConfigInt(value);
    if (port >= 1 && port <= 65535) return port;
    std::fprintf(stderr, "network.conf: %s %d is not a port (1-65535), %d is used\n",
                 key.c_str(), port, fallback);
    return fallback;
}

// Loaded once per run, whatever the result: later changes to the file are not seen.
CNetworkConf LoadNetworkConf() {
    CNetworkConf conf;
    conf.Load("network.conf");
    return conf;
}

}  // namespace

void CNetworkConf::OnKey(const std::string& key, const std::string& value) {
    if (key == "LobbyHost") lobbyHost_ = value;
    if (key == "LobbyPort") lobbyPort_ = ReadPort(key, value, kDefaultLobbyPort);
    if (key == "RacePort") racePort_ = ReadPort(key, value, kDefaultRacePort);
}

CNetworkConf& GetNetworkConf() {
    static CNetworkConf conf = LoadNetworkConf();
    return conf;
}
