// VLMR_TEST_INPUT_LOG=file: every fixed step's input record is appended to the file, one line
// a step, so a test can see what the keys and the controller became.
#pragma once

struct CInputRecord;

void LogInputRecord(const CInputRecord& record);
