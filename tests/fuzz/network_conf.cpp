// "network.conf" is the player's own file: any bytes must read without harm.
#include "net/network_conf.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CNetworkConf conf;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    conf.Read(in);
    return 0;
}
