// Quad-mark batches (stand-in).
#pragma once

class CQuadMarkBatch {
public:
    // capacity −1 takes the default of 512.
    bool Create(int capacity);
    void Release();
    void Render();
    void Clear();
};

CQuadMarkBatch& GetQuadMarksA();
CQuadMarkBatch& GetQuadMarksB();
