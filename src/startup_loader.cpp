/*
 * OpenArchives reports success at once and leaves dots and lit unchanged.
 */
#include "startup_loader.h"

CStartupLoader* g_startupLoader = nullptr;

bool CStartupLoader::OpenArchives(int&, int&) { return true; }
