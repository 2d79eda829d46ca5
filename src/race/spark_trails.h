// Spark trails (stand-in).
#pragma once

class CSparkTrails {
public:
    bool Create();
    void Destroy();
    void ClearLines();
    void Update();
    void UpdateView();
};

// A plain pointer: reassigning or clearing it destroys nothing by itself.
extern CSparkTrails* g_sparkTrails;
