/*
 * Keeps no matrices: a reset returns without touching any state.
 */
#include "matrix_stack.h"

void ResetMatrixStack() {}
