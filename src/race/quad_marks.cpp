/*
 * Hands out two separate shared batches, each constructed on first use; Create simply succeeds.
 */
#include "race/quad_marks.h"

bool CQuadMarkBatch::Create(int) { return true; }
void CQuadMarkBatch::Release() {}

CQuadMarkBatch& GetQuadMarksA() {
    static CQuadMarkBatch batch;
    return batch;
}

CQuadMarkBatch& GetQuadMarksB() {
    static CQuadMarkBatch batch;
    return batch;
}
