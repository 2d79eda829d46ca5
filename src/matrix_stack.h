// The matrix stack (stand-in).
#pragma once

void ResetMatrixStack();
