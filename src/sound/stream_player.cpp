#include "sound/stream_player.h"

void CStreamPlayer::SetDevices(platform::MusicPerformance*, platform::MusicLoader*) {}
bool CStreamPlayer::Load(const std::string&, uint32_t) {
    return true;
}
bool CStreamPlayer::SetRepeats(const std::string&, int32_t) {
    return true;
}
bool CStreamPlayer::Play(const std::string&, bool) {
    return true;
}
bool CStreamPlayer::Stop(const std::string&) {
    return true;
}
void CStreamPlayer::Unload(const std::string&) {}
void CStreamPlayer::UnloadAll() {}
