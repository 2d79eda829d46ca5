// "network.conf" (stand-in: the built-in defaults only).
#pragma once

#include <cstdint>

class CNetworkConf {
public:
    int32_t GetRacePort() const { return racePort_; }

private:
    int32_t racePort_ = 28165;
};

CNetworkConf& GetNetworkConf();
