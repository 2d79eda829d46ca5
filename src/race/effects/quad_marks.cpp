#include "race/effects/quad_marks.h"

bool CQuadMarkBatch::Create(int) { return true; }
void CQuadMarkBatch::Release() {}
void CQuadMarkBatch::Render() {}
void CQuadMarkBatch::Clear() {}

CQuadMarkBatch& GetQuadMarksA() {
    static CQuadMarkBatch batch;
    return batch;
}

CQuadMarkBatch& GetQuadMarksB() {
    static CQuadMarkBatch batch;
    return batch;
}
