#include "net/network_conf.h"

const CNetworkConf& GetNetworkConf() {
    static const CNetworkConf conf;
    return conf;
}
