#include "net/network_conf.h"

namespace {

// Loaded once per run, whatever the result: later changes to the file are not seen.
CNetworkConf LoadNetworkConf() {
    CNetworkConf conf;
    conf.Load("network.conf");
    return conf;
}

}  // namespace

void CNetworkConf::OnKey(const std::string& key, const std::string& value) {
    if (key == "LobbyHost") lobbyHost_ = value;
    if (key == "LobbyPort") lobbyPort_ = ParseConfigInt(value);
    if (key == "RacePort") racePort_ = ParseConfigInt(value);
}

CNetworkConf& GetNetworkConf() {
    static CNetworkConf conf = LoadNetworkConf();
    return conf;
}
