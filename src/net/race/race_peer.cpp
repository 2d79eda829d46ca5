#include "net/race/race_peer.h"

CRacePeer* g_racePeer = nullptr;

void CRacePeer::Close() {}
void CRacePeer::Release() {}
