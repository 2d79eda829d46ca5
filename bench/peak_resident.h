// The process's peak resident size (VmHWM), for the benchmarks that report memory.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

// The peak resident size in kB, or 0 when it cannot be read.
inline long PeakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Sets the peak back to what is resident now (Linux 4.0 on); false when it cannot.
inline bool ResetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return bool(clear.flush());
}
