// Small text routines: file extensions, the first number of a text, and splitting a line
// into fields.
#pragma once

constexpr int kMaxTextFields = 32;
constexpr int kTextFieldSize = 128;  // 127 characters and the terminating zero

using TextFields = char[kMaxTextFields][kTextFieldSize];

// Cuts the text at its last '.'; false when it has none.
bool StripExtension(char* text);

// The number that starts at the first digit or '-'; 0.0 when there is none.
double ParseFirstNumber(const char* text);

// Splits the line (up to its first line feed) at the delimiter and at TABs. Runs of
// separators count as one, one trailing ',' is taken off each field, and a field longer than
// 127 characters is cut. False for an empty line or more than 32 fields.
bool twAnalyzeStr(const char* line, TextFields& fields, int& count, char delimiter);
