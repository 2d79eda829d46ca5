#include "net/network_conf.h"

CNetworkConf& GetNetworkConf() {
    static CNetworkConf conf;
    return conf;
}
