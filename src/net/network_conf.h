// "network.conf": where the lobby server is and which port race hosts listen on. Read once,
// on first use; the program never writes it.
#pragma once

#include <cstdint>
#include <string>

#include "net/config_file.h"

class CNetworkConf : public CConfigFile {
public:
    static constexpr int32_t kDefaultLobbyPort = 28164;
    static constexpr int32_t kDefaultRacePort = 28165;

    const std::string& GetLobbyHost() const { return lobbyHost_; }
    int32_t GetLobbyPort() const { return lobbyPort_; }
    int32_t GetRacePort() const { return racePort_; }

protected:
    void OnKey(const std::string& key, const std::string& value) override;

private:
    // A lobby on the player's own machine until the file names another.
    std::string lobbyHost_ = "localhost";
    int32_t lobbyPort_ = kDefaultLobbyPort;
    int32_t racePort_ = kDefaultRacePort;
};

CNetworkConf& GetNetworkConf();
