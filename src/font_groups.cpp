/*
 * Font groups that do nothing: Init returns 0, which is not negative and so counts as success.
 */
#include "font_groups.h"

CFontGroupManager* g_fontGroups = nullptr;
CFontGroupManager* g_mirrorFontGroups = nullptr;

int CFontGroupManager::Init(int) { return 0; }
void CFontGroupManager::Destroy() {}
void CFontGroupManager::Render() {}
bool CreateStandardFontGroups() { return true; }
void ReleaseStandardFontGroups() {}
